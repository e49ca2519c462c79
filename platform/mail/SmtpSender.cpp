/*
 * Sends one MIME message over SMTP with libcurl and turns the outcome into an SmtpResult. sendMail
 * builds the MIME text with toMime and passes it to sendMime. sendMime checks the host and
 * envelope addresses before any network use, sets up a TLS-only easy handle, streams the bytes
 * through readChunk and performs the whole exchange on its own connection. On failure, kindOf maps
 * libcurl's code and text to a Failure, and whether TLS had come up decides between
 * ConnectionFailed and Refused. failure() is where every failed result gets its user text, built
 * from failureText and the detail.
 */
#include "platform/mail/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace mail {

namespace {

void initCurl() {
    // curl_global_init runs once per process, even when several threads send at the same time; it
    // is never undone.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The read position within the MIME bytes, which libcurl advances through readChunk during
// curl_easy_perform.
struct Upload {
    const QByteArray *data;
    qsizetype offset = 0;
};

size_t readChunk(char *buffer, size_t size, size_t items, void *user) {
    auto *up = static_cast<Upload *>(user);
    // Copies at most the buffer's room from the current offset. Returning 0 once everything is
    // sent ends the upload. Example: 10000 bytes and a 16384-byte buffer give 10000, then 0.
    const size_t room = size * items;
    const size_t left = size_t(up->data->size() - up->offset);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, up->data->constData() + up->offset, n);
    up->offset += qsizetype(n);
    return n;
}

// One deleter type with an overload per handle type, so each unique_ptr frees its handle with the
// matching libcurl function.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

SmtpResult failure(SmtpResult::Status status, SmtpResult::Failure kind, const QString &detail) {
    SmtpResult r;
    r.status = status;
    r.failure = kind;
    r.detail = detail;
    // Example: CannotConnect with detail "x" gives "No se puede conectar con el servidor (x)".
    r.error = failureText(kind) + QStringLiteral(" (") + detail + QLatin1Char(')');
    return r;
}

// libcurl's code as a kind of failure. Refusals of MAIL FROM and RCPT TO come back as a
// send error whose text names the command.
SmtpResult::Failure kindOf(CURLcode code, const QString &text) {
    using F = SmtpResult::Failure;
    switch (code) {
    // A host that is malformed or cannot be resolved counts as a failure to connect, the same as a
    // refused connection.
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_URL_MALFORMAT:
        return F::CannotConnect;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return F::TlsRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return F::CertificateNotTrusted;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return F::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return F::Timeout;
    case CURLE_SEND_ERROR:
        // text is the error buffer's message, or curl_easy_strerror's when the buffer stayed
        // empty.
        if (text.startsWith(QLatin1String("MAIL")) || text.startsWith(QLatin1String("RCPT")))
            return F::AddressRefused;
        return F::Other;
    default:
        return F::Other;
    }
}

// Envelope addresses go inside angle brackets; brackets or line breaks of their own would
// change the SMTP command.
bool cleanEnvelopeAddress(const QString &a) {
    // isSpace already covers CR and LF; "a b@x" is rejected, and so is "<a@x>".
    for (QChar c : a)
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n') || c.isSpace())
            return false;
    // An empty address would make an empty envelope command, so it is rejected too.
    return !a.isEmpty();
}

}  // namespace

QString failureText(SmtpResult::Failure failure) {
    using F = SmtpResult::Failure;
    // None yields an empty text; Other falls through to the generic text below.
    switch (failure) {
    case F::None:
        return {};
    case F::CannotConnect:
        return QStringLiteral("No se puede conectar con el servidor");
    case F::TlsRefused:
        return QStringLiteral("El servidor no acepta una conexión segura (TLS)");
    case F::CertificateNotTrusted:
        return QStringLiteral("El certificado del servidor no es de confianza");
    case F::LoginRefused:
        return QStringLiteral("El servidor ha rechazado el usuario o la contraseña");
    case F::AddressRefused:
        return QStringLiteral("El servidor ha rechazado el remitente o el destinatario");
    case F::Timeout:
        return QStringLiteral("El servidor no ha respondido a tiempo");
    case F::Other:
        break;
    }
    return QStringLiteral("Error en la comunicación con el servidor");
}

SmtpResult sendMime(const SmtpServer &server, const QString &from, const QStringList &to,
                    const QByteArray &mime) {
    initCurl();
    // Each handle lives in a unique_ptr, so every early return below frees it.
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
    if (!curl || !url) return failure(SmtpResult::Status::ConnectionFailed, SmtpResult::Failure::Other,
                                       QStringLiteral("libcurl no disponible"));

    // The URL is put together part by part so that a host name cannot smuggle in a path,
    // user or another scheme.
    const QByteArray host = server.host.trimmed().toUtf8();
    // The port goes in as decimal text; an empty or rejected host is reported before anything is
    // sent.
    const QByteArray port = QByteArray::number(server.port);
    if (host.isEmpty() || curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port.constData(), 0) != CURLUE_OK)
        return failure(SmtpResult::Status::ConnectionFailed, SmtpResult::Failure::CannotConnect,
                       QStringLiteral("Nombre de servidor no válido: %1").arg(server.host.trimmed()));

    const QString sender = from.trimmed();
    // Checked before connecting, so a bad sender never reaches the server.
    if (!cleanEnvelopeAddress(sender))
        return failure(SmtpResult::Status::Refused, SmtpResult::Failure::AddressRefused,
                       QStringLiteral("Remitente no válido: %1").arg(sender));
    // rcpt owns the RCPT list. The list head stays the same once the list is non-empty, so the old
    // pointer is released rather than freed before the new head is adopted.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt;
    for (const QString &r : to) {
        const QString a = r.trimmed();
        if (!cleanEnvelopeAddress(a))
            return failure(SmtpResult::Status::Refused, SmtpResult::Failure::AddressRefused,
                           QStringLiteral("Destinatario no válido: %1").arg(a));
        // Each recipient goes in as "<addr>"; the brackets and whitespace rejected above cannot
        // end up inside the command.
        const QByteArray line = "<" + a.toUtf8() + ">";
        curl_slist *next = curl_slist_append(rcpt.get(), line.constData());
        if (!next) return failure(SmtpResult::Status::Refused, SmtpResult::Failure::Other, QStringLiteral("Sin memoria"));
        rcpt.release();
        rcpt.reset(next);
    }
    // An empty or all-blank To list never opens a connection.
    if (!rcpt)
        return failure(SmtpResult::Status::Refused, SmtpResult::Failure::AddressRefused,
                       QStringLiteral("Sin destinatarios"));

    // The buffer is zeroed, so if libcurl writes nothing the text stays empty and
    // curl_easy_strerror is used instead.
    char errorText[CURL_ERROR_SIZE] = {0};
    const QByteArray mailFrom = "<" + sender.toUtf8() + ">";
    const QByteArray user = server.user.trimmed().toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();
    // upload, errorText, the URL handle and rcpt are used during curl_easy_perform, so they stay
    // alive in this scope until it returns.
    Upload upload{&mime};
    CURL *c = curl.get();

    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // NOSIGNAL keeps libcurl's timeouts from relying on signals, which matters when sending from a
    // thread other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS is required. A server that does not offer it ends with CURLE_USE_SSL_FAILED, which
    // becomes TlsRefused.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // Value 2 requires the certificate to name the host, on top of a trusted chain.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // A caFile replaces the default authorities instead of adding to them.
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // The user name and password are set only when there is a user, so an empty user means no AUTH
    // at all.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // The declared size lets libcurl know the upload's length before readChunk runs.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mime.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds));
    // A transfer moving less than 1 byte per second for idleTimeoutSeconds is aborted as a
    // timeout. Example: with 120, it is aborted after two minutes of stall.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(server.idleTimeoutSeconds));
    // Also bounds the wait for each server reply.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.idleTimeoutSeconds));

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        SmtpResult ok;
        ok.status = SmtpResult::Status::Sent;
        return ok;
    }
    QString text = QString::fromUtf8(errorText).trimmed();
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(code));
    // Nothing but the TLS upgrade and the connection itself happens before the secure
    // channel is up, so a failure without it is a failure to connect.
    curl_off_t secured = 0;
    curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &secured);
    // APPCONNECT time stays 0 when the TLS handshake never completed. Example: a refused
    // connection gives 0, so the result is ConnectionFailed/CannotConnect. A refused RCPT after
    // TLS is up gives a nonzero time, so the result is Refused/AddressRefused. A login refusal
    // always counts as Refused.
    const bool connection = secured == 0 && code != CURLE_LOGIN_DENIED;
    return failure(connection ? SmtpResult::Status::ConnectionFailed : SmtpResult::Status::Refused,
                   kindOf(code, text), text);
}

SmtpResult sendMail(const SmtpServer &server, const Message &message) {
    QStringList to;
    // Only To addresses become envelope recipients.
    for (const Address &a : message.to) to << a.address;
    QByteArray mime;
    try {
        mime = toMime(message);
    } catch (const MailError &e) {
        // The message could not be built (an attachment that cannot be read): its own text.
        SmtpResult r = failure(SmtpResult::Status::Refused, SmtpResult::Failure::Other, e.text());
        // The build error's own text replaces the usual "cause (detail)" form.
        r.error = e.text();
        return r;
    }
    return sendMime(server, message.from.address, to, mime);
}

}  // namespace mail
