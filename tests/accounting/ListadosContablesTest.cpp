// The accounting listings: each statement for its filters run on a small file, and the
// dialogs with their date check, their boxes, their messages and their layouts printed
// to PDF.
#include "accounting/ListadosContables.h"
#include "accounting/EnlacesContables.h"
#include "accounting/frmListadosContables.h"

#include "FixturaContable.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/Report.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// One row of the query table. nombre becomes the gtest case name through the instantiation's name
// generator, so it must be a distinct identifier. campo is read with fieldByName, and esperados is
// the comma-joined list of its trimmed values.
struct CasoConsulta {
    const char *nombre;
    // Every builder takes the filter and a reference date. Saldos and Honorarios wrap builders
    // that take only the filter, so the date is dropped for them.
    CondicionSql (*sentencia)(const FiltroContable &, const QDate &);
    std::function<void(FiltroContable &)> filtro;
    const char *campo;      // the field listed
    const char *esperados;  // its values, in order
};

// A fixed "today" passed to every builder, so the listings never depend on the clock.
const QDate kHoy(2026, 12, 1);

CondicionSql Saldos(const FiltroContable &f, const QDate &) { return SqlListadoSaldos(f); }
CondicionSql Honorarios(const FiltroContable &f, const QDate &) { return SqlListadoHonorarios(f); }

class ConsultasContablesTest : public ::testing::TestWithParam<CasoConsulta> {
protected:
    // The file only read: one copy for every case.
    static void SetUpTestSuite()
    {
        // The suite's file is built once before the first case and freed after the last. Cases run
        // against it in any order, so none may change its rows.
        m_ = new ModuloDatosPrueba(true);
        CreaDatosContables(*m_);
    }
    static void TearDownTestSuite()
    {
        delete m_;
        // Reset to null so a later suite in the same process never sees a freed module.
        m_ = nullptr;
    }
    static inline ModuloDatosPrueba *m_ = nullptr;
};

// Builds the filter from its defaults, lets the case's lambda change it, then asks the statement
// builder for SQL text plus parameters at the fixed date kHoy. The query runs on the global dm
// connection and transaction, so the suite's file must already be there. A failure prints the SQL
// text.
TEST_P(ConsultasContablesTest, ListsTheRowsTheFilterTakes)
{
    const CasoConsulta &c = GetParam();
    FiltroContable f;
    c.filtro(f);
    const CondicionSql s = c.sentencia(f, kHoy);
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(s.texto);
    // Parameters are bound after setSql, onto the query that now holds the statement's text.
    s.PonParametros(q);
    q.open();
    QStringList l;
    // Each value is trimmed before joining, so padding can't change the comparison. No rows joins
    // to "", which is how the "NoDanFilas" cases expect an empty result.
    for (; !q.eof(); q.next())
        l << q.fieldByName(QLatin1String(c.campo)).asString().trimmed();
    EXPECT_EQ(l.join(',').toStdString(), c.esperados) << s.texto.toStdString();
}

// Leaves every filter field at its default, which gives the unfiltered listing of each statement.
void Nada(FiltroContable &) {}

// The expected orders show each statement's sort: unfiltered expenses come as 6,5,3,4,2,1, not by
// code. Invoices list 1,2 with both boxes at their defaults, 1 with pendientes cleared and 2 with
// emitidas cleared, so both flags default to true. In 347, rows with no supplier form their own
// group with an empty CIF and come first.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConsultasContablesTest,
    ::testing::Values(
        CasoConsulta{"GastosSinFiltroTodasPorFecha", SqlListadoGastosIngresos, Nada, "CODIGO", "6,5,3,4,2,1"},
        CasoConsulta{"GastosDeLasAsociacionesQueEmpiezanPorAsoc", SqlListadoGastosIngresos,
                     [](FiltroContable &f) { f.desdeComunidad = f.hastaComunidad = "ASOC"; }, "CODIGO", "6,5,3,2,1"},
        CasoConsulta{"GastosDeLaCuenta43", SqlListadoGastosIngresos,
                     [](FiltroContable &f) { f.desdeCuenta = f.hastaCuenta = "43"; }, "CODIGO", "5"},
        CasoConsulta{"GastosEntreFechas", SqlListadoGastosIngresos,
                     [](FiltroContable &f) { f.desde = QDate(2026, 3, 1); f.hasta = QDate(2026, 5, 15); }, "CODIGO",
                     "3,4,2"},
        CasoConsulta{"GastosConFechasInvertidasNoDanFilas", SqlListadoGastosIngresos,
                     [](FiltroContable &f) { f.desde = QDate(2026, 5, 15); f.hasta = QDate(2026, 3, 1); }, "CODIGO", ""},
        CasoConsulta{"SaldosPorAsociacion", Saldos, Nada, "CODIGO1", "1,2"},
        CasoConsulta{"IvaSoportadoSoloGastosPagadosPorFechaDePago", SqlListadoIvaSoportado,
                     [](FiltroContable &f) { f.desde = QDate(2026, 1, 1); }, "CODIGO", "3,1"},
        CasoConsulta{"IvaSoportadoDeTodas", SqlListadoIvaSoportado, Nada, "CODIGO", "3,1,6"},
        CasoConsulta{"HonorariosPorNombre", Honorarios, Nada, "CODIGO", "1,3,2"},
        CasoConsulta{"FacturasAmbas", SqlListadoFacturasHonorarios, Nada, "CODFACTURA", "1,2"},
        CasoConsulta{"FacturasEmitidas", SqlListadoFacturasHonorarios, [](FiltroContable &f) { f.pendientes = false; },
                     "CODFACTURA", "1"},
        CasoConsulta{"FacturasPendientes", SqlListadoFacturasHonorarios, [](FiltroContable &f) { f.emitidas = false; },
                     "CODFACTURA", "2"},
        CasoConsulta{"FacturasConFechasInvertidasNoDanFilas", SqlListadoFacturasHonorarios,
                     [](FiltroContable &f) { f.desde = QDate(2026, 3, 1); f.hasta = QDate(2026, 1, 1); }, "CODFACTURA",
                     ""},
        CasoConsulta{"MovimientosDeLaRiberaDeUnDia", SqlListadoMovimientosCuentas,
                     [](FiltroContable &f) {
                         // Only the lower association bound is set. Equal desde and hasta select
                         // the single day 20/11/2026.
                         f.desdeComunidad = "CLUB";
                         f.desde = f.hasta = QDate(2026, 11, 20);
                     },
                     "REFERENCIA", "EQUIPACIONES DEL EQUIPO JUVENIL"},
        CasoConsulta{"MovimientosEntreFechas", SqlListadoMovimientosCuentas,
                     [](FiltroContable &f) { f.desde = QDate(2026, 6, 12); f.hasta = QDate(2026, 6, 30); }, "REFRECIBO",
                     "FACTURA 2026/118,COMISION"},
        CasoConsulta{"Proveedores347GastosEIngresosAparte", SqlListado347, Nada, "TIPO",
                     "GASTO,INGRESO,GASTO,GASTO,INGRESO"},
        CasoConsulta{"Proveedores347SinProveedorEsUnGrupoSinCif", SqlListado347, Nada, "CIF",
                     ",,B41222222,B41111111,B41111111"}),
    [](const ::testing::TestParamInfo<CasoConsulta> &i) { return std::string(i.param.nombre); });

// Runs the 347 statement unfiltered and prints one line per row as name, type and invoiced/paid
// totals. The no-supplier groups have an empty name, so their lines start with a space.
TEST_F(ConsultasContablesTest, TheSupplierTotalsAreSummedPerTypeInCents)
{
    const CondicionSql s = SqlListado347(FiltroContable{}, kHoy);
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(s.texto);
    s.PonParametros(q);
    q.open();
    QStringList l;
    for (; !q.eof(); q.next())
        l << QStringLiteral("%1 %2 %3/%4").arg(q.fieldByName("NOMBREFISCAL").asString(), q.fieldByName("TIPO").asString())
                 .arg(q.fieldByName("TOTALFACTURA").asDouble())
                 .arg(q.fieldByName("TOTALPAGADO").asDouble());
    // QString::arg(double) prints 181.5 and 12 with no trailing zeros. Gastos add to 12 + 212 +
    // 181.5 = 405.5 and ingresos to 80 + 605 = 685, the same totals the GastosIngresos layout
    // prints.
    EXPECT_EQ(l.join('|'), " GASTO 12/0| INGRESO 80/0|ASESORES LEGALES GASTO 212/50|IMPRENTA MINERVA GASTO 181.5/181.5|"
                           "IMPRENTA MINERVA INGRESO 605/605");
}

// The dialogs, each on its own copy.
class ListadosContablesVentanaTest : public ::testing::Test {
protected:
    // Each test gets its own data copy. RutaDatos points at a temporary folder whose informes
    // subfolder holds every aso_*.fr3 layout, so the dialogs load their layouts from there.
    ListadosContablesVentanaTest()
    {
        CreaDatosContables(m);
        RutaDatos = carpeta.ruta();
        QDir().mkpath(carpeta.fichero(QStringLiteral("informes")));
        const QDir origen(QStringLiteral(ASOC_DIR_FUENTES "/data/informes"));
        for (const QString &f : origen.entryList({QStringLiteral("aso_*.fr3")}))
            QFile::copy(origen.filePath(f), carpeta.fichero(QStringLiteral("informes/") + f));
    }
    ~ListadosContablesVentanaTest() override { RutaDatos = rutaAnterior; }

    // Presses the dialog's print button and returns the text of the preview that guion captures.
    QString Previo(prueba::Conductor &w) { return guion.textoDelPrevio([&] { w.pulsa("bImprimir"); }); }

    ModuloDatosPrueba m{true};
    prueba::CarpetaTemporal carpeta;
    // Members are set up before the constructor body runs, so this captures the path in force
    // before the body changes RutaDatos. The destructor puts it back.
    QString rutaAnterior = RutaDatos;
    Guion guion;
};

// Three dialogs refuse a reversed range with an error before querying. The gastos/ingresos and
// invoice dialogs run the query anyway and get no rows, matching the "NoDanFilas" query cases.
TEST_F(ListadosContablesVentanaTest, ReversedDatesStopTheThreeCheckedDialogs)
{
    const QString mensaje = QStringLiteral("La fecha incio debe ser menor o igual que la fecha hasta");
    // A generic lambda, so one body drives each dialog's window type. The expected error is queued
    // before print is pressed, and pendientes() must fall to 0 once it has been shown.
    auto prueba = [&](auto w) {
        w.control("edDesdeFecha").teclea("02/03/2026");
        w.control("edHastaFecha").teclea("01/03/2026");
        guion.espera(mensaje, mtError, mbOK, mrOk);
        w.pulsa("bImprimir");
        EXPECT_EQ(guion.pendientes(), 0) << w->objectName().toStdString();
    };
    prueba(prueba::abre<TfrmIvaSoportado>());
    prueba(prueba::abre<TfrmListadoMovimientos>());
    prueba(prueba::abre<Tfrm347>());
    // The other two dated dialogs print nothing: no rows.
    auto g = prueba::abre<TfrmListadoGastosIngresos>();
    g.control("edDesdeFecha").teclea("02/03/2026");
    g.control("edHastaFecha").teclea("01/03/2026");
    guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
    g.pulsa("bImprimir");
    auto fh = prueba::abre<TfrmListadoFacturaHonorario>();
    fh.control("edDesdeFecha").teclea("02/03/2026");
    fh.control("edHastaFecha").teclea("01/03/2026");
    guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
    fh.pulsa("bImprimir");
    EXPECT_EQ(guion.pendientes(), 0);
}

// Clearing one box leaves the other checked, and clearing the second checks the first again, so
// the filter ends as emitidas only. The preview then holds the January invoice and not the
// February one.
TEST_F(ListadosContablesVentanaTest, TheInvoiceBoxesCannotBothBeUnchecked)
{
    auto w = prueba::abre<TfrmListadoFacturaHonorario>();
    EXPECT_EQ(w->windowTitle(), "Informes Factura de Honorarios");
    w->chkEmitidas->setChecked(false);
    EXPECT_TRUE(w->chkPendientes->isChecked());
    w->chkPendientes->setChecked(false);
    EXPECT_TRUE(w->chkEmitidas->isChecked());
    EXPECT_FALSE(w->Filtro().pendientes);
    const QString t = Previo(w);
    EXPECT_TRUE(t.contains("FACTURAS DE HONORARIOS")) << t.toStdString();
    EXPECT_TRUE(t.contains("HONORARIOS ENERO"));
    EXPECT_FALSE(t.contains("HONORARIOS FEBRERO"));
    EXPECT_TRUE(t.contains("Número de facturas: 1"));
}

// With no account-selection hook bound, the picker buttons stay disabled. The edit boxes still
// accept digits, and typing "4a3" leaves "43".
TEST_F(ListadosContablesVentanaTest, TheAccountPickersWaitForTheChartOfAccounts)
{
    auto w = prueba::abre<TfrmListadoGastosIngresos>();
    EXPECT_FALSE(w.habilitado("bDesdeCuenta"));
    EXPECT_FALSE(w.habilitado("bHastaCuenta"));
    w.control("edDesdeCuenta").teclea("4a3");  // digits only
    EXPECT_EQ(w.control("edDesdeCuenta").texto(), "43");
    w.control("edHastaCuenta").teclea("43");
    const QString t = Previo(w);
    EXPECT_TRUE(t.contains("CUOTA DERRAMA")) << t.toStdString();
    EXPECT_FALSE(t.contains("CARTELES"));
}

// Binds the hook, which records what it is given. Pressing the picker passes the box's current
// text "62" and writes the returned account into the box. Enlaces is reset at the end so later
// tests see the unbound default.
TEST_F(ListadosContablesVentanaTest, TheAccountPickerOnceBoundFillsTheAccount)
{
    QStringList pedidas;
    Enlaces().SeleccionaCuentaContable = [&](const QString &inicial) {
        pedidas << inicial;
        return QStringLiteral("6290001");
    };
    auto w = prueba::abre<TfrmListadoGastosIngresos>();
    w.control("edHastaCuenta").teclea("62");
    EXPECT_TRUE(w.pulsa("bHastaCuenta"));
    EXPECT_EQ(w.control("edHastaCuenta").texto(), "6290001");
    EXPECT_EQ(pedidas, QStringList{"62"});
    Enlaces() = EnlacesContables{};
}

// No association starts at or after "ZZZ", so print shows the no-rows confirmation and no report.
TEST_F(ListadosContablesVentanaTest, NoRowsGiveTheMessageAndNoReport)
{
    auto w = prueba::abre<TfrmListadoSaldos>();
    w.control("edDesdeComunidad").teclea("ZZZ");
    guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
    w.pulsa("bImprimir");
    EXPECT_EQ(guion.pendientes(), 0);
}

// Each layout to PDF, read back with pdftotext.
struct CasoInforme {
    // informe is the layout's file name without .fr3. datos is the dataset name the layout reads
    // its rows from.
    const char *nombre;
    const char *informe, *datos;
    CondicionSql (*sentencia)(const FiltroContable &, const QDate &);
    std::vector<const char *> textos;
    // The page count checked in the "Página 1 de N" footer. It is 1 unless the case says
    // otherwise.
    int paginas = 1;
};

// Reuses the dialog fixture for its temporary folder and copied layouts, with a per-case parameter
// added.
class InformesContablesTest : public ListadosContablesVentanaTest, public ::testing::WithParamInterface<CasoInforme> {};

// Drives the report engine directly, with no dialog. It registers the unfiltered statement and the
// EMPRESA table as datasets, loads the layout, exports it to PDF and reads the PDF back as text.
TEST_P(InformesContablesTest, PrintsItsValuesAndSums)
{
    const CasoInforme &c = GetParam();
    const CondicionSql s = c.sentencia(FiltroContable{}, kHoy);
    db::Query q(&dm->datos, &dm->transacion), empresa(&dm->datos, &dm->transacion);
    q.setSql(s.texto);
    s.PonParametros(q);
    q.open();
    empresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    empresa.open();
    report::QueryDataset ds(&q), emp(&empresa);
    report::Report r;
    r.setDataset(QLatin1String(c.datos), &ds);
    // The company dataset must be registered under the name the layout uses. aso_347 spells it in
    // lower case, and the other layouts use "fsEmpresa".
    r.setDataset(QLatin1String(c.informe) == QLatin1String("aso_347") ? QStringLiteral("fsempresa")
                                                                       : QStringLiteral("fsEmpresa"),
                 &emp);
    r.loadFromFile(carpeta.fichero(QStringLiteral("informes/%1.fr3").arg(QLatin1String(c.informe))));
    const QString pdf = carpeta.fichero(QStringLiteral("listado.pdf"));
    r.exportTo(QStringLiteral("pdf"), pdf);
    QString texto;
    // -layout keeps columns on their lines, so a label and its figure stay together. "-" sends the
    // text to standard output, which is captured into texto.
    prueba::ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &texto);
    for (const char *t : c.textos)
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de %1").arg(c.paginas))) << texto.toStdString();
}

// The same adapter as Saldos, kept for the report cases.
CondicionSql Saldos2(const FiltroContable &f, const QDate &) { return SqlListadoSaldos(f); }

// The texts use Spanish number formatting, as in "1.500,00" and "-180,00". The movements layout
// runs to three pages. The gastos and ingresos totals 405,50 and 685,00 are the per-type sums the
// 347 statement returns.
INSTANTIATE_TEST_SUITE_P(
    Casos, InformesContablesTest,
    ::testing::Values(
        CasoInforme{"GastosIngresos", "aso_gastosingresos", "fsGastosIngresos", SqlListadoGastosIngresos,
                    {"LISTADO DE GASTOS E INGRESOS", "MINUTA LETRADO", "20/07/2025", "Total gastos", "405,50",
                     "Total ingresos", "685,00", "Número de apuntes: 6"}},
        CasoInforme{"Saldos", "aso_SaldoCuentas", "fsDatosYY", Saldos2,
                    {"SALDO DE LAS CUENTAS BANCARIAS", "CLUB DEPORTIVO LA RIBERA", "Total saldos", "Número de cuentas: 2"}},
        CasoInforme{"IvaSoportado", "aso_IvaSoportado", "fsDatos", SqlListadoIvaSoportado,
                    {"LISTADO DE I.V.A. SOPORTADO", "ASOCIACION CULTURAL EL OLIVAR", "G41234568", "Total asociación",
                     "63,00", "Total general", "73,50"}},
        CasoInforme{"Honorarios", "aso_honorarios", "fsDatos", Honorarios,
                    {"LISTADO DE HONORARIOS", "60,00", "45,00", "Total honorarios", "105,00"}},
        CasoInforme{"FacturasHonorarios", "aso_HonorariosEntreFechas", "fsDatosXX", SqlListadoFacturasHonorarios,
                    {"FACTURAS DE HONORARIOS", "31/01/2026", "02/02/2026", "127,05", "Número de facturas: 2"}},
        CasoInforme{"Movimientos", "aso_movimientoCuentas", "fsDatosZZ", SqlListadoMovimientosCuentas,
                    {"EXTRACTO DE MOVIMIENTOS DE CUENTAS", "ALQUILER DE PISTAS DEL POLIDEPORTIVO", "-180,00", "1.500,00",
                     "Total movimientos de la cuenta", "Página 3 de 3"},
                    3},
        CasoInforme{"Proveedores347", "aso_347", "fsDatos", SqlListado347,
                    {"MODELO 347", "B41111111", "IMPRENTA MINERVA", "ASESORES LEGALES", "Total gastos", "405,50",
                     "Total ingresos", "685,00"}}),
    [](const ::testing::TestParamInfo<CasoInforme> &i) { return std::string(i.param.nombre); });

}  // namespace
