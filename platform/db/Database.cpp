#include "platform/db/Database.h"

#include <algorithm>

#include "platform/db/FirebirdApi.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {

void agregaCadena(QByteArray &dpb, char item, const QByteArray &valor)
{
    dpb.append(item);
    dpb.append(static_cast<char>(std::min<qsizetype>(valor.size(), 255)));
    dpb.append(valor.left(255));
}

}  // namespace

Database::Database()
{
    const QByteArray u = qgetenv("ISC_USER");
    user_ = u.isEmpty() ? QStringLiteral("SYSDBA") : QString::fromLocal8Bit(u);
    password_ = QString::fromLocal8Bit(qgetenv("ISC_PASSWORD"));
}

Database::Database(const QString &databaseName) : Database() { name_ = databaseName; }

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // A failed commit at destruction: the server rolls back what was not committed.
        for (auto *s : std::vector<detail::StatementHandle *>(statements_))
            s->databaseClosing();
        if (handle_) {
            detail::Status st;
            isc_detach_database(st, &handle_);
            handle_ = 0;
        }
    }
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->removeDatabase(this);
}

void Database::setDefaultTransaction(Transaction *tr)
{
    defaultTransaction_ = tr;
    if (tr)
        tr->addDatabase(this);
}

void Database::open()
{
    if (isOpen())
        return;
    beforeConnect(*this);
    if (name_.isEmpty())
        throw DbError(QStringLiteral("No se ha indicado la base de datos"));
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    agregaCadena(dpb, isc_dpb_user_name, user_.toUtf8());
    if (!password_.isEmpty())
        agregaCadena(dpb, isc_dpb_password, password_.toUtf8());
    agregaCadena(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    dpb.append(static_cast<char>(isc_dpb_sql_dialect));
    dpb.append(static_cast<char>(4));
    dpb.append(static_cast<char>(1));
    dpb.append(3, '\0');
    // The names themselves are UTF-8.
    dpb.append(static_cast<char>(isc_dpb_utf8_filename));
    dpb.append('\0');

    const QByteArray nombre = name_.toUtf8();
    detail::Status st;
    FbHandle h = 0;
    if (isc_attach_database(st, 0, nombre.constData(), &h, static_cast<short>(dpb.size()), dpb.constData()))
        throw detail::errorFromStatus(st);
    handle_ = h;
    afterConnect(*this);
}

void Database::close()
{
    if (!isOpen())
        return;
    beforeDisconnect(*this);
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->databaseClosing(this);
    for (auto *s : std::vector<detail::StatementHandle *>(statements_))
        s->databaseClosing();
    statements_.clear();
    detail::Status st;
    if (isc_detach_database(st, &handle_)) {
        const DbError e = detail::errorFromStatus(st);
        handle_ = 0;
        throw e;
    }
    handle_ = 0;
    afterDisconnect(*this);
}

void Database::registerStatement(detail::StatementHandle *s) { statements_.push_back(s); }

void Database::unregisterStatement(detail::StatementHandle *s)
{
    statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
}

void Database::registerTransaction(Transaction *t)
{
    if (std::find(transactions_.begin(), transactions_.end(), t) == transactions_.end())
        transactions_.push_back(t);
}

void Database::unregisterTransaction(Transaction *t)
{
    transactions_.erase(std::remove(transactions_.begin(), transactions_.end(), t), transactions_.end());
    if (defaultTransaction_ == t)
        defaultTransaction_ = nullptr;
}

}  // namespace db
