/*
 * Runs a message through a Python script that parses it with Python's e-mail package and prints a
 * JSON tree of its parts, then walks that tree for the tests. The helpers give the content-type
 * outline, the leaves in depth-first order, a leaf's body bytes and every defect the parser
 * reported. Each part object is read through the keys type, parts, payload, defects and, on
 * leaves, charset, cte, cid, disposition and filename.
 */
#pragma once
// A message read back by an independent parser (Python's e-mail package, analiza_mime.py).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace prueba {

// The whole message goes to the script's stdin, and the write channel is closed so the script sees
// end of input. The waits allow ten seconds to start and thirty to finish. A nonzero exit records
// a test failure with the script's stderr but still returns. Output that is not JSON gives an
// empty object.
inline QJsonObject analizaMime(const QByteArray &mensaje) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(ASOC_DIR_FUENTES "/tests/platform/mail/analiza_mime.py")});
    p.waitForStarted(10000);
    p.write(mensaje);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    const QByteArray salida = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(salida).object();
}

// Content types of the tree, as "multipart/mixed(multipart/related(...),application/pdf)".
inline QString estructuraMime(const QJsonObject &parte) {
    // A leaf gives just its type, such as "text/plain"; a multipart adds its children's outlines
    // in brackets, recursively.
    QString r = parte.value(QStringLiteral("type")).toString();
    const QJsonArray hijas = parte.value(QStringLiteral("parts")).toArray();
    if (!hijas.isEmpty()) {
        QStringList h;
        for (const auto &x : hijas) h << estructuraMime(x.toObject());
        r += QLatin1Char('(') + h.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return r;
}

inline QByteArray contenidoMime(const QJsonObject &parte) {
    // Each body arrives as base64 text so binary images and attachments survive the JSON; decoding
    // gives back the exact bytes.
    return QByteArray::fromBase64(parte.value(QStringLiteral("payload")).toString().toLatin1());
}

// Every leaf, depth first.
inline QList<QJsonObject> hojasMime(const QJsonObject &parte) {
    const QJsonArray hijas = parte.value(QStringLiteral("parts")).toArray();
    // A part with no children is its own only leaf, so a single-part message yields one element.
    if (hijas.isEmpty()) return {parte};
    QList<QJsonObject> r;
    for (const auto &x : hijas) r << hojasMime(x.toObject());
    return r;
}

// Parser complaints anywhere in the tree.
inline QStringList defectosMime(const QJsonObject &parte) {
    QStringList r;
    for (const auto &d : parte.value(QStringLiteral("defects")).toArray()) r << d.toString();
    for (const auto &x : parte.value(QStringLiteral("parts")).toArray()) r << defectosMime(x.toObject());
    return r;
}

}  // namespace prueba
