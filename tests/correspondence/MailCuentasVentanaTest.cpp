/*
 * Drives the mail-account window TfrmConfiguraMail through a fixture that opens it with qryDatos
 * loaded, types into its edit controls and presses its buttons, then checks the CUENTASMAIL table
 * through the test data module md. For each test, RutaCompartida points at a temporary folder and
 * is put back in the fixture's destructor. A prompt the code should raise is set on guion with
 * espera before the button that raises it is pressed. The tests cover a new account with its
 * sealed password, the order of the required-field checks, sealing a plain password already
 * stored, editing accounts from TfrmMail, and a parameterised set of mail addresses.
 */
#include "correspondence/frmConfiguraMail.h"
#include "correspondence/frmMail.h"

#include "core/Ajustes.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "correspondence/Correo.h"
#include "correspondence/CuentasMail.h"
#include "platform/mail/PasswordCipher.h"
#include "platform/ui/DataControls.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class MailCuentasVentana : public ::testing::Test {
protected:
    // The old RutaCompartida is kept in compartida_ so the destructor can restore it and no later
    // test sees this test's temporary path. The body runs after every member is built, so
    // dir.fichero is usable here.
    MailCuentasVentana() : compartida_(RutaCompartida) { RutaCompartida = dir.fichero(QStringLiteral("compartida")); }
    ~MailCuentasVentana() override { RutaCompartida = compartida_; }

    // Opens the window and then its dataset, so each test starts with the stored accounts already
    // read.
    prueba::Ventana<TfrmConfiguraMail> ventana()
    {
        auto w = prueba::abre<TfrmConfiguraMail>();
        w->qryDatos.open();
        return w;
    }
    // Types valores[i] into the i-th control, in the order name, address, user, password, incoming
    // server, outgoing server. A shorter list fills only the leading fields and leaves the rest
    // empty, which ValidarEnOrden relies on. valores must hold at most six entries.
    void rellena(prueba::Ventana<TfrmConfiguraMail> &w, const QStringList &valores)
    {
        const char *campos[] = {"edNombreUsuario", "edMail", "edUsuario", "edContrasena", "edServidorEnt", "edServidorSal"};
        for (int i = 0; i < valores.size(); ++i) w.control(QLatin1String(campos[i])).teclea(valores[i]);
    }

    prueba::CarpetaTemporal dir;
    prueba::ModuloDatosPrueba md;
    prueba::Guion guion;

private:
    // Value RutaCompartida had before the fixture replaced it.
    QString compartida_;
};

}  // namespace

// Inserting switches to the first page and focuses the name, and the password is masked. After the
// save is confirmed, the row has a positive CODIGO and AUTENTIFICACION 'N'. Its password is stored
// sealed and AbreContrasenaMail opens it back to the typed text.
TEST_F(MailCuentasVentana, NuevaCuentaConSuCodigoYLaContrasenaSellada)
{
    auto w = ventana();
    w->pcPrincipal->setCurrentIndex(1);
    w.pulsa(QStringLiteral("btnInsert"));
    EXPECT_EQ(w->pcPrincipal->currentIndex(), 0);
    EXPECT_TRUE(w->edNombreUsuario->hasFocus());
    EXPECT_EQ(w->edContrasena->echoMode(), QLineEdit::Password);
    rellena(w, {QStringLiteral("Administración"), QStringLiteral("envios@fincas.es"), QStringLiteral("envios"),
                QStringLiteral("Clave987"), QStringLiteral("imap.fincas.es"), QStringLiteral("smtp.fincas.es")});
    // The pages do not change while the new account is open.
    w->pcPrincipal->setCurrentIndex(1);
    EXPECT_EQ(w->pcPrincipal->currentIndex(), 0);
    // The confirmation is answered yes and is set before btnpost, because the save asks during
    // that click.
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa(QStringLiteral("btnpost"));

    EXPECT_EQ(md.valor(QStringLiteral("SELECT COUNT(*) FROM CUENTASMAIL")).toInt(), 1);
    EXPECT_GT(md.valor(QStringLiteral("SELECT CODIGO FROM CUENTASMAIL")).toInt(), 0);
    EXPECT_EQ(md.valor(QStringLiteral("SELECT AUTENTIFICACION FROM CUENTASMAIL")).toString(), QStringLiteral("N"));
    const QString guardada = md.valor(QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL")).toString();
    EXPECT_TRUE(mail::PasswordCipher::isSealed(guardada));
    // The sealed value must not contain the typed text.
    EXPECT_FALSE(guardada.contains(QStringLiteral("Clave987")));
    EXPECT_EQ(AbreContrasenaMail(guardada), QStringLiteral("Clave987"));
    EXPECT_EQ(w->edContrasena->text(), QStringLiteral("Clave987"));  // shown masked
    // Once the row is posted the page can change again, and column 1 of the grid's first row shows
    // the address.
    w->pcPrincipal->setCurrentIndex(1);
    EXPECT_EQ(w->pcPrincipal->currentIndex(), 1);
    EXPECT_EQ(w.rejilla(QStringLiteral("cxGrid1")).celda(0, 1), QStringLiteral("envios@fincas.es"));
}

TEST_F(MailCuentasVentana, LaPrimeraCuentaEmpezandoPorLaContrasena)
{
    // No account yet: the first key typed in the password is what opens the new row.
    auto w = ventana();
    w.control(QStringLiteral("edContrasena")).teclea(QStringLiteral("Clave987"));
    EXPECT_EQ(w->edContrasena->text(), QStringLiteral("Clave987"));
    // The keystroke puts qryDatos in Insert state, so the fields typed next belong to the same new
    // row.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    const char *campos[] = {"edNombreUsuario", "edMail", "edUsuario", "edServidorEnt", "edServidorSal"};
    for (const char *c : campos) w.control(QLatin1String(c)).teclea(QStringLiteral("x@fincas.es"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa(QStringLiteral("btnpost"));
    EXPECT_EQ(AbreContrasenaMail(md.valor(QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL")).toString()), QStringLiteral("Clave987"));
}

// Runs six times, and run falta fills only the first falta fields, so field falta is the first one
// left empty. For example, falta = 3 fills name, address and user, so the password message is
// expected and edContrasena takes focus. Each run cancels its insert, and the final count of 0
// checks that no run saved a row.
TEST_F(MailCuentasVentana, ValidarEnOrden)
{
    const QStringList completos{QStringLiteral("A"), QStringLiteral("a@b.es"), QStringLiteral("u"), QStringLiteral("p"),
                                QStringLiteral("in"), QStringLiteral("out")};
    const char *mensajes[] = {"Debe indicar el nombre del usuario", "Debe indicar la cuenta de correo", "Debe indicar el usuario",
                              "Debe indicar la contraseña", "Debe indicar el servidor de correo entrante",
                              "Debe indicar el servidor de correo saliente"};
    const char *focos[] = {"edNombreUsuario", "edMail", "edUsuario", "edContrasena", "edServidorEnt", "edServidorSal"};
    for (int falta = 0; falta < 6; ++falta) {
        SCOPED_TRACE(mensajes[falta]);
        auto w = ventana();
        w.pulsa(QStringLiteral("btnInsert"));
        rellena(w, completos.mid(0, falta));
        // Each warning is expected as mtWarning with only an OK button.
        guion.espera(QString::fromUtf8(mensajes[falta]), mtWarning, mbOK, mrOk);
        w.pulsa(QStringLiteral("btnpost"));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(focos[falta]));
        w->qryDatos.cancel();
    }
    EXPECT_EQ(md.valor(QStringLiteral("SELECT COUNT(*) FROM CUENTASMAIL")).toInt(), 0);
}

// A row inserted straight into the table with a plain password shows that password unchanged.
// Editing another field and saving seals the password and keeps the new name.
TEST_F(MailCuentasVentana, LaContrasenaEnClaroSeSellaAlGrabar)
{
    md.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL, AUTENTIFICACION) "
                              "VALUES (7, 'Antigua', 'antigua@fincas.es', 'antigua', 'EnClaro1', 'imap', 'smtp', 'N')"));
    auto w = ventana();
    EXPECT_EQ(w->edContrasena->text(), QStringLiteral("EnClaro1"));
    w.control(QStringLiteral("edNombreUsuario")).teclea(QStringLiteral(" SL"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa(QStringLiteral("btnpost"));
    const QString guardada = md.valor(QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL WHERE CODIGO = 7")).toString();
    EXPECT_TRUE(mail::PasswordCipher::isSealed(guardada));
    EXPECT_EQ(AbreContrasenaMail(guardada), QStringLiteral("EnClaro1"));
    EXPECT_EQ(md.valor(QStringLiteral("SELECT NOMBREUSUARIO FROM CUENTASMAIL WHERE CODIGO = 7")).toString(), QStringLiteral("Antigua SL"));

    // Without the key file the sealed password cannot be shown: it must be typed again.
    QFile::remove(FicheroClaveCorreo());
    auto otra = ventana();
    EXPECT_TRUE(otra->edContrasena->text().isEmpty());
}

// TfrmMail starts with no accounts. The handler given to alAbrir runs on the frmConfiguraMail
// dialog that btnConfigurar opens; it adds one account and closes. It captures this to reach
// rellena and guion.
TEST_F(MailCuentasVentana, DesdeLaVentanaDeCorreo)
{
    auto correo = prueba::abre<TfrmMail>();
    correo->AbreCuentas();
    EXPECT_EQ(correo->cbCuenta->count(), 0);
    guion.alAbrir(QStringLiteral("frmConfiguraMail"), [this](QDialog &d) {
        auto w = prueba::conduce<TfrmConfiguraMail>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Cuentas de Correo electrónico"));
        // Search and print are expected to be disabled when the window is opened from the mail
        // window.
        EXPECT_FALSE(w.habilitado(QStringLiteral("bBuscar")));
        EXPECT_FALSE(w.habilitado(QStringLiteral("bimprimir")));
        w.pulsa(QStringLiteral("btnInsert"));
        rellena(w, {QStringLiteral("Fincas"), QStringLiteral("nueva@fincas.es"), QStringLiteral("u"), QStringLiteral("p"),
                    QStringLiteral("in"), QStringLiteral("out")});
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa(QStringLiteral("btnpost"));
        w.pulsa(QStringLiteral("bsalir"));
    });
    correo.pulsa(QStringLiteral("btnConfigurar"));
    EXPECT_EQ(correo->cbCuenta->count(), 1);  // the accounts are read again
    EXPECT_EQ(correo->cbCuenta->currentText(), QStringLiteral("nueva@fincas.es"));
}

// What a clerk mistypes as the account's address is refused on saving, with the address
// focused and nothing saved; a correct one is saved.
struct CasoDireccion {
    // Name given to the generated test case.
    const char *caso;
    // Text typed as the account's address.
    const char *direccion;
    // Whether saving is expected to succeed.
    bool valida;
};

// Reuses the fixture, so each address case gets its own temporary folder and data module.
class DireccionCuentaMail : public MailCuentasVentana, public ::testing::WithParamInterface<CasoDireccion> {};

TEST_P(DireccionCuentaMail, SoloSeGrabaUnaDireccionCorrecta)
{
    const CasoDireccion &c = GetParam();
    auto w = ventana();
    w.pulsa(QStringLiteral("btnInsert"));
    rellena(w, {QStringLiteral("Administración"), QString::fromUtf8(c.direccion), QStringLiteral("envios"),
                QStringLiteral("Clave987"), QStringLiteral("imap.fincas.es"), QStringLiteral("smtp.fincas.es")});
    // A valid address meets the save confirmation. An invalid one meets the address warning
    // instead, and no confirmation is set.
    if (c.valida)
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    else
        guion.espera(QStringLiteral("La dirección de correo no es correcta"), mtWarning, mbOK, mrOk);
    w.pulsa(QStringLiteral("btnpost"));
    // The prompt set above must have been used, with none left pending.
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(md.valor(QStringLiteral("SELECT COUNT(*) FROM CUENTASMAIL")).toInt(), c.valida ? 1 : 0);
    if (!c.valida) {
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("edMail"));
        EXPECT_EQ(w->pcPrincipal->currentIndex(), 0);
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);  // what was typed stays to be corrected
    }
}

// The lambda names each case by its caso string, giving names such as
// Casos/DireccionCuentaMail.SoloSeGrabaUnaDireccionCorrecta/UnaDireccionSinArroba.
INSTANTIATE_TEST_SUITE_P(
    Casos, DireccionCuentaMail,
    ::testing::Values(CasoDireccion{"UnaDireccionSinArroba", "correo-malo", false},
                      CasoDireccion{"UnaDireccionSinDominio", "envios@fincas", false},
                      CasoDireccion{"UnaDireccionConUnBlanco", "envios @fincas.es", false},
                      CasoDireccion{"UnaDireccionConDosArrobas", "envios@@fincas.es", false},
                      CasoDireccion{"UnaDireccionCorrecta", "envios@fincas.es", true}),
    [](const ::testing::TestParamInfo<CasoDireccion> &i) { return std::string(i.param.caso); });
