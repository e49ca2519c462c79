#include "correspondence/MailCuerpo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace {

// The bytes of a picture of the document and the extension they call for.
bool bytesDeImagen(const QVariant &recurso, QByteArray &datos, QByteArray &extension) {
    if (recurso.typeId() == QMetaType::QByteArray) {
        datos = recurso.toByteArray();
        QBuffer b(&datos);
        QImageReader r(&b);
        extension = r.format();
        if (extension == "jpeg") extension = "jpg";
        return !extension.isEmpty();
    }
    QImage img;
    if (recurso.typeId() == QMetaType::QImage) img = recurso.value<QImage>();
    else if (recurso.typeId() == QMetaType::QPixmap) img = recurso.value<QPixmap>().toImage();
    if (img.isNull()) return false;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    extension = "png";
    return true;
}

void escribe(const QString &fichero, const QByteArray &datos) {
    QSaveFile f(fichero);
    // The flush is checked before the commit: QSaveFile commits a file whose last buffered
    // write failed (a full disk).
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush() || !f.commit())
        throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1").arg(fichero).toStdString());
}

}  // namespace

QString CarpetaImagenesHtml(const QString &ficheroHtml) {
    const QFileInfo fi(ficheroHtml);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_files"));
}

void GuardaHtmlConImagenes(const QTextDocument &documento, const QString &ficheroHtml) {
    const QString carpeta = CarpetaImagenesHtml(ficheroHtml);
    const QString prefijo = QFileInfo(carpeta).fileName() + QLatin1Char('/');
    std::unique_ptr<QTextDocument> copia(documento.clone());

    // Every picture read into memory first: the folder about to be emptied may be where
    // the document's own pictures come from (a loaded signature).
    struct Cambio {
        int inicio, largo;
        QTextImageFormat formato;
    };
    QList<Cambio> cambios;
    QHash<QString, QString> nombres;  // picture of the document -> file name in the folder
    QList<QPair<QString, QByteArray>> ficheros;
    for (QTextBlock b = documento.begin(); b != documento.end(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || !frag.charFormat().isImageFormat()) continue;
            QTextImageFormat f = frag.charFormat().toImageFormat();
            const QString origen = f.name();
            if (!nombres.contains(origen)) {
                // A picture that is a file travels with the file's own bytes (a JPEG stays
                // a JPEG); one held only in memory is written as PNG.
                QByteArray datos, extension;
                const QUrl url = documento.baseUrl().resolved(QUrl(origen));
                QVariant recurso;
                QFile fichero(url.isLocalFile() ? url.toLocalFile() : QString());
                if (url.isLocalFile() && fichero.open(QIODevice::ReadOnly)) recurso = fichero.readAll();
                if (!recurso.isValid() || !bytesDeImagen(recurso, datos, extension))
                    recurso = documento.resource(QTextDocument::ImageResource, QUrl(origen));
                if (!bytesDeImagen(recurso, datos, extension))
                    continue;  // a picture that cannot be read stays out of the mail
                const QString nombre = QStringLiteral("image%1.%2").arg(ficheros.size() + 1).arg(QString::fromLatin1(extension));
                nombres.insert(origen, nombre);
                ficheros << qMakePair(nombre, datos);
            }
            f.setName(prefijo + nombres.value(origen));
            cambios << Cambio{frag.position(), frag.length(), f};
        }
    }
    for (const Cambio &c : cambios) {
        QTextCursor cur(copia.get());
        cur.setPosition(c.inicio);
        cur.setPosition(c.inicio + c.largo, QTextCursor::KeepAnchor);
        cur.setCharFormat(c.formato);
    }

    QDir dir(carpeta);
    if (!dir.exists() && !QDir().mkpath(carpeta))
        throw std::runtime_error(QStringLiteral("No se puede crear la carpeta %1").arg(carpeta).toStdString());
    for (const QString &viejo : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) dir.remove(viejo);
    for (const auto &[nombre, datos] : ficheros) escribe(dir.filePath(nombre), datos);
    escribe(ficheroHtml, copia->toHtml().toUtf8());
}

bool CargaHtmlConImagenes(QTextDocument &documento, const QString &ficheroHtml) {
    QFile f(ficheroHtml);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(f.readAll());
    documento.clear();
    documento.setBaseUrl(QUrl::fromLocalFile(QFileInfo(ficheroHtml).absolutePath() + QLatin1Char('/')));
    documento.setHtml(html);
    return true;
}
