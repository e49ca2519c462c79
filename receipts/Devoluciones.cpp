#include "receipts/Devoluciones.h"

#include "platform/os/AnsiCodePage.h"
#include "platform/os/TextFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// Text that is neither UTF-8 nor UTF-16/32 (which hold NUL bytes) is in the ANSI code
// page, whatever its declaration says: banks do not always write the encoding they declare.
bool EnAnsi(const QByteArray &datos)
{
    if (datos.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString texto = utf8.decode(datos);
    return utf8.hasError();
}

}  // namespace

void LeeReferenciasDevueltas(const QString &fichero, const std::function<void(const QString &)> &cadaReferencia)
{
    QFile f(fichero);
    os::openForReading(f);
    const QByteArray datos = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(fichero, f.errorString()).toStdString());
    }
    QXmlStreamReader xml = EnAnsi(datos) ? QXmlStreamReader(os::fromAnsi(datos)) : QXmlStreamReader(datos);
    bool empezado = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        empezado = true;
        if (xml.name() == QLatin1String("OrgnlEndToEndId")) {
            const QString referencia = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (xml.hasError())
                break;
            cadaReferencia(referencia);
        }
    }
    if (xml.hasError() && empezado) {
        throw std::runtime_error(QStringLiteral("El fichero de devoluciones %1 está incompleto o dañado "
                                                "(línea %2): %3")
                                     .arg(fichero).arg(xml.lineNumber()).arg(xml.errorString())
                                     .toStdString());
    }
}

QStringList ReferenciasDevueltas(const QString &fichero)
{
    QStringList referencias;
    LeeReferenciasDevueltas(fichero, [&](const QString &r) { referencias << r; });
    return referencias;
}
