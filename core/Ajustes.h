#pragma once
// Program-wide settings: set once at start-up, before anything else runs, and read by
// every window. Windows-style locations ("C:\ASOCIA", "LOCALHOST:C:\ASOCIA",
// "servidor:d:\datos\asocia") follow their historic rules verbatim; POSIX paths get the
// natural analogue ("/srv/asocia", "LOCALHOST:/srv/asocia", "servidor:/srv/asocia").
#include <QString>

#include "platform/db/Callbacks.h"

extern QString UnidadPrograma;   // the drive root: $ZORBELINK_UNIDAD or the home folder, with a trailing separator
extern QString RutaDatos;        // the data folder, UnidadPrograma + "zorbelink/zorbelink", no trailing separator
extern QString UbicacionBD;      // first line of the location file
extern QString RutaCompartida;   // file-share root of the attachment folders
extern QString UsuarioActual;    // set by the login
// After a change of user from the backstage view succeeded (UsuarioActual is the new one).
extern db::CallbackList<> UsuarioCambiado;
extern QString UltimaComunidad;  // code last returned by the association search
extern unsigned char ModoBusqueda;  // 0: list windows search as the user types
extern bool EsWindows8;
extern QString IdiomaCatalan;

inline const char *const kFicheroUbicacion = "tarvelA.sys";

// Steps 1-5 of the start-up settings. rutaEjecutable is the program's full path.
// Throws std::runtime_error on an input/output error on the location file.
void CalculaAjustes(const QString &rutaEjecutable);

// The drive root on this platform: $ZORBELINK_UNIDAD when set, otherwise the home folder.
QString DameUnidadPrograma();

// The file in carpeta whose name equals nombre without regard to case; empty when none.
QString BuscaFicheroSinMayusculas(const QString &carpeta, const QString &nombre);

// Reads the first line of the location file; writes it as the only text, no line break.
QString LeeUbicacion(const QString &fichero);
void EscribeUbicacion(const QString &fichero, const QString &ubicacion);

// The share root derived from a database location.
QString DerivaRutaCompartida(const QString &ubicacion);
// The location retried after a failed opening: a plain local path gains "LOCALHOST:",
// one holding "LOCALHOST" loses it, a remote one stays as it is.
QString AlternaUbicacion(const QString &ubicacion);
// True for a plain local path ("C:\..." or "/...").
bool EsRutaLocal(const QString &ubicacion);

// A share root "\\SERVER\SHARE\..." as reached here: $ZORBELINK_RED (default "/mnt")
// + "/SERVER/SHARE/..."; any other path is returned as it is.
QString RutaAccesible(const QString &ruta);

// Joins the data folder with the given parts using this platform's separator:
// RutaEnDatos({"informes", "recibo.fr3"}).
QString RutaEnDatos(std::initializer_list<QString> partes);

// The database files under a location.
QString FicheroDatos(const QString &ubicacion);
QString FicheroInformes(const QString &ubicacion);
