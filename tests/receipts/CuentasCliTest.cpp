// The association accounts window and its picker, driven as a person would: a new
// Spanish account padded and split into DC and account number, the typing rules, the
// balance typed only for a new account and never written back afterwards, the picker's
// answer however it is closed, the association change and the IBAN calculator.
#include "receipts/frmCuentasCli.h"
#include "receipts/frmCalculoIban.h"

#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Confirmation shown before saving; fromUtf8 keeps its accented letters.
const char *const kGrabar = "¿Está seguro de grabar los cambios?";

// Each test has its own test data module and a Guion that answers dialogs, and starts with an
// empty UltimaComunidad.
class CuentasCliTest : public ::testing::Test {
protected:
    CuentasCliTest()
    {
        // A third association, still without accounts.
        m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (3, 'PEÑA FLAMENCA LA SOLEA')");
        UltimaComunidad.clear();
    }

    // Reads a value as text, including changes not yet committed.
    QString valor(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }

    // Types the account ES72 0049 0001 0012 3456 7890 as a person would, bank and branch short.
    static void TecleaCuenta(prueba::Conductor &w)
    {
        w.campo("IBAN").teclea("ES72");
        w.campo("BANCO").teclea("49");
        w.campo("SUCURSAL").teclea("1");
        w.campo("CUENTA1").teclea("0012");
        w.campo("CUENTA2").teclea("3456");
        w.campo("CUENTA3").teclea("7890");
        w.campo("SUFIJO").teclea("1");
    }

    ModuloDatosPrueba m{true};
    Guion guion;
};

TEST_F(CuentasCliTest, NewSpanishAccountIsPaddedSplitAndSavedWithItsOpeningBalance)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(3);
    EXPECT_EQ(w->windowTitle(), "Cuentas asociación PEÑA FLAMENCA LA SOLEA");
    w.pulsa("btnInsert");
    // Inserting puts the cursor in the IBAN field and disables the second page until the row is
    // saved.
    EXPECT_EQ(QApplication::focusWidget(), w->edIban);
    EXPECT_FALSE(w->PageControl1->isTabEnabled(1));
    TecleaCuenta(w);
    // A comma is the decimal separator, so 250,75 is read as 250.75.
    w.campo("SALDO").reemplaza("250,75");  // leaving the suffix pads it
    EXPECT_EQ(w.campo("SUFIJO").texto(), "001");
    w->PageControl1->setCurrentIndex(1);  // no page change while inserting
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);

    guion.espera(QString::fromUtf8(kGrabar), mtConfirmation, mbYesNo, mrYes);
    w.pulsa("btnpost");
    // The new account gets code 3 in association 3, with the bank and branch padded to 0049 and
    // 0001 after ES72.
    EXPECT_EQ(valor("SELECT CODIGO || '|' || CODCOMUNIDAD || '|' || IBAN || BANCO || SUCURSAL || '|' || DC || '|' || "
                    "CUENTA || '|' || CUENTA1 || CUENTA2 || CUENTA3 || '|' || SUFIJO FROM COMUN_CUENTASCLIENTE "
                    "WHERE CODCOMUNIDAD = 3"),
              "3|3|ES7200490001|00|1234567890|001234567890|001");
    // m.valor reads from another transaction, so the balance was committed.
    EXPECT_DOUBLE_EQ(m.valor("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 3").toDouble(), 250.75);
    // Once saved, the second page is enabled again and nothing is left pending.
    EXPECT_TRUE(w->PageControl1->isTabEnabled(1));
    EXPECT_FALSE(w->qryDatos.updatesPending());
}

TEST_F(CuentasCliTest, TypingRules)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(3);
    w.pulsa("btnInsert");
    // IBAN letters are upper-cased as typed.
    w.campo("IBAN").teclea("es72");
    EXPECT_EQ(w.campo("IBAN").texto(), "ES72");
    w.campo("BANCO").teclea("0a0-4 9");  // Spanish: digits only
    EXPECT_EQ(w.campo("BANCO").texto(), "0049");
    w.campo("CUENTA3").teclea("78x90");
    EXPECT_EQ(w.campo("CUENTA3").texto(), "7890");
    w.campo("CUENTA3").tecla(Qt::Key_Tab);  // on to the suffix
    // Tab leaves the last account group for the suffix.
    EXPECT_EQ(QApplication::focusWidget(), w->edSufijo);
    w.campo("SUFIJO").teclea("1b2");  // the suffix is always digits
    EXPECT_EQ(w.campo("SUFIJO").texto(), "12");
    w.campo("SUFIJO").tecla(Qt::Key_Backspace);
    EXPECT_EQ(w.campo("SUFIJO").texto(), "1");

    // With a non-Spanish IBAN, the bank field keeps letters as well.
    w.campo("IBAN").reemplaza("DE89");  // other countries keep what is typed
    w.campo("BANCO").reemplaza("AB12");
    EXPECT_EQ(w.campo("BANCO").texto(), "AB12");
}

TEST_F(CuentasCliTest, BalanceIsTypedOnlyForANewAccount)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(1);
    // An existing account's balance is shown read-only on the tooltip background colour.
    const QColor info = w->palette().color(QPalette::ToolTipBase);
    EXPECT_TRUE(w->edSaldo->isReadOnly());
    EXPECT_EQ(w->edSaldo->palette().color(QPalette::Base), info);
    w.campo("SALDO").teclea("9");
    // Typing into the read-only balance does not start an edit.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);

    w.campo("SUFIJO").reemplaza("2");  // changing an account: still read-only, suffix padded too
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_TRUE(w->edSaldo->isReadOnly());
    // Moving to the IBAN field leaves the suffix, which pads it to 002.
    w.campo("IBAN").teclea("");
    EXPECT_EQ(w.campo("SUFIJO").texto(), "002");
    // Cancelling asks first; "Yes" drops the change.
    guion.espera(QString::fromUtf8("¿Está seguro de cancelar los cambios?"), mrYes);
    w.pulsa("btncancel");

    w.pulsa("btnInsert");
    EXPECT_FALSE(w->edSaldo->isReadOnly());
    // For a new row the balance is editable and loses the read-only colour.
    EXPECT_NE(w->edSaldo->palette().color(QPalette::Base), info);
    w.campo("SALDO").reemplaza("12,5");
    EXPECT_DOUBLE_EQ(w->qryDatos.fieldByName("SALDO").asDouble(), 12.5);
}

TEST_F(CuentasCliTest, ChangingAnAccountLeavesTheBalancesTheMovementsMade)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(1);
    const double saldo = m.valor("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1").toDouble();
    const double movimientos = m.valor("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1").toDouble();
    // The window shows the stored balance before the movement below.
    ASSERT_DOUBLE_EQ(w->qryDatos.fieldByName("SALDO").asDouble(), saldo);
    // Meanwhile a collection is posted to the account and its balance recomputed.
    m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO) "
              "VALUES (GEN_ID(GEN_CUENTASCLIENTEMVTO, 1), 1, 'COBRO', 100, '2024-03-01')");
    // ACTUALIZA_CUENTAS2 recomputes account 1's balances from its movements, so the stored balance
    // rises by 100 while the window still shows the old one.
    m.ejecuta("EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 1");

    w.campo("SUFIJO").reemplaza("002");
    guion.espera(QString::fromUtf8(kGrabar), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT SUFIJO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), "002");
    // Saving the suffix does not write the window's old balance back.
    EXPECT_DOUBLE_EQ(m.valor("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1").toDouble(), saldo + 100);
    // SALDO_MOVIMIENTOS keeps the 100 added by the movement as well.
    EXPECT_DOUBLE_EQ(m.valor("SELECT SALDO_MOVIMIENTOS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1").toDouble(), movimientos + 100);
    EXPECT_DOUBLE_EQ(w->qryDatos.fieldByName("SALDO").asDouble(), saldo + 100);  // the row read back
}

TEST_F(CuentasCliTest, ValidationStopsAtTheFirstFaultAndKeepsTheEdit)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(3);
    w.pulsa("btnInsert");
    TecleaCuenta(w);
    w.campo("CUENTA2").reemplaza("");
    // An empty account group stops the save with an error and puts the cursor in that field.
    guion.espera(QString::fromUtf8("Debe rellenar el número de cuenta"), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(QApplication::focusWidget(), w->edCuenta2);
    w.campo("CUENTA2").teclea("3457");  // wrong check digits now
    guion.espera(QString::fromUtf8("El número de cuenta IBAN no es correcto"), mtError, mbOK, mrOk);
    w.pulsa("btnpost");
    // The check digits no longer match, so the cursor goes to the IBAN field and the insert stays
    // open.
    EXPECT_EQ(QApplication::focusWidget(), w->edIban);
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    EXPECT_EQ(w.campo("BANCO").texto(), "0049");  // padded by the checks already
    // No row was stored for association 3.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = 3"), "0");
}

TEST_F(CuentasCliTest, PickerWithoutAccountsRefusesAcceptAndOtherClosesAreNotAccepted)
{
    // Association 3 has no accounts, so the picker opens empty; accepting it runs the check that
    // the IBAN is filled.
    guion.alAbrir("frmCuentasCli", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentasCli>(d);
        // The association-change button is hidden in picker mode.
        EXPECT_FALSE(w->bBuscar->isVisible());
        w.pulsa("bAceptar");
        EXPECT_TRUE(w.abierta());
        EXPECT_EQ(QApplication::focusWidget(), w->edIban);
        w.pulsa("bCancelar");
    });
    guion.espera(QString::fromUtf8("Debe rellenar el código iban"), mtError, mbOK, mrOk);
    // cuenta and aceptado are preset to non-empty and true so the test shows the call overwrites
    // both.
    QString cuenta = "x";
    bool aceptado = true;
    TfrmCuentasCli::DameCuenta(3, cuenta, aceptado);
    // Cancelling returns an empty code and not accepted.
    EXPECT_FALSE(aceptado);
    EXPECT_EQ(cuenta, "");

    // With an account: "&Cancelar", Esc and the title bar all return it, not accepted.
    for (const char *como : {"bCancelar", "Esc", "cierra"}) {
        guion.alAbrir("frmCuentasCli", [&](QDialog &d) {
            auto w = prueba::conduce<TfrmCuentasCli>(d);
            if (QLatin1String(como) == QLatin1String("Esc"))
                w.tecla(Qt::Key_Escape);
            else if (QLatin1String(como) == QLatin1String("cierra"))
                w.cierra();
            else
                w.pulsa(como);
        });
        // Each close returns the current account's code, 2, with aceptado false.
        TfrmCuentasCli::DameCuenta(2, cuenta, aceptado);
        EXPECT_FALSE(aceptado) << como;
        EXPECT_EQ(cuenta, "2") << como;
    }

    // Accepting checks the account even when it is only being looked at.
    m.ejecuta("UPDATE COMUN_CUENTASCLIENTE SET CUENTA3 = '5679' WHERE CODIGO = 2");
    guion.alAbrir("frmCuentasCli", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentasCli>(d);
        w.pulsa("bAceptar");
        EXPECT_TRUE(w.abierta());
        w.pulsa("bCancelar");
    });
    // Accepting runs the IBAN check even without edits and refuses, leaving the picker open.
    guion.espera(QString::fromUtf8("El número de cuenta IBAN no es correcto"), mtError, mbOK, mrOk);
    TfrmCuentasCli::DameCuenta(2, cuenta, aceptado);
    EXPECT_FALSE(aceptado);
}

TEST_F(CuentasCliTest, PickerSavesAndReturnsTheAccountJustTyped)
{
    guion.alAbrir("frmCuentasCli", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentasCli>(d);
        w.pulsa("btnInsert");
        TecleaCuenta(w);
        // The typed account is valid, so accepting saves it and closes the picker.
        w.pulsa("bAceptar");  // no "Grabar": accepting saves it
        EXPECT_FALSE(w.abierta());
    });
    QString cuenta;
    bool aceptado = false;
    TfrmCuentasCli::DameCuenta(3, cuenta, aceptado);
    EXPECT_TRUE(aceptado);
    // The code returned is the new row's code.
    EXPECT_EQ(cuenta, "3");
    // Committed: another transaction sees it.
    EXPECT_EQ(m.valor("SELECT DC || CUENTA || SUFIJO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 3 AND CODCOMUNIDAD = 3")
                  .toString(),
              "001234567890001");
}

TEST_F(CuentasCliTest, MaintenanceAsksForTheAssociationAndCanChangeIt)
{
    // Refused search: no window.
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton2"); });
    // CuentasAsociacion first opens the association picker; FlatButton2 refuses it and no accounts
    // window opens.
    CuentasAsociacion();
    EXPECT_EQ(guion.pendientes(), 0);

    UltimaComunidad = "2";
    // FlatButton1 accepts the association named by UltimaComunidad, here 2.
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    guion.alAbrir("frmCuentasCli", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmCuentasCli>(d);
        // In maintenance mode the accept and print buttons are hidden, cancel reads "&Cerrar", and
        // the search button changes association.
        EXPECT_FALSE(w->bAceptar->isVisible());
        EXPECT_EQ(w->bCancelar->text(), "&Cerrar");
        EXPECT_FALSE(w->bimprimir->isVisible());
        EXPECT_EQ(w->bBuscar->text(), "Cambiar asociacion");
        EXPECT_EQ(w->windowTitle(), "Cuentas asociación CLUB DEPORTIVO LA RIBERA");
        EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 2);
        // bBuscar opens the scripted picker again, which now accepts association 1.
        UltimaComunidad = "1";
        w.pulsa("bBuscar");
        EXPECT_EQ(w->windowTitle(), "Cuentas asociación ASOCIACION CULTURAL EL OLIVAR");
        EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);
        // Only association 1's own account is listed after the change.
        EXPECT_EQ(w->qryDatos.recordCount(), 1);
        w.pulsa("bCancelar");
    });
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    CuentasAsociacion();
    EXPECT_EQ(guion.pendientes(), 0);
}

// The calculator's button says what it does, whole, at 1280x800.
TEST_F(CuentasCliTest, TheCalculatorButtonShowsItsCaptionWhole)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(1);
    // Sets the window size at which the caption must show whole.
    w->resize(1280, 800);
    auto *b = w->findChild<QPushButton *>("bCalculaIban");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QStringLiteral("Calcular el IBAN a partir de un número de cuenta (ccc)"));
    prueba::guardaCaptura(w.get(), QStringLiteral("cuentas_asociacion"));
    // textosCortados lists the window's clipped texts; none are expected.
    EXPECT_EQ(prueba::textosCortados(w.get()), QStringList());
}

TEST_F(CuentasCliTest, CalculatorFillsTheGroupsOfANewAccount)
{
    auto w = prueba::abre<TfrmCuentasCli>();
    w->AbreCuentas(3);
    // The calculator gets bank 2100, branch 418, DC 45 and account 200051332 and computes the
    // IBAN.
    guion.alAbrir("frmCalculoIban", [](QDialog &d) {
        auto c = prueba::conduce<TfrmCalculoIban>(d);
        c.control("edBanco").teclea("2100");
        c.control("edSucursal").teclea("418");
        c.control("edDc").teclea("45");
        c.control("edCuenta").teclea("200051332");
        c.pulsa("bCalcular");
    });
    w.pulsa("bCalculaIban");
    // The window had no accounts for association 3, so filling it starts an insert.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);  // the window was empty
    QStringList grupos;
    for (const char *g : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        grupos << w.campo(g).texto();
    // The branch is padded to 0418, and DC 45 is the start of the first account group, 4502.
    EXPECT_EQ(grupos, (QStringList{"ES91", "2100", "0418", "4502", "0005", "1332"}));
    w.campo("SUFIJO").teclea("001");
    guion.espera(QString::fromUtf8(kGrabar), mrYes);
    w.pulsa("btnpost");
    // On saving, the first two digits of the groups become DC, giving 45 followed by 0200051332.
    EXPECT_EQ(valor("SELECT CODCOMUNIDAD || '|' || DC || CUENTA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 3"),
              "3|450200051332");
}

}  // namespace
