/*
 * Query is a dataset over one Firebird statement. Rows come from the cursor in batches into owned
 * Row objects (all_), and rows_ holds the visible ones in order, leaving out rows deleted in
 * cached mode. A current index with bof_/eof_ flags, and a state of Inactive, Browse, Edit or
 * Insert, drive navigation and editing. Posted changes are either written at once through
 * UpdateSql or kept per row with their old values until applyUpdates. The transaction is given
 * callbacks that read the rest of an open cursor and restore applied but uncommitted changes. A
 * detail query opens again whenever the master's fields that name its parameters change.
 */
#include "platform/db/Query.h"

#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

namespace db {

namespace {

// Returned by reference for any row or column out of range, so it must outlive every call.
const QVariant kNulo;
// One default shared by every query; setDefaultBatchSize stores it, and a non-positive value gives
// 100.
int loteInicial = 100;

// An invalid QVariant and a typed null both count as NULL, so a fresh Row value and a NULL read
// from the server compare equal.
bool esNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// NULL matches only NULL. Text cells compare with the searched value as text, as a prefix when
// partialKey is set. Numeric cells of any type compare as doubles, and a searched value that
// cannot convert is no match. Date-times compare after converting the searched value, and every
// other type uses QVariant equality.
bool coincide(const QVariant &celda, const QVariant &buscado, const LocateOptions &o)
{
    if (esNulo(celda) || esNulo(buscado))
        return esNulo(celda) && esNulo(buscado);
    if (celda.typeId() == QMetaType::QString) {
        const QString a = celda.toString();
        const QString b = value::toString(buscado);
        const Qt::CaseSensitivity cs = o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return o.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
    }
    switch (celda.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        try {
            return value::toDouble(celda) == value::toDouble(buscado);
        } catch (const DbError &) {
            return false;
        }
    case QMetaType::QDateTime:
        return celda.toDateTime() == value::toDateTime(buscado);
    default:
        return celda == buscado;
    }
}

}  // namespace

// ---------------------------------------------------------------- Field

const QVariant &Field::value() const
{
    // With no current record the row index is out of range, so value() gives the shared null.
    return query_->value(query_->recNo(), index_);
}

void Field::setValue(const QVariant &v) { query_->setFieldValue(index_, v); }

QVariant Field::oldValue() const { return query_->oldValueOf(index_); }

// ---------------------------------------------------------------- Query

Query::Query(Database *db, Transaction *tr) : db_(db), tr_(tr), stmt_(db, nullptr)
{
    // When the statement releases its handle, the query closes and notifies, since its cursor is
    // gone with it.
    stmt_.onRelease = [this] { internalClose(true); };
    // The server went away: the rows read stay, the rest of the cursor is gone.
    stmt_.onLost = [this] { endReading(); };
}

Query::~Query()
{
    // The callbacks are cleared first, so nothing the statement does while it is torn down after
    // this body calls back into this query.
    stmt_.onRelease = nullptr;
    stmt_.onLost = nullptr;
    // The query is only registered with the transaction it last applied changes in, so it is
    // removed only there.
    if (uncommittedTr_ && uncommittedTr_ == transaction())
        uncommittedTr_->removeUncommitted(this);
    // A destructor must not throw; a failure to close the cursor is dropped.
    try {
        internalClose(false);
    } catch (...) {
    }
    // The query leaves its master's list, and its details lose their master, so no pointer to this
    // query remains.
    setMasterSource(nullptr);
    for (Query *d : details_)
        d->master_ = nullptr;
}

void Query::setDatabase(Database *db)
{
    // The open cursor belongs to the old connection, so it is closed before the switch.
    close();
    db_ = db;
    stmt_.setConnection(db_, transaction());
}

void Query::setTransaction(Transaction *tr)
{
    close();
    tr_ = tr;
    stmt_.setConnection(db_, transaction());
}

Transaction *Query::transaction() const
{
    if (tr_)
        return tr_;
    // With no transaction of its own, the database's default transaction is used; without a
    // database there is none.
    return db_ ? db_->defaultTransaction() : nullptr;
}

// Changing the text closes the query, drops the prepared statement and rebuilds the parameter
// list. A parameter that keeps its name keeps its value: with :ID = 5 before and ":ID, :NAME"
// after, ID is still 5 and NAME is NULL and unassigned.
void Query::setSql(const QString &sql)
{
    close();
    stmt_.release();
    sql_ = sql;
    parsed_ = detail::parseParams(sql);
    ParamList nuevos;
    for (const QString &n : parsed_.names) {
        Param &p = nuevos.add(n);
        if (const Param *viejo = params_.find(n))
            p.setValue(viejo->value());
    }
    params_ = nuevos;
    fields_.clear();
}

void Query::prepare()
{
    // The prepared statement is reused until it is released, for example on a lost connection; the
    // connection is set again before each new prepare.
    if (stmt_.isPrepared())
        return;
    if (sql_.trimmed().isEmpty())
        throw DbError(QStringLiteral("La consulta no tiene sentencia SQL"));
    stmt_.setConnection(db_, transaction());
    stmt_.prepare(parsed_.sql);
    describeFields();
}

void Query::describeFields()
{
    const int n = stmt_.columnCount();
    // The Field objects are kept when the columns have the same names in the same order, so
    // references callers hold survive a new prepare. Otherwise they are rebuilt, and older
    // references must not be used.
    bool mismos = static_cast<int>(fields_.size()) == n;
    for (int i = 0; mismos && i < n; ++i)
        mismos = fields_[static_cast<size_t>(i)].name_ == stmt_.column(i).name;
    if (!mismos) {
        fields_.clear();
        for (int i = 0; i < n; ++i)
            fields_.emplace_back(this, i);
    }
    for (int i = 0; i < n; ++i) {
        const detail::ColumnInfo &c = stmt_.column(i);
        Field &f = fields_[static_cast<size_t>(i)];
        f.name_ = c.name;
        f.relation_ = c.relation;
        f.type_ = c.type;
        f.size_ = c.size;
        f.scale_ = c.scale;
        f.nullable_ = c.nullable;
    }
}

void Query::bindParams(detail::StatementHandle &s, const detail::ParsedSql &parsed)
{
    // The server's input count must match the parser's positions; each input i takes the value of
    // the parameter named at position i, and byName throws for a name not in the list.
    if (s.inputCount() != parsed.positions.size())
        throw DbError(QStringLiteral("La sentencia espera %1 parámetros y tiene %2 con nombre")
                          .arg(s.inputCount()).arg(parsed.positions.size()));
    for (int i = 0; i < s.inputCount(); ++i)
        s.bindInput(i, params_.byName(parsed.positions[i]).value());
}

// ---------------------------------------------------------------- reading

int Query::batchSize() const { return batch_ > 0 ? batch_ : loteInicial; }

void Query::setDefaultBatchSize(int rows) { loteInicial = rows > 0 ? rows : 100; }

int Query::defaultBatchSize() { return loteInicial; }

void Query::execute()
{
    // Reading of any earlier cursor ends first, which also takes it off its transaction.
    endReading();
    prepare();  // again after a lost connection
    // Master field values are copied into the parameters before binding, so a detail selects the
    // master's current record.
    followMaster();
    bindParams(stmt_, parsed_);
    stmt_.execute();
    pending_ = true;
    // The batch size is captured here, so a change made while the query is open applies from the
    // next open.
    openBatch_ = batchSize();
    if (Transaction *t = transaction()) {
        cursorTr_ = t;
        // The transaction gets a callback that reads every remaining row of this cursor.
        t->addOpenCursor(this, [this] { fetchAll(); });
    }
}

void Query::endReading()
{
    pending_ = false;
    if (cursorTr_) {
        cursorTr_->removeOpenCursor(this);
        cursorTr_ = nullptr;
    }
}

// A negative max reads to the end of the cursor. Each Row gets the next id, which serves as its
// bookmark. rowsFetched fires only when rows were added and notify is set. On a failed fetch the
// cursor is marked ended, the rows already read stay and are announced, and the error is rethrown.
int Query::readRows(int max, bool notify)
{
    if (!pending_)
        return 0;
    const int n = stmt_.columnCount();
    const int primera = fetchedCount();
    int leidas = 0;
    auto avisa = [&] {
        if (notify && leidas > 0 && notifying())
            rowsFetched(*this, primera, leidas);
    };
    try {
        while (max < 0 || leidas < max) {
            if (!stmt_.fetch()) {
                endReading();
                break;
            }
            auto r = std::make_unique<Row>();
            r->id = ++nextId_;
            r->values.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                r->values.push_back(stmt_.value(i));
            rows_.push_back(r.get());
            all_.push_back(std::move(r));
            ++leidas;
        }
    } catch (...) {
        endReading();
        avisa();
        throw;
    }
    avisa();
    return leidas;
}

// At least one batch is read: with 100 rows fetched, a batch of 100 and row 250 asked for,
// max(100, 151) reads 151 rows, up to 251.
void Query::readUpTo(int row)
{
    if (pending_ && row >= fetchedCount())
        readRows(std::max(openBatch_, row + 1 - fetchedCount()), true);
}

bool Query::fetchMore()
{
    return isOpen() && readRows(openBatch_, true) > 0;
}

void Query::fetchAll()
{
    if (isOpen())
        readRows(-1, true);
}

int Query::recordCount()
{
    // Every remaining row is read, so the count is exact.
    fetchAll();
    return fetchedCount();
}

// While rows remain on the cursor and nothing is pending, the server counts them without their
// being read. The select becomes a derived table, and for three fields the text is "SELECT
// COUNT(*) FROM (<sql>\n) AS D (C1,C2,C3)". The newline keeps a line comment at the end of the
// select from hiding the closing parenthesis. Pending cached changes make only the local count
// correct.
int Query::countRows()
{
    if (!isOpen())
        return 0;
    if (pending_ && !updatesPending()) {
        // The select as a derived table with a name for every column, so expressions
        // without an alias and repeated names are counted too.
        QStringList columnas;
        for (int i = 0; i < fieldCount(); ++i)
            columnas << QStringLiteral("C%1").arg(i + 1);
        const detail::ParsedSql contar = detail::parseParams(
            QStringLiteral("SELECT COUNT(*) FROM (%1\n) AS D (%2)").arg(sql_, columnas.join(u',')));
        try {
            detail::StatementHandle s(db_, transaction());
            s.prepare(contar.sql);
            bindParams(s, contar);
            s.execute();
            const bool hay = s.fetch();
            // The count is read through the double conversion; no row yields 0.
            const int n = hay ? static_cast<int>(value::toDouble(s.value(0))) : 0;
            s.closeCursor();
            return n;
        } catch (const DbError &) {
            // A select the server will not count that way (FOR UPDATE, WITH LOCK): read it.
        }
    }
    return recordCount();
}

// Each parameter named like a master field (case-insensitive) takes that field's value on the
// master's current record.
void Query::followMaster()
{
    if (!master_ || !master_->isOpen())
        return;
    for (int i = 0; i < params_.count(); ++i) {
        Param &p = params_.at(i);
        if (Field *f = master_->findField(p.name()))
            p.setValue(f->value());
    }
}

// Only a select may open. On failure the cursor is closed and the rows dropped, so the query stays
// closed. The first batch is read without rowsFetched because dataSetChanged follows. countedOpen_
// pairs the transaction's queryOpened with one queryClosed.
void Query::open()
{
    if (isOpen())
        return;
    beforeOpen(*this);
    prepare();
    if (!stmt_.isSelect())
        throw DbError(QStringLiteral("La sentencia no devuelve filas; use execSql"));
    all_.clear();
    rows_.clear();
    try {
        execute();
        readRows(openBatch_, false);
    } catch (...) {
        endReading();
        stmt_.closeCursor();
        all_.clear();
        rows_.clear();
        throw;
    }
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    state_ = DatasetState::Browse;
    if (Transaction *t = transaction()) {
        t->queryOpened();
        countedOpen_ = true;
    }
    afterOpen(*this);
    if (notifying()) {
        activeChanged(*this);
        stateChanged(*this);
    }
    notifyDataSet();
    afterScroll(*this);
}

void Query::close()
{
    if (!isOpen())
        return;
    beforeClose(*this);
    internalClose(true);
}

// With notify false, as from the destructor, afterClose and the signals are skipped, and details
// are closed only when notifications are on. The transaction is told last, only if this open was
// counted.
void Query::internalClose(bool notify)
{
    if (!isOpen())
        return;
    endReading();
    stmt_.closeCursor();
    all_.clear();
    rows_.clear();
    backup_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = DatasetState::Inactive;
    const bool contado = countedOpen_;
    countedOpen_ = false;
    if (notify) {
        afterClose(*this);
        if (notifying()) {
            activeChanged(*this);
            stateChanged(*this);
            for (Query *d : details_)
                d->close();
        }
    }
    if (contado)
        if (Transaction *t = transaction())
            t->queryClosed();
}

// execSql runs on the same statement, so any open cursor is read to its end before it is replaced.
// A select is executed and its cursor closed at once, giving 0. Any other statement returns the
// server's affected row count.
qint64 Query::execSql()
{
    // Runs on the same statement: an open cursor gives up its rows first.
    fetchAll();
    prepare();
    bindParams(stmt_, parsed_);
    stmt_.execute();
    if (stmt_.isSelect()) {
        stmt_.closeCursor();
        return 0;
    }
    return stmt_.rowsAffected();
}

// An open edit is posted first, and pending cached changes refuse a refresh. The cursor is run
// again, and a failure closes the query. The current row's values are the key for finding the same
// record.
void Query::refresh()
{
    if (!isOpen())
        return;
    checkBrowseMode();
    if (updatesPending())
        throw DbError(QStringLiteral("Hay cambios pendientes de grabar"));
    beforeRefresh(*this);
    const int fila = cur_;
    std::vector<QVariant> clave = current() ? current()->values : std::vector<QVariant>();
    all_.clear();
    rows_.clear();
    try {
        execute();
        readRows(openBatch_, false);
    } catch (...) {
        internalClose(true);
        throw;
    }
    // The same record: the row whose values were equal (reading on until it comes),
    // else the same position.
    int nuevo = -1;
    // More batches are read only when the scan reaches the end of the fetched rows, and the loop
    // stops when a batch brings none.
    for (size_t i = 0; !clave.empty(); ++i) {
        if (i == rows_.size() && readRows(openBatch_, false) == 0)
            break;
        if (rows_[i]->values == clave) {
            nuevo = static_cast<int>(i);
            break;
        }
    }
    if (nuevo < 0) {
        if (fila >= fetchedCount())
            readRows(std::max(openBatch_, fila + 1 - fetchedCount()), false);
        // Falling back to the old position clamped to the rows there are: on row 5 with 3 rows
        // left and the record gone, the cursor ends, so fila = 5 gives row 2.
        nuevo = std::min(fila, static_cast<int>(rows_.size()) - 1);
    }
    cur_ = rows_.empty() ? -1 : std::max(nuevo, 0);
    bof_ = cur_ <= 0;
    eof_ = rows_.empty();
    notifyDataSet();
    afterRefresh(*this);
}

// ---------------------------------------------------------------- navigation

void Query::moveTo(int row)
{
    if (!isOpen())
        throw DbError(QStringLiteral("La consulta no está abierta"));
    checkBrowseMode();
    readUpTo(row);
    const int n = static_cast<int>(rows_.size());
    if (n == 0) {
        bof_ = eof_ = true;
        return;
    }
    const int destino = std::clamp(row, 0, n - 1);
    if (destino == cur_) {
        bof_ = row < 0;
        eof_ = row >= n;
        return;
    }
    beforeScroll(*this);
    cur_ = destino;
    bof_ = false;
    eof_ = false;
    notifyScrolled();
    afterScroll(*this);
}

void Query::first()
{
    // bof_ is set even when the query was already on the first row.
    moveTo(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::last()
{
    if (isOpen()) {
        checkBrowseMode();
        // Every row is read first, so the last row is the cursor's last and not only the last
        // fetched.
        fetchAll();
    }
    moveTo(static_cast<int>(rows_.size()) - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::next()
{
    if (isOpen()) {
        checkBrowseMode();
        readUpTo(cur_ + 1);
    }
    // One more row is read first, so eof_ is set only when the cursor has none. The position does
    // not change at the end.
    if (isOpen() && cur_ >= static_cast<int>(rows_.size()) - 1) {
        checkBrowseMode();
        eof_ = true;
        return;
    }
    moveTo(cur_ + 1);
}

void Query::prior()
{
    if (isOpen() && cur_ <= 0) {
        checkBrowseMode();
        bof_ = true;
        return;
    }
    moveTo(cur_ - 1);
}

// Returns how far the position actually moved; going past either end stops at last or first. From
// row 2, moveBy(-5) goes to first and returns -2.
int Query::moveBy(int distance)
{
    const int antes = cur_;
    if (distance > 0 && isOpen()) {
        checkBrowseMode();
        readUpTo(cur_ + distance);
    }
    if (distance > 0) {
        if (cur_ + distance >= static_cast<int>(rows_.size())) {
            last();
            return cur_ - antes;
        }
    } else if (distance < 0) {
        if (cur_ + distance < 0) {
            first();
            return cur_ - antes;
        }
    }
    moveTo(cur_ + distance);
    return cur_ - antes;
}

void Query::setRecNo(int row) { moveTo(row); }

// ---------------------------------------------------------------- fields

Field *Query::findField(const QString &name)
{
    // Case-insensitive match; with repeated column names the first wins.
    for (Field &f : fields_)
        if (f.name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    throw DbError(QStringLiteral("El campo «%1» no existe en la consulta").arg(name));
}

QStringList Query::fieldNames() const
{
    QStringList r;
    for (const Field &f : fields_)
        r << f.name();
    return r;
}

const QVariant &Query::value(int row, int col) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 0)
        return kNulo;
    const Row *r = rows_[static_cast<size_t>(row)];
    return col < static_cast<int>(r->values.size()) ? r->values[static_cast<size_t>(col)] : kNulo;
}

// Rows deleted in cached mode are not in rows_, so they never show here.
UpdateStatus Query::rowStatus(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return UpdateStatus::Unmodified;
    return rows_[static_cast<size_t>(row)]->status;
}

// The value is converted to the field's type, and value::convert may throw. There is always a
// current row in Edit or Insert. onChange runs before the record notification.
void Query::setFieldValue(int col, const QVariant &v)
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw DbError(QStringLiteral("La consulta no está en edición ni en alta"));
    Row *r = current();
    Field &f = fields_[static_cast<size_t>(col)];
    r->values[static_cast<size_t>(col)] = value::convert(f.type(), v);
    modified_ = true;
    f.onChange(f);
    notifyRecord(&f);
}

// The first source that applies gives the old value: a row's cached old values, then NULL for a
// new row, then the backup taken by edit, then the current values.
QVariant Query::oldValueOf(int col) const
{
    const Row *r = current();
    if (!r)
        return QVariant();
    const auto i = static_cast<size_t>(col);
    if (!r->old.empty())
        return r->old[i];
    if (r->status == UpdateStatus::Inserted || (state_ == DatasetState::Insert))
        return QVariant();
    if (state_ == DatasetState::Edit && !backup_.empty())
        return backup_[i];
    return r->values[i];
}

// ---------------------------------------------------------------- editing

void Query::setState(DatasetState s)
{
    // Listeners hear only real changes of state.
    if (state_ == s)
        return;
    state_ = s;
    if (notifying())
        stateChanged(*this);
}

// Posting can throw; the record then stays in Edit or Insert, and the caller's move does not
// happen.
void Query::checkBrowseMode()
{
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        post();
}

void Query::edit()
{
    if (!isOpen())
        throw DbError(QStringLiteral("La consulta no está abierta"));
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    // Editing an empty dataset starts a new record.
    if (rows_.empty()) {
        insert();
        return;
    }
    beforeEdit(*this);
    // The backup serves cancel and gives post the old values of the record.
    backup_ = current()->values;
    modified_ = false;
    setState(DatasetState::Edit);
    afterEdit(*this);
}

void Query::insertRow(int at)
{
    auto r = std::make_unique<Row>();
    r->id = ++nextId_;
    // Every value starts as a null QVariant; the row is Inserted until a post writes it.
    r->values.resize(fields_.size());
    r->status = UpdateStatus::Inserted;
    Row *p = r.get();
    // The new row also goes into all_ just before the row it now precedes in rows_, so all_ keeps
    // the visible order; cancelUpdates rebuilds rows_ from it, and applyPending writes in that
    // order.
    if (at < static_cast<int>(rows_.size())) {
        Row *siguiente = rows_[static_cast<size_t>(at)];
        auto it = std::find_if(all_.begin(), all_.end(), [&](const auto &x) { return x.get() == siguiente; });
        all_.insert(it, std::move(r));
    } else {
        all_.push_back(std::move(r));
    }
    rows_.insert(rows_.begin() + at, p);
    cur_ = at;
    bof_ = eof_ = false;
    if (notifying())
        rowInserted(*this, at);
}

void Query::insert()
{
    if (!isOpen())
        throw DbError(QStringLiteral("La consulta no está abierta"));
    checkBrowseMode();
    beforeInsert(*this);
    beforeScroll(*this);
    // The new row goes at the current position, or at 0 in an empty dataset, pushing the current
    // row down.
    insertRow(cur_ < 0 ? 0 : cur_);
    backup_.clear();
    modified_ = false;
    setState(DatasetState::Insert);
    for (const Generator &g : generators_)
        if (g.when == GeneratorApply::OnNewRecord)
            applyGenerator(g);
    onNewRecord(*this);
    // Reset so values put in by generators and onNewRecord do not count as changes made by the
    // user.
    modified_ = false;
    notifyScrolled();
    afterInsert(*this);
    afterScroll(*this);
}

void Query::append()
{
    if (!isOpen())
        throw DbError(QStringLiteral("La consulta no está abierta"));
    checkBrowseMode();
    // A new row at the end stays there: the rows still on the cursor come before it.
    fetchAll();
    beforeInsert(*this);
    beforeScroll(*this);
    insertRow(static_cast<int>(rows_.size()));
    backup_.clear();
    modified_ = false;
    setState(DatasetState::Insert);
    for (const Generator &g : generators_)
        if (g.when == GeneratorApply::OnNewRecord)
            applyGenerator(g);
    onNewRecord(*this);
    modified_ = false;
    notifyScrolled();
    afterInsert(*this);
    afterScroll(*this);
}

void Query::post()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    if (notifying())
        updateData(*this);
    beforePost(*this);
    Row *r = current();
    if (state_ == DatasetState::Insert) {
        // OnPost generators fill only a field still NULL, so a key typed by the user is kept.
        for (const Generator &g : generators_) {
            Field *f = findField(g.field);
            if (g.when == GeneratorApply::OnPost && f && f->isNull())
                applyGenerator(g);
        }
    }
    if (!cached_) {
        // Written at once; on failure the record stays in edit with its values.
        std::vector<QVariant> ninguno;
        if (state_ == DatasetState::Insert)
            writeNow(*r, UpdateStatus::Inserted, ninguno);
        else
            writeNow(*r, UpdateStatus::Modified, backup_);
        r->status = UpdateStatus::Unmodified;
        r->old.clear();
    } else if (state_ == DatasetState::Edit && r->status == UpdateStatus::Unmodified) {
        r->old = backup_;
        r->status = UpdateStatus::Modified;
    }
    backup_.clear();
    modified_ = false;
    setState(DatasetState::Browse);
    notifyRecord(nullptr);
    afterPost(*this);
}

void Query::cancel()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    beforeCancel(*this);
    // A new record is removed outright; an edited one gets back the values from the backup.
    if (state_ == DatasetState::Insert) {
        beforeScroll(*this);
        removeVisible(cur_, false);
        backup_.clear();
        modified_ = false;
        setState(DatasetState::Browse);
        notifyScrolled();
        afterCancel(*this);
        afterScroll(*this);
        return;
    }
    current()->values = backup_;
    backup_.clear();
    modified_ = false;
    setState(DatasetState::Browse);
    notifyRecord(nullptr);
    afterCancel(*this);
}

// With keepPending the Row stays in all_ for a cached delete. The position stays at the same
// index, which is now the next row or the new last one: removing index 2 of 3 leaves row 1 current
// with eof_ set.
void Query::removeVisible(int at, bool keepPending)
{
    Row *r = rows_[static_cast<size_t>(at)];
    rows_.erase(rows_.begin() + at);
    if (!keepPending) {
        all_.erase(std::find_if(all_.begin(), all_.end(), [&](const auto &x) { return x.get() == r; }));
    }
    const int n = static_cast<int>(rows_.size());
    cur_ = n == 0 ? -1 : std::min(at, n - 1);
    bof_ = n == 0;
    eof_ = n == 0 || at >= n;
    if (notifying())
        rowRemoved(*this, at);
}

void Query::deleteRecord()
{
    if (!isOpen())
        throw DbError(QStringLiteral("La consulta no está abierta"));
    // A record being inserted is just cancelled, and one being edited loses its edits before the
    // delete.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        throw DbError(QStringLiteral("No hay ningún registro que borrar"));
    if (state_ == DatasetState::Edit)
        cancel();
    beforeDelete(*this);
    beforeScroll(*this);
    Row *r = current();
    if (!cached_) {
        // The delete statement gets the values on screen as its old values.
        std::vector<QVariant> leidos = r->values;
        writeNow(*r, UpdateStatus::Deleted, leidos);
        removeVisible(cur_, false);
    } else if (r->status == UpdateStatus::Inserted) {
        removeVisible(cur_, false);  // never reached the database
    } else {
        // A row already modified keeps the old values it was read with, which the cached delete
        // will need.
        if (r->status == UpdateStatus::Unmodified)
            r->old = r->values;
        r->status = UpdateStatus::Deleted;
        removeVisible(cur_, true);
    }
    afterDelete(*this);
    notifyScrolled();
    afterScroll(*this);
}

// ---------------------------------------------------------------- cached updates

void Query::setCachedUpdates(bool on)
{
    if (cached_ == on)
        return;
    // Turning caching off with changes pending would leave them with no way to be written, so it
    // is refused.
    if (!on && updatesPending())
        throw DbError(QStringLiteral("Hay cambios pendientes de grabar"));
    cached_ = on;
}

bool Query::updatesPending() const
{
    // Edit counts as pending only when a value was set after edit.
    if (state_ == DatasetState::Insert || (state_ == DatasetState::Edit && modified_))
        return true;
    return std::any_of(all_.begin(), all_.end(), [](const auto &r) { return r->status != UpdateStatus::Unmodified; });
}

UpdateStatus Query::updateStatus() const
{
    const Row *r = current();
    return r ? r->status : UpdateStatus::Unmodified;
}

void Query::writeNow(Row &row, UpdateStatus what, std::vector<QVariant> &old)
{
    if (!update_)
        throw DbError(QStringLiteral("La consulta no tiene sentencias de actualización"));
    // Read every row before writing: the cursor could otherwise bring back a row this
    // write inserts or moves.
    fetchAll();
    std::vector<QVariant> viejos = old;
    // An insert has no old values, so the statement gets one NULL per column.
    if (viejos.empty())
        viejos.resize(row.values.size());
    switch (what) {
    case UpdateStatus::Inserted:
        update_->run(*this, UpdateSql::Insert, row.values, viejos);
        break;
    case UpdateStatus::Modified:
        try {
            update_->modify(*this, row.values, viejos);
        } catch (const DbError &e) {
            if (e.isRowChanged()) {
                old = viejos;  // what the database holds now: the next save writes over it
                notifyRecord(nullptr);
            }
            throw;
        }
        break;
    case UpdateStatus::Deleted:
        update_->run(*this, UpdateSql::Delete, row.values, viejos);
        return;
    case UpdateStatus::Unmodified:
        return;
    }
    // After an insert or a modify, the refresh statement reads the row back into its own values; a
    // delete returns earlier.
    if (!update_->refreshSql().isEmpty())
        update_->run(*this, UpdateSql::Refresh, row.values, row.values);
}

void Query::applyRow(Row &row)
{
    writeNow(row, row.status, row.old);
}

void Query::applyUpdates()
{
    if (!isOpen())
        return;
    // An open edit is posted first, so it is written with the rest.
    checkBrowseMode();
    if (!updatesPending())
        return;
    applyPending(nullptr);
}

// Writes every pending row except the one being edited or inserted, which stays open; returns
// false without writing when no other row is pending.
bool Query::applyOtherUpdates()
{
    if (!isOpen())
        return false;
    const Row *abierta = state_ == DatasetState::Edit || state_ == DatasetState::Insert ? current() : nullptr;
    if (std::none_of(all_.begin(), all_.end(),
                     [&](const auto &r) { return r.get() != abierta && r->status != UpdateStatus::Unmodified; }))
        return false;
    applyPending(abierta);
    return true;
}

// The saved records start over when the transaction or its generation differs from the last one
// seen. The transaction gets a callback that can mark these changes pending again.
void Query::rememberUncommitted()
{
    Transaction *t = transaction();
    if (!t)
        return;
    if (uncommittedTr_ != t || uncommittedGen_ != t->generation()) {
        // Committed or rolled back since: nothing of before is at stake.
        if (uncommittedTr_ && uncommittedTr_ != t)
            uncommittedTr_->removeUncommitted(this);
        uncommitted_.clear();
        uncommittedTr_ = t;
        uncommittedGen_ = t->generation();
    }
    t->addUncommitted(this, [this] { restoreUncommitted(); });
}

// Deleted rows go back into all_ at its end as Deleted, but not into rows_. Other rows regain
// their status and old values only if matched by id and still Unmodified.
void Query::restoreUncommitted()
{
    for (Uncommitted &u : uncommitted_) {
        if (u.deleted) {
            u.deleted->status = UpdateStatus::Deleted;
            u.deleted->old = std::move(u.old);
            all_.push_back(std::move(u.deleted));
            continue;
        }
        for (auto &p : all_) {
            if (p->id == u.id && p->status == UpdateStatus::Unmodified) {
                p->status = u.status;
                p->old = std::move(u.old);
                break;
            }
        }
    }
    uncommitted_.clear();
    uncommittedTr_ = nullptr;
}

// Rows are written in all_ order, and each is recorded with its status and old values before it is
// written. A written delete moves its Row into that record, and the index steps back so the next
// row is not skipped; a wrap of i at 0 is undone by the loop's ++i. On failure, rows already
// written stay Unmodified, the failing row keeps its status, and the dataset is notified before
// the rethrow.
void Query::applyPending(const Row *skip)
{
    if (Transaction *t = transaction())
        t->ensureStarted();
    fetchAll();
    rememberUncommitted();
    try {
        for (size_t i = 0; i < all_.size(); ++i) {
            Row &r = *all_[i];
            if (r.status == UpdateStatus::Unmodified || &r == skip)
                continue;
            Uncommitted antes;
            antes.id = r.id;
            antes.status = r.status;
            antes.old = r.old;
            applyRow(r);
            const bool borrada = r.status == UpdateStatus::Deleted;
            r.status = UpdateStatus::Unmodified;
            r.old.clear();
            if (borrada) {
                antes.deleted = std::move(all_[i]);
                all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
            }
            uncommitted_.push_back(std::move(antes));
        }
    } catch (...) {
        notifyDataSet();
        throw;
    }
    notifyDataSet();
}

// Inserted rows are dropped, modified and deleted rows get their old values back, and rows_ is
// rebuilt from all_, so cached deletes reappear. The position goes back to the bookmarked row,
// else the first.
void Query::cancelUpdates()
{
    if (!isOpen())
        return;
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        cancel();
    const Bookmark b = bookmark();
    std::vector<std::unique_ptr<Row>> quedan;
    for (auto &p : all_) {
        switch (p->status) {
        case UpdateStatus::Inserted:
            continue;
        case UpdateStatus::Modified:
        case UpdateStatus::Deleted:
            p->values = p->old;
            p->old.clear();
            p->status = UpdateStatus::Unmodified;
            break;
        case UpdateStatus::Unmodified:
            break;
        }
        quedan.push_back(std::move(p));
    }
    all_ = std::move(quedan);
    rows_.clear();
    for (auto &p : all_)
        rows_.push_back(p.get());
    cur_ = -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->id == b)
            cur_ = static_cast<int>(i);
    if (cur_ < 0 && !rows_.empty())
        cur_ = 0;
    bof_ = cur_ <= 0;
    eof_ = rows_.empty();
    notifyDataSet();
}

// ---------------------------------------------------------------- generators

void Query::setGeneratorField(const QString &field, const QString &generator, GeneratorApply when, int increment)
{
    // Each field has at most one generator, matched by name without case; an empty generator name
    // only removes it.
    generators_.erase(std::remove_if(generators_.begin(), generators_.end(),
                                     [&](const Generator &g) { return g.field.compare(field, Qt::CaseInsensitive) == 0; }),
                      generators_.end());
    if (!generator.isEmpty())
        generators_.push_back({field, generator, when, increment});
}

// The next value comes from a separate query in the same transaction. It goes straight into the
// current row, so onChange does not run and modified_ does not change.
void Query::applyGenerator(const Generator &g)
{
    Field &f = fieldByName(g.field);
    // The generator name comes from the program's code, never from user text.
    Query q(db_, transaction());
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(g.generator).arg(g.increment));
    q.open();
    const QVariant v = q.field(0).value();
    current()->values[static_cast<size_t>(f.index())] = value::convert(f.type(), v);
    notifyRecord(&f);
}

// ---------------------------------------------------------------- master/detail

void Query::setMasterSource(Query *master)
{
    if (master_ == master)
        return;
    // The query leaves the old master's list, so that master no longer refreshes it.
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this), master_->details_.end());
    master_ = master;
    if (master_)
        master_->details_.push_back(this);
}

// ---------------------------------------------------------------- locate, bookmarks

bool Query::locate(const QString &fields, const QVariant &values, LocateOptions options)
{
    if (!isOpen())
        return false;
    // Field names are separated by ';'. One field takes values as it stands; several take values
    // as a list of the same length, as "A;B" with {1, "x"}.
    const QStringList nombres = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> cols;
    for (const QString &n : nombres)
        cols.push_back(fieldByName(n.trimmed()).index());
    QVariantList buscados;
    if (cols.size() == 1)
        buscados << values;
    else
        buscados = values.toList();
    if (buscados.size() != static_cast<qsizetype>(cols.size()))
        throw DbError(QStringLiteral("Se buscan %1 campos con %2 valores").arg(cols.size()).arg(buscados.size()));
    checkBrowseMode();
    // A new batch is read, with notification, only when the scan passes the fetched rows, so the
    // search goes on to the end of the cursor.
    for (size_t i = 0; i < rows_.size() || readRows(openBatch_, true) > 0; ++i) {
        bool ok = true;
        for (size_t k = 0; ok && k < cols.size(); ++k)
            ok = coincide(rows_[i]->values[static_cast<size_t>(cols[k])], buscados[static_cast<qsizetype>(k)], options);
        if (ok) {
            moveTo(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

Query::Bookmark Query::bookmark() const
{
    const Row *r = current();
    // 0 means no record, and bookmarkValid rejects it.
    return r ? r->id : 0;
}

bool Query::bookmarkValid(Bookmark b) const
{
    return b != 0 && std::any_of(rows_.begin(), rows_.end(), [&](const Row *r) { return r->id == b; });
}

void Query::gotoBookmark(Bookmark b)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->id == b) {
            moveTo(static_cast<int>(i));
            return;
        }
    }
    // Ids are given when rows are read, so after a refresh or a new open earlier bookmarks are not
    // found here.
    throw DbError(QStringLiteral("El registro ya no existe"));
}

// ---------------------------------------------------------------- notifications

void Query::enableControls()
{
    // Calls nest: only the call that brings the count back to 0 fires the signals and refreshes
    // the details.
    if (disabled_ > 0 && --disabled_ == 0) {
        stateChanged(*this);
        dataSetChanged(*this);
        for (Query *d : details_)
            d->refreshFromMaster();
    }
}

void Query::notifyRecord(Field *f)
{
    if (!notifying())
        return;
    recordChanged(*this, f);
    // A change of one field does not refresh details; a whole-record change in Browse, after a
    // post or cancel, does.
    if (!f && state_ == DatasetState::Browse)
        for (Query *d : details_)
            d->refreshFromMaster();
}

void Query::notifyDataSet()
{
    if (!notifying())
        return;
    dataSetChanged(*this);
    for (Query *d : details_)
        d->refreshFromMaster();
}

void Query::notifyScrolled()
{
    if (!notifying())
        return;
    scrolled(*this);
    for (Query *d : details_)
        d->refreshFromMaster();
}

// A closed master closes this detail. A closed detail is not opened. An open one is opened again
// only when a parameter differs from the master field of the same name.
void Query::refreshFromMaster()
{
    if (!master_)
        return;
    if (!master_->isOpen()) {
        close();
        return;
    }
    if (!isOpen())
        return;
    // Open again only when a key value changed.
    bool cambia = false;
    for (int i = 0; i < params_.count(); ++i) {
        const Param &p = params_.at(i);
        if (Field *f = master_->findField(p.name()))
            cambia = cambia || f->value() != p.value();
    }
    if (!cambia)
        return;
    // What was typed in the detail of the row left is written first, not dropped with
    // the rows it was typed in.
    checkBrowseMode();
    // Pending cached changes are written before the close, since closing drops them.
    if (cached_ && updatesPending())
        applyUpdates();
    close();
    open();
}

}  // namespace db
