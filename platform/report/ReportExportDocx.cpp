// The report as a Word document: its texts as one table per page, the columns where the
// report's items line up (the same grid the CSV, XLSX and RTF exports use).
#include "platform/report/ReportExport.h"

#include "platform/report/ReportError.h"
#include "platform/word/Document.h"
#include "platform/word/Package.h"

#include <QFile>

namespace report {

void exportDocx(const PreparedReport &r, const QString &file)
{
    const ReportGrid g = reportGrid(r);
    const int columnas = std::max<int>(1, static_cast<int>(g.columns.size()));
    // The document's page is the report's (a landscape listing stays landscape) and the
    // columns share out its text area: a column off the page is a column the reader loses.
    word::Document d = word::Document::blank();
    d.setLandscape(r.pageSize.width() > r.pageSize.height());
    const double area = double(d.textWidthEmu() / 635);  // twips
    std::vector<double> medidas;
    double total = 0;
    for (int i = 0; i < columnas; ++i) {
        const double izquierda = i < g.columns.size() ? g.columns[i] : 0;
        const double derecha = i + 1 < g.columns.size() ? g.columns[i + 1] : std::max(izquierda + 30, r.pageSize.width());
        medidas.push_back(std::max(5.0, derecha - izquierda));
        total += medidas.back();
    }
    std::vector<int> anchos;
    for (double m : medidas)
        anchos.push_back(std::max(1, static_cast<int>(m * area / total)));
    std::vector<std::vector<QString>> celdas;
    int pagina = g.rows.isEmpty() ? 0 : g.rows.first().page;
    auto vuelca = [&] {
        if (!celdas.empty())
            d.appendTable(celdas, anchos);
        celdas.clear();
    };
    for (const ReportGrid::Row &row : g.rows) {
        if (row.page != pagina) {
            vuelca();
            pagina = row.page;
        }
        std::vector<QString> fila(static_cast<size_t>(columnas));
        for (const ReportGrid::Cell &c : row.cells)
            if (c.column >= 0 && c.column < columnas)
                fila[static_cast<size_t>(c.column)] += c.text;
        celdas.push_back(std::move(fila));
    }
    vuelca();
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
