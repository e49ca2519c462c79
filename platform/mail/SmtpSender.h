#pragma once
// SMTP submission through libcurl: STARTTLS required, TLS 1.2 or later, the server's
// certificate and host name verified. There is deliberately no way to skip verification;
// a test points caFile at its own authority instead.
#include "platform/mail/MimeMessage.h"

#include <QString>

namespace mail {

struct SmtpServer {
    QString host;
    int port = 587;
    QString user;      // no authentication when empty
    QString password;
    QString caFile;    // trusted authorities; the system's when empty
    int connectTimeoutSeconds = 30;
    int idleTimeoutSeconds = 120;  // a transfer that stalls this long fails
};

struct SmtpResult {
    enum class Status { Sent, ConnectionFailed, Refused };
    // What went wrong, as the user is told it.
    enum class Failure { None, CannotConnect, TlsRefused, CertificateNotTrusted, LoginRefused, AddressRefused,
                         Timeout, Other };
    Status status = Status::Refused;
    Failure failure = Failure::None;
    QString detail;  // libcurl's own text (English), or ours for a check made before sending
    QString error;   // the Spanish cause, then the detail in brackets; never holds the password
    bool sent() const { return status == Status::Sent; }
    // The server could not be reached or its TLS could not be established and trusted.
    bool connectionFailed() const { return status == Status::ConnectionFailed; }
};

// The Spanish cause of a kind of failure ("No se puede conectar con el servidor").
QString failureText(SmtpResult::Failure failure);

// Sends one message on its own connection (connect, STARTTLS, login, send, quit). The
// envelope sender is the message's From address; the recipients are its To addresses.
SmtpResult sendMail(const SmtpServer &server, const Message &message);

// The same with the MIME text already built.
SmtpResult sendMime(const SmtpServer &server, const QString &from, const QStringList &to,
                    const QByteArray &mime);

}  // namespace mail
