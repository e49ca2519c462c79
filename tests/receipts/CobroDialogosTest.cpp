// The payment dialog of receipts and of expenses and incomes, and the two workstations
// that pay one receipt at once, driven as a person would on a real database.
#include "receipts/frmDarcobro.h"

#include <QLineEdit>
#include <functional>
#include <ostream>

#include "FixturaRecibos.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/Formats.h"
#include "receipts/ComandosRecibo.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;
using prueba::OtroPuesto;

namespace {

// Shown for a payment above what is pending, for receipts and for expenses and incomes alike.
const char *const kExceso = "Está intentado dar un cobro de mas importe del pendiente";

struct CasoCobro {
    const char *nombre;
    const char *importe;
    QDate fecha;
    const char *mensaje;  // nullptr: accepted
    qint64 pagado;        // cents paid afterwards
    int gasto = 1;        // the expense of 106.00, or the income of 80.00
};

// Lets gtest print a case by its name.
void PrintTo(const CasoCobro &c, std::ostream *os) { *os << c.nombre; }

class CobroReciboTest : public FixturaRecibos, public ::testing::WithParamInterface<CasoCobro> {};

// Pays through the dialog that `abre` opens, with the amount and date typed; a refused
// payment leaves the dialog open, and the person then cancels it. Whether it was accepted.
bool PagaConDialogo(prueba::Guion &guion, const QString &importe, const QDate &fecha,
                    const std::function<bool()> &abre)
{
    // Registered before abre runs; the handler captures importe and fecha by reference and runs
    // while abre has the dialog open, before this function returns.
    guion.alAbrir("frmDarcobro", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmDarcobro>(d);
        EXPECT_EQ(w->windowTitle(), "Dar Cobro");
        // Date first, then amount, each replacing what the dialog proposed.
        w.control("edFecha").reemplaza(ui::formatDate(fecha));
        w.control("edImporte").reemplaza(importe);
        w.pulsa("bDarCobro");
        // A refused payment leaves the dialog open; cancelling it lets the opening call return not
        // accepted.
        if (w.abierta())
            w.pulsa("bCancelar");
    });
    return abre();
}

bool PagaRecibo(prueba::Guion &guion, int r, const QString &importe, const QDate &fecha)
{
    return PagaConDialogo(guion, importe, fecha, [r] {
        bool acepta = false;
        PideCobroRecibo(1, 1, r, acepta);
        return acepta;
    });
}

}  // namespace

TEST_P(CobroReciboTest, TheAmountAndTheDateAreCheckedBeforeAnythingIsRecorded)
{
    const CasoCobro &c = GetParam();
    const int r = recibo(101);  // 42.50, issued on 05/03/2025
    // The message is expected only in the refused cases.
    if (c.mensaje)
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
    EXPECT_EQ(PagaRecibo(guion, r, QString::fromUtf8(c.importe), c.fecha), c.mensaje == nullptr);
    // Cents paid after the attempt; a refused payment records nothing, so 0.
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)),
              c.pagado);
    // An accepted payment adds exactly one history row.
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)).toInt(),
              c.pagado ? 1 : 0);
}

// Boundaries around 42.50 pending and the issue date 05/03/2025: the exact amount and the issue
// day pass; one cent more, zero, a negative amount and the day before are refused. Test names come
// from nombre.
INSTANTIATE_TEST_SUITE_P(
    Casos, CobroReciboTest,
    ::testing::Values(
        CasoCobro{"ExactamenteLoPendiente", "42,50", QDate(2025, 3, 12), nullptr, 4250},
        CasoCobro{"UnCentimoMas", "42,51", QDate(2025, 3, 12), kExceso, 0},
        CasoCobro{"Cero", "0", QDate(2025, 3, 12), "El importe del cobro debe ser mayor que cero", 0},
        CasoCobro{"Negativo", "-5", QDate(2025, 3, 12), "El importe del cobro debe ser mayor que cero", 0},
        CasoCobro{"ElDiaDeEmision", "10", QDate(2025, 3, 5), nullptr, 1000},
        CasoCobro{"ElDiaAnterior", "10", QDate(2025, 3, 4),
                  "La fecha de pago no puede ser anterior a la fecha de emisión del recibo", 0}),
    [](const ::testing::TestParamInfo<CasoCobro> &i) { return std::string(i.param.nombre); });

// An association left without any bank account: the dialog shows no account, and "Dar
// Cobro" asks for one instead of recording a payment into none.
TEST_F(FixturaRecibos, AReceiptIsNotPaidIntoNoAccount)
{
    m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (9, 'SIN CUENTAS')"));
    const int r = recibo(102);
    // Moves the receipt to association 9, which has no account, and clears its payment account.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET CODCOMUNIDAD = 9, CODCUENTACOBRO = NULL WHERE CODRECAUDACION = %1").arg(r));
    // Made durable before the dialog opens.
    dm->transacion.commitRetaining();
    guion.espera(QStringLiteral("Debe indicar la cuenta bancaria en la que se cobra el recibo"), mtError, mbOK, mrOk);
    const bool aceptado = PagaConDialogo(guion, QStringLiteral("42,50"), QDate(2025, 3, 12), [r] {
        bool acepta = false;
        PideCobroRecibo(9, 0, r, acepta);
        return acepta;
    });
    EXPECT_FALSE(aceptado);
    // The expected message was shown, so no expectation is left.
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), 0);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(r)).toInt(), 0);
}

TEST_F(FixturaRecibos, APaymentIsDurableWithItsHistoryAmountAndAccount)
{
    const int r = recibo(102);
    guion.alAbrir("frmDarcobro", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmDarcobro>(d);
        EXPECT_EQ(w.control("edImporte").texto(), "42,50");  // what is pending, proposed
        EXPECT_EQ(w.control("edCuenta").texto(), "ES91 2100 0418 4502 0005 1332");
        EXPECT_EQ(w.control("edFecha").texto(), ui::formatDate(QDate::currentDate()));
        w.control("edImporte").reemplaza("");
        w.control("edImporte").teclea("20.5");  // a typed point is the decimal comma
        EXPECT_EQ(w.control("edImporte").texto(), "20,5");
        w.pulsa("bDarCobro");
    });
    bool acepta = false;
    PideCobroRecibo(1, 1, r, acepta);
    EXPECT_TRUE(acepta);
    // The history row holds the movement text, the amount in cents as CENTIMOS returns it, account
    // 1 and today's date.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT MOVIMIENTO || '|' || CENTIMOS(IMPORTE) || '|' || CODCUENTACLI || '|' "
                                          "|| IIF(FECHA = CAST('TODAY' AS DATE), 'HOY', 'OTRO DIA') FROM VOLUNTA_HISTORICO "
                                          "WHERE CODRECAUDACION = %1").arg(r)),
              "Cobro manual|2050.000000000000|1|HOY");
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT SUM(EUROIMPORTE) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(r)),
              2050);
}

// 100 + 21 % VAT - 15 % withholding: a total of 106.00.
class CobroGastoTest : public FixturaRecibos {
protected:
    // Adds expense 1 and income 2, an income of 80 without taxes; ACTUALIZA_CUENTAS2 is run for
    // account 1, and the commit makes all of it durable.
    CobroGastoTest()
    {
        m.ejecuta("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, NUMFACTURA, FECHAALTA, "
                  "CUENTACONTABLE, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE) "
                  "VALUES (1, 1, 'GASTO', 'IMPRENTA', 'F-118', '01.03.2025', '6290001', 100, 21, 15, 21, 15, 106)");
        m.ejecuta("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, FECHAALTA, CUENTACONTABLE, "
                  "EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE) "
                  "VALUES (2, 1, 'INGRESO', 'SUBVENCION', '01.03.2025', '7400001', 80, 0, 0, 0, 0, 80)");
        prueba::ciclo::ejecuta(bd(), "ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});
        dm->transacion.commitRetaining();
    }
    // Pays entry gasto through the dialog and returns whether it was accepted.
    bool paga(int gasto, const QString &importe, const QDate &fecha)
    {
        return PagaConDialogo(guion, importe, fecha, [gasto] {
            bool acepta = false;
            PideCobroGasto(1, 1, gasto, acepta);
            return acepta;
        });
    }
    // Paid total, principal, VAT and withholding of expense 1 in whole cents, joined by slashes.
    QString partes()
    {
        return textoDurable(QStringLiteral(
            "SELECT CAST(CENTIMOS(AEUROIMPORTE) AS INTEGER) || '/' || CAST(CENTIMOS(AEUROPRINCIPAL) AS INTEGER) || '/' "
            "|| CAST(CENTIMOS(AEUROIVA) AS INTEGER) || '/' || CAST(CENTIMOS(AEUROIRPF) AS INTEGER) "
            "FROM GASTOSINGRESOS WHERE CODIGO = 1"));
    }
};

TEST_F(CobroGastoTest, PartialPaymentsShareTheParts_AndTheLastMakesThemExact)
{
    guion.espera(QStringLiteral("La fecha de pago no puede ser anterior a la fecha de alta de la factura"), mtError,
                 mbOK, mrOk);
    // 28/02 is before the entry date 01/03/2025, so nothing is paid.
    EXPECT_FALSE(paga(1, QStringLiteral("50"), QDate(2025, 2, 28)));
    EXPECT_EQ(partes(), "0/0/0/0");

    EXPECT_TRUE(paga(1, QStringLiteral("50"), QDate(2025, 3, 1)));
    // 50 is shared in the proportions of 106: principal 50 × 100 / 106 = 47.17, VAT 50 × 21 / 106
    // = 9.91, withholding 50 × 15 / 106 = 7.08, and 4717 + 991 - 708 = 5000.
    EXPECT_EQ(partes(), "5000/4717/991/708");
    EXPECT_TRUE(paga(1, QStringLiteral("56"), QDate(2025, 3, 2)));
    // The payment that completes the total sets every part to its full value, taking up the
    // rounding of the earlier share.
    EXPECT_EQ(partes(), "10600/10000/2100/1500");
    // The payment date is that of the last payment.
    EXPECT_EQ(durable("SELECT FECHACOBRO FROM GASTOSINGRESOS WHERE CODIGO = 1").toDateTime().date(), QDate(2025, 3, 2));
    EXPECT_EQ(durable("SELECT CODCUENTACOBRO FROM GASTOSINGRESOS WHERE CODIGO = 1").toInt(), 1);

    // Read through a second workstation's connection, which sees what was committed.
    OtroPuesto otro(m.bases().ficheroDatos());
    auto texto = [&](const char *sql) { return prueba::ciclo::valor(otro.bd, QString::fromLatin1(sql)).toString(); };
    // An expense takes money out of the account: one negative movement per payment.
    EXPECT_EQ(texto("SELECT LIST(CAST(CENTIMOS(IMPORTE) AS INTEGER), ' ') FROM (SELECT IMPORTE FROM "
                    "COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'GASTO' ORDER BY CODIGO)"),
              "-5000 -5600");
    EXPECT_EQ(texto("SELECT LIST(CAST(CENTIMOS(EUROIMPORTE) AS INTEGER), ' ') FROM (SELECT EUROIMPORTE FROM "
                    "GASTOS_COBRO_BASE_MVTO WHERE CODIGOGASTO = 1 ORDER BY CODCOBROBASE_MVTO)"),
              "5000 5600");
    EXPECT_EQ(texto("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), "N");  // stale till recomputed
}

struct CasoCobroGasto {
    const char *nombre;
    const char *antes;    // paid earlier, or nullptr
    const char *importe;  // then typed
    bool aceptado;
    qint64 pagado;        // cents paid afterwards
    int gasto = 1;        // the expense of 106.00, or the income of 80.00
};

void PrintTo(const CasoCobroGasto &c, std::ostream *os) { *os << c.nombre; }

class CobroGastoExcesoTest : public CobroGastoTest, public ::testing::WithParamInterface<CasoCobroGasto> {};

TEST_P(CobroGastoExcesoTest, AnExpenseOrIncomeIsPaidAtMostWhatItStillOwes)
{
    const CasoCobroGasto &c = GetParam();
    if (c.antes) {
        // The earlier payment is made the day before and must be accepted.
        ASSERT_TRUE(paga(c.gasto, QString::fromUtf8(c.antes), QDate(2025, 3, 2)));
    }
    if (!c.aceptado)
        guion.espera(QString::fromUtf8(kExceso), mtError, mbOK, mrOk);
    EXPECT_EQ(paga(c.gasto, QString::fromUtf8(c.importe), QDate(2025, 3, 3)), c.aceptado);
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = %1").arg(c.gasto)),
              c.pagado);
    // The bank account took only what was accepted.
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT COALESCE(SUM(IMPORTE), 0) FROM COMUN_CUENTASCLIENTEMVTO "
                                              "WHERE TIPOMVTO = '%1'")
                                   .arg(c.gasto == 1 ? "GASTO" : "INGRESO")),
              c.gasto == 1 ? -c.pagado : c.pagado);
    // Every expected message was shown.
    EXPECT_EQ(guion.pendientes(), 0);
}

// Expense 1 owes 106 and income 2 owes 80. After 50 paid on the expense, 56 is the rest and 56,50
// exceeds it, leaving 5000 paid; 106000 is refused outright, not reduced to what is owed.
INSTANTIATE_TEST_SUITE_P(
    Casos, CobroGastoExcesoTest,
    ::testing::Values(CasoCobroGasto{"ExactlyWhatItOwes", nullptr, "106,00", true, 10600},
                      CasoCobroGasto{"OneCentMore", nullptr, "106,01", false, 0},
                      CasoCobroGasto{"ATypoWithAThousandTimesTheAmount", nullptr, "106000", false, 0},
                      CasoCobroGasto{"TheRestAfterAPartialPayment", "50", "56", true, 10600},
                      CasoCobroGasto{"MoreThanTheRestAfterAPartialPayment", "50", "56,50", false, 5000},
                      CasoCobroGasto{"AnIncomeExactlyItsAmount", nullptr, "80", true, 8000, 2},
                      CasoCobroGasto{"AnIncomeMoreThanItsAmount", nullptr, "100", false, 0, 2},
                      CasoCobroGasto{"AnIncomeTenTimesItsAmount", nullptr, "800", false, 0, 2},
                      CasoCobroGasto{"AnIncomePaidInFullPaidAgain", "80", "80", false, 8000, 2},
                      CasoCobroGasto{"AnIncomeItsRestAfterAPartialPayment", "30", "50", true, 8000, 2}),
    [](const ::testing::TestParamInfo<CasoCobroGasto> &i) { return std::string(i.param.nombre); });

TEST_F(CobroGastoTest, ThePaymentOfAnotherWorkstationMeanwhileMakesTheDatabaseRefuseTheExcess)
{
    // 100 of 106 paid leaves 6.00 pending.
    EXPECT_TRUE(paga(1, QStringLiteral("100"), QDate(2025, 3, 2)));
    // Calling DARCOBROGASTO directly skips the dialog's check, as a payment from another
    // workstation would; 6.01 is a cent over the 6.00 left, and the database raises DbError.
    EXPECT_THROW(prueba::ciclo::ejecuta(bd(), "DARCOBROGASTO", {{"CODGASTO", 1}, {"FECHACOBRO", QDate(2025, 3, 3)},
                                                                {"EUROIMPORTE", prueba::ciclo::euros(6.01)},
                                                                {"CODCUENTACLI", 1}}),
                 db::DbError);
    // The refused call changes nothing.
    EXPECT_EQ(centimosDurables("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 1"), 10000);
}

TEST_F(CobroGastoTest, AnIncomePaidInFullGoesIntoTheAccount)
{
    EXPECT_TRUE(paga(2, QStringLiteral("80"), QDate(2025, 3, 3)));
    EXPECT_EQ(centimosDurables("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 2"), 8000);
    // With no VAT or withholding, the whole payment is principal.
    EXPECT_EQ(centimosDurables("SELECT AEUROPRINCIPAL FROM GASTOSINGRESOS WHERE CODIGO = 2"), 8000);
    EXPECT_EQ(centimosDurables("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'INGRESO'"), 8000);
}

TEST_F(CobroGastoTest, TheDatabaseRefusesAnIncomePaidAboveItsAmountWhateverTheDialogChecked)
{
    EXPECT_TRUE(paga(2, QStringLiteral("80"), QDate(2025, 3, 2)));
    // A second 80 on an income already paid in full is refused by the database itself.
    EXPECT_THROW(prueba::ciclo::ejecuta(bd(), "DARCOBROGASTO", {{"CODGASTO", 2}, {"FECHACOBRO", QDate(2025, 3, 3)},
                                                                {"EUROIMPORTE", prueba::ciclo::euros(80)},
                                                                {"CODCUENTACLI", 1}}),
                 db::DbError);
    EXPECT_EQ(centimosDurables("SELECT AEUROIMPORTE FROM GASTOSINGRESOS WHERE CODIGO = 2"), 8000);
    EXPECT_EQ(centimosDurables("SELECT SUM(IMPORTE) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'INGRESO'"), 8000);
}

TEST_F(CobroGastoTest, AnEntryWhoseTotalIsZeroPutsThePaymentOnThePrincipal)
{
    // All parts are zero, so there is no proportion to share a payment by.
    m.ejecuta("UPDATE GASTOSINGRESOS SET EUROPRINCIPAL = 0, EUROIVA = 0, EUROIRPF = 0, EUROIMPORTE = 0 WHERE CODIGO = 1");
    EXPECT_TRUE(paga(1, QStringLiteral("12,34"), QDate(2025, 3, 3)));
    // 12.34 goes wholly to the principal.
    EXPECT_EQ(partes(), "1234/1234/0/0");
}

// Two workstations pay one receipt: the other one holds its payment uncommitted, or has
// committed it while this one's dialog was open. Either way one payment and one history row.
TEST_F(FixturaRecibos, TwoWorkstationsPayOneReceipt_TheOtherHoldsIt)
{
    const int r = recibo(101);
    OtroPuesto otro(m.bases().ficheroDatos());
    // The other workstation's payment stays uncommitted and holds the receipt.
    cobraEn(otro.bd, r, 42.5);  // not committed yet
    // This workstation is told, with an information message, that the receipt is busy instead of
    // paying it.
    guion.espera(QString::fromUtf8(kReciboOcupado), mtInformation, mbOK, mrOk);
    EXPECT_FALSE(PagaRecibo(guion, r, QStringLiteral("42,50"), QDate(2025, 3, 12)));
    // Once the other commits, its payment is the only one.
    otro.tr.commit();
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(r)).toInt(), 1);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)).toInt(), 1);
}

TEST_F(FixturaRecibos, TwoWorkstationsPayOneReceipt_TheOtherHasCommitted)
{
    const int r = recibo(101);
    guion.espera(QString::fromUtf8(kExceso), mtError, mbOK, mrOk);
    guion.alAbrir("frmDarcobro", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmDarcobro>(d);
        {
            // The other workstation pays in full and commits while this dialog is open; leaving
            // the block closes it.
            OtroPuesto otro(m.bases().ficheroDatos());
            cobraEn(otro.bd, r, 42.5);
            otro.tr.commit();
        }
        w.pulsa("bDarCobro");  // the 42,50 proposed when it opened
        // Nothing is pending now, so the proposed 42,50 is refused as excess and the dialog stays
        // open.
        ASSERT_TRUE(w.abierta());
        w.pulsa("bCancelar");
    });
    bool acepta = false;
    PideCobroRecibo(1, 1, r, acepta);
    EXPECT_FALSE(acepta);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = %1").arg(r)).toInt(), 1);
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA_HISTORICO WHERE CODRECAUDACION = %1").arg(r)).toInt(), 1);
}

TEST(ComprobacionesCobro, AmountsCompareInWholeCentsTruncated_AndDatesByTheDay)
{
    const db::Currency pendiente = db::toCurrency(42.5);
    // Amounts are compared in whole cents, truncated.
    EXPECT_FALSE(CobroExcedePendiente(db::toCurrency(42.5), pendiente));
    EXPECT_FALSE(CobroExcedePendiente(db::toCurrency(42.509), pendiente));  // a fraction of a cent is dropped
    EXPECT_TRUE(CobroExcedePendiente(db::toCurrency(42.51), pendiente));
    // A negative amount is not an excess; the check that the amount is above zero deals with it.
    EXPECT_FALSE(CobroExcedePendiente(db::toCurrency(-1), pendiente));

    const QDate emision(2025, 3, 5);
    // The issue day itself passes; the messages carry a line break, and the third argument picks
    // the wording for an invoice entry.
    EXPECT_EQ(CompruebaFechaCobro(emision, emision, false), "");
    EXPECT_EQ(CompruebaFechaCobro(emision.addDays(-1), emision, false),
              QString::fromUtf8("La fecha de pago no puede ser anterior a la fecha de emisión \r\ndel recibo"));
    EXPECT_EQ(CompruebaFechaCobro(emision.addDays(-1), emision, true),
              QString::fromUtf8("La fecha de pago no puede ser anterior a la fecha de alta \r\nde la factura"));
    // An invalid payment date is refused.
    EXPECT_EQ(CompruebaFechaCobro(QDate(), emision, false), "La fecha de cobro no es correcta");
    EXPECT_EQ(CompruebaFechaCobro(emision, QDate(), true), "");  // an entry without date
}
