// Direct debits: applying a remittance's collections, a bank return, and a change of a
// receipt's debit account.
#include <functional>

#include "CicloTest.h"

using prueba::CicloTest;
using prueba::ciclo::euros;

namespace {

// A receipt of the remittance written outside the fee table, for the edge cases.
void reciboSuelto(db::Database &bd, int remesa, int socio, double importe, double pagado, int cuenta,
                  const char *banco, const QDate &baja = {})
{
    db::Query q(&bd);
    q.setSql(QStringLiteral(
        "INSERT INTO VOLUNTA (CODCLIENTE, APEYNOM, CODCOMUNIDAD, CODREMESAS, CODCUENTACOBRO, BANCO, "
        "EUROIMPORTE, EUROPRINCIPAL, AEUROIMPORTE, FECHABAJA, FECHAEMISION) "
        "VALUES (:S, 'SUELTO', 1, :R, :C, :B, :I, :I, :P, :BAJA, '05.03.2025')"));
    q.paramByName(QStringLiteral("S")).setValue(socio);
    q.paramByName(QStringLiteral("R")).setValue(remesa);
    q.paramByName(QStringLiteral("C")).setValue(cuenta);
    q.paramByName(QStringLiteral("B")).setValue(QString::fromLatin1(banco));
    q.paramByName(QStringLiteral("I")).setValue(importe);
    q.paramByName(QStringLiteral("P")).setValue(pagado);
    // A default QDate is invalid and binds NULL, so only the receipt given a date gets a
    // cancellation date.
    q.paramByName(QStringLiteral("BAJA")).setValue(baja.isValid() ? QVariant(baja) : QVariant());
    q.execSql();
}

}  // namespace

TEST_F(CicloTest, LosDomiciliadosSeCobranUnaSolaVez)
{
    const int remesa = generaRemesa();
    // 102 owes 42.50 and pays 10 by hand. The debit must then collect only the 32.50 still
    // pending, not the whole fee again.
    cobraAMano(recibo(102, remesa), 10, kEmision);  // 32.50 left
    // Receipts the direct-debit file leaves out, so the collection must too.
    reciboSuelto(bd(), remesa, 201, 20, 0, 1, "2100", QDate(2025, 4, 1));  // cancelled
    // Each loose receipt breaks one condition for being collected. 204 is left out of the loop
    // below because it starts with 20 paid.
    reciboSuelto(bd(), remesa, 202, 0, 0, 1, "2100");         // nothing due
    reciboSuelto(bd(), remesa, 203, 20, 0, 99, "2100");       // no such collection account
    reciboSuelto(bd(), remesa, 204, 20, 20, 1, "2100");       // already paid
    reciboSuelto(bd(), remesa, 205, 20, 0, 1, "  ");          // bank left blank

    // DEVOLUCION 'N' applies the remittance as collected, not as returned.
    ejecuta("DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});

    EXPECT_EQ(texto(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), "S");
    // The mark must survive an update that clears it, otherwise a second application would be let
    // through.
    sql(QStringLiteral("UPDATE REMESAS SET APLICADO_DOMI = NULL WHERE CODREMESAS = %1").arg(remesa));
    EXPECT_EQ(texto(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), "S")
        << "a NULL written back keeps the mark";
    // 103 has no bank, so the remittance file has nothing to charge for it.
    EXPECT_EQ(pagado(recibo(101, remesa)), 4250);
    EXPECT_EQ(pagado(recibo(102, remesa)), 4250);
    EXPECT_EQ(pagado(recibo(103, remesa)), 0) << "not domiciled";
    for (int socio : {201, 202, 203, 205})
        EXPECT_EQ(pagado(recibo(socio, remesa)), 0) << socio;
    // Three rows: 102's manual payment, plus one each for 101 and 102 from the debit. The loose
    // receipts add none.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE")), 3);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO")), 1) << "only the manual payment's";
    // One movement for the collection account with what was collected.
    EXPECT_EQ(centimos(QStringLiteral("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'COBRO REMESA' "
                                      "AND CODREMESAS = %1").arg(remesa)),
              4250 + 3250);

    // The second run omits DEVOLUCION and is refused outright. The counts below check that it
    // wrote no payment and no second movement before failing.
    const QString segunda = errorDe([&] { ejecuta("DARCOBRODOMI", {{"CODREMESA", remesa}}); });
    EXPECT_TRUE(segunda.contains(QStringLiteral("ya ha sido aplicada"))) << qPrintable(segunda);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE")), 3);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'COBRO REMESA'")), 1);
}

// Receipts to collect into an account that no longer exists: when a written file holds one
// (the bank charges it) or they are all there is to collect, nothing is applied and the
// remittance can be applied once the account is mended.
TEST_F(CicloTest, LosCobrosNoSeAplicanSiSuCuentaNoExisteYElBancoLosCobra)
{
    // prepara spoils a fresh remittance before it is applied. mensaje is the exact line the
    // failure must show.
    struct Caso {
        const char *nombre;
        std::function<void(int remesa)> prepara;
        const char *mensaje;
    } casos[] = {
        {"todos en una cuenta borrada",
         [&](int remesa) {
             // Only 101 and 102 are domiciled, so the message counts 2 receipts and 42.50 + 42.50
             // = 85,00 €. 103 moves to account 99 too but is not counted.
             sql(QStringLiteral("UPDATE VOLUNTA SET CODCUENTACOBRO = 99 WHERE CODREMESAS = %1").arg(remesa));
         },
         "2 recibos de la remesa (85,00 €) se cobran en una cuenta bancaria que no existe: no se han aplicado los cobros"},
        {"uno del fichero en una cuenta borrada",
         [&](int remesa) {
             // The member's own receipts stay on account 1. Only this loose one, listed in a
             // written file, points to the missing account, so 1 receipt of 20,00 €.
             reciboSuelto(bd(), remesa, 203, 20, 0, 99, "2100");
             sql(QStringLiteral("INSERT INTO RECIBOS_EN_FICHERO (CODRECAUDACION, FICHERO) VALUES (%1, 'remesa.xml')")
                     .arg(recibo(203, remesa)));
         },
         "1 recibo de la remesa (20,00 €) se cobra en una cuenta bancaria que no existe: no se han aplicado los cobros"},
    };
    for (const Caso &c : casos) {
        // Each case gets its own remittance, so the checks below only see the rows that case
        // prepared.
        const int remesa = generaRemesa();
        c.prepara(remesa);
        const QString error = errorDe([&] { ejecuta("DARCOBRODOMI", {{"CODREMESA", remesa}}); });
        // section with index 2 keeps only the third line of the error text, so the lines before it
        // don't enter the comparison.
        EXPECT_EQ(error.section(QLatin1Char('\n'), 2, 2), QString::fromUtf8(c.mensaje)) << c.nombre;
        // The remittance stays 'N' and none of its receipts gets a payment: the failure applies
        // nothing, not even the valid receipts.
        EXPECT_EQ(texto(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), "N")
            << c.nombre;
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE C JOIN VOLUNTA V ON V.CODRECAUDACION = "
                                        "C.CODRECAUDACION WHERE V.CODREMESAS = %1").arg(remesa)),
                  0)
            << c.nombre;
    }
}

TEST_F(CicloTest, LaDevolucionAnadeSuGastoUnaVezYDejaElReciboPendiente)
{
    const int remesa = generaRemesa();
    // Applies the debit first, so 101 starts fully paid (42.50) before it is returned.
    ejecuta("DARCOBRODOMI", {{"CODREMESA", remesa}});
    const int r = recibo(101, remesa);
    const qint64 pendienteAntes = saldoPendiente();

    // The return dialog's expense, then what the receipts control records.
    ejecuta("SPGASTO_DEVOLUCION", {{"ICODRECAUDACION", r}, {"IMPORTE_GASTO", euros(2.5)},
                                   {"CUENTA_GASTO", QStringLiteral("6260001")}});
    // Read after the fee and before the payment is removed. The difference to the value after
    // ELIMINACOBRO is what the history line records: 4250 - 0 = 42.50.
    const qint64 pagadoAntes = pagado(r);
    sql(QStringLiteral("UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = '20.03.2025', "
                       "MOTIVODEVOLUCION = 'SALDO INSUFICIENTE' WHERE CODRECAUDACION = %1").arg(r));
    // Runs after the receipt is marked returned, as the receipts control does.
    ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", r}, {"IFECHA", QDate(2025, 3, 20)}, {"DEVOLUCION", QStringLiteral("S")}});
    historico(r, QDate(2025, 3, 20), QStringLiteral("Devolución recibo "), (pagadoAntes - pagado(r)) / 100.0, 0);

    // 4500 = the 42.50 fee plus the 2.50 bank expense added by SPGASTO_DEVOLUCION.
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 4500);
    EXPECT_EQ(pagado(r), 0);
    EXPECT_EQ(centimos(QStringLiteral("SELECT AEUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 0)
        << "the returns reader looks for paid principal";
    // The expense's ledger account is kept on an ATRIVAR_R row of the receipt that has no concept.
    EXPECT_EQ(texto(QStringLiteral("SELECT G.CUENTACONTABLE FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R "
                                   "ON R.CODTRIVAR_R = G.CODTRIVAR_R WHERE R.CODRECAUDACION = %1 "
                                   "AND R.CODCONCEPTO IS NULL").arg(r)),
              "6260001");
    EXPECT_EQ(texto(QStringLiteral("SELECT MOVIMIENTO || '|' || CAST(IMPORTE AS NUMERIC(9,2)) FROM VOLUNTA_HISTORICO "
                                   "WHERE CODRECAUDACION = %1").arg(r)),
              QStringLiteral("Devolución recibo |42.50"));
    // The movement takes back exactly what the bank had collected. The 2.50 expense is not part of
    // it.
    EXPECT_EQ(centimos(QStringLiteral("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION' "
                                      "AND CODRECAUDACION = %1").arg(r)),
              -4250);
    // Pending grows by the 42.50 no longer paid plus the 2.50 expense.
    EXPECT_EQ(saldoPendiente(), pendienteAntes + 4250 + 250);

    // A second fee for the same return is refused: the amount stays.
    EXPECT_TRUE(errorDe([&] {
        ejecuta("SPGASTO_DEVOLUCION", {{"ICODRECAUDACION", r}, {"IMPORTE_GASTO", euros(2.5)},
                                       {"CUENTA_GASTO", QStringLiteral("6260001")}});
    }).contains(QStringLiteral("ya se le ha aplicado la devolución")));
    // Still 4500: the refused second call added no second 2.50.
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 4500);

    // A return without an expense changes no amount.
    const int otro = recibo(102, remesa);
    // A zero expense with a null account must still run without error.
    ejecuta("SPGASTO_DEVOLUCION", {{"ICODRECAUDACION", otro}, {"IMPORTE_GASTO", euros(0)}, {"CUENTA_GASTO", QString()}});
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(otro)), 4250);
}

TEST_F(CicloTest, CambiarLaDomiciliacionDaUnMandatoNuevo)
{
    const int r = recibo(101, generaRemesa());
    const QString anterior = texto(QStringLiteral("SELECT REFDOMICI FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r));
    // Each call to REFDOMICI hands out an 11-character reference, and consecutive calls differ.
    const QString nuevo = ejecuta("REFDOMICI")->paramByName(QStringLiteral("REFDOMICI")).asString();
    EXPECT_EQ(nuevo.size(), 11);
    EXPECT_NE(nuevo, anterior);
    EXPECT_NE(ejecuta("REFDOMICI")->paramByName(QStringLiteral("REFDOMICI")).asString(), nuevo);

    // As the debit-account dialog saves it.
    db::Query q(&bd());
    // The UPDATE sets REFDOMICI but not DCREFDOMI.
    q.setSql(QStringLiteral("UPDATE VOLUNTA SET IBAN = 'ES70', BANCO = '0049', SUCURSAL = '1500', CUENTA1 = '0105', "
                            "CUENTA2 = '1234', CUENTA3 = '5678', DC = '01', CUENTA = '0512345678', TITULAR = '', "
                            "REFDOMICI = :REF WHERE CODRECAUDACION = :R"));
    q.paramByName(QStringLiteral("REF")).setValue(nuevo);
    q.paramByName(QStringLiteral("R")).setValue(r);
    q.execSql();
    historico(r, QDate::currentDate(), QStringLiteral("Cambio Domiciliación 0049 1500 0105 1234 5678"), 0, 0);

    EXPECT_EQ(texto(QStringLiteral("SELECT REFDOMICI FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), nuevo);
    // The check character is expected to be recomputed by the database. It is compared with
    // DC_MOD10 evaluated once on RDB$DATABASE, Firebird's one-row system table.
    EXPECT_EQ(texto(QStringLiteral("SELECT DCREFDOMI FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)),
              texto(QStringLiteral("SELECT DC_MOD10('%1') FROM RDB$DATABASE").arg(nuevo)))
        << "the check character follows the new reference";
    EXPECT_EQ(texto(QStringLiteral("SELECT MOVIMIENTO FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)),
              QStringLiteral("Cambio Domiciliación 0049 1500 0105 1234 5678"));
    // An account outside Spain makes the text longer than the column: it is cut, not refused.
    historico(r, QDate::currentDate(), QStringLiteral("Cambio Domiciliación XXXX YYYY ZZZZ 1234 1234567890"), 0, 0);
    // 50 is the longest MOVIMIENTO kept: the longer text is stored cut to that length.
    EXPECT_EQ(entero(QStringLiteral("SELECT MAX(CHAR_LENGTH(MOVIMIENTO)) FROM VOLUNTA_HISTORICO")), 50);
}
