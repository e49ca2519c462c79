/*
 * Tests that drive the mail window TfrmMail and its helpers against a local test SMTP server and a
 * test data module. A script object, guion, answers each dialog, message box, file choice or
 * program launch the code under test opens. The fixture moves the data and share folders into a
 * temporary directory and points the SMTP port and CA variables at the test server, then puts
 * everything back afterwards. Most tests seed one account with cuenta, open the window with
 * ventana, and register answers with guion before pressing the button that opens the dialog. They
 * then check the send log (Envio->Lineas), what the server received, and the files left behind.
 */
#include "correspondence/Correo.h"
#include "correspondence/CuentasMail.h"
#include "correspondence/MailEditor.h"
#include "correspondence/frmConfiguraMail.h"
#include "correspondence/frmEnviarMail.h"
#include "correspondence/frmMail.h"
#include "correspondence/frmSeleccionaMail.h"

#include "core/Ajustes.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/mail/AnalizaMime.h"
#include "platform/mail/ServidorSmtpPrueba.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Ribbon.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Returns the whole file's bytes, so attachments, pictures and exported reports can be compared
// byte for byte with what was sent.
QByteArray leido(const QString &ruta)
{
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Creates the parent folders, writes a 5×5 picture of one colour in the given format, and returns
// the path so a caller can use it inline. The files only need different content, because the sent
// MIME parts are compared with them.
QString imagen(const QString &ruta, const char *formato, QColor color)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QImage img(5, 5, QImage::Format_RGB32);
    img.fill(color);
    img.save(ruta, formato);
    return ruta;
}

// A test's data folder, share root and SMTP settings, with one account in the table.
class MailVentana : public ::testing::Test {
protected:
    // The initialisers run before the body, so datos_ and compartida_ hold the global folders as
    // they were before the body points them into the temporary directory. The destructor restores
    // them.
    MailVentana() : datos_(RutaDatos), compartida_(RutaCompartida)
    {
        RutaDatos = dir.fichero(QStringLiteral("datos"));
        RutaCompartida = dir.fichero(QStringLiteral("compartida"));
        QDir().mkpath(RutaDatos);
        // The test server's port and CA file are passed through the environment, so the sends made
        // by the code under test reach this server.
        qputenv("ZORBELINK_SMTP_PUERTO", QByteArray::number(servidor.puerto()));
        qputenv("ZORBELINK_SMTP_CA", servidor.ca().toLocal8Bit());
    }
    ~MailVentana() override
    {
        // The environment is shared by the whole process. Clearing it keeps these settings, and
        // any port a test overrides, out of later tests.
        qunsetenv("ZORBELINK_SMTP_PUERTO");
        qunsetenv("ZORBELINK_SMTP_CA");
        RutaDatos = datos_;
        RutaCompartida = compartida_;
    }

    // Seals the password with SellaContrasenaMail, which reports in guardada whether it could be
    // kept. A failed ASSERT_TRUE returns only from this helper. The row gets code 1, the sender
    // shown later in From, the test server's user name, localhost as outgoing server, and 'N' in
    // AUTENTIFICACION.
    void cuenta(const QString &contrasena)
    {
        bool guardada = false;
        const QString sellada = SellaContrasenaMail(contrasena, guardada);
        ASSERT_TRUE(guardada);
        md.ejecuta(QStringLiteral("INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_SAL, AUTENTIFICACION) "
                                  "VALUES (1, 'Administración de Fincas', 'envios@fincas.es', '%1', '%2', 'localhost', 'N')")
                       .arg(servidor.opciones().usuario, sellada));
    }

    // The window as its opener prepares it.
    prueba::Ventana<TfrmMail> ventana()
    {
        // Accounts are loaded before the signature, in the same order the opener uses.
        auto w = prueba::abre<TfrmMail>();
        w->AbreCuentas();
        w->CargarFirma();
        return w;
    }

    // Answers the program choice with this program's own sender or the desktop's.
    void eligePrograma(bool escritorio)
    {
        // rbOutlook leads to the desktop program, which launches xdg-email. rbZorbelink leads to
        // this program's own SMTP sender.
        guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [escritorio](QDialog &d) {
            auto s = prueba::conduce<TfrmSeleccionaMail>(d);
            s.control(escritorio ? QStringLiteral("rbOutlook") : QStringLiteral("rbZorbelink")).pulsa();
            s.pulsa(QStringLiteral("btnAceptar"));
        });
    }

    // One message sent with this program, the account's password asked for and typed.
    void enviaTecleandoLaContrasena()
    {
        // Used when the stored password cannot be read. The program then asks for it in
        // dlgContrasenaMail, and this handler checks that the input is masked before typing the
        // server's password.
        auto w = ventana();
        w->edPara->setText(QStringLiteral("a@x.es"));
        w->edAsunto->setText(QStringLiteral("Asunto"));
        eligePrograma(false);
        const QString clave = servidor.opciones().contrasena;
        guion.alAbrir(QStringLiteral("dlgContrasenaMail"), [clave](QDialog &d) {
            auto &dialogo = static_cast<QInputDialog &>(d);
            EXPECT_EQ(dialogo.textEchoMode(), QLineEdit::Password);
            dialogo.setTextValue(clave);
            dialogo.accept();
        });
        w.pulsa(QStringLiteral("btnEnviar"));
        // Index 1 is the first recipient's line, right after "Iniciando envío...".
        EXPECT_EQ(w->Envio->Lineas().value(1), QStringLiteral("a@x.es=> Envío correcto "));
        EXPECT_EQ(servidor.recibidos().size(), 1);
    }

    prueba::CarpetaTemporal dir;
    prueba::ServidorSmtpPrueba servidor;
    prueba::ModuloDatosPrueba md;
    prueba::Guion guion;

private:
    // The global folders as they were before the test, restored by the destructor.
    QString datos_, compartida_;
};

}  // namespace

TEST_F(MailVentana, AbridoresYFirma)
{
    // The signature file goes into the data folder, where CargarFirma reads it when the window
    // opens.
    cuenta(QStringLiteral("clave secreta"));
    QFile firma(RutaEnDatos({QStringLiteral("firma_asociaciones.html")}));
    firma.open(QIODevice::WriteOnly);
    firma.write("<html><body><p>Un saludo de la administraci\xc3\xb3n</p></body></html>");
    firma.close();

    // A blank address opens no window. No frmMail answer has been registered yet.
    NuevoMailA(QStringLiteral("   "));  // opens nothing: the script expects no window
    // This answer is registered before the call that opens the window. It checks the title, the
    // maximised state, the trimmed address, focus on the account box, and the signature's text
    // loaded into the body.
    guion.alAbrir(QStringLiteral("frmMail"), [](QDialog &d) {
        auto w = prueba::conduce<TfrmMail>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Envío de correo electronico"));
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->edPara->text(), QStringLiteral("socio@ejemplo.es"));
        EXPECT_EQ(w->cbCuenta->currentText(), QStringLiteral("envios@fincas.es"));
        EXPECT_TRUE(w->cbCuenta->hasFocus());
        EXPECT_EQ(w->Editor->reCuerpo->toPlainText(), QStringLiteral("Un saludo de la administración"));
        w.pulsa(QStringLiteral("btnCerrar"));
    });
    NuevoMailA(QStringLiteral("  socio@ejemplo.es "));
    guion.alAbrir(QStringLiteral("frmMail"), [](QDialog &d) {
        auto w = prueba::conduce<TfrmMail>(d);
        ASSERT_EQ(w->lbAdjuntos->count(), 1);
        EXPECT_EQ(w->lbAdjuntos->item(0)->text(), QStringLiteral("/tmp/listado.pdf"));
        w.pulsa(QStringLiteral("btnCerrar"));
    });
    // The file passed here appears as the window's only attachment.
    NuevoMailAdjunto(QStringLiteral("/tmp/listado.pdf"));

    // The signature saved from the body and loaded again.
    auto w = ventana();
    // Saving the body as the signature shows an information box, expected beforehand. Clearing the
    // body and pressing btnCrearFirma then proves the text comes back from the saved file.
    w->Editor->reCuerpo->setHtml(QStringLiteral("<p>Nueva firma</p>"));
    guion.espera(QStringLiteral("Firma guardada correctamente"), mtInformation, mbOK, mrOk);
    w.pulsa(QStringLiteral("btnGuardarFirma"));
    w->Editor->reCuerpo->clear();
    w.pulsa(QStringLiteral("btnCrearFirma"));
    EXPECT_EQ(w->Editor->reCuerpo->toPlainText(), QStringLiteral("Nueva firma"));
}

// Every tab of the window's ribbon shows its captions whole, at the size it opens with
// and on a 1280×800 screen.
TEST_F(MailVentana, NingunTituloDeLaVentanaQuedaCortado)
{
    cuenta(QStringLiteral("x"));
    auto w = ventana();
    // Long, realistic values are used so that any caption or field that could be clipped is
    // filled.
    w->edPara->setText(QStringLiteral("presidencia@vecinosalamillo.es; tesoreria@vecinosalamillo.es"));
    w->edAsunto->setText(QStringLiteral("Convocatoria de la junta general ordinaria"));
    w->AnadeAdjunto(QStringLiteral("/home/oficina/Documentos/Convocatoria junta junio.pdf"));
    w->Editor->reCuerpo->setHtml(QStringLiteral("<p>Estimados vecinos:</p><p>Se convoca la junta general ordinaria "
                                                "el próximo 14 de junio a las 19:00 en el local social.</p>"));
    ui::Ribbon *cinta = w->Editor->Cinta;
    // Every ribbon button with a caption and a name starting with "btn" must carry an icon.
    for (const QToolButton *b : cinta->findChildren<QToolButton *>()) {
        if (!b->text().isEmpty() && b->objectName().startsWith(QLatin1String("btn"))) {
            EXPECT_FALSE(b->icon().name().isEmpty()) << b->objectName().toStdString() << " has its picture";
        }
    }
    // Each tab is checked twice: at the size the window opens with, and at 1280×800.
    for (const QSize tamano : {w->size(), QSize(1280, 800)}) {
        w->resize(tamano);
        for (int t = 0; t < cinta->tabCount(); ++t) {
            cinta->setCurrentTab(t);
            // The short wait lets the layout settle after switching tabs, before the texts are
            // measured.
            QTest::qWait(5);
            SCOPED_TRACE(cinta->tabCaption(t).toStdString() + " " + std::to_string(tamano.width()));
            // The clipped texts are joined into one string, so a failure lists every one of them
            // and an empty string means none.
            EXPECT_EQ(prueba::textosCortados(w.get()).join(QLatin1Char('\n')).toStdString(), "");
            // A screenshot is kept for each width and tab.
            prueba::guardaCaptura(w.get(), QStringLiteral("correo_%1_%2").arg(tamano.width()).arg(t));
        }
    }
}

TEST_F(MailVentana, ValidarEnOrdenYNadaSeEnvia)
{
    // The cases follow the validation order: missing account, a recipient that is only spaces,
    // then a missing subject. Each one expects its warning and focus on the field to fix.
    struct Caso {
        bool conCuenta;
        QString para, asunto, mensaje, foco;
    } casos[] = {
        {false, QStringLiteral("a@x.es"), QStringLiteral("Asunto"), QStringLiteral("Debe seleccionar una cuenta"), QStringLiteral("cbCuenta")},
        {true, QStringLiteral("  "), QStringLiteral("Asunto"), QStringLiteral("Debe indicar el destinatario"), QStringLiteral("edPara")},
        {true, QStringLiteral("a@x.es"), QString(), QStringLiteral("Debe indicar el asunto"), QStringLiteral("edAsunto")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        // Emptying the table leaves the first case with no account to select.
        md.ejecuta(QStringLiteral("DELETE FROM CUENTASMAIL"));
        if (c.conCuenta) cuenta(QStringLiteral("x"));
        auto w = ventana();
        w->edPara->setText(c.para);
        w->edAsunto->setText(c.asunto);
        guion.espera(c.mensaje, mtWarning, mbOK, mrOk);
        w.pulsa(QStringLiteral("btnEnviar"));
        // Focus is checked after the warning has been dismissed.
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), c.foco);
        // A null Envio shows that no send-log window was created.
        EXPECT_TRUE(w->Envio.isNull());
    }
    EXPECT_TRUE(servidor.recibidos().isEmpty());
}

TEST_F(MailVentana, EnviaUnMensajePorDireccionConImagenesYAdjunto)
{
    // The account's password matches the server's, so the login succeeds.
    cuenta(servidor.opciones().contrasena);
    const QString png = imagen(dir.fichero(QStringLiteral("fotos/logo.png")), "PNG", Qt::red);
    const QString jpg = imagen(dir.fichero(QStringLiteral("fotos/sello.jpg")), "JPG", Qt::blue);
    QFile adjunto(dir.fichero(QStringLiteral("Acta junio.pdf")));
    adjunto.open(QIODevice::WriteOnly);
    adjunto.write("%PDF-1.4 acta");
    adjunto.close();

    auto w = ventana();
    // Empty entries between and after the semicolons are dropped. This leaves two recipients, each
    // sent its own message with a single destination.
    w.control(QStringLiteral("edPara")).teclea(QStringLiteral("a@x.es;;b@y.es;"));
    w.control(QStringLiteral("edAsunto")).teclea(QStringLiteral("Convocatoria de la junta"));
    w->Editor->reCuerpo->setPlainText(QStringLiteral("Estimado socio: "));
    // The cursor is moved to the end, so both pictures follow the text in one paragraph.
    QTextCursor cur = w->Editor->reCuerpo->textCursor();
    cur.movePosition(QTextCursor::End);
    w->Editor->reCuerpo->setTextCursor(cur);
    w->Editor->InsertaImagen(png);  // two pictures in one paragraph
    w->Editor->InsertaImagen(jpg);
    // The file dialog opened by btnAdjuntos is answered with this file.
    guion.fichero(adjunto.fileName());
    w.pulsa(QStringLiteral("btnAdjuntos"));

    eligePrograma(false);
    w.pulsa(QStringLiteral("btnEnviar"));
    ASSERT_FALSE(w->Envio.isNull());
    EXPECT_EQ(w->Envio->Lineas(), (QStringList{QStringLiteral("Iniciando envío..."), QStringLiteral("a@x.es=> Envío correcto "),
                                               QStringLiteral("b@y.es=> Envío correcto "), QStringLiteral("Sesión finalizada")}));
    // The close button shows once the session is over.
    EXPECT_FALSE(w->Envio->btnCerrar->isHidden());

    const auto recibidos = servidor.recibidos();
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos[0].destinos, QStringList{QStringLiteral("a@x.es")});
    EXPECT_EQ(recibidos[1].destinos, QStringList{QStringLiteral("b@y.es")});
    // analizaMime turns the raw message into JSON holding the headers and the part tree.
    const QJsonObject m = prueba::analizaMime(recibidos[0].datos);
    const QJsonObject h = m.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(h.value(QStringLiteral("From")).toString(), QStringLiteral("Administración de Fincas <envios@fincas.es>"));
    EXPECT_EQ(h.value(QStringLiteral("To")).toString(), QStringLiteral("a@x.es"));
    EXPECT_EQ(h.value(QStringLiteral("Subject")).toString(), QStringLiteral("Convocatoria de la junta"));
    // The body's plain and HTML versions sit inside a related part with the two pictures, all
    // wrapped in a mixed part with the PDF.
    EXPECT_EQ(prueba::estructuraMime(m),
              QStringLiteral("multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),image/png,image/jpeg),application/pdf)"));
    // The leaves come in order: plain text, HTML, PNG, JPEG, then the PDF.
    const auto hojas = prueba::hojasMime(m);
    const QString html = QString::fromUtf8(prueba::contenidoMime(hojas[1]));
    // The pictures are referenced by cid names numbered in insertion order and keeping their
    // extension. No local pivu_files path is left in the HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:image1.png\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:image2.jpg\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("pivu_files/")));
    EXPECT_EQ(hojas[2].value(QStringLiteral("cid")).toString(), QStringLiteral("<image1.png>"));
    EXPECT_EQ(hojas[3].value(QStringLiteral("cid")).toString(), QStringLiteral("<image2.jpg>"));
    EXPECT_EQ(prueba::contenidoMime(hojas[2]), leido(png));
    EXPECT_EQ(prueba::contenidoMime(hojas[3]), leido(jpg));
    EXPECT_EQ(prueba::contenidoMime(hojas[4]), QByteArray("%PDF-1.4 acta"));
    // The body as sent stays in the data folder until the next send.
    EXPECT_TRUE(QFile::exists(RutaEnDatos({QStringLiteral("pivu.html")})));
    EXPECT_TRUE(QFile::exists(RutaEnDatos({QStringLiteral("pivu_files"), QStringLiteral("image2.jpg")})));

    // The closed log window is deleted later. Flushing deferred deletes lets Envio read null.
    w->Envio->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->Envio.isNull());  // freed once closed
}

TEST_F(MailVentana, NoSeCierraMientrasEnvia)
{
    cuenta(servidor.opciones().contrasena);
    auto w = ventana();
    w->edPara->setText(QStringLiteral("a@x.es;b@y.es"));
    w->edAsunto->setText(QStringLiteral("Asunto"));
    // The person closes the window once the send has started, and again between messages.
    TfrmMail *correo = w.get();
    guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [correo](QDialog &d) {
        correo->close();
        QTimer::singleShot(0, correo, [correo] { correo->close(); });
        prueba::conduce<TfrmSeleccionaMail>(d).pulsa(QStringLiteral("btnAceptar"));
    });
    w.pulsa(QStringLiteral("btnEnviar"));
    // Both close attempts were refused while sending.
    EXPECT_TRUE(w.abierta());
    ASSERT_FALSE(w->Envio.isNull());
    EXPECT_TRUE(w->Envio->isVisible());
    // Four lines: start, one per recipient, end.
    EXPECT_EQ(w->Envio->Lineas().size(), 4);
    EXPECT_EQ(servidor.recibidos().size(), 2);
    w.cierra();  // once it is over, it closes
    EXPECT_FALSE(w.abierta());
}

TEST_F(MailVentana, ServidorInalcanzableSeAvisaUnaVez)
{
    // A second server without STARTTLS. The port variable is pointed at it, so the account's send
    // fails there.
    prueba::ServidorSmtpPrueba::Opciones o;
    o.starttls = false;
    prueba::ServidorSmtpPrueba sinTls(o);
    qputenv("ZORBELINK_SMTP_PUERTO", QByteArray::number(sinTls.puerto()));
    cuenta(servidor.opciones().contrasena);
    // The text libcurl gives for this server, as the message will show it.
    mail::SmtpServer s;
    s.host = QStringLiteral("localhost");
    s.port = sinTls.puerto();
    mail::Message intento;
    intento.from = {QString(), QStringLiteral("envios@fincas.es")};
    intento.to = {{QString(), QStringLiteral("a@x.es")}};
    const QString error = mail::sendMail(s, intento).error;

    auto w = ventana();
    w->edPara->setText(QStringLiteral("a@x.es;b@y.es"));
    w->edAsunto->setText(QStringLiteral("Asunto"));
    eligePrograma(false);
    // The error box is expected once, although both recipients' lines carry the error.
    guion.espera(QStringLiteral("Error al conectar con servidor SMTP: ") + error, mtError, mbOK, mrOk);
    w.pulsa(QStringLiteral("btnEnviar"));
    EXPECT_EQ(w->Envio->Lineas(), (QStringList{QStringLiteral("Iniciando envío..."), QStringLiteral("a@x.es=> ") + error,
                                               QStringLiteral("b@y.es=> ") + error, QStringLiteral("Sesión finalizada")}));
    EXPECT_TRUE(sinTls.recibidos().isEmpty());
}

TEST_F(MailVentana, ProgramaDelEscritorioRecibeCadaMensaje)
{
    cuenta(QStringLiteral("x"));
    auto w = ventana();
    w->edPara->setText(QStringLiteral("a@x.es; b@y.es"));
    w->edAsunto->setText(QStringLiteral("Aviso"));
    w->Editor->reCuerpo->setPlainText(QStringLiteral("Texto del aviso"));
    w->AnadeAdjunto(QStringLiteral("/tmp/aviso.pdf"));
    eligePrograma(true);
    w.pulsa(QStringLiteral("btnEnviar"));
    EXPECT_EQ(w->Envio->Lineas(), (QStringList{QStringLiteral("Iniciando envío..."), QStringLiteral("a@x.es --> enviado al programa de correo "),
                                               QStringLiteral("b@y.es --> enviado al programa de correo "), QStringLiteral("Sesión finalizada")}));
    ASSERT_EQ(guion.programas().size(), 2);
    EXPECT_EQ(guion.programas()[1].first, QStringLiteral("xdg-email"));
    EXPECT_EQ(guion.programas()[1].second,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Aviso"), QStringLiteral("--body"),
                           QStringLiteral("Texto del aviso"), QStringLiteral("--attach"), QStringLiteral("/tmp/aviso.pdf"),
                           QStringLiteral("mailto:b@y.es")}));
    // Sending through the desktop program does not use the SMTP server.
    EXPECT_TRUE(servidor.recibidos().isEmpty());

    // Cancelling the choice sends nothing.
    guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [](QDialog &d) { prueba::conduce<TfrmSeleccionaMail>(d).pulsa(QStringLiteral("btnCancelar")); });
    w.pulsa(QStringLiteral("btnEnviar"));
    EXPECT_EQ(guion.programas().size(), 2);
}

TEST_F(MailVentana, SinFicheroDeClaveSePideLaContrasenaYNoSeGuarda)
{
    cuenta(servidor.opciones().contrasena);
    // The sealed value is kept to show later that asking for the password does not overwrite it.
    const QVariant guardada = md.valor(QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL"));
    QFile::remove(FicheroClaveCorreo());

    enviaTecleandoLaContrasena();
    // Typing the password neither changes the stored value nor creates the key file.
    EXPECT_EQ(md.valor(QStringLiteral("SELECT CONTRASENA FROM CUENTASMAIL")), guardada);
    EXPECT_FALSE(QFile::exists(FicheroClaveCorreo()));
}

TEST_F(MailVentana, SinCarpetaParaLaClaveSeAvisaAlGrabarYSePideAlEnviar)
{
    // The share root lies under a plain file: its key file can be neither read nor made.
    QFile tapon(dir.fichero(QStringLiteral("tapon")));
    ASSERT_TRUE(tapon.open(QIODevice::WriteOnly));
    tapon.close();
    RutaCompartida = dir.fichero(QStringLiteral("tapon/compartida"));

    auto cuentas = prueba::abre<TfrmConfiguraMail>();
    cuentas->qryDatos.open();
    cuentas.pulsa(QStringLiteral("btnInsert"));
    const QStringList valores{QStringLiteral("Fincas"), QStringLiteral("envios@fincas.es"), servidor.opciones().usuario,
                              servidor.opciones().contrasena, QStringLiteral("imap"), QStringLiteral("localhost")};
    const char *campos[] = {"edNombreUsuario", "edMail", "edUsuario", "edContrasena", "edServidorEnt", "edServidorSal"};
    // campos[i] receives valores[i], in the order of the account form's fields.
    for (int i = 0; i < valores.size(); ++i) cuentas.control(QLatin1String(campos[i])).teclea(valores[i]);
    // Saving first warns, naming the share folder, that the password will not be kept. It then
    // asks to confirm the changes, answered yes.
    guion.espera(QStringLiteral("No se puede leer ni crear el fichero de claves de correo en la carpeta «%1»: la contraseña "
                                "no se guarda y se pedirá al enviar")
                     .arg(RutaCompartida),
                 mtWarning, mbOK, mrOk);
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    cuentas.pulsa(QStringLiteral("btnpost"));
    // The password column stays empty or null.
    EXPECT_EQ(md.valor(QStringLiteral("SELECT COALESCE(CONTRASENA, '') FROM CUENTASMAIL")).toString(), QString());

    // Sending still works by asking for the password.
    enviaTecleandoLaContrasena();
}

TEST_F(MailVentana, ExportacionDelInformePorCorreo)
{
    // Registers the "mail" export filter that findExportFilter looks up.
    RegistraExportacionMail();
    const report::ExportFilter *f = report::findExportFilter(QStringLiteral("mail"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(bool(f->run));
    report::PreparedReport informe;
    // The slash in the report name becomes an underscore in the attachment's file name,
    // "Listado_socios.pdf".
    informe.name = QStringLiteral("Listado/socios");
    informe.pages.resize(1);
    QString adjunto;
    // The attachment path is captured by reference, so it can be checked after the window closes.
    guion.alAbrir(QStringLiteral("frmMail"), [&](QDialog &d) {
        auto w = prueba::conduce<TfrmMail>(d);
        ASSERT_EQ(w->lbAdjuntos->count(), 1);
        adjunto = w->lbAdjuntos->item(0)->text();
        EXPECT_EQ(QFileInfo(adjunto).fileName(), QStringLiteral("Listado_socios.pdf"));
        EXPECT_TRUE(leido(adjunto).startsWith("%PDF"));
        w.pulsa(QStringLiteral("btnCerrar"));
    });
    f->run(informe, nullptr);
    EXPECT_FALSE(adjunto.isEmpty());
    // The exported PDF is removed once the mail window closes.
    EXPECT_FALSE(QFile::exists(adjunto));  // deleted once the mail window closed
}

TEST_F(MailVentana, BotonDeCorreoDeUnSocioSegunElPrograma)
{
    cuenta(QStringLiteral("x"));
    // With the desktop program chosen, the addresses are opened as a single mailto link, with the
    // semicolons turned into commas.
    eligePrograma(true);
    EscribeCorreoA(QStringLiteral("socio@ejemplo.es;otro@ejemplo.es"));
    EXPECT_EQ(guion.abiertos(), QStringList{QStringLiteral("mailto:socio@ejemplo.es,otro@ejemplo.es")});

    // With this program chosen, the mail window opens with the address in edPara.
    eligePrograma(false);
    guion.alAbrir(QStringLiteral("frmMail"), [](QDialog &d) {
        auto w = prueba::conduce<TfrmMail>(d);
        EXPECT_EQ(w->edPara->text(), QStringLiteral("socio@ejemplo.es"));
        w.pulsa(QStringLiteral("btnCerrar"));
    });
    EscribeCorreoA(QStringLiteral("socio@ejemplo.es"));

    // Cancelling the choice opens neither a window nor a link, so the list of opened links stays
    // at one.
    guion.alAbrir(QStringLiteral("frmSeleccionaMail"), [](QDialog &d) { prueba::conduce<TfrmSeleccionaMail>(d).pulsa(QStringLiteral("btnCancelar")); });
    EscribeCorreoA(QStringLiteral("socio@ejemplo.es"));  // nothing opens
    EXPECT_EQ(guion.abiertos().size(), 1);
}
