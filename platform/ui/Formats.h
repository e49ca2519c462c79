#pragma once
// The program-wide number and date formats, and the text forms the controls and grids
// show and read. The record windows set them when they are created; they stay set.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace ui {

struct FormatSettings {
    QString currencyString;            // "€"; empty until someone sets it
    int currencyDecimals = 2;
    QChar dateSeparator = u'/';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");  // day, month, year order
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};

FormatSettings &formats();

// 1234.5 with 2 decimals -> "1.234,50"; without thousands -> "1234,50".
QString formatNumber(double value, int decimals, bool thousands = true);
// The number a person typed: the decimal separator read, thousand separators taken only
// where they group the whole part in threes ("12.5" is no number), blanks around allowed.
// *ok false (and 0) for anything else; empty text is not ok either.
double parseNumber(const QString &text, bool *ok);

// "dd/mm/yyyy" after the short date format; an invalid date gives "".
QString formatDate(const QDate &date);
QString formatDateTime(const QDateTime &value);  // the date, plus " hh:mm:ss" when not midnight
// "1/2/2024", "01/02/2024", "17.12.2026", "17-12-2026", "01/02/65". A two-digit year is
// the one within the hundred years that end twenty years from `today` ("15/05/65" is 1965,
// "18/12/26" is 2026), the same for every date a clerk types.
// *ok false for a text that is no date: "31/02/2024", "01/02", "01/13/2026", "01/01/202".
QDate parseDate(const QString &text, bool *ok, const QDate &today = QDate::currentDate());

// The refusal of a typed text: "«31/02/2026» no es una fecha válida", with
// " en «Fecha Alta»" when the field's caption is known.
QString invalidDateText(const QString &text, const QString &caption = {});
QString invalidNumberText(const QString &text, const QString &caption = {});
// "«1.250» no está entre 0 y 100 en «Porcentaje»": a number outside the values a field takes
// ("«-5» no puede ser negativo en «Cuota»" when only a minimum of 0 holds).
QString outOfRangeText(const QString &text, double min, double max, const QString &caption = {});

}  // namespace ui
