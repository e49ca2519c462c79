// The member and association listings: the statement for each filter run on a small
// file, and the dialogs with their messages, labels and reports.
#include "members/ListadoSocios.h"
#include "members/frmListadoCliente.h"
#include "members/frmListadoComunidad.h"

#include "FixturaSocios.h"
#include "core/Ajustes.h"
#include "core/frmBuscaContri.h"
#include "core/frmMensajes.h"
#include "platform/report/ReportPreview.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// One case of the filter test: `filtro` sets fields on a default FiltroSocios, and `socios` is
// what Primeros returns for the result, so an empty string means no row at all.
struct CasoListado {
    const char *nombre;
    std::function<void(FiltroSocios &)> filtro;
    const char *socios;  // the names listed, in order, by their first word
};

// Every parameterised case and the TEST_F at 196 run against the single data module built here, so
// none of them may write to it.
class ListadoSociosTest : public ::testing::TestWithParam<CasoListado> {
protected:
    // The file only read: one copy for every case.
    static void SetUpTestSuite()
    {
        // Built once before the first case and filled with the sample members, associations and
        // types; the cases query through `dm`, and m_ only keeps the module alive until
        // TearDownTestSuite.
        m_ = new ModuloDatosPrueba;
        CreaSociosPrueba(*m_);
    }
    static void TearDownTestSuite()
    {
        // Nulled after deleting so a second run of the suite in the same process builds a new
        // module instead of touching a freed one.
        delete m_;
        m_ = nullptr;
    }
    // static inline lets the pointer be defined in the class itself, one for the whole suite.
    static inline ModuloDatosPrueba *m_ = nullptr;
};

// Walks every row from the first and keeps the text before the first blank, joined with commas:
// "BRAVO RUIZ, LUIS" gives "BRAVO", and no rows give "". It leaves the cursor past the last row,
// so callers that read a row afterwards must locate it first.
QString Primeros(db::Query &q, const char *campo)
{
    QStringList l;
    // Rewinds first, so a query already moved or already walked once still yields every row.
    for (q.first(); !q.eof(); q.next())
        l << q.fieldByName(QLatin1String(campo)).asString().section(' ', 0, 0);
    return l.join(',');
}

// The fixed date keeps any date-based part of the statement the same whatever day the suite runs;
// the statement's text is printed when the list differs.
TEST_P(ListadoSociosTest, ListsTheMembersTheFilterTakes)
{
    FiltroSocios f;
    GetParam().filtro(f);
    const CondicionSql c = SqlListadoSocios(f, QDate(2026, 1, 15));
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    // The parameters are bound after setSql and before open, so the statement must already be set
    // for PonParametros to fill it.
    c.PonParametros(q);
    q.open();
    EXPECT_EQ(Primeros(q, "APEYNOM"), QString::fromUtf8(GetParam().socios)) << c.texto.toStdString();
}

// The expected lists pin both membership and order: the default order is by name, while the Codigo
// case puts ALONSO last and the FechaAlta case puts DIAZ and ESTEBAN first.
INSTANTIATE_TEST_SUITE_P(
    Filtros, ListadoSociosTest,
    ::testing::Values(
        CasoListado{"TodoComoEmpiezaListaLosSociosConTipoPorNombre", [](FiltroSocios &) {},
                    "ALONSO,BRAVO,CASTRO,DIAZ,ESTEBAN,HERRERO"},
        CasoListado{"AsociacionesDeBaCTomanLasQueEmpiezanPorBoC",
                    [](FiltroSocios &f) { f.desdeComunidad = "B"; f.hastaComunidad = "C"; },
                    "ALONSO,BRAVO,CASTRO,DIAZ,ESTEBAN"},
        CasoListado{"LimitesDeSocioIguales",
                    [](FiltroSocios &f) { f.desdeSocio = f.hastaSocio = "BRAVO RUIZ, LUIS"; }, "BRAVO"},
        CasoListado{"NacidosEntre1960y1970MasLosAnterioresA1950YSinFecha",
                    [](FiltroSocios &f) { f.desdeNacimiento = {1960, 1, 1}; f.hastaNacimiento = {1970, 12, 31}; },
                    "ALONSO,BRAVO,CASTRO"},
        CasoListado{"AltasHastaUnDiaTomanEseDiaEntero",
                    [](FiltroSocios &f) { f.desdeFecha = {2020, 1, 1}; f.hastaFecha = {2021, 12, 31}; },
                    "ALONSO,BRAVO"},
        CasoListado{"SoloDomiciliados", [](FiltroSocios &f) { f.domiciliacion = FiltroSocios::SoloDomiciliados; },
                    "ALONSO,DIAZ"},
        CasoListado{"SoloNoDomiciliados", [](FiltroSocios &f) { f.domiciliacion = FiltroSocios::SoloNoDomiciliados; },
                    "BRAVO,CASTRO,ESTEBAN,HERRERO"},
        CasoListado{"TipoConComilla", [](FiltroSocios &f) { f.tipoSocio = "O'NEIL JUVENIL"; }, "BRAVO"},
        CasoListado{"DosSeccionesConUnaDescripcionTomanLaDeCodigoMayor",
                    [](FiltroSocios &f) { f.seccion = "FUTBOL"; }, "ALONSO,DIAZ"},
        CasoListado{"Categoria", [](FiltroSocios &f) { f.categoria = "PLATA"; }, "BRAVO"},
        CasoListado{"OrdenPorCodigoComoNumero", [](FiltroSocios &f) { f.orden = FiltroSocios::Codigo; },
                    "BRAVO,CASTRO,DIAZ,ESTEBAN,HERRERO,ALONSO"},
        CasoListado{"OrdenPorFechaDeAltaYNombre", [](FiltroSocios &f) { f.orden = FiltroSocios::FechaAlta; },
                    "DIAZ,ESTEBAN,ALONSO,BRAVO,CASTRO,HERRERO"},
        CasoListado{"OrdenPorNacimientoYNombre", [](FiltroSocios &f) { f.orden = FiltroSocios::FechaNacimiento; },
                    "CASTRO,BRAVO,ALONSO,DIAZ,ESTEBAN,HERRERO"},
        CasoListado{"BajasPorFechaDeBaja",
                    [](FiltroSocios &f) { f.historico = true; f.desdeFecha = {2023, 6, 30}; f.hastaFecha = {2023, 6, 30}; },
                    "GOMEZ"},
        CasoListado{"BajasFueraDelRangoDeBaja",
                    [](FiltroSocios &f) { f.historico = true; f.desdeFecha = {2018, 1, 1}; f.hastaFecha = {2018, 12, 31}; },
                    ""}),
    [](const ::testing::TestParamInfo<CasoListado> &i) { return std::string(i.param.nombre); });

// Has its own data module instead of the suite's because it inserts a member, which would change
// what every shared case lists.
TEST(ListadoSociosSinAltaTest, AMemberSavedWithoutAJoiningDateIsListedUntilADateIsAskedFor)
{
    ModuloDatosPrueba m;
    CreaSociosPrueba(m);
    // The column list leaves out any joining date, so member 90 is stored without one; its name
    // sorts after HERRERO.
    m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, "
                             "PAIS, REGIMENIVA, CODTIPOSOCIO) VALUES (90, 1, '90', 'IBAÑEZ ROS, JULIA', 'CL', 'MAYOR', "
                             "'SEVILLA', 'SEVILLA', 'ESPAÑA', 2, 1)"));
    // A default QDate is invalid, which the filter takes as no limit on that side.
    struct Caso {
        const char *nombre;
        QDate desde, hasta;
        bool listada;
    };
    // Giving either limit drops the member with no joining date; only with both limits empty is it
    // listed.
    const Caso casos[] = {
        {"ambas fechas vacías", {}, {}, true},
        {"solo hasta una fecha", {}, {2030, 12, 31}, false},
        {"desde una fecha", {2020, 1, 1}, {}, false},
    };
    for (const Caso &c : casos) {
        FiltroSocios f;
        f.desdeFecha = c.desde;
        f.hastaFecha = c.hasta;
        const CondicionSql sql = SqlListadoSocios(f, QDate(2026, 1, 15));
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(sql.texto);
        sql.PonParametros(q);
        q.open();
        // locate reports whether member 90 is among the rows, which must match `listada` for that
        // case.
        EXPECT_EQ(q.locate(QStringLiteral("CODIGO"), 90), c.listada) << c.nombre;
        // Only the unlimited case also checks the whole order, with IBAÑEZ last by name.
        if (!c.desde.isValid() && !c.hasta.isValid()) {
            EXPECT_EQ(Primeros(q, "APEYNOM"), QString::fromUtf8("ALONSO,BRAVO,CASTRO,DIAZ,ESTEBAN,HERRERO,IBAÑEZ"));
        }
    }
}

// Uses the suite's shared data; two empty strings ask for every association, each listed once
// whether or not it has a president.
TEST_F(ListadoSociosTest, AnAssociationWithoutPresidentIsListedWithThoseColumnsEmpty)
{
    const CondicionSql c = SqlListadoAsociaciones("", "");
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    q.open();
    EXPECT_EQ(Primeros(q, "NOMBRE"), "BARRIO,CUMBRE,NUEVA,ZOCO");
    // Association 2 has no president, so the joined member columns come back null instead of the
    // row being left out.
    ASSERT_TRUE(q.locate("CODIGO", 2));
    EXPECT_TRUE(q.fieldByName("APEYNOM").isNull());
    EXPECT_TRUE(q.fieldByName("TELEFONO").isNull());
    ASSERT_TRUE(q.locate("CODIGO", 1));
    EXPECT_EQ(q.fieldByName("APEYNOM").asString(), "ALONSO PEREZ, ANA");
    EXPECT_EQ(q.fieldByName("TELEFONO").asString(), "954000001");
}

// The dialogs, each on its own copy.
class ListadosVentanaTest : public ::testing::Test {
protected:
    // Each dialog test gets fresh data and its own temporary report folder; rutaAnterior is set by
    // its initialiser before this body runs, so it holds the path from before PreparaInformes.
    ListadosVentanaTest()
    {
        CreaSociosPrueba(m);
        PreparaInformes(carpeta.ruta());
    }
    // Puts the global RutaDatos back so later tests read reports from where they did before.
    ~ListadosVentanaTest() override { RutaDatos = rutaAnterior; }

    // Presses "Imprimir" expecting the preview; the text of its pages.
    QString Previo(prueba::Conductor &w)
    {
        // Runs the press inside textoDelPrevio, which returns the text of the preview's pages.
        return guion.textoDelPrevio([&] { w.pulsa("bImprimir"); });
    }

    ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

TEST_F(ListadosVentanaTest, TheMemberListStartsWithAllAndPrintsItsReport)
{
    auto w = prueba::abre<TfrmListadoCliente>();
    // The combo lists are filled by this explicit call, so it must come before they are read.
    w->LlenaListas();
    EXPECT_EQ(w->windowTitle(), "Informe de Socios");
    EXPECT_EQ(w->lbDesdeFecha->text(), "Desde Fecha Alta");
    EXPECT_TRUE(w->edDesdeFecha->text().isEmpty());
    // The joining date starts empty, but the birth date starts at a fixed lower bound.
    EXPECT_EQ(w->edDesdeNacimiento->text(), "01/01/1900");
    QStringList tipos;
    for (int i = 0; i < w->cbTipoSocio->count(); ++i)
        tipos << w->cbTipoSocio->itemText(i);
    EXPECT_EQ(tipos.join('|'), "Todos|HONORARIO|NUMERARIO|O'NEIL JUVENIL");  // distinct, alphabetical
    EXPECT_EQ(w->cbSeccion->count(), 3);  // Todos, AJEDREZ, FUTBOL
    EXPECT_FALSE(w->cbCategoria->isEditable());

    const QString t = Previo(w);
    EXPECT_TRUE(t.contains("LISTADO DE SOCIOS")) << t.toStdString();
    EXPECT_TRUE(t.contains("GESTORIA DEL SUR, S.L."));
    // The type name with an apostrophe must reach the printed page as well as the combo.
    for (const char *s : {"ALONSO PEREZ, ANA", "HERRERO PAZ, IRENE", "O'NEIL JUVENIL"})
        EXPECT_TRUE(t.contains(s)) << s;
    EXPECT_FALSE(t.contains("FUENTES SOLA"));
    // Six members, the same six as the unfiltered case of the parameterised test.
    EXPECT_TRUE(t.contains("Total socios: 6"));
}

TEST_F(ListadosVentanaTest, TheHistoryModeListsTheFormerMembersByLeavingDate)
{
    // Passing true opens the history mode, which renames the date labels to the leaving date and
    // lists only former members.
    auto w = prueba::abre<TfrmListadoCliente>(true);
    w->LlenaListas();
    EXPECT_EQ(w->windowTitle(), "Listado de socios dados de baja");
    EXPECT_EQ(w->lbDesdeFecha->text(), "Desde Fecha Baja");
    EXPECT_EQ(w->lbHastaFecha->text(), "Hasta Fecha Baja");
    // Only the lower limit is typed; GOMEZ's leaving date of 30/06/2023 falls after it, while
    // current members such as ALONSO never appear.
    w.control("edDesdeFecha").teclea("01/06/2023");
    const QString t = Previo(w);
    EXPECT_TRUE(t.contains("LISTADO DE SOCIOS DADOS DE BAJA")) << t.toStdString();
    EXPECT_TRUE(t.contains("GOMEZ VIDAL, MARTA"));
    EXPECT_TRUE(t.contains("30/06/2023"));
    EXPECT_FALSE(t.contains("ALONSO"));
}

// A mistyped date in the filter is refused before anything runs, never taken as "no limit".
TEST_F(ListadosVentanaTest, AMistypedDateIsRefusedAndNothingIsListed)
{
    struct Caso {
        const char *control;
        const char *texto;
        const char *mensaje;
    };
    // One impossible day and one impossible month; each message quotes the text and the label of
    // the field.
    const Caso casos[] = {
        {"edDesdeFecha", "31/02/2024", "«31/02/2024» no es una fecha válida en «Desde Fecha Alta»"},
        {"edHastaFecha", "01/13/2026", "«01/13/2026» no es una fecha válida en «Hasta Fecha Alta»"},
    };
    for (const Caso &c : casos) {
        // A new dialog for each case, so the text typed in the previous case is not still in its
        // field.
        auto w = prueba::abre<TfrmListadoCliente>();
        w->LlenaListas();
        w.control(QLatin1String(c.control)).teclea(QLatin1String(c.texto));
        // The message, its type, buttons and answer are announced before the press; pendientes()
        // at 0 afterwards shows it was shown exactly as announced.
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        w.pulsa("bImprimir");  // no preview comes: none was announced
        EXPECT_EQ(guion.pendientes(), 0) << c.texto;
        // After the refusal the focus is put back on the field holding the bad date.
        EXPECT_EQ(QApplication::focusWidget(), w.control(QLatin1String(c.control)).widget()) << c.texto;
    }
}

TEST_F(ListadosVentanaTest, NoRowsGiveTheMessageAndNoReport)
{
    auto w = prueba::abre<TfrmListadoCliente>();
    w->LlenaListas();
    // "ZZZ" as the lowest member name leaves no name in range, so the query returns nothing.
    w.control("edDesdeSocio").teclea("ZZZ");
    guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
    w.pulsa("bImprimir");
    EXPECT_EQ(guion.pendientes(), 0);
}

// Member 3's number is made non-numeric, and ordering by code reads the number as a number;
// esperaError announces an error message of any text, and no preview was announced.
TEST_F(ListadosVentanaTest, OrderingByCodeWithANonNumericNumberShowsTheErrorAndNoReport)
{
    m.ejecuta("UPDATE CLIENTES SET CODIGOSOCIO = 'X7' WHERE CODIGO = 3");
    auto w = prueba::abre<TfrmListadoCliente>();
    w->LlenaListas();
    w.control("cbOrden").elige(QString::fromUtf8("Código"));
    guion.esperaError();
    w.pulsa("bImprimir");
    EXPECT_EQ(guion.pendientes(), 0);
}

// The picker opened by bHastaSocio is driven from the handler: it records the name on the picker's
// current row and confirms it with FlatButton1.
TEST_F(ListadosVentanaTest, TheMemberButtonsPutTheChosenMembersName)
{
    auto w = prueba::abre<TfrmListadoCliente>();
    QString elegido;
    guion.alAbrir("frmBuscaContri", [&](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        elegido = b->qrybuscar.fieldByName("APEYNOM").asString();
        b.pulsa("FlatButton1");
    });
    w.pulsa("bHastaSocio");
    // A non-empty name shows the picker did open and had a row to choose.
    EXPECT_FALSE(elegido.isEmpty());
    EXPECT_EQ(w.control("edHastaSocio").texto(), elegido);
}

TEST_F(ListadosVentanaTest, TheAssociationListPrintsEveryAssociationInTheRange)
{
    auto w = prueba::abre<TfrmListadoComunidad>();
    EXPECT_EQ(w->windowTitle(), "Informe de Asociaciones");
    w.control("edDesdeComunidad").teclea("B");
    // "CUMBRE" as the upper limit still takes "CUMBRE NEVADA", and "B" as the lower limit takes
    // "BARRIO ALTO"; ZOCO VIEJO lies past the range.
    w.control("edHastaComunidad").teclea("CUMBRE");
    const QString t = Previo(w);
    EXPECT_TRUE(t.contains("LISTADO DE ASOCIACIONES")) << t.toStdString();
    EXPECT_TRUE(t.contains("BARRIO ALTO"));
    EXPECT_TRUE(t.contains("CUMBRE NEVADA"));
    EXPECT_TRUE(t.contains("ALONSO PEREZ, ANA"));
    EXPECT_FALSE(t.contains("ZOCO VIEJO"));
    EXPECT_TRUE(t.contains("Total asociaciones: 2"));
}

}  // namespace
