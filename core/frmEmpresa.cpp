#include "core/frmEmpresa.h"

#include "core/Ajustes.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <stdexcept>

namespace {
constexpr int kAnchoLogo = 220;
}

QString AjustaLogo(const QString &fichero)
{
    QImageReader lector(fichero);
    const QImage original = lector.read();
    if (original.isNull() || original.width() <= 0)
        throw std::runtime_error(QStringLiteral("No se puede cargar la imagen \"%1\": %2")
                                     .arg(fichero, lector.errorString()).toStdString());
    const int alto = std::max(1, int(qint64(original.height()) * kAnchoLogo / original.width()));
    QImage logo(kAnchoLogo, alto, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, kAnchoLogo, alto), original);
    }
    const QString bmp = RutaEnDatos({QStringLiteral("logo.bmp")});
    const QString jpg = RutaEnDatos({QStringLiteral("logo.jpg")});
    if (!logo.save(bmp, "BMP"))
        throw std::runtime_error(QStringLiteral("No se puede escribir \"%1\"").arg(bmp).toStdString());
    const QImage releido(bmp);
    if (releido.isNull() || !releido.save(jpg, "JPEG"))
        throw std::runtime_error(QStringLiteral("No se puede escribir \"%1\"").arg(jpg).toStdString());
    return jpg;
}
