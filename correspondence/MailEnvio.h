#pragma once
// What the mail window does when it sends, kept apart from its widgets: the recipients,
// the pictures of the saved body, the SMTP connection of an account, one message per
// address with its log line, and the desktop mail program.
#include "platform/mail/MimeMessage.h"
#include "platform/mail/SmtpSender.h"

#include <QString>
#include <QStringList>

#include <functional>

// Log lines of the send window.
inline const QString kLogInicio = QStringLiteral("Iniciando envío...");
inline const QString kLogFin = QStringLiteral("Sesión finalizada");
inline const QString kLogCorrecto = QStringLiteral("=> Envío correcto ");
inline const QString kLogProgramaCorreo = QStringLiteral(" --> enviado al programa de correo ");
inline const QString kLogErrorProgramaCorreo = QStringLiteral(" --> envio ERROR ");
inline const QString kErrorConexionSmtp = QStringLiteral("Error al conectar con servidor SMTP: ");

// The "Para" text cut into addresses: ";" separates, blanks around each are dropped and
// empty entries skipped ("a;;b;" gives a and b).
QStringList DivideDestinatarios(const QString &para);

// The addresses of a member's mail field, which may hold several separated by commas or
// ";" ("a@x.es, b@y.es"): commas become ";", quotes go, then as DivideDestinatarios.
QStringList DireccionesDelSocio(const QString &mail);

// The pictures an exported body refers to as carpeta + "/" + name + '"', in the order of
// their first appearance, each once. Names that would reach outside the folder are left out.
QStringList ImagenesDelHtml(const QString &html, const QString &carpeta);

// The body as it travels: every carpeta + "/" turned into "cid:", and one inline picture
// per name found (file carpetaImagenes/name, Content-ID name).
struct CuerpoCorreo {
    QString texto;
    QString html;
    QList<mail::InlinePicture> imagenes;
};
CuerpoCorreo PreparaCuerpo(const QString &texto, const QString &htmlExportado, const QString &carpeta,
                           const QString &carpetaImagenes);

// A sending account, password already opened (contrasenaLegible false when it is sealed
// and the key could not be read: the user has to type it).
struct CuentaMail {
    int codigo = 0;
    QString nombreUsuario;
    QString mail;
    QString usuario;
    QString contrasena;
    QString servidorSalida;
    bool contrasenaLegible = true;
};

// Port 587, or $ZORBELINK_SMTP_PUERTO; the system's authorities, or the file named by
// $ZORBELINK_SMTP_CA. Host, user and password from the account, trimmed (the password as
// it is).
mail::SmtpServer ServidorDeCuenta(const CuentaMail &cuenta);

// One send of the mail window: the same subject, body and attachments to each address in
// turn, each on a connection of its own. The first failure to connect calls avisaConexion
// once with "Error al conectar con servidor SMTP: " and the error; every address gets its
// log line all the same.
class EnvioSmtp {
public:
    EnvioSmtp(CuentaMail cuenta, QString asunto, CuerpoCorreo cuerpo, QStringList adjuntos,
              std::function<void(const QString &)> avisaConexion);
    QString EnviaA(const QString &direccion);
    // The message one address gets (also for the tests).
    mail::Message Mensaje(const QString &direccion) const;

private:
    CuentaMail cuenta_;
    QString asunto_;
    CuerpoCorreo cuerpo_;
    QStringList adjuntos_;
    std::function<void(const QString &)> avisaConexion_;
    bool avisado_ = false;
};

// The arguments of the desktop's mail program (xdg-email) for a new message ready for
// the user to send.
QStringList ArgumentosProgramaCorreo(const QString &direccion, const QString &asunto, const QString &cuerpo,
                                     const QStringList &adjuntos);
// Starts it; false when it could not be started.
bool AbreProgramaCorreo(const QString &direccion, const QString &asunto, const QString &cuerpo,
                        const QStringList &adjuntos);
// A "mailto:" link for the given address text (one or several separated by ";") opened
// with the desktop's mail program; false when nothing could be started.
bool AbreEnlaceMailto(const QString &direcciones);
// The link itself: each address percent-encoded, several joined by ",".
QString EnlaceMailto(const QString &direcciones);

// Deletes the plain files of the data folder's "mail_files"; errors are ignored.
void VaciaCarpetaMail();
