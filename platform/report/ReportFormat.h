#pragma once
// Display formats of report values, Spanish style.
//   dates   "dd/mm/yyyy" (also yy, hh, nn for minutes, ss)
//   numbers "#.##0,00": "." groups thousands, "," starts the decimals, "0" a digit always
//           shown, "#" a digit shown when needed; text before or after stays ("#.##0,00 €").
// Without a format a number is plain text: decimal comma, no grouping, no fixed decimals.
#include <QString>
#include <QVariant>

namespace report {

QString formatValue(const QVariant &value, const QString &format = {});

// 12.5 -> "12,5"; 1000 -> "1000"; up to 15 significant digits.
QString plainNumber(double value);

// Rounds half away from zero on the value taken to 1/10000, as money is kept.
double roundMoney(double value, int decimals);

}  // namespace report
