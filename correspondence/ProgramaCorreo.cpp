/*
 * Reads and writes which mail program sends, as two "True"/"False" strings in an ini file through
 * QSettings, and gives the data folder's path of that file.
 */
#include "correspondence/ProgramaCorreo.h"

#include "core/Ajustes.h"

#include <QSettings>

namespace {

const char *const kZorbelink = "TfrmSeleccionaMail/rbZorbelink_Checked";
const char *const kOutlook = "TfrmSeleccionaMail/rbOutlook_Checked";

// Compared after trimming and without case; a missing key or any other text, such as "1", keeps
// omision.
bool leeBooleano(const QSettings &ini, const char *clave, bool omision) {
    const QString v = ini.value(QLatin1String(clave)).toString().trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return omision;
}

}  // namespace

EleccionCorreo LeeEleccionCorreo(const QString &fichero) {
    const QSettings ini(fichero, QSettings::IniFormat);
    EleccionCorreo e;
    e.rbZorbelink = leeBooleano(ini, kZorbelink, e.rbZorbelink);
    e.rbOutlook = leeBooleano(ini, kOutlook, e.rbOutlook);
    return e;
}

void GuardaEleccionCorreo(const QString &fichero, const EleccionCorreo &e) {
    QSettings ini(fichero, QSettings::IniFormat);
    // Written as the strings leeBooleano compares, not as QSettings booleans.
    ini.setValue(QLatin1String(kZorbelink), e.rbZorbelink ? QStringLiteral("True") : QStringLiteral("False"));
    ini.setValue(QLatin1String(kOutlook), e.rbOutlook ? QStringLiteral("True") : QStringLiteral("False"));
    ini.sync();
}

QString FicheroEleccionCorreo() { return RutaEnDatos({QLatin1String(kFicheroEleccionCorreo)}); }
