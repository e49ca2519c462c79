/*
 * Writes a prepared report, or a page stream, to a printer, PDF, HTML, CSV, XLSX or RTF, and keeps
 * a registry of export filters looked up by id. Printer, PDF and HTML output place each page item
 * at its own millimetre position. CSV, XLSX and RTF first flatten the pages into a ReportGrid of
 * rows and columns through reportGrid. File output goes through a QSaveFile, or a ".part" file
 * that replaceFile renames, so a failed write throws ReportError and the target is not replaced.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportFormat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace report {
namespace {

// Every write failure ends here, and the message names the target file, never the temporary one.
[[noreturn]] void cannotWrite(const QString &file)
{
    throw ReportError(QStringLiteral("No se puede escribir el fichero \"%1\"").arg(file));
}

// QSaveFile commits a file whose last buffered write failed (a full disk) unless the flush
// is checked first; without a commit nothing replaces the target.
bool commitChecked(QSaveFile &f) { return f.flush() && f.commit(); }

// Open failure, a short write and a failed flush or commit all throw, and the target keeps its old
// content.
void writeAll(const QString &file, const QByteArray &data)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !commitChecked(f))
        cannotWrite(file);
}

// The rename that replaceFile uses lives in a function-local static, created on first call, so
// setRenameStep can swap it.
RenameStep &renameStep()
{
    static RenameStep step = [](const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &ec) {
        std::filesystem::rename(from, to, ec);  // replaces the target at once on POSIX
    };
    return step;
}

QString htmlEscape(const QString &s) { return s.toHtmlEscaped(); }

// HexRgb drops alpha, so a half-transparent red becomes "#ff0000".
QString cssColor(const QColor &c) { return c.name(QColor::HexRgb); }

// Two decimals, so 10.5 gives "10.50mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// Encodes the image as PNG in memory for the base64 data URIs of the HTML output.
QByteArray pngOf(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Renders one item alone to an image, for outputs that cannot draw it (barcodes in HTML).
QImage itemImage(const PreparedReport &r, const PageItem &it, double dpi)
{
    // Builds a one-page report holding only this item, with the page the size of the item.
    PreparedReport one;
    one.styles = r.styles;
    one.pageSize = it.rect.size();
    Page p;
    PageItem copy = it;
    copy.rect.moveTopLeft({0, 0});
    // textRect moves by the same offset as rect, so the text keeps its place inside the box.
    copy.textRect.translate(-it.rect.topLeft());
    p.items.append(copy);
    one.pages.append(p);
    // The pixel size is millimetres / 25.4 × dpi, rounded up: a 50 × 20 mm item at 600 dpi gives
    // 1182 × 473 px.
    QImage img(QSize(int(std::ceil(it.rect.width() / 25.4 * dpi)), int(std::ceil(it.rect.height() / 25.4 * dpi))),
               QImage::Format_ARGB32);
    // 600 dpi / 0.0254 is 23622 dots per metre, so the PNG records its resolution.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // A new ARGB32 image holds undefined pixels, so it is filled white before painting.
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, one, 0);
    return img;
}

// A grid cell holds one line, so newlines become spaces.
QString cellText(const PageItem &it)
{
    QString s = it.text;
    s.replace(u'\n', u' ');
    return s;
}

QString rtfEscape(const QString &s)
{
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (u < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(short(u)));
    }
    return out;
}

}  // namespace

// Moves the finished ".part" file onto the target through the current rename step. On failure the
// part file is deleted and the error names the target.
void replaceFile(const QString &part, const QString &file)
{
    std::error_code ec;
    renameStep()(std::filesystem::path(QFile::encodeName(part).toStdString()),
                 std::filesystem::path(QFile::encodeName(file).toStdString()), ec);
    if (ec) {
        QFile::remove(part);
        cannotWrite(file);
    }
}

RenameStep setRenameStep(RenameStep step)
{
    // Returns the old step so a caller can restore it. The static is moved-from only until the
    // next line refills it.
    RenameStep previous = std::move(renameStep());
    renameStep() = std::move(step);
    return previous;
}

// Text and barcode items with text are sorted by page, then top, then left. Columns are left edges
// clustered within 1 mm, and rows are items on one page whose tops lie within 0.5 mm. Cells hold
// pointers into r, so r must outlive the grid. Unless everyPage is set, page headers are kept only
// on the first page and page footers only on the last.
ReportGrid reportGrid(const PreparedReport &r, bool everyPage)
{
    ReportGrid g;
    struct Entry { int page; const PageItem *item; };
    QVector<Entry> entries;
    // With no pages, last is -1, no loop runs and the grid is empty.
    const int last = r.pageCount() - 1;
    for (int p = 0; p <= last; ++p) {
        for (const PageItem &it : r.pages[p].items) {
            if ((it.kind != PageItem::Text && it.kind != PageItem::Bars) || it.text.isEmpty())
                continue;
            // Page headers and footers once, not on every page.
            if (!everyPage && ((it.band == BandKind::PageHeader && p > 0) || (it.band == BandKind::PageFooter && p < last)))
                continue;
            entries.append({p, &it});
        }
    }
    // Stable, so items that compare equal keep their page order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.item->rect.top() - b.item->rect.top()) > 0.5)
            return a.item->rect.top() < b.item->rect.top();
        return a.item->rect.left() < b.item->rect.left();
    });
    QVector<double> lefts;
    for (const Entry &e : entries)
        lefts.append(e.item->rect.left());
    std::sort(lefts.begin(), lefts.end());
    // Each left edge is compared with the last column start, not with the previous edge. Lefts
    // 10.0, 10.6, 11.4 and 40 give columns 10.0, 11.4 and 40.
    for (double x : lefts)
        if (g.columns.isEmpty() || x - g.columns.last() > 1.0)
            g.columns.append(x);
    // Gives the last column starting at or before x + 1. With the columns above, x = 10.6 searches
    // for 11.6 and gets index 1, the 11.4 column.
    auto columnOf = [&](double x) {
        const auto it = std::upper_bound(g.columns.cbegin(), g.columns.cend(), x + 1.0);
        return int(it - g.columns.cbegin()) - 1;
    };
    double rowTop = -1;
    int rowPage = -1;
    for (const Entry &e : entries) {
        // A row starts when the page changes or the top differs by more than 0.5 mm from the top
        // of the row's first item.
        if (g.rows.isEmpty() || e.page != rowPage || std::abs(e.item->rect.top() - rowTop) > 0.5) {
            g.rows.append(ReportGrid::Row{e.page, {}});
            rowTop = e.item->rect.top();
            rowPage = e.page;
        }
        const int col = std::max(0, columnOf(e.item->rect.left()));
        QVector<ReportGrid::Cell> &cells = g.rows.last().cells;
        // An item falling in a column the row's last cell already reaches is joined to that cell
        // with a space, so columns rise strictly along a row.
        if (!cells.isEmpty() && cells.last().column >= col)
            cells.last().text += u' ' + cellText(*e.item);
        else
            cells.append({col, e.item, cellText(*e.item)});
    }
    return g;
}

// Full page and zero margins map report millimetres straight onto paper. The size is given in
// portrait with FuzzyOrientationMatch, so a 297 × 210 mm report picks a landscape A4.
void setUpPrinter(const QString &name, QSizeF pageSize, QPrinter &printer)
{
    printer.setFullPage(true);
    const bool landscape = pageSize.width() > pageSize.height();
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(landscape ? pageSize.transposed() : pageSize, QPageSize::Millimeter,
                                  QString(), QPageSize::FuzzyOrientationMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(name);
}

void setUpPrinter(const PreparedReport &r, QPrinter &printer) { setUpPrinter(r.name, r.pageSize, printer); }

// Pages are counted from 1. A fromPage below 1 becomes 1, and a toPage of 0 or less means the last
// page. On 5 pages, 0 and 0 print indices 0 to 4.
void printReport(const PageStream &pages, QPrinter &printer, int fromPage, int toPage)
{
    const int first = std::max(1, fromPage);
    const int last = toPage <= 0 ? pages.pageCount : std::min(toPage, pages.pageCount);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("No se puede imprimir en la impresora \"%1\"").arg(printer.printerName()));
    pages.pages(first - 1, last - 1, [&](const PreparedReport &r, const Page &page, int index) {
        // The printer starts on a blank page, so a new one is needed only after the first printed
        // page.
        if (index > first - 1)
            printer.newPage();
        paintPage(painter, r, page);
    });
    painter.end();
}

void printReport(const PreparedReport &r, QPrinter &printer, int fromPage, int toPage)
{
    printReport(pagesOf(r), printer, fromPage, toPage);
}

void exportPdf(const PageStream &pages, const QString &file)
{
    // Through a save file: the PDF writer itself never tells a failed write.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        cannotWrite(file);
    QPdfWriter w(&out);
    // 1200 dpi is the painter's device resolution, and the page size is exact millimetres with no
    // margins.
    w.setResolution(1200);
    w.setTitle(pages.name);
    w.setCreator(QStringLiteral("Gestión y administración de Asociaciones"));
    w.setPageSize(QPageSize(pages.pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&w))
        cannotWrite(file);
    pages.pages(0, pages.pageCount - 1, [&](const PreparedReport &r, const Page &page, int index) {
        // The writer starts on page 0, so a new page comes only from index 1.
        if (index)
            w.newPage();
        paintPage(painter, r, page);
    });
    if (!painter.end() || !commitChecked(out))
        cannotWrite(file);
}

void exportPdf(const PreparedReport &r, const QString &file) { exportPdf(pagesOf(r), file); }

// Builds the whole document in memory, one relatively placed div per page holding absolutely
// placed boxes in millimetres, and writes it with writeAll.
void exportHtml(const PreparedReport &r, const QString &file)
{
    QString h;
    QTextStream out(&h);
    out << "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>" << htmlEscape(r.name)
        << "</title>\n<style>body{background:#888;margin:0;padding:8px}"
           ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}"
           ".page div,.page img{position:absolute;box-sizing:border-box}"
           ".t{white-space:pre;line-height:normal}</style></head><body>\n";
    for (int p = 0; p < r.pageCount(); ++p) {
        out << "<div class=\"page\" style=\"width:" << mm(r.pageSize.width()) << ";height:" << mm(r.pageSize.height()) << "\">\n";
        for (const PageItem &it : r.pages[p].items) {
            const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()));
            QString border;
            if (it.frame) {
                const QString b = mm(it.frameWidth) + QStringLiteral(" solid ") + cssColor(it.frameColor);
                if (it.frame & FrameLeft) border += QStringLiteral("border-left:") + b + u';';
                if (it.frame & FrameTop) border += QStringLiteral("border-top:") + b + u';';
                if (it.frame & FrameRight) border += QStringLiteral("border-right:") + b + u';';
                if (it.frame & FrameBottom) border += QStringLiteral("border-bottom:") + b + u';';
            }
            const QString fill = it.fill.isValid() ? QStringLiteral("background:") + cssColor(it.fill) + u';' : QString();
            switch (it.kind) {
            case PageItem::Text: {
                // A text item without a style index gets no element at all.
                if (it.style < 0)
                    break;
                const TextStyle &st = r.styles[it.style];
                // AlignRight is checked first, so it wins over AlignHCenter.
                const QString align = (st.align & Qt::AlignRight) ? QStringLiteral("right")
                                    : (st.align & Qt::AlignHCenter) ? QStringLiteral("center") : QStringLiteral("left");
                // The left inset of textRect becomes padding on all four sides.
                const double pad = it.textRect.left() - it.rect.left();
                out << "<div class=\"t\" style=\"" << box << border << fill << "padding:" << mm(pad)
                    << ";font-family:'" << htmlEscape(st.font.family()) << "';font-size:"
                    << QString::number(st.font.pointSizeF(), 'f', 1) << "pt;color:" << cssColor(st.color) << ";text-align:"
                    << align << (st.font.bold() ? ";font-weight:bold" : "") << (st.font.italic() ? ";font-style:italic" : "")
                    << (st.font.underline() ? ";text-decoration:underline" : "") << "\">"
                    << htmlEscape(it.text).replace(u'\n', QStringLiteral("<br>")) << "</div>\n";
                break;
            }
            case PageItem::Line: {
                // A line is drawn as a box of zero width or height with one border. normalized()
                // makes a line drawn backwards still have a positive size.
                const QRectF l = it.rect.normalized();
                const bool vertical = l.width() < l.height();
                out << "<div style=\"left:" << mm(l.left()) << ";top:" << mm(l.top()) << ";width:"
                    << mm(vertical ? 0 : l.width()) << ";height:" << mm(vertical ? l.height() : 0) << ";border-"
                    << (vertical ? "left" : "top") << ":" << mm(it.frameWidth) << " solid " << cssColor(it.frameColor) << "\"></div>\n";
                break;
            }
            case PageItem::Rect:
                out << "<div style=\"" << box << border << fill << "\"></div>\n";
                break;
            case PageItem::Image:
                // checked picks "contain", which keeps the aspect ratio, over "fill", which
                // stretches.
                if (!it.image.isNull())
                    out << "<img style=\"" << box << "object-fit:" << (it.checked ? "contain" : "fill")
                        << "\" src=\"data:image/png;base64," << QString::fromLatin1(pngOf(it.image).toBase64()) << "\" alt=\"\">\n";
                break;
            case PageItem::Bars:
                // Barcodes are rasterised at 600 dpi, and the alt text carries the barcode text.
                out << "<img style=\"" << box << "\" src=\"data:image/png;base64,"
                    << QString::fromLatin1(pngOf(itemImage(r, it, 600)).toBase64()) << "\" alt=\"" << htmlEscape(it.text) << "\">\n";
                break;
            case PageItem::Check:
                // The font is 80% of the box height in points, at least 6, so a 5 mm box gives
                // 11.3 pt. The two entities are the ballot box with and without an X.
                out << "<div class=\"t\" style=\"" << box << "text-align:center;font-size:"
                    << QString::number(std::max(6.0, it.rect.height() / 25.4 * 72 * 0.8), 'f', 1) << "pt\">"
                    << (it.checked ? "&#9746;" : "&#9744;") << "</div>\n";
                break;
            }
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
    out.flush();
    writeAll(file, h.toUtf8());
}

// Semicolon-separated UTF-8 with a byte order mark and CRLF line ends.
void exportCsv(const PreparedReport &r, const QString &file)
{
    const ReportGrid g = reportGrid(r);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        cannotWrite(file);
    f.write("\xEF\xBB\xBF");  // so spreadsheet programs read it as UTF-8
    QString line;
    for (const ReportGrid::Row &row : g.rows) {
        line.clear();
        int col = 0;
        for (const ReportGrid::Cell &c : row.cells) {
            // Empty fields pad up to the cell's column, so columns line up across rows.
            while (col < c.column) {
                line += u';';
                ++col;
            }
            QString t = c.text;
            // A field with a separator, quote or newline is quoted with its quotes doubled, so
            // ab"c becomes "ab""c".
            if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n')) {
                t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                t = u'"' + t + u'"';
            }
            line += t;
        }
        line += QStringLiteral("\r\n");
        f.write(line.toUtf8());
    }
    if (!commitChecked(f))
        cannotWrite(file);
}

void exportXlsx(const PreparedReport &r, const QString &file)
{
    const ReportGrid g = reportGrid(r);
    // Written beside the target and renamed when complete: a failed write leaves no half file.
    const QString part = file + QStringLiteral(".part");
    const QByteArray name = QFile::encodeName(part);
    lxw_workbook_options options{};
    // Constant-memory mode in libxlsxwriter needs rows written in ascending order. The loop below
    // writes row i in order, with columns rising inside each row.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(name.constData(), &options);
    if (!wb)
        cannotWrite(file);
    QString sheetName = r.name;
    // Excel forbids these characters in sheet names and allows at most 31 characters, and a name
    // left empty falls back to "Informe".
    for (const char *bad : {"[", "]", ":", "*", "?", "/", "\\"})
        sheetName.remove(QLatin1String(bad));
    sheetName = sheetName.left(31).trimmed();
    if (sheetName.isEmpty())
        sheetName = QStringLiteral("Informe");
    const QByteArray sheet = sheetName.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheet.constData());
    for (int c = 0; c < g.columns.size(); ++c) {
        // A column's width is the gap to the next column in millimetres divided by 1.9, at least
        // 4. A 19 mm gap gives 10, and the last column assumes 30 mm, giving 15.8.
        const double w = c + 1 < g.columns.size() ? g.columns[c + 1] - g.columns[c] : 30.0;
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(4.0, w / 1.9), nullptr);
    }
    QHash<int, lxw_format *> formats;
    // Creates one workbook format per style index and caches it, and items without a style get no
    // format.
    auto formatFor = [&](const PageItem *it) -> lxw_format * {
        if (it->style < 0)
            return nullptr;
        if (const auto f = formats.constFind(it->style); f != formats.cend())
            return *f;
        const TextStyle &st = r.styles[it->style];
        lxw_format *f = workbook_add_format(wb);
        if (st.font.bold())
            format_set_bold(f);
        if (st.font.italic())
            format_set_italic(f);
        if (st.align & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (st.align & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (!st.format.isEmpty()) {
            // The layout's formats are written Spanish style; the file keeps them neutral.
            QString x = st.format;
            // Swaps '.' and ',', so "#.##0,00" becomes "#,##0.00".
            for (QChar &ch : x)
                ch = ch == u'.' ? u',' : (ch == u',' ? u'.' : ch);
            const QByteArray nf = x.toUtf8();
            format_set_num_format(f, nf.constData());
        }
        formats.insert(it->style, f);
        return f;
    };
    for (int i = 0; i < g.rows.size(); ++i) {
        for (const ReportGrid::Cell &c : g.rows[i].cells) {
            lxw_format *f = formatFor(c.item);
            const lxw_row_t row = lxw_row_t(i);
            const lxw_col_t col = lxw_col_t(c.column);
            // A cell is written as a number only when the item has a value and the cell text is
            // the item's own text. A cell joined from several items becomes a string.
            if (c.item->value.isValid() && c.text == cellText(*c.item)) {
                worksheet_write_number(ws, row, col, c.item->value.toDouble(), f);
            } else {
                const QByteArray t = c.text.toUtf8();
                worksheet_write_string(ws, row, col, t.constData(), f);
            }
        }
    }
    // workbook_close writes the file, and on failure the part file is deleted before throwing.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        QFile::remove(part);
        cannotWrite(file);
    }
    replaceFile(part, file);
}

// Writes one paragraph per grid row with tab stops at the column offsets. 56.693 twips per
// millimetre turns a 210 mm width into 11906, and 567 twips is a 10 mm margin.
void exportRtf(const PreparedReport &r, const QString &file)
{
    const ReportGrid g = reportGrid(r);
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n");
    s += QStringLiteral("\\paperw%1\\paperh%2\\margl567\\margr567\\margt567\\margb567\n")
             .arg(qRound(r.pageSize.width() * 56.693)).arg(qRound(r.pageSize.height() * 56.693));
    // Tab stops are measured from the leftmost column.
    const double left = g.columns.isEmpty() ? 0 : g.columns.first();
    int page = 0;
    for (const ReportGrid::Row &row : g.rows) {
        // page starts at 0, so the first page needs no page break.
        if (row.page != page) {
            s += QStringLiteral("\\page\n");
            page = row.page;
        }
        s += QStringLiteral("\\pard\\plain\\f0");
        for (const ReportGrid::Cell &c : row.cells)
            if (c.column > 0)
                s += QStringLiteral("\\tx%1").arg(qRound((g.columns[c.column] - left) * 56.693));
        // Every row has at least one cell. The size follows the first cell's style, 9 pt by
        // default, and \fs counts half-points, so 9 gives 18.
        const double size = row.cells.first().item->style >= 0 ? r.styles[row.cells.first().item->style].font.pointSizeF() : 9;
        s += QStringLiteral("\\fs%1 ").arg(qRound(size * 2));
        bool firstCell = true;
        for (const ReportGrid::Cell &c : row.cells) {
            // A tab goes before every cell except a first cell in column 0.
            if (!firstCell || c.column > 0)
                s += QStringLiteral("\\tab ");
            firstCell = false;
            const bool bold = c.item->style >= 0 && r.styles[c.item->style].font.bold();
            s += bold ? QStringLiteral("{\\b ") + rtfEscape(c.text) + u'}' : rtfEscape(c.text);
        }
        s += QStringLiteral("\\par\n");
    }
    s += u'}';
    // After rtfEscape every character is below 128, so the Latin-1 conversion loses nothing.
    writeAll(file, s.toLatin1());
}

QVector<ExportFilter> &exportFilters()
{
    // Built on first call. Only the PDF entry supplies a page-stream exporter in its last slot.
    static QVector<ExportFilter> filters = {
        {QStringLiteral("pdf"), QStringLiteral("Archivo PDF"), QStringLiteral("Archivo PDF (*.pdf)"), QStringLiteral("pdf"),
         qOverload<const PreparedReport &, const QString &>(exportPdf), {}, qOverload<const PageStream &, const QString &>(exportPdf)},
        {QStringLiteral("html"), QStringLiteral("Archivo HTML"), QStringLiteral("Archivo HTML (*.html)"), QStringLiteral("html"), exportHtml, {}, {}},
        {QStringLiteral("xlsx"), QStringLiteral("Hoja de cálculo Excel"), QStringLiteral("Libro de Excel (*.xlsx)"), QStringLiteral("xlsx"), exportXlsx, {}, {}},
        {QStringLiteral("rtf"), QStringLiteral("Documento RTF"), QStringLiteral("Documento RTF (*.rtf)"), QStringLiteral("rtf"), exportRtf, {}, {}},
        {QStringLiteral("csv"), QStringLiteral("Archivo CSV"), QStringLiteral("Archivo CSV (*.csv)"), QStringLiteral("csv"), exportCsv, {}, {}},
        {QStringLiteral("docx"), QStringLiteral("Documento de Word"), QStringLiteral("Documento de Word (*.docx)"), QStringLiteral("docx"), exportDocx, {}, {}},
    };
    return filters;
}

// Matches ids exactly and replaces in place, otherwise appends. findExportFilter ignores case, so
// ids differing only in case can both be stored.
void addExportFilter(const ExportFilter &filter)
{
    QVector<ExportFilter> &f = exportFilters();
    for (ExportFilter &e : f)
        if (e.id == filter.id) {
            e = filter;
            return;
        }
    f.append(filter);
}

// The pointer points into the static vector, and a later addExportFilter that appends may
// reallocate it and leave the pointer dangling.
const ExportFilter *findExportFilter(const QString &id)
{
    for (const ExportFilter &e : exportFilters())
        if (e.id.compare(id, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

}  // namespace report
