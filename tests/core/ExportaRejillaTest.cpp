// "Exportar a Excel": the grid to a new temporary .xlsx opened with the desktop's program,
// and the message when there is none.
#include <QFileInfo>

#include "core/ExportaRejilla.h"
#include "core/frmMensajes.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/Guion.h"
#include "support/HojaPrueba.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ExportaRejilla : public ::testing::Test {
protected:
    ExportaRejilla()
    {
        bd.ficha(1, "Ana", 10.5);
        bd.ficha(2, "Luis", 20);
        qryDatos.setSql(prueba::kFichasSelect);
        qryDatos.open();
        auto *m = new ui::DatasetModel(&dsDatos);
        m->addColumn("CODIGO", "Código");
        m->addColumn("NOMBRE", "Nombre");
        m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
        grid = std::make_unique<ui::DbGrid>(m);
        m->setParent(grid.get());
        grid->setColumnHidden(2, true);
    }

    prueba::Guion guion;
    prueba::ConexionPrueba con;
    prueba::FichasPrueba bd{con.datos(), con.transaccion()};
    db::Query qryDatos{&con.datos()};
    ui::DataSource dsDatos{&qryDatos};
    std::unique_ptr<ui::DbGrid> grid;
};

TEST_F(ExportaRejilla, AbreUnaHojaNuevaConLasColumnasOcultasSiSePiden)
{
    ASSERT_TRUE(ExportaRejillaExcel(*grid, true));
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString hoja = guion.abiertos().front();
    EXPECT_TRUE(hoja.endsWith(".xlsx"));
    const QList<QVariantList> filas = prueba::leeHojaXlsx(hoja);
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0], (QVariantList{"Código", "Nombre", "Importe"}));
    EXPECT_EQ(filas[1], (QVariantList{1.0, "Ana", 10.5}));

    ASSERT_TRUE(ExportaRejillaExcel(*grid));
    ASSERT_EQ(guion.abiertos().size(), 2);
    EXPECT_NE(guion.abiertos()[1], hoja);  // each export a new name
    EXPECT_EQ(prueba::leeHojaXlsx(guion.abiertos()[1])[0], (QVariantList{"Código", "Nombre"}));
    QFile::remove(hoja);
    QFile::remove(guion.abiertos()[1]);
}

TEST_F(ExportaRejilla, SinProgramaParaAbrirlaLoDiceYDevuelveFalso)
{
    guion.sinProgramaDeEscritorio();
    guion.espera("No se ha podido iniciar, debe tener instalado Microsoft Excel.", mtInformation, mbOK, mrOk);
    EXPECT_FALSE(ExportaRejillaExcel(*grid));
    ASSERT_EQ(guion.abiertos().size(), 1);
    QFile::remove(guion.abiertos().front());
}

}  // namespace
