#pragma once
// Outputs of a prepared report: printer, PDF (fonts embedded), HTML, CSV, XLSX and RTF,
// and the list of exports the preview offers (other parts of the program add theirs).
#include "platform/report/PreparedReport.h"

#include <filesystem>
#include <functional>
#include <system_error>

class QPrinter;
class QWidget;

namespace report {

// Each throws ReportError when the file cannot be written.
void exportPdf(const PreparedReport &report, const QString &file);
void exportPdf(const PageStream &pages, const QString &file);   // draws each page as it comes
void exportHtml(const PreparedReport &report, const QString &file);
void exportCsv(const PreparedReport &report, const QString &file);
void exportXlsx(const PreparedReport &report, const QString &file);
void exportRtf(const PreparedReport &report, const QString &file);
void exportDocx(const PreparedReport &report, const QString &file);

// Pages fromPage..toPage (1-based; 0 for the last) on a printer already set up.
void printReport(const PreparedReport &report, QPrinter &printer, int fromPage = 1, int toPage = 0);
void printReport(const PageStream &pages, QPrinter &printer, int fromPage = 1, int toPage = 0);
// Paper size and orientation of the report, full page (the layout holds the margins).
void setUpPrinter(const PreparedReport &report, QPrinter &printer);
void setUpPrinter(const QString &name, QSizeF pageSize, QPrinter &printer);

struct ExportFilter {
    QString id;           // "pdf", "html", "xlsx", "rtf", "csv", ...
    QString caption;      // menu text
    QString fileFilter;   // save dialog filter
    QString suffix;       // added when the chosen name has none
    // Writes the report to a file the user chose...
    std::function<void(const PreparedReport &, const QString &)> write;
    // ...or, when set, does the whole export itself (no file asked).
    std::function<void(const PreparedReport &, QWidget *parent)> run;
    // Writes the pages as they are laid out, none kept (what an export with no preview uses
    // when it is set).
    std::function<void(const PageStream &, const QString &)> writePages;
};

QVector<ExportFilter> &exportFilters();
void addExportFilter(const ExportFilter &filter);   // replaces one with the same id
const ExportFilter *findExportFilter(const QString &id);

// The texts of the report as a table of rows and columns, as the CSV, XLSX and RTF
// exports write it: items on one line form a row, their left edges the columns. Page
// headers and footers come once, unless everyPage keeps them on each page (an export that
// keeps the report's pages).
struct ReportGrid {
    struct Cell { int column; const PageItem *item; QString text; };
    struct Row { int page; QVector<Cell> cells; };
    QVector<double> columns;  // left edges, millimetres
    QVector<Row> rows;
};
ReportGrid reportGrid(const PreparedReport &report, bool everyPage = false);

// Puts a finished file written beside the target (part) in the target's place in one step,
// so the old file stays whole until the new one is complete. When that fails, part is
// removed and ReportError says the target cannot be written.
void replaceFile(const QString &part, const QString &file);
// The step that renames, replaceable so tests can make it fail; gives the previous one back.
using RenameStep = std::function<void(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &)>;
RenameStep setRenameStep(RenameStep step);

}  // namespace report
