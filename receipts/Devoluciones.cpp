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

// An end-to-end identifier holds at most 35 characters; a longer one is passed cut there
// and marked, so that no caller carries a hostile length further and none is read as a
// shorter, valid reference.
constexpr int kLargoIdentificador = 35;

QString Acotada(const QString &referencia)
{
    if (referencia.size() <= kLargoIdentificador)
        return referencia;
    return referencia.left(kLargoIdentificador) + QChar(0x2026);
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
            cadaReferencia(Acotada(referencia));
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
