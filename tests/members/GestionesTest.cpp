// The tasks: their check, the browser's statements and counts, the task window with its
// action and follow-up editors, the browser and its two report dialogs.
#include "members/Gestiones.h"
#include "support/Calendario.h"
#include "members/FiltrosGestiones.h"
#include "members/frmGestiones.h"
#include "members/frmListadoGestiones.h"
#include "members/frmListarGestiones.h"
#include "members/frmTareas.h"

#include "FixturaGestiones.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QBarSet>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QPieSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

const char *const kGuardarAntes = "Debe guardar previamente los datos";

// Opens the statement with its parameters bound and returns how many rows it yields.
int Cuenta(const CondicionSql &c)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    q.open();
    return q.recordCount();
}

// The sum of the CUANTOS column of a count statement.
int Suma(const CondicionSql &c)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    int n = 0;
    // Each grouped row's CUANTOS is added, so the total equals the tasks the grouped statement
    // covers.
    for (q.open(); !q.eof(); q.next())
        n += q.fieldByName("CUANTOS").asInteger();
    return n;
}

// ---------------------------------------------------------------- the check

struct CasoComprobacion {
    const char *nombre;
    std::function<void(DatosGestion &)> cambia;
    const char *mensaje;  // empty: accepted
    // The field expected alongside the message; it is empty when the task is accepted.
    const char *campo;
};

class ComprobacionGestionTest : public ::testing::TestWithParam<CasoComprobacion> {};

// A task that passes every rule; each case changes a copy of it.
DatosGestion GestionValida()
{
    return {"BARRIO ALTO", "Ha llamado", 1, QDateTime(QDate(2026, 3, 1), QTime(10, 0)), "ANA", "LA LUZ"};
}

// Where it can, each case breaks two rules, so the expected message shows that the earlier rule
// wins. For example, no entry and no type reports the entry.
TEST_P(ComprobacionGestionTest, TheFirstBrokenRuleIsReportedWithItsField)
{
    DatosGestion g = GestionValida();
    GetParam().cambia(g);
    const FalloGestion f = CompruebaGestion(g);
    EXPECT_EQ(f.mensaje, QString::fromUtf8(GetParam().mensaje));
    EXPECT_EQ(f.campo, QString::fromUtf8(GetParam().campo));
}

// The cases fix the rule order: association, entry, type, date, origin, reason. The date must be
// on or after 1 January 1980. An origin or reason of only blanks counts as missing. Test names
// come from nombre.
INSTANTIATE_TEST_SUITE_P(
    Reglas, ComprobacionGestionTest,
    ::testing::Values(
        CasoComprobacion{"todo_vacio_la_asociacion_primero", [](DatosGestion &g) { g = {}; },
                         "Debe indicar la asociacion", "NOMBRE"},
        CasoComprobacion{"sin_entrada_ni_tipo_la_entrada", [](DatosGestion &g) { g.accion.clear(); g.tipo = {}; },
                         "Debe indicar el tipo de entrada", "ACCION"},
        CasoComprobacion{"sin_tipo_ni_fecha_el_tipo", [](DatosGestion &g) { g.tipo = {}; g.inicio = {}; },
                         "Debe indicar el tipo de gestión", "TIPO"},
        CasoComprobacion{"sin_fecha", [](DatosGestion &g) { g.inicio = {}; g.origen.clear(); },
                         "Debe indicar una fecha de alta correcta", "INICIO_LLAMADA"},
        CasoComprobacion{"el_31_12_1979", [](DatosGestion &g) { g.inicio = QDateTime(QDate(1979, 12, 31), QTime(23, 59)); },
                         "Debe indicar una fecha de alta correcta", "INICIO_LLAMADA"},
        CasoComprobacion{"el_01_01_1980_vale", [](DatosGestion &g) { g.inicio = QDateTime(QDate(1980, 1, 1), QTime(0, 0)); },
                         "", ""},
        CasoComprobacion{"origen_en_blanco", [](DatosGestion &g) { g.origen = "   "; g.motivo.clear(); },
                         "Debe indicar el origen de la gestión", "ORIGEN"},
        CasoComprobacion{"motivo_en_blanco", [](DatosGestion &g) { g.motivo = " \n "; },
                         "Debe indicar el motivo de la gestión", "GESTION"},
        CasoComprobacion{"completa", [](DatosGestion &) {}, "", ""}),
    [](const ::testing::TestParamInfo<CasoComprobacion> &i) { return std::string(i.param.nombre); });

// ---------------------------------------------------------------- the browser's statements

struct CasoFiltro {
    const char *nombre;
    std::function<void(FiltroGestiones &)> filtra;
    int lista;    // tasks listed (and counted by type)
    int entradas; // tasks counted by entry kind (the untyped ones too)
};

// Each case gets a fresh module loaded with the task fixture.
class FiltroGestionesTest : public ::testing::TestWithParam<CasoFiltro> {
protected:
    FiltroGestionesTest() { CreaGestionesPrueba(m); }
    ModuloDatosPrueba m;
};

// The default filter starts at last year: tasks 1,1, 1,2, 1,3, 2,1 and 2,3 are listed (5). The
// untyped task 2,2 appears only in the count by entry (6), and task 2,4 from two years ago is left
// out.
TEST_P(FiltroGestionesTest, TheListAndBothCountsFollowTheSameFilters)
{
    FiltroGestiones f;
    f.anio = prueba::anio(-1);
    GetParam().filtra(f);
    EXPECT_EQ(Cuenta(SqlGestiones(f)), GetParam().lista);
    EXPECT_EQ(Suma(SqlGestionesPorTipo(f)), GetParam().lista);
    EXPECT_EQ(Suma(SqlGestionesPorEntrada(f)), GetParam().entradas);
}

// Traced on the fixture: CUMBRE NEVADA lists 2,1 and 2,3, with 2,2 added by entry. "BARR" as the
// upper name bound still keeps BARRIO ALTO's three tasks. Type 1 gives 1,1 and 2,1, while type 3
// gives only 1,3. Pending tasks are 1,1, 1,3 and 2,3, plus 2,2 by entry. " EXP-9 " matches 1,3
// despite its blanks. A quoted text matches nothing, so it is bound as a value.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroGestionesTest,
    ::testing::Values(
        CasoFiltro{"desde_el_anio_pasado", [](FiltroGestiones &) {}, 5, 6},
        CasoFiltro{"desde_hace_dos_anios", [](FiltroGestiones &f) { f.anio = prueba::anio(-2); }, 6, 7},
        CasoFiltro{"una_asociacion_por_su_nombre",
                   [](FiltroGestiones &f) { f.desdeComunidad = f.hastaComunidad = "CUMBRE NEVADA"; }, 2, 3},
        CasoFiltro{"hasta_un_principio_de_nombre", [](FiltroGestiones &f) { f.hastaComunidad = "BARR"; }, 3, 3},
        CasoFiltro{"una_entrada", [](FiltroGestiones &f) { f.accion = "Ha llamado"; }, 1, 1},
        CasoFiltro{"el_tipo_por_su_codigo", [](FiltroGestiones &f) { f.tipo = 1; }, 2, 2},
        CasoFiltro{"el_otro_tipo_de_igual_descripcion", [](FiltroGestiones &f) { f.tipo = 3; }, 1, 1},
        CasoFiltro{"pendientes", [](FiltroGestiones &f) { f.estado = FiltroGestiones::Pendientes; }, 3, 4},
        CasoFiltro{"realizadas", [](FiltroGestiones &f) { f.estado = FiltroGestiones::Realizadas; }, 2, 2},
        CasoFiltro{"un_expediente", [](FiltroGestiones &f) { f.expediente = " EXP-9 "; }, 1, 1},
        CasoFiltro{"un_texto_con_comilla_es_un_valor", [](FiltroGestiones &f) { f.expediente = "X' OR '1'='1"; }, 0, 0}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

// The layout name gains N for pending tasks and S for done ones; the supplier report puts P before
// that suffix.
TEST(InformesGestionesTest, EachStateHasItsLayout)
{
    EXPECT_EQ(InformeGestiones(FiltroGestiones::Todas), "aso_gestiones");
    EXPECT_EQ(InformeGestiones(FiltroGestiones::Pendientes), "aso_gestionesN");
    EXPECT_EQ(InformeGestiones(FiltroGestiones::Realizadas), "aso_gestionesS");
    EXPECT_EQ(InformeGestionesProveedor(FiltroGestiones::Todas), "aso_gestionesP");
    EXPECT_EQ(InformeGestionesProveedor(FiltroGestiones::Pendientes), "aso_gestionesPN");
    EXPECT_EQ(InformeGestionesProveedor(FiltroGestiones::Realizadas), "aso_gestionesPS");
}

}  // namespace
