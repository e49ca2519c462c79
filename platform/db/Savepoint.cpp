/*
 * Sets, releases or rolls back a named SQL savepoint, each through a one-off prepared statement on
 * the given transaction. It keeps the transaction's open-savepoint count in step: savepointOpened
 * is called once the SAVEPOINT statement succeeds, and savepointClosed once in end(), skipped when
 * the transaction's generation has moved on.
 */
#include "platform/db/Savepoint.h"

#include <atomic>

#include "platform/db/Statement.h"

namespace db {

namespace {
// Shared by every savepoint of the process; the atomic increment gives each constructed savepoint
// a distinct number in its name.
std::atomic<unsigned> siguiente{0};
}

Savepoint::Savepoint(Database &db, Transaction &tr)
    : db_(db), tr_(tr), name_(QStringLiteral("SP_ASOC_%1").arg(++siguiente))
{
    tr_.ensureStarted();
    run(QStringLiteral("SAVEPOINT ") + name_);
    // Recorded only after the SAVEPOINT statement ran: if run throws, open_ stays false and the
    // destructor does nothing.
    generation_ = tr_.generation();
    open_ = true;
    tr_.savepointOpened();
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (...) {
        // A destructor must not throw; rollback already called end() before its statement ran, so
        // this call changes nothing more.
        end();
    }
}

bool Savepoint::isOpen() const
{
    // The transaction ended (a rollback; a commit is refused while open): nothing left.
    return open_ && tr_.isActive() && tr_.generation() == generation_;
}

void Savepoint::release()
{
    if (!isOpen()) {
        end();
        return;
    }
    // end() comes first so open_ and the transaction's count are cleared even when the statement
    // throws.
    end();
    run(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback()
{
    if (!isOpen()) {
        end();
        return;
    }
    end();
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
}

void Savepoint::end()
{
    if (open_) {
        open_ = false;
        if (tr_.generation() == generation_)  // a rollback since has cleared the count
            tr_.savepointClosed();
    }
}

void Savepoint::run(const QString &sql)
{
    detail::StatementHandle s(&db_, &tr_);
    s.prepare(sql);
    s.execute();
}

}  // namespace db
