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
// How a year typed with two digits is read.
enum class TwoDigitYear {
    Near,  // within the hundred years that end twenty years from today: "15/05/65" is 1965
    Past,  // never after today, as a birth or joining date: "15/05/30" is 1930
};
// "1/2/2024", "01/02/2024", "01/02/65" (the century by `rule`, counted from `today`).
// *ok false for a text that is no date: "31/02/2024", "01/02", "01/13/2026".
QDate parseDate(const QString &text, bool *ok, TwoDigitYear rule = TwoDigitYear::Near,
                const QDate &today = QDate::currentDate());

// The refusal of a typed text: "«31/02/2026» no es una fecha válida", with
// " en «Fecha Alta»" when the field's caption is known.
QString invalidDateText(const QString &text, const QString &caption = {});
QString invalidNumberText(const QString &text, const QString &caption = {});

}  // namespace ui
