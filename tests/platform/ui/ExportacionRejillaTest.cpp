// A grid written to .xlsx and read back with openpyxl: every row (also those the query had
// not read), the columns in the order the grid shows them, hidden ones only when asked, and
// numbers, dates and texts as such.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GridExport.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/HojaPrueba.h"

#include <gtest/gtest.h>

namespace {

// Seven fichas with codes 1 to 7 and IMPORTE i × 1000.25. Ficha 1 also gets a date and TIPO 7, and
// ficha 2 a name with ñ and guillemets to check the text encoding.
class ExportacionRejilla : public ::testing::Test {
protected:
    ExportacionRejilla()
    {
        // For example, ficha 3 gets 3000.75 and ficha 7 gets 7001.75; the checks read both back.
        for (int i = 1; i <= 7; ++i)
            bd.ficha(i, QStringLiteral("Ficha %1").arg(i), i * 1000.25);
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET FECHA = '2024-02-01', TIPO = 7 WHERE CODIGO = 1");
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET NOMBRE = 'Año «nuevo»' WHERE CODIGO = 2");
        qryDatos.setBatchSize(3);  // the grid has read only the first three rows
        qryDatos.setSql(prueba::kFichasSelect);
        qryDatos.open();
        // The model is created on the heap and parented to the grid below, so the grid deletes it.
        auto *m = new ui::DatasetModel(&dsDatos);
        m->addColumn("CODIGO", "Código");
        m->addColumn("NOMBRE", "Nombre");
        m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
        m->addColumn("FECHA", "Fecha");
        m->addColumn("TIPO", "Tipo");
        grid = std::make_unique<ui::DbGrid>(m);
        m->setParent(grid.get());
        fichero = dir.filePath("rejilla.xlsx");
    }

    // Members are built in declaration order. con must precede bd and qryDatos, which use its
    // connection, and qryDatos must precede dsDatos, which takes its address. In reverse, grid and
    // its model are destroyed before the data source they point to.
    prueba::ConexionPrueba con;
    prueba::FichasPrueba bd{con.datos(), con.transaccion()};
    db::Query qryDatos{&con.datos()};
    ui::DataSource dsDatos{&qryDatos};
    std::unique_ptr<ui::DbGrid> grid;
    QTemporaryDir dir;
    QString fichero;
};

TEST_F(ExportacionRejilla, EveryRowGoesWithNumbersDatesAndTextsAsSuch)
{
    // With batches of 3 the query holds only part of the seven rows. The eight rows read back
    // therefore prove that the export fetched the rest.
    ASSERT_FALSE(qryDatos.allFetched());
    ui::exportGridXlsx(*grid, fichero);
    const QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 8);  // the captions and the seven rows
    EXPECT_EQ(hoja[0], (QVariantList{"Código", "Nombre", "Importe", "Fecha", "Tipo"}));
    // The sheet's reader returns numbers as doubles, so code 1 compares as 1.0 and TIPO as 7.0.
    // The date comes back as a QDate.
    EXPECT_EQ(hoja[1], (QVariantList{1.0, "Ficha 1", 1000.25, QDate(2024, 2, 1), 7.0}));
    EXPECT_EQ(hoja[2][1], QVariant("Año «nuevo»"));
    EXPECT_EQ(hoja[2][3], QVariant());  // no date: an empty cell
    EXPECT_EQ(hoja[7][0], QVariant(7.0));
    EXPECT_EQ(hoja[7][2], QVariant(7001.75));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rejilla.xlsx"});  // no part file left
}

TEST_F(ExportacionRejilla, ColumnsGoInTheGridsOrderAndHiddenOnesOnlyWhenAsked)
{
    // moveSection changes only the visual order. Importe keeps logical index 2, which
    // setColumnHidden uses on the next line.
    grid->horizontalHeader()->moveSection(1, 0);  // Nombre first
    grid->setColumnHidden(2, true);               // Importe hidden
    ui::exportGridXlsx(*grid, fichero);
    QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_FALSE(hoja.isEmpty());
    // The visual order with Importe left out.
    EXPECT_EQ(hoja[0], (QVariantList{"Nombre", "Código", "Fecha", "Tipo"}));

    // The third argument includes hidden columns. They then appear in the grid's visual order.
    ui::exportGridXlsx(*grid, fichero, true);  // over the earlier file
    hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 8);
    EXPECT_EQ(hoja[0], (QVariantList{"Nombre", "Código", "Importe", "Fecha", "Tipo"}));
    // hoja[3] is ficha 3, and visual column 2 is Importe: 3 × 1000.25 = 3000.75.
    EXPECT_EQ(hoja[3][2], QVariant(3000.75));
    EXPECT_TRUE(grid->isColumnHidden(2));  // the grid keeps its hidden column
}

TEST_F(ExportacionRejilla, AFailedWriteLeavesNoFileAndSaysWhy)
{
    // The folders no/existe do not exist, so the write cannot succeed.
    const QString imposible = dir.filePath("no/existe/rejilla.xlsx");
    try {
        ui::exportGridXlsx(*grid, imposible);
        FAIL() << "wrote to a missing folder";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("No se puede escribir el fichero \"%1\"").arg(imposible));
    }
    // After the failure the folder holds no file and no folder: no partial file, and the missing
    // folders were not created.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The HTML table: every row, the grid's columns, numbers and dates as the program shows
// them, and the texts escaped.
TEST_F(ExportacionRejilla, TheHtmlTableHoldsEveryRowInTheProgramsFormats)
{
    // The close and reopen reads the changed name back; the query is read again in batches of 3.
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET NOMBRE = 'A&B <i>' WHERE CODIGO = 3");
    qryDatos.close();
    qryDatos.open();
    grid->setColumnHidden(4, true);  // Tipo hidden
    const QString html = dir.filePath("rejilla.html");
    ui::exportGridHtml(*grid, html);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // One header row plus seven data rows, so the HTML export also fetches the rows not yet read.
    EXPECT_EQ(texto.count("<tr>"), 8);
    EXPECT_TRUE(texto.contains("<tr><th>Código</th><th>Nombre</th><th>Importe</th><th>Fecha</th></tr>")) << texto.toStdString();
    // Ficha 1 with numbers right-aligned by class "n", the amount as 1.000,25 and the date as
    // 01/02/2024. Tipo is hidden and leaves no fifth cell.
    EXPECT_TRUE(texto.contains("<tr><td class=\"n\">1</td><td>Ficha 1</td><td class=\"n\">1.000,25</td><td>01/02/2024</td></tr>"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("<td>A&amp;B &lt;i&gt;</td>"));
    // Ficha 7 has no date, so an empty cell ends its row.
    EXPECT_TRUE(texto.contains("<td class=\"n\">7.001,75</td><td></td></tr>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rejilla.html"});
    EXPECT_THROW(ui::exportGridHtml(*grid, dir.filePath("no/existe/rejilla.html")), std::runtime_error);
}

// A model that shows ACTIVO its own way, with a text made from the name where the field is
// empty, as the receipts' account column is made from several fields.
class ModeloActiva : public ui::DatasetModel {
public:
    using ui::DatasetModel::DatasetModel;
    // ACTIVO's trimmed text maps as follows: empty gives "Sin indicar en" plus the row's NOMBRE,
    // "S" gives "Sí", and anything else gives "No". Every other column keeps the base text.
    QString text(int row, int column) const override
    {
        if (columnField(column) != QLatin1String("ACTIVO"))
            return ui::DatasetModel::text(row, column);
        const QString activa = ui::DatasetModel::text(row, column).trimmed();
        if (activa.isEmpty())
            return QStringLiteral("Sin indicar en %1").arg(ui::DatasetModel::text(row, columnOf(QStringLiteral("NOMBRE"))));
        return activa == QLatin1String("S") ? QStringLiteral("Sí") : QStringLiteral("No");
    }
};

// The cells of each row of an exported HTML table, as written (header row left out).
QList<QStringList> celdasHtml(const QString &fichero)
{
    QFile f(fichero);
    // A file that cannot be opened yields no rows.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString texto = QString::fromUtf8(f.readAll());
    QList<QStringList> filas;
    // The lazy match stops at the first </tr>, so each match is one row. Because '.' does not
    // match a newline, a row split over lines would not be found.
    static const QRegularExpression fila(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression celda(QStringLiteral("<td[^>]*>(.*?)</td>"));
    for (auto i = fila.globalMatch(texto); i.hasNext();) {
        QStringList celdas;
        for (auto j = celda.globalMatch(i.next().captured(1)); j.hasNext();)
            celdas << j.next().captured(1);
        // The header row has only th cells, so it matches no td and is skipped.
        if (!celdas.isEmpty())
            filas << celdas;
    }
    return filas;
}

TEST_F(ExportacionRejilla, BothExportsWriteTheTextTheGridShowsAlsoWhereTheFieldIsEmpty)
{
    // Ficha 1 gets an empty ACTIVO and ficha 2 gets 'S'. The query is reopened so the changes are
    // read.
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET ACTIVO = NULL WHERE CODIGO = 1");
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET ACTIVO = 'S' WHERE CODIGO = 2");
    qryDatos.close();
    qryDatos.open();
    auto *m = new ModeloActiva(&dsDatos);
    m->addColumn("NOMBRE", "Nombre");
    m->addColumn("ACTIVO", "Activa");
    m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
    m->addColumn("FECHA", "Fecha");
    ui::DbGrid rejilla(m);
    m->setParent(&rejilla);
    const QString html = dir.filePath("rejilla.html");
    ui::exportGridHtml(rejilla, html);
    ui::exportGridXlsx(rejilla, fichero);
    const QList<QStringList> tabla = celdasHtml(html);
    const QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    // The HTML rows leave out the header, while the sheet keeps its caption row; hence 7 against
    // 8.
    ASSERT_EQ(tabla.size(), 7);
    ASSERT_EQ(hoja.size(), 8);

    struct Celda {
        const char *caso;
        int fila;  // from 0, the first ficha
        int columna;
        QString html;
        QVariant xlsx;
    } celdas[] = {
        {"a field left empty shows the model's own text", 0, 1, "Sin indicar en Ficha 1", "Sin indicar en Ficha 1"},
        {"a filled field shows the model's text for it", 1, 1, "Sí", "Sí"},
        {"a plain text goes as it stands", 0, 0, "Ficha 1", "Ficha 1"},
        {"an amount goes in the program's format or as a number", 0, 2, "1.000,25", 1000.25},
        {"a date goes in the program's format or as a date", 0, 3, "01/02/2024", QDate(2024, 2, 1)},
        {"no date gives an empty cell", 1, 3, "", QVariant()},
    };
    for (const Celda &c : celdas) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(tabla[c.fila].size(), 4);
        EXPECT_EQ(tabla[c.fila][c.columna], c.html);
        // fila + 1 skips the sheet's caption row.
        EXPECT_EQ(hoja[c.fila + 1].value(c.columna), c.xlsx);
    }
}

TEST_F(ExportacionRejilla, AClosedQueryGivesTheCaptionsAlone)
{
    // With the query closed the export writes only the caption row, with all five captions.
    qryDatos.close();
    ui::exportGridXlsx(*grid, fichero);
    const QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 1);
    EXPECT_EQ(hoja[0].size(), 5);
}

}  // namespace
