/*
 * Holds the one shared FormatSettings object and the conversions between numbers or dates and the
 * text the program shows and accepts. formatNumber rounds before laying out digits, so the sign
 * and separators go on the rounded value; parseNumber and parseDate are strict readers that report
 * failure through *ok, and 0 or an invalid date, rather than taking a looser reading. The refusal
 * texts build messages from the typed text, an optional range and an optional caption.
 */
#include "platform/ui/Formats.h"

#include <QStringList>
#include <cmath>

#include "platform/db/Currency.h"

namespace ui {

// A function-local static: made on the first call, and every caller gets the same object, so a
// change made through the reference reaches all later formatting and parsing.
FormatSettings &formats()
{
    static FormatSettings f;
    return f;
}

QString formatNumber(double value, int decimals, bool thousands)
{
    const FormatSettings &f = formats();
    // The sign comes from the rounded value r and the digits from its absolute value, so
    // separators are inserted into digits only: -1234567.891 with 2 decimals gives digits
    // "1234567.89", whole "1.234.567", out "-1.234.567,89".
    const double r = db::roundHalfAway(value, decimals);
    QString digits = QString::number(std::fabs(r), 'f', decimals);
    QString whole = digits.section(u'.', 0, 0);
    const QString frac = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    if (thousands)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, f.thousandSeparator);
    QString out = (r < 0 ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        out += f.decimalSeparator + frac;
    return out;
}

double parseNumber(const QString &text, bool *ok)
{
    const FormatSettings &f = formats();
    QString t = text.trimmed();
    if (ok)
        *ok = false;
    // A thousands point only where it groups the whole part in threes ("1.234.567,5"):
    // "12.5" or "1500.50" is no number, rather than 125 or 150050.
    const qsizetype coma = t.indexOf(f.decimalSeparator);
    QString entera = coma < 0 ? t : t.left(coma);
    // A thousands separator after the decimal one rejects the text: "1,5.3" fails.
    if (coma >= 0 && t.indexOf(f.thousandSeparator, coma) >= 0)
        return 0;
    // The sign is stripped only from the copy used to check grouping; t keeps it for the character
    // check below.
    if (entera.startsWith(u'-') || entera.startsWith(u'+'))
        entera.remove(0, 1);
    if (entera.contains(f.thousandSeparator)) {
        const QStringList grupos = entera.split(f.thousandSeparator);
        // "1234.567" fails on a first group of four, ".123" on an empty first group, "12.5" on a
        // last group of one.
        if (grupos.first().isEmpty() || grupos.first().size() > 3)
            return 0;
        for (qsizetype i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3)
                return 0;
    }
    t.remove(f.thousandSeparator);
    t.replace(f.decimalSeparator, u'.');
    bool bien = false;
    double v = 0;
    // Only digits, one point and a leading sign: QString::toDouble would take "1e5" or "inf".
    static const auto valido = [](const QString &s) {
        int puntos = 0, cifras = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c.isDigit())
                ++cifras;
            else if (c == u'.')
                ++puntos;
            else if (!((c == u'-' || c == u'+') && i == 0))
                return false;
        }
        // "-" alone fails for lack of digits; "1,2,3" became "1.2.3" and fails on two points.
        return cifras > 0 && puntos <= 1;
    };
    // Empty text has no digits, so bien stays false and *ok ends false.
    if (valido(t))
        v = t.toDouble(&bien);
    if (ok)
        *ok = bien;
    return bien ? v : 0;
}

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Day, month and year always in that order, zero-padded: 5 March 2024 gives "05/03/2024";
    // shortDateFormat is not read here.
    const QChar s = formats().dateSeparator;
    return QStringLiteral("%1%2%3%4%5")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(s)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(s)
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QString d = formatDate(value.date());
    // Only a time of exactly 00:00:00 is left out; one second past midnight is shown.
    return value.time() == QTime(0, 0) ? d : d + value.time().toString(QStringLiteral(" hh:mm:ss"));
}

QDate parseDate(const QString &text, bool *ok, const QDate &today)
{
    // Day, month and year parted by the format's separator, or by the "." or "-" a
    // Spanish clerk also writes (17.12.2026, 17-12-2026); the same one twice.
    const QString t = text.trimmed();
    QChar separador = formats().dateSeparator;
    // The configured separator is tried first, then '.', then '-'; the first appearing exactly
    // twice is used. When none does, the configured one stays and the part count check below
    // fails.
    for (const QChar c : {separador, QChar(u'.'), QChar(u'-')})
        if (t.count(c) == 2) {
            separador = c;
            break;
        }
    const QStringList p = t.split(separador);
    QDate d;
    const auto cifras = [](const QString &s) {
        if (s.isEmpty() || s.size() > 4)
            return false;
        for (const QChar c : s)
            if (!c.isDigit())
                return false;
        return true;
    };
    // Day and month take one or two digits, the year two or four; QDate then checks the values, so
    // "31/02/2024" gives an invalid date and *ok false.
    if (p.size() == 3 && cifras(p[0]) && cifras(p[1]) && p[0].size() <= 2 && p[1].size() <= 2 && cifras(p[2])
        && (p[2].size() == 2 || p[2].size() == 4)) {
        const int dia = p[0].toInt(), mes = p[1].toInt(), anio = p[2].toInt();
        if (p[2].size() == 4) {
            d = QDate(anio, mes, dia);
        } else {
            // The one year ending in those digits within the hundred years that end twenty
            // years from today.
            const int tope = today.year() + 20;
            // The result lies from tope-99 to tope. With today in 2026, tope is 2046: "65" gives
            // 2046 - 81 = 1965, "46" gives 2046, "47" gives 2046 - 99 = 1947.
            d = QDate(tope - ((tope - anio) % 100 + 100) % 100, mes, dia);
        }
    }
    if (ok)
        *ok = d.isValid();
    return d;
}

namespace {
QString enCampo(const QString &caption)
{
    // An empty caption adds nothing to the message.
    return caption.isEmpty() ? QString() : QStringLiteral(" en «%1»").arg(caption);
}
}  // namespace

QString invalidDateText(const QString &text, const QString &caption)
{
    return QStringLiteral("«%1» no es una fecha válida").arg(text) + enCampo(caption);
}

QString invalidNumberText(const QString &text, const QString &caption)
{
    return QStringLiteral("«%1» no es un número válido").arg(text) + enCampo(caption);
}

QString outOfRangeText(const QString &text, double min, double max, const QString &caption)
{
    // Whole numbers show without decimals, others with two: 100 gives "100", 12.5 gives "12,50".
    const auto corto = [](double v) { return formatNumber(v, v == std::floor(v) ? 0 : 2); };
    // With no upper bound, a minimum of 0 gives the "no puede ser negativo" wording and any other
    // minimum the "es menor que" wording; a finite maximum gives the range wording.
    if (std::isinf(max))
        return (min == 0 ? QStringLiteral("«%1» no puede ser negativo").arg(text)
                         : QStringLiteral("«%1» es menor que %2").arg(text, corto(min)))
               + enCampo(caption);
    return QStringLiteral("«%1» no está entre %2 y %3").arg(text, corto(min), corto(max)) + enCampo(caption);
}

}  // namespace ui
