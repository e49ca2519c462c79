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
// "1/2/2024", "01/02/2024", "01/02/24" (2000-2099). *ok false for a text that is no date.
QDate parseDate(const QString &text, bool *ok);

}  // namespace ui
