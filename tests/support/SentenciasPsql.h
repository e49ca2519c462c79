#pragma once
// The SQL statements inside the procedures, functions and triggers of a database, each
// rewritten as a statement that prepares on its own (its variables as typed "?"), so that
// the optimizer's plan of each can be read and checked.
//
//     for (const prueba::SentenciaPsql &s : prueba::SentenciasPsql(bd))
//         s.objeto, s.texto, s.plan, s.error
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

namespace prueba {

struct SentenciaPsql {
    QString objeto;  // "PROCEDURE REGISTRA_COBRO", "TRIGGER VOLUNTA_BI", "FUNCTION CENTIMOS"
    QString texto;   // the statement as prepared
    bool enBucle = false;  // inside a FOR or WHILE loop of its body
    QString plan;    // the optimizer's plan; empty when it has none
    QString error;   // why it could not be prepared; empty when it was
};

// The statements of one PSQL body (the catalogue's source, from its declarations on),
// variables replaced by "?" cast to the type `tipos` gives for them (upper-case names;
// a name with none is left a bare "?"). INTO lists, RETURNING clauses and cursor names
// are dropped; a statement on a cursor's current row is left out. Subqueries of
// conditions and assignments come as statements of their own.
struct SentenciaExtraida {
    QString texto;
    bool enBucle = false;
};
std::vector<SentenciaExtraida> ExtraeSentencias(const QString &cuerpo,
                                                const std::vector<std::pair<QString, QString>> &tipos);

// A procedure called by EXECUTE PROCEDURE from a body.
struct LlamadaPsql {
    QString procedimiento;
    bool enBucle = false;  // inside a FOR or WHILE loop of the caller
    QString desde;         // the caller, as SentenciaPsql::objeto names it
};
std::vector<LlamadaPsql> ExtraeLlamadas(const QString &cuerpo);

// Every statement of every procedure, function and trigger of the database that the user
// wrote (not the engine's own), prepared in a transaction of their own, with its plan.
// With `llamadas`, the procedure calls of every body too.
std::vector<SentenciaPsql> SentenciasPsql(db::Database &bd, std::vector<LlamadaPsql> *llamadas = nullptr);

// The tables a plan reads in natural order ("PLAN (T NATURAL)", "JOIN (A NATURAL, ...)"),
// each alias of the statement's text named by its table.
QStringList TablasSinIndice(const QString &plan, const QString &texto);

}  // namespace prueba
