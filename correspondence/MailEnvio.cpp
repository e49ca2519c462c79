/*
 * Prepares and sends a mail. It splits recipient lists and turns the editor's exported HTML into a
 * body whose pictures travel inline, referred to by content id. It then either sends one message
 * per address over SMTP or hands the mail to the desktop's mail program through xdg-email or a
 * mailto link. EnvioSmtp keeps the account, subject, body and attachments for a run and builds
 * each address's message from them.
 */
#include "correspondence/MailEnvio.h"

#include "core/Ajustes.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

// The editor's plain text without the marks that stand for its pictures (U+FFFC), which a
// reader of the plain text would see as stray boxes.
QString TextoSinObjetos(const QString &texto) {
    QString t = texto;
    t.remove(QChar::ObjectReplacementCharacter);
    return t;
}

}  // namespace

QStringList DivideDestinatarios(const QString &para) {
    // The appended ';' and the collapsing of doubled separators leave only real parts. For
    // example, " a@x ; ;b@y" gives "a@x" and "b@y", since blank parts are dropped.
    QString t = para.trimmed() + QLatin1Char(';');
    while (t.contains(QLatin1String(";;"))) t.replace(QLatin1String(";;"), QLatin1String(";"));
    QStringList r;
    for (const QString &parte : t.split(QLatin1Char(';'))) {
        const QString d = parte.trimmed();
        if (!d.isEmpty()) r << d;
    }
    return r;
}

QStringList DireccionesDelSocio(const QString &mail)
{
    QString t = mail;
    // A member's field may separate addresses with commas and wrap them in quotes, so commas
    // become ';' and quotes are removed before splitting.
    return DivideDestinatarios(t.replace(u',', u';').remove(u'"'));
}

QStringList ImagenesDelHtml(const QString &html, const QString &carpeta) {
    const QString marca = carpeta + QLatin1Char('/');
    QStringList r;
    qsizetype desde = 0;
    while (true) {
        // Each occurrence of "<carpeta>/" starts a name that runs to the next double quote, and
        // the scan resumes at that quote.
        const qsizetype i = html.indexOf(marca, desde);
        if (i < 0) break;
        const qsizetype inicio = i + marca.size();
        const qsizetype comilla = html.indexOf(QLatin1Char('"'), inicio);
        if (comilla < 0) break;
        const QString nombre = html.mid(inicio, comilla - inicio);
        desde = comilla;
        // Only a plain file name of the picture folder: no separators, no way up.
        static const QString prohibidos = QStringLiteral("/\\\r\n<>:");
        bool valido = !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..");
        for (QChar c : nombre)
            if (prohibidos.contains(c)) valido = false;
        // Each name is listed once, in order of first appearance.
        if (valido && !r.contains(nombre)) r << nombre;
    }
    return r;
}

CuerpoCorreo PreparaCuerpo(const QString &texto, const QString &htmlExportado, const QString &carpeta,
                           const QString &carpetaImagenes) {
    CuerpoCorreo c;
    c.texto = TextoSinObjetos(texto);
    for (const QString &nombre : ImagenesDelHtml(htmlExportado, carpeta))
        c.imagenes << mail::InlinePicture{QDir(carpetaImagenes).filePath(nombre), nombre};
    c.html = htmlExportado;
    // "<carpeta>/image1.png" becomes "cid:image1.png", matching the name given to each inline
    // picture above.
    c.html.replace(carpeta + QLatin1Char('/'), QLatin1String("cid:"));
    return c;
}

mail::SmtpServer ServidorDeCuenta(const CuentaMail &cuenta) {
    mail::SmtpServer s;
    s.host = cuenta.servidorSalida.trimmed();
    s.user = cuenta.usuario.trimmed();
    s.password = cuenta.contrasena;
    bool ok = false;
    const int puerto = qEnvironmentVariable("ZORBELINK_SMTP_PUERTO").toInt(&ok);
    // The port comes from the environment variable when it is a number from 1 to 65535, otherwise
    // 587.
    s.port = ok && puerto > 0 && puerto < 65536 ? puerto : 587;
    s.caFile = qEnvironmentVariable("ZORBELINK_SMTP_CA");
    return s;
}

EnvioSmtp::EnvioSmtp(CuentaMail cuenta, QString asunto, CuerpoCorreo cuerpo, QStringList adjuntos,
                     std::function<void(const QString &)> avisaConexion)
    : cuenta_(std::move(cuenta)),
      asunto_(std::move(asunto)),
      cuerpo_(std::move(cuerpo)),
      adjuntos_(std::move(adjuntos)),
      avisaConexion_(std::move(avisaConexion)) {}

mail::Message EnvioSmtp::Mensaje(const QString &direccion) const {
    mail::Message m;
    m.from = {cuenta_.nombreUsuario.trimmed(), cuenta_.mail.trimmed()};
    // One recipient per message, with no display name.
    m.to = {{QString(), direccion}};
    m.subject = asunto_;
    m.text = cuerpo_.texto;
    m.html = cuerpo_.html;
    m.pictures = cuerpo_.imagenes;
    m.attachments = adjuntos_;
    return m;
}

QString EnvioSmtp::EnviaA(const QString &direccion) {
    const mail::SmtpResult r = mail::sendMail(ServidorDeCuenta(cuenta_), Mensaje(direccion));
    // The returned line is the log entry: the address plus the success suffix, or the address, "=>
    // " and the error.
    if (r.sent()) return direccion + kLogCorrecto;
    // Only the first connection failure of a run calls avisaConexion_; later ones just return
    // their error line.
    if (r.connectionFailed() && !avisado_) {
        avisado_ = true;
        if (avisaConexion_) avisaConexion_(kErrorConexionSmtp + r.error);
    }
    return direccion + QLatin1String("=> ") + r.error;
}

QString EnlaceMailto(const QString &direcciones) {
    QStringList partes;
    for (const QString &d : DivideDestinatarios(direcciones))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(d, "@!$'()*+;=-._~"));
    return QLatin1String("mailto:") + partes.join(QLatin1Char(','));
}

QStringList ArgumentosProgramaCorreo(const QString &direccion, const QString &asunto, const QString &cuerpo,
                                     const QStringList &adjuntos) {
    QStringList args{QStringLiteral("--utf8")};
    if (!asunto.isEmpty()) args << QStringLiteral("--subject") << asunto;
    const QString texto = TextoSinObjetos(cuerpo);
    // An empty subject or body is left out instead of passed as an empty option.
    if (!texto.isEmpty()) args << QStringLiteral("--body") << texto;
    for (const QString &f : adjuntos) args << QStringLiteral("--attach") << f;
    // The address goes as a link, never as a bare argument that could read as an option.
    args << EnlaceMailto(direccion);
    return args;
}

bool AbreProgramaCorreo(const QString &direccion, const QString &asunto, const QString &cuerpo,
                        const QStringList &adjuntos) {
    return ui::startProgram(QStringLiteral("xdg-email"), ArgumentosProgramaCorreo(direccion, asunto, cuerpo, adjuntos));
}

bool AbreEnlaceMailto(const QString &direcciones) { return ui::openWithDesktop(EnlaceMailto(direcciones)); }

void VaciaCarpetaMail() {
    const QDir carpeta(RutaEnDatos({QStringLiteral("mail_files")}));
    // Plain files only: hidden or read-only ones stay, as do folders.
    for (const QString &f : carpeta.entryList(QDir::Files | QDir::Writable | QDir::NoDotAndDotDot))
        QFile::remove(carpeta.filePath(f));
}
