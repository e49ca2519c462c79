#pragma once
// A grid's rows written to a spreadsheet file (.xlsx) or to an HTML table.
#include <QString>

namespace ui {

class DbGrid;

// Writes every row of the grid's query (the rows it has not read yet are read first) to an
// .xlsx file: a header row with the column captions, then one row per record. Columns go in
// the order the grid shows them; hidden columns are left out unless withHidden, which writes
// them in their places too. Numbers are written as numbers, dates as dates, the rest as the
// text the grid shows (the model's, also where the column's field is empty).
// The file is written beside its name and renamed when complete, so a failed write leaves
// no file. Throws std::runtime_error (Spanish text) when it cannot be written, and
// db::DbError when the rows cannot be read.
void exportGridXlsx(DbGrid &grid, const QString &file, bool withHidden = false);

// The same rows and columns as one HTML table (UTF-8): the captions as its header, each
// cell the text the grid shows (numbers and dates in the program's formats). Written beside
// its name and renamed when complete; the same errors.
void exportGridHtml(DbGrid &grid, const QString &file, bool withHidden = false);

}  // namespace ui
