#pragma once
// Why the database refused a write, in the words the window that asked shows the clerk.
#include <QString>
#include <exception>

namespace db {
class DbError;
}

// The text a procedure or trigger raised with EXCEPTION (what its rule says still uses
// the row, or why it refuses), without the server's decoration (the exception's number
// and name, the "At trigger ..." lines). Empty for any other error.
QString TextoExcepcionUsuario(const db::DbError &e);

// What a refused delete tells: another workstation holding the row (kRegistroOcupado),
// the text of the rule that refused (a trigger's E_EN_USO...), or otherwise `aviso`.
QString TextoRechazoBorrado(const std::exception &e, const QString &aviso);

extern const char *const kRegistroOcupado;  // "El registro está siendo modificado en otro puesto; inténtelo de nuevo"
