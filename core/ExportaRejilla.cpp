/*
 * Exports a grid to a temporary xlsx or html file and opens it. Both formats share ExportaYAbre,
 * which gets a temporary file name, lets the format's writer fill it, then hands it to
 * AbreFicheroGenerado. Each failing step shows an error message and ends with false.
 */
#include "core/ExportaRejilla.h"

#include <exception>
#include <functional>

#include "core/RutinasFicheros.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridExport.h"

namespace {

// Writes the grid to a new temporary file of that extension and opens it; each failure
// shown, false then.
bool ExportaYAbre(ui::DbGrid &grid, bool conColumnasOcultas, const QString &extension,
                  const std::function<void(ui::DbGrid &, const QString &, bool)> &escribe, const QString &sinPrograma)
{
    const QString fichero = DameFicheroTemporal(extension);
    if (fichero.isEmpty()) {
        MuestraMensaje(TextoSinFicheroTemporal(), mtError, mbOK);
        return false;
    }
    try {
        escribe(grid, fichero, conColumnasOcultas);
    } catch (const db::DbError &e) {
        MuestraMensaje(e.text(), mtError, mbOK);
        return false;
    } catch (const std::exception &e) {
        MuestraMensaje(QString::fromUtf8(e.what()), mtError, mbOK);
        return false;
    }
    // Whether opening worked is the result; when it fails, the message shown is the format's
    // sinPrograma text.
    return AbreFicheroGenerado(fichero, sinPrograma);
}

}  // namespace

bool ExportaRejillaExcel(ui::DbGrid &grid, bool conColumnasOcultas)
{
    return ExportaYAbre(grid, conColumnasOcultas, QStringLiteral("xlsx"), ui::exportGridXlsx,
                        QStringLiteral("No se ha podido iniciar, debe tener instalado Microsoft Excel."));
}

bool ExportaRejillaHtml(ui::DbGrid &grid, bool conColumnasOcultas)
{
    return ExportaYAbre(grid, conColumnasOcultas, QStringLiteral("html"), ui::exportGridHtml,
                        QStringLiteral("No se ha podido abrir el fichero generado"));
}
