#include "core/ExportaRejilla.h"

#include <exception>

#include "core/RutinasFicheros.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Interaction.h"

bool ExportaRejillaExcel(ui::DbGrid &grid, bool conColumnasOcultas)
{
    const QString fichero = DameFicheroTemporal(QStringLiteral("xlsx"));
    if (fichero.isEmpty()) {
        MuestraMensaje(QStringLiteral("No se ha podido crear un fichero temporal"), mtError, mbOK);
        return false;
    }
    try {
        ui::exportGridXlsx(grid, fichero, conColumnasOcultas);
    } catch (const db::DbError &e) {
        MuestraMensaje(e.text(), mtError, mbOK);
        return false;
    } catch (const std::exception &e) {
        MuestraMensaje(QString::fromUtf8(e.what()), mtError, mbOK);
        return false;
    }
    if (!ui::openWithDesktop(fichero)) {
        MuestraMensaje(QStringLiteral("No se ha podido iniciar, debe tener instalado Microsoft Excel."), mtInformation, mbOK);
        return false;
    }
    return true;
}
