#pragma once
// One statement at a time on the data module's shared transaction, its inputs named:
//
//     const int n = remesa_sql::Valor("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = :C", {{"C", 7}}).toInt();
//     remesa_sql::Procedimiento("ACTUREMESAS", {{"ICODREMESAS", 7}});
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

namespace db {
class Query;
class StoredProc;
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

// The same, over statements prepared the first time each text is used and kept while this
// lives: for a run that asks the same few for every row of a file.
//
//     remesa_sql::Preparadas p;
//     for (...) { db::Query &q = p.abre(kBusca, {{"REF", r}}); ...read...; q.close(); }
class Preparadas {
public:
    Preparadas();
    ~Preparadas();
    // Opened on its inputs; the caller reads and closes it, so that no cursor stays open
    // across the run's savepoints.
    db::Query &abre(const char *sql, Entradas entradas);
    QVariant valor(const char *sql, Entradas entradas);
    void sentencia(const char *sql, Entradas entradas);
    void procedimiento(const char *nombre, Entradas entradas);

private:
    db::Query &consulta(const char *sql, Entradas entradas);
    std::map<QString, std::unique_ptr<db::Query>> consultas_;
    std::map<QString, std::unique_ptr<db::StoredProc>> procedimientos_;
};

}  // namespace remesa_sql
