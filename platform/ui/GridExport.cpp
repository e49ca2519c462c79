/*
 * Writes the rows of a grid's query to an .xlsx workbook or to an HTML table. Both exporters call
 * readAll to fetch every row, take the column layout from gridColumns (the grid's shown order,
 * captions, formats and widths), and write to a PendingFile path that finish then commits under
 * the target name. Text-like columns write the model's shown text. Typed columns read the raw
 * query value, so numbers and dates keep their type in the spreadsheet. Every write failure ends
 * in cannotWrite's std::runtime_error.
 */
#include "platform/ui/GridExport.h"

#include <QFile>
#include <QHeaderView>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>
#include <xlsxwriter.h>

#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/os/PendingFile.h"
#include "platform/ui/DatasetModel.h"

namespace ui {
namespace {

// Every write failure goes through here, so callers see one exception type naming the target file
// rather than the pending path.
[[noreturn]] void cannotWrite(const QString &file)
{
    throw std::runtime_error(QStringLiteral("No se puede escribir el fichero \"%1\"").arg(file).toStdString());
}

// The longest text a cell holds.
constexpr qsizetype kMaxCellText = 32767;

// One exported column, filled by gridColumns. field is -1 when the query is not open, so typed
// cells of such a column stay blank. cellFormat is owned by the workbook that made it. width is in
// spreadsheet character units.
struct ExportColumn {
    QByteArray caption;
    int logical = -1;  // the model's column
    int field = -1;  // index in the query's rows
    DatasetModel::Format format = DatasetModel::Text;
    int decimals = 0;
    lxw_format *cellFormat = nullptr;
    double width = 10;
};

// The columns a grid shows, in its order (the hidden ones too when withHidden).
std::vector<ExportColumn> gridColumns(DbGrid &grid, bool open, bool withHidden)
{
    DatasetModel *model = grid.datasetModel();
    std::vector<ExportColumn> columns;
    const QHeaderView *header = grid.horizontalHeader();
    const int count = model ? model->columnCount() : 0;
    for (int visual = 0; visual < count; ++visual) {
        // Walking visual positions and mapping each to its logical column exports a column the
        // user dragged in the place where the grid shows it.
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || (header->isSectionHidden(logical) && !withHidden))
            continue;
        ExportColumn c;
        c.caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8();
        c.logical = logical;
        c.field = open ? model->columnFieldIndex(logical) : -1;
        c.format = model->columnFormat(logical);
        c.decimals = model->columnDecimals(logical);
        // A hidden section has no useful width of its own, so a hidden column written with
        // withHidden takes the header's default size.
        const int pixels = header->isSectionHidden(logical) ? header->defaultSectionSize() : grid.columnWidth(logical);
        // About 7 pixels per character: 140 px gives width 20. 14 px gives 2, which is raised to
        // 4. 700 px gives 100, which is cut to 80.
        c.width = std::clamp(pixels / 7.0, 4.0, 80.0);
        columns.push_back(std::move(c));
    }
    return columns;
}

bool isTextColumn(const ExportColumn &c)
{
    // Auto columns count as text, so their cells always carry the model's shown text and never a
    // typed value.
    return c.format == DatasetModel::Text || c.format == DatasetModel::Auto;
}

// The text a cell shows in the grid. A model may make a column from several fields, and
// give a text where the column's own field is empty: both exports write what it gives.
QString shownText(DbGrid &grid, const ExportColumn &c, int row)
{
    return grid.datasetModel()->text(row, c.logical);
}

// Every row of the grid's query read; the query when open.
db::Query *readAll(DbGrid &grid)
{
    DatasetModel *model = grid.datasetModel();
    db::Query *q = model ? model->query() : nullptr;
    // With no model, no query or a closed query, callers get nullptr and write only the header
    // row.
    if (!q || !q->isOpen())
        return nullptr;
    // Without this, recordCount would cover only the rows fetched so far and the export would stop
    // short of the end.
    if (!q->allFetched())
        q->fetchAll();
    return q;
}

// Puts the written file in place of its name; a failure leaves nothing of it.
void finish(os::PendingFile &part, const QString &file)
{
    // A failed commit is reported as a write failure of the target name.
    if (!part.commit())
        cannotWrite(file);
}

QByteArray numberFormat(int decimals)
{
    // decimals 2 gives "#,##0.00". Zero or a negative count gives "#,##0", with no decimal point.
    QByteArray f = "#,##0";
    if (decimals > 0)
        f += '.' + QByteArray(decimals, '0');
    return f;
}

// Owns the workbook until it is closed; a write that stops half way frees it and removes
// the half file.
class Workbook {
public:
    Workbook(const QString &part)
    {
        // libxlsxwriter takes a narrow C path, so the name is encoded the way the platform's file
        // system expects.
        const QByteArray name = QFile::encodeName(part);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;  // rows go straight to disk: memory stays flat
        // An empty pending path leaves wb_ null, which exportGridXlsx reports as a write failure.
        wb_ = part.isEmpty() ? nullptr : workbook_new_opt(name.constData(), &options);
    }
    ~Workbook()
    {
        // Reached with a live workbook only when close() was never called, that is, when the
        // export threw half way.
        if (wb_)
            workbook_close(wb_);  // what it wrote goes with the pending file
    }
    lxw_workbook *get() const { return wb_; }
    bool close()
    {
        // wb_ is nulled whatever the result, so the destructor never closes the same workbook a
        // second time.
        const lxw_error e = workbook_close(wb_);
        wb_ = nullptr;
        return e == LXW_NO_ERROR;
    }

private:
    lxw_workbook *wb_ = nullptr;
};

}  // namespace

void exportGridXlsx(DbGrid &grid, const QString &file, bool withHidden)
{
    db::Query *q = readAll(grid);
    const bool open = q != nullptr;
    const int rows = open ? q->recordCount() : 0;

    os::PendingFile part(file);
    // The workbook goes to the pending path, not to file, so file only appears after finish
    // commits it.
    Workbook wb(part.path());
    if (!wb.get())
        cannotWrite(file);
    lxw_worksheet *ws = workbook_add_worksheet(wb.get(), "Hoja1");
    if (!ws)
        cannotWrite(file);
    // Bold, date and date-time formats are shared by every column that needs them. Number and
    // Money columns each get their own format, because their decimals can differ.
    lxw_format *bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(wb.get());
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = workbook_add_format(wb.get());
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

    std::vector<ExportColumn> columns = gridColumns(grid, open, withHidden);
    for (ExportColumn &c : columns) {
        switch (c.format) {
        case DatasetModel::Number:
        case DatasetModel::Money: {
            c.cellFormat = workbook_add_format(wb.get());
            const QByteArray f = numberFormat(c.decimals);
            format_set_num_format(c.cellFormat, f.constData());
            break;
        }
        case DatasetModel::Date: c.cellFormat = date; break;
        case DatasetModel::DateTime: c.cellFormat = dateTime; break;
        default: break;
        }
    }

    // The captions fill row 0, so record r lands in sheet row r + 1.
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto col = lxw_col_t(i);
        worksheet_set_column(ws, col, col, columns[i].width, nullptr);
        worksheet_write_string(ws, 0, col, columns[i].caption.constData(), bold);
    }
    for (int r = 0; r < rows; ++r) {
        const auto row = lxw_row_t(r + 1);
        for (size_t i = 0; i < columns.size(); ++i) {
            const ExportColumn &c = columns[i];
            const auto col = lxw_col_t(i);
            if (isTextColumn(c)) {
                // The text is cut to the cell limit before encoding. An empty text writes no cell,
                // leaving it blank rather than holding an empty string.
                const QByteArray t = shownText(grid, c, r).left(kMaxCellText).toUtf8();
                if (!t.isEmpty())
                    worksheet_write_string(ws, row, col, t.constData(), nullptr);
                continue;
            }
            // A typed column with no field in the query has no raw value, so its cell stays blank.
            if (c.field < 0)
                continue;
            const QVariant &v = q->value(r, c.field);
            if (!v.isValid() || v.isNull())
                continue;
            switch (c.format) {
            case DatasetModel::Integer:
            case DatasetModel::Number:
            case DatasetModel::Money: {
                bool ok = false;
                // A value that does not convert, such as "abc" in a Number column, leaves ok false
                // and drops through to the text write below. Integer columns have no cellFormat,
                // so they use the default format.
                const double n = v.toDouble(&ok);
                if (ok) {
                    worksheet_write_number(ws, row, col, n, c.cellFormat);
                    continue;
                }
                break;  // a text that is no number stays text
            }
            case DatasetModel::Date:
            case DatasetModel::DateTime: {
                const QDateTime t = db::value::toDateTime(v);
                if (t.isValid()) {
                    // Date columns keep the time fields at zero, so the time of day is dropped.
                    // Only DateTime columns copy hours, minutes and seconds.
                    lxw_datetime d{t.date().year(), t.date().month(), t.date().day(), 0, 0, 0};
                    if (c.format == DatasetModel::DateTime) {
                        d.hour = t.time().hour();
                        d.min = t.time().minute();
                        d.sec = t.time().second();
                    }
                    worksheet_write_datetime(ws, row, col, &d, c.cellFormat);
                    continue;
                }
                break;
            }
            default:
                break;
            }
            // Reached for formats without a typed branch, such as Check, and for values that
            // failed to convert. The raw value is written as text.
            const QByteArray t = db::value::toString(v).left(kMaxCellText).toUtf8();
            worksheet_write_string(ws, row, col, t.constData(), nullptr);
        }
    }
    // Closing is what writes the workbook out. Only a complete file is then committed under its
    // name.
    if (!wb.close())
        cannotWrite(file);
    finish(part, file);
}

void exportGridHtml(DbGrid &grid, const QString &file, bool withHidden)
{
    db::Query *q = readAll(grid);
    const int rows = q ? q->recordCount() : 0;
    const std::vector<ExportColumn> columns = gridColumns(grid, q != nullptr, withHidden);
    os::PendingFile part(file);
    // The HTML is written to the pending path and committed only after the last byte is flushed.
    QFile out(part.path());
    if (part.path().isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        cannotWrite(file);
    QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title></title>\n"
                      "<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
                      "th,td{border:1px solid #c8c8c8;padding:2px 6px}th{background:#e4e4e4}"
                      "td.n{text-align:right}</style></head><body>\n<table>\n<tr>";
    for (const ExportColumn &c : columns)
        html += "<th>" + QString::fromUtf8(c.caption).toHtmlEscaped().toUtf8() + "</th>";
    html += "</tr>\n";
    for (int r = 0; r < rows; ++r) {
        html += "<tr>";
        for (const ExportColumn &c : columns) {
            // The raw value is read only for the number and Check decisions. Other cells show the
            // model's text.
            const QVariant v = c.field < 0 ? QVariant() : q->value(r, c.field);
            bool number = false;
            QString text;
            if (c.format == DatasetModel::Check) {
                text = db::value::toString(v);  // the grid's check box as its 'S'/'N'
            } else {
                text = shownText(grid, c, r);
                // The raw value decides only the right alignment. The cell still shows the grid's
                // formatted text, and a null or non-numeric value stays left-aligned.
                if (c.format == DatasetModel::Integer || c.format == DatasetModel::Number
                    || c.format == DatasetModel::Money) {
                    bool ok = false;
                    if (v.isValid() && !v.isNull())
                        v.toDouble(&ok);
                    number = ok;
                }
            }
            html += number ? "<td class=\"n\">" : "<td>";
            html += text.toHtmlEscaped().toUtf8() + "</td>";
        }
        html += "</tr>\n";
        if (html.size() > (1 << 16)) {  // rows go out as they are made: memory stays flat
            if (out.write(html) != html.size())
                cannotWrite(file);
            html.clear();
        }
    }
    html += "</table>\n</body></html>\n";
    // The remainder and the closing tags go out together. The flush result is checked before the
    // commit, so a short write never becomes the target file.
    if (out.write(html) != html.size() || !out.flush())
        cannotWrite(file);
    out.close();
    finish(part, file);
}

}  // namespace ui
