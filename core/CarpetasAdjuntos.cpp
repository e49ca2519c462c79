#include "core/CarpetasAdjuntos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "core/Ajustes.h"
#include "core/RutinasTexto.h"

namespace {

QString conBarra(QString ruta)
{
    if (!ruta.endsWith(QLatin1Char('/')) && !ruta.endsWith(QLatin1Char('\\')))
        ruta += QLatin1Char('/');
    return ruta;
}

}  // namespace

QString NombreCarpetaAdjuntos(qint64 codigo)
{
    const QString t = QString::number(codigo);
    if (t.size() <= 4)
        return RellenaIzquierda(t, 4, QLatin1Char('0'));
    if (t.size() <= 6)
        return RellenaIzquierda(t, 6, QLatin1Char('0'));
    return t;
}

QString CarpetaArchivos()
{
    return conBarra(RutaAccesible(RutaCompartida)) + QStringLiteral("AARCHIVOS/");
}

QString CarpetaAsociacion(qint64 codigo)
{
    return CarpetaArchivos() + QStringLiteral("ASOCIACION/") + NombreCarpetaAdjuntos(codigo) + QLatin1Char('/');
}

QString CarpetaSocio(qint64 codigo)
{
    return CarpetaArchivos() + NombreCarpetaAdjuntos(codigo) + QLatin1Char('/');
}

QString CarpetaFotoSocio(qint64 codigo)
{
    return CarpetaArchivos() + QStringLiteral("FOTOS/") + NombreCarpetaAdjuntos(codigo) + QLatin1Char('/');
}

QString FotoSocio(qint64 codigo)
{
    return CarpetaFotoSocio(codigo) + QStringLiteral("fotosocio.jpg");
}

QString CarpetaTarea(qint64 codigoAsociacion, qint64 codigoTarea)
{
    return CarpetaArchivos() + QStringLiteral("GESTIONES/") + NombreCarpetaAdjuntos(codigoAsociacion) + QLatin1Char('-')
        + NombreCarpetaAdjuntos(codigoTarea) + QLatin1Char('/');
}

namespace {

// The share's root as reached here, when ruta lies under it and it is not there (a share
// of the server not mounted on this workstation); empty otherwise.
QString CompartidaQueFalta(const QString &ruta)
{
    // Only a server's share ("\\\\SERVIDOR\\..."): a folder of this computer is made when missing.
    if (!RutaCompartida.startsWith(QLatin1String("\\\\")))
        return QString();
    const QString raiz = RutaAccesible(RutaCompartida);
    if (raiz.isEmpty() || !QDir::cleanPath(ruta).startsWith(QDir::cleanPath(raiz)))
        return QString();
    return QFileInfo(raiz).isDir() ? QString() : raiz;
}

}  // namespace

bool CreaCarpetas(const QString &ruta)
{
    // Never under a missing share: the folders would be made on this workstation's disk,
    // where no other workstation sees them.
    return !ruta.isEmpty() && CompartidaQueFalta(ruta).isEmpty() && QDir().mkpath(ruta) && QFileInfo(ruta).isDir();
}

void CreaCarpetasOFalla(const QString &ruta)
{
    const QString falta = CompartidaQueFalta(ruta);
    if (!falta.isEmpty())
        throw std::runtime_error(
            QStringLiteral("No se encuentra la carpeta compartida del servidor %1: los documentos adjuntos se guardan "
                           "en ella, y este puesto no la tiene montada. Pida que la monten (capítulo «El servidor "
                           "Firebird y varios puestos» del manual) y repita la orden.")
                .arg(falta)
                .toStdString());
    if (!CreaCarpetas(ruta))
        throw std::runtime_error(QStringLiteral("No se puede crear la carpeta %1").arg(ruta).toStdString());
}

QString NombreSinCarpeta(const QString &fichero)
{
    const qsizetype barra = std::max(fichero.lastIndexOf(QLatin1Char('/')), fichero.lastIndexOf(QLatin1Char('\\')));
    return fichero.mid(barra + 1);
}

ResultadoCopia CopiaEnCarpeta(const QString &fichero, const QString &carpeta)
{
    const QString nombre = NombreSinCarpeta(fichero);
    if (nombre.isEmpty() || !QFileInfo(fichero).isFile())
        return ResultadoCopia::Fallido;
    const QString destino = conBarra(carpeta) + nombre;
    if (QFileInfo::exists(destino))
        return ResultadoCopia::YaExiste;
    // QFile::copy writes a temporary file beside the target and renames it only when
    // complete, and refuses a target that exists.
    if (QFile::copy(fichero, destino))
        return ResultadoCopia::Copiado;
    return QFileInfo::exists(destino) ? ResultadoCopia::YaExiste : ResultadoCopia::Fallido;
}
