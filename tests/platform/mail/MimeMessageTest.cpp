/*
 * Builds messages with toMime and checks them two ways: byte by byte, and through the independent
 * parser in AnalizaMime.h. The checks cover quoted-printable encoding and its line limit, and
 * headers that decode back to the given names, subject and date. They also cover the multipart
 * nesting chosen by whether there are inline pictures and attachments, and the content type
 * guessed from a file's bytes. Local helpers write raw bytes or small images into a temporary
 * folder and read files back, so parsed bodies can be compared with the originals.
 */
#include "platform/mail/MimeMessage.h"

#include "support/BasesDePrueba.h"
#include "platform/mail/AnalizaMime.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace mail;
using prueba::analizaMime;

namespace {

// Returns the path QFile reports, which the tests hand to toMime or mimeTypeOfFile.
QString escribe(const prueba::CarpetaTemporal &dir, const QString &nombre, const QByteArray &datos) {
    QFile f(dir.fichero(nombre));
    f.open(QIODevice::WriteOnly);
    f.write(datos);
    return f.fileName();
}

// A 4×3 solid image saved in the given format, whatever the name's extension, so content and
// extension can be made to disagree.
QString imagen(const prueba::CarpetaTemporal &dir, const QString &nombre, const char *formato) {
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(QColor(200, 10, 10));
    const QString ruta = dir.fichero(nombre);
    img.save(ruta, formato);
    return ruta;
}

QByteArray leido(const QString &ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(QuotedPrintable, CasosYLimiteDeLinea) {
    struct Caso {
        QByteArray texto, esperado;
    } casos[] = {
        {"", ""},
        {"Hola", "Hola"},
        {"a=b", "a=3Db"},
        {"a \nb", "a=20\r\nb"},          // a blank that ends a line is encoded
        {"a\r\nb\rc", "a\r\nb\r\nc"},    // every line break becomes CRLF
        {".\n.fin", "=2E\r\n=2Efin"},     // a dot opening a line
        {"a\tb", "a\tb"},
        {"año", "a=C3=B1o"},
    };
    for (const Caso &c : casos) EXPECT_EQ(encodeQuotedPrintable(c.texto), c.esperado) << c.texto.constData();

    // Each ñ is two UTF-8 bytes encoded as two =XX triplets, six characters, so the line holds 600
    // encoded characters and then 200 'x', forcing many soft breaks.
    const QByteArray largo = QString(QStringLiteral("ñ")).repeated(100).toUtf8() + QByteArray(200, 'x');
    const QByteArray qp = encodeQuotedPrintable(largo);
    for (const QByteArray &linea : qp.split('\n')) EXPECT_LE(linea.size(), 77);  // 76 plus the CR
    // Decoded again (soft breaks out, =XX back to bytes) it is the same text: no soft
    // break cut a triplet.
    QByteArray unido = qp;
    unido.replace("=\r\n", "");
    QByteArray decodificado;
    for (qsizetype i = 0; i < unido.size(); ++i) {
        if (unido[i] == '=') {
            // Reads the two hex digits after '=' as one byte; i then skips them so the loop
            // resumes past the triplet.
            decodificado += char(unido.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            decodificado += unido[i];
        }
    }
    EXPECT_EQ(decodificado, largo);
}

// The sender name holds a comma, so the parser must give it back quoted; the first recipient has
// no name and comes back as a bare address.
TEST(MimeMessage, CabecerasCodificadasSeLeenIgual) {
    prueba::CarpetaTemporal dir;
    Message m;
    m.from = {QStringLiteral("Administración Núñez, S.L."), QStringLiteral("admin@fincas.es")};
    m.to = {{QString(), QStringLiteral("socio@ejemplo.es")}, {QStringLiteral("José Pérez"), QStringLiteral("jose@ejemplo.es")}};
    m.subject = QStringLiteral("Convocatoria de la junta general ordinaria del año 2025 — asistencia y votación de cuentas");
    m.text = QStringLiteral("Texto");
    // An offset of 7200 seconds is two hours, shown in the Date header as +0200; the header must
    // also name the weekday, Tue.
    m.date = QDateTime(QDate(2025, 7, 1), QTime(10, 5, 3), QTimeZone(7200));

    const QByteArray mime = toMime(m);
    const QJsonObject r = analizaMime(mime);
    const QJsonObject h = r.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(h.value(QStringLiteral("Subject")).toString(), m.subject);
    EXPECT_EQ(h.value(QStringLiteral("From")).toString(),
              QStringLiteral("\"Administración Núñez, S.L.\" <admin@fincas.es>"));
    EXPECT_EQ(h.value(QStringLiteral("To")).toString(),
              QStringLiteral("socio@ejemplo.es, José Pérez <jose@ejemplo.es>"));
    EXPECT_EQ(h.value(QStringLiteral("Date")).toString(), QStringLiteral("Tue, 01 Jul 2025 10:05:03 +0200"));
    // The Message-ID is built on the sender's domain.
    EXPECT_TRUE(h.value(QStringLiteral("Message-ID")).toString().endsWith(QStringLiteral("@fincas.es>")));
    EXPECT_EQ(h.value(QStringLiteral("MIME-Version")).toString(), QStringLiteral("1.0"));
    EXPECT_TRUE(prueba::defectosMime(r).isEmpty()) << prueba::defectosMime(r).join(',').toStdString();
    // Headers stay 7-bit and within the line limit.
    const QByteArray cabeceras = mime.left(mime.indexOf("\r\n\r\n"));
    for (char c : cabeceras) EXPECT_LT(uchar(c), 128);
    // 79 allows 78 characters plus the CR that remains when the headers are split on LF alone.
    for (const QByteArray &linea : cabeceras.split('\n')) EXPECT_LE(linea.size(), 79) << linea.constData();
    // A subject that tries to start a header of its own stays one header.
    m.subject = QStringLiteral("Hola\r\nBcc: otro@ejemplo.es");
    EXPECT_FALSE(analizaMime(toMime(m)).value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Bcc")));
}

TEST(MimeMessage, EstructuraImagenesYAdjuntos) {
    prueba::CarpetaTemporal dir;
    const QString png = imagen(dir, QStringLiteral("image1.png"), "PNG");
    const QString jpg = imagen(dir, QStringLiteral("image2.jpg"), "JPG");
    QByteArray binario;
    // 7 and 256 share no factor, so each run of 256 such bytes holds every byte value, NUL and
    // high bytes included.
    for (int i = 0; i < 5000; ++i) binario += char(i * 7);
    const QString adjunto = escribe(dir, QStringLiteral("Recibo de junio ñ.pdf"), "%PDF-1.4\n" + binario);

    struct Caso {
        bool imagenes, adjuntos;
        QString estructura;
    } casos[] = {
        {false, false, QStringLiteral("multipart/alternative(text/plain,text/html)")},
        {true, false, QStringLiteral("multipart/related(multipart/alternative(text/plain,text/html),image/png,image/jpeg)")},
        {false, true, QStringLiteral("multipart/mixed(multipart/alternative(text/plain,text/html),application/pdf)")},
        {true, true, QStringLiteral("multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),"
                                    "image/png,image/jpeg),application/pdf)")},
    };
    // Pictures wrap the alternative in related; attachments wrap everything in mixed; with both,
    // related sits inside mixed.
    for (const Caso &c : casos) {
        Message m;
        m.from = {QStringLiteral("Fincas"), QStringLiteral("a@b.es")};
        m.to = {{QString(), QStringLiteral("c@d.es")}};
        m.subject = QStringLiteral("Asunto");
        m.text = QStringLiteral("Estimado socio:\nLe adjuntamos el recibo.\n.\n");
        // The cid references match the names given to the pictures, which come back as the parts'
        // Content-ID.
        m.html = QStringLiteral("<p>Estimado socio: <img src=\"cid:image1.png\"><img src=\"cid:image2.jpg\"></p>");
        if (c.imagenes) m.pictures = {{png, QStringLiteral("image1.png")}, {jpg, QStringLiteral("image2.jpg")}};
        if (c.adjuntos) m.attachments = {adjunto};

        const QJsonObject r = analizaMime(toMime(m));
        SCOPED_TRACE(c.estructura.toStdString());
        EXPECT_EQ(prueba::estructuraMime(r), c.estructura);
        EXPECT_TRUE(prueba::defectosMime(r).isEmpty());
        const auto hojas = prueba::hojasMime(r);
        // Text and HTML are always the first two leaves, text first. After quoted-printable and
        // decoding, each LF of the text comes back as CRLF, and the line holding just a dot is
        // intact.
        EXPECT_EQ(QString::fromUtf8(prueba::contenidoMime(hojas[0])), QStringLiteral("Estimado socio:\r\nLe adjuntamos el recibo.\r\n.\r\n"));
        EXPECT_EQ(QString::fromUtf8(prueba::contenidoMime(hojas[1])), m.html);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(hojas[i].value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
            EXPECT_EQ(hojas[i].value(QStringLiteral("cte")).toString(), QStringLiteral("quoted-printable"));
        }
        // Pictures follow the two bodies in the order given, and then the attachment, so its leaf
        // index is 4 with pictures and 2 without.
        int siguiente = 2;
        if (c.imagenes) {
            EXPECT_EQ(hojas[2].value(QStringLiteral("cid")).toString(), QStringLiteral("<image1.png>"));
            EXPECT_EQ(hojas[3].value(QStringLiteral("cid")).toString(), QStringLiteral("<image2.jpg>"));
            EXPECT_EQ(hojas[3].value(QStringLiteral("disposition")).toString(), QStringLiteral("inline"));
            EXPECT_EQ(prueba::contenidoMime(hojas[2]), leido(png));
            EXPECT_EQ(prueba::contenidoMime(hojas[3]), leido(jpg));
            siguiente = 4;
        }
        if (c.adjuntos) {
            const QJsonObject a = hojas[siguiente];
            EXPECT_EQ(a.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
            // A name with spaces and ñ must decode back exactly, so the name is encoded rather
            // than written raw in the header.
            EXPECT_EQ(a.value(QStringLiteral("filename")).toString(), QStringLiteral("Recibo de junio ñ.pdf"));
            EXPECT_EQ(prueba::contenidoMime(a), leido(adjunto));
        }
    }
}

// With no HTML the message is a single text/plain part, not a multipart. An attachment path that
// cannot be read makes toMime throw MailError instead of yielding a message.
TEST(MimeMessage, SinHtmlSoloTextoYFicheroIlegibleFalla) {
    Message m;
    m.from = {QString(), QStringLiteral("a@b.es")};
    m.to = {{QString(), QStringLiteral("c@d.es")}};
    m.text = QStringLiteral("solo texto");
    EXPECT_EQ(prueba::estructuraMime(analizaMime(toMime(m))), QStringLiteral("text/plain"));

    m.attachments = {QStringLiteral("/no/existe/fichero.pdf")};
    EXPECT_THROW(toMime(m), MailError);
}

// The type comes from the bytes: a PNG named .gif reports image/png. Three bytes with no known
// signature fall back to application/octet-stream.
TEST(MimeMessage, TipoSegunElFichero) {
    prueba::CarpetaTemporal dir;
    EXPECT_EQ(mimeTypeOfFile(imagen(dir, QStringLiteral("a.png"), "PNG")), QStringLiteral("image/png"));
    EXPECT_EQ(mimeTypeOfFile(imagen(dir, QStringLiteral("b.jpg"), "JPG")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(mimeTypeOfFile(imagen(dir, QStringLiteral("c.gif"), "PNG")), QStringLiteral("image/png"));  // content wins
    EXPECT_EQ(mimeTypeOfFile(escribe(dir, QStringLiteral("d.bin"), QByteArray("\x01\x02\x03", 3))),
              QStringLiteral("application/octet-stream"));
}
