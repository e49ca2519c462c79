/*
 * Tests the mail windows and the mail-account lookup using scripted dialogs and a temporary folder
 * tree. A Guion handler registered with alAbrir runs when the named dialog opens inside the call
 * under test, so it has to be registered before that call. Carpetas points the global data and
 * share paths at a temporary folder for one test and puts them back when it goes out of scope, so
 * whatever the dialogs and the password sealing write lands there.
 */
#include "correspondence/CuentasMail.h"
#include "correspondence/ProgramaCorreo.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmSeleccionaMail.h"

#include "core/Ajustes.h"
#include "platform/db/Query.h"
#include "platform/mail/PasswordCipher.h"
#include "support/BasesDePrueba.h"
#include "support/ConexionPrueba.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The data folder and the share root of a test, put back afterwards.
class Carpetas {
public:
    // The current global paths are copied into datos_ and compartida_ before the body overwrites
    // them; dir is declared before them, so it already exists when the body asks it for paths.
    Carpetas() : datos_(RutaDatos), compartida_(RutaCompartida)
    {
        RutaDatos = dir.fichero(QStringLiteral("datos"));
        RutaCompartida = dir.fichero(QStringLiteral("compartida"));
    }
    // Restoring here keeps later tests in the same process on the original paths.
    ~Carpetas()
    {
        RutaDatos = datos_;
        RutaCompartida = compartida_;
    }
    prueba::CarpetaTemporal dir;

private:
    QString datos_, compartida_;
};

}  // namespace

TEST(MailSeleccionaPrograma, OfreceLaUltimaEleccionYLaGuarda)
{
    Carpetas carpetas;
    prueba::Guion guion;
    struct Paso {
        bool marcaEscritorio;
        const char *boton;
        bool esperadoOutlook, esperadoAcepta;
    } pasos[] = {
        {true, "btnAceptar", true, true},
        {false, "btnCancelar", true, false},  // offered again as chosen last time; cancelled
        {false, "btnAceptar", true, true},    // the cancelled dialog also kept its state
    };
    // Every handler shares this flag through the capture by reference, so only the first dialog
    // opened checks the fresh-install defaults.
    bool primera = true;
    for (const Paso &p : pasos) {
        // A handler is registered anew for each step before SeleccionaProgramaCorreo, which opens
        // the dialog, so the handler reads this step's p.
        guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [&](QDialog &d) {
            auto w = prueba::conduce<TfrmSeleccionaMail>(d);
            if (primera) {
                EXPECT_TRUE(w->rbZorbelink->isChecked());  // fresh installation
                EXPECT_FALSE(w->rbOutlook->isChecked());
                EXPECT_TRUE(w->btnAceptar->hasFocus());
                primera = false;
            } else {
                EXPECT_TRUE(w->rbOutlook->isChecked());
            }
            // Only the first step clicks rbOutlook, so steps two and three show that the choice
            // was kept rather than made again.
            if (p.marcaEscritorio) w.control(QStringLiteral("rbOutlook")).pulsa();
            w.pulsa(QString::fromLatin1(p.boton));
        });
        bool outlook = false, acepta = false;
        SeleccionaProgramaCorreo(outlook, acepta);
        EXPECT_EQ(outlook, p.esperadoOutlook);
        EXPECT_EQ(acepta, p.esperadoAcepta);
    }
    // The choice is saved to an ini file in the data folder, which Carpetas placed in the
    // temporary directory; after the last accepted Outlook step the Zorbelink key is False and the
    // Outlook key is True.
    QFile ini(RutaEnDatos({QStringLiteral("mail_horizontal.ini")}));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("rbZorbelink_Checked=False")));
    EXPECT_TRUE(texto.contains(QStringLiteral("rbOutlook_Checked=True")));
}

TEST(MailRegistroEnvio, CerrarSoloAlTerminar)
{
    prueba::Guion guion;
    auto w = prueba::abre<TfrmEnviarMail>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Enviando mail"));
    w->Anade(QStringLiteral("Iniciando envío..."));
    w->Anade(QStringLiteral("a@x.es=> Envío correcto "));
    EXPECT_FALSE(w.pulsa(QStringLiteral("btnCerrar")));  // hidden while sending
    // A close request while sending is ignored: the window is still open afterwards.
    w.cierra();
    EXPECT_TRUE(w.abierta());
    w->Termina();
    // Lines returns the added texts exactly as given, trailing space included.
    EXPECT_EQ(w->Lineas(), (QStringList{QStringLiteral("Iniciando envío..."), QStringLiteral("a@x.es=> Envío correcto ")}));
    EXPECT_TRUE(w.pulsa(QStringLiteral("btnCerrar")));
    EXPECT_FALSE(w.abierta());
}

TEST(MailCuentas, LocalizaLaCuentaYAbreSuContrasena)
{
    Carpetas carpetas;
    prueba::ConexionPrueba c;
    bool guardada = false;
    // guardada reports whether the key file was written; the returned sealed text is what the
    // CONTRASENA column stores below.
    const QString sellada = SellaContrasenaMail(QStringLiteral("Clave de envío"), guardada);
    ASSERT_TRUE(guardada);
    EXPECT_TRUE(QFile::exists(FicheroClaveCorreo()));
    c.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_SAL) "
                             "VALUES (1, 'Fincas', 'Envios@Fincas.es', 'envios', '%1', 'smtp.fincas.es')").arg(sellada));
    c.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_SAL) "
                             "VALUES (2, 'Antigua', 'antigua@fincas.es', 'antigua', ' en claro ', 'smtp.fincas.es')"));
    // One query serves every lookup: LocalizaCuentaMail moves its cursor to the matching row and
    // CuentaMailActual reads the row under the cursor.
    db::Query q(&c.datos());
    q.setSql(QString::fromLatin1(kSelectCuentasMail));
    q.open();

    ASSERT_TRUE(LocalizaCuentaMail(q, QStringLiteral(" envios@fincas.es ")));
    CuentaMail cuenta = CuentaMailActual(q);
    EXPECT_EQ(cuenta.codigo, 1);
    EXPECT_EQ(cuenta.contrasena, QStringLiteral("Clave de envío"));
    EXPECT_TRUE(cuenta.contrasenaLegible);
    // A password stored as plain text comes back trimmed: ' en claro ' gives "en claro".
    ASSERT_TRUE(LocalizaCuentaMail(q, QStringLiteral("antigua@fincas.es")));
    EXPECT_EQ(CuentaMailActual(q).contrasena, QStringLiteral("en claro"));  // stored before sealing existed
    EXPECT_FALSE(LocalizaCuentaMail(q, QStringLiteral("otra@fincas.es")));

    // Without the key file the sealed password cannot be opened, and nothing new is stored.
    QFile::remove(FicheroClaveCorreo());
    ASSERT_TRUE(LocalizaCuentaMail(q, QStringLiteral("envios@fincas.es")));
    cuenta = CuentaMailActual(q);
    EXPECT_FALSE(cuenta.contrasenaLegible);
    EXPECT_TRUE(cuenta.contrasena.isEmpty());
    // The share root now points below "no", which the next lines create as a file, so no folder
    // for a new key can be made there; sealing then returns an empty text and sets guardada to
    // false.
    RutaCompartida = carpetas.dir.fichero(QStringLiteral("no/se/puede")) ;
    QFile estorbo(carpetas.dir.fichero(QStringLiteral("no")));
    estorbo.open(QIODevice::WriteOnly);  // a file where the folder would go
    estorbo.close();
    EXPECT_TRUE(SellaContrasenaMail(QStringLiteral("x"), guardada).isEmpty());
    EXPECT_FALSE(guardada);
}
