/*
 * Turns report values into display text: formatValue chooses by the value's type, sending dates
 * through formatDate, numbers with a numeric format through formatNumber and other numbers through
 * plainNumber. formatNumber rounds with roundMoney before laying out digits, so shown decimals
 * follow half-away-from-zero rounding on the value taken to four decimals.
 */
#include "platform/report/ReportFormat.h"

#include "platform/report/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {
namespace {

// True when any d, y, m, h, n or s appears, in either case; formatValue then treats the format as
// a date pattern, and a number given such a format is shown plain.
bool isDatePattern(const QString &f)
{
    for (QChar c : f) {
        const QChar l = c.toLower();
        if (l == u'd' || l == u'y' || l == u'm' || l == u'h' || l == u'n' || l == u's')
            return true;
    }
    return false;
}

// A date's parts and a time's: a date alone is not made a date-time first (that goes
// through the time zone, for every value of a listing).
QString formatDate(QDate d, QTime t, const QString &f)
{
    QString out;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        int n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'd': out += n >= 2 ? d.toString(QStringLiteral("dd")) : QString::number(d.day()); break;
        case 'm': out += n >= 2 ? d.toString(QStringLiteral("MM")) : QString::number(d.month()); break;
        case 'y': out += n >= 4 ? d.toString(QStringLiteral("yyyy")) : d.toString(QStringLiteral("yy")); break;
        case 'h': out += t.toString(QStringLiteral("HH")); break;
        case 'n': out += t.toString(QStringLiteral("mm")); break;
        case 's': out += t.toString(QStringLiteral("ss")); break;
        default: out += QString(n, f[i]); break;
        }
        i += n;
    }
    return out;
}

// The pattern runs from the first to the last of #, 0, . and , and the rest is kept as prefix and
// suffix. Traced for "#.##0,00 €" and 1234.5: minInt 1, fixedDec 2, digits "1234.50", grouped to
// "1.234", result "1.234,50 €". Without a 0 before the comma a zero integer part is dropped:
// "#,##" and 0.5 give ",5".
QString formatNumber(double v, const QString &f)
{
    int start = -1, end = -1;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'#' || c == u'0' || c == u'.' || c == u',') {
            if (start < 0)
                start = i;
            end = i;
        }
    }
    if (start < 0)
        return f;  // nothing numeric in it: shown as it stands
    const QString prefix = f.left(start), suffix = f.mid(end + 1);
    const QString pat = f.mid(start, end - start + 1);
    const int comma = pat.indexOf(u',');
    const QString ipart = comma < 0 ? pat : pat.left(comma);
    const QString dpart = comma < 0 ? QString() : pat.mid(comma + 1);
    const bool group = ipart.contains(u'.');
    const int minInt = int(ipart.count(u'0'));
    const int fixedDec = int(dpart.count(u'0'));
    const int maxDec = fixedDec + int(dpart.count(u'#'));

    const double r = roundMoney(v, maxDec);
    QString digits = QString::number(std::fabs(r), 'f', maxDec);
    QString intDigits = digits, decDigits;
    if (const int p = digits.indexOf(u'.'); p >= 0) {
        intDigits = digits.left(p);
        decDigits = digits.mid(p + 1);
    }
    while (decDigits.size() > fixedDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits == QLatin1String("0") && minInt == 0 && !decDigits.isEmpty())
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (group) {
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, u'.');
    }
    QString out = intDigits;
    if (!decDigits.isEmpty())
        out += u',' + decDigits;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // A negative value whose shown digits are all zero gets no minus sign.
    bool negative = false;
    if (r < 0)
        for (QChar c : out)
            negative = negative || (c >= u'1' && c <= u'9');
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

}  // namespace

// Traced for 2.675 to two decimals: c4 26750, div 100, q (26750 + 50) / 100 = 268, result 2.68;
// -2.675 gives -2.68 because the negative side is rounded on its magnitude. Four or more decimals,
// infinity and NaN pass through unchanged.
double roundMoney(double value, int decimals)
{
    if (decimals >= 4 || !std::isfinite(value))
        return value;
    // Take the value to the 1/10000 it is kept in first, so 2.675 is 26750, not 26749.99.
    // A value whose ten-thousandths leave 64 bits is no amount: refused, never wrapped.
    if (std::fabs(value) * 10000.0 >= 9.0e18)
        throw ReportError(QStringLiteral("Expresión no válida en el informe: ") + QString::number(value, 'g', 17));
    const long long c4 = std::llround(value * 10000.0);
    long long div = 1;
    for (int i = decimals; i < 4; ++i)
        div *= 10;
    const long long half = div / 2;
    const long long q = c4 >= 0 ? (c4 + half) / div : -((-c4 + half) / div);
    return double(q) / double(10000 / div);
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Whole values below 1e15 print through qint64 with no decimals; others use 15 significant
    // digits, which may come out in exponent form.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString formatValue(const QVariant &value, const QString &format)
{
    // Null and invalid values, and byte arrays below, show as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        QDate d;
        QTime t(0, 0);
        if (type == QMetaType::QDate) {
            d = value.toDate();
        } else {
            const QDateTime dt = value.toDateTime();
            d = dt.date();
            t = dt.time();
        }
        if (!format.isEmpty() && isDatePattern(format))
            return formatDate(d, t, format);
        // Without a date format a midnight time is left out, so a plain QDate always shows as
        // dd/mm/yyyy.
        if (t == QTime(0, 0))
            return formatDate(d, t, QStringLiteral("dd/mm/yyyy"));
        return formatDate(d, t, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
        || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (numeric) {
        if (format.isEmpty() || isDatePattern(format))
            return type == QMetaType::Double || type == QMetaType::Float ? plainNumber(value.toDouble())
                                                                         : QString::number(value.toLongLong());
        return formatNumber(value.toDouble(), format);
    }
    if (type == QMetaType::QByteArray)
        return {};
    return value.toString();
}

}  // namespace report
