// Two workstations on the same receipt or the same payment on account: a second
// attachment to the same database file with its own transaction.
#include "CicloTest.h"

using prueba::CicloTest;
using prueba::ciclo::euros;

namespace {

// The second workstation.
struct OtroPuesto {
    explicit OtroPuesto(const QString &fichero) : bd(fichero)
    {
        bd.setDefaultTransaction(&tr);
        bd.open();
        tr.start();
    }
    ~OtroPuesto()
    {
        try {
            if (tr.isActive())
                tr.rollback();
        } catch (...) {
        }
    }
    db::Database bd;
    db::Transaction tr;
};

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
