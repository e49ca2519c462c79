// A grid written to .xlsx and read back with openpyxl: every row (also those the query had
// not read), the columns in the order the grid shows them, hidden ones only when asked, and
// numbers, dates and texts as such.
#include <QDir>
#include <QFile>
#include <QHeaderView>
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

class ExportacionRejilla : public ::testing::Test {
protected:
    ExportacionRejilla()
    {
        for (int i = 1; i <= 7; ++i)
            bd.ficha(i, QStringLiteral("Ficha %1").arg(i), i * 1000.25);
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET FECHA = '2024-02-01', TIPO = 7 WHERE CODIGO = 1");
        bd.ejecuta("UPDATE PRUEBA_FICHAS SET NOMBRE = 'Año «nuevo»' WHERE CODIGO = 2");
        qryDatos.setBatchSize(3);  // the grid has read only the first three rows
        qryDatos.setSql(prueba::kFichasSelect);
        qryDatos.open();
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
    ASSERT_FALSE(qryDatos.allFetched());
    ui::exportGridXlsx(*grid, fichero);
    const QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 8);  // the captions and the seven rows
    EXPECT_EQ(hoja[0], (QVariantList{"Código", "Nombre", "Importe", "Fecha", "Tipo"}));
    EXPECT_EQ(hoja[1], (QVariantList{1.0, "Ficha 1", 1000.25, QDate(2024, 2, 1), 7.0}));
    EXPECT_EQ(hoja[2][1], QVariant("Año «nuevo»"));
    EXPECT_EQ(hoja[2][3], QVariant());  // no date: an empty cell
    EXPECT_EQ(hoja[7][0], QVariant(7.0));
    EXPECT_EQ(hoja[7][2], QVariant(7001.75));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rejilla.xlsx"});  // no part file left
}

TEST_F(ExportacionRejilla, ColumnsGoInTheGridsOrderAndHiddenOnesOnlyWhenAsked)
{
    grid->horizontalHeader()->moveSection(1, 0);  // Nombre first
    grid->setColumnHidden(2, true);               // Importe hidden
    ui::exportGridXlsx(*grid, fichero);
    QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_FALSE(hoja.isEmpty());
    EXPECT_EQ(hoja[0], (QVariantList{"Nombre", "Código", "Fecha", "Tipo"}));

    ui::exportGridXlsx(*grid, fichero, true);  // over the earlier file
    hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 8);
    EXPECT_EQ(hoja[0], (QVariantList{"Nombre", "Código", "Importe", "Fecha", "Tipo"}));
    EXPECT_EQ(hoja[3][2], QVariant(3000.75));
    EXPECT_TRUE(grid->isColumnHidden(2));  // the grid keeps its hidden column
}

TEST_F(ExportacionRejilla, AFailedWriteLeavesNoFileAndSaysWhy)
{
    const QString imposible = dir.filePath("no/existe/rejilla.xlsx");
    try {
        ui::exportGridXlsx(*grid, imposible);
        FAIL() << "wrote to a missing folder";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("No se puede escribir el fichero \"%1\"").arg(imposible));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The HTML table: every row, the grid's columns, numbers and dates as the program shows
// them, and the texts escaped.
TEST_F(ExportacionRejilla, TheHtmlTableHoldsEveryRowInTheProgramsFormats)
{
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET NOMBRE = 'A&B <i>' WHERE CODIGO = 3");
    qryDatos.close();
    qryDatos.open();
    grid->setColumnHidden(4, true);  // Tipo hidden
    const QString html = dir.filePath("rejilla.html");
    ui::exportGridHtml(*grid, html);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_EQ(texto.count("<tr>"), 8);
    EXPECT_TRUE(texto.contains("<tr><th>Código</th><th>Nombre</th><th>Importe</th><th>Fecha</th></tr>")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("<tr><td class=\"n\">1</td><td>Ficha 1</td><td class=\"n\">1.000,25</td><td>01/02/2024</td></tr>"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("<td>A&amp;B &lt;i&gt;</td>"));
    EXPECT_TRUE(texto.contains("<td class=\"n\">7.001,75</td><td></td></tr>"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rejilla.html"});
    EXPECT_THROW(ui::exportGridHtml(*grid, dir.filePath("no/existe/rejilla.html")), std::runtime_error);
}

TEST_F(ExportacionRejilla, AClosedQueryGivesTheCaptionsAlone)
{
    qryDatos.close();
    ui::exportGridXlsx(*grid, fichero);
    const QList<QVariantList> hoja = prueba::leeHojaXlsx(fichero);
    ASSERT_EQ(hoja.size(), 1);
    EXPECT_EQ(hoja[0].size(), 5);
}

}  // namespace
