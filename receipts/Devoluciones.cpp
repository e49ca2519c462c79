#include "receipts/Devoluciones.h"

#include "platform/os/TextFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <stdexcept>

void LeeReferenciasDevueltas(const QString &fichero, const std::function<void(const QString &)> &cadaReferencia)
{
    QFile f(fichero);
    os::openForReading(f);
    QXmlStreamReader xml(&f);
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
