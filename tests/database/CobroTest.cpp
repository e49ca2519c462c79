// Manual payments, their refusals, and payments out of payments on account.
#include <string>
#include <vector>

#include "CicloTest.h"

using prueba::CicloTest;
using prueba::ciclo::euros;

// A receipt of 42.50 is paid by hand in two parts, 20 and then 22.50 three days later; it ends
// fully paid and leaves its trail in the payment rows, the accounting lines, the history, the bank
// account and the association's pending balance.
TEST_F(CicloTest, CobroManualEnDosPartes)
{
    const int remesa = generaRemesa();
    const int r = recibo(101, remesa);  // 42.50
    cobraAMano(r, 20, kEmision);
    cobraAMano(r, 22.5, kEmision.addDays(3));

    EXPECT_EQ(pagado(r), 4250);
    EXPECT_EQ(centimos(QStringLiteral("SELECT AEUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 4250);
    // Each manual call makes one COBRO_BASE row marked as not coming from a payment on account.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1 AND COMPENSACION = 'N'")
                         .arg(r)),
              2);
    // Each payment split by the receipt's accounting lines, to the cent.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(EUROPRINCIPAL) FROM COBRO_BASE_MVTO WHERE CODRECAUDACION = %1 "
                                      "AND CUENTACONTABLE = '7590001'").arg(r)),
              1250);
    // The other 30.00 of the 42.50 go to the remaining accounting line, so the lines add up to the
    // whole receipt.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(EUROPRINCIPAL) FROM COBRO_BASE_MVTO WHERE CODRECAUDACION = %1").arg(r)),
              4250);

    // The rows are ordered by CODIGO, so the first row is the 20.00 payment and the second is the
    // one three days later.
    db::Query h(&bd());
    h.setSql(QStringLiteral("SELECT MOVIMIENTO, IMPORTE, FECHA, MAQUINA, CODCUENTACLI FROM VOLUNTA_HISTORICO "
                            "WHERE CODRECAUDACION = :R ORDER BY CODIGO"));
    h.paramByName(QStringLiteral("R")).setValue(r);
    h.open();
    ASSERT_EQ(h.recordCount(), 2);
    EXPECT_EQ(h.field(0).asString(), QStringLiteral("Cobro manual"));
    // Compared as currency, not as doubles, so a stored 20.00 matches exactly.
    EXPECT_EQ(db::toCurrency(h.field(1).asDouble()), db::toCurrency(20));
    EXPECT_EQ(h.field(3).asString(), QStringLiteral("PUESTO-1"));
    EXPECT_EQ(h.field(4).asInteger(), 1);
    h.next();
    EXPECT_EQ(h.field(2).asDate(), kEmision.addDays(3));

    // The bank account: one movement per payment, stale until recomputed.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'COBRO RECIBO' "
                                    "AND CODRECAUDACION = %1").arg(r)),
              2);
    // Payments leave the account marked 'N' until ACTUALIZA_CUENTAS2 recomputes it and sets 'S'.
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), "N");
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), "S");
    // Of the 14250-cent balance, 4250 come from the two movements and the other 10000 come from
    // outside them.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), 14250);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), 4250);
    // The running balance of the newest movement agrees with the account balance.
    EXPECT_EQ(centimos(QStringLiteral("SELECT FIRST 1 SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO "
                                      "WHERE CODCUENTACLIENTE = 1 ORDER BY CODIGO DESC")),
              14250);
    // The association was owed 115.00 (42.50 + 42.50 + 30) and 42.50 of it is now paid, leaving
    // 7250 cents.
    EXPECT_EQ(saldoPendiente(), 11500 - 4250);

    // DAMEDATOS now shows nothing pending.
    auto datos = ejecuta("DAMEDATOS", {{"ICODRECAUDACION", r}});
    EXPECT_EQ(db::toCurrency(datos->paramByName(QStringLiteral("DEUROIMPORTE")).asDouble()), db::Currency{});
}

TEST_F(CicloTest, LosCobrosParcialesDanACadaCuentaSuImporteExacto)
{
    // 42.50 = 30 (7210001) + 12.50 (7590001), paid in parts whose shares round the same
    // way every time; once paid, each accounting line has had its amount to the cent.
    const std::vector<double> plazos[] = {{1, 1, 40.5}, {0.01, 0.01, 0.01, 42.47}, {20, 22.5}};
    for (const auto &importes : plazos) {
        // A new remittance for each schedule gives it a fresh unpaid receipt of member 101.
        const int r = recibo(101, generaRemesa());
        for (double importe : importes)
            cobraAMano(r, importe, kEmision);
        ASSERT_EQ(pagado(r), 4250);
        const QString lineas = QStringLiteral("SELECT SUM(EUROPRINCIPAL) FROM COBRO_BASE_MVTO WHERE CODRECAUDACION = %1 "
                                              "AND CUENTACONTABLE = '%2'");
        // 30.00 + 12.50 = 42.50, the whole receipt, with no cent lost or doubled between the lines
        // across the small parts; the schedule's size labels any failure.
        EXPECT_EQ(centimos(lineas.arg(r).arg(QStringLiteral("7210001"))), 3000) << importes.size() << " plazos";
        EXPECT_EQ(centimos(lineas.arg(r).arg(QStringLiteral("7590001"))), 1250) << importes.size() << " plazos";
        // And each payment is split into exactly what it paid.
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE C WHERE C.CODRECAUDACION = %1 AND "
                                        "CAST(C.EUROPRINCIPAL * 100 AS INTEGER) <> (SELECT SUM(CAST(M.EUROPRINCIPAL "
                                        "* 100 AS INTEGER)) FROM COBRO_BASE_MVTO M WHERE M.CODCOBROBASE = C.CODCOBROBASE)")
                             .arg(r)),
                  0);
    }
}

TEST_F(CicloTest, SeRechazaElCobroQueNoCabeEnLoPendiente)
{
    const int remesa = generaRemesa();
    const int r = recibo(102, remesa);  // 42.50
    // This leaves 2.50 pending on 102's receipt.
    cobraAMano(r, 40, kEmision);
    const int baja = recibo(103, remesa);
    // 103's receipt is marked as left, so any payment on it is refused.
    sql(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '01.04.2025' WHERE CODRECAUDACION = %1").arg(baja));
    // Due 10.004 and 10.00 paid: in whole cents nothing is pending.
    const int casiPagado = recibo(101, remesa);
    sql(QStringLiteral("UPDATE VOLUNTA SET EUROIMPORTE = 10.004 WHERE CODRECAUDACION = %1").arg(casiPagado));
    cobraAMano(casiPagado, 10, kEmision);

    // 2.51 is one cent over the 2.50 pending; 0.01 on the almost-paid receipt is refused because
    // 10.004 − 10.00 leaves no whole cent.
    struct Caso {
        int recibo;
        double importe;
        const char *mensaje;
        // Account 1 is used unless a case names another; only the last two cases use 0 and 99.
        int cuenta = 1;
    } casos[] = {
        {r, 2.51, "mas importe del pendiente"},
        {r, 0, "mayor que cero"},
        {r, -5, "mayor que cero"},
        {baja, 10, "dado de baja"},
        {casiPagado, 0.01, "mas importe del pendiente"},
        {999999, 1, "no existe"},
        // A payment into no account, or one that does not exist, would have no movement.
        {r, 1, "La cuenta bancaria del cobro no existe", 0},
        {r, 1, "La cuenta bancaria del cobro no existe", 99},
    };
    // Each call must raise an error containing its message; errorDe returns an empty text when
    // nothing is raised, so an accepted payment fails the check.
    for (const Caso &c : casos) {
        const QString error = errorDe([&] {
            ejecuta("DARCOBRO", {{"CODRECAUDACION", c.recibo}, {"FECHACOBRO", kEmision},
                                 {"EUROIMPORTE", euros(c.importe)}, {"CODCUENTACLI", c.cuenta}});
        });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << c.recibo << " " << c.importe << ": "
                                                                  << qPrintable(error);
    }
    // Refused calls change nothing: the receipt still shows 40.00, and only the two accepted
    // payments, 40 and 10, have rows.
    EXPECT_EQ(pagado(r), 4000);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE")), 2);
    // Exactly what is pending is accepted.
    cobraAMano(r, 2.5, kEmision);
    EXPECT_EQ(pagado(r), 4250);
}

TEST_F(CicloTest, CompensarConEntregasACuentaYAnularloDevuelveElSaldo)
{
    // Two payments on account for member 101, of 30.00 and 50.00, make 80.00 in all.
    sql(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO) "
                       "VALUES (1, 101, '01.01.2025', 30, 'PRIMERA')"));
    sql(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO) "
                       "VALUES (1, 101, '02.02.2025', 50, 'SEGUNDA')"));
    auto saldoEntregas = [&] {
        return centimos(QStringLiteral("SELECT SUM(SALDO) FROM COMPENSACIONES WHERE CODPROPIETARIO = 101"));
    };
    ASSERT_EQ(saldoEntregas(), 8000) << "a new payment on account starts unused";

    const int r = recibo(101, generaRemesa());
    // SALDO passes the 80.00 available and IMPORTE passes the 42.50 to cover.
    ejecuta("EJECUTA_COMPENSACION2",
            {{"CCODRECAUDACION", r}, {"CODCUENTACOBRO", 1}, {"SALDO", euros(80)}, {"IMPORTE", euros(42.5)}});

    EXPECT_EQ(pagado(r), 4250);
    // 8000 − 4250 = 3750: the 30.00 of the first entry is used up and 12.50 is taken from the
    // second.
    EXPECT_EQ(saldoEntregas(), 3750);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMPENSACIONES WHERE COMENTARIO = 'PRIMERA'")), 0)
        << "the oldest is used first";
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(IMPORTECOMPENSADO) FROM COMPENSACIONES_DETALLE WHERE CODRECAUDACION = %1")
                           .arg(r)),
              4250);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE COMPENSACION = 'S'")), 1);
    // A payment on account already used for a receipt cannot be deleted.
    EXPECT_TRUE(errorDe([&] { sql(QStringLiteral("DELETE FROM COMPENSACIONES WHERE COMENTARIO = 'PRIMERA'")); })
                    .contains(QStringLiteral("recibos compensados")));

    ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", r}, {"IFECHA", QDate::currentDate()}});
    // Cancelling the payment undoes all of it: the receipt owes everything again, both entries get
    // their 80.00 back, the detail rows go, and the association's pending balance returns to
    // 115.00.
    EXPECT_EQ(pagado(r), 0);
    EXPECT_EQ(saldoEntregas(), 8000);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMPENSACIONES_DETALLE")), 0);
    EXPECT_EQ(saldoPendiente(), 11500);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODIGOORDEN <> 0")), 0)
        << "money already received as a payment on account moves no bank account";
}

TEST_F(CicloTest, LaCompensacionNoGastaMasDeLoQueQueda)
{
    sql(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO) "
                       "VALUES (1, 101, '01.01.2025', 30, 'ENTREGA')"));
    // Both receipts belong to member 101 in separate remittances, so a single balance of 30.00 has
    // to serve both.
    const int primero = recibo(101, generaRemesa());
    const int segundo = recibo(101, generaRemesa());
    // Balance 30, pending 42.50: the balance is used and 12.50 stay pending.
    ejecuta("EJECUTA_COMPENSACION2",
            {{"CCODRECAUDACION", primero}, {"CODCUENTACOBRO", 1}, {"SALDO", euros(30)}, {"IMPORTE", euros(42.5)}});
    EXPECT_EQ(pagado(primero), 3000);

    struct Caso {
        int recibo;
        double saldo, importe;
        const char *mensaje;
    } casos[] = {
        {segundo, 30, 42.5, "saldo de las entregas"},   // a balance another payment already spent
        {primero, 50, 20, "mas importe del pendiente"},  // more than what is still owed
        {primero, 0, 12.5, "mayor que cero"},
    };
    // The stated SALDO of 30 is checked against what the entries still hold, 0 by now, and the
    // 20.00 is checked against the 12.50 still owed.
    for (const Caso &c : casos) {
        const QString error = errorDe([&] {
            ejecuta("EJECUTA_COMPENSACION2", {{"CCODRECAUDACION", c.recibo}, {"CODCUENTACOBRO", 1},
                                              {"SALDO", euros(c.saldo)}, {"IMPORTE", euros(c.importe)}});
        });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << qPrintable(error);
    }
    EXPECT_EQ(pagado(primero), 3000);
    EXPECT_EQ(pagado(segundo), 0);
    // The single entry stays at 0 after the refused calls.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMPENSACIONES")), 0);
}

// Amounts here pass 2,147,483,647 cents, the largest 32-bit signed integer, so each check below
// also shows that the totals were carried past that limit without loss.
TEST_F(CicloTest, LosImportesDeMasDeVeintiunMillonesCuadranAlCentimo)
{
    // An account opened with 25,000,000.00 and a deposit on it.
    db::Query alta(&bd());
    alta.setSql(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SALDO_INICIAL) "
                               "VALUES (2, 1, 'CAJA', 'CAJA', :S)"));
    alta.paramByName(QStringLiteral("S")).setValue(25000000.00);
    alta.execSql();
    ejecuta("GRABA_MOVIMIENTO_CUENTA", {{"CODCUENTACLIENTE", 2}, {"TIPOMVTO", QStringLiteral("INGRESO")},
                                        {"IMPORTE", euros(1000000.37)}, {"FECHAMVTO", kEmision},
                                        {"REFRECIBO", QStringLiteral("TRASPASO")}, {"REFERENCIA", QStringLiteral("")},
                                        {"CODREMESAS", QVariant()}, {"CODRECAUDACION", QVariant()}});
    auto saldo = [&] { return centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 2")); };
    // 25,000,000.00 + 1,000,000.37 = 26,000,000.37, which is 2600000037 cents.
    EXPECT_EQ(saldo(), 2600000037);

    // A receipt of 30,000,000.00: 29,999,987.50 of fee and 12.50 of activities.
    sql(QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 29999987.5 "
                       "WHERE CODCONCEPTO = 1 AND CODSOCIO = 101"));
    const int r = recibo(101, generaRemesa());
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 3000000000);
    // 29,999,987.50 + 12.50 = 30,000,000.00, and the association also owes the 42.50 and 30.00 of
    // the other two members.
    EXPECT_EQ(saldoPendiente(), 3000000000 + 4250 + 3000);
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROTOTAL FROM REMESAS")), 3000000000 + 4250 + 3000);

    // Paid into that account in two parts: one at the office, the rest by the bank's direct debit.
    ejecuta("DARCOBRO", {{"CODRECAUDACION", r}, {"FECHACOBRO", kEmision}, {"EUROIMPORTE", euros(10000000.01)},
                         {"CODCUENTACLI", 2}});
    // 10,000,000.01 at the office plus 19,999,999.99 by the bank make the 30,000,000.00.
    prueba::ciclo::cobraPorElBanco(bd(), r, 19999999.99, kCargo, 2);
    EXPECT_EQ(pagado(r), 3000000000);
    const QString linea = QStringLiteral("SELECT SUM(EUROPRINCIPAL) FROM COBRO_BASE_MVTO WHERE CUENTACONTABLE = '%1'");
    EXPECT_EQ(centimos(linea.arg(QStringLiteral("7210001"))), 2999998750);
    EXPECT_EQ(centimos(linea.arg(QStringLiteral("7590001"))), 1250);
    EXPECT_EQ(saldoPendiente(), 4250 + 3000);
    // 26,000,000.37 + 30,000,000.00 paid into the account gives 5600000037 cents.
    EXPECT_EQ(saldo(), 5600000037);
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 2}});
    EXPECT_EQ(centimos(QStringLiteral("SELECT FIRST 1 SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO "
                                      "WHERE CODCUENTACLIENTE = 2 ORDER BY CODIGO DESC")),
              5600000037);

    // Returned by the bank with a fee of 2.50: what the bank collected is reversed, the office
    // payment stays, and the receipt owes the rest and the fee.
    prueba::ciclo::devuelve(bd(), r, kCargo.addDays(5), 2.5);
    // Only the 19,999,999.99 the bank collected is undone, so 10,000,000.01 stays paid and the
    // receipt grows by the 2.50 fee to 3000000250 cents.
    EXPECT_EQ(pagado(r), 1000000001);
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 3000000250);
    EXPECT_EQ(saldoPendiente(), 3000000250 - 1000000001 + 4250 + 3000);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(IMPORTE) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'DEVOLUCION'")),
              -1999999999);
    // 5600000037 − 1999999999 = 3600000038: the account loses only what the bank collected, not
    // the fee.
    EXPECT_EQ(saldo(), 3600000038);
    // The association's account figure also counts the 10000 cents that account 1 holds outside
    // its movements, as in CobroManualEnDosPartes.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDOCUENTA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1")),
              3600000038 + 10000);
}

TEST_F(CicloTest, LaAnulacionYLaDevolucionGuardanSuTipoDeMovimientoExacto)
{
    // A manual payment cancelled with DEVOLUCION 'N' and a bank collection returned with 'S' each
    // leave a negative movement whose type must read exactly ANULACION or DEVOLUCION.
    const int remesa = generaRemesa();
    const struct {
        int recibo;
        const char *devolucion;
        const char *tipo;
    } casos[] = {{recibo(101, remesa), "N", "ANULACION"}, {recibo(102, remesa), "S", "DEVOLUCION"}};
    for (const auto &c : casos) {
        if (*c.devolucion == 'S')  // the bank takes back what it collected
            prueba::ciclo::cobraPorElBanco(bd(), c.recibo, 42.5, kCargo, asociacion.cuenta);
        else
            cobraAMano(c.recibo, 42.5, kEmision);
        // The reversing movement is the one with a negative amount, which is why the query below
        // selects it with IMPORTE < 0.
        ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", c.recibo}, {"IFECHA", kCargo},
                                 {"DEVOLUCION", QString::fromLatin1(c.devolucion)}});
        // Read untrimmed: the windows compare the type as text.
        EXPECT_EQ(valor(QStringLiteral("SELECT TIPOMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODRECAUDACION = %1 "
                                       "AND IMPORTE < 0").arg(c.recibo))
                      .toString()
                      .toStdString(),
                  c.tipo);
    }
}
