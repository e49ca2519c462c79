// Two workstations at once: on the same receipt or the same payment on account, and on
// different receipts of one association. A second attachment to the same database file
// with its own transaction.
#include <functional>

#include "CicloTest.h"

using prueba::CicloTest;
using prueba::OtroPuesto;
using prueba::ciclo::euros;

namespace {

void cobra(db::Database &bd, int recibo, double importe)
{
    prueba::ciclo::ejecuta(bd, "DARCOBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", QDate(2025, 3, 12)},
                                            {"EUROIMPORTE", euros(importe)}, {"CODCUENTACLI", 1}});
}

}  // namespace

TEST_F(CicloTest, DosPuestosCobranElMismoReciboALaVez)
{
    const int r = recibo(101, generaRemesa());  // 42.50
    con->transaccion().commitRetaining();
    OtroPuesto b(con->bases().ficheroDatos());

    cobra(bd(), r, 42.5);  // the first workstation, not yet committed
    try {
        cobra(b.bd, r, 42.5);
        ADD_FAILURE() << "the second payment went through while the first held the receipt";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << qPrintable(e.text());
    }
    con->transaccion().commitRetaining();

    // Once the first has committed, the second sees nothing left to pay.
    const QString segundo = CicloTest::errorDe([&] { cobra(b.bd, r, 42.5); });
    EXPECT_TRUE(segundo.contains(QStringLiteral("mas importe del pendiente"))) << qPrintable(segundo);
    b.tr.commit();

    EXPECT_EQ(pagado(r), 4250);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(r)), 1);
    EXPECT_EQ(saldoPendiente(), 11500 - 4250);
}

TEST_F(CicloTest, DosPuestosCompensanConLaMismaEntrega)
{
    sql(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO) "
                       "VALUES (1, 101, '01.01.2025', 50, 'ENTREGA')"));
    const int primero = recibo(101, generaRemesa());
    const int segundo = recibo(101, generaRemesa());
    con->transaccion().commitRetaining();
    OtroPuesto b(con->bases().ficheroDatos());
    auto compensa = [](db::Database &bd, int recibo) {
        prueba::ciclo::ejecuta(bd, "EJECUTA_COMPENSACION2", {{"CCODRECAUDACION", recibo}, {"CODCUENTACOBRO", 1},
                                                             {"SALDO", euros(50)}, {"IMPORTE", euros(42.5)}});
    };

    compensa(bd(), primero);
    try {
        compensa(b.bd, segundo);
        ADD_FAILURE() << "the same payment on account was spent twice";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << qPrintable(e.text());
    }
    con->transaccion().commitRetaining();
    const QString otraVez = CicloTest::errorDe([&] { compensa(b.bd, segundo); });
    EXPECT_TRUE(otraVez.contains(QStringLiteral("saldo de las entregas"))) << qPrintable(otraVez);
    b.tr.commit();

    EXPECT_EQ(pagado(primero), 4250);
    EXPECT_EQ(pagado(segundo), 0);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMPENSACIONES")), 750);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(IMPORTECOMPENSADO) FROM COMPENSACIONES_DETALLE")), 4250);
}

TEST_F(CicloTest, DosPuestosTrabajanConRecibosDistintosDeUnaAsociacionALaVez)
{
    const int remesa = generaRemesa();
    const int a = recibo(101, remesa), b = recibo(102, remesa), c = recibo(103, remesa);
    prueba::ciclo::cobraPorElBanco(bd(), c, 30, kCargo, asociacion.cuenta);  // the bank returns it below
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});  // up to date: the next movement changes that
    con->transaccion().commitRetaining();
    OtroPuesto otro(con->bases().ficheroDatos());

    cobra(bd(), a, 42.5);  // the first workstation pays A into account 1 and keeps its transaction open
    // Meanwhile the second pays B into the same account, generates a remittance and returns C.
    const struct {
        const char *paso;
        std::function<void()> llamada;
    } pasos[] = {
        {"cobro", [&] { cobra(otro.bd, b, 42.5); }},
        {"generacion", [&] { prueba::ciclo::generaRemesa(otro.bd, asociacion.codigo, kEmision, kCargo); }},
        {"devolucion", [&] { prueba::ciclo::devuelve(otro.bd, c, QDate(2025, 3, 20), 2.5); }},
    };
    for (const auto &p : pasos)
        EXPECT_EQ(CicloTest::errorDe(p.llamada).toStdString(), "") << p.paso;
    otro.tr.commit();
    con->transaccion().commitRetaining();

    // Every figure is the sum of its rows.
    EXPECT_EQ(saldoPendiente(), 2 * 11500 + 250 - 2 * 4250);
    EXPECT_EQ(saldoPendiente(),
              centimos(QStringLiteral("SELECT SUM(EUROIMPORTE - AEUROIMPORTE) FROM VOLUNTA WHERE CODCOMUNIDAD = 1")));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA V WHERE CAST(V.AEUROIMPORTE * 100 AS INTEGER) <> "
                                    "(SELECT COALESCE(SUM(CAST(C.EUROIMPORTE * 100 AS INTEGER)), 0) FROM COBRO_BASE C "
                                    "WHERE C.CODRECAUDACION = V.CODRECAUDACION)")),
              0);
    const qint64 movimientos =
        centimos(QStringLiteral("SELECT SUM(IMPORTE) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1"));
    EXPECT_EQ(movimientos, 10000 + 3000 + 2 * 4250 - 3000);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), movimientos);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDOCUENTA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1")), movimientos);
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), "N");
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), "S");
    EXPECT_EQ(centimos(QStringLiteral("SELECT FIRST 1 SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO "
                                      "WHERE CODCUENTACLIENTE = 1 ORDER BY CODIGOORDEN DESC, FECHAMVTO DESC, CODIGO DESC")),
              movimientos);
}

TEST_F(CicloTest, ElSaldoPendienteSeResumeSinPerderLoQueOtroPuestoAnadeALaVez)
{
    const int r = recibo(101, generaRemesa());
    con->transaccion().commitRetaining();
    const qint64 antes = saldoPendiente();  // 115.00 in several rows
    ASSERT_GT(entero(QStringLiteral("SELECT COUNT(*) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = 1")), 1);

    // Another workstation pays a receipt and has not committed when this one sums the rows.
    OtroPuesto b(con->bases().ficheroDatos());
    cobra(b.bd, r, 10);
    ejecuta("CONSOLIDA_SALDO_PENDIENTE", {{"CODCOMUNIDAD", 1}});
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = 1")), 1);
    EXPECT_EQ(saldoPendiente(), antes);
    con->transaccion().commitRetaining();
    b.tr.commit();
    EXPECT_EQ(saldoPendiente(), antes - 1000) << "the other workstation's payment counts once";

    // Two consolidations at once: the second leaves the rows as they were.
    ejecuta("CONSOLIDA_SALDO_PENDIENTE", {{"CODCOMUNIDAD", 1}});
    OtroPuesto c(con->bases().ficheroDatos());
    prueba::ciclo::ejecuta(c.bd, "CONSOLIDA_SALDO_PENDIENTE", {{"CODCOMUNIDAD", 1}});
    c.tr.commit();
    con->transaccion().commitRetaining();
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = 1")), 1);
    EXPECT_EQ(saldoPendiente(), antes - 1000);
}
