#pragma once
// An e-mail message and its MIME form (RFC 5322, 2045-2047, 2231, 2387).
// Layout: multipart/mixed (only with attachments) > multipart/related (only with inline
// pictures) > multipart/alternative (text/plain, text/html). Texts are UTF-8 sent
// quoted-printable; pictures and attachments base64 with the type of their own file.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mail {

// Raised when a message cannot be built (a file to attach cannot be read).
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

struct Address {
    QString name;     // display name, may be empty
    QString address;  // local@domain
};

// A picture the HTML refers to as "cid:<contentId>".
struct InlinePicture {
    QString file;       // path of the picture file
    QString contentId;  // without the angle brackets
};

struct Message {
    Address from;
    QList<Address> to;
    QString subject;
    QString text;                 // plain-text alternative
    QString html;                 // HTML alternative
    QList<InlinePicture> pictures;
    QStringList attachments;      // paths of the files to attach
    QDateTime date;               // now when not set
};

// The whole message, CRLF line ends, ready for the SMTP DATA phase.
QByteArray toMime(const Message &message);

// Building blocks, exposed for their own tests.
QByteArray encodeQuotedPrintable(const QByteArray &utf8Text);
QByteArray encodeHeaderText(const QString &text, int firstLineUsed);  // RFC 2047 where needed
QByteArray formatAddress(const Address &a);
QByteArray formatDate(const QDateTime &when);
QString mimeTypeOfFile(const QString &path);

}  // namespace mail
