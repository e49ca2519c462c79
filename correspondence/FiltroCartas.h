#pragma once
// Which members of an association the bulk-letter window marks (CLIENTES.MARCA), and the
// conditions of the pending and returned circulars.
#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

struct FiltroCartas {
    bool domiciliados = false;     // "Solo a los domiciliados"
    bool noDomiciliados = false;   // "Solo a los no domiciliados"
    bool deudas = false;           // "Solo a los que tienen deudas" (cancelled receipts count)
    bool devueltos = false;        // "A los que tienen recibos devueltos"
    bool sinMail = false;          // "Solo los que no tiene mail"
    bool presidente = false;       // "Solo al presidente de la asociacion"
    int codTipo = -1;              // CODTIPOSOCIO; -1: every type ("Todos")
};

// The conditions (each starting with " AND ") on a CLIENTES row C of :CODCOMUNIDAD, with
// :CODTIPO when a type is chosen.
QString CondicionFiltroCartas(const FiltroCartas &f);
// The members the window lists: the association's members under the filter, by name.
QString SqlSociosFiltroCartas(const FiltroCartas &f);
// Marks exactly the association's members under the filter ('S') and unmarks the rest of
// it ('N'), by set: one statement over the association, then a commit-retaining. Other
// associations stay.
void MarcaFiltroCartas(db::Database &datos, db::Transaction &tr, int codComunidad, const FiltroCartas &f);

// The master query and the detail condition of a circular, with the association-name
// bounds as quoted literals (the engine takes SQL text).
struct SqlCircular {
    QString maestra;
    QString condicion;
};
SqlCircular CircularRecibosPendientes(const QString &desde, const QString &hasta);
SqlCircular CircularRecibosDevueltos(const QString &desde, const QString &hasta);
