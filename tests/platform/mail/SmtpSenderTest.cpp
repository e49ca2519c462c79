/*
 * Tests sendMail against a real SMTP server on loopback that each test starts through
 * ServidorSmtpPrueba and stops when it goes out of scope. conexion builds the SmtpServer settings
 * from that running server (its port, its credentials, the CA that signed its certificate), and
 * mensaje builds one fixed message for a given recipient. Each test sends once, or once per case.
 * It then checks the SmtpResult: whether the mail was sent, whether it was a connection failure,
 * the Failure kind and the Spanish error text. Finally it checks what the server's mailbox holds.
 */
#include "platform/mail/SmtpSender.h"

#include "platform/mail/AnalizaMime.h"
#include "platform/mail/ServidorSmtpPrueba.h"

#include <functional>

#include <gtest/gtest.h>

using namespace mail;

namespace {

SmtpServer conexion(const prueba::ServidorSmtpPrueba &s) {
    SmtpServer c;
    c.host = QStringLiteral("localhost");
    c.port = s.puerto();
    c.user = s.opciones().usuario;
    c.password = s.opciones().contrasena;
    c.caFile = s.ca();
    c.connectTimeoutSeconds = 10;
    c.idleTimeoutSeconds = 10;
    return c;
}

Message mensaje(const QString &para) {
    Message m;
    m.from = {QStringLiteral("Gestión de Fincas"), QStringLiteral("envios@fincas.es")};
    m.to = {{QString(), para}};
    m.subject = QStringLiteral("Recibo pendiente de junio");
    // In SMTP a line holding only a dot ends the DATA section, so this body checks that such a
    // line reaches the server as text, with CRLF line ends, and does not cut the message short.
    m.text = QStringLiteral("Línea uno\n.\nLínea tres");
    m.html = QStringLiteral("<p>Línea uno</p>");
    return m;
}

}  // namespace

// The envelope (remitente and destinos, as the server logged MAIL FROM and RCPT TO) is checked
// apart from the headers, which come from parsing the received bytes as MIME.
TEST(SmtpSender, EntregaPorStarttlsConAutenticacion) {
    prueba::ServidorSmtpPrueba servidor;
    const SmtpResult r = sendMail(conexion(servidor), mensaje(QStringLiteral("socio@ejemplo.es")));
    ASSERT_TRUE(r.sent()) << r.error.toStdString();

    const auto recibidos = servidor.recibidos();
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0].remitente, QStringLiteral("envios@fincas.es"));
    EXPECT_EQ(recibidos[0].destinos, QStringList{QStringLiteral("socio@ejemplo.es")});
    const QJsonObject m = prueba::analizaMime(recibidos[0].datos);
    const QJsonObject h = m.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(h.value(QStringLiteral("From")).toString(), QStringLiteral("Gestión de Fincas <envios@fincas.es>"));
    EXPECT_EQ(h.value(QStringLiteral("Subject")).toString(), QStringLiteral("Recibo pendiente de junio"));
    // The dot on a line of its own travels intact.
    EXPECT_EQ(QString::fromUtf8(prueba::contenidoMime(prueba::hojasMime(m)[0])), QStringLiteral("Línea uno\r\n.\r\nLínea tres"));
}

// A wrong password must be told apart from a network problem: it reports LoginRefused with
// connectionFailed() false. The error text must not quote the password it was given.
TEST(SmtpSender, ContrasenaErroneaEsRechazoNoFalloDeConexion) {
    prueba::ServidorSmtpPrueba servidor;
    SmtpServer c = conexion(servidor);
    c.password = QStringLiteral("MalaClave987");
    const SmtpResult r = sendMail(c, mensaje(QStringLiteral("socio@ejemplo.es")));
    EXPECT_FALSE(r.sent());
    EXPECT_FALSE(r.connectionFailed());
    EXPECT_EQ(r.failure, SmtpResult::Failure::LoginRefused) << r.error.toStdString();
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("El servidor ha rechazado el usuario o la contraseña ("))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("MalaClave987")));
    EXPECT_TRUE(servidor.recibidos().isEmpty());
}

// Each case takes a working connection to the STARTTLS server and changes one setting. Every case
// must end as a connection failure with the listed cause, and neither server may receive anything.
TEST(SmtpSender, ConexionInseguraONoVerificadaSeRechaza) {
    prueba::ServidorSmtpPrueba servidor;
    prueba::ServidorSmtpPrueba::Opciones sinTls;
    sinTls.starttls = false;
    sinTls.usuario.clear();
    // This second server offers no STARTTLS and no login; its case also clears the user, so the
    // client reaches the missing STARTTLS before any login step.
    prueba::ServidorSmtpPrueba servidorSinTls(sinTls);
    // The port was bound and released a moment ago, so nothing listens on it and the connect is
    // refused instead of timing out.
    const int puertoCerrado = prueba::puertoCerrado();

    using F = SmtpResult::Failure;
    struct Caso {
        const char *nombre;
        std::function<void(SmtpServer &)> cambia;
        F causa;
    } casos[] = {
        {"servidor sin STARTTLS", [&](SmtpServer &c) { c.port = servidorSinTls.puerto(); c.user.clear(); }, F::TlsRefused},
        {"autoridad que no firmó el certificado", [&](SmtpServer &c) { c.caFile = servidor.otraCa(); }, F::CertificateNotTrusted},
        {"nombre que no es el del certificado", [&](SmtpServer &c) { c.host = QStringLiteral("127.0.0.1"); }, F::CertificateNotTrusted},
        {"nadie escucha", [&](SmtpServer &c) { c.host = QStringLiteral("127.0.0.1"); c.port = puertoCerrado; }, F::CannotConnect},
        {"nombre de servidor con ruta", [&](SmtpServer &c) { c.host = QStringLiteral("localhost/otra"); }, F::CannotConnect},
    };
    for (const Caso &caso : casos) {
        SmtpServer c = conexion(servidor);
        caso.cambia(c);
        const SmtpResult r = sendMail(c, mensaje(QStringLiteral("socio@ejemplo.es")));
        EXPECT_TRUE(r.connectionFailed()) << caso.nombre << ": " << r.error.toStdString();
        EXPECT_EQ(r.failure, caso.causa) << caso.nombre << ": " << r.error.toStdString();
        // The Spanish cause first, then libcurl's own text.
        EXPECT_FALSE(r.detail.isEmpty()) << caso.nombre;
        // The error reads failureText(cause) + " (" + detail + ")". For example, for CannotConnect
        // it is that cause's Spanish sentence followed by libcurl's own text in brackets.
        EXPECT_EQ(r.error, failureText(caso.causa) + QStringLiteral(" (") + r.detail + QStringLiteral(")")) << caso.nombre;
        // The password of the changed settings must not show up in the message for any case.
        EXPECT_FALSE(r.error.contains(c.password)) << caso.nombre;
    }
    EXPECT_TRUE(servidor.recibidos().isEmpty());
    EXPECT_TRUE(servidorSinTls.recibidos().isEmpty());
}

// The test relies on the server refusing this recipient. The refusal must come back as
// AddressRefused with its Spanish text, not as a connection failure.
TEST(SmtpSender, DestinatarioRechazadoPorElServidorSeDiceEnEspanol) {
    prueba::ServidorSmtpPrueba servidor;
    const SmtpResult r = sendMail(conexion(servidor), mensaje(QStringLiteral("rechazado@ejemplo.es")));
    EXPECT_FALSE(r.sent());
    EXPECT_FALSE(r.connectionFailed());
    EXPECT_EQ(r.failure, SmtpResult::Failure::AddressRefused) << r.error.toStdString();
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("El servidor ha rechazado el remitente o el destinatario ("))) << r.error.toStdString();
    EXPECT_TRUE(servidor.recibidos().isEmpty());
}

TEST(SmtpSender, DireccionesQueAlterarianLaOrdenSeRechazan) {
    prueba::ServidorSmtpPrueba servidor;
    // Three addresses that must be refused before delivery, and not as connection failures. The
    // first, sent as it stands, would close the address and add a second RCPT TO command. The
    // second holds a space. The third is empty.
    for (const QString &para : {QStringLiteral("a@b.es>\r\nRCPT TO:<otro@c.es"), QStringLiteral("a b@c.es"), QString()}) {
        const SmtpResult r = sendMail(conexion(servidor), mensaje(para));
        EXPECT_FALSE(r.sent());
        EXPECT_FALSE(r.connectionFailed());
    }
    // Nothing may reach the mailbox, not even the extra recipient the first address tries to add.
    EXPECT_TRUE(servidor.recibidos().isEmpty());
}
