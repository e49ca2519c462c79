/*
 * Builds the RFC 5322 text of a Message as a tree of Part values, which render writes out depth
 * first. toMime wraps the body in the layers described in the header, writes the top-level
 * headers, and then lets render append the outermost part's own Content-Type, so those headers and
 * the part's share one header block. Leaf parts carry finished headers and an already encoded
 * body. Multipart parts get a fresh random boundary each time they are rendered. The exposed
 * helpers fold header lines where they would pass 78 characters and keep encoded body lines at 76
 * at most.
 */
#include "platform/mail/MimeMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUrl>

namespace mail {

namespace {

constexpr int kBase64Line = 76;
constexpr int kEncodedWordBytes = 42;  // 56 base64 characters: each folded line stays under 78

// A leaf when multipart is empty, otherwise a container whose children are rendered in order; a
// container's headers field is not used, since render writes its Content-Type itself.
struct Part {
    QByteArray headers;             // without the blank line; each line ends with CRLF
    QByteArray body;                // leaf content, already encoded
    QByteArray multipart;           // subtype when the part holds children
    QList<Part> children;
};

// Header values never carry line breaks of their own: they would start new headers.
QString oneLine(const QString &s) {
    QString r = s;
    r.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

bool isPrintableAscii(const QString &s) {
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

QByteArray randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // Bytes from the system generator, written as twice as many hex characters.
    for (int i = 0; i < bytes; ++i) raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// "=_" cannot occur in base64, nor in quoted-printable output, where "=" is always followed by hex
// digits or a line break, so a boundary never matches a line of an encoded body.
QByteArray boundary() { return "=_" + randomHex(12); }

QByteArray base64Lines(const QByteArray &data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / kBase64Line * 2 + 2);
    // Lines of 76 characters are joined by CRLF, with none after the last; render adds the line
    // break that closes the body.
    for (qsizetype i = 0; i < b64.size(); i += kBase64Line) {
        if (i > 0) out += "\r\n";
        out += b64.mid(i, kBase64Line);
    }
    return out;
}

// UTF-8 encoded words of at most kEncodedWordBytes source bytes, never splitting a character.
QList<QByteArray> encodedWords(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        qsizetype end = std::min(start + kEncodedWordBytes, utf8.size());
        while (end < utf8.size() && end > start && (uchar(utf8[end]) & 0xC0) == 0x80) --end;
        words << "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return words;
}

QByteArray quotedParameter(const QString &value) {
    QByteArray v = oneLine(value).toUtf8();
    // Backslash and quote are escaped so the value cannot close the quoted string early.
    v.replace("\\", "\\\\").replace("\"", "\\\"");
    return "\"" + v + "\"";
}

// name="..." (RFC 2047 inside the quotes for older readers) and, for non-ASCII names,
// the RFC 2231 form that current readers prefer.
QByteArray fileParameter(const char *key, const QString &fileName) {
    // ASCII names use the plain quoted form; others use the RFC 2231 extended form, where letters,
    // digits and "-._" stay as they are and every other byte, including the listed ones, is
    // percent-encoded.
    if (isPrintableAscii(fileName)) return QByteArray(key) + "=" + quotedParameter(fileName);
    QByteArray r = QByteArray(key) + "*=UTF-8''" +
                   oneLine(fileName).toUtf8().toPercentEncoding("", "!#$&+^`{}~'()");
    return r;
}

QByteArray nameParameter(const QString &fileName) {
    if (isPrintableAscii(fileName)) return "name=" + quotedParameter(fileName);
    // Non-ASCII names become encoded words inside the quotes, separated by spaces.
    return "name=\"" + encodedWords(oneLine(fileName)).join(" ") + "\"";
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MailError(QStringLiteral("No se puede leer el fichero %1").arg(path));
    return f.readAll();
}

Part textPart(const char *subtype, const QString &text) {
    Part p;
    p.headers = QByteArray("Content-Type: text/") + subtype + "; charset=utf-8\r\n"
                "Content-Transfer-Encoding: quoted-printable\r\n";
    p.body = encodeQuotedPrintable(text.toUtf8());
    return p;
}

Part filePart(const QString &path, const QString &contentId) {
    const QString fileName = QFileInfo(path).fileName();
    Part p;
    // The parameter goes on a continuation line starting with a space, which keeps the header line
    // short.
    p.headers = "Content-Type: " + mimeTypeOfFile(path).toLatin1() + ";\r\n " + nameParameter(fileName) +
                "\r\nContent-Transfer-Encoding: base64\r\n";
    // A Content-ID makes the file an inline part the HTML can reference; without one it is an
    // attachment.
    if (!contentId.isEmpty()) {
        p.headers += "Content-ID: <" + oneLine(contentId).toUtf8() + ">\r\n";
        p.headers += "Content-Disposition: inline;\r\n " + fileParameter("filename", fileName) + "\r\n";
    } else {
        p.headers += "Content-Disposition: attachment;\r\n " + fileParameter("filename", fileName) + "\r\n";
    }
    p.body = base64Lines(readFile(path));
    return p;
}

Part multipart(const char *subtype, QList<Part> children) {
    Part p;
    p.multipart = subtype;
    p.children = std::move(children);
    return p;
}

// The part's headers, a blank line and its content.
void render(const Part &p, QByteArray &out) {
    if (p.multipart.isEmpty()) {
        out += p.headers;
        out += "\r\n";
        out += p.body;
        return;
    }
    // Each container gets its own boundary, so nested levels never share a delimiter.
    const QByteArray b = boundary();
    out += "Content-Type: multipart/" + p.multipart + ";\r\n boundary=\"" + b + "\"";
    if (p.multipart == "related") {
        // The type parameter names the root part. A related part must have a child here, which
        // toMime ensures by always putting the body first.
        const Part &root = p.children.first();
        out += "; type=\"" + (root.multipart.isEmpty() ? QByteArray("text/plain") : "multipart/" + root.multipart) + "\"";
    }
    out += "\r\n";
    out += "\r\n";
    for (const Part &child : p.children) {
        out += "--" + b + "\r\n";
        render(child, out);
        // The CRLF after each child makes the next delimiter start a line of its own, because leaf
        // bodies such as base64Lines output carry no final line end.
        out += "\r\n";
    }
    out += "--" + b + "--\r\n";
}

QByteArray domainOf(const QString &address) {
    // The domain follows the last "@" and is converted to its ASCII form; an address with no
    // domain falls back to "localhost".
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString d = at >= 0 ? address.mid(at + 1).trimmed() : QString();
    const QByteArray ace = QUrl::toAce(d);
    return ace.isEmpty() ? QByteArray("localhost") : ace;
}

}  // namespace

QByteArray encodeQuotedPrintable(const QByteArray &utf8Text) {
    static const char hex[] = "0123456789ABCDEF";
    const qsizetype n = utf8Text.size();
    QByteArray out;
    out.reserve(n * 3 / 2 + 16);
    int used = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const uchar c = uchar(utf8Text[k]);
        if (c == '\r' || c == '\n') {  // CR, LF and CRLF all become one CRLF
            if (c == '\r' && k + 1 < n && utf8Text[k + 1] == '\n') ++k;
            out += "\r\n";
            used = 0;
            continue;
        }
        // A blank at the end of a line is encoded because transports may strip trailing blanks;
        // "=" is always encoded because it starts escapes.
        const bool lineEnd = k + 1 == n || utf8Text[k + 1] == '\r' || utf8Text[k + 1] == '\n';
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnd);
        int len = literal ? 1 : 3;
        // Breaking at 75 leaves room for the "=" of a soft break, so no line passes 76. For
        // example, a 3-character escape when 74 characters are already used breaks the line first.
        if (used + len > 75) {
            out += "=\r\n";
            used = 0;
        }
        // A dot opening a line could be taken for the end of the SMTP data.
        if (literal && !(used == 0 && c == '.')) {
            out += char(c);
        } else {
            len = 3;
            out += '=';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        used += len;
    }
    return out;
}

QByteArray encodeHeaderText(const QString &text, int firstLineUsed) {
    const QString t = oneLine(text);
    // Text containing "=?" is encoded even when it is ASCII, so readers cannot mistake it for an
    // encoded word.
    if (isPrintableAscii(t) && !t.contains(QLatin1String("=?"))) {
        // Plain text, folded before a blank when a line would pass 78 characters.
        QByteArray out;
        int used = firstLineUsed;
        const QStringList words = t.split(QLatin1Char(' '));
        for (int k = 0; k < words.size(); ++k) {
            const QByteArray w = words[k].toLatin1();
            if (k > 0) {
                // A break is made only when more than one character is already on the line, and a
                // word longer than a line is never split.
                if (used + 1 + w.size() > 78 && used > 1) {
                    out += "\r\n";
                    used = 0;
                }
                out += ' ';
                ++used;
            }
            out += w;
            used += int(w.size());
        }
        return out;
    }
    // Encoded words go one per line, each continuation starting with a space.
    return encodedWords(t).join("\r\n ");
}

QByteArray formatAddress(const Address &a) {
    const QByteArray addr = "<" + oneLine(a.address).trimmed().toUtf8() + ">";
    const QString name = oneLine(a.name).trimmed();
    if (name.isEmpty()) return addr;
    // A non-ASCII display name becomes encoded words, one containing RFC 5322 specials is quoted,
    // and any other name goes bare.
    if (!isPrintableAscii(name)) return encodedWords(name).join("\r\n ") + " " + addr;
    static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
    for (QChar c : name)
        if (specials.contains(c)) return quotedParameter(name) + " " + addr;
    return name.toLatin1() + " " + addr;
}

QByteArray formatDate(const QDateTime &when) {
    const QLocale c = QLocale::c();
    // The offset in minutes is written as sign, hours and minutes: -330 gives "-0530". The C
    // locale keeps day and month names in English.
    const int offset = when.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    return c.toString(when, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') + QByteArray::number(abs / 60).rightJustified(2, '0') +
           QByteArray::number(abs % 60).rightJustified(2, '0');
}

QString mimeTypeOfFile(const QString &path) {
    // What the bytes say first (a PNG saved as ".jpg" is still a PNG); the name decides
    // only where the content is not telling (plain text, unknown binaries).
    static const QMimeDatabase db;
    QString name = db.mimeTypeForFile(path, QMimeDatabase::MatchContent).name();
    if (name.isEmpty() || name == QLatin1String("application/octet-stream") || name == QLatin1String("text/plain"))
        name = db.mimeTypeForFile(path).name();
    return name.isEmpty() ? QStringLiteral("application/octet-stream") : name;
}

QByteArray toMime(const Message &m) {
    Part body;
    if (m.html.isEmpty()) {
        body = textPart("plain", m.text);
    } else {
        body = multipart("alternative", {textPart("plain", m.text), textPart("html", m.html)});
    }
    // Each layer wraps the previous body as its first child: related when there are pictures, then
    // mixed when there are attachments.
    if (!m.pictures.isEmpty()) {
        QList<Part> related{body};
        for (const InlinePicture &pic : m.pictures) related << filePart(pic.file, pic.contentId);
        body = multipart("related", related);
    }
    if (!m.attachments.isEmpty()) {
        QList<Part> mixed{body};
        for (const QString &file : m.attachments) mixed << filePart(file, QString());
        body = multipart("mixed", mixed);
    }

    QByteArray out;
    out += "From: " + formatAddress(m.from) + "\r\n";
    QList<QByteArray> to;
    for (const Address &a : m.to) to << formatAddress(a);
    // Each recipient after the first starts a folded line after a comma.
    out += "To: " + to.join(",\r\n ") + "\r\n";
    // 9 is the length of "Subject: ", which is already on the header's first line.
    out += "Subject: " + encodeHeaderText(m.subject, 9) + "\r\n";
    out += "Date: " + formatDate(m.date.isValid() ? m.date : QDateTime::currentDateTime()) + "\r\n";
    // The ID is 32 random hex characters at the sender's domain.
    out += "Message-ID: <" + randomHex(16) + "@" + domainOf(m.from.address) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // render writes the body's Content-Type, the blank line that ends the headers, and then the
    // content.
    render(body, out);
    return out;
}

}  // namespace mail
