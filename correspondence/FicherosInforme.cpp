/*
 * Wraps the file steps of the Word template engine so that every failure reaches the caller as
 * ErrorInforme with a Spanish message. Documents are written and read whole, and temporary names
 * come from DameFicheroTemporal.
 */
#include "correspondence/FicherosInforme.h"

#include <QDir>
#include <QFile>

#include "core/RutinasFicheros.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/word/DocConversion.h"
#include "platform/word/Package.h"

BorraAlSalirInforme::~BorraAlSalirInforme()
{
    // An empty ruta means there is nothing to remove; the result of the removal is not checked.
    if (!ruta.isEmpty())
        QFile::remove(ruta);
}

QString FicheroTemporalInforme(const QString &extension)
{
    const QString n = DameFicheroTemporal(extension);
    if (n.isEmpty())
        throw ErrorInforme(TextoSinFicheroTemporal());
    return n;
}

void EscribeFicheroInforme(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    // A short write or a failed flush counts as a failure just as a failed open does; f closes the
    // file when it goes out of scope.
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush())
        throw ErrorInforme(QStringLiteral("No se puede escribir el fichero temporal %1").arg(ruta));
}

QByteArray LeeFicheroInforme(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorInforme(QStringLiteral("No se puede leer el fichero %1").arg(ruta));
    return f.readAll();
}

void ConvertirDocADocx(const QString &Origen, const QString &Destino)
{
    try {
        // word::WordError is rethrown as ErrorInforme with its text, so callers catch a single
        // type.
        word::convertDocToDocx(Origen, Destino);
    } catch (const word::WordError &e) {
        throw ErrorInforme(e.texto());
    }
}

void BorraTemporalesDoc()
{
    const QString carpeta = DameCarpetaTemporal();
    if (carpeta.isEmpty())
        return;
    QDir d(carpeta);
    // If no temporary folder is known, nothing is done. Only plain files matching doc*.tmp
    // directly in that folder are removed, and a failed removal is skipped.
    for (const QString &f : d.entryList({QStringLiteral("doc*.tmp")}, QDir::Files))
        QFile::remove(d.filePath(f));
}
