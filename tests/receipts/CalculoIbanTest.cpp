// The IBAN calculator: its checks with their messages, the padding of the four parts and
// the IBAN it returns.
#include "receipts/frmCalculoIban.h"

#include "core/frmMensajes.h"
#include "core/Iban.h"
#include "receipts/frmBancos.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

using prueba::Guion;

namespace {

// Returns the steps that type the four parts of an account into the calculator, so each test fills
// them in one call.
auto teclea(const char *banco, const char *sucursal, const char *dc, const char *cuenta)
{
    return [=](prueba::Ventana<TfrmCalculoIban> &w) {
        w.control("edBanco").teclea(banco);
        w.control("edSucursal").teclea(sucursal);
        w.control("edDc").teclea(dc);
        w.control("edCuenta").teclea(cuenta);
    };
}

}  // namespace

TEST(CalculoIbanTest, WrongOrIncompleteAccountsAreRefusedThenTheIbanIsReturned)
{
    prueba::ModuloDatosPrueba m;
    Guion guion;
    guion.alAbrir("frmCalculoIban", [](QDialog &d) {
        auto w = prueba::conduce<TfrmCalculoIban>(d);
        // The focus starts on the bank field.
        EXPECT_EQ(QApplication::focusWidget(), w->edBanco);
        teclea("2100", "418", "", "200051332")(w);
        // The blank DC gives the first expected message.
        w.pulsa("bCalcular");  // DC blank
        w.control("edDc").teclea("4x5");  // letters are not taken
        EXPECT_EQ(w.control("edDc").texto(), "45");
        w.control("edDc").reemplaza("44");
        // With 44 the check digit is wrong: the message gives the right one, 45, the branch and
        // account are padded to four and ten digits, and the focus returns to the DC.
        w.pulsa("bCalcular");
        EXPECT_EQ(w.control("edSucursal").texto(), "0418");
        EXPECT_EQ(w.control("edCuenta").texto(), "0200051332");
        EXPECT_EQ(QApplication::focusWidget(), w->edDc);
        w.control("edDc").reemplaza("45");
        w.pulsa("bCalcular");
    });
    // Both messages begin with a space, as the calculator shows them, and come in the order of the
    // two refused presses.
    guion.espera(" La cuenta de bancaria no es correcta", mtError, mbOK, mrOk);
    guion.espera(" La cuenta de bancaria no es correcta, el dígito de control debería ser el: 45", mtError, mbOK,
                 mrOk);
    QString iban, banco, sucursal, dc, cuenta;
    bool aceptado = false;
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);
    ASSERT_TRUE(aceptado);
    // The five outputs joined give ES91 followed by bank 2100, branch 0418, DC 45 and account
    // 0200051332.
    EXPECT_EQ(iban + banco + sucursal + dc + cuenta, "ES9121000418450200051332");
}

TEST(CalculoIbanTest, CancelReturnsNotAccepted)
{
    prueba::ModuloDatosPrueba m;
    Guion guion;
    guion.alAbrir("frmCalculoIban", [](QDialog &d) {
        auto w = prueba::conduce<TfrmCalculoIban>(d);
        teclea("2100", "0418", "45", "0200051332")(w);
        w.pulsa("bCancelar");
    });
    QString iban, banco, sucursal, dc, cuenta;
    // Starts true, so a false afterwards shows the call set it.
    bool aceptado = true;
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);
    EXPECT_FALSE(aceptado);
}

TEST(CalculoIbanTest, TheBankPickerFillsBankAndBranch)
{
    prueba::ModuloDatosPrueba m(true);
    Guion guion;
    guion.alAbrir("frmCalculoIban", [&guion](QDialog &d) {
        auto w = prueba::conduce<TfrmCalculoIban>(d);
        w.control("edBanco").teclea("0049");
        // Registered before bBuscaBanco is pressed, so the nested picker is accepted at its
        // current row, 0049 with branch 1500.
        guion.alAbrir("frmBancos", [](QDialog &b) { prueba::conduce<TfrmBancos>(b).pulsa("bAceptar"); });
        w.pulsa("bBuscaBanco");
        EXPECT_EQ(w.control("edSucursal").texto(), "1500");
        // After picking, the focus moves on to the DC, the next part to fill.
        EXPECT_EQ(w->focusWidget(), w->edDc);
        w.pulsa("bCancelar");
    });
    QString iban, banco, sucursal, dc, cuenta;
    bool aceptado = true;
    CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);
}
