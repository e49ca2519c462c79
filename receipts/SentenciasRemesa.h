#pragma once
// One statement at a time on the data module's shared transaction, its inputs named:
//
//     const int n = remesa_sql::Valor("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :C", {{"C", 7}}).toInt();
//     remesa_sql::Procedimiento("ACTUREMESAS", {{"ICODREMESAS", 7}});
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db {
class Query;
}

namespace remesa_sql {

using Entradas = std::initializer_list<std::pair<const char *, QVariant>>;

// The statement set on q with its inputs.
void Prepara(db::Query &q, const QString &sql, Entradas entradas);
// The first column of the first row; null when there is none.
QVariant Valor(const QString &sql, Entradas entradas);
QVariant Valor(const char *sql, Entradas entradas);
void Sentencia(const char *sql, Entradas entradas);
// A stored procedure run once, prepared for its inputs.
void Procedimiento(const char *nombre, Entradas entradas);
// A text column of the current row, trimmed.
QString Texto(db::Query &q, const char *campo);

}  // namespace remesa_sql
