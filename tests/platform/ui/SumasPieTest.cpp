// The sums under a grid over a list longer than one batch: the sums of every row, to the
// unit the rows themselves add up to, without the grid reading the rows it does not show.
#include <QApplication>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/ServerSums.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"
#include "support/ListaFichas.h"
#include "support/Ventana.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLote = 20;  // rows the list reads at a time

// A run of fichas with the same amount (SQL text: "0.005", "NULL", "-12.5").
struct Tramo {
    int filas;
    const char *importe;
};

class SumasPie : public ::testing::Test, protected prueba::ListaFichas {
protected:
    SumasPie()
    {
        qryDatos.setBatchSize(kLote);
    }

    void anade(const std::vector<Tramo> &tramos)
    {
        for (const Tramo &t : tramos) {
            bd.ejecuta(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                      "INSERT INTO PRUEBA_FICHAS (CODIGO, NOMBRE, IMPORTE) VALUES (%2 + :I, 'F', %3); "
                                      "I = I + 1; END END")
                           .arg(t.filas)
                           .arg(siguiente_)
                           .arg(QLatin1String(t.importe)));
            siguiente_ += t.filas;
        }
    }
    int filas() const { return siguiente_ - 1; }

    // The grid with the sum of IMPORTE in its footer, shown and painted.
    prueba::Ventana<ui::DbGrid> rejilla()
    {
        auto *m = new ui::DatasetModel(&dsDatos);
        m->addColumn("NOMBRE", "Nombre");
        m->addColumn("IMPORTE", "Importe", ui::DatasetModel::Money);
        auto *g = new ui::DbGrid(m);
        m->setParent(g);
        g->showFooterSum("IMPORTE");
        g->resize(600, 300);
        prueba::muestraActiva(g);
        QApplication::processEvents();
        return prueba::Ventana<ui::DbGrid>(g, true);
    }

    int siguiente_ = 1;
};

struct CasoSuma {
    const char *nombre;
    std::vector<Tramo> tramos;
    qint64 diezmilesimas;  // the sum of the rows, each rounded to ten-thousandths
    const char *pie;       // what the footer shows
};

void PrintTo(const CasoSuma &c, std::ostream *os) { *os << c.nombre; }

class SumaDeTodasLasFilas : public SumasPie, public ::testing::WithParamInterface<CasoSuma> {};

TEST_P(SumaDeTodasLasFilas, TheFooterSumsEveryRowWithoutTheGridReadingThem)
{
    anade(GetParam().tramos);
    qryDatos.setSql(prueba::kFichasSelect);
    qryDatos.open();
    auto g = rejilla();
    EXPECT_EQ(g->footerSumText("IMPORTE"), QLatin1String(GetParam().pie));
    EXPECT_EQ(g->datasetModel()->sum("IMPORTE"), db::Currency::fromRaw(GetParam().diezmilesimas));
    EXPECT_LT(g->datasetModel()->rowCount(), filas());  // the rows below the screen stay unread

    // Read to the end, the grid sums the rows it holds: the same figure.
    qryDatos.fetchAll();
    ASSERT_EQ(g->datasetModel()->rowCount(), filas());
    qryDatos.close();
    qryDatos.open();
    qryDatos.fetchAll();
    EXPECT_EQ(g->footerSumText("IMPORTE"), QLatin1String(GetParam().pie));
    EXPECT_EQ(g->datasetModel()->sum("IMPORTE"), db::Currency::fromRaw(GetParam().diezmilesimas));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SumaDeTodasLasFilas,
    ::testing::Values(
        // 201 half cents: 1,005 shown as 1,01 (each row rounded to cents would give 2,01).
        CasoSuma{"MedioCentimoEnCadaFila", {{201, "0.005"}}, 201 * 50, "1,01"},
        CasoSuma{"ImportesQueNoCabenExactosEnBinario",
                 {{60, "0.1"}, {60, "0.2"}, {60, "2.675"}, {60, "1.005"}}, 60 * 39800, "238,80"},
        CasoSuma{"DevolucionesNegativasYImportesVacios", {{120, "12.5"}, {60, "-12.5"}, {60, "NULL"}}, 60 * 125000,
                 "750,00"},
        CasoSuma{"ImportesMayoresQueUnEnteroEnCentimos", {{220, "21474836.48"}}, 220 * 214748364800LL,
                 "4.724.464.025,60"},
        CasoSuma{"MediaDiezmilesimaNegativaRedondeaLejosDelCero", {{30, "-0.00005"}, {30, "0.00015"}},
                 30 * -1 + 30 * 2, "0,00"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(SumasPie, TheSumsFollowAFilterAReopeningAndARefresh)
{
    anade({{100, "10"}, {100, "0.5"}});  // fichas 1-100 owe 10, 101-200 owe 0,50
    qryDatos.setSql(QStringLiteral("SELECT CODIGO, NOMBRE, IMPORTE FROM PRUEBA_FICHAS WHERE CODIGO > :DESDE "
                                   "ORDER BY CODIGO"));
    qryDatos.paramByName("DESDE").setValue(QVariant(0));
    qryDatos.open();
    auto g = rejilla();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "1.050,00");

    // The list filtered: its parameter reaches the sum.
    qryDatos.close();
    qryDatos.paramByName("DESDE").setValue(150);
    qryDatos.open();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "25,00");

    // A payment changes a row below the screen; the list is reopened, then refreshed.
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET IMPORTE = 100.25 WHERE CODIGO = 199");
    qryDatos.close();
    qryDatos.open();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "124,75");
    bd.ejecuta("UPDATE PRUEBA_FICHAS SET IMPORTE = NULL WHERE CODIGO = 198");
    qryDatos.refresh();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "124,25");
    EXPECT_LT(g->datasetModel()->rowCount(), 50);
}

TEST_F(SumasPie, AChangeNotYetSavedCountsInTheSum)
{
    anade({{150, "2"}});
    qryDatos.setSql(prueba::kFichasSelect);
    qryDatos.open();
    auto g = rejilla();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "300,00");
    EXPECT_LT(g->datasetModel()->rowCount(), filas());
    // A clerk types "12.5" over the first amount: the footer follows the cell, not the database.
    qryDatos.edit();
    qryDatos.fieldByName("IMPORTE").setValue(12.5);
    EXPECT_EQ(g->footerSumText("IMPORTE"), "310,50");
    qryDatos.post();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "310,50");
    qryDatos.cancelUpdates();
    EXPECT_EQ(g->footerSumText("IMPORTE"), "300,00");
}

struct CasoOrden {
    const char *nombre;
    const char *sql;
    const char *sinOrden;
};

void PrintTo(const CasoOrden &c, std::ostream *os) { *os << c.nombre; }

class SinOrden : public ::testing::TestWithParam<CasoOrden> {};

TEST_P(SinOrden, TheSumsReadTheSameRowsWithoutSortingThem)
{
    EXPECT_EQ(ui::withoutOrderBy(QLatin1String(GetParam().sql)), QLatin1String(GetParam().sinOrden));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SinOrden,
    ::testing::Values(
        CasoOrden{"OrdenAlFinal", "SELECT A FROM T WHERE B = :B ORDER BY A, C", "SELECT A FROM T WHERE B = :B "},
        CasoOrden{"OrdenDentroDeUnaSubconsultaSeQueda",
                  "SELECT A FROM T WHERE A IN (SELECT FIRST 1 A FROM U ORDER BY A) order by a desc nulls first",
                  "SELECT A FROM T WHERE A IN (SELECT FIRST 1 A FROM U ORDER BY A) "},
        CasoOrden{"OrdenEnUnTextoOUnComentario", "SELECT 'ORDER BY' AS X /* ORDER BY */ FROM T -- ORDER BY\n",
                  "SELECT 'ORDER BY' AS X /* ORDER BY */ FROM T -- ORDER BY\n"},
        CasoOrden{"LasPrimerasFilasDependenDelOrden", "SELECT FIRST 10 A FROM T ORDER BY A",
                  "SELECT FIRST 10 A FROM T ORDER BY A"},
        CasoOrden{"LasFilasDeUnTramoDependenDelOrden", "SELECT A FROM T ORDER BY A ROWS 1 TO 10",
                  "SELECT A FROM T ORDER BY A ROWS 1 TO 10"}),
    [](const auto &info) { return std::string(info.param.nombre); });

}  // namespace
