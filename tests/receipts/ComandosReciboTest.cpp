// The commands on one receipt that the receipts control window and a member's receipts
// share: compensation with payments on account, the bank return, the cancellation of a
// payment, the delete and the change of the debit account; decided on the receipt as the
// database holds it and durable once done.
#include "receipts/ComandosRecibo.h"

#include <QLineEdit>
#include <ostream>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FixturaRecibos.h"
#include "accounting/frmCuentaConta.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/Formats.h"
#include "receipts/frmDarcobro.h"
#include "receipts/frmDevolucion.h"
#include "receipts/frmDomiRecibo.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;
using prueba::OtroPuesto;

namespace {

QString Q(const char *t) { return QString::fromUtf8(t); }

// Fixture for the commands on one receipt. Its helpers read values through the durable readers, so
// each check sees only what the command committed, and they seed payments on account for member
// 103.
class ComandosReciboTest : public FixturaRecibos {
protected:
    // Amount paid on the receipt, in cents: a receipt of 50 fully paid reads 5000.
    qint64 pagado(int r)
    {
        return centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r));
    }
    // Sum of the remaining balances of member 103's payments on account, in cents; 0 once every
    // payment has been used up.
    qint64 saldoEntregas()
    {
        return centimosDurables("SELECT SUM(SALDO) FROM COMPENSACIONES WHERE CODPROPIETARIO = 103");
    }
    void entrega(double importe)
    {
        // The amount goes in through QString::arg of a double, so 30 is written as 30 and 12.5 as
        // 12.5 in the SQL.
        m.ejecuta(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, "
                                 "IMPORTEENTREGA, COMENTARIO) VALUES (1, 103, '01.02.2025', %1, 'ENTREGA')")
                      .arg(importe));
        // Commits the new payment on account before the command under test runs, so the command
        // finds it in the database.
        dm->transacion.commitRetaining();
    }
    // The return dialog answered with the date, a reason and the bank's fee.
    void devolucion(const QDate &fecha, const QString &importe)
    {
        // The handler runs only when the dialog opens, after this helper has returned, so fecha
        // and importe are captured by copy rather than by reference.
        guion.alAbrir("frmDevolucion", [=](QDialog &d) {
            auto w = prueba::conduce<TfrmDevolucion>(d);
            // The date field is replaced as a whole; the other fields are typed into.
            w.control("edFecha").reemplaza(ui::formatDate(fecha));
            w.control("edMotivo").teclea("SALDO INSUFICIENTE EN LA CUENTA DEL TITULAR DEL RECIBO");
            w.control("edCuenta").teclea("6260001");
            // An empty importe means no bank fee; tests pass QString() to return a receipt without
            // one.
            w.control("edImporte").teclea(importe);
            w.pulsa("bAceptar");
        });
    }
};

}  // namespace

// Receipt of 50 with 30 on account: 30 is compensated, leaving 20 pending. That 20 is offered in
// the payment dialog as 20,00, and once it is paid the receipt totals 5000 cents.
TEST_F(ComandosReciboTest, ABalanceBelowThePendingIsCompensatedAndTheRestOffered)
{
    const int r = recibo(103);  // 50, not domiciled
    entrega(30);
    guion.espera(Q("¿Este socio tiene saldo a favor en entregas a cuenta, desea compensarlo con las entregas a cuenta?"),
                 mtConfirmation, mbYesNo, mrYes);
    guion.espera(Q("Se ha compensado el pago con el saldo de entregas a cuenta"), mtInformation, mbOK, mrOk);
    guion.espera(Q("Este recibo sigue teniendo deuda, ¿Desea dar el pago de la deuda pendiente?"), mtConfirmation,
                 mbYesNo, mrYes);
    guion.alAbrir("frmDarcobro", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmDarcobro>(d);
        EXPECT_EQ(w.control("edImporte").texto(), "20,00");
        w.pulsa("bDarCobro");
    });
    int reabierta = 0;
    // The callback counts how often the caller would be asked to reopen its view; this flow must
    // ask exactly once.
    EXPECT_EQ(CobraRecibo(r, true, [&] { ++reabierta; }), ResultadoRecibo::Hecho);
    EXPECT_EQ(reabierta, 1);
    EXPECT_EQ(pagado(r), 5000);
    EXPECT_EQ(saldoEntregas(), 0);
    // Only the 30 available was compensated; the other 20 came from the payment dialog.
    EXPECT_EQ(centimosDurables("SELECT SUM(IMPORTECOMPENSADO) FROM COMPENSACIONES_DETALLE"), 3000);
}

// A balance of 80 covers the 50 pending, so no further question is asked and 30 of the payment on
// account stays available. Cancelling the payment restores the full 80.
TEST_F(ComandosReciboTest, ABalanceAboveThePendingAsksNothingMore_AndCancellingGivesItBack)
{
    const int r = recibo(103);
    entrega(80);
    // This overload of espera checks only the message text and the answer given.
    guion.espera(Q("¿Este socio tiene saldo a favor en entregas a cuenta, desea compensarlo con las entregas a cuenta?"),
                 mrYes);
    guion.espera(Q("Se ha compensado el pago con el saldo de entregas a cuenta"), mrOk);
    EXPECT_EQ(CobraRecibo(r, true), ResultadoRecibo::Hecho);
    EXPECT_EQ(pagado(r), 5000);
    EXPECT_EQ(saldoEntregas(), 3000);

    guion.espera(Q("¿Desea eliminar el cobro al recibo seleccionado?"), mtConfirmation, mbYesNo, mrYes);
    EXPECT_EQ(AnulaCobroRecibo(r), ResultadoRecibo::Hecho);
    EXPECT_EQ(pagado(r), 0);
    // The cancellation returns the compensated 50 to the payment on account: 3000 + 5000 = 8000
    // cents.
    EXPECT_EQ(saldoEntregas(), 8000);
    // The history row joins the movement's name with the amount in cents, so the whole
    // cancellation is checked in one string.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || CAST(CENTIMOS(IMPORTE) AS INTEGER) FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)),
              Q("Anulación Cobro 5000"));
}

// Each refusal is decided on the receipt as it is in the database, not on what the window last
// showed.
TEST_F(ComandosReciboTest, TheRefusalsOfAPaymentAreDecidedOnTheDatabasesReceipt)
{
    const int r = recibo(101);  // domiciled
    guion.espera(Q("¿El recibo está domiciliado, está seguro de dar el cobro  manualmente?"), mtConfirmation, mbYesNo,
                 mrNo);
    // Declining the warning about a domiciled receipt ends the command without changing anything.
    EXPECT_EQ(CobraRecibo(r, true), ResultadoRecibo::Nada);

    {
        // A second connection on the same data file pays the receipt and commits. The scope closes
        // that connection before the command looks at the receipt.
        OtroPuesto otro(m.bases().ficheroDatos());  // paid meanwhile elsewhere
        cobraEn(otro.bd, r, 42.5);
        otro.tr.commit();
    }
    guion.espera(Q("Este registro no tiene deuda pendiente"), mtInformation, mbOK, mrOk);
    // The receipt now has no pending debt in the database, so the payment is refused.
    EXPECT_EQ(CobraRecibo(r, true), ResultadoRecibo::Rechazado);

    // A receipt with a leaving date cannot be paid.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '01.04.2025' WHERE CODRECAUDACION = %1").arg(recibo(102)));
    guion.espera(Q("No se puede dar el cobro al recibo porque está dado de baja"), mtWarning, mbOK, mrOk);
    EXPECT_EQ(CobraRecibo(recibo(102), true), ResultadoRecibo::Rechazado);
}

// A return with the bank's fee of 2.50: the fee once, the three marks, the payment
// removed on the return date and the history row, all or nothing.
class DevolucionTest : public ComandosReciboTest {
protected:
    // The member initializer of r runs before this body, so receipt 101 exists when the direct
    // debit collects the remittance.
    DevolucionTest()
    {
        // Collected by the remittance's direct debit: what a bank return takes back.
        prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
        // Commits the collection so the return starts from a receipt already collected by the
        // bank.
        dm->transacion.commitRetaining();
        // Fails the return's marks while the session says so.
        db::Transaction ddl;
        // The test objects are created in a transaction of their own, apart from the one the
        // commands use.
        ddl.addDatabase(&dm->datos);
        ddl.start();
        // Each statement is committed before the next one runs, so the exception exists when the
        // trigger that raises it is created. The trigger fires only when DEVUELTO turns to 'S'
        // while the session variable is 'S'.
        for (const char *sql :
             {"CREATE EXCEPTION E_PRUEBA_DEVOLUCION 'Fallo de prueba al marcar la devolución'",
              "CREATE TRIGGER PRUEBA_FALLA_DEVOLUCION FOR VOLUNTA ACTIVE BEFORE UPDATE POSITION 10 AS BEGIN "
              "IF (NEW.DEVUELTO = 'S' AND OLD.DEVUELTO IS DISTINCT FROM 'S' AND "
              "RDB$GET_CONTEXT('USER_SESSION', 'FALLA_DEVOLUCION') = 'S') THEN EXCEPTION E_PRUEBA_DEVOLUCION; END"}) {
            db::Query q(&dm->datos, &ddl);
            q.setSql(QString::fromLatin1(sql));
            q.execSql();
            ddl.commitRetaining();
        }
        ddl.commit();
    }
    void fallaLasMarcas(bool falla)
    {
        // RDB$SET_CONTEXT is a function, so it is called inside an EXECUTE BLOCK and its result is
        // assigned to N and then discarded. The USER_SESSION variable lasts for the connection's
        // session, so it stays set across transactions.
        m.ejecuta(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN "
                                 "N = RDB$SET_CONTEXT('USER_SESSION', 'FALLA_DEVOLUCION', '%1'); END")
                      .arg(falla ? "S" : "N"));
    }
    int r = recibo(101);
};

// A failure while setting the marks must throw and leave everything as committed before. A fee of
// 2,50 on a receipt of 42,50 then makes 4500.
TEST_F(DevolucionTest, TheFeeIsAddedOnce_TheMarksSet_ThePaymentRemovedOnTheReturnDate)
{
    fallaLasMarcas(true);
    devolucion(QDate(2025, 3, 20), QStringLiteral("2,50"));
    // The trigger aborts the update that sets the marks, so the command surfaces the database
    // error instead of a result.
    EXPECT_THROW(DevuelveRecibo(r, false), db::DbError);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 4250);
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT DEVUELTO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), "N");
    EXPECT_EQ(pagado(r), 4250);
    // Read without committing, the count is still the original 2 rows: the fee row added before
    // the failure was rolled back with everything else.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = %1").arg(r)).toInt(),
              2);  // the fee undone in this transaction too

    fallaLasMarcas(false);
    devolucion(QDate(2025, 3, 20), QStringLiteral("2,50"));
    // The same return succeeds once the marks may be set.
    EXPECT_EQ(DevuelveRecibo(r, false), ResultadoRecibo::Hecho);
    // The fee is added to the amount exactly once: 4250 + 250 = 4500 cents, with a single fee row.
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 4500);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = %1 "
                                     "AND DESCONCEPTO = 'GASTOS DE DEVOLUCIÓN'").arg(r)).toInt(), 1);
    // The reason is stored cut to 45 characters, ending at the D of DEL TITULAR DEL RECIBO.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT DEVUELTO || '|' || MOTIVODEVOLUCION FROM VOLUNTA "
                                          "WHERE CODRECAUDACION = %1").arg(r)),
              "S|SALDO INSUFICIENTE EN LA CUENTA DEL TITULAR D");  // the reason's 45 characters
    EXPECT_EQ(durable(QStringLiteral("SELECT FECHADEVOLUCION FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r))
                  .toDateTime().date(), QDate(2025, 3, 20));
    // The payment is removed and the bank movement is dated on the return date typed in the
    // dialog.
    EXPECT_EQ(pagado(r), 0);
    EXPECT_EQ(durable("SELECT FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION'")
                  .toDateTime().date(), QDate(2025, 3, 20));
    // The history row records 4250, the amount the bank collected, without the fee.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || CAST(CENTIMOS(IMPORTE) AS INTEGER) || '|' || "
                                          "IIF(FECHA = '20.03.2025', 'EL DIA DE LA DEVOLUCION', 'OTRO DIA') FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1 AND MOVIMIENTO STARTING "
                                          "WITH 'Devol'").arg(r)),
              Q("Devolución recibo 4250|EL DIA DE LA DEVOLUCION"));

    // A second return on the same receipt is refused.
    guion.espera(Q("A este recibo ya se le ha aplicado la devolución"), mtInformation, mbOK, mrOk);
    EXPECT_EQ(DevuelveRecibo(r, false), ResultadoRecibo::Rechazado);
}

// Called from a member's receipts window, the payment is removed with today's date instead of the
// date typed.
TEST_F(DevolucionTest, AMembersReceiptsWindowRemovesThePaymentWithToday)
{
    devolucion(QDate(2025, 3, 20), QString());
    EXPECT_EQ(DevuelveRecibo(r, true), ResultadoRecibo::Hecho);
    EXPECT_EQ(durable("SELECT FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION'")
                  .toDateTime().date(), QDate::currentDate());
    // With no fee typed, the amount stays 4250 and no accounting account is asked for.
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)),
              4250);  // no fee, no account needed
}

// Receipt 101 (42,50, domiciled) paid partly at the office or out of a payment on account,
// the rest collected by the remittance's direct debit, then returned by the bank.
struct CasoDevolucion {
    const char *nombre;
    // Amount paid at the office before the direct debit; 0 skips that step.
    double enOficina;     // paid by hand first
    // Amount compensated from a payment on account before the direct debit; 0 skips that step.
    double compensado;    // paid out of a payment on account first
    // What stays paid after the return: exactly what did not come from the bank.
    qint64 quedaPagado;   // cents paid after the return
    // What the bank collected, which is the amount of the return movement.
    qint64 devueltoBanco; // the one 'DEVOLUCION' movement, cents
};

// Lets googletest print each case by its name in failure messages.
void PrintTo(const CasoDevolucion &c, std::ostream *os) { *os << c.nombre; }

class DevolucionBancoTest : public ComandosReciboTest, public ::testing::WithParamInterface<CasoDevolucion> {};

// Each case pays part of 42,50 first. The direct debit collects the rest, and the return takes
// back only that rest.
TEST_P(DevolucionBancoTest, AReturnTakesBackOnlyWhatTheBankCollected)
{
    const CasoDevolucion &c = GetParam();
    const int r = recibo(101);
    if (c.enOficina > 0)
        cobra(r, c.enOficina);
    if (c.compensado > 0) {
        m.ejecuta(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, "
                                 "IMPORTEENTREGA, COMENTARIO) VALUES (1, 101, '01.02.2025', %1, 'ENTREGA')")
                      .arg(c.compensado));
        // The whole payment on account is offered as SALDO against the receipt's 42,50, so the
        // whole of it is compensated. For example 12,50, leaving 30,00 for the bank.
        prueba::ciclo::ejecuta(bd(), "EJECUTA_COMPENSACION2", {{"CCODRECAUDACION", r}, {"CODCUENTACOBRO", 1},
                                                               {"SALDO", prueba::ciclo::euros(c.compensado)},
                                                               {"IMPORTE", prueba::ciclo::euros(42.5)}});
    }
    prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    // Stops the case if the earlier steps did not add up to the full 42,50.
    ASSERT_EQ(pagado(r), 4250);

    devolucion(QDate(2025, 3, 20), QString());
    EXPECT_EQ(DevuelveRecibo(r, false), ResultadoRecibo::Hecho);
    EXPECT_EQ(pagado(r), c.quedaPagado);
    // LIST yields a single number only if there is exactly one return movement. It is stored
    // negative: -2250 after 20 paid at the office.
    EXPECT_EQ(textoDurable("SELECT LIST(CAST(CENTIMOS(IMPORTE) AS INTEGER), ' ') FROM COMUN_CUENTASCLIENTEMVTO "
                           "WHERE TIPOMVTO = 'DEVOLUCION'"),
              QString::number(-c.devueltoBanco));
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || CAST(CENTIMOS(IMPORTE) AS INTEGER) FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1 AND MOVIMIENTO STARTING "
                                          "WITH 'Devol'").arg(r)),
              Q("Devolución recibo ") + QString::number(c.devueltoBanco));
    // A return never gives money back to the payment on account: its balance stays 0 in every
    // case.
    EXPECT_EQ(centimosDurables("SELECT COALESCE(SUM(SALDO), 0) FROM COMPENSACIONES WHERE CODPROPIETARIO = 101"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DevolucionBancoTest,
    ::testing::Values(CasoDevolucion{"PaidOnlyByTheDirectDebit", 0, 0, 0, 4250},
                      CasoDevolucion{"PaidPartlyAtTheOffice", 20, 0, 2000, 2250},
                      CasoDevolucion{"PaidPartlyOutOfAPaymentOnAccount", 0, 12.5, 1250, 3000},
                      CasoDevolucion{"PaidAtTheOfficeAndOnAccount", 10, 5, 1500, 2750}),
    [](const ::testing::TestParamInfo<CasoDevolucion> &i) { return std::string(i.param.nombre); });

// Refusals come in order: not paid, then not domiciled, then paid but not by the bank. Afterwards
// the dialog itself refuses a fee without an account.
TEST_F(ComandosReciboTest, AReturnNeedsADomiciledReceiptTheBankCollected_AndAFeeItsAccount)
{
    guion.espera(Q("No se puede aplicar la devolución porque no está cobrado"), mtInformation, mbOK, mrOk);
    EXPECT_EQ(DevuelveRecibo(recibo(101), false), ResultadoRecibo::Rechazado);
    guion.espera(Q("Este recibo no está domiciliado"), mtInformation, mbOK, mrOk);
    EXPECT_EQ(DevuelveRecibo(recibo(103), false), ResultadoRecibo::Rechazado);

    // Paid only at the office: the bank collected nothing it could take back.
    cobra(recibo(101), 42.5);
    guion.espera(Q("No se puede aplicar la devolución porque el banco no ha cobrado este recibo: está pagado de otra "
                   "forma (en la oficina o con entregas a cuenta)"),
                 mtInformation, mbOK, mrOk);
    EXPECT_EQ(DevuelveRecibo(recibo(101), false), ResultadoRecibo::Rechazado);
    // The refused return leaves the office payment, the DEVUELTO mark and the bank movements
    // untouched.
    EXPECT_EQ(pagado(recibo(101)), 4250);
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT COALESCE(DEVUELTO, 'N') FROM VOLUNTA WHERE CODRECAUDACION = %1")
                               .arg(recibo(101))),
              "N");
    EXPECT_EQ(durable("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION'").toInt(), 0);

    // Receipt 102 collected by the direct debit: the return's dialog opens.
    const int banco = recibo(102);
    prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    const qint64 cobradoBanco = pagado(banco);
    ASSERT_GT(cobradoBanco, 0);
    // Expected when Accept is pressed with a fee but no account.
    guion.espera(Q("Debe indicar la cuenta contable"), mtError, mbOK, mrOk);
    // The account exists before the dialog opens, so the chart's picker has it to offer.
    m.ejecuta("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (90, '6260001', 'GASTOS BANCARIOS')");
    guion.alAbrir("frmDevolucion", [this](QDialog &d) {
        auto w = prueba::conduce<TfrmDevolucion>(d);
        // Registered before bCuenta is pressed, so the handler is in place when the picker opens.
        guion.alAbrir("frmCuentaConta", [](QDialog &c) { prueba::conduce<TfrmCuentaConta>(c).tecla(Qt::Key_Escape); });
        w.pulsa("bCuenta");  // the chart's picker writes the account it returns
        EXPECT_EQ(w.control("edCuenta").texto(), "6260001");
        // Clearing the field directly leaves a fee of 1,5 with no account, which Accept must
        // refuse.
        w->edCuenta->clear();
        w.control("edImporte").teclea("1.5");
        // A point typed in the amount shows as the decimal comma.
        EXPECT_EQ(w.control("edImporte").texto(), "1,5");
        w.pulsa("bAceptar");
        // The refused Accept keeps the dialog open; Cancel then closes it with nothing done.
        ASSERT_TRUE(w.abierta());
        w.pulsa("bCancelar");
    });
    EXPECT_EQ(DevuelveRecibo(banco, false), ResultadoRecibo::Nada);
    EXPECT_EQ(pagado(banco), cobradoBanco);
}

// Delete also decides on the database's receipt: one paid from another station is refused even
// though it was unpaid when created.
TEST_F(ComandosReciboTest, DeleteRefusesAReceiptPaidElsewhere_AndAnUnpaidOneGoesWithTheTotals)
{
    const int cobrado = recibo(101), libre = recibo(102);
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        cobraEn(otro.bd, cobrado, 10);
        otro.tr.commit();
    }
    guion.espera(Q("El recibo no se puede eliminar porque está cobrado, para eliminarlo debe anular antes el cobro"),
                 mtConfirmation, mbOK, mrOk);
    EXPECT_EQ(BorraRecibo(cobrado), ResultadoRecibo::Rechazado);
    EXPECT_EQ(pagado(cobrado), 1000);

    // Read before the delete, so the drop in the community's pending balance can be measured.
    const qint64 pendienteAntes = centimosDurables("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1");
    guion.espera(Q("¿Está seguro de eliminar el registro actual?"), mtConfirmation, mbYesNo, mrNo);
    // Answering No ends the command with nothing deleted.
    EXPECT_EQ(BorraRecibo(libre), ResultadoRecibo::Nada);
    guion.espera(Q("¿Está seguro de eliminar el registro actual?"), mrYes);
    EXPECT_EQ(BorraRecibo(libre), ResultadoRecibo::Hecho);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(libre)).toInt(), 0);
    // The remittance's receipt count and total, and the community's pending balance, all drop by
    // the deleted 42,50.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT NUMERORECIBOS || '|' || CAST(CENTIMOS(EUROTOTAL) AS INTEGER) "
                                          "FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)),
              "2|9250");
    EXPECT_EQ(centimosDurables("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"),
              pendienteAntes - 4250);
}

TEST_F(ComandosReciboTest, ACancellationOfAnUnpaidReceiptIsRefused)
{
    guion.espera(Q("Este registro no está cobrado"), mtInformation, mbOK, mrOk);
    EXPECT_EQ(AnulaCobroRecibo(recibo(101)), ResultadoRecibo::Rechazado);
}

// The debit-account dialog.
class DomiciliacionTest : public ComandosReciboTest {
protected:
    // Types the six groups, where a missing group becomes an empty field, so {} clears every
    // field. It then presses Save, and Close as well when cierra is set, because a refused save
    // leaves the dialog open. The expected message is registered before the command runs.
    void cambia(const QStringList &grupos, const char *mensaje, bool cierra = false)
    {
        guion.alAbrir("frmDomiRecibo", [=](QDialog &d) {
            auto w = prueba::conduce<TfrmDomiRecibo>(d);
            EXPECT_EQ(w.control("edSocio").texto(), "ALONSO PEREZ, ANA");
            const char *campos[] = {"edIban", "edBanco", "edSucursal", "edCuenta1", "edCuenta2", "edCuenta3"};
            for (int i = 0; i < 6; ++i)
                w.control(QLatin1String(campos[i])).reemplaza(grupos.value(i));
            w.pulsa("bGrabar");
            if (cierra)
                w.pulsa("bCerrar");
        });
        if (mensaje)
            guion.espera(Q(mensaje), mrOk);
        CambiaDomiciliacionRecibo(r);
    }
    QString fila()
    {
        // One string of the stored account: IBAN with bank and branch, DC, CUENTA, the three
        // groups, the holder, and whether DCREFDOMI matches DC_MOD10 of REFDOMICI.
        return textoDurable(QStringLiteral("SELECT IBAN || BANCO || SUCURSAL || '|' || DC || '|' || CUENTA || '|' || "
                                           "CUENTA1 || CUENTA2 || CUENTA3 || '|' || COALESCE(TITULAR, '') || '|' || "
                                           "IIF(DCREFDOMI = DC_MOD10(REFDOMICI), 'DC BIEN', 'DC MAL') "
                                           "FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r));
    }
    QString referencia()
    {
        return textoDurable(QStringLiteral("SELECT REFDOMICI FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r));
    }
    int r = recibo(101);
};

// A new account gives a new mandate reference whose check character is recomputed. It also leaves
// no holder and writes a history row with amount 0.
TEST_F(DomiciliacionTest, ANewAccountGetsANewMandateWithItsCheckCharacter_AndTheHistoryText)
{
    const QString antes = referencia();
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET TITULAR = 'OTRO TITULAR' WHERE CODRECAUDACION = %1").arg(r));
    dm->transacion.commitRetaining();
    cambia({"ES91", "2100", "0418", "4502", "0005", "1332"}, "La domiciliación se ha cambiado correctamente");
    // Groups 4502 0005 1332 are stored joined as 450200051332; the first two digits, 45, become DC
    // and the remaining ten, 0200051332, become CUENTA.
    EXPECT_EQ(fila(), "ES9121000418|45|0200051332|450200051332||DC BIEN");
    EXPECT_NE(referencia(), antes);
    EXPECT_FALSE(referencia().isEmpty());
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || '|' || CAST(CENTIMOS(IMPORTE) AS INTEGER) || '|' || CODCUENTACLI FROM "
                                          "VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)),
              Q("Cambio Domiciliación 2100 0418 4502 0005 1332|0|0"));
}

TEST_F(DomiciliacionTest, AnEmptyBankLeavesTheReceiptNotDomiciled)
{
    // With every group empty the save still succeeds.
    cambia({}, "La domiciliación se ha cambiado correctamente");
    // BANCO is stored as an empty string: a NULL would make the concatenation NULL rather than [].
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT '[' || BANCO || ']' FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)),
              "[]");
    guion.espera(Q("Este recibo no está domiciliado"), mrOk);  // a return is no longer possible
    EXPECT_EQ(DevuelveRecibo(r, false), ResultadoRecibo::Rechazado);
}

// A refused IBAN leaves the fixture's account and holder as they were, and writes no history row.
TEST_F(DomiciliacionTest, AWrongIbanIsRefusedAndNothingSaved)
{
    guion.espera(Q("El número de cuenta IBAN no es correcto"), mtError, mbOK, mrOk);
    cambia({"ES00", "2100", "0418", "4502", "0005", "1332"}, nullptr, true);
    EXPECT_EQ(fila(), "ES2421003000|16|1234567890|161234567890|ALONSO PEREZ, ANA|DC BIEN");
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)).toInt(), 0);
}

TEST_F(DomiciliacionTest, AForeignAccountIsShownWholeAndKeptWholeWhenOnlyTheBranchChanges)
{
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET IBAN = 'FR76', BANCO = '3000', SUCURSAL = '6000', CUENTA1 = '0112', "
                             "CUENTA2 = '3456', CUENTA3 = '7890189' WHERE CODRECAUDACION = %1")
                  .arg(r));
    dm->transacion.commitRetaining();
    // The foreign account's seven-digit last group is shown whole. Changing only the branch must
    // not cut it.
    guion.alAbrir("frmDomiRecibo", [](QDialog &d) {
        auto w = prueba::conduce<TfrmDomiRecibo>(d);
        EXPECT_EQ(w.control("edCuenta3").texto(), "7890189");
        w.control("edSucursal").reemplaza("6001");
        w.pulsa("bGrabar");
    });
    // A non-Spanish IBAN raises a notice first, then the save goes ahead without checking the
    // account.
    guion.espera(Q("IBAN no español, no se verificará dicha cuenta"), mrOk);
    guion.espera(Q("La domiciliación se ha cambiado correctamente"), mrOk);
    CambiaDomiciliacionRecibo(r);
    // Section 0 holds IBAN, bank and branch; section 3 holds the three groups as stored.
    EXPECT_EQ(fila().section(QLatin1Char('|'), 0, 0) + fila().section(QLatin1Char('|'), 3, 3),
              "FR7630006001011234567890189");
}

// Each case either stores exactly what was typed or is refused and leaves the row unchanged.
// Stored accounts are then read back through the dialog.
TEST_F(DomiciliacionTest, EachAccountTypedIsStoredAsTypedOrRefused)
{
    struct Caso {
        QStringList grupos;
        const char *aviso;   // the notice of a foreign account, or nullptr
        const char *cuenta;  // IBAN, bank, branch and the groups stored; nullptr: refused
    };
    const Caso casos[] = {
        {{"GB29", "NWBK", "6016", "1331", "9268", "19"}, "IBAN no español, no se verificará dicha cuenta",
         "GB29NWBK60161331926819"},
        {{"FR76", "3000", "6000", "0112", "3456", "7890189"}, "IBAN no español, no se verificará dicha cuenta",
         "FR7630006000011234567890189"},
        {{"ES91", "2100", "0418", "4502", "0005", "13329"}, nullptr, nullptr},  // one digit too many
    };
    for (const Caso &c : casos) {
        // Labels any failure with the groups of the case being run.
        SCOPED_TRACE(c.grupos.join(QLatin1Char(' ')).toStdString());
        const QString antes = fila();
        if (c.aviso)
            guion.espera(Q(c.aviso), mrOk);
        if (!c.cuenta)
            guion.espera(Q("El número de cuenta IBAN no es correcto"), mtError, mbOK, mrOk);
        // A refused case also needs Close, because the dialog stays open.
        cambia(c.grupos, c.cuenta ? "La domiciliación se ha cambiado correctamente" : nullptr, !c.cuenta);
        // Every message the case expected was shown.
        EXPECT_EQ(guion.pendientes(), 0);
        if (!c.cuenta) {
            EXPECT_EQ(fila(), antes);
            continue;
        }
        EXPECT_EQ(fila().section(QLatin1Char('|'), 0, 0) + fila().section(QLatin1Char('|'), 3, 3), c.cuenta);
        // Opened again, the dialog shows what was typed.
        guion.alAbrir("frmDomiRecibo", [&](QDialog &d) {
            auto w = prueba::conduce<TfrmDomiRecibo>(d);
            const char *campos[] = {"edIban", "edBanco", "edSucursal", "edCuenta1", "edCuenta2", "edCuenta3"};
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(w.control(QLatin1String(campos[i])).texto(), c.grupos.value(i)) << campos[i];
            w.pulsa("bCerrar");
        });
        CambiaDomiciliacionRecibo(r);
    }
}

TEST(TextosDomiciliacion, TheGroupsSplitAndJoinAsTheAccountColumnsKeepThem)
{
    QString c1, c2, c3, dc, cuenta;
    // Twelve digits split into three groups of four.
    DivideCuentaEnGrupos(QStringLiteral("450200051332"), c1, c2, c3);
    EXPECT_EQ(c1 + "|" + c2 + "|" + c3, "4502|0005|1332");
    // Joining the groups back, the first two digits become DC and the other ten become the
    // account.
    DcYCuentaDeGrupos(c1, c2, c3, dc, cuenta);
    EXPECT_EQ(dc + "|" + cuenta, "45|0200051332");
    // Each group is trimmed and the groups are joined with single spaces. Empty groups still keep
    // their separators, which leaves three trailing spaces here.
    EXPECT_EQ(TextoCambioDomiciliacion(" 2100", "0418 ", "", "", ""), Q("Cambio Domiciliación 2100 0418   "));
}
