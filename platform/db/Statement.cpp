/*
 * Wraps one DSQL statement of the Firebird client API. prepare allocates a handle and prepares the
 * UTF-8 text; describe then builds the output and input XSQLDA descriptors, whose data and null
 * pointers point into buffers this object owns. bindInput turns each QVariant into its parameter's
 * native layout, or into text for the server to convert. execute either opens a cursor for a
 * select or runs the statement, filling one output row through execute2; fetch and value read the
 * rows back as QVariants. While a handle is prepared it is registered with its Database, and
 * release frees it and unregisters it.
 */
#include "platform/db/Statement.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/Transaction.h"

// Handles are held as db::FbHandle and passed by address to client calls that take FB_API_HANDLE,
// which needs the two sizes to agree.
static_assert(sizeof(db::FbHandle) == sizeof(FB_API_HANDLE), "FbHandle must match the client's handle");

namespace db::detail {

namespace {

constexpr int kDialecto = 1;
constexpr qint64 kJulianoBase = 2400001;  // Julian day of 17 November 1858, Firebird's day 0

XSQLDA *sqlda(void *p) { return static_cast<XSQLDA *>(p); }

// Zero-filled descriptor with room for at least one variable; its owner frees it with std::free.
XSQLDA *nuevoSqlda(int n)
{
    const int cuantos = n < 1 ? 1 : n;
    auto *d = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(cuantos)));
    d->version = SQLDA_VERSION1;
    d->sqln = static_cast<ISC_SHORT>(cuantos);
    return d;
}

// The low bit of sqltype is the nullable flag; masking it off leaves the base type.
int tipoBase(const XSQLVAR &v) { return v.sqltype & ~1; }

int bytesPorCaracter(int charset)
{
    switch (charset & 0xff) {
    case 4: return 4;  // UTF8
    case 3: return 3;  // UNICODE_FSS
    default: return 1;
    }
}

// A text parameter travels with its length in a signed 16-bit field.
constexpr int kMaximoTextoProtocolo = 32767;

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "año" is 4 bytes and 3
// characters. For one-byte character sets the byte count is the character count.
int caracteresUtf8(const QByteArray &bytes, int charset)
{
    if (bytesPorCaracter(charset) == 1)
        return static_cast<int>(bytes.size());
    int n = 0;
    for (const char c : bytes)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Refuses, before anything reaches the server, a text longer than the protocol carries or
// than the parameter's column holds (trailing blanks aside, which the server drops). A
// longer length would be cut to its low 16 bits, and so read as another, shorter text.
void compruebaLargo(const QByteArray &bytes, bool esTexto, int columnaBytes, int charset)
{
    if (bytes.size() > kMaximoTextoProtocolo)
        throw DbError(QStringLiteral("Un texto de %1 bytes es demasiado largo para la base de datos (máximo %2)")
                          .arg(bytes.size()).arg(kMaximoTextoProtocolo),
                      isc_string_truncation);
    if (!esTexto)
        return;
    qsizetype fin = bytes.size();
    while (fin > 0 && bytes[fin - 1] == ' ')
        --fin;
    // columnaBytes is the column's length in bytes: a 40-byte column in a 4-byte-per-character set
    // holds 40 / 4 = 10 characters.
    const int caben = columnaBytes / bytesPorCaracter(charset);
    const int tiene = caracteresUtf8(bytes.left(fin), charset);
    if (tiene > caben)
        throw DbError(QStringLiteral("Un texto de %1 caracteres no cabe en un campo de %2").arg(tiene).arg(caben),
                      isc_string_truncation);
}

FieldType tipoDe(const XSQLVAR &v)
{
    switch (tipoBase(v)) {
    case SQL_TEXT:
    case SQL_VARYING:
        // Text in character set 1 is reported as Blob, matching value(), which returns its bytes
        // as a QByteArray.
        return (v.sqlsubtype & 0xff) == 1 ? FieldType::Blob : FieldType::String;
    case SQL_SHORT:
    case SQL_LONG:
        // Scaled integers are reported as Float because value() divides them by a power of ten.
        return v.sqlscale < 0 ? FieldType::Float : FieldType::Integer;
    case SQL_INT64:
        return v.sqlscale < 0 ? FieldType::Float : FieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_BLOB:
        return v.sqlsubtype == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    default:
        return FieldType::Unknown;
    }
}

int tamanoBuffer(const XSQLVAR &v)
{
    // A VARYING value is preceded by its 2-byte length, which the buffer must hold too.
    return tipoBase(v) == SQL_VARYING ? v.sqllen + 2 : v.sqllen;
}

double potencia10(int n)
{
    static const double tabla[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // Exponents outside 0..18 fall back to std::pow.
    return n >= 0 && n <= 18 ? tabla[n] : std::pow(10.0, n);
}

QString textoSinBlancos(const char *p, int len)
{
    while (len > 0 && p[len - 1] == ' ')
        --len;
    return QString::fromUtf8(p, len);
}

// An invalid QDate is not taken as a date and goes through value::toDateTime instead.
bool esFecha(const QVariant &v) { return v.typeId() == QMetaType::QDate && v.toDate().isValid(); }

ISC_TIMESTAMP aTimestamp(const QDate &d)
{
    ISC_TIMESTAMP ts;
    // Subtracting the base turns a Qt julian day into the server's day number: julian day 2451545
    // becomes 51544.
    ts.timestamp_date = static_cast<ISC_DATE>(d.toJulianDay() - kJulianoBase);
    ts.timestamp_time = 0;
    return ts;
}

ISC_TIMESTAMP aTimestamp(const QDateTime &dt)
{
    ISC_TIMESTAMP ts;
    ts.timestamp_date = static_cast<ISC_DATE>(dt.date().toJulianDay() - kJulianoBase);
    // The server counts time in ten-thousandths of a second, hence milliseconds × 10: noon,
    // 43200000 ms, is stored as 432000000.
    ts.timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
    return ts;
}

// A stored timestamp is a wall-clock value of this computer's zone. Building a
// local-time QDateTime asks the C library for the zone on every row, so the day's
// offset is looked up once and the value carries it as a fixed offset: the same
// date(), time() and instant, at a fraction of the cost.
QDateTime deTimestamp(const ISC_TIMESTAMP &ts)
{
    // Per-thread cache: the last day seen and its offset answer most rows; other days go through
    // the map.
    thread_local ISC_DATE ultimoDia = -1;
    thread_local int ultimoDesfase = 0;
    const QDate dia = QDate::fromJulianDay(ts.timestamp_date + kJulianoBase);
    const QTime hora = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts.timestamp_time / 10));
    if (ts.timestamp_date != ultimoDia) {
        thread_local std::unordered_map<ISC_DATE, int> desfases;
        auto it = desfases.find(ts.timestamp_date);
        if (it == desfases.end()) {
            // The map is emptied once it passes 20000 days, which bounds its size.
            if (desfases.size() > 20000)
                desfases.clear();
            // Taken at noon, so every time of the day carries that one offset, including on a day
            // when the zone's offset changes.
            it = desfases.emplace(ts.timestamp_date, QDateTime(dia, QTime(12, 0)).offsetFromUtc()).first;
        }
        ultimoDia = ts.timestamp_date;
        ultimoDesfase = it->second;
    }
    return QDateTime(dia, hora, Qt::OffsetFromUTC, ultimoDesfase);
}

// Turns a value into the integer the column stores, value × 10^-scale. For scale 0 or more,
// doubles are rounded to the nearest integer and other values go through value::toInt64.
qint64 escalado(const QVariant &v, int scale)
{
    if (scale >= 0) {
        if (v.typeId() == QMetaType::Double)
            return static_cast<qint64>(std::llround(v.toDouble()));
        return value::toInt64(v);
    }
    if (v.userType() == qMetaTypeId<Currency>()) {
        // Exact: ten-thousandths to the column's scale, half away from zero.
        const qint64 raw = v.value<Currency>().value;
        const int diff = 4 + scale;  // scale is negative
        // Currency holds ten-thousandths. For scale -2, diff is 2 and d is 100: raw 123456 gives q
        // 1234 and r 56, and 2 × 56 >= 100 rounds to 1235. Raw -123456 gives -1235 the same way.
        if (diff >= 0) {
            const qint64 d = static_cast<qint64>(potencia10(diff));
            const qint64 q = raw / d, r = raw % d;
            return q + (2 * std::llabs(r) >= d ? (raw < 0 ? -1 : 1) : 0);
        }
        // The column keeps more than four decimals: for scale -6, diff is -2 and raw is multiplied
        // by 100.
        return raw * static_cast<qint64>(potencia10(-diff));
    }
    // Rounded half away from zero at the column's decimals before scaling; llround then drops any
    // binary remainder left by the multiplication.
    return static_cast<qint64>(std::llround(roundHalfAway(value::toDouble(v), -scale) * potencia10(-scale)));
}

}  // namespace

// The parameter's described type, length, scale and subtype. bindInput restores them into the
// XSQLVAR on every call, because binding as text rewrites it. isNull is the indicator the XSQLVAR
// points at, and data is the value buffer.
struct StatementHandle::Input {
    short type = 0;
    short len = 0;
    short scale = 0;
    short subtype = 0;
    short isNull = 0;
    QByteArray data;
};

StatementHandle::StatementHandle(Database *db, Transaction *tr) : db_(db), tr_(tr) {}

StatementHandle::~StatementHandle()
{
    // The server handle is dropped first, while the descriptors it was described with still exist.
    release();
    std::free(out_);
    std::free(in_);
}

// A new database or transaction drops the prepared handle: prepare must be called again before
// execute.
void StatementHandle::setConnection(Database *db, Transaction *tr)
{
    if (db == db_ && tr == tr_)
        return;
    release();
    db_ = db;
    tr_ = tr;
}

void StatementHandle::release()
{
    // DSQL_drop frees the statement on the server; its status is not checked.
    if (handle_ != 0) {
        Status st;
        isc_dsql_free_statement(st, &handle_, DSQL_drop);
        handle_ = 0;
        if (db_)
            db_->unregisterStatement(this);
    }
    cursorOpen_ = false;
}

void StatementHandle::databaseClosing()
{
    // Drops the handle and unregisters it, then tells the owner through onRelease.
    release();
    if (onRelease)
        onRelease();
}

void StatementHandle::connectionLost()
{
    if (handle_ != 0) {
        Status st;
        // Unlike release, does not call unregisterStatement.
        isc_dsql_free_statement(st, &handle_, DSQL_drop);  // the client's side; the server is gone
        handle_ = 0;
    }
    cursorOpen_ = false;
    if (onLost)
        onLost();
}

void StatementHandle::prepare(const QString &sql)
{
    // Any earlier statement is dropped first. The connection is then re-established if needed, and
    // the transaction is started before its handle is used by the prepare.
    release();
    if (!db_)
        throw DbError(QStringLiteral("La sentencia no tiene base de datos"));
    db_->reconnect();
    if (!db_->isOpen())
        throw DbError(QStringLiteral("La base de datos «%1» no está conectada").arg(db_->databaseName()));
    if (!tr_)
        throw DbError(QStringLiteral("La sentencia no tiene transacción"));
    tr_->ensureStarted();

    Status st;
    if (isc_dsql_allocate_statement(st, db_->handle(), &handle_))
        check(st);
    db_->registerStatement(this);
    std::free(out_);
    // Twenty output slots to begin with; describe reallocates and describes again when the
    // statement has more columns.
    out_ = nuevoSqlda(20);
    const QByteArray texto = sql.toUtf8();
    countPrepare();
    if (isc_dsql_prepare(st, tr_->handle(), &handle_, 0, texto.constData(), kDialecto, sqlda(out_))) {
        // The error is read from the status before release, which uses its own status, frees the
        // handle.
        const DbError e = errorFromStatus(st);
        release();
        throw e;
    }
    try {
        describe();
    } catch (...) {
        // A statement that failed to describe is not left half-prepared.
        release();
        throw;
    }
}

void StatementHandle::describe()
{
    Status st;
    // Statement kind.
    const char peticion[] = {isc_info_sql_stmt_type};
    // The reply holds the item byte, a 2-byte little-endian length, then the value, which
    // isc_vax_integer reads.
    char respuesta[16] = {};
    if (isc_dsql_sql_info(st, &handle_, sizeof peticion, peticion, sizeof respuesta, respuesta))
        check(st);
    int tipo = 0;
    if (respuesta[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(respuesta + 1, 2));
        tipo = static_cast<int>(isc_vax_integer(respuesta + 3, len));
    }
    switch (tipo) {
    case isc_info_sql_stmt_select: kind_ = StatementKind::Select; break;
    case isc_info_sql_stmt_select_for_upd: kind_ = StatementKind::SelectForUpdate; break;
    case isc_info_sql_stmt_insert: kind_ = StatementKind::Insert; break;
    case isc_info_sql_stmt_update: kind_ = StatementKind::Update; break;
    case isc_info_sql_stmt_delete: kind_ = StatementKind::Delete; break;
    case isc_info_sql_stmt_exec_procedure: kind_ = StatementKind::ExecProcedure; break;
    case isc_info_sql_stmt_ddl: kind_ = StatementKind::Ddl; break;
    default: kind_ = StatementKind::Other; break;
    }

    // Outputs.
    XSQLDA *out = sqlda(out_);
    // prepare filled at most sqln variables; when sqld is larger, a descriptor of the right size
    // is described again.
    if (out->sqld > out->sqln) {
        const int n = out->sqld;
        std::free(out_);
        out_ = out = nuevoSqlda(n);
        if (isc_dsql_describe(st, &handle_, kDialecto, out))
            check(st);
    }
    columns_.clear();
    size_t total = 0;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        // Each column's data starts on an 8-byte boundary of one shared buffer. Columns of 4 and
        // 10 bytes sit at offsets 0 and 8, a total of 18, plus 8 bytes of slack.
        total = (total + 7) & ~size_t(7);
        total += static_cast<size_t>(tamanoBuffer(v));
    }
    outBuffer_.assign(total + 8, 0);
    outNull_.assign(static_cast<size_t>(out->sqld), 0);
    size_t pos = 0;
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        pos = (pos + 7) & ~size_t(7);
        // The descriptor points into outBuffer_ and outNull_, so neither may be resized until the
        // next describe.
        v.sqldata = outBuffer_.data() + pos;
        v.sqlind = &outNull_[static_cast<size_t>(i)];
        pos += static_cast<size_t>(tamanoBuffer(v));
        ColumnInfo c;
        c.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        if (c.name.isEmpty())
            c.name = QString::fromUtf8(v.sqlname, v.sqlname_length);
        c.relation = QString::fromUtf8(v.relname, v.relname_length);
        c.type = tipoDe(v);
        // The scale is stored as a positive count of decimals.
        c.scale = -v.sqlscale;
        c.nullable = (v.sqltype & 1) != 0;
        const int base = tipoBase(v);
        // Text sizes are in characters, the subtype's low byte giving the character set; other
        // types keep their byte length.
        c.size = (base == SQL_TEXT || base == SQL_VARYING) ? v.sqllen / bytesPorCaracter(v.sqlsubtype) : v.sqllen;
        columns_.push_back(c);
    }

    // Inputs.
    std::free(in_);
    in_ = nuevoSqlda(10);
    XSQLDA *in = sqlda(in_);
    if (isc_dsql_describe_bind(st, &handle_, kDialecto, in))
        check(st);
    if (in->sqld > in->sqln) {
        const int n = in->sqld;
        std::free(in_);
        in_ = in = nuevoSqlda(n);
        if (isc_dsql_describe_bind(st, &handle_, kDialecto, in))
            check(st);
    }
    inputs_.assign(static_cast<size_t>(in->sqld), Input{});
    for (int i = 0; i < in->sqld; ++i) {
        XSQLVAR &v = in->sqlvar[i];
        Input &s = inputs_[static_cast<size_t>(i)];
        // Every input is marked nullable so that a NULL can be bound to any parameter; each starts
        // as NULL.
        s.type = static_cast<short>(v.sqltype | 1);  // every input may be NULL
        s.len = v.sqllen;
        s.scale = v.sqlscale;
        s.subtype = v.sqlsubtype;
        s.isNull = -1;
        s.data.resize(std::max<int>(v.sqllen, 8) + 2);
        v.sqltype = s.type;
        // The XSQLVAR points into s.data. Any change to s.data can move the buffer, so bindInput
        // sets sqldata again after each one.
        v.sqldata = s.data.data();
        v.sqlind = &s.isNull;
    }
}

int StatementHandle::inputCount() const { return static_cast<int>(inputs_.size()); }

int StatementHandle::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// i must be within 0..inputCount()-1. The described type is put back first, since an earlier bind
// may have switched it to text.
void StatementHandle::bindInput(int i, const QVariant &v)
{
    XSQLVAR &var = sqlda(in_)->sqlvar[i];
    Input &s = inputs_[static_cast<size_t>(i)];
    var.sqltype = s.type;
    var.sqllen = s.len;
    var.sqlscale = s.scale;
    var.sqlsubtype = s.subtype;
    var.sqlind = &s.isNull;
    if (!v.isValid() || v.isNull()) {
        s.isNull = -1;
        var.sqldata = s.data.data();
        return;
    }
    s.isNull = 0;
    const int base = s.type & ~1;
    // Copies a fixed-size native value into a buffer of at least 8 bytes.
    auto pon = [&](const void *p, int n) {
        s.data.resize(std::max(n, 8));
        std::memcpy(s.data.data(), p, static_cast<size_t>(n));
        var.sqldata = s.data.data();
    };
    // Sends the bytes as SQL_TEXT of their own length. For a text parameter, the length is checked
    // against the column first. For any other type, the text is marked UTF8 so that the server
    // parses it.
    auto comoTexto = [&](const QByteArray &bytes) {
        // Let the server convert the text to the parameter's type.
        compruebaLargo(bytes, base == SQL_TEXT || base == SQL_VARYING, s.len, s.subtype);
        s.data = bytes;
        if (s.data.isEmpty())
            s.data.reserve(1);
        var.sqltype = SQL_TEXT | 1;
        var.sqllen = static_cast<ISC_SHORT>(bytes.size());
        var.sqlscale = 0;
        var.sqldata = s.data.data();
        if (base != SQL_TEXT && base != SQL_VARYING)
            var.sqlsubtype = 4;  // the connection's UTF8
    };

    // The value is first written to a new blob; the parameter then carries only the blob's id.
    if (base == SQL_BLOB) {
        writeBlob(s, v.typeId() == QMetaType::QByteArray ? v.toByteArray() : value::toString(v).toUtf8());
        var.sqldata = s.data.data();
        return;
    }
    // A QString bound to a number, date or other non-text parameter is left for the server to
    // convert.
    if (v.typeId() == QMetaType::QString && base != SQL_TEXT && base != SQL_VARYING) {
        comoTexto(v.toString().toUtf8());
        return;
    }
    switch (base) {
    case SQL_TEXT:
    case SQL_VARYING:
        comoTexto(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : value::toString(v).toUtf8());
        break;
    case SQL_SHORT: {
        const ISC_SHORT n = static_cast<ISC_SHORT>(escalado(v, s.scale));
        pon(&n, sizeof n);
        break;
    }
    case SQL_LONG: {
        const ISC_LONG n = static_cast<ISC_LONG>(escalado(v, s.scale));
        pon(&n, sizeof n);
        break;
    }
    case SQL_INT64: {
        const ISC_INT64 n = escalado(v, s.scale);
        pon(&n, sizeof n);
        break;
    }
    case SQL_FLOAT: {
        const float f = static_cast<float>(value::toDouble(v));
        pon(&f, sizeof f);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const double d = value::toDouble(v);
        pon(&d, sizeof d);
        break;
    }
    case SQL_TIMESTAMP: {
        // A plain date is midnight: building a local date-time from it asks the C library
        // for the zone on every call.
        const ISC_TIMESTAMP ts = esFecha(v) ? aTimestamp(v.toDate()) : aTimestamp(value::toDateTime(v));
        pon(&ts, sizeof ts);
        break;
    }
    case SQL_TYPE_DATE: {
        const QDate dia = esFecha(v) ? v.toDate() : value::toDateTime(v).date();
        const ISC_DATE d = static_cast<ISC_DATE>(dia.toJulianDay() - kJulianoBase);
        pon(&d, sizeof d);
        break;
    }
    case SQL_TYPE_TIME: {
        const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : value::toDateTime(v).time();
        const ISC_TIME n = static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
        pon(&n, sizeof n);
        break;
    }
    case SQL_BOOLEAN: {
        // A boolean travels as one byte, 1 or 0.
        const char b = value::toBoolean(v) ? 1 : 0;
        pon(&b, 1);
        break;
    }
    default:
        // SQL_NULL ("? IS NULL") and anything else: as text.
        comoTexto(value::toString(v).toUtf8());
        break;
    }
}

// Writes in segments of at most 32000 bytes, since a segment's length is unsigned short: 70000
// bytes go as 32000, 32000 and 6000. Empty bytes create an empty blob.
void StatementHandle::writeBlob(Input &s, const QByteArray &bytes)
{
    Status st;
    FbHandle blob = 0;
    ISC_QUAD id{};
    if (isc_create_blob2(st, db_->handle(), tr_->handle(), &blob, &id, 0, nullptr))
        check(st);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const auto trozo = static_cast<unsigned short>(std::min<qsizetype>(32000, bytes.size() - pos));
        if (isc_put_segment(st, &blob, trozo, bytes.constData() + pos)) {
            Status st2;
            // The half-written blob is cancelled before the error is thrown.
            isc_cancel_blob(st2, &blob);
            check(st);
        }
        pos += trozo;
    }
    if (isc_close_blob(st, &blob))
        check(st);
    // The blob id becomes the parameter's value; bindInput then points sqldata at it.
    s.data.resize(std::max<int>(sizeof id, 8));
    std::memcpy(s.data.data(), &id, sizeof id);
}

// Reads a blob, whose id is copied from the column's buffer, on the statement's database and
// transaction.
QByteArray StatementHandle::readBlob(const void *quad)
{
    Status st;
    FbHandle blob = 0;
    ISC_QUAD id;
    std::memcpy(&id, quad, sizeof id);
    if (isc_open_blob2(st, db_->handle(), tr_->handle(), &blob, &id, 0, nullptr))
        check(st);
    QByteArray r;
    char buf[16384];
    for (;;) {
        unsigned short leidos = 0;
        const ISC_STATUS rc = isc_get_segment(st, &blob, &leidos, sizeof buf, buf);
        // isc_segment means the buffer held only part of a segment: those bytes are kept and the
        // loop reads on. isc_segstr_eof ends the read.
        if (rc != 0 && st[1] != isc_segment) {
            if (st[1] == isc_segstr_eof)
                break;
            Status st2;
            isc_close_blob(st2, &blob);
            check(st);
        }
        r.append(buf, leidos);
    }
    if (isc_close_blob(st, &blob))
        check(st);
    return r;
}

// An open cursor is closed first, so a select can be executed again. A statement without
// parameters passes a null input descriptor.
void StatementHandle::execute()
{
    if (!isPrepared())
        throw DbError(QStringLiteral("La sentencia no está preparada"));
    tr_->ensureStarted();
    closeCursor();
    Status st;
    XSQLDA *in = inputs_.empty() ? nullptr : sqlda(in_);
    countExecution();
    if (isSelect()) {
        if (isc_dsql_execute(st, tr_->handle(), &handle_, kDialecto, in))
            check(st);
        cursorOpen_ = true;
        cursorRead_ = false;
    } else if (!columns_.empty()) {
        if (isc_dsql_execute2(st, tr_->handle(), &handle_, kDialecto, in, sqlda(out_)))
            check(st);
    } else {
        if (isc_dsql_execute(st, tr_->handle(), &handle_, kDialecto, in))
            check(st);
    }
}

bool StatementHandle::fetch()
{
    // Returns false when no cursor is open, as after the last row.
    if (!cursorOpen_)
        return false;
    Status st;
    // countFetch is told whether this is the cursor's first fetch since execute.
    countFetch(!cursorRead_);
    cursorRead_ = true;
    const ISC_STATUS rc = isc_dsql_fetch(st, &handle_, kDialecto, sqlda(out_));
    // Status 100 marks the end of the rows; the cursor is closed so later fetches return false at
    // once.
    if (rc == 100) {
        closeCursor();
        return false;
    }
    if (rc != 0) {
        const DbError e = errorFromStatus(st);
        closeCursor();
        throw e;
    }
    return true;
}

void StatementHandle::closeCursor()
{
    if (cursorOpen_) {
        cursorOpen_ = false;
        Status st;
        // DSQL_close closes only the cursor; the statement stays prepared.
        isc_dsql_free_statement(st, &handle_, DSQL_close);
    }
}

qint64 StatementHandle::rowsAffected()
{
    Status st;
    const char peticion[] = {isc_info_sql_records};
    char r[64] = {};
    if (isc_dsql_sql_info(st, &handle_, sizeof peticion, peticion, sizeof r, r))
        check(st);
    if (r[0] != isc_info_sql_records)
        return 0;
    qint64 total = 0;
    // After the item byte and its 2-byte length, the reply holds sub-items of item, 2-byte length
    // and value. Insert, update and delete counts are summed; the loop stops short of the buffer's
    // end.
    const char *p = r + 3;
    while (*p != isc_info_end && p < r + sizeof r - 3) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const qint64 n = isc_vax_integer(p, len);
        p += len;
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            total += n;
    }
    return total;
}

QVariant StatementHandle::value(int i)
{
    // i must be a column index. The value is read from the buffers of the last fetch or execute2,
    // and a negative null indicator gives an invalid QVariant.
    const XSQLVAR &v = sqlda(out_)->sqlvar[i];
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return QVariant();
    const char *d = v.sqldata;
    switch (tipoBase(v)) {
    case SQL_TEXT:
        if ((v.sqlsubtype & 0xff) == 1)
            return QByteArray(d, v.sqllen);
        // CHAR values lose their blank padding; VARCHAR values are kept as stored.
        return textoSinBlancos(d, v.sqllen);
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, d, 2);
        if ((v.sqlsubtype & 0xff) == 1)
            return QByteArray(d + 2, len);
        return QString::fromUtf8(d + 2, len);
    }
    case SQL_SHORT: {
        ISC_SHORT n;
        std::memcpy(&n, d, sizeof n);
        // Scaled values become doubles: 12345 at scale -2 reads as 123.45.
        return v.sqlscale < 0 ? QVariant(n / potencia10(-v.sqlscale)) : QVariant(int(n));
    }
    case SQL_LONG: {
        ISC_LONG n;
        std::memcpy(&n, d, sizeof n);
        return v.sqlscale < 0 ? QVariant(n / potencia10(-v.sqlscale)) : QVariant(int(n));
    }
    case SQL_INT64: {
        ISC_INT64 n;
        std::memcpy(&n, d, sizeof n);
        return v.sqlscale < 0 ? QVariant(static_cast<double>(n) / potencia10(-v.sqlscale)) : QVariant(qlonglong(n));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, d, sizeof f);
        return QVariant(static_cast<double>(f));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double f;
        std::memcpy(&f, d, sizeof f);
        return QVariant(f);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, d, sizeof ts);
        return QVariant(deTimestamp(ts));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE n;
        std::memcpy(&n, d, sizeof n);
        return QVariant(QDate::fromJulianDay(n + kJulianoBase));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME n;
        std::memcpy(&n, d, sizeof n);
        return QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(n / 10)));
    }
    case SQL_BLOB: {
        // The column holds the blob id; each call reads the whole blob again from the server.
        const QByteArray b = readBlob(d);
        if (v.sqlsubtype == 1)
            return QString::fromUtf8(b);
        return b;
    }
    case SQL_BOOLEAN:
        return QVariant(*d != 0);
    default:
        return QVariant();
    }
}

}  // namespace db::detail
