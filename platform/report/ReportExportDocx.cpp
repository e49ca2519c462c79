// The report as a Word document that keeps the report's pages: each page one table whose
// columns are where the report's items line up (the grid the CSV, XLSX and RTF exports use),
// each column as wide as its longest text, so no amount ever breaks over lines. When the
// columns do not fit the page, the page turns or the font shrinks, whichever keeps the
// larger letters; the rows of a page keep to one line each, so the document has the pages
// the printed report has.
#include "platform/report/ReportExport.h"

#include "platform/report/ReportError.h"
#include "platform/word/Document.h"
#include "platform/word/Package.h"

#include <QFile>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr int kMarginTwips = 567;      // 1 cm around the page
constexpr int kCellMarginTwips = 40;   // either side of a cell's text
constexpr int kBreakReserveTwips = 120; // the page-break and closing paragraphs
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// Word processors lay text out with their own hinting: room to spare for it.
constexpr double kWidthAllowance = 1.12;

struct Cell {
    int column = 0;
    int span = 1;
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    double widthTwips = 0;   // the text's own width at full size
};

struct Row {
    std::vector<Cell> cells;
    double points = 0;       // its largest letters
};

struct Fit {
    bool landscape = false;
    double scale = 1;
};

QFont fontOf(const PreparedReport &r, const PageItem *item)
{
    QFont f;
    if (item && item->style >= 0 && item->style < r.styles.size())
        f = r.styles[item->style].font;
    if (f.pointSizeF() <= 0)
        f.setPointSizeF(10);
    return f;
}

Qt::Alignment alignOf(const PreparedReport &r, const PageItem *item)
{
    if (item && item->style >= 0 && item->style < r.styles.size())
        return r.styles[item->style].align & Qt::AlignHorizontal_Mask;
    return Qt::AlignLeft;
}

int halfPoints(double points, double scale)
{
    return std::max(2, int(std::floor(points * scale * 2)));
}

// A line of letters of that many half points, in twips (1.2 times the letters' size).
int lineTwips(int halfPts)
{
    return halfPts * 12;
}

// Each column as wide as the widest text standing in it alone; a text that spans empty
// columns beside it shares its width out over them where they are narrower.
std::vector<double> columnWidths(const std::vector<std::vector<Row>> &pages, int columns)
{
    std::vector<double> w(size_t(columns), 0.0);
    std::vector<const Cell *> spanning;
    for (const auto &page : pages)
        for (const Row &row : page)
            for (const Cell &c : row.cells) {
                if (c.span == 1)
                    w[size_t(c.column)] = std::max(w[size_t(c.column)], c.widthTwips);
                else
                    spanning.push_back(&c);
            }
    std::stable_sort(spanning.begin(), spanning.end(), [](const Cell *a, const Cell *b) { return a->span < b->span; });
    for (const Cell *c : spanning) {
        double have = 0;
        for (int i = c->column; i < c->column + c->span; ++i)
            have += w[size_t(i)];
        if (have < c->widthTwips)
            for (int i = c->column; i < c->column + c->span; ++i)
                w[size_t(i)] += (c->widthTwips - have) / c->span;
    }
    return w;
}

// The scale at which every row fits the page's width and every page's rows its height.
double scaleFor(QSizeF pageTwips, double widthTwips, const std::vector<std::vector<Row>> &pages)
{
    const double areaW = pageTwips.width() - 2 * kMarginTwips;
    const double areaH = pageTwips.height() - 2 * kMarginTwips - kBreakReserveTwips;
    double s = std::min(1.0, areaW / std::max(1.0, widthTwips));
    auto fitsHeight = [&](double scale) {
        for (const auto &page : pages) {
            double h = 0;
            for (const Row &row : page)
                h += lineTwips(halfPoints(row.points, scale));
            if (h > areaH)
                return false;
        }
        return true;
    };
    while (s > 0.05 && !fitsHeight(s))
        s *= 0.97;
    return s;
}

}  // namespace

void exportDocx(const PreparedReport &r, const QString &file)
{
    const ReportGrid g = reportGrid(r, /*everyPage=*/true);
    const int columnas = std::max<int>(1, static_cast<int>(g.columns.size()));
    std::vector<std::vector<Row>> paginas(size_t(std::max(1, r.pageCount())));
    for (const ReportGrid::Row &gr : g.rows) {
        Row row;
        for (qsizetype i = 0; i < gr.cells.size(); ++i) {
            const ReportGrid::Cell &gc = gr.cells[i];
            Cell c;
            c.column = std::clamp(gc.column, 0, columnas - 1);
            c.span = (i + 1 < gr.cells.size() ? gr.cells[i + 1].column : columnas) - c.column;
            c.span = std::max(1, c.span);
            c.text = gc.text;
            c.font = fontOf(r, gc.item);
            c.align = alignOf(r, gc.item);
            const QFontMetricsF fm(c.font);   // in the screen's pixels: to points, then twips
            c.widthTwips = fm.horizontalAdvance(c.text) * 72.0 / fm.fontDpi() * 20 * kWidthAllowance + 2 * kCellMarginTwips;
            row.points = std::max(row.points, c.font.pointSizeF());
            row.cells.push_back(std::move(c));
        }
        if (gr.page >= 0 && size_t(gr.page) < paginas.size())
            paginas[size_t(gr.page)].push_back(std::move(row));
    }
    std::vector<double> anchos = columnWidths(paginas, columnas);
    double total = 0;
    for (double &a : anchos) {
        a = std::max(a, 20.0);
        total += a;
    }

    // The report's page first; the other way round only when it keeps larger letters.
    const QSizeF propia = r.pageSize * kTwipsPerMm;
    const QSizeF girada = propia.transposed();
    Fit fit{propia.width() > propia.height(), scaleFor(propia, total, paginas)};
    if (const double otra = scaleFor(girada, total, paginas); otra > fit.scale * 1.01)
        fit = {!fit.landscape, otra};

    word::Document d = word::Document::blank();
    d.setLandscape(fit.landscape);
    d.setPageMargins(kMarginTwips);
    std::vector<int> grid;
    for (double a : anchos)
        grid.push_back(std::max(1, int(std::floor(a * fit.scale))));
    for (size_t p = 0; p < paginas.size(); ++p) {
        if (p > 0)
            d.appendPageBreak();
        std::vector<word::Document::LaidRow> filas;
        for (const Row &row : paginas[p]) {
            word::Document::LaidRow fila;
            int mayor = 2;
            int columna = 0;
            for (const Cell &c : row.cells) {
                if (c.column > columna)   // columns empty in this row before the cell
                    fila.cells.push_back({{}, c.column - columna});
                word::RichRun run;
                run.text = c.text;
                run.bold = c.font.bold();
                run.italic = c.font.italic();
                run.font = c.font.family();
                const int medios = halfPoints(c.font.pointSizeF(), fit.scale);
                run.sizePt = medios / 2.0;
                mayor = std::max(mayor, medios);
                word::RichParagraph para;
                para.runs.push_back(std::move(run));
                para.alignment = c.align & Qt::AlignRight     ? word::Alignment::Right
                                 : c.align & Qt::AlignHCenter ? word::Alignment::Center
                                                              : word::Alignment::Left;
                fila.cells.push_back({std::move(para), c.span});
                columna = c.column + c.span;
            }
            fila.lineTwips = lineTwips(mayor);
            fila.heightTwips = fila.lineTwips;
            filas.push_back(std::move(fila));
        }
        if (!filas.empty())
            d.appendLaidTable(filas, grid, int(kCellMarginTwips * fit.scale));
    }
    // A document ends in a paragraph; this one takes no room.
    pugi::xml_node cierre = d.appendPageBreak();
    cierre.child("w:r").remove_child("w:br");
    // Written beside the target and renamed when complete: a failure leaves no half file.
    const QString temporal = file + QStringLiteral(".part");
    try {
        d.save(temporal);
    } catch (const word::WordError &) {
        QFile::remove(temporal);
        throw ReportError(QStringLiteral("No se puede escribir el fichero \"%1\"").arg(file));
    }
    replaceFile(temporal, file);
}

}  // namespace report
