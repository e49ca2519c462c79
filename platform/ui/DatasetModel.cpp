/*
 * Presents an open db::Query as a Qt table model, and shows it in a QTableView. DatasetModel keeps
 * its own row count in step with the query through DataSource signals and formats each cell by the
 * column's format or the field's type. To write an edited cell, it moves the query to the cell's
 * row, starts an edit, and writes into the current record. It also caches per-field sums until
 * rows or records change. DbGrid keeps its current row and the query's record number in step in
 * both directions, using following_ so that its own selection changes are not fed back. A footer
 * widget under the viewport draws a row count and the sums aligned under their columns.
 */
#include "platform/ui/DatasetModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NumberTyping.h"
#include "platform/ui/ServerSums.h"

namespace ui {

// ---------------------------------------------------------------- DatasetModel

DatasetModel::DatasetModel(DataSource *source, QObject *owner) : QAbstractTableModel(owner), source_(source)
{
    // Without a source the model stays empty: no signals are connected and no reset runs.
    if (!source)
        return;
    connect(source, &DataSource::activeChanged, this, &DatasetModel::reset);
    connect(source, &DataSource::dataSetChanged, this, &DatasetModel::reset);
    connect(source, &DataSource::rowInserted, this, [this](int r) {
        // Any row change invalidates the cached sums, as does every record change below.
        sums_.clear();
        beginInsertRows({}, r, r);
        ++rows_;
        endInsertRows();
    });
    connect(source, &DataSource::rowRemoved, this, [this](int r) {
        sums_.clear();
        // A removal past the rows the model counted only drops the sums.
        if (r >= rows_)
            return;
        beginRemoveRows({}, r, r);
        --rows_;
        endRemoveRows();
    });
    connect(source, &DataSource::rowsFetched, this, [this](int first, int n) {
        // Example: with 50 rows known, a fetch reporting first 50 and n 25 appends rows 50 to 74.
        // A first of 60 would mean rows were missed, so a full reset re-reads fetchedCount.
        if (first != rows_) {  // out of step (controls were disabled): read it all again
            reset();
            return;
        }
        beginInsertRows({}, first, first + n - 1);
        rows_ += n;
        endInsertRows();
    });
    connect(source, &DataSource::recordChanged, this, [this](db::Field *) {
        sums_.clear();
        // Only the query's current row is repainted, across all columns.
        const int r = query() ? query()->recNo() : -1;
        if (r >= 0 && r < rows_)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
    connect(source, &DataSource::scrolled, this, [this] { emit currentRowChanged(query() ? query()->recNo() : -1); });
    // Takes the initial row count from the query as it stands now.
    reset();
}

db::Query *DatasetModel::query() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void DatasetModel::reset()
{
    beginResetModel();
    // Automatic columns are rebuilt lazily from the new field list by columns().
    automatic_.clear();
    sums_.clear();
    db::Query *q = query();
    // Only fetched rows are counted; later rows arrive through fetchMore and rowsFetched.
    rows_ = q && q->isOpen() ? q->fetchedCount() : 0;
    endResetModel();
    emit currentRowChanged(q && q->isOpen() ? q->recNo() : -1);
}

int DatasetModel::addColumn(const QString &field, const QString &caption, Format format, int decimals)
{
    // The reset around the append lets views pick up the new column count. An empty caption falls
    // back to the field name, and decimals of -1 mean the format's default.
    beginResetModel();
    columns_.push_back({field, caption.isEmpty() ? field : caption, format, decimals});
    endResetModel();
    return int(columns_.size()) - 1;
}

void DatasetModel::setColumnReadOnly(int column, bool readOnly)
{
    // An out-of-range column is ignored.
    if (column >= 0 && column < int(columns_.size()))
        columns_[size_t(column)].readOnly = readOnly;
}

void DatasetModel::setColumnRange(int column, double min, double max)
{
    if (column >= 0 && column < int(columns_.size())) {
        columns_[size_t(column)].min = min;
        columns_[size_t(column)].max = max;
    }
}

const std::vector<DatasetModel::Column> &DatasetModel::columns() const
{
    // Once any explicit column is added, the explicit columns replace the automatic ones entirely.
    if (!columns_.empty())
        return columns_;
    db::Query *q = query();
    // Filled once per reset from the open query's fields, all with Auto format. While the query is
    // closed the list stays empty and is retried on the next call.
    if (automatic_.empty() && q && q->isOpen())
        for (const QString &n : q->fieldNames())
            automatic_.push_back({n, n, Auto, -1});
    return automatic_;
}

int DatasetModel::columnOf(const QString &field) const
{
    const auto &c = columns();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString DatasetModel::columnField(int column) const
{
    const auto &c = columns();
    return column >= 0 && column < int(c.size()) ? c[size_t(column)].field : QString();
}

int DatasetModel::fieldIndex(const Column &c) const
{
    // Looked up by name each time, so a column whose field is absent from the current query yields
    // -1 and shows empty.
    db::Field *f = source_ ? source_->field(c.field) : nullptr;
    return f ? f->index() : -1;
}

DatasetModel::Format DatasetModel::formatOf(const Column &c) const
{
    // An explicit format wins. Auto is derived from the field type: LargeInt gives Integer,
    // DateTime gives Date (the time is not shown), and an unknown field gives Text.
    if (c.format != Auto)
        return c.format;
    db::Field *f = source_ ? source_->field(c.field) : nullptr;
    if (!f)
        return Text;
    switch (f->type()) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return Integer;
    case db::FieldType::Float:
        return Number;
    case db::FieldType::DateTime:
    case db::FieldType::Date:
        return Date;
    default:
        return Text;
    }
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QString DatasetModel::text(int row, int column) const
{
    const auto &cols = columns();
    db::Query *q = query();
    if (!q || column < 0 || column >= int(cols.size()))
        return {};
    const Column &c = cols[size_t(column)];
    const int fi = fieldIndex(c);
    // A missing field, or a NULL or invalid value, shows as empty text in every format.
    if (fi < 0)
        return {};
    const QVariant &v = q->value(row, fi);
    if (!v.isValid() || v.isNull())
        return {};
    switch (formatOf(c)) {
    case Integer:
        return db::value::toString(v);
    case Number:
        return formatNumber(db::value::toDouble(v), c.decimals >= 0 ? c.decimals : 2);
    case Money:
        return formatNumber(db::value::toDouble(v), formats().currencyDecimals);
    case Date:
        return formatDate(db::value::toDateTime(v).date());
    case DateTime:
        return formatDateTime(db::value::toDateTime(v));
    case Check:
        // Check columns show no text; their state comes from CheckStateRole in data().
        return {};
    case Auto:
    case Text:
        break;
    }
    return db::value::toString(v);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond rows_ give no data even if the query already holds them.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const auto &cols = columns();
    if (index.column() >= int(cols.size()))
        return {};
    const Column &c = cols[size_t(index.column())];
    const Format f = formatOf(c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::CheckStateRole:
        if (f != Check)
            return {};
        // Only exactly "S" counts as checked; NULL, "N" or any other value shows unchecked.
        return query() && db::value::toString(query()->value(index.row(), fieldIndex(c))) == QLatin1String("S")
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Number formats are right-aligned; the others keep the view's default alignment.
        if (f == Integer || f == Number || f == Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        // colors_ is called for each cell and role. An invalid color in its result leaves the
        // palette's default.
        if (colors_) {
            const RowColors rc = colors_(index.row());
            const QColor &col = role == Qt::BackgroundRole ? rc.background : rc.foreground;
            if (col.isValid())
                return col;
        }
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
        const auto &c = columns();
        return section >= 0 && section < int(c.size()) ? QVariant(c[size_t(section)].caption) : QVariant();
    }
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    // Without editable_, every column is read-only regardless of its own flag.
    if (!index.isValid() || !editable_)
        return fl;
    const auto &c = columns();
    if (index.column() < int(c.size()) && !c[size_t(index.column())].readOnly) {
        // A Check column gets a check box instead of a text editor.
        if (formatOf(c[size_t(index.column())]) == Check)
            fl |= Qt::ItemIsUserCheckable;
        else
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool DatasetModel::beginEdit(int row)
{
    db::Query *q = query();
    if (!q || !q->isOpen() || !source_)
        return false;
    bool ok = false;
    guarded([&] {
        // The move comes first because the edit applies to the current record. If the query stays
        // on another row afterwards, no edit is started.
        if (q->recNo() != row)
            q->setRecNo(row);
        ok = q->recNo() == row && source_->edit();
    });
    return ok;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checks the flags again, so read-only columns and non-editable models refuse the write.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column c = columns()[size_t(index.column())];
    const Format f = formatOf(c);
    // The text the cell shows, committed unchanged: nothing to write (a value with more
    // decimals or a time of day than the cell shows stays as it is).
    if (role == Qt::EditRole && text(index.row(), index.column()) == value.toString())
        return true;
    // Only a real change gets here. A refused move or edit returns false and leaves the cell as it
    // was.
    if (!beginEdit(index.row()))
        return false;
    bool escrito = false;
    guarded([&] {
        db::Field &campo = query()->fieldByName(c.field);
        if (role == Qt::CheckStateRole) {
            // Writes only 'S' or 'N', matching what data() reads as checked.
            campo.setValue(value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"));
            escrito = true;
            return;
        }
        const QString t = value.toString().trimmed();
        // Blank text clears a non-text field to NULL. A Text column falls through to the default
        // branch and stores the untrimmed value.
        if (t.isEmpty() && f != Text) {
            campo.clear();
            escrito = true;
            return;
        }
        bool ok = true;
        // fuera throws a DbError with the range message, so an out-of-range number never reaches
        // the field.
        const auto fuera = [&](double n) {
            if (n >= c.min && n <= c.max)
                return;
            throw db::DbError(outOfRangeText(t, c.min, c.max, c.caption));
        };
        switch (f) {
        case Integer: {
            const double n = parseNumber(t, &ok);
            // The value must be whole. Example: 12 passes; 12.5 truncates to 12, and since 12.0
            // differs from 12.5, ok turns false and the value is refused as not a number.
            ok = ok && n == double(qint64(n));
            if (ok)
                fuera(n);
            if (ok)
                campo.setValue(QVariant(qint64(n)));
            break;
        }
        case Number:
        case Money: {
            // Kept as the cell shows it: 0,125 typed in a money cell is 0,13.
            const double n = parseNumber(t, &ok);
            if (ok)
                fuera(n);
            // A Number column with decimals -1 rounds to 2, the same count text() shows.
            if (ok)
                campo.setValue(QVariant(db::roundHalfAway(
                    n, f == Money ? formats().currencyDecimals : (c.decimals >= 0 ? c.decimals : 2))));
            break;
        }
        case Date:
        case DateTime: {
            const QDate d = parseDate(t, &ok);
            // Dates are stored at midnight, so editing a DateTime column drops its time of day.
            if (ok)
                campo.setValue(QDateTime(d, QTime(0, 0)));
            break;
        }
        default:
            campo.setValue(value.toString());
        }
        if (!ok)  // named by the column, as an edit's refusal is named by its caption
            throw db::DbError(f == Date || f == DateTime ? invalidDateText(t, c.caption)
                                                         : invalidNumberText(t, c.caption));
        // Set only after the write; any throw above skips it.
        escrito = true;
    });
    return escrito;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    db::Query *q = query();
    return !parent.isValid() && q && q->isOpen() && !q->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    db::Query *q = query();
    // rows_ is not changed here; the query's rowsFetched drives the row insertion.
    if (!parent.isValid() && q && q->isOpen())
        guarded([&] { q->fetchMore(); });  // the rows arrive through rowsFetched
}

std::vector<db::Currency> DatasetModel::sums(const QStringList &fields) const
{
    // One total per requested field, in the same order. A field the query lacks, or a closed
    // query, leaves its entry default-constructed.
    std::vector<db::Currency> totals(size_t(fields.size()));
    db::Query *q = query();
    if (!q || !q->isOpen())
        return totals;
    std::vector<int> missing;  // indexes into fields
    std::vector<int> columns;  // their field indexes
    for (int i = 0; i < fields.size(); ++i) {
        const db::Field *f = source_ ? source_->field(fields[i]) : nullptr;
        if (!f)
            continue;
        // Cached by upper-cased name, so "importe" and "IMPORTE" share one entry until the next
        // row, record or reset change clears the cache.
        if (const auto kept = sums_.constFind(fields[i].toUpper()); kept != sums_.cend()) {
            totals[size_t(i)] = *kept;
        } else {
            missing.push_back(i);
            columns.push_back(f->index());
        }
    }
    if (missing.empty())
        return totals;
    std::optional<std::vector<db::Currency>> server;
    // The server sums only while rows remain unfetched, no updates are pending and the query is
    // browsing. Otherwise the rows held locally are summed, including changes not yet posted.
    if (!q->allFetched() && !q->updatesPending() && q->state() == db::DatasetState::Browse)
        server = sumOnServer(*q, columns);
    for (size_t k = 0; k < missing.size(); ++k) {
        db::Currency total;
        if (server) {
            // server holds one total per entry of columns, in the order of missing, hence index k.
            total = (*server)[k];
        } else {
            // Sums over recordCount, each value converted through Currency::fromDouble before it
            // is added.
            for (int r = 0; r < q->recordCount(); ++r)
                total += db::Currency::fromDouble(db::value::toDouble(q->value(r, columns[k])));
        }
        totals[size_t(missing[k])] = total;
        sums_.insert(fields[missing[k]].toUpper(), total);
    }
    return totals;
}

db::Currency DatasetModel::sum(const QString &field) const
{
    // sums returns one entry per field, so front() is the requested total.
    return sums({field}).front();
}

DatasetModel::Format DatasetModel::columnFormat(int column) const
{
    const auto &c = columns();
    return column >= 0 && column < int(c.size()) ? formatOf(c[size_t(column)]) : Text;
}

int DatasetModel::columnDecimals(int column) const
{
    const auto &c = columns();
    if (column < 0 || column >= int(c.size()))
        return 0;
    // Matches text(): Integer has 0, Money the currency decimals, Number its own decimals or 2,
    // and the rest 0.
    switch (formatOf(c[size_t(column)])) {
    case Integer: return 0;
    case Money: return formats().currencyDecimals;
    case Number: return c[size_t(column)].decimals >= 0 ? c[size_t(column)].decimals : 2;
    default: return 0;
    }
}

int DatasetModel::columnFieldIndex(int column) const
{
    const auto &c = columns();
    return column >= 0 && column < int(c.size()) ? fieldIndex(c[size_t(column)]) : -1;
}

bool DatasetModel::isNumberColumn(int column) const
{
    const auto &c = columns();
    if (column < 0 || column >= int(c.size()))
        return false;
    const Format f = formatOf(c[size_t(column)]);
    return f == Integer || f == Number || f == Money;
}

// ---------------------------------------------------------------- DbGrid

namespace {

// Cell editors: the first keystroke starts the edit, as in the data-aware controls.
class CellDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's QObject parent and so owns it.
    CellDelegate(DatasetModel *m, QTableView *grid) : QStyledItemDelegate(grid), model_(m), grid_(grid) {}

    // The row's own selected background; with a preview field, the cell in the top line
    // and the preview text across the row in the second.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        const RowColors rc = model_->rowColors(index.row());
        const bool selected = o.state & QStyle::State_Selected;
        // Only when the row has its own selected color: the highlight uses it, and the text keeps
        // the normal text color.
        if (selected && rc.selectedBackground.isValid()) {
            o.palette.setColor(QPalette::Highlight, rc.selectedBackground);
            o.palette.setColor(QPalette::HighlightedText, o.palette.color(QPalette::Text));
        }
        if (model_->previewField().isEmpty()) {
            QStyledItemDelegate::paint(p, o, index);
            return;
        }
        // Example: a 40-pixel row gives 20 pixels to the cell's line and 20 to the preview line.
        const int linea = o.rect.height() / 2;
        QRect arriba = o.rect;
        arriba.setHeight(linea);
        QRect abajo = o.rect;
        abajo.setTop(o.rect.top() + linea);
        // The whole cell takes the row's background first.
        QColor fondo = selected ? o.palette.color(QPalette::Highlight) : rc.background;
        if (fondo.isValid())
            p->fillRect(o.rect, fondo);
        QStyleOptionViewItem top(o);
        top.rect = arriba;
        QStyledItemDelegate::paint(p, top, index);
        p->save();
        p->setClipRect(abajo);
        p->setPen(selected ? o.palette.color(QPalette::HighlightedText) : QColor(70, 70, 140));
        // Every cell draws the same text from the same x, 24 pixels past the first column, four
        // viewports wide. Each is clipped to its own lower half, so together the pieces read as
        // one line across the row.
        const int x0 = grid_->horizontalHeader()->sectionViewportPosition(0);
        const QRect texto(x0 + 24, abajo.top(), grid_->viewport()->width() * 4, abajo.height());
        p->drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, model_->previewText(index.row()));
        p->restore();
        p->save();
        p->setPen(o.palette.color(QPalette::Mid));
        // Underlines each row, since showPreview turns the grid lines off.
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        p->restore();
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, index);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            const int fila = index.row(), columna = index.column();
            if (model_->isNumberColumn(columna))
                acceptNumberTyping(e);  // as the number edits: letters never get in
            // With the editor as context, the connection ends when the editor is destroyed.
            connect(e, &QLineEdit::textEdited, e, [this, e, fila, columna](const QString &typed) {
                // The typed text and cursor are saved because starting the edit may rewrite the
                // editor's text; they are put back afterwards.
                const QString t = typed;
                const int pos = e->cursorPosition();
                // When the row cannot be moved to or edited, the editor shows the cell's stored
                // text again, undoing the keystroke.
                if (!model_->beginEdit(fila)) {
                    e->setText(model_->text(fila, columna));
                    return;
                }
                if (e->text() != t) {
                    e->setText(t);
                    e->setCursorPosition(pos);
                }
            });
        }
        return w;
    }

private:
    DatasetModel *model_;
    QTableView *grid_;
};

class Footer : public QWidget {
public:
    // Keeps a pointer to the grid's sums_ list, so it sees fields added later without being told.
    Footer(DbGrid *grid, const QStringList *sums) : QWidget(grid), grid_(grid), sums_(sums) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        DatasetModel *m = grid_->datasetModel();
        // The viewport offset plus the section position gives grid coordinates. Subtracting x()
        // turns them into footer coordinates, so each sum sits under its column and follows
        // horizontal scrolling.
        const int dx = grid_->viewport()->x();
        const QString cuenta = grid_->footerCountText();
        if (!cuenta.isEmpty())
            p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, cuenta);
        for (const QString &s : *sums_) {
            const int col = m->columnOf(s);
            if (col < 0 || grid_->isColumnHidden(col))
                continue;
            // Narrower by 4 pixels, leaving a margin at the column's right edge.
            const QRect r(dx + grid_->horizontalHeader()->sectionViewportPosition(col) - x(), 0,
                          grid_->columnWidth(col) - 4, height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, grid_->footerSumText(s));
        }
    }

private:
    DbGrid *grid_;
    const QStringList *sums_;
};

}  // namespace

DbGrid::DbGrid(DatasetModel *model, QWidget *parent) : QTableView(parent), model_(model)
{
    // Takes ownership of a model that has no parent.
    if (!model->parent())
        model->setParent(this);
    setModel(model);
    setItemDelegate(new CellDelegate(model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Any key press opens the editor, so typing starts an edit as in the data controls.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    fitColumnsToContent(this);
    connect(model, &DatasetModel::currentRowChanged, this, &DbGrid::followQuery);
    connect(model, &QAbstractItemModel::modelReset, this, &DbGrid::followQuery);
    connect(model, &QAbstractItemModel::rowsInserted, this, &DbGrid::followQuery);
    // When a person moves the current row, the query follows; following_ skips this while
    // followQuery itself moves the selection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (following_ || !i.isValid())
            return;
        db::Query *q = model_->query();
        if (q && q->isOpen() && q->recNo() != i.row())
            guarded([&] { q->setRecNo(i.row()); });
        // If the query did not reach that row, the selection goes back to the query's row.
        if (q && q->recNo() != i.row())
            followQuery();  // the move was refused: back to the query's row
    });
    // The footer recounts and repaints on every data or row change.
    auto actualizaPie = [this] { updateFooter(); };
    connect(model, &QAbstractItemModel::dataChanged, this, actualizaPie);
    connect(model, &QAbstractItemModel::modelReset, this, actualizaPie);
    connect(model, &QAbstractItemModel::rowsInserted, this, actualizaPie);
    connect(model, &QAbstractItemModel::rowsRemoved, this, actualizaPie);
    followQuery();
}

void DbGrid::followQuery()
{
    db::Query *q = model_->query();
    const int r = q && q->isOpen() ? q->recNo() : -1;
    // Set around the selection change so the currentRowChanged handler does not move the query in
    // turn.
    following_ = true;
    if (r >= 0 && r < model_->rowCount()) {
        // Keeps the current column while changing rows; column 0 when there is none.
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        selectionModel()->setCurrentIndex(model_->index(r, col),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // With a closed query, or a record outside the counted rows, there is no current row.
        selectionModel()->clearCurrentIndex();
    }
    following_ = false;
}

void DbGrid::showFooterCount()
{
    count_ = true;
    // Adds an empty field only to create the footer and reserve its space, then removes it, so
    // sums_ holds real fields only.
    showFooterSum(QString());
    sums_.removeAll(QString());
}

QString DbGrid::footerCountText() const
{
    if (!count_)
        return {};
    // Singular only for exactly one row.
    return rowsCounted_ == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(rowsCounted_);
}

QString DbGrid::footerSumText(const QString &field) const
{
    // A field not shown in the footer gives empty text.
    const qsizetype i = sums_.indexOf(field);
    if (i < 0)
        return {};
    // Every sum of the footer at once: one statement when the server sums them.
    return formatNumber(model_->sums(sums_)[size_t(i)].toDouble(), formats().currencyDecimals);
}

void DbGrid::showPreview()
{
    // Each row is twice a single line: with a 14-pixel font, 2 × (14 + 4) = 36 pixels.
    verticalHeader()->setDefaultSectionSize(2 * (fontMetrics().height() + 4));
    setShowGrid(false);  // the preview runs across the columns; each row is underlined instead
}

QString DatasetModel::previewText(int row) const
{
    db::Query *q = query();
    if (preview_.isEmpty() || !q || !q->isOpen())
        return {};
    const db::Field *f = q->findField(preview_);
    // The trimmed text of that row's preview field; empty when no preview field is set or the
    // query lacks it.
    return f ? db::value::toString(q->value(row, f->index())).trimmed() : QString();
}

void DbGrid::showFooterSum(const QString &field)
{
    sums_ << field;
    if (!footer_) {
        footer_ = new Footer(this, &sums_);
        footer_->setObjectName(QStringLiteral("pie"));
        // Reserves a strip of font height plus 8 pixels under the viewport, which resizeEvent
        // fills with the footer.
        setViewportMargins(0, 0, 0, fontMetrics().height() + 8);
        // Repainting on column resize and horizontal scroll keeps the sums under their columns.
        connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    }
    // Passing nullptr only places the footer, without running QTableView's own resize handling.
    resizeEvent(nullptr);
    updateFooter();
}

void DbGrid::updateGeometries()
{
    // QTableView sets the margins of its headers here, dropping the footer's.
    QTableView::updateGeometries();
    if (!footer_)
        return;
    const QMargins m = viewportMargins();
    const int alto = fontMetrics().height() + 8;
    // Restores the footer's strip only when the base call dropped it.
    if (m.bottom() != alto)
        setViewportMargins(m.left(), m.top(), m.right(), alto);
    resizeEvent(nullptr);
}

void DbGrid::resizeEvent(QResizeEvent *e)
{
    if (e)
        QTableView::resizeEvent(e);
    if (footer_) {
        const QRect v = viewport()->geometry();
        // The footer spans the viewport's width, directly below it.
        footer_->setGeometry(v.x(), v.bottom() + 1, v.width(), fontMetrics().height() + 8);
    }
}

void DbGrid::updateFooter()
{
    if (count_) {
        db::Query *q = model_->query();
        // Reset first, so a failing count leaves 0 rather than the previous count.
        rowsCounted_ = 0;
        // The rows are counted again by the query on every footer update.
        guarded([&] { rowsCounted_ = q && q->isOpen() ? q->countRows() : 0; });
    }
    if (footer_)
        footer_->update();
}

}  // namespace ui
