// The removal of an expense's or income's payment in the database, and the association's
// pending incomes and expenses, which follow every entry and payment. The payment is laid
// down as the payment procedure leaves it: the paid parts, the payment movements and the
// bank movements.
#include "core/Tdm.h"
#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "support/ModuloDatosPrueba.h"

#include <gtest/gtest.h>

using prueba::ModuloDatosPrueba;

namespace {

// Each test gets the association's pending figures, the bank account's balance and its own
// entries, which start at code 1001.
class CobroGastoTest : public ::testing::Test {
protected:
    // An entry of association 1 (base 100, VAT 21, withholding 15: total 106).
    int Entrada(const char *tipo)
    {
        // Pre-increment: the first entry gets 1001, and each later one a new code.
        const int codigo = ++ultimo_;
        // The total is 100 + 21 − 15 = 106. Whatever tipo is passed ('GASTO' or 'INGRESO') is
        // written into TIPO.
        m.ejecuta(QStringLiteral("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, FECHAALTA, "
                                 "CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, "
                                 "EUROIMPORTE) VALUES (%1, 1, '%2', 'FACTURA %1', '10.03.2026', '6290001', 100, 21, "
                                 "15, 21, 15, 106)")
                      .arg(codigo)
                      .arg(QLatin1String(tipo)));
        return codigo;
    }
    // A part of the payment into account 1, as the payment procedure records it.
    void Paga(int codigo, const char *tipo, double importe, int orden)
    {
        // An expense leaves the account as a negative amount; an income enters it as a positive
        // one.
        const bool gasto = QLatin1String(tipo) == QLatin1String("GASTO");
        db::StoredProc sp(&dm->datos, QStringLiteral("GRABA_MOVIMIENTO_CUENTA"));
        sp.paramByName(QStringLiteral("CODCUENTACLIENTE")).setValue(1);
        sp.paramByName(QStringLiteral("TIPOMVTO")).setValue(QStringLiteral("PAGO FACTURA"));
        sp.paramByName(QStringLiteral("IMPORTE")).setValue(gasto ? -importe : importe);
        sp.paramByName(QStringLiteral("FECHAMVTO")).setValue(QDate(2026, 3, 10));
        sp.paramByName(QStringLiteral("REFRECIBO")).setValue(QString::number(codigo));
        sp.execProc();
        // orden numbers the parts of one payment.
        m.ejecuta(QStringLiteral("INSERT INTO GASTOS_COBRO_BASE_MVTO (CODIGOGASTO, CODCOBROBASE_MVTO, TIPOMVTO, "
                                 "FECHAMVTO, EUROIMPORTE, CODCUENTACLI) VALUES (%1, %2, 'CO', '10.03.2026', %3, 1)")
                      .arg(codigo)
                      .arg(orden)
                      .arg(importe));
        // AEUROIMPORTE adds up across the parts, so 50 and then 56 reach the full 106. The other
        // paid columns are set to the full amount on every call.
        m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET AEUROIMPORTE = AEUROIMPORTE + %2, FECHACOBRO = "
                                 "'10.03.2026', CODCUENTACOBRO = 1, AEUROIVA = 21, AEUROIRPF = 15, "
                                 "AEUROPRINCIPAL = 100 WHERE CODIGO = %1")
                      .arg(codigo)
                      .arg(importe));
    }
    void Anula(int codigo)
    {
        db::StoredProc sp(&dm->datos, QStringLiteral("ELIMINACOBROGASTO"));
        sp.paramByName(QStringLiteral("CODGASTO")).setValue(codigo);
        sp.execProc();
    }
    qint64 Centimos(const QString &sql)
    {
        // Returns whole cents, so 106 becomes 10600.
        return db::toCurrency(m.valorSinConfirmar(sql).toDouble()).roundedToCents().value / 100;
    }
    qint64 Saldo() { return Centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")); }
    qint64 Figura(const char *columna)
    {
        return Centimos(QStringLiteral("SELECT %1 FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1").arg(QLatin1String(columna)));
    }
    QString Texto(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }

    ModuloDatosPrueba m{true};
    int ultimo_ = 1000;
};

TEST_F(CobroGastoTest, RemovingAPaymentReversesItsBankMovementsAndClearsThePaidParts)
{
    const qint64 saldo = Saldo();
    const qint64 deuda = Figura("DEUDAVARIOS");
    const int g = Entrada("GASTO");
    // The new expense's 106 is added to the pending expenses in full.
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda + 10600);
    Paga(g, "GASTO", 50, 1);
    // Each part paid lowers the figure: 10600 − 5000 = 5600, then 0 after the 56.
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda + 5600);
    Paga(g, "GASTO", 56, 2);
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda);
    EXPECT_EQ(Saldo(), saldo - 10600);

    Anula(g);
    EXPECT_EQ(Texto(QStringLiteral("SELECT IIF(AEUROPRINCIPAL = 0 AND AEUROIVA = 0 AND AEUROIRPF = 0 AND "
                                   "AEUROIMPORTE = 0 AND FECHACOBRO IS NULL AND CODCUENTACOBRO IS NULL, 'S', 'N') "
                                   "FROM GASTOSINGRESOS WHERE CODIGO = %1")
                      .arg(g)),
              "S");
    EXPECT_EQ(Texto(QStringLiteral("SELECT COUNT(*) FROM GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = %1").arg(g)), "0");
    // One reversal per part, in order, each the opposite of the negative expense payment: 5000 and
    // 5600.
    EXPECT_EQ(Texto(QStringLiteral("SELECT LIST(C, ';') FROM (SELECT CAST(IMPORTE * 100 AS INTEGER) C FROM COMUN_CUENTASCLIENTEMVTO "
                                   "WHERE CODCUENTACLIENTE = 1 AND TIPOMVTO = 'ANULACION' AND REFRECIBO = '%1' "
                                   "AND FECHAMVTO = CAST('TODAY' AS DATE) ORDER BY CODIGO)")
                      .arg(g)),
              "5000;5600");
    EXPECT_EQ(Saldo(), saldo);
    // The reversal brings back the whole 106 as pending.
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda + 10600);
    // Nothing left to remove: a second run changes nothing.
    Anula(g);
    EXPECT_EQ(Saldo(), saldo);
    // Unpaid, the entry may go; the figure goes with it.
    m.ejecuta(QStringLiteral("DELETE FROM GASTOSINGRESOS WHERE CODIGO = %1").arg(g));
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda);
}

TEST_F(CobroGastoTest, AnIncomesPaymentIsTakenBackOutOfTheAccount)
{
    const qint64 saldo = Saldo();
    const qint64 pendiente = Figura("SALDOVARIOS");
    const qint64 deuda = Figura("DEUDAVARIOS");
    const int i = Entrada("INGRESO");
    // The income is added to the pending incomes, not to the expenses.
    EXPECT_EQ(Figura("SALDOVARIOS"), pendiente + 10600);
    Paga(i, "INGRESO", 106, 1);
    EXPECT_EQ(Saldo(), saldo + 10600);
    EXPECT_EQ(Figura("SALDOVARIOS"), pendiente);
    Anula(i);
    EXPECT_EQ(Saldo(), saldo);
    EXPECT_EQ(Texto(QStringLiteral("SELECT CAST(IMPORTE * 100 AS INTEGER) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ANULACION' "
                                   "AND REFRECIBO = '%1'")
                      .arg(i)),
              "-10600");
    EXPECT_EQ(Figura("SALDOVARIOS"), pendiente + 10600);
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda);  // incomes never count as expenses
}

TEST_F(CobroGastoTest, TheFiguresAreComputedAndCannotBeWritten)
{
    // Writing either figure directly must raise an error.
    EXPECT_ANY_THROW(m.ejecuta(QStringLiteral("UPDATE CUENTAS_COMUNIDAD SET SALDOVARIOS = 1")));
    EXPECT_ANY_THROW(m.ejecuta(QStringLiteral("UPDATE CUENTAS_COMUNIDAD SET DEUDAVARIOS = 1")));
    // Large amounts are summed in whole cents without overflow.
    const qint64 deuda = Figura("DEUDAVARIOS");
    const int g = Entrada("GASTO");
    m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET EUROIMPORTE = 30000000.07 WHERE CODIGO = %1").arg(g));
    // 30000000.07 is 3000000007 cents, above the 2147483647 a signed 32-bit integer holds.
    EXPECT_EQ(Figura("DEUDAVARIOS"), deuda + Q_INT64_C(3000000007));
}

}  // namespace
