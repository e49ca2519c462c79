// The receipts control window: its status line and row colours, the filter, the history,
// the print entries and the one window that a second opening re-targets; and what the
// commands look like from the window (a row another workstation changed).
#include "receipts/frmControlCaja.h"

#include <QAction>
#include <ostream>
#include <vector>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QSet>

#include "FixturaRecibos.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "core/RutinasTexto.h"
#include "platform/db/Plan.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/EstadoRecibo.h"
#include "receipts/frmFiltro.h"
#include "receipts/frmHistoricoVolunta.h"
#include "support/HojaPrueba.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;
using prueba::OtroPuesto;

namespace {

// Builds expected texts from UTF-8 literals, so accented letters such as Ñ or Ü compare equal to
// the QStrings the window produces.
QString Q(const char *t) { return QString::fromUtf8(t); }

// One row of the status-line table: the receipt's amount, what has been paid, and its cancellation
// date, with the exact text expected. A default-constructed QDate means the receipt is not
// cancelled.
struct CasoEstado {
    const char *nombre;
    double importe, pagado;
    QDate baja;
    const char *linea;
};

// Lets gtest print a failing parameter by its name rather than dumping the struct's bytes.
void PrintTo(const CasoEstado &c, std::ostream *os) { *os << c.nombre; }

class LineaEstadoTest : public ::testing::TestWithParam<CasoEstado> {};

// The pending amount is importe minus pagado, in Spanish format with dots for thousands and a
// comma for decimals. For example 1234567,5 - 0,01 gives 1.234.567,49, and overpaying 30 by 42,25
// gives -12,25. A cancellation date gives the cancelled text even while 42,50 is still owed, and
// equal amounts give the paid text.
TEST_P(LineaEstadoTest, TheStatusLineSaysWhatIsOwed)
{
    const CasoEstado &c = GetParam();
    EXPECT_EQ(LineaEstadoRecibo(c.importe, c.pagado, c.baja), Q(c.linea));
}

// The last argument names each instance after nombre, so a failure reads as
// Casos/LineaEstadoTest.Pagado rather than by an index.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaEstadoTest,
    ::testing::Values(CasoEstado{"DoceConCincuenta", 42.5, 30, {}, "DEUDA PENDIENTE: 12,50"},
                      CasoEstado{"PagadoDeMas", 30, 42.25, {}, "DEUDA PENDIENTE: -12,25"},
                      CasoEstado{"PendienteEntero", 1234, 0, {}, "DEUDA PENDIENTE: 1.234,00"},
                      CasoEstado{"MediaCuotaDeMasDeUnMillon", 1234567.5, 0.01, {}, "DEUDA PENDIENTE: 1.234.567,49"},
                      CasoEstado{"Pagado", 42.5, 42.5, {}, "RECIBO PAGADO TOTALMENTE"},
                      CasoEstado{"DadoDeBaja", 42.5, 0, QDate(2025, 4, 1), "RECIBO DADO DE BAJA: 01/04/2025"}),
    [](const ::testing::TestParamInfo<CasoEstado> &i) { return std::string(i.param.nombre); });

// The four texts are as the grid holds them: a formatted date or empty for baja, S or N for
// devuelto, and the amounts with a decimal comma.
struct CasoColor {
    const char *nombre;
    const char *baja, *devuelto, *importe, *pagado;
    bool seleccionada;
    QColor texto, fondo;  // invalid: the grid's own
};

void PrintTo(const CasoColor &c, std::ostream *os) { *os << c.nombre; }

class ColoresReciboTest : public ::testing::TestWithParam<CasoColor> {};

// A cancellation date gives green and a returned receipt gives blue. An unpaid balance gives red.
// Selection changes only the background. A paid receipt, or one with empty amounts, gets invalid
// colours, and the grid then keeps its own.
TEST_P(ColoresReciboTest, ARowIsColouredByItsState)
{
    const CasoColor &c = GetParam();
    const ui::RowColors r = ColoresRecibo(Q(c.baja), Q(c.devuelto), Q(c.importe), Q(c.pagado), c.seleccionada);
    EXPECT_EQ(r.foreground, c.texto);
    EXPECT_EQ(r.background, c.fondo);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ColoresReciboTest,
    ::testing::Values(
        CasoColor{"DadoDeBajaVerde", "01/04/2025", "S", "42,50", "0,00", false, {0, 128, 0}, {217, 234, 247}},
        CasoColor{"DevueltoAzul", "", "S", "42,50", "0,00", false, {0, 0, 255}, {217, 234, 247}},
        CasoColor{"PendienteRojo", "", "N", "42,50", "30,00", false, {255, 0, 0}, {217, 234, 247}},
        CasoColor{"PendienteSeleccionado", "", "N", "42,50", "30,00", true, {255, 0, 0}, {204, 216, 247}},
        CasoColor{"PagadoSinColor", "", "N", "42,50", "42,50", false, {}, {}},
        CasoColor{"SinImporteSinColor", "01/04/2025", "S", "", "", false, {}, {}}),
    [](const ::testing::TestParamInfo<CasoColor> &i) { return std::string(i.param.nombre); });

// The filter's cases run on seven members: 101 and 102 domiciled, the others not, among
// them GARCIA LOPEZ, GARCIAS MORA, GALVEZ RUIZ and ARGÜELLES SOTO; two remittances (March,
// and June's "CUOTA D'ESTIU"); only 101's March receipt is paid.
class ControlCajaTest : public FixturaRecibos {
protected:
    // Adds members 104 to 107 to association 1 with names that share or nearly share prefixes, for
    // the member filter. It empties VOLUNTA and REMESAS, so the only receipts are those of the two
    // remittances generated here. It pays 101's first receipt. It also sets UltimaComunidad, which
    // the windows read to pick the association, and the destructor clears it so later tests do not
    // inherit it.
    ControlCajaTest()
    {
        const char *nombres[] = {"GARCIA LOPEZ, PEDRO", "GARCIAS MORA, LUIS", "GALVEZ RUIZ, ANA", "ARGÜELLES SOTO, EVA"};
        for (int i = 0; i < 4; ++i)
            prueba::ciclo::creaSocio(bd(), 104 + i, 1, QString::number(4 + i), Q(nombres[i]),
                                     QStringLiteral("1111111%1H").arg(i), "", "", "", "", "", "");
        m.ejecuta("DELETE FROM VOLUNTA");
        m.ejecuta("DELETE FROM REMESAS");
        // Rebuilds the amount table for association 1, so the new members have concept rows for
        // the next UPDATE to set to 20.
        prueba::ciclo::ejecuta(bd(), "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        m.ejecuta("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 20 WHERE CODCONCEPTO = 1 AND CODSOCIO >= 104");
        remesa = prueba::ciclo::generaRemesa(bd(), 1, kEmision, kCargo);
        junio = prueba::ciclo::generaRemesa(bd(), 1, QDate(2025, 6, 5), QDate(2025, 6, 10));
        // The doubled quote is SQL escaping, so the stored text contains an apostrophe for the
        // quoting cases of the filter.
        m.ejecuta(QStringLiteral("UPDATE REMESAS SET TEXTOREMESA = 'CUOTA D''ESTIU' WHERE CODREMESAS = %1").arg(junio));
        cobra(recibo(101), 42.5);
        UltimaComunidad = QStringLiteral("1");
    }
    ~ControlCajaTest() override { UltimaComunidad.clear(); }

    // Opens the window and loads association 1. Every test in this file starts from this state.
    prueba::Ventana<TfrmControlCaja> abre()
    {
        auto w = prueba::abre<TfrmControlCaja>();
        w->AbreAsociacion(1);
        return w;
    }
    // The members of the listed receipts, in the list's order.
    static QString socios(TfrmControlCaja &w)
    {
        QStringList l;
        db::Query &q = w.qryDatos;
        const int col = q.fieldByName(QStringLiteral("CODCLIENTE")).index();
        for (int i = 0; i < q.recordCount(); ++i)
            l << q.value(i, col).toString();
        return l.join(QLatin1Char(' '));
    }
    // The handler must be registered before the click, because the filter dialog opens inside
    // mnActivaFiltro's handling. The handler checks that focus starts on edRemesa, lets the case
    // fill the dialog, then accepts it.
    void filtra(TfrmControlCaja &w, const std::function<void(prueba::Ventana<TfrmFiltro> &)> &persona)
    {
        guion.alAbrir("frmFiltro", [&](QDialog &d) {
            auto f = prueba::conduce<TfrmFiltro>(d);
            EXPECT_EQ(QApplication::focusWidget(), f->edRemesa);
            persona(f);
            f.pulsa("bAceptar");
        });
        prueba::conduce<TfrmControlCaja>(w).pulsa("mnActivaFiltro");
    }
    // Key of the June remittance, set by the constructor. SumasControlCajaTest uses it to alter
    // June's receipts.
    int junio = 0;
};

// Every receipt: the seven members twice, one run for each remittance.
const char *const kTodos = "101 102 103 104 105 106 107 101 102 103 104 105 106 107";

// persona fills the filter dialog, and socios is the member list the filtered window must show.
struct CasoFiltro {
    const char *nombre;
    std::function<void(prueba::Ventana<TfrmFiltro> &)> persona;
    const char *socios;
};

void PrintTo(const CasoFiltro &c, std::ostream *os) { *os << c.nombre; }

class FiltroRecibosTest : public ControlCajaTest, public ::testing::WithParamInterface<CasoFiltro> {};

// Closing and reopening qryDatos must keep the filter's conditions, and mnDesactivaFiltro must
// bring back all fourteen receipts.
TEST_P(FiltroRecibosTest, TheFilterKeepsTheReceiptsAsked_AndSurvivesAReopen)
{
    auto w = abre();
    filtra(*w, GetParam().persona);
    EXPECT_EQ(socios(*w), GetParam().socios);
    w->qryDatos.close();  // as another window reopens the list
    w->qryDatos.open();
    EXPECT_EQ(socios(*w), GetParam().socios);
    w.pulsa("mnDesactivaFiltro");
    EXPECT_EQ(socios(*w), kTodos);
}

using F = prueba::Ventana<TfrmFiltro>;
// Cobrados keeps only 101's paid receipt and Pendientes drops it, while both boxes together filter
// nothing. The lowercase "cuota d'e" matches June's CUOTA D'ESTIU, so case does not matter and the
// apostrophe is escaped. "garc" matches the two members whose names start with GARC, and "ARG"
// matches the one with a diaeresis. A NUL inside the text, or control characters, leave the result
// as if they were absent.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltroRecibosTest,
    ::testing::Values(
        CasoFiltro{"Nada", [](F &) {}, kTodos},
        CasoFiltro{"Cobrados", [](F &f) { f.control("cbCobrados").pulsa(); }, "101"},
        CasoFiltro{"Pendientes", [](F &f) { f.control("cbPendientes").pulsa(); },
                   "102 103 104 105 106 107 101 102 103 104 105 106 107"},
        CasoFiltro{"CobradosYPendientes",
                   [](F &f) { f.control("cbCobrados").pulsa(); f.control("cbPendientes").pulsa(); }, kTodos},
        CasoFiltro{"Domiciliados", [](F &f) { f.control("cbDomiciliados").pulsa(); }, "101 102 101 102"},
        CasoFiltro{"NoDomiciliados", [](F &f) { f.control("cbNoDomiciliados").pulsa(); },
                   "103 104 105 106 107 103 104 105 106 107"},
        CasoFiltro{"RemesaConComilla", [](F &f) { f.control("edRemesa").teclea("cuota d'e"); },
                   "101 102 103 104 105 106 107"},
        CasoFiltro{"Fechas",
                   [](F &f) { f.control("edDesde").teclea("01/03/2025"); f.control("edHasta").teclea("31/03/2025"); },
                   "101 102 103 104 105 106 107"},
        CasoFiltro{"DesdeJunio", [](F &f) { f.control("edDesde").teclea("05/06/2025"); },
                   "101 102 103 104 105 106 107"},
        CasoFiltro{"SocioGarc", [](F &f) { f.control("edSocio").teclea("garc"); }, "104 105 104 105"},
        CasoFiltro{"SocioArgConDieresis", [](F &f) { f.control("edSocio").teclea("ARG"); }, "107 107"},
        CasoFiltro{"SocioConComilla", [](F &f) { f.control("edSocio").teclea("O'NEIL"); }, ""},
        CasoFiltro{"SocioConUnNulPegado",
                   [](F &f) { f->edSocio->setText(QStringLiteral("GAR") + QChar(0) + QStringLiteral("C")); },
                   "104 105 104 105"},
        CasoFiltro{"RemesaConCaracteresDeControl",
                   [](F &f) { f->edRemesa->setText(QStringLiteral("CUOTA\x01 D'E") + QChar(0x7f)); },
                   "101 102 103 104 105 106 107"}),
    [](const ::testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nombre); });

// Each condition is appended as " and ..." to go into the list's query. Typed texts are trimmed
// and their quotes doubled, so " O'NEIL " becomes 'O''NEIL'. The remittance uses like with a
// trailing %, the date is written dd.MM.yyyy, and the member uses starting with. Empty options
// give an empty string.
TEST(ConstruyeVolunta, TypedTextsAreQuotedLiteralsWithTheirQuotesDoubled)
{
    OpcionesFiltroRecibos o;
    o.remesa = QStringLiteral("D'ESTIU");
    o.socio = QStringLiteral(" O'NEIL ");
    o.desde = QDate(2025, 3, 1);
    EXPECT_EQ(TfrmFiltro::construyeVolunta(o),
              " and r.textoRemesa like 'D''ESTIU%' and v.fechaEmision >= '01.03.2025' and v.apeynom starting with 'O''NEIL'");
    EXPECT_EQ(TfrmFiltro::construyeVolunta({}), "");
}

// The error must not close the dialog, and neither may the title bar's close. Once edHasta is
// corrected, filtra's own bAceptar accepts it, and the list is empty because no receipt falls in
// April.
TEST_F(ControlCajaTest, AFromDateAfterTheToDateKeepsTheFilterOpen)
{
    auto w = abre();
    guion.espera(Q("La fecha desde debe ser menor o igual que la fecha hasta"), mtError, mbOK, mrOk);
    filtra(*w, [](F &f) {
        f.control("edDesde").teclea("01/04/2025");
        f.control("edHasta").teclea("31/03/2025");
        f.pulsa("bAceptar");
        EXPECT_TRUE(f.abierta());
        f.cierra();  // the title bar offers no way out
        EXPECT_TRUE(f.abierta());
        f.control("edHasta").reemplaza("30/04/2025");
    });
    EXPECT_EQ(socios(*w), "");
}

// The window opens on row 0, 101's paid receipt, which has one payment. Selecting row 2 moves the
// status line, the payments grid and the detail fields to 103. Column 4 is red for the unpaid
// receipt and has no colour for the paid one. The last check wants the viewport to end at least
// one text line above the grid's bottom, which leaves room for the sums band.
TEST_F(ControlCajaTest, TheWindowShowsTheReceiptItsTitleStatusAndPayments)
{
    auto w = abre();
    EXPECT_EQ(w->lbTitulo->text(), " RECIBOS GENERADOS EN LA ASOCIACION:ASOCIACION DE PRUEBA");
    EXPECT_EQ(w->lbEstado->text(), "RECIBO PAGADO TOTALMENTE");
    EXPECT_EQ(w->grPagos->datasetModel()->rowCount(), 1);
    w.rejilla("grTabla").selecciona(2);  // 103: 50 owed
    EXPECT_EQ(w->lbEstado->text(), "DEUDA PENDIENTE: 50,00");
    EXPECT_EQ(w->grPagos->datasetModel()->rowCount(), 0);
    EXPECT_EQ(w.control("edPOBLACION").texto(), "SEVILLA");
    EXPECT_EQ(w.control("edTEXTOREMESA").texto(), "CUOTAS DE PRUEBA");
    EXPECT_EQ(w.control("edC_BANCO").texto(), "2100");
    const QVariant color = w->grTabla->model()->index(2, 4).data(Qt::ForegroundRole);
    EXPECT_EQ(color.value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(w->grTabla->model()->index(0, 4).data(Qt::ForegroundRole).isValid());
    // The sums have their band under the rows (the headers' layout once took it away).
    EXPECT_LE(w->grTabla->viewport()->geometry().bottom() + w->grTabla->fontMetrics().height(),
              w->grTabla->height());
}

// The other workstation pays 102 and commits after the window has loaded its list, and the inner
// scope ends its session before the click. The refusal must come from the database's current
// state, and afterwards the window stays on 102 and shows it paid.
TEST_F(ControlCajaTest, DeletingARowAnotherWorkstationPaidIsRefusedAndTheListShowsThePayment)
{
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);  // 102, unpaid in the list
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        cobraEn(otro.bd, recibo(102), 42.5);
        otro.tr.commit();
    }
    guion.espera(Q("El recibo no se puede eliminar porque está cobrado, para eliminarlo debe anular antes el cobro"),
                 mrOk);
    w.pulsa("btnBorrar");
    EXPECT_EQ(w->qryDatos.fieldByName("CODRECAUDACION").asInteger(), recibo(102));
    EXPECT_EQ(w->lbEstado->text(), "RECIBO PAGADO TOTALMENTE");
}

// The handler accepts frmDarcobro as it opens. After paying, the reopened list must still be
// positioned on 103, showing it paid with one payment.
TEST_F(ControlCajaTest, APaymentFromTheWindowReopensTheListOnTheReceipt)
{
    auto w = abre();
    w.rejilla("grTabla").selecciona(2);  // 103, not domiciled, nothing on account
    guion.alAbrir("frmDarcobro", [](QDialog &d) { prueba::conduce<QDialog>(d).pulsa("bDarCobro"); });
    w.pulsa("mnDarCobro");
    EXPECT_EQ(w->qryDatos.fieldByName("CODRECAUDACION").asInteger(), recibo(103));
    EXPECT_EQ(w->lbEstado->text(), "RECIBO PAGADO TOTALMENTE");
    EXPECT_EQ(w->grPagos->datasetModel()->rowCount(), 1);
}

// Cancelling a payment from the window: the receipt's payment list shows at once what the
// receipt has left, as the status line does.
struct CasoAnulaPago {
    const char *nombre;
    int socio;
    // Index of the socio's receipt in the list: 0 for 101 and 1 for 102, as both come from the
    // first remittance.
    int fila;                      // of the receipt in the list
    std::vector<double> pagos;     // made before the window opens (101 already paid 42,50 in one)
    int quedan;                    // payments listed after the cancellation
    const char *estado;
};

void PrintTo(const CasoAnulaPago &c, std::ostream *os) { *os << c.nombre; }

class AnulaPagoTest : public ControlCajaTest, public ::testing::WithParamInterface<CasoAnulaPago> {};

// The payments are made before abre so the window loads them. The ASSERT guards against fila
// pointing at another member's receipt. pendientes() being 0 proves that the confirmation was
// asked and answered. Afterwards the window must stay on the same receipt.
TEST_P(AnulaPagoTest, ThePaymentListShowsWhatTheReceiptHasLeft)
{
    const CasoAnulaPago &c = GetParam();
    for (double importe : c.pagos)
        cobra(recibo(c.socio), importe);
    auto w = abre();
    w.rejilla("grTabla").selecciona(c.fila);
    ASSERT_EQ(w->qryDatos.fieldByName("CODRECAUDACION").asInteger(), recibo(c.socio));
    const int antes = w->grPagos->datasetModel()->rowCount();
    guion.espera(Q("¿Desea eliminar el cobro al recibo seleccionado?"), mrYes);
    w.pulsa("mnAnulaCobro");
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(w->qryDatos.fieldByName("CODRECAUDACION").asInteger(), recibo(c.socio));
    EXPECT_EQ(w->lbEstado->text(), Q(c.estado));
    EXPECT_EQ(w->grPagos->datasetModel()->rowCount(), c.quedan) << "before: " << antes;
}

// 102 paid in two halves of 21,25: cancelling one leaves 21,25 owed and one payment listed.
INSTANTIATE_TEST_SUITE_P(
    Casos, AnulaPagoTest,
    ::testing::Values(CasoAnulaPago{"ItsOnlyPaymentLeavesTheListEmpty", 101, 0, {}, 0, "DEUDA PENDIENTE: 42,50"},
                      CasoAnulaPago{"OneOfTwoInstalmentsLeavesTheOther", 102, 1, {21.25, 21.25}, 1,
                                    "DEUDA PENDIENTE: 21,25"}),
    [](const ::testing::TestParamInfo<CasoAnulaPago> &i) { return std::string(i.param.nombre); });

// The payment is cancelled through AnulaCobroRecibo before the window opens, and it asks the same
// confirmation. The history then shows the cancellation in row 0, above the original manual
// payment of 42,50.
TEST_F(ControlCajaTest, TheHistoryIsNewestFirst)
{
    const int r = recibo(101);
    guion.espera(Q("¿Desea eliminar el cobro al recibo seleccionado?"), mrYes);
    ASSERT_EQ(AnulaCobroRecibo(r), ResultadoRecibo::Hecho);
    auto w = abre();
    guion.alAbrir("frmHistoricoVolunta", [](QDialog &d) {
        auto h = prueba::conduce<TfrmHistoricoVolunta>(d);
        EXPECT_EQ(h->windowTitle(), Q("Histórico de movimientos del Recibo"));
        auto g = h.rejilla("cxGrid1");
        ASSERT_EQ(g.filas(), 2);
        EXPECT_EQ(g.celda(0, 2), Q("Anulación Cobro "));
        EXPECT_EQ(g.celda(1, 2), Q("Cobro manual"));
        EXPECT_EQ(g.celda(1, 3), "42,50");
        h.pulsa("bSalir");
    });
    w.pulsa("btnHistorico");
}

// RutaDatos is pointed at the source data so the report layouts are found, and it is restored at
// the end. Each entry's first page becomes a fingerprint: the page size, then each item's kind,
// its rectangle in tenths, and its frame. Six different fingerprints show that no two entries
// share a layout.
TEST_F(ControlCajaTest, TheSixPrintEntriesRenderTheirModels)
{
    const QString antes = RutaDatos;
    RutaDatos = QStringLiteral(ASOC_DIR_FUENTES "/data");
    auto w = abre();
    const QList<QAction *> entradas = w->pmImprimir->actions();
    ASSERT_EQ(entradas.size(), 6);
    // Each layout draws its own boxes and lines: where every item of the first page sits.
    QSet<QString> trazados;
    for (QAction *a : entradas) {
        const report::PreparedReport r = guion.previo([&] { a->trigger(); });
        ASSERT_GT(r.pageCount(), 0) << a->objectName().toStdString();
        EXPECT_TRUE(r.pageText(0).contains(QStringLiteral("ALONSO PEREZ"))) << a->objectName().toStdString();
        QStringList trazado{QStringLiteral("%1x%2").arg(r.pageSize.width()).arg(r.pageSize.height())};
        for (const report::PageItem &i : r.pages[0].items)
            trazado << QStringLiteral("%1:%2,%3,%4,%5:%6")
                           .arg(int(i.kind))
                           .arg(qRound(i.rect.x() * 10))
                           .arg(qRound(i.rect.y() * 10))
                           .arg(qRound(i.rect.width() * 10))
                           .arg(qRound(i.rect.height() * 10))
                           .arg(i.frame);
        trazados.insert(trazado.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(trazados.size(), 6) << "two entries print the same layout";
    RutaDatos = antes;
}

// guion records the file the window asks to open, so the spreadsheet can be read back and then
// deleted. Column 1 holds the name and column 5 the amount.
TEST_F(ControlCajaTest, ExcelOpensASpreadsheetOfEveryReceipt)
{
    auto w = abre();
    w.pulsa("btnExcel");
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString hoja = guion.abiertos().first();
    EXPECT_TRUE(hoja.endsWith(QStringLiteral(".xlsx"))) << hoja.toStdString();
    const QList<QVariantList> filas = prueba::leeHojaXlsx(hoja);
    ASSERT_EQ(filas.size(), 15);  // the captions and the fourteen receipts
    EXPECT_EQ(filas[0].value(1).toString(), "Apellidos y Nombre");
    EXPECT_EQ(filas[1].value(1).toString(), "ALONSO PEREZ, ANA");
    EXPECT_DOUBLE_EQ(filas[1].value(5).toDouble(), 42.5);
    QFile::remove(hoja);
}

// AbreControlCaja needs a main form for its MDI area, so a local one is installed and mainform is
// cleared before it goes out of scope. Each time, the search dialog is accepted with the
// association named by UltimaComunidad. The second opening must reuse the same subwindow, retitle
// it for association 2 and leave it empty. Loading association 1 again shows all receipts, so the
// retarget also dropped the filter.
TEST_F(ControlCajaTest, ASecondOpeningRetargetsTheOneWindow)
{
    Tmainform principal;
    mainform = &principal;
    m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'PEÑA LA SOLEA')");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    AbreControlCaja();
    auto *primera = qobject_cast<TfrmControlCaja *>(DameFormularioAbierto(QStringLiteral("frmControlCaja")));
    ASSERT_NE(primera, nullptr);
    filtra(*primera, [](F &f) { f.control("cbCobrados").pulsa(); });
    EXPECT_EQ(socios(*primera), "101");

    UltimaComunidad = QStringLiteral("2");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    AbreControlCaja();
    EXPECT_EQ(principal.Mdi->subWindowList().size(), 1);
    EXPECT_EQ(DameFormularioAbierto(QStringLiteral("frmControlCaja")), primera);
    EXPECT_EQ(primera->lbTitulo->text(), Q(" RECIBOS GENERADOS EN LA ASOCIACION:PEÑA LA SOLEA"));
    EXPECT_TRUE(primera->qryDatos.isEmpty());
    primera->AbreAsociacion(1);  // the filter went with the change
    EXPECT_EQ(socios(*primera), kTodos);
    mainform = nullptr;
}

// Six remittances of seven receipts, read five at a time: the list is longer than a
// screen and than a batch, and the sums under it still take every receipt.
class SumasControlCajaTest : public ControlCajaTest {
protected:
    // Four more remittances make six, forty-two receipts in all. With batches of five the list is
    // fetched in pieces. lote was captured before the body ran, because members are initialised
    // before it, so the destructor restores the original batch size. commitRetaining makes these
    // changes visible to the window's reads.
    SumasControlCajaTest()
    {
        for (int mes = 7; mes <= 10; ++mes)
            otras.push_back(prueba::ciclo::generaRemesa(bd(), 1, QDate(2025, mes, 5), QDate(2025, mes, 10)));
        // Two receipts of half a cent each.
        m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET EUROIMPORTE = 0.005 WHERE CODCLIENTE = 103 AND CODREMESAS IN (%1, %2)")
                      .arg(junio)
                      .arg(otras[0]));
        cobra(recibo(104), 7.35);  // partly paid at the office
        // 102 of June: 12,50 at the office, the rest by the bank with the June remittance.
        cobra(reciboDe(102, junio), 12.5);
        // Settles June's domiciled receipts by bank, with N for no return. This completes 102's
        // 12,50 payment to the full 42,50 and pays 101's June receipt.
        prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", junio}, {"DEVOLUCION", QStringLiteral("N")}});
        dm->transacion.commitRetaining();
        db::Query::setDefaultBatchSize(5);
    }
    ~SumasControlCajaTest() override { db::Query::setDefaultBatchSize(lote); }
    // recibo() gives one receipt per member. This picks the member's receipt in a given remittance
    // instead.
    int reciboDe(int socio, int deRemesa)
    {
        return prueba::ciclo::valor(bd(), QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 "
                                                         "AND CODREMESAS = %2").arg(socio).arg(deRemesa)).toInt();
    }
    // The owed and paid sums from the grid's footer, joined as "owed / paid".
    static QString pie(TfrmControlCaja &w)
    {
        return w.grTabla->footerSumText(QStringLiteral("EUROIMPORTE")) + QStringLiteral(" / ") +
               w.grTabla->footerSumText(QStringLiteral("AEUROIMPORTE"));
    }
    std::vector<int> otras;
    const int lote = db::Query::defaultBatchSize();
};

TEST_F(SumasControlCajaTest, TheSumsTakeEveryReceiptAfterOpeningAPaymentAFilterAndAReopening)
{
    auto w = abre();
    QApplication::processEvents();
    // 6 x 215 owed, less 2 x 49,995 for the half-cent receipts; paid: 42,50 + 7,35 + 42,50 x 2.
    EXPECT_EQ(pie(*w), "1.190,01 / 134,85");
    // Fewer than 42 fetched rows proves that the sums are computed without reading the whole list.
    EXPECT_LT(w->qryDatos.fetchedCount(), 42);  // the rows below the screen stay unread

    w.rejilla("grTabla").selecciona(2);  // 103 of March, 50 owed, paid from the window
    guion.alAbrir("frmDarcobro", [](QDialog &d) { prueba::conduce<QDialog>(d).pulsa("bDarCobro"); });
    w.pulsa("mnDarCobro");
    EXPECT_EQ(pie(*w), "1.190,01 / 184,85");

    // What is still owed: every receipt but the four paid in full.
    filtra(*w, [](F &f) { f.control("cbPendientes").pulsa(); });
    // The four fully paid receipts were 42,50, 50, 42,50 and 42,50, so 1.190,01 - 177,50 =
    // 1.012,51 owed. Of the remaining receipts only 104's 7,35 has a payment.
    EXPECT_EQ(pie(*w), "1.012,51 / 7,35");
    w->qryDatos.close();  // as another window reopens it
    w->qryDatos.open();
    EXPECT_EQ(pie(*w), "1.012,51 / 7,35");
    w.pulsa("mnDesactivaFiltro");
    EXPECT_EQ(pie(*w), "1.190,01 / 184,85");
    EXPECT_LT(w->qryDatos.fetchedCount(), 42);
}

// Few remittances, as in a young association: the server must still read the receipts in
// the list's order from its index, never sort them all before showing the first.
struct CasoPlan {
    const char *nombre;
    OpcionesFiltroRecibos filtro;
};

void PrintTo(const CasoPlan &c, std::ostream *os) { *os << c.nombre; }

class PlanListaTest : public ControlCajaTest, public ::testing::WithParamInterface<CasoPlan> {};

// Builds the list's SQL as the window does, the base query plus the filter's fragment through
// InsertaAntesOrder. It then asks the server for the plan of the parameter-free text. That plan
// must have no SORT step and must walk the receipts through IX_VOLUNTA_COMUNIDAD_EMISION.
TEST_P(PlanListaTest, TheListWalksTheAssociationsReceiptsInItsOrderWithoutSorting)
{
    const QString sql = InsertaAntesOrder(QLatin1String(TfrmControlCaja::kSqlBase),
                                          TfrmFiltro::construyeVolunta(GetParam().filtro));
    const QString plan = db::planOf(bd(), dm->transacion, db::detail::parseParams(sql).sql);
    EXPECT_FALSE(plan.contains(QLatin1String("SORT"))) << qPrintable(plan);
    EXPECT_TRUE(plan.contains(QLatin1String("V ORDER IX_VOLUNTA_COMUNIDAD_EMISION"))) << qPrintable(plan);
}

// Starts from default options and lets pon set only the fields a case needs.
CasoPlan Caso(const char *nombre, std::function<void(OpcionesFiltroRecibos &)> pon)
{
    CasoPlan c{nombre, {}};
    pon(c.filtro);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Filtros, PlanListaTest,
    ::testing::Values(Caso("SinFiltro", [](OpcionesFiltroRecibos &) {}),
                      Caso("PorRemesa", [](OpcionesFiltroRecibos &o) { o.remesa = QStringLiteral("CUOTA"); }),
                      Caso("PorFechasSocioYPendientes",
                           [](OpcionesFiltroRecibos &o) {
                               o.desde = QDate(2025, 3, 1);
                               o.hasta = QDate(2025, 6, 30);
                               o.socio = QStringLiteral("GARC");
                               o.pendientes = true;
                           })),
    [](const auto &info) { return std::string(info.param.nombre); });

// On the firm's server, as two workstations: a payment the other workstation made first
// is refused, and the list shows the receipt as the database has it now.
class ControlCajaEnServidorTest : private prueba::EnElServidor, public ControlCajaTest {};

// The refusal comes as an information message. Afterwards the stored paid amount is still 4250
// cents, so the other workstation's payment was not doubled, and the window shows the receipt
// paid.
TEST_F(ControlCajaEnServidorTest, PayingAReceiptAnotherWorkstationPaidIsRefusedAndTheListShowsItPaid)
{
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);  // 102, unpaid in the list
    ASSERT_EQ(w->lbEstado->text(), "DEUDA PENDIENTE: 42,50");
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        cobraEn(otro.bd, recibo(102), 42.5);
        otro.tr.commit();
    }
    guion.espera(Q("Este registro no tiene deuda pendiente"), mtInformation, mbOK, mrOk);
    w.pulsa("mnDarCobro");
    EXPECT_EQ(w->qryDatos.fieldByName("CODRECAUDACION").asInteger(), recibo(102));
    EXPECT_EQ(w->lbEstado->text(), "RECIBO PAGADO TOTALMENTE");
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo(102))),
              4250);
}

// The other workstation pays while frmDarcobro is already open. The domiciled warning is answered
// yes first. Then bDarCobro fails with the amount error, because nothing is pending any more, and
// the dialog is rejected. The list ends showing one payment and 4250 stored cents.
TEST_F(ControlCajaEnServidorTest, APaymentDialogOpenWhileAnotherWorkstationPaysIsRefusedAndTheListShowsItPaid)
{
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);  // 102
    guion.alAbrir("frmDarcobro", [&](QDialog &d) {
        {
            OtroPuesto otro(m.bases().ficheroDatos());
            cobraEn(otro.bd, recibo(102), 42.5);
            otro.tr.commit();
        }
        guion.espera(Q("Está intentado dar un cobro de mas importe del pendiente"), mtError, mbOK, mrOk);
        prueba::conduce<QDialog>(d).pulsa("bDarCobro");
        d.reject();
    });
    guion.esperaQueContenga(Q("El recibo está domiciliado"), mrYes);
    w.pulsa("mnDarCobro");
    EXPECT_EQ(w->lbEstado->text(), "RECIBO PAGADO TOTALMENTE");
    EXPECT_EQ(w->grPagos->datasetModel()->rowCount(), 1);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo(102))),
              4250);
}

}  // namespace
