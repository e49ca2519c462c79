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

// Shows two test rows in a grid of code, name and a money column. The money column is hidden, so
// each export can be asked for with or without it.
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
        // Parented to the grid, so it is freed with the grid.
        m->setParent(grid.get());
        grid->setColumnHidden(2, true);
    }

    prueba::Guion guion;
    prueba::ConexionPrueba con;
    prueba::FichasPrueba bd{con.datos(), con.transaccion()};
    db::Query qryDatos{&con.datos()};
    ui::DataSource dsDatos{&qryDatos};
    // Declared last, so the grid and its model are destroyed before the data source and query they
    // read.
    std::unique_ptr<ui::DbGrid> grid;
};

TEST_F(ExportaRejilla, AbreUnaHojaNuevaConLasColumnasOcultasSiSePiden)
{
    // true asks for the hidden columns too, which gives three headings.
    ASSERT_TRUE(ExportaRejillaExcel(*grid, true));
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString hoja = guion.abiertos().front();
    EXPECT_TRUE(hoja.endsWith(".xlsx"));
    const QList<QVariantList> filas = prueba::leeHojaXlsx(hoja);
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0], (QVariantList{"Código", "Nombre", "Importe"}));
    // The code comes back as the number 1.0.
    EXPECT_EQ(filas[1], (QVariantList{1.0, "Ana", 10.5}));

    // Without the flag, the hidden Importe column is left out.
    ASSERT_TRUE(ExportaRejillaExcel(*grid));
    ASSERT_EQ(guion.abiertos().size(), 2);
    EXPECT_NE(guion.abiertos()[1], hoja);  // each export a new name
    EXPECT_EQ(prueba::leeHojaXlsx(guion.abiertos()[1])[0], (QVariantList{"Código", "Nombre"}));
    // Each export leaves its own temporary file, so both are removed here.
    QFile::remove(hoja);
    QFile::remove(guion.abiertos()[1]);
}

// The clerk is told which program is missing and where the file was left, to open it by hand.
struct SinPrograma {
    const char *caso;
    // The export under test, either ExportaRejillaExcel or ExportaRejillaHtml.
    bool (*exporta)(ui::DbGrid &, bool);
    const char *extension;
    // The start of the information message. The path of the saved file is appended after it.
    const char *mensaje;
};

class ExportaRejillaSinPrograma : public ExportaRejilla, public ::testing::WithParamInterface<SinPrograma> {};

TEST_P(ExportaRejillaSinPrograma, LoDiceConDondeQuedaElFicheroYDevuelveFalso)
{
    const SinPrograma &c = GetParam();
    // Opening with the desktop's program fails, yet the attempt is still recorded.
    guion.sinProgramaDeEscritorio();
    guion.esperaQueContenga(c.mensaje);
    EXPECT_FALSE(c.exporta(*grid, false));
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString fichero = guion.abiertos().front();
    EXPECT_TRUE(fichero.endsWith(c.extension));
    EXPECT_TRUE(QFileInfo(fichero).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(fichero));
    // The one message is the case's text, then " El fichero se ha guardado en ", then the absolute
    // path.
    EXPECT_EQ(guion.mensajes(), QStringList{QString::fromUtf8(c.mensaje) + " El fichero se ha guardado en " + fichero});
    ASSERT_EQ(guion.peticiones().size(), 1);
    EXPECT_EQ(guion.peticiones().front().tipo, mtInformation);
    EXPECT_EQ(guion.peticiones().front().botones, mbOK);
    QFile::remove(fichero);
}

// Each case is named by its caso field.
INSTANTIATE_TEST_SUITE_P(
    Exportaciones, ExportaRejillaSinPrograma,
    ::testing::Values(SinPrograma{"UnaHojaSinProgramaDeHojas", ExportaRejillaExcel, ".xlsx",
                                  "No se ha podido iniciar, debe tener instalado Microsoft Excel."},
                      SinPrograma{"UnaPaginaSinNavegador", ExportaRejillaHtml, ".html",
                                  "No se ha podido abrir el fichero generado."}),
    [](const ::testing::TestParamInfo<SinPrograma> &i) { return std::string(i.param.caso); });

}  // namespace
