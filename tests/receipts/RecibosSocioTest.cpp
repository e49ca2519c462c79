// The receipts of one member: every association's receipts newest first, a one-off
// receipt from "Nuevo", and the shared receipt commands with this window's differences
// (today for the payments a return removes, the open cash windows reopened).
#include "receipts/frmRecibosSocio.h"

#include <QAction>
#include <QFile>
#include <QDialog>
#include <QMenu>

#include "FixturaRecibos.h"
#include "accounting/frmGastos.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmDevolucion.h"
#include "receipts/frmGeneraRecibo.h"
#include "support/HojaPrueba.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;

namespace {

// Builds a QString from UTF-8 text, for literals with accents such as Ñ and ¿.
QString Q(const char *t) { return QString::fromUtf8(t); }

// Member 101 also has a receipt of 15 in a second association, not domiciled, newer
// than its March one.
class RecibosSocioTest : public FixturaRecibos {
protected:
    // Adds association 2 with a remittance and a 15 receipt for member 101 issued on 1 April 2025.
    // SUMA_SALDO_PENDIENTE is then called with association 2 and 15, and the result is committed.
    RecibosSocioTest()
    {
        m.ejecuta(Q("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (2, 'PEÑA LA SOLEA')"));
        m.ejecuta("INSERT INTO REMESAS (CODREMESAS, CODCOMUNIDAD, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                  "VALUES (900, 2, 'CUOTA PEÑA', '01.04.2025', '01.04.2025')");
        // Department "7" and no bank text, so the grid lists this receipt in row 0 with an empty
        // account column.
        m.ejecuta(Q("INSERT INTO VOLUNTA (CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, DEPARTAMENTO, CODREMESAS, "
                    "FECHAEMISION, FECHACARGO, MESEMISION, ANOEMISION, EUROPRINCIPAL, EUROIMPORTE) VALUES (101, "
                    "'ALONSO PEREZ, ANA', 2, 'PEÑA LA SOLEA', '7', 900, '01.04.2025', '01.04.2025', 4, 2025, 15, 15)"));
        m.ejecuta("EXECUTE PROCEDURE SUMA_SALDO_PENDIENTE 2, 15");
        dm->transacion.commitRetaining();
    }

    // Opens the member window and loads the member with the name from CLIENTES, which the title
    // then shows.
    prueba::Ventana<TfrmRecibosInmueble> abre(int socio = 101)
    {
        auto w = prueba::abre<TfrmRecibosInmueble>();
        w->Abre(socio, m.valor(QStringLiteral("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = %1").arg(socio)).toString());
        return w;
    }
    // The association's SALDOPENDIENTE in cents, so 15.00 reads as 1500.
    qint64 pendiente(int asociacion)
    {
        return centimosDurables(
            QStringLiteral("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = %1").arg(asociacion));
    }
};

TEST_F(RecibosSocioTest, EveryAssociationsReceiptsAreListedNewestFirstWithTheirBankText)
{
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), "Listado de Recibos del socio: ALONSO PEREZ, ANA");
    auto g = w.rejilla("grTabla");
    // Row 0 is association 2's newer April receipt. Row 1 is the March one, with month 3, year
    // 2025 and the domiciled account.
    ASSERT_EQ(g.filas(), 2);
    EXPECT_EQ(g.celda(0, 1), "7");
    EXPECT_EQ(g.celda(0, 5), "");
    EXPECT_EQ(g.celda(0, 6), "15,00");
    EXPECT_EQ(g.celda(1, 1), "1");
    EXPECT_EQ(g.celda(1, 2), "3");
    EXPECT_EQ(g.celda(1, 3), "2025");
    EXPECT_EQ(g.celda(1, 5), "ES24 2100 3000-1612 3456 7890");
    EXPECT_EQ(g.celda(1, 6), "42,50");
    EXPECT_EQ(w->grTabla->datasetModel()->sum("EUROIMPORTE").roundedToCents().value, 575000);
    // In the initial state, row 1's amount column is drawn in red, and the grid allows selecting
    // several rows.
    EXPECT_EQ(w->grTabla->model()->index(1, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(w->grTabla->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// The spreadsheet holds what the clerk saw: the whole bank account, not its first group.
TEST_F(RecibosSocioTest, LaHojaExportadaLlevaLaCuentaEnteraComoLaMuestraLaLista)
{
    auto w = abre();
    w.pulsa(QStringLiteral("btnExcel"));
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QList<QVariantList> filas = prueba::leeHojaXlsx(guion.abiertos().front());
    // One header row, then one row per receipt in the grid's order. Row 2 is the March receipt
    // with its full account, and row 1 is the April one with no account.
    ASSERT_EQ(filas.size(), 3);
    const int columna = int(filas[0].indexOf(QStringLiteral("Cuenta bancaria")));
    ASSERT_GE(columna, 0);
    EXPECT_EQ(filas[2].value(columna), QStringLiteral("ES24 2100 3000-1612 3456 7890"));
    EXPECT_EQ(filas[1].value(columna), QVariant());
    // The exported spreadsheet is removed after it has been read.
    QFile::remove(guion.abiertos().front());
}

TEST_F(RecibosSocioTest, NewWritesAOneOffReceiptThatTheListShows)
{
    auto w = abre();
    // Scripted before the click: the receipt form must come filled with the member's name and
    // today's date. The confirmation and the success message follow, in that order.
    guion.alAbrir("frmGeneraRecibo", [](QDialog &d) {
        auto g = prueba::conduce<TfrmGeneraRecibo>(d);
        EXPECT_EQ(g->NombreCliente, "ALONSO PEREZ, ANA");
        EXPECT_EQ(g->edFecha->text(), ui::formatDate(QDate::currentDate()));
        g.control("edRemesa").teclea("RECIBO SUELTO");
        g.control("edConcepto1").teclea("FIANZA LOCAL");
        g.control("edImporte1").reemplaza("60");
        g.control("edCuenta1").teclea("7590001");
        g.pulsa("bAceptar");
    });
    guion.esperaQueContenga(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA"), mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mrOk);
    w.pulsa("btnNuevo");
    auto g = w.rejilla("grTabla");
    // The new 60 receipt, dated today, is listed first and takes the member's domiciled account.
    ASSERT_EQ(g.filas(), 3);
    EXPECT_EQ(g.celda(0, 6), "60,00");
    EXPECT_EQ(g.celda(0, 5), "ES24 2100 3000-1612 3456 7890");
}

TEST_F(RecibosSocioTest, AMemberWithoutReceiptsHasNothingPendingAndTheOtherCommandsDoNothing)
{
    // Member 104 has no receipts at all.
    prueba::ciclo::creaSocio(bd(), 104, 1, QStringLiteral("4"), QStringLiteral("DIAZ MORA, PEPA"), QStringLiteral("45678901G"), "", "", "", "", "", "");
    auto w = abre(104);
    EXPECT_EQ(w.rejilla("grTabla").filas(), 0);
    // Collecting from an empty list reports that there is no pending debt.
    guion.espera(Q("Este registro no tiene deuda pendiente"), mtInformation, mbOK, mrOk);
    w.pulsa("mnDarCobro");
    for (const char *orden : {"btnBorrar", "mnDevolucion", "mnAnulaCobro", "btnHistorico", "banterior", "bsiguiente"})
        w.pulsa(orden);  // any message would fail the script
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(RecibosSocioTest, APaidReceiptIsNotDeleted_AnUnpaidOneIsAndLowersThePendingFigure)
{
    // Receipt 101 is fully paid, and association 2's balance is noted before its receipt is
    // deleted.
    cobra(recibo(101), 42.5);
    const qint64 antes = pendiente(2);
    auto w = abre();
    // Row 1 is the paid March receipt, so its deletion is refused and both rows stay.
    w.rejilla("grTabla").selecciona(1);
    guion.espera(Q("El recibo no se puede eliminar porque está cobrado, para eliminarlo debe anular antes el cobro"),
                 mrOk);
    w.pulsa("btnBorrar");
    EXPECT_EQ(w.rejilla("grTabla").filas(), 2);

    // Row 0 is association 2's unpaid 15. Deleting it removes the row and the receipt, and lowers
    // the balance by 1500 cents.
    w.rejilla("grTabla").selecciona(0);
    guion.espera(Q("¿Está seguro de eliminar el registro actual?"), mrYes);
    w.pulsa("btnBorrar");
    EXPECT_EQ(w.rejilla("grTabla").filas(), 1);
    EXPECT_EQ(m.valor("SELECT COUNT(*) FROM VOLUNTA WHERE CODCOMUNIDAD = 2").toInt(), 0);
    EXPECT_EQ(pendiente(2), antes - 1500);
}

TEST_F(RecibosSocioTest, AReturnRemovesThePaymentWithTodayWhileTheHistoryKeepsTheReturnDate)
{
    const int r = recibo(101);
    // Collected by the remittance's direct debit: what the bank can return.
    prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);
    guion.alAbrir("frmDevolucion", [](QDialog &d) {
        auto dv = prueba::conduce<TfrmDevolucion>(d);
        // The return form is given 20 March 2025. The history row keeps that date, while the
        // account movement is dated today.
        dv.control("edFecha").reemplaza("20/03/2025");
        dv.control("edMotivo").teclea("CUENTA CANCELADA");
        dv.pulsa("bAceptar");
    });
    w.pulsa("mnDevolucion");
    EXPECT_EQ(durable("SELECT FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION'")
                  .toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || CAST(CENTIMOS(IMPORTE) AS INTEGER) FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1 AND FECHA = '20.03.2025' "
                                          "AND MOVIMIENTO STARTING WITH 'Devol'").arg(r)),
              Q("Devolución recibo 4250"));
    // After the return, row 1 shows nothing paid and its amount is drawn in blue.
    EXPECT_EQ(w.rejilla("grTabla").celda(1, 7), "0,00");
    EXPECT_EQ(w->grTabla->model()->index(1, 6).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
}

TEST_F(RecibosSocioTest, ACancellationWritesItsHistoryRowWithTheAmount)
{
    const int r = recibo(101);
    cobra(r, 42.5);
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);
    // Cancelling the payment must write an "Anulación Cobro" history row with 4250 cents and leave
    // 0,00 paid.
    guion.espera(Q("¿Desea eliminar el cobro al recibo seleccionado?"), mrYes);
    w.pulsa("mnAnulaCobro");
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || CAST(CENTIMOS(IMPORTE) AS INTEGER) FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1 AND MOVIMIENTO STARTING "
                                          "WITH 'Anula'").arg(r)),
              Q("Anulación Cobro 4250"));
    EXPECT_EQ(w.rejilla("grTabla").celda(1, 7), "0,00");
}

TEST_F(RecibosSocioTest, APaymentHereReopensTheOpenCashWindows)
{
    // A main form and a last association let the cash window and the income/expense window open.
    // Each association search is confirmed with FlatButton1.
    Tmainform principal;
    mainform = &principal;
    UltimaComunidad = QStringLiteral("1");
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    AbreControlCaja();
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    FicheroGastosIngresos();
    auto *caja = qobject_cast<TfrmControlCaja *>(DameFormularioAbierto("frmControlCaja"));
    auto *gastos = qobject_cast<TfrmGastos *>(DameFormularioAbierto("frmGastos"));
    ASSERT_TRUE(caja && gastos);
    int reabiertos = 0;
    // Counts each reopening of the income/expense window's query.
    gastos->qryDatos.afterOpen.add([&](db::Query &) { ++reabiertos; });

    auto w = abre(103);
    // Collecting receipt 103 through the payment dialog pays its 50. The cash window's refreshed
    // query must show this.
    guion.alAbrir("frmDarcobro", [](QDialog &d) { prueba::conduce<QDialog>(d).pulsa("bDarCobro"); });
    w.pulsa("mnDarCobro");
    EXPECT_EQ(w.rejilla("grTabla").celda(0, 7), "50,00");
    EXPECT_EQ(reabiertos, 1);
    ASSERT_TRUE(caja->qryDatos.locate("CODRECAUDACION", recibo(103)));
    EXPECT_DOUBLE_EQ(caja->qryDatos.fieldByName("AEUROIMPORTE").asDouble(), 50.0);

    // Refused or not, the cash windows are read again.
    guion.espera(Q("Este registro no tiene deuda pendiente"), mrOk);
    w.pulsa("mnDarCobro");
    EXPECT_EQ(reabiertos, 2);
    // The windows and globals set here are reset, so later tests start without them.
    delete caja;
    delete gastos;
    mainform = nullptr;
    UltimaComunidad.clear();
}

TEST_F(RecibosSocioTest, TheDotMatrixEntryFindsItsLayoutWhateverTheCase)
{
    const QString antes = RutaDatos;
    // Reports are read from the shipped data folder for this test.
    RutaDatos = QStringLiteral(ASOC_DIR_FUENTES "/data");
    auto w = abre();
    w.rejilla("grTabla").selecciona(1);
    QAction *matricial = w->pmImprimir->findChild<QAction *>("aso_recibomatricial");
    ASSERT_TRUE(matricial);
    // The print menu has six entries. The dot-matrix entry is found by its lowercase object name
    // and must open a preview that contains the member.
    ASSERT_EQ(w->pmImprimir->actions().size(), 6);
    const QString texto = guion.textoDelPrevio([&] { matricial->trigger(); });
    EXPECT_TRUE(texto.contains("ALONSO PEREZ")) << texto.toStdString();
    RutaDatos = antes;
}

}  // namespace
