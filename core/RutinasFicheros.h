#pragma once
// Files and the workstation: bank returns files, temporary files, the computer's name and
// the messaging link.
#include <QString>

// True when the first line of the text file begins with "2119" (a CSB 19 returns file).
// Throws std::runtime_error when the file cannot be opened or read.
bool EsDevolucionCsb19(const QString &fichero);

// True when the file holds "OrgnlEndToEndId" (exact case) anywhere (a SEPA return report).
// Throws std::runtime_error when the file cannot be opened or read.
bool EsDevolucionSepa(const QString &fichero);

// The temporary folder with its final separator; empty when there is none.
QString DameCarpetaTemporal();

// A new unique temporary name ending in "." + extension: the empty placeholder
// "<first three characters of the extension><hex>.tmp" is created in the temporary folder
// and stays; the name returned has "tmp" replaced by the extension in the file's own name
// only. Empty when no temporary folder or name is available.
QString DameFicheroTemporal(const QString &extension);
// "No se ha podido crear un fichero temporal", with why when the program's temporary
// folder could not be made its own.
QString TextoSinFicheroTemporal();

// Opens a file the program wrote (an export, a merged document) with the desktop's program
// for its kind, the wait window shown until that program has taken it. When none opens it, `sinPrograma` is shown (with a final point) followed by
// where the file was left (" El fichero se ha guardado en /tmp/xls1A2B.xlsx"), information
// with Ok; false then.
bool AbreFicheroGenerado(const QString &fichero, const QString &sinPrograma);

// The computer's name, at most 80 characters.
QString DameNombreOrdenador();

// Opens the messaging service's click-to-chat link ("send", key "phone") for a mobile
// number: "34" in front unless it begins with "+" (which goes), without points, hyphens
// and blanks, URL-encoded. The service's address is $ZORBELINK_MENSAJERIA, by default
// "https://api.whatsapp.com". An empty number shows "Debe indicar el número de movil".
void AbreMensajeria(const QString &movil);
