/*
 * Wraps one server transaction started across every registered attachment, with a fixed parameter
 * block that is either read-write or read-only. Queries register while their cursors are open, so
 * commit and rollback first let each read its remaining rows, and while they hold unwritten
 * changes, so a lost connection can put those back as pending. Each end of work bumps generation_
 * and clears the uncommitted list; the non-retaining forms also zero the handle, and only
 * rollbacks reset the savepoint count.
 */
#include "platform/db/Transaction.h"

#include <algorithm>

#include "platform/db/FirebirdApi.h"

namespace db {

namespace {

// isc_start_multiple's transaction existence block.
struct Teb {
    FbHandle *db;
    long tpbLength;
    const char *tpb;
};

// The two blocks differ only in write versus read access; sizeof gives the byte length passed in
// each Teb.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
const char kTpbLectura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

}  // namespace

Transaction::Transaction(std::vector<Database *> databases)
{
    for (Database *d : databases)
        addDatabase(d);
}

Transaction::~Transaction()
{
    try {
        // An exception leaving a destructor would terminate the program, so reader errors are
        // dropped here.
        readOpenCursors();
    } catch (...) {
    }
    if (isActive()) {
        detail::Status st;
        // When the commit fails a rollback is tried; handle_ is zeroed either way.
        if (isc_commit_transaction(st, &handle_))
            isc_rollback_transaction(st, &handle_);
        handle_ = 0;
    }
    for (Database *d : databases_)
        d->unregisterTransaction(this);
}

void Transaction::addDatabase(Database *db)
{
    // A database already in the list is ignored, so registerTransaction runs once per attachment.
    if (std::find(databases_.begin(), databases_.end(), db) != databases_.end())
        return;
    databases_.push_back(db);
    db->registerTransaction(this);
}

void Transaction::removeDatabase(Database *db)
{
    databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
    db->unregisterTransaction(this);
}

void Transaction::start()
{
    if (isActive())
        throw DbError(QStringLiteral("La transacción ya está activa"));
    if (databases_.empty())
        throw DbError(QStringLiteral("La transacción no tiene bases de datos"));
    std::vector<Teb> tebs;
    for (Database *d : databases_) {
        // Each attachment is reconnected first and must then be open, or start fails before
        // anything is sent to the server.
        d->reconnect();
        if (!d->isOpen())
            throw DbError(QStringLiteral("La base de datos «%1» no está conectada").arg(d->databaseName()));
        if (readOnly_)
            tebs.push_back({d->handle(), static_cast<long>(sizeof kTpbLectura), kTpbLectura});
        else
            tebs.push_back({d->handle(), static_cast<long>(sizeof kTpb), kTpb});
    }
    detail::Status st;
    FbHandle h = 0;
    // h reaches handle_ only after the call and its status check, so isActive() stays false while
    // the start is failing.
    if (isc_start_multiple(st, &h, static_cast<short>(tebs.size()), tebs.data()))
        detail::check(st);
    handle_ = h;
}

void Transaction::ensureStarted()
{
    if (!isActive())
        start();
}

void Transaction::refuseWithSavepoint() const
{
    if (savepoints_ > 0)
        throw DbError(QStringLiteral("No se puede confirmar la transacción con un punto de guardado abierto"));
}

void Transaction::commit()
{
    if (!isActive())
        return;
    refuseWithSavepoint();
    // Cursors are read before the commit closes them; commitRetaining skips this because the
    // retaining form keeps them open.
    readOpenCursors();
    detail::Status st;
    if (isc_commit_transaction(st, &handle_))
        detail::check(st);
    handle_ = 0;
    ++generation_;
    uncommitted_.clear();
}

void Transaction::commitRetaining()
{
    if (!isActive())
        return;
    refuseWithSavepoint();
    detail::Status st;
    if (isc_commit_retaining(st, &handle_))
        detail::check(st);
    ++generation_;
    uncommitted_.clear();
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    readOpenCursors();
    detail::Status st;
    if (isc_rollback_transaction(st, &handle_))
        detail::check(st);
    handle_ = 0;
    ++generation_;
    savepoints_ = 0;  // a rollback ends every savepoint
    uncommitted_.clear();
}

void Transaction::rollbackRetaining()
{
    if (!isActive())
        return;
    detail::Status st;
    if (isc_rollback_retaining(st, &handle_))
        detail::check(st);
    ++generation_;
    savepoints_ = 0;
    uncommitted_.clear();
}

void Transaction::addUncommitted(const void *owner, std::function<void()> restore)
{
    for (const auto &u : uncommitted_)
        if (u.first == owner)
            return;  // the first call holds the state before anything was written
    uncommitted_.emplace_back(owner, std::move(restore));
}

void Transaction::removeUncommitted(const void *owner)
{
    uncommitted_.erase(std::remove_if(uncommitted_.begin(), uncommitted_.end(),
                                      [&](const auto &c) { return c.first == owner; }),
                       uncommitted_.end());
}

void Transaction::connectionLost()
{
    if (handle_) {
        detail::Status st;
        isc_rollback_transaction(st, &handle_);  // frees the client's side; the server is gone
        handle_ = 0;
    }
    cursors_.clear();
    // The list is emptied before the restore callbacks run, so the loop works on a fixed copy
    // whatever they register.
    const auto deshacer = std::move(uncommitted_);
    uncommitted_.clear();
    for (const auto &u : deshacer)
        u.second();
    ++generation_;
    savepoints_ = 0;
}

void Transaction::addOpenCursor(const void *owner, std::function<void()> readRest)
{
    removeOpenCursor(owner);
    cursors_.emplace_back(owner, std::move(readRest));
}

void Transaction::removeOpenCursor(const void *owner)
{
    cursors_.erase(std::remove_if(cursors_.begin(), cursors_.end(), [&](const auto &c) { return c.first == owner; }),
                   cursors_.end());
}

void Transaction::readOpenCursors()
{
    // One at a time from the list as it stands: a reader may close other queries.
    while (!cursors_.empty()) {
        // Copied, not referenced, because the callback may change cursors_; removing by owner
        // afterwards does nothing if the reader already removed itself.
        const auto c = cursors_.front();
        c.second();
        removeOpenCursor(c.first);
    }
}

void Transaction::queryClosed()
{
    // Clamped at zero so an extra close cannot drive the count negative; the commit happens only
    // on the close that leaves no query open.
    if (openQueries_ > 0)
        --openQueries_;
    if (openQueries_ == 0 && commitWhenIdle_ && isActive())
        commit();
}

void Transaction::databaseClosing(Database *)
{
    // Closing an attachment commits the work still pending on it.
    commit();
}

}  // namespace db
