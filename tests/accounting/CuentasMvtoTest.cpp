// The bank-account movements window with its opening-balance dialog and chart, and the
// balance figures of an association, on the sample data.
#include "accounting/frmCuentasMvto.h"
#include "accounting/frmModificaFecha.h"
#include "accounting/frmSaldoComunidad.h"

#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/db/Currency.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Formats.h"
#include "support/ConexionPrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QLineSeries>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// The question the opening-balance dialog asks before it saves; the tests script a Yes to it.
const char *const kGrabar = "¿Está seguro de grabar los datos?";
// The message shown after a save that went through; the tests answer it with OK.
const char *const kFinalizado = "El proceso ha finalizado correctamente";

// Each test gets its own test data module and its own Guion, the script of answers to dialogs and
// messages. Tests end by checking that `guion.pendientes()` is zero, so every expected message was
// really shown. The constructor sets UltimaComunidad to "1" so that windows reading it start on
// association 1.
class CuentasMvtoTest : public ::testing::Test {
protected:
    CuentasMvtoTest() { UltimaComunidad = QStringLiteral("1"); }

    // Returns the first value of the query as text; a null comes back as an empty string, which is
    // how QVariant converts it.
    QString valor(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }
    // Returns an amount in whole cents. The value is taken as currency, rounded to cents, and its
    // raw value is divided by 100; 777 gives 77700 and 1250 gives 125000, as the tests expect.
    qint64 centimos(const QString &sql)
    {
        return db::toCurrency(m.valorSinConfirmar(sql).toDouble()).roundedToCents().value / 100;
    }
    // Writes a movement through GRABA_MOVIMIENTO_CUENTA and returns its code. Without a date, the
    // movement falls on 01/10/2026 at midnight. The first test shows that such a movement leaves
    // the account's ACTUALIZADA at 'N' and its SALDO_MOVIMIENTO null until something recomputes
    // them.
    int Movimiento(int cuenta, const char *tipo, double importe, const char *referencia,
                   const QDateTime &fecha = QDateTime(QDate(2026, 10, 1), QTime()))
    {
        db::StoredProc sp(&dm->datos, QStringLiteral("GRABA_MOVIMIENTO_CUENTA"));
        sp.paramByName(QStringLiteral("CODCUENTACLIENTE")).setValue(cuenta);
        sp.paramByName(QStringLiteral("TIPOMVTO")).setValue(QLatin1String(tipo));
        sp.paramByName(QStringLiteral("IMPORTE")).setValue(importe);
        sp.paramByName(QStringLiteral("FECHAMVTO")).setValue(fecha);
        sp.paramByName(QStringLiteral("REFRECIBO")).setValue(QLatin1String(referencia));
        sp.execProc();
        // The new movement's code is read back from the procedure's CODIGO parameter, so it can
        // only be read after execProc.
        return sp.paramByName(QStringLiteral("CODIGO")).value().toInt();
    }
    // The window on the accounts, balances recomputed, on account `cuenta`.
    prueba::Ventana<TfrmCuentasMvto> Ventana(int cuenta = 1)
    {
        auto w = prueba::abre<TfrmCuentasMvto>();
        w->qryDatos.open();
        // The balances are recomputed before the account is located, so the grid, the list and the
        // chart show current running balances.
        w->RecalculaSaldos();
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void. A missing account is reported and the window is still
        // returned.
        EXPECT_TRUE(w->qryDatos.locate("CODIGO", cuenta));
        return w;
    }
    // The opening movement of the current account made current.
    static void Apertura(prueba::Ventana<TfrmCuentasMvto> &w)
    {
        // A failed ASSERT here returns only from this helper, and the calling test goes on. locate
        // makes current the first movement of that type.
        ASSERT_TRUE(w->qryDatos2.locate("TIPOMVTO", QStringLiteral("SALDO INICIAL")));
    }
    // The chart's balances as they should be: the account's movements by day, then as
    // they were written, the opening one first.
    QString PuntosEsperados(int cuenta)
    {
        // The balances come out as integer cents joined by spaces, so the string compares directly
        // with PuntosDibujados; a balance of -40,75 becomes -4075.
        return valor(QStringLiteral("SELECT LIST(CAST(SALDO_MOVIMIENTO * 100 AS INTEGER), ' ') FROM "
                                    "(SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE "
                                    "CODCUENTACLIENTE = %1 ORDER BY CODIGOORDEN, DIA_DE(FECHAMVTO), CODIGO)")
                         .arg(cuenta));
    }
    // The balances drawn, left to right; the dates under them never go back.
    static QString PuntosDibujados(const TfrmCuentasMvto &w)
    {
        // Starting below any real date lets the first point always pass the order check.
        QStringList l;
        double antes = -1e300;
        for (const QPointF &p : w.Series1->points()) {
            EXPECT_GE(p.x(), antes) << "the chart's dates go back";
            // x is the point's date in milliseconds since the epoch, as Dia reads it back.
            antes = p.x();
            // y times 100, rounded to a whole number, gives the same cents form as
            // PuntosEsperados; 205.00 becomes 20500.
            l << QString::number(qRound64(p.y() * 100));
        }
        return l.join(' ');
    }
    // Turns a chart x, in milliseconds since the epoch, into a date in local time.
    static QDate Dia(double x) { return QDateTime::fromMSecsSinceEpoch(qint64(x)).date(); }
    // A new account 90 of association 1, its opening movement of `apertura` on 30/09/2026.
    void CuentaNueva(double apertura)
    {
        // The UPDATE below finds the movement with reference INICIO straight after this INSERT, so
        // the database writes the opening movement itself when the account is created.
        m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
                  "VALUES (90, 1, 'ES91', '2100', '0418', '45', '0200051332')");
        // QString::arg with 'f' and 2 ignores the locale, so the SQL always gets a dot decimal;
        // 1000 is written as 1000.00.
        m.ejecuta(QStringLiteral("UPDATE COMUN_CUENTASCLIENTEMVTO SET IMPORTE = %1, FECHAMVTO = '30.09.2026' "
                                 "WHERE CODCUENTACLIENTE = 90 AND REFRECIBO = 'INICIO'")
                      .arg(apertura, 0, 'f', 2));
    }
    // Runs ACTUALIZA_CUENTAS2 for one account. The tests call it after writing movements directly,
    // so SALDO_MOVIMIENTO is filled before the balances are read or the window is opened.
    void Recalcula(int cuenta)
    {
        db::StoredProc sp(&dm->datos, QStringLiteral("ACTUALIZA_CUENTAS2"));
        sp.paramByName(QStringLiteral("CODCUENTACLIENTE")).setValue(cuenta);
        sp.execProc();
    }

    ModuloDatosPrueba m{true};
    Guion guion;
};

TEST_F(CuentasMvtoTest, OpeningRecomputesTheAccountsNotUpToDate)
{
    // Account 2 gets a movement that leaves it marked as not up to date, with no running balance
    // yet; the two checks below confirm that starting point.
    const int mvto = Movimiento(2, "INGRESO", 25, "X");
    EXPECT_EQ(valor("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 2"), "N");
    EXPECT_TRUE(m.valorSinConfirmar(QStringLiteral("SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE "
                                                   "CODIGO = %1")
                                        .arg(mvto))
                    .isNull());
    // The handler is registered before the call that opens the window. It runs while the window is
    // shown, checks it, and closes it so MovimientosCuentasBancarias can return.
    guion.alAbrir("frmCuentasMvto", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentasMvto>(d);
        EXPECT_EQ(w->windowTitle(), "Movimientos de las cuentas bancarias");
        EXPECT_FALSE(w->dxBarLargeButton1->isVisible());
        EXPECT_TRUE(w->btnAlta2->isHidden());
        EXPECT_TRUE(w->btnBorrar2->isHidden());
        EXPECT_EQ(w->qryDatos.fieldByName("NOMBRE").asString(), "ASOCIACION CULTURAL EL OLIVAR");  // by name
        w.cierra();
    });
    // Opening the window must recompute account 2 by itself; the test calls no recompute here.
    MovimientosCuentasBancarias();
    EXPECT_EQ(valor("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 2"), "S");
    // The expected running balance is the sum of the opening movement (CODIGOORDEN 0), every
    // movement with an earlier date, and the movements of 01/10/2026 whose code is no greater than
    // the new one.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODIGO = %1").arg(mvto)),
              centimos(QStringLiteral("SELECT SUM(CENTIMOS(IMPORTE)) / 100.0 FROM COMUN_CUENTASCLIENTEMVTO WHERE "
                                      "CODCUENTACLIENTE = 2 AND (CODIGOORDEN = 0 OR FECHAMVTO < '01.10.2026' OR "
                                      "(FECHAMVTO = '01.10.2026' AND CODIGO <= %1))")
                           .arg(mvto)));
}

// One amount typed into the opening dialog, and the DEBE and HABER in cents that the journal entry
// 'APERTURA INICIAL' must then hold.
struct CasoApertura {
    const char *nombre;
    const char *importe;
    qint64 debe, haber;  // cents
};

class AperturaTest : public CuentasMvtoTest, public ::testing::WithParamInterface<CasoApertura> {};

TEST_P(AperturaTest, TheOpeningBalanceGoesToTheJournalWithItsSignAndTheBalancesFollow)
{
    const CasoApertura &c = GetParam();
    // The balance and the old opening amount are read before any change, so the new balance can be
    // derived from them.
    const qint64 saldo = centimos("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1");
    const qint64 apertura =
        centimos("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 AND REFRECIBO = 'INICIO'");
    auto w = Ventana();
    Apertura(w);
    guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFecha>(d);
        EXPECT_EQ(f->windowTitle(), "Modifica Saldo Inicial");
        // The year of this date is the year the journal entry must carry, as checked further down.
        f.control("edFecha").reemplaza("01/01/2026");
        f.control("edImporte").reemplaza(QLatin1String(c.importe));
        // The answers are scripted in the order the messages come: the save question first, then
        // the message that the process finished.
        guion.espera(QString::fromUtf8(kGrabar), mtConfirmation, mbYesNo, mrYes);
        guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
        f.pulsa("bAceptar");
    });
    w.pulsa("btnModi2");
    EXPECT_EQ(centimos("SELECT DEBE FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 1 AND DESCRIPCION = 'APERTURA INICIAL'"),
              c.debe);
    EXPECT_EQ(centimos("SELECT HABER FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 1 AND DESCRIPCION = 'APERTURA INICIAL'"),
              c.haber);
    EXPECT_EQ(valor("SELECT EXTRACT(YEAR FROM FECHA) FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 1 AND DESCRIPCION = "
                    "'APERTURA INICIAL'"),
              "2026");
    // Exactly one of debe and haber is non-zero in every case, so their sum is the new opening
    // amount with its sign; "-150" gives -15000.
    const qint64 nueva = c.debe + c.haber;
    // The new opening replaces the old one in the balance. A balance of 1.000,00 with an opening
    // of 200,00 set to -150 becomes 1.000,00 - 200,00 - 150,00 = 650,00.
    EXPECT_EQ(centimos("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), saldo - apertura + nueva);
    EXPECT_EQ(centimos("SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 AND "
                       "REFRECIBO = 'INICIO'"),
              nueva);
    // The running balance of the last movement is the account's balance; the list shows it.
    EXPECT_EQ(centimos("SELECT FIRST 1 SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 "
                       "ORDER BY CODIGOORDEN DESC, FECHAMVTO DESC, CODIGO DESC"),
              saldo - apertura + nueva);
    // The SALDO field of the account list, after the save, holds the same figure.
    EXPECT_EQ(db::toCurrency(w->qryDatos.fieldByName("SALDO").asDouble()).roundedToCents().value / 100,
              saldo - apertura + nueva);
    // After the save, the chart has been redrawn with the new running balances.
    EXPECT_EQ(PuntosDibujados(*w), PuntosEsperados(1));
    EXPECT_EQ(guion.pendientes(), 0);
}

// A negative amount must go to DEBE, a positive one to HABER, and zero to neither. The lambda
// names each instance after its case, for example Negativo.
INSTANTIATE_TEST_SUITE_P(Casos, AperturaTest,
                         ::testing::Values(CasoApertura{"Negativo", "-150", -15000, 0},
                                           CasoApertura{"Positivo", "150", 0, 15000},
                                           CasoApertura{"Cero", "0", 0, 0}),
                         [](const ::testing::TestParamInfo<CasoApertura> &i) { return std::string(i.param.nombre); });

TEST_F(CuentasMvtoTest, CancellingStillRecomputesAndAnInvalidDateIsRefused)
{
    auto w = Ventana();
    // This movement is written after the window opened, so the account is marked as not up to date
    // again before the dialog is used.
    Movimiento(1, "INGRESO", 10, "Y");  // the account is not up to date again
    Apertura(w);
    guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFecha>(d);
        // 31/02/2026 is not a real date, so Aceptar shows the error and leaves the dialog open,
        // and Cancelar can then close it.
        f.control("edFecha").reemplaza("31/02/2026");
        guion.espera(QString::fromUtf8("Fecha de grabación inválida"), mtError, mbOK, mrOk);
        f.pulsa("bAceptar");
        f.pulsa("bCancelar");
    });
    w.pulsa("btnModi2");
    // The account is up to date again, although the dialog was cancelled.
    EXPECT_EQ(valor("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), "S");
    EXPECT_EQ(guion.pendientes(), 0);
}

// Another workstation changed the opening amount while the dialog was open: the save is
// told and writes nothing; saved again, knowingly, it is written over.
TEST_F(CuentasMvtoTest, AnOpeningAnotherWorkstationChangedMeanwhileIsToldNotOverwritten)
{
    auto w = Ventana();
    Apertura(w);
    const QString importe =
        QStringLiteral("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 AND REFRECIBO = 'INICIO'");
    guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFecha>(d);
        {
            // The other connection lives in its own block, so it commits and is closed before this
            // dialog tries to save.
            prueba::OtroPuesto otro(m.bases().ficheroDatos());
            prueba::ejecutaSql(otro.bd, QStringLiteral("UPDATE COMUN_CUENTASCLIENTEMVTO SET IMPORTE = 777 "
                                                       "WHERE CODCUENTACLIENTE = 1 AND REFRECIBO = 'INICIO'"),
                               &otro.tr);
            otro.tr.commit();
        }
        f.control("edImporte").reemplaza("1.250,00");
        guion.espera(QString::fromUtf8(kGrabar), mtConfirmation, mbYesNo, mrYes);
        guion.esperaQueContenga(QStringLiteral("El registro ha sido modificado en otro puesto"));
        f.pulsa("bAceptar");
        // The refused save wrote nothing: the other workstation's 777,00 is still there.
        EXPECT_EQ(centimos(importe), 77700);
        // The amount the clerk typed stays in the field, so a second Aceptar saves it on purpose
        // over the other change.
        EXPECT_EQ(f.control("edImporte").texto(), "1.250,00");
        guion.espera(QString::fromUtf8(kGrabar), mtConfirmation, mbYesNo, mrYes);
        guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
        f.pulsa("bAceptar");
    });
    w.pulsa("btnModi2");
    EXPECT_EQ(centimos(importe), 125000);  // committed with the window's commit, as the other tests read it
    EXPECT_EQ(guion.pendientes(), 0);
}

// An amount the dialog cannot read is refused with the field named; the opening movement
// and its journal entry stay as they were.
TEST_F(CuentasMvtoTest, AnOpeningAmountThatIsNoAmountIsRefusedAndNothingIsWritten)
{
    struct Caso {
        const char *importe;
        const char *mensaje;
    };
    // The three cases are a dot used as the decimal sign, several commas, and an empty field, each
    // with the message that names the Importe field.
    const Caso casos[] = {
        {"1500.50", "«1500.50» no es un número válido en «Importe»"},
        {"1,2,3", "«1,2,3» no es un número válido en «Importe»"},
        {"", "Debe indicar «Importe»"},
    };
    const QString importe = "SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 AND REFRECIBO = 'INICIO'";
    const QString diario = "SELECT DEBE + HABER FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 1 AND DESCRIPCION = 'APERTURA INICIAL'";
    const qint64 antes = centimos(importe), enDiario = centimos(diario);
    auto w = Ventana();
    for (const Caso &c : casos) {
        // The opening movement is made current again before each case, since each pass opens the
        // dialog anew.
        Apertura(w);
        guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
            auto f = prueba::conduce<TfrmModificaFecha>(d);
            f.control("edFecha").reemplaza("01/01/2026");
            f.control("edImporte").reemplaza(QLatin1String(c.importe));
            guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
            f.pulsa("bAceptar");
            // A refused amount leaves the dialog open, so the case can still be cancelled.
            EXPECT_TRUE(d.isVisible()) << c.importe;
            f.pulsa("bCancelar");
        });
        w.pulsa("btnModi2");
        // Neither the amount nor the journal entry changed, whichever input was refused.
        EXPECT_EQ(centimos(importe), antes) << c.importe;
        EXPECT_EQ(centimos(diario), enDiario) << c.importe;
        EXPECT_EQ(guion.pendientes(), 0) << c.importe;
    }
}

TEST_F(CuentasMvtoTest, AFailedJournalUpdateLeavesTheMovementAsItWas)
{
    m.ejecuta("CREATE EXCEPTION E_PRUEBA_DIARIO 'fallo de prueba'");
    // Any update of CONTA_DIARIO now raises an exception, so the journal step of the save always
    // fails.
    m.ejecuta("CREATE TRIGGER T_PRUEBA_DIARIO FOR CONTA_DIARIO BEFORE UPDATE AS BEGIN EXCEPTION E_PRUEBA_DIARIO; END");
    // The new exception and trigger are committed before the window opens, so they take effect for
    // the save.
    dm->transacion.commitRetaining();
    const QString antes = valor("SELECT IMPORTE || '|' || FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE "
                                "CODCUENTACLIENTE = 1 AND REFRECIBO = 'INICIO'");
    auto w = Ventana();
    Apertura(w);
    guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFecha>(d);
        f.control("edFecha").reemplaza("01/01/2026");
        f.control("edImporte").reemplaza("999");
        // This form of espera gives only the answer, without checking the message type or its
        // buttons.
        guion.espera(QString::fromUtf8(kGrabar), mrYes);
        guion.espera(QString::fromUtf8("El proceso no se ha podido realizar"), mtError, mbOK, mrOk);
        f.pulsa("bAceptar");
        EXPECT_TRUE(f.abierta());
        f.pulsa("bCancelar");
    });
    w.pulsa("btnModi2");
    // The movement's amount and date are unchanged, so the change to the movement did not stay
    // behind when the journal update failed.
    EXPECT_EQ(valor("SELECT IMPORTE || '|' || FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 AND "
                    "REFRECIBO = 'INICIO'"),
              antes);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CuentasMvtoTest, OnlyTheOpeningMovementAndReversalsCanBeChanged)
{
    // A second movement of type SALDO INICIAL with another reference, so the type alone does not
    // make a movement the opening one.
    const int falsa = Movimiento(1, "SALDO INICIAL", 5, "OTRO");
    const int anulacion = Movimiento(1, "ANULACION", 42.5, "1000000001");
    const QString diario = valor("SELECT DEBE || '|' || HABER || '|' || FECHA FROM CONTA_DIARIO WHERE "
                                 "CODCUENTACLIENTE = 1 AND DESCRIPCION = 'APERTURA INICIAL'");
    auto w = Ventana();
    // Changing this movement, or a collection of a receipt below, is refused with a message that
    // sends the clerk to the source receipt or invoice, and no dialog opens.
    ASSERT_TRUE(w->qryDatos2.locate("CODIGO", falsa));
    guion.espera("Para modificar este movimiento debe modificar el recibo/factura de procedencia", mtInformation, mbOK,
                 mrOk);
    w.pulsa("btnModi2");
    ASSERT_TRUE(w->qryDatos2.locate("TIPOMVTO", QStringLiteral("COBRO RECIBO")));
    guion.espera("Para modificar este movimiento debe modificar el recibo/factura de procedencia", mrOk);
    w.pulsa("btnModi2");

    ASSERT_TRUE(w->qryDatos2.locate("CODIGO", anulacion));
    guion.alAbrir("frmModificaFecha", [&](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFecha>(d);
        // The dialog opens filled with the reversal's amount in the Spanish form, 42,50, and with
        // its date.
        EXPECT_EQ(f.control("edImporte").texto(), "42,50");
        EXPECT_EQ(f.control("edFecha").texto(), "01/10/2026");
        f.control("edImporte").reemplaza("40");
        guion.espera(QString::fromUtf8(kGrabar), mrYes);
        guion.espera(QString::fromUtf8(kFinalizado), mrOk);
        f.pulsa("bAceptar");
    });
    w.pulsa("btnModi2");
    EXPECT_EQ(centimos(QStringLiteral("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE CODIGO = %1").arg(anulacion)),
              4000);
    // Changing a reversal leaves the opening journal entry as it was.
    EXPECT_EQ(valor("SELECT DEBE || '|' || HABER || '|' || FECHA FROM CONTA_DIARIO WHERE CODCUENTACLIENTE = 1 AND "
                    "DESCRIPCION = 'APERTURA INICIAL'"),
              diario);
    // The account is up to date after the change.
    EXPECT_EQ(valor("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), "S");
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CuentasMvtoTest, TheChartFollowsTheCurrentAccount)
{
    auto w = Ventana(1);
    EXPECT_EQ(PuntosDibujados(*w), PuntosEsperados(1));
    // Moving the current account in qryDatos is enough to redraw the chart, with no button
    // pressed.
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 2));
    EXPECT_EQ(PuntosDibujados(*w), PuntosEsperados(2));
    w.pulsa("dxBarLargeButton4");  // back to the first account
    EXPECT_EQ(PuntosDibujados(*w), PuntosEsperados(1));
}

// The chart of an account whose movements leave the balances of the case, in order.
struct CasoGrafico {
    const char *nombre;
    std::vector<double> movimientos;  // the opening one first
    QStringList etiquetas;            // the balances as the points show them
};

class GraficoSaldoTest : public CuentasMvtoTest, public ::testing::WithParamInterface<CasoGrafico> {};

TEST_P(GraficoSaldoTest, TheChartWritesTheBalancesAsTheGridsDo)
{
    const CasoGrafico &c = GetParam();
    // A new account starts with its opening movement; it takes the first amount. One
    // movement a day after it.
    CuentaNueva(c.movimientos.front());
    // Movement i is dated i days after 30/09/2026, so every movement falls on its own day.
    for (size_t i = 1; i < c.movimientos.size(); ++i)
        Movimiento(90, "INGRESO", c.movimientos[i], "X", QDateTime(QDate(2026, 9, 30).addDays(qint64(i)), QTime()));
    Recalcula(90);
    auto w = Ventana(90);
    // The labels are joined into one string so that a failure shows all of them at once.
    EXPECT_EQ(w->EtiquetasPuntos().join(" | ").toStdString(), c.etiquetas.join(" | ").toStdString());
    // The balance axis: round marks, each written with thousands points and two decimals.
    const QStringList eje = w->EtiquetasEje();
    // The balance axis has at least three marks.
    EXPECT_GE(eje.size(), 3) << eje.join(" | ").toStdString();
    // An optional minus sign, one to three digits, groups of a dot and three digits, then a comma
    // and two decimals. "-1.250,00" matches; "1250,00" does not.
    static const QRegularExpression importe(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    for (const QString &e : eje)
        EXPECT_TRUE(importe.match(e).hasMatch()) << e.toStdString();
}

// Labels are running totals. In the first case: 0 + 1234,50 = 1.234,50; plus 3.004.370,27 =
// 3.005.604,77; minus 3.005.617,27 = -12,50. In the last: 12,50 + 0,05 = 12,55, then - 0,10 =
// 12,45.
INSTANTIATE_TEST_SUITE_P(
    Casos, GraficoSaldoTest,
    ::testing::Values(CasoGrafico{"FromNothingToMillionsAndBelowZero",
                                  {0, 1234.5, 3004370.27, -3005617.27},
                                  {"0,00", "1.234,50", "3.005.604,77", "-12,50"}},
                      CasoGrafico{"OnlyTheOpeningBalance", {3005604.77}, {"3.005.604,77"}},
                      CasoGrafico{"SmallAmounts", {12.5, 0.05, -0.1}, {"12,50", "12,55", "12,45"}}),
    [](const ::testing::TestParamInfo<CasoGrafico> &i) { return std::string(i.param.nombre); });

// Movements written out of date order: a collection dated 05/10 written first, a bank
// charge dated 03/10 written after it, and two of 04/10 whose later one carries an earlier
// time of day. The running balance, the list and the chart follow the day, then the order
// they were written in.
TEST_F(CuentasMvtoTest, TheRunningBalanceAndTheChartFollowTheDateThenTheOrderWritten)
{
    CuentaNueva(0);
    const int cobro = Movimiento(90, "COBRO REMESA", 240.75, "CUOTAS", QDateTime(QDate(2026, 10, 5), QTime()));
    const int comision = Movimiento(90, "GASTO", -40.75, "COMISION", QDateTime(QDate(2026, 10, 3), QTime()));
    const int tarde = Movimiento(90, "INGRESO", 10, "TARDE", QDateTime(QDate(2026, 10, 4), QTime(18, 0)));
    const int manana = Movimiento(90, "GASTO", -5, "MANANA", QDateTime(QDate(2026, 10, 4), QTime(9, 0)));
    Recalcula(90);
    // The recomputed balances are committed, so they can be read through another workstation's
    // connection.
    dm->transacion.commitRetaining();
    auto saldo = [&](int codigo) {
        return db::toCurrency(m.valorDeOtroPuesto(QStringLiteral("SELECT SALDO_MOVIMIENTO FROM COMUN_CUENTASCLIENTEMVTO "
                                                                 "WHERE CODIGO = %1").arg(codigo)).toDouble())
            .roundedToCents()
            .value / 100;
    };
    // By day, then by the order written: the charge of 03/10 gives -40,75. TARDE was written
    // before MANANA, so it comes first on 04/10 (-30,75), then MANANA (-35,75), although MANANA
    // has the earlier time of day. The collection of 05/10 ends at 205,00.
    EXPECT_EQ(saldo(comision), -4075);
    EXPECT_EQ(saldo(tarde), -3075);
    EXPECT_EQ(saldo(manana), -3575);
    EXPECT_EQ(saldo(cobro), 20500);

    auto w = Ventana(90);
    QStringList lista;  // newest first
    // qryDatos2 is walked from first to end. Its order is the reverse of the running balance, the
    // newest first.
    for (w->qryDatos2.first(); !w->qryDatos2.eof(); w->qryDatos2.next())
        lista << w->qryDatos2.fieldByName("REFRECIBO").asString().trimmed();
    EXPECT_EQ(lista.join(' ').toStdString(), "CUOTAS MANANA TARDE COMISION INICIO");
    EXPECT_EQ(PuntosDibujados(*w), "0 -4075 -3075 -3575 20500");
    QStringList dias;
    for (const QPointF &p : w->Series1->points())
        dias << Dia(p.x()).toString(Qt::ISODate);
    // Both movements of 04/10 are drawn as points on the same day.
    EXPECT_EQ(dias.join(' ').toStdString(), "2026-09-30 2026-10-03 2026-10-04 2026-10-04 2026-10-05");
    // One balance written a day: the day's last.
    EXPECT_EQ(w->EtiquetasPuntos().join(" | ").toStdString(), "0,00 | -40,75 | -35,75 | 205,00");
}

// A month of daily movements: a few balances are written, spread over the dates, the
// latest among them, so that no label covers another.
TEST_F(CuentasMvtoTest, AMonthOfMovementsWritesAFewBalancesFarApart)
{
    CuentaNueva(1000);
    // Odd days bring 125,50 and even days take 80,25.
    for (int dia = 1; dia <= 31; ++dia)
        Movimiento(90, dia % 2 ? "INGRESO" : "GASTO", dia % 2 ? 125.5 : -80.25, "X",
                   QDateTime(QDate(2026, 10, dia), QTime()));
    Recalcula(90);
    auto w = Ventana(90);
    // The window gets a fixed size so that how many labels fit does not depend on the default
    // size.
    w->resize(1280, 800);
    const QStringList etiquetas = w->EtiquetasPuntos();
    EXPECT_GE(etiquetas.size(), 3);
    EXPECT_LE(etiquetas.size(), 7);
    // There are 16 odd and 15 even days in October, so the last label is 1000 + 2008,00 - 1203,75
    // = 1.804,25.
    EXPECT_EQ(etiquetas.last(), ui::formatNumber(1000 + 16 * 125.5 - 15 * 80.25, 2));
    EXPECT_EQ(PuntosDibujados(*w), PuntosEsperados(90));
}

// "CONTABILIDAD → Saldo" opens on the association last chosen, not on the first by name;
// with none chosen yet, on the first.
TEST_F(CuentasMvtoTest, TheBalanceFiguresOpenOnTheAssociationTheClerkIsWorkingOn)
{
    // With association 2 as the last one chosen, the figures open on that association; with no
    // association chosen, they open on the first by name.
    for (const auto &[ultima, titulo] : {std::pair{"2", "CLUB DEPORTIVO LA RIBERA"},
                                        std::pair{"", "ASOCIACION CULTURAL EL OLIVAR"}}) {
        UltimaComunidad = QString::fromLatin1(ultima);
        QString visto;
        guion.alAbrir("frmSaldoComunidad", [&](QDialog &d) {
            visto = d.windowTitle();
            // Rejecting the dialog closes it, so SaldoAsociacion returns and the next case can
            // run.
            d.reject();
        });
        SaldoAsociacion();
        EXPECT_EQ(visto.toStdString(), std::string("Saldo cuentas asociación ") + titulo);
    }
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(CuentasMvtoTest, TheFiguresShowNoTotalWithoutTheirRowAndSavingCreatesIt)
{
    // With no figures row for association 1, the window shows no total.
    m.ejecuta("DELETE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1");
    auto w = prueba::abre<TfrmSaldoComunidad>();
    w->AbreComunidad();
    EXPECT_EQ(w->windowTitle(), "Saldo cuentas asociación ASOCIACION CULTURAL EL OLIVAR");
    EXPECT_TRUE(w->edTotal->text().isEmpty());
    w.campo("SALDOADMINISTRADOR").teclea("100");
    w.campo("DEUDAFONDO").teclea("30,5");
    guion.espera(QString::fromUtf8("¿Está seguro de grabar los cambios?"), mrYes);
    w.pulsa("btnpost");
    // "30,5" is read with a comma as the decimal sign: 100 - 30,50 gives 6950 cents, and the save
    // has created the row.
    EXPECT_EQ(centimos("SELECT SALDOADMINISTRADOR - DEUDAFONDO FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), 6950);
    // The total: the typed figures with those the database keeps.
    const qint64 total = centimos("SELECT SALDOADMINISTRADOR + SALDOCUENTA + SALDOPENDIENTE + SALDOVARIOS - DEUDAFONDO - "
                                  "DEUDAVARIOS FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1");
    // The total is the sum of the balances minus the debts, in the number format with " Eur."
    // after it.
    EXPECT_EQ(w->edTotal->text().toStdString(),
              (ui::formatNumber(double(total) / 100, 2) + QStringLiteral(" Eur.")).toStdString());
    EXPECT_TRUE(w.campo("SALDOCUENTA").widget()->property("readOnly").toBool());
    // Another association.
    UltimaComunidad = QStringLiteral("2");
    // The search dialog is accepted with FlatButton1. The window then shows association 2, after
    // UltimaComunidad has been set to "2".
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("bBuscar");
    EXPECT_EQ(w->windowTitle(), "Saldo cuentas asociación CLUB DEPORTIVO LA RIBERA");
    EXPECT_TRUE(w->edTotal->text().endsWith(" Eur."));
    EXPECT_EQ(guion.pendientes(), 0);
}

}  // namespace
