#pragma once
// Column widths of a grid: each column as wide as its content (its caption as the header
// draws it, bold when selected, and the rows already in the model, up to a sample), and
// when that leaves room, the columns share the grid's width in proportion to their
// content, so a narrow code stays narrow beside a long name. Columns the window set to
// stretch keep stretching; a grid whose every column was set to stretch (the search
// grids) fills its width in proportion instead of in equal parts. Widths follow the
// model (reset, rows added) and the grid's size.
class QTableView;

namespace ui {

// Rows read to measure a column; the rest of a long result is not measured.
inline constexpr int kColumnSampleRows = 500;

// Keeps the view's column widths by that rule from now on (owned by the view).
void fitColumnsToContent(QTableView *view);

// Applies the rule once (fitColumnsToContent calls it when something changes).
void applyColumnWidths(QTableView *view);

}  // namespace ui
