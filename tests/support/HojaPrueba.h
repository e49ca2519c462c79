#pragma once
// Reading back a written .xlsx with python3-openpyxl, as another program would read it.
#include <QList>
#include <QVariant>

namespace prueba {

// The cells of the first sheet, row by row up to its last used column: a number as double,
// a date as QDate (a date with a time as QDateTime), a text as QString, an empty cell as an
// invalid QVariant. Fails the calling test (ADD_FAILURE) and returns nothing when the file
// cannot be read.
QList<QVariantList> leeHojaXlsx(const QString &xlsx);

}  // namespace prueba
