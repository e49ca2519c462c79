/*
 * Tests the mail helpers without a real mail server or desktop mail program: splitting recipient
 * lists, building mailto links and mail-program arguments, and finding the images an HTML body
 * refers to and rewriting them as cid: parts. It also covers saving and reloading an HTML body
 * with its image folder, and sending over SMTP to a local test server. Small file helpers write
 * and read test files and one-colour images. EntornoSmtp points the sender at the test server
 * through two environment variables for one scope, and cuentaDe builds a padded account for that
 * server. The SMTP tests check what the server received through the MIME analysis helpers.
 */
#include "correspondence/MailEnvio.h"
#include "correspondence/MailCuerpo.h"
#include "correspondence/ProgramaCorreo.h"

#include "core/Ajustes.h"
#include "platform/mail/AnalizaMime.h"
#include "platform/mail/ServidorSmtpPrueba.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/LimiteFichero.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

// Returns the whole file, or an empty array if it cannot be opened.
QByteArray leido(const QString &ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Creates the parent folders first so tests can write into nested paths.
void escribe(const QString &ruta, const QByteArray &datos) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
}

// Saves a 6×4 image of one colour in the given format and returns the path, so a call can be
// passed straight on as an argument.
QString imagen(const QString &ruta, const char *formato, QColor color) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(color);
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    img.save(ruta, formato);
    return ruta;
}

// Sets the process-wide environment for the mail tests and puts it back.
class EntornoSmtp {
public:
    // Sets the port and CA file the sender reads. The destructor unsets both rather than restoring
    // earlier values, so no value set before the scope survives it.
    explicit EntornoSmtp(const prueba::ServidorSmtpPrueba &s) {
        qputenv("ZORBELINK_SMTP_PUERTO", QByteArray::number(s.puerto()));
        qputenv("ZORBELINK_SMTP_CA", s.ca().toLocal8Bit());
    }
    ~EntornoSmtp() {
        qunsetenv("ZORBELINK_SMTP_PUERTO");
        qunsetenv("ZORBELINK_SMTP_CA");
    }
};

CuentaMail cuentaDe(const prueba::ServidorSmtpPrueba &s) {
    CuentaMail c;
    c.codigo = 1;
    c.nombreUsuario = QStringLiteral(" Administración de Fincas ");
    c.mail = QStringLiteral(" envios@fincas.es ");
    c.usuario = s.opciones().usuario + QStringLiteral("  ");
    c.contrasena = s.opciones().contrasena;
    c.servidorSalida = QStringLiteral(" localhost ");
    return c;
}

}  // namespace

// Empty pieces and surrounding spaces are dropped, and a comma does not split.
TEST(MailDestinatarios, SeCortanPorPuntoYComa) {
    struct Caso {
        QString para;
        QStringList esperado;
    } casos[] = {
        {QStringLiteral("a@x.es;;b@y.es;"), {QStringLiteral("a@x.es"), QStringLiteral("b@y.es")}},
        {QStringLiteral("  a@x.es ; ;  b@y.es  "), {QStringLiteral("a@x.es"), QStringLiteral("b@y.es")}},
        {QStringLiteral(";;;"), {}},
        {QString(), {}},
        {QStringLiteral("a@x.es, b@y.es"), {QStringLiteral("a@x.es, b@y.es")}},  // only ";" separates
    };
    for (const Caso &c : casos) EXPECT_EQ(DivideDestinatarios(c.para), c.esperado) << c.para.toStdString();
}

TEST(MailDestinatarios, EnlaceMailtoCodificado) {
    EXPECT_EQ(EnlaceMailto(QStringLiteral(" socio@x.es ")), QStringLiteral("mailto:socio@x.es"));
    EXPECT_EQ(EnlaceMailto(QStringLiteral("a@x.es;b@y.es")), QStringLiteral("mailto:a@x.es,b@y.es"));
    // Characters that would add fields or another recipient to the link stay inside the address.
    EXPECT_EQ(EnlaceMailto(QStringLiteral("a@x.es?cc=otro@z.es&body=x")),
              QStringLiteral("mailto:a@x.es%3Fcc=otro@z.es%26body=x"));
    prueba::Guion guion;
    // Non-ASCII characters are percent-encoded as UTF-8, so é becomes %C3%A9.
    EXPECT_TRUE(AbreEnlaceMailto(QStringLiteral("josé@x.es")));
    EXPECT_EQ(guion.abiertos(), QStringList{QStringLiteral("mailto:jos%C3%A9@x.es")});

    // The desktop's mail program with subject, body and attachments; the address as a link.
    EXPECT_TRUE(AbreProgramaCorreo(QStringLiteral("-x@y.es"), QStringLiteral("Asunto"), QStringLiteral("Cuerpo"),
                                   {QStringLiteral("/tmp/a.pdf")}));
    ASSERT_EQ(guion.programas().size(), 1);
    EXPECT_EQ(guion.programas()[0].first, QStringLiteral("xdg-email"));
    EXPECT_EQ(guion.programas()[0].second,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Asunto"), QStringLiteral("--body"),
                           QStringLiteral("Cuerpo"), QStringLiteral("--attach"), QStringLiteral("/tmp/a.pdf"), QStringLiteral("mailto:-x@y.es")}));
}

// Only src values that start with the folder and name a plain file inside it are returned, each
// once and in first-seen order. image1.png appears twice but is listed once. The '..' entries, the
// backslash path, the other folder and the text with no quote are all left out.
TEST(MailImagenes, TodasLasReferenciasYSoloDeLaCarpeta) {
    const QString html = QStringLiteral(
        "<p><img src=\"pivu_files/image1.png\" /> texto <img src=\"pivu_files/image2.jpg\" /></p>\n"
        "<p><img src=\"pivu_files/image1.png\" /><img src=\"pivu_files/../../etc/passwd\" />"
        "<img src=\"pivu_files/..\" /><img src=\"pivu_files/sub\\x.png\" /><img src=\"otra/image3.png\" /></p>\n"
        "<p>pivu_files/sin_comilla");
    EXPECT_EQ(ImagenesDelHtml(html, QStringLiteral("pivu_files")),
              (QStringList{QStringLiteral("image1.png"), QStringLiteral("image2.jpg")}));

    // The folder prefix becomes cid:, and each image is paired with its full path under the last
    // argument and its file name as content id.
    const CuerpoCorreo c = PreparaCuerpo(QStringLiteral("texto"), html, QStringLiteral("pivu_files"), QStringLiteral("/datos/pivu_files"));
    EXPECT_TRUE(c.html.startsWith(QStringLiteral("<p><img src=\"cid:image1.png\" /> texto <img src=\"cid:image2.jpg\" />")));
    ASSERT_EQ(c.imagenes.size(), 2);
    EXPECT_EQ(c.imagenes[1].file, QStringLiteral("/datos/pivu_files/image2.jpg"));
    EXPECT_EQ(c.imagenes[1].contentId, QStringLiteral("image2.jpg"));
}

TEST(MailCuerpo, GuardaImagenesEnSuCarpetaYLasVuelveACargar) {
    prueba::CarpetaTemporal dir;
    const QString png = imagen(dir.fichero(QStringLiteral("origen/logo.png")), "PNG", Qt::red);
    const QString jpg = imagen(dir.fichero(QStringLiteral("origen/foto.jpg")), "JPG", Qt::blue);
    QTextDocument doc;
    QTextCursor cur(&doc);
    cur.insertText(QStringLiteral("Estimado socio: "));
    // The PNG is inserted twice to check that one source file gets one copy.
    for (const QString &f : {png, jpg, png}) {
        QTextImageFormat img;
        img.setName(QUrl::fromLocalFile(f).toString());
        cur.insertImage(img);
    }
    // An older picture in the folder does not survive the next save.
    escribe(dir.fichero(QStringLiteral("pivu_files/viejo.png")), "x");

    const QString fichero = dir.fichero(QStringLiteral("pivu.html"));
    // Writes pivu.html with its images in pivu_files next to it, named image1.png and image2.jpg
    // in order of first use. viejo.png is gone afterwards.
    GuardaHtmlConImagenes(doc, fichero);
    const QString html = QString::fromUtf8(leido(fichero));
    EXPECT_EQ(ImagenesDelHtml(html, QStringLiteral("pivu_files")),
              (QStringList{QStringLiteral("image1.png"), QStringLiteral("image2.jpg")}));
    EXPECT_EQ(QDir(dir.fichero(QStringLiteral("pivu_files"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("image1.png"), QStringLiteral("image2.jpg")}));
    EXPECT_EQ(leido(dir.fichero(QStringLiteral("pivu_files/image1.png"))), leido(png));  // the file's own bytes
    EXPECT_EQ(leido(dir.fichero(QStringLiteral("pivu_files/image2.jpg"))), leido(jpg));

    // The plain-text alternative, here and for the desktop's mail program, carries the
    // words only, not the marks the editor keeps for its pictures.
    const QString texto = doc.toPlainText();
    EXPECT_EQ(PreparaCuerpo(texto, html, QStringLiteral("pivu_files"), dir.fichero(QStringLiteral("pivu_files"))).texto,
              QStringLiteral("Estimado socio: "));
    // An empty subject and no attachments leave --subject and --attach out of the arguments.
    EXPECT_EQ(ArgumentosProgramaCorreo(QStringLiteral("a@x.es"), QString(), texto, {}),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), QStringLiteral("Estimado socio: "),
                           QStringLiteral("mailto:a@x.es")}));

    // Read back and saved over itself (the signature), the pictures are kept.
    QTextDocument otra;
    ASSERT_TRUE(CargaHtmlConImagenes(otra, fichero));
    EXPECT_TRUE(otra.toPlainText().startsWith(QStringLiteral("Estimado socio: ")));
    // Saving over the same file must keep the images, even though the earlier save removed what it
    // had not written.
    GuardaHtmlConImagenes(otra, fichero);
    EXPECT_EQ(leido(dir.fichero(QStringLiteral("pivu_files/image1.png"))), leido(png));
    EXPECT_EQ(leido(dir.fichero(QStringLiteral("pivu_files/image2.jpg"))), leido(jpg));
    // A missing file returns false.
    EXPECT_FALSE(CargaHtmlConImagenes(otra, dir.fichero(QStringLiteral("no_existe.html"))));
}

// A body or signature that cannot be written whole is an error, not a file cut short.
TEST(MailCuerpo, UnaEscrituraQueFallaEsUnError) {
    prueba::CarpetaTemporal dir;
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Estimado socio: le recordamos la próxima asamblea."));
    const QString fichero = dir.fichero(QStringLiteral("firma_asociaciones.html"));
    {
        // While limite is in scope the save cannot complete. The inner block ends limite before
        // the file check.
        prueba::LimiteFichero limite(256);
        EXPECT_THROW(GuardaHtmlConImagenes(doc, fichero), std::runtime_error);
    }
    EXPECT_FALSE(QFile::exists(fichero));
}

TEST(MailEnvioSmtp, UnMensajePorDireccionConSuLinea) {
    prueba::ServidorSmtpPrueba servidor;
    EntornoSmtp entorno(servidor);
    prueba::CarpetaTemporal dir;
    const QString png = imagen(dir.fichero(QStringLiteral("pivu_files/image1.png")), "PNG", Qt::red);
    const QString jpg = imagen(dir.fichero(QStringLiteral("pivu_files/image2.jpg")), "JPG", Qt::green);
    QByteArray pdf("%PDF-1.4\n");
    // Appends 3000 bytes that run through every byte value several times, so the attachment is
    // checked on non-text data.
    for (int i = 0; i < 3000; ++i) pdf += char(i);
    escribe(dir.fichero(QStringLiteral("Circular junio.pdf")), pdf);

    const QString html = QStringLiteral("<p>Hola <img src=\"pivu_files/image1.png\" /><img src=\"pivu_files/image2.jpg\" /></p>");
    QStringList avisos;
    EnvioSmtp envio(cuentaDe(servidor), QStringLiteral("Convocatoria: junta del año"),
                    PreparaCuerpo(QStringLiteral("Hola"), html, QStringLiteral("pivu_files"), dir.fichero(QStringLiteral("pivu_files"))),
                    {dir.fichero(QStringLiteral("Circular junio.pdf"))}, [&](const QString &t) { avisos << t; });
    QStringList log;
    // The list splits into three addresses. Each gets its own EnviaA call and returns one line of
    // the form 'address=> result'.
    for (const QString &d : DivideDestinatarios(QStringLiteral("a@x.es;;rechazado@y.es;b@y.es;"))) log << envio.EnviaA(d);

    EXPECT_TRUE(avisos.isEmpty());
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("a@x.es=> Envío correcto "));
    // The middle address is expected to fail without a connection warning and without stopping the
    // third send.
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("rechazado@y.es=> "))) << log[1].toStdString();
    EXPECT_NE(log[1], QStringLiteral("rechazado@y.es=> Envío correcto "));
    EXPECT_EQ(log[2], QStringLiteral("b@y.es=> Envío correcto "));

    const auto recibidos = servidor.recibidos();
    // Only the two accepted messages arrive, each with just its own recipient.
    ASSERT_EQ(recibidos.size(), 2);
    EXPECT_EQ(recibidos[0].destinos, QStringList{QStringLiteral("a@x.es")});
    EXPECT_EQ(recibidos[1].destinos, QStringList{QStringLiteral("b@y.es")});
    const QJsonObject m = prueba::analizaMime(recibidos[1].datos);
    const QJsonObject h = m.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(h.value(QStringLiteral("From")).toString(), QStringLiteral("Administración de Fincas <envios@fincas.es>"));
    EXPECT_EQ(h.value(QStringLiteral("To")).toString(), QStringLiteral("b@y.es"));
    EXPECT_EQ(h.value(QStringLiteral("Subject")).toString(), QStringLiteral("Convocatoria: junta del año"));
    // The raw Subject is encoded as UTF-8 base64 because of its non-ASCII character, while the
    // parsed one reads back as typed.
    EXPECT_TRUE(m.value(QStringLiteral("raw_headers")).toObject().value(QStringLiteral("Subject")).toString().startsWith(QStringLiteral("=?UTF-8?B?")));
    // Plain text and HTML form the alternative inside related with the images, and that sits
    // inside mixed with the PDF. hojas lists the leaves in this order, so index 1 is the HTML, 2
    // and 3 are the images and 4 is the PDF.
    EXPECT_EQ(prueba::estructuraMime(m),
              QStringLiteral("multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),image/png,image/jpeg),application/pdf)"));
    const auto hojas = prueba::hojasMime(m);
    EXPECT_EQ(QString::fromUtf8(prueba::contenidoMime(hojas[1])),
              QStringLiteral("<p>Hola <img src=\"cid:image1.png\" /><img src=\"cid:image2.jpg\" /></p>"));
    EXPECT_EQ(hojas[2].value(QStringLiteral("cid")).toString(), QStringLiteral("<image1.png>"));
    EXPECT_EQ(hojas[3].value(QStringLiteral("cid")).toString(), QStringLiteral("<image2.jpg>"));
    EXPECT_EQ(prueba::contenidoMime(hojas[2]), leido(png));
    EXPECT_EQ(hojas[4].value(QStringLiteral("filename")).toString(), QStringLiteral("Circular junio.pdf"));
    EXPECT_EQ(prueba::contenidoMime(hojas[4]), pdf);
}

// The message names the cause in Spanish, then libcurl's own words as the detail.
TEST(MailEnvioSmtp, PuertoCerradoSeAvisaConLaCausaEnEspanolYElDetalle) {
    // The port is set by hand and unset right after EnviaA, and no CA is set for this case.
    qputenv("ZORBELINK_SMTP_PUERTO", QByteArray::number(prueba::puertoCerrado()));
    CuentaMail cuenta;
    cuenta.mail = QStringLiteral("envios@fincas.es");
    cuenta.servidorSalida = QStringLiteral("127.0.0.1");
    QStringList avisos;
    EnvioSmtp envio(cuenta, QStringLiteral("Asunto"), PreparaCuerpo(QStringLiteral("x"), QString(), QStringLiteral("pivu_files"), QString()),
                    {}, [&](const QString &t) { avisos << t; });
    const QString linea = envio.EnviaA(QStringLiteral("a@x.es"));
    qunsetenv("ZORBELINK_SMTP_PUERTO");
    ASSERT_EQ(avisos.size(), 1);
    const QString causa = QStringLiteral("No se puede conectar con el servidor (");
    // The callback gets the connection error once, and the returned line starts with the same
    // Spanish cause.
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Error al conectar con servidor SMTP: ") + causa)) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("127.0.0.1"))) << "libcurl's text follows: " << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].endsWith(QLatin1Char(')')));
    EXPECT_TRUE(linea.startsWith(QStringLiteral("a@x.es=> ") + causa)) << linea.toStdString();
}

// Each connection failure (no STARTTLS, a certificate from another authority, a host name the
// certificate does not match) gives one warning across two sends. A wrong password gives no
// warning and shows only in the lines. No message reaches either server.
TEST(MailEnvioSmtp, ErroresDeConexionSeAvisanUnaVezYContrasenaErroneaSeAnota) {
    prueba::ServidorSmtpPrueba servidor;
    prueba::ServidorSmtpPrueba::Opciones o;
    o.starttls = false;
    prueba::ServidorSmtpPrueba sinTls(o);

    struct Caso {
        const char *nombre;
        const prueba::ServidorSmtpPrueba *servidor;
        QString ca, host, contrasena;
        bool avisoConexion;
    } casos[] = {
        {"sin STARTTLS", &sinTls, servidor.ca(), QStringLiteral("localhost"), QString(), true},
        {"autoridad ajena", &servidor, servidor.otraCa(), QStringLiteral("localhost"), QString(), true},
        {"nombre distinto del certificado", &servidor, servidor.ca(), QStringLiteral("127.0.0.1"), QString(), true},
        {"contraseña errónea", &servidor, servidor.ca(), QStringLiteral("localhost"), QStringLiteral("NoEsEsta55"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // EntornoSmtp sets this case's port and its server's CA, which the next line replaces with
        // the case's CA.
        EntornoSmtp entorno(*c.servidor);
        qputenv("ZORBELINK_SMTP_CA", c.ca.toLocal8Bit());
        CuentaMail cuenta = cuentaDe(*c.servidor);
        cuenta.servidorSalida = c.host;
        // An empty contrasena keeps the right password from cuentaDe.
        if (!c.contrasena.isEmpty()) cuenta.contrasena = c.contrasena;
        QStringList avisos;
        EnvioSmtp envio(cuenta, QStringLiteral("Asunto"), PreparaCuerpo(QStringLiteral("x"), QString(), QStringLiteral("pivu_files"), QString()),
                        {}, [&](const QString &t) { avisos << t; });
        const QString l1 = envio.EnviaA(QStringLiteral("a@x.es"));
        const QString l2 = envio.EnviaA(QStringLiteral("b@y.es"));
        EXPECT_TRUE(l1.startsWith(QStringLiteral("a@x.es=> "))) << l1.toStdString();
        EXPECT_NE(l1, QStringLiteral("a@x.es=> Envío correcto "));
        EXPECT_TRUE(l2.startsWith(QStringLiteral("b@y.es=> "))) << l2.toStdString();
        EXPECT_NE(l2, QStringLiteral("b@y.es=> Envío correcto "));
        // The second send adds no second warning.
        EXPECT_EQ(avisos.size(), c.avisoConexion ? 1 : 0);
        if (!avisos.isEmpty()) {
            EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("Error al conectar con servidor SMTP: ")));
        }
        // No warning or line may contain the password that was used.
        for (const QString &t : avisos + QStringList{l1, l2}) EXPECT_FALSE(t.contains(cuenta.contrasena)) << t.toStdString();
    }
    EXPECT_TRUE(servidor.recibidos().isEmpty());
    EXPECT_TRUE(sinTls.recibidos().isEmpty());
}

// A missing file reads as rbZorbelink on and rbOutlook off. Saving writes both under
// [TfrmSeleccionaMail] as True/False, and a file with CRLF lines and other sections reads back the
// same keys.
TEST(MailProgramaCorreo, ElIniGuardaLosDosBotones) {
    prueba::CarpetaTemporal dir;
    const QString ini = dir.fichero(QStringLiteral("mail_horizontal.ini"));
    const EleccionCorreo nueva = LeeEleccionCorreo(ini);  // fresh installation
    EXPECT_TRUE(nueva.rbZorbelink);
    EXPECT_FALSE(nueva.rbOutlook);

    GuardaEleccionCorreo(ini, EleccionCorreo{false, true});
    const QString texto = QString::fromUtf8(leido(ini));
    EXPECT_TRUE(texto.contains(QStringLiteral("[TfrmSeleccionaMail]")));
    EXPECT_TRUE(texto.contains(QStringLiteral("rbZorbelink_Checked=False")));
    EXPECT_TRUE(texto.contains(QStringLiteral("rbOutlook_Checked=True")));
    const EleccionCorreo leida = LeeEleccionCorreo(ini);
    EXPECT_FALSE(leida.rbZorbelink);
    EXPECT_TRUE(leida.rbOutlook);

    // A file written elsewhere, CRLF and other sections included.
    escribe(ini, "[Otra]\r\nx=1\r\n[TfrmSeleccionaMail]\r\nrbZorbelink_Checked=True\r\nrbOutlook_Checked=False\r\n");
    EXPECT_TRUE(LeeEleccionCorreo(ini).rbZorbelink);
    EXPECT_FALSE(LeeEleccionCorreo(ini).rbOutlook);
}

// VaciaCarpetaMail works under RutaDatos. It deletes only the files directly inside mail_files and
// leaves its subfolders and any other folder such as pivu_files.
TEST(MailProgramaCorreo, VaciaCarpetaMailSoloFicheros) {
    prueba::CarpetaTemporal dir;
    const QString antes = RutaDatos;
    RutaDatos = dir.ruta();
    escribe(dir.fichero(QStringLiteral("mail_files/image1.png")), "x");
    escribe(dir.fichero(QStringLiteral("mail_files/sub/otro.png")), "x");
    escribe(dir.fichero(QStringLiteral("pivu_files/image1.png")), "x");
    VaciaCarpetaMail();
    // Restored right after the call. The checks use dir paths and do not need it.
    RutaDatos = antes;
    EXPECT_FALSE(QFile::exists(dir.fichero(QStringLiteral("mail_files/image1.png"))));
    EXPECT_TRUE(QFile::exists(dir.fichero(QStringLiteral("mail_files/sub/otro.png"))));
    EXPECT_TRUE(QFile::exists(dir.fichero(QStringLiteral("pivu_files/image1.png"))));
}
