// The one-off conversion of stored CCCs to IBAN over members, accounts, receipts and
// closed receipts, checked against python-stdnum.
#include "receipts/frmTraspasoCCC.h"

#include "core/frmMensajes.h"
#include "platform/db/Plan.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

#include <QDialog>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Whether python-stdnum takes every IBAN as valid (each printed as "IBAN|1" or "IBAN|0").
QStringList veredictosStdnum(const QStringList &ibanes)
{
    QString salida;
    const int rc = prueba::ejecuta(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys\nfrom stdnum import iban\n"
                                   "for a in sys.argv[1:]: print(a + '|' + ('1' if iban.is_valid(a) else '0'))")}
            + ibanes,
        &salida);
    EXPECT_EQ(rc, 0) << salida.toStdString();
    return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class TraspasoCCCTest : public ::testing::Test {
protected:
    ModuloDatosPrueba m{true};
    Guion guion;

    void SetUp() override
    {
        m.ejecuta("DELETE FROM VOLUNTA");  // the sample's receipts: the ones below stand alone
        m.ejecuta("UPDATE CLIENTES SET IBAN = NULL WHERE CODIGO IN (1, 2)");
        m.ejecuta("UPDATE CLIENTES SET IBAN = '' WHERE CODIGO = 3");
        m.ejecuta("UPDATE COMUN_CUENTASCLIENTE SET IBAN = '' WHERE CODIGO = 1");
        // Receipt 1 keeps its IBAN; receipts 2 and 3 have only the CCC; 4 has no account.
        m.ejecuta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                  "VALUES (1, 1, 1, 'ES24', '2100', '3000', '16', '1234567890')");
        m.ejecuta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                  "VALUES (2, 1, 2, NULL, '0182', '2370', '46', '0011223344')");
        m.ejecuta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                  "VALUES (3, 1, 3, '', '0081', '0200', '22', '0099887766')");
        m.ejecuta("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE) VALUES (4, 1, 1)");
        m.ejecuta("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD) VALUES (1, 1)");
        m.ejecuta("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, FECHAEMISION, BANCO, "
                  "SUCURSAL, DC, CUENTA) VALUES (1, 2, '15.03.2014', '0182', '2370', '46', '0011223344')");
        m.ejecuta("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, FECHAEMISION, BANCO, "
                  "SUCURSAL, DC, CUENTA) VALUES (1, 3, '01.01.2013', '0081', '0200', '22', '0099887766')");
    }

    QString texto(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }

    QStringList ibanes(const QString &tabla, const QString &donde = QStringLiteral("1 = 1"))
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QStringLiteral("SELECT TRIM(IBAN) || TRIM(BANCO) || TRIM(SUCURSAL) || TRIM(DC) || TRIM(CUENTA) "
                                "FROM %1 WHERE CUENTA <> '' AND %2")
                     .arg(tabla, donde));
        QStringList r;
        for (q.open(); !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
};

TEST_F(TraspasoCCCTest, ConvertsEveryPhaseAndMarksTheConfiguration)
{
    guion.alAbrir("frmTraspasar_ccc", [](QDialog &d) {
        auto &w = static_cast<TfrmTraspasar_ccc &>(d);
        EXPECT_TRUE(w.Timer1.isActive());
        w.traspasar->click();
        EXPECT_TRUE(w.lbHecho[3]->isVisibleTo(&w));
    });
    TraspasarCCC();

    QStringList todos = ibanes("CLIENTES") + ibanes("COMUN_CUENTASCLIENTE") + ibanes("VOLUNTA")
        + ibanes("LIQUIDACIONES_VOLUNTA", "FECHAEMISION > '01.01.2013'");
    const int socios = m.valorSinConfirmar("SELECT COUNT(*) FROM CLIENTES WHERE CUENTA <> ''").toInt();
    ASSERT_GE(socios, 3);
    EXPECT_EQ(todos.size(), socios + 2 + 3 + 1);
    for (const QString &v : veredictosStdnum(todos))
        EXPECT_TRUE(v.endsWith(QLatin1String("|1"))) << v.toStdString();
    EXPECT_EQ(texto("SELECT IBAN FROM VOLUNTA WHERE CODRECAUDACION = 2"), "ES40");
    // A closing issued on 1 January 2013 or before stays as it was.
    EXPECT_TRUE(m.valorSinConfirmar("SELECT IBAN FROM LIQUIDACIONES_VOLUNTA WHERE CODRECAUDACION = 3").isNull());
    EXPECT_TRUE(m.valorSinConfirmar("SELECT IBAN FROM VOLUNTA WHERE CODRECAUDACION = 4").isNull());
    EXPECT_EQ(m.valor("SELECT NORMA_SEPA FROM CONFIGURACION").toString(), "X");
    EXPECT_EQ(RecibosSinIban(), 0);
    TraspasarCCC();  // nothing left: the window does not open again
}

// Asked before every bank file window opens: a read of every receipt of the firm took
// seconds at ten years of history.
TEST_F(TraspasoCCCTest, TheQuestionForReceiptsWithoutIbanReadsOnlyThemThroughTheirIndex)
{
    EXPECT_EQ(RecibosSinIban(), 2);
    const QString plan = db::planOf(dm->datos, dm->transacion, SqlRecibosSinIban());
    EXPECT_EQ(plan.trimmed(), QStringLiteral("PLAN (VOLUNTA INDEX (IX_VOLUNTA_SIN_IBAN))"));
}

TEST_F(TraspasoCCCTest, DoesNotOpenWhenEveryReceiptHasAnIban)
{
    m.ejecuta("UPDATE VOLUNTA SET IBAN = 'ES00' WHERE CODRECAUDACION IN (2, 3)");
    TraspasarCCC();
    EXPECT_TRUE(m.valorSinConfirmar("SELECT IBAN FROM CLIENTES WHERE CODIGO = 1").isNull());
    EXPECT_EQ(m.valor("SELECT NORMA_SEPA FROM CONFIGURACION").toString(), "N");
}

// A CCC holding a character that is neither a digit nor a letter stops the run; the row
// keeps its empty IBAN, so it is converted once its account is put right.
struct CuentaRota {
    const char *nombre;
    const char *rompe;     // the statement that spoils one row's account
    const char *mensaje;   // the error shown
    const char *sinIban;   // that row's IBAN, read after the run
};
// Failures name the case, not its bytes.
void PrintTo(const CuentaRota &c, std::ostream *os) { *os << c.nombre; }

class TraspasoCCCRotaTest : public TraspasoCCCTest, public ::testing::WithParamInterface<CuentaRota> {};

TEST_P(TraspasoCCCRotaTest, StopsNamingTheRowAndLeavesItUnwritten)
{
    const CuentaRota &c = GetParam();
    m.ejecuta(QString::fromUtf8(c.rompe));
    guion.espera(QStringLiteral("Ha ocurrido el siguiente error: ") + QString::fromUtf8(c.mensaje), mtError, mbOK, 1);
    guion.alAbrir("frmTraspasar_ccc", [](QDialog &d) { static_cast<TfrmTraspasar_ccc &>(d).traspasar->click(); });
    TraspasarCCC();
    EXPECT_TRUE(m.valorSinConfirmar(QString::fromUtf8(c.sinIban)).isNull());
    EXPECT_EQ(m.valor("SELECT NORMA_SEPA FROM CONFIGURACION").toString(), "N");
    EXPECT_EQ(guion.pendientes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cuentas, TraspasoCCCRotaTest,
    ::testing::Values(
        CuentaRota{"UnSocio",
                   "UPDATE CLIENTES SET BANCO = '2100', SUCURSAL = '0418', DC = '45', CUENTA = '02000*1234' "
                   "WHERE CODIGO = 2",
                   "La cuenta «210004184502000*1234» de CLIENTES 2 tiene caracteres que no son dígitos ni letras",
                   "SELECT IBAN FROM CLIENTES WHERE CODIGO = 2"},
        CuentaRota{"UnRecibo", "UPDATE VOLUNTA SET CUENTA = '00112233.4' WHERE CODRECAUDACION = 2",
                   "La cuenta «018223704600112233.4» de VOLUNTA 2 tiene caracteres que no son dígitos ni letras",
                   "SELECT IBAN FROM VOLUNTA WHERE CODRECAUDACION = 2"},
        CuentaRota{"UnHistorico", "UPDATE LIQUIDACIONES_VOLUNTA SET CUENTA = '001122 344' WHERE CODRECAUDACION = 2",
                   "La cuenta «0182237046001122 344» de LIQUIDACIONES_VOLUNTA 1, 2 tiene caracteres que no son "
                   "dígitos ni letras",
                   "SELECT IBAN FROM LIQUIDACIONES_VOLUNTA WHERE CODRECAUDACION = 2"}),
    [](const ::testing::TestParamInfo<CuentaRota> &i) { return std::string(i.param.nombre); });

}  // namespace
