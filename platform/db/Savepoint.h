#pragma once
// A scoped savepoint on one attachment of a transaction: what the transaction writes on
// that attachment while it lives is undone when it goes unless release() kept it.
//
//     db::Savepoint sp(dm->datos, dm->transacion);
//     ...several statements...
//     sp.release();                 // keep them: now they wait for the next commit
//     dm->transacion.commitRetaining();
//
// A commit ends every open savepoint, so the transaction refuses to commit (or
// commit-retain) while one is open: release or roll back first. A rollback of the whole
// transaction ends it too; the savepoint then has nothing left to undo.
#include <QString>

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace db {

class Savepoint {
public:
    // Starts the transaction when it is not active and sets the savepoint on `db`.
    Savepoint(Database &db, Transaction &tr);
    ~Savepoint();  // rolls back to the savepoint unless released (errors are dropped)
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    // Keeps what was written since the savepoint; the savepoint is gone.
    void release();
    // Undoes what was written since the savepoint (its row locks are freed); the
    // savepoint is gone.
    void rollback();
    bool isOpen() const;
    const QString &name() const { return name_; }

private:
    void run(const QString &sql);
    void end();

    Database &db_;
    Transaction &tr_;
    QString name_;
    quint64 generation_;
    bool open_ = false;
};

}  // namespace db
