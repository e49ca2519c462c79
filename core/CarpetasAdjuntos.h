#pragma once
// The attachment folders of associations, members and tasks under the file-share root
// (RutaAccesible(RutaCompartida)), and the file operations their windows share. Folder paths
// end with "/".
#include <QString>

// The folder name of a code: left-padded with "0" to 4 digits, a code of 5 or 6 digits to 6;
// a longer code whole, so two codes never share a folder (7 -> "0007", 12345 -> "012345",
// 1234567 -> "1234567").
QString NombreCarpetaAdjuntos(qint64 codigo);

// <root>/AARCHIVOS/
QString CarpetaArchivos();
// <root>/AARCHIVOS/ASOCIACION/<name>/
QString CarpetaAsociacion(qint64 codigo);
// <root>/AARCHIVOS/<name>/: a member's attachments.
QString CarpetaSocio(qint64 codigo);
// <root>/AARCHIVOS/FOTOS/<name>/ and the photo in it, "fotosocio.jpg".
QString CarpetaFotoSocio(qint64 codigo);
QString FotoSocio(qint64 codigo);
// <root>/AARCHIVOS/GESTIONES/<association name>-<task name>/
QString CarpetaTarea(qint64 codigoAsociacion, qint64 codigoTarea);

// Makes the folder and every missing folder above it; true when it exists afterwards.
// Nothing is made under the share root (RutaCompartida as reached here) when that root
// is missing: the share is not mounted on this workstation.
bool CreaCarpetas(const QString &ruta);
// The same, raising a Spanish message naming the missing share, or "No se puede crear la
// carpeta <ruta>" when it cannot be made otherwise.
void CreaCarpetasOFalla(const QString &ruta);

enum class ResultadoCopia {
    Copiado,   // the file is in the folder now
    YaExiste,  // a file of that name was there and was kept
    Fallido,   // the file is missing or could not be copied; nothing was left in the folder
};

// The name of a file without its folder: the text after its last "/" or "\".
QString NombreSinCarpeta(const QString &fichero);

// Copies the file into the folder under its own name (NombreSinCarpeta), never overwriting a
// file already there. A copy that fails half way leaves nothing behind.
ResultadoCopia CopiaEnCarpeta(const QString &fichero, const QString &carpeta);
