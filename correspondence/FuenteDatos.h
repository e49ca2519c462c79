#pragma once
// What a template's data source may be: one SELECT (a WITH ... SELECT too) that calls no
// generator, neither itself (GEN_ID, NEXT VALUE FOR) nor through a view, procedure or
// function of the database that does. The merge reads in a read-only transaction, which
// refuses every write but not a generator's move: a source moving the receipts' reference
// generator back made two receipts share a reference.
#include <QString>

namespace db {
class Database;
class Transaction;
}

// Said when a data source is not such a query.
inline constexpr const char *kFuenteNoConsulta =
    "La fuente de datos debe ser una sola consulta SELECT que no use generadores (GEN_ID, NEXT VALUE FOR)";

// Empty when `sql` may run as a data source on `datos` (the routines are read from its
// catalogue in `tr`), otherwise the Spanish reason.
QString RechazoFuenteDatos(const QString &sql, db::Database &datos, db::Transaction *tr);
