#pragma once
// One transaction over one or more attachments (isc_start_multiple): read committed,
// record versions, no wait, so a row another transaction holds fails at once with
// the server's lock-conflict text instead of waiting.
#include <QtGlobal>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/Database.h"

namespace db {

class Transaction {
public:
    Transaction() = default;
    explicit Transaction(std::vector<Database *> databases);
    ~Transaction();  // commits when still active (errors are dropped: call commit() to see them)
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // A read-only transaction (set before it starts): the server refuses every write made
    // through it, whatever the statement, procedure or EXECUTE BLOCK.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool readOnly() const { return readOnly_; }

    void addDatabase(Database *db);
    void removeDatabase(Database *db);
    const std::vector<Database *> &databases() const { return databases_; }

    // Starts over every database added; each must be open.
    void start();
    bool isActive() const { return handle_ != 0; }
    // Starts when not active (queries, procedures and applyUpdates call it).
    void ensureStarted();

    // Both refuse (DbError) while a Savepoint is open: a commit would end it silently.
    void commit();
    void commitRetaining();  // commits and keeps the same transaction open
    void rollback();
    void rollbackRetaining();
    // A Savepoint step is open: what is done now is committed at the step's end.
    bool inSavepoint() const { return savepoints_ > 0; }

    // When on, the transaction commits and ends by itself when the last open query
    // that uses it closes; the next query that opens starts it again. Off by default.
    void setCommitWhenIdle(bool on) { commitWhenIdle_ = on; }
    bool commitWhenIdle() const { return commitWhenIdle_; }

    // Internal to the layer.
    FbHandle *handle() { return &handle_; }
    void queryOpened() { ++openQueries_; }
    void queryClosed();
    void databaseClosing(Database *db);
    // Counts every end of work (commit, rollback, retaining or not): a savepoint set
    // before the last one no longer exists.
    quint64 generation() const { return generation_; }
    void savepointOpened() { ++savepoints_; }
    void savepointClosed() { --savepoints_; }
    // A query whose cursor still has rows to read. Ending the transaction (commit,
    // rollback) closes every cursor, so each one registered reads what it has left first;
    // the retaining forms keep the cursors open and read nothing.
    void addOpenCursor(const void *owner, std::function<void()> readRest);
    void removeOpenCursor(const void *owner);
    // A query's changes written in this transaction and not committed yet: should the
    // connection be lost before the commit, restore() puts them back as pending, so a
    // save repeated after the server returns writes them again. A commit or a rollback
    // forgets them.
    void addUncommitted(const void *owner, std::function<void()> restore);
    void removeUncommitted(const void *owner);
    // The attachment's server went away: the handle is given up (the server has rolled
    // back what was not committed) and the next use starts the transaction again.
    void connectionLost();

private:
    void readOpenCursors();
    std::vector<Database *> databases_;
    std::vector<std::pair<const void *, std::function<void()>>> cursors_;
    std::vector<std::pair<const void *, std::function<void()>>> uncommitted_;
    FbHandle handle_ = 0;
    int openQueries_ = 0;
    bool commitWhenIdle_ = false;
    bool readOnly_ = false;
    quint64 generation_ = 0;
    int savepoints_ = 0;

    void refuseWithSavepoint() const;
};

}  // namespace db
