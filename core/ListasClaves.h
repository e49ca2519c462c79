#pragma once
// Lists of keys chosen by the person (members ticked in a dialog, say) reach the database
// in one of two shapes, never as one long IN list:
//
//   - a statement that can run once per chunk gets " and c.codigo in (1,2,3)" for each
//     chunk of at most kMaxClavesPorLista keys, and the caller adds the counts:
//
//         for (const QString &cond : CondicionesClaves("c.codigo", claves)) { ... }
//
//   - a statement that must see every key at once joins the selection table
//     SELECCION_CLAVES (one row per key, private to the attachment), which a
//     SeleccionClaves fills for its lifetime:
//
//         SeleccionClaves sel(dm->datos, dm->transacion, claves);
//         q.setSql("SELECT ... FROM CLIENTES c JOIN SELECCION_CLAVES s ON s.CLAVE = c.CODIGO");
//
// Keys are integers: the text of a chunk holds digits and commas only.
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

constexpr int kMaxClavesPorLista = 1000;

// The keys in chunks of at most `maximo`, in the order given (no chunk when no key).
QList<QList<int>> TrozosClaves(const QList<int> &claves, int maximo = kMaxClavesPorLista);
// " and <columna> in (k1,k2,...)" for one chunk.
QString CondicionClaves(const QString &columna, const QList<int> &trozo);
// One condition per chunk of the keys.
QStringList CondicionesClaves(const QString &columna, const QList<int> &claves, int maximo = kMaxClavesPorLista);
// " and <columna> in (the keys SELECCION_CLAVES holds)": a chunk's condition whose keys a
// SeleccionClaves holds. Firebird prepares an IN list of 1,000 literals slowly (a third
// of a second each), so a statement run many times over large lists takes its chunk
// from the table instead; the statement text stays the same for every chunk.
QString CondicionSeleccionClaves(const QString &columna);

// The keys as texts of digits and commas of at most 32,000 characters each (the length a
// procedure's list parameter takes), each key once, in the order given. `cuantas`: how many
// different keys.
QStringList ListasDeClaves(const QList<int> &claves, int *cuantas = nullptr);

// Fills SELECCION_CLAVES with the keys (any rows left there are removed first) and
// empties it again when it goes. The rows live in the attachment, not the transaction:
// a commit keeps them, and they are never seen by another workstation.
class SeleccionClaves {
public:
    SeleccionClaves(db::Database &db, db::Transaction &tr, const QList<int> &claves);
    ~SeleccionClaves();
    SeleccionClaves(const SeleccionClaves &) = delete;
    SeleccionClaves &operator=(const SeleccionClaves &) = delete;

    int cuantas() const { return cuantas_; }

private:
    db::Database &db_;
    db::Transaction &tr_;
    int cuantas_ = 0;
};
