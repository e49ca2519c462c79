/*
 * Converts between QVariant field values and their typed views; both the accessors of Value.h and
 * the per-type storage in convert rely on these functions. Each view first maps NULL (an invalid
 * or null QVariant) to its empty result, then switches on the stored type. Texts are parsed
 * leniently: a comma or a dot is accepted as decimal mark, and several day-first date layouts are
 * tried. Text that cannot be parsed raises DbError. convert is built on the views, so a field of a
 * given type stores exactly what the matching view returns.
 */
#include "platform/db/Value.h"

#include <QLocale>
#include <cmath>

#include "platform/db/DbError.h"

namespace db::value {

namespace {

bool esNulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Numbers typed by people: "12,50" and "12.50" both mean twelve and a half.
bool textoANumero(const QString &t, double *out)
{
    QString s = t.trimmed();
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        d = s.toDouble(&ok);
    }
    if (ok)
        *out = d;
    return ok;
}

[[noreturn]] void noEsNumero(const QString &t)
{
    throw DbError(QStringLiteral("«%1» no es un número válido").arg(t));
}

}  // namespace

QString toString(const QVariant &v)
{
    if (esNulo(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double: {
        // Uses the default locale's decimal mark, up to 15 significant digits and no thousands
        // separator, so 1234.5 comes out as "1234.5" or "1234,5" and parses back through
        // textoANumero.
        QLocale l;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v.toDouble(), 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A timestamp at exactly midnight is shown as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Currency goes through its double, so it prints like a Float.
        if (v.userType() == qMetaTypeId<Currency>())
            return toString(v.value<Currency>().toDouble());
        return v.toString();
    }
}

qint64 toInt64(const QVariant &v)
{
    if (esNulo(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<qint64>(std::llround(v.toDouble()));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        bool ok = false;
        // Integer text is read directly first, keeping digits a double would lose; only then is it
        // taken as a decimal, so "12,5" becomes 12.5 and rounds to 13.
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        double d = 0;
        if (!textoANumero(t, &d))
            noEsNumero(t);
        return static_cast<qint64>(std::llround(d));
    }
    default:
        if (v.userType() == qMetaTypeId<Currency>())
            return static_cast<qint64>(std::llround(v.value<Currency>().toDouble()));
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            noEsNumero(v.toString());
        return n;
    }
}

int toInteger(const QVariant &v) { return static_cast<int>(toInt64(v)); }

double toDouble(const QVariant &v)
{
    if (esNulo(v))
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString: {
        double d = 0;
        if (!textoANumero(v.toString(), &d))
            noEsNumero(v.toString());
        return d;
    }
    default:
        if (v.userType() == qMetaTypeId<Currency>())
            return v.value<Currency>().toDouble();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            noEsNumero(v.toString());
        return d;
    }
}

Currency toCurrency(const QVariant &v)
{
    if (!esNulo(v) && v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(toDouble(v));
}

QDateTime toDateTime(const QVariant &v)
{
    if (esNulo(v))
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        // Day-first layouts with slash or dot, each with and without a time, are tried in this
        // order; ISO 8601 is the last resort.
        for (const char *f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
        if (iso.isValid())
            return iso;
        throw DbError(QStringLiteral("«%1» no es una fecha válida").arg(t));
    }
    default:
        return v.toDateTime();
    }
}

bool toBoolean(const QVariant &v)
{
    if (esNulo(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        // Only "S", "TRUE" and "1", in any case and with any surrounding blanks, count as true;
        // every other text, such as "NO" or "2", is false.
        const QString t = v.toString().trimmed().toUpper();
        return t == QLatin1String("S") || t == QLatin1String("TRUE") || t == QLatin1String("1");
    }
    return v.toBool();
}

QVariant convert(FieldType type, const QVariant &v)
{
    if (esNulo(v))
        return QVariant();
    const bool texto = v.typeId() == QMetaType::QString;
    // A blank text means no value for every type but String and Memo, so clearing a numeric or
    // date input stores NULL instead of raising DbError.
    if (texto && type != FieldType::String && type != FieldType::Memo && v.toString().trimmed().isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
        return QVariant(toInteger(v));
    case FieldType::LargeInt:
        return QVariant(toInt64(v));
    case FieldType::Float:
        return QVariant(toDouble(v));
    case FieldType::String:
    case FieldType::Memo:
        return QVariant(toString(v));
    case FieldType::DateTime:
        return QVariant(toDateTime(v));
    case FieldType::Date:
        // Only the date part is kept, so a time of day is dropped.
        return QVariant(toDateTime(v).date());
    case FieldType::Time:
        // A QTime is stored unchanged; anything else goes through toDateTime and keeps only its
        // time of day.
        return v.typeId() == QMetaType::QTime ? v : QVariant(toDateTime(v).time());
    case FieldType::Blob:
        // Bytes are kept unchanged; any other value is stored as the UTF-8 of its text view.
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(toString(v).toUtf8());
    case FieldType::Boolean:
        return QVariant(toBoolean(v));
    case FieldType::Unknown:
        break;
    }
    // A field of Unknown type stores the value unconverted.
    return v;
}

}  // namespace db::value
