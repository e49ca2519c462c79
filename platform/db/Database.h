#pragma once
// One attachment to a Firebird database, always in SQL dialect 1 with UTF8 as the
// connection character set.
//
// The name is the Firebird location: a plain local path goes through the embedded
// engine; "LOCALHOST:/path", "LOCALHOST/3051:/path" and "server:/path" through the
// TCP server. User and password start as ISC_USER / ISC_PASSWORD from the
// environment (user "SYSDBA" when unset; no password is built in). Every attachment
// asks for the role PUESTO_ASOCIACIONES, which the scripts grant what the program needs:
// an office user of the server works with it.
#include <QString>
#include <vector>

#include "platform/db/Callbacks.h"

namespace db {

class Transaction;
namespace detail { class StatementHandle; }
// A Firebird client handle (FB_API_HANDLE on 64-bit platforms).
using FbHandle = unsigned int;

class Database {
public:
    Database();
    explicit Database(const QString &databaseName);
    ~Database();  // closes (committing the transactions that include it); never throws
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setDatabaseName(const QString &name) { name_ = name; }
    const QString &databaseName() const { return name_; }
    void setUser(const QString &user) { user_ = user; }
    const QString &user() const { return user_; }
    void setPassword(const QString &password) { password_ = password; }
    const QString &password() const { return password_; }

    // The transaction queries on this database use when they are given none; it is
    // also added to that transaction's databases.
    void setDefaultTransaction(Transaction *tr);
    Transaction *defaultTransaction() const { return defaultTransaction_; }

    // Runs just before the attachment (may change the name, user or password).
    CallbackList<Database &> beforeConnect;
    CallbackList<Database &> afterConnect;
    CallbackList<Database &> beforeDisconnect;
    CallbackList<Database &> afterDisconnect;

    // Attaches; raises DbError with the server's text when it cannot.
    void open();
    // Commits every active transaction that includes this database (the default action
    // at close), releases the statements prepared on it and detaches. When the commit
    // fails the error is raised and the attachment stays open, so nothing is lost.
    void close();
    bool isOpen() const { return handle_ != 0; }
    // The server went away under the open attachment: its transactions and statements
    // gave up their handles (what was not committed is gone on the server; the rows a
    // Query holds, and its pending changes, stay). The next statement or transaction
    // attaches again (reconnect); until the server answers each use raises a DbError
    // whose kind is ConnectionLost.
    bool connectionWasLost() const { return lost_; }
    // Attaches again after a lost connection; nothing when open or never opened.
    void reconnect();

    // Internal to the layer.
    FbHandle *handle() { return &handle_; }
    void registerStatement(detail::StatementHandle *s);
    void unregisterStatement(detail::StatementHandle *s);
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);
    // Asks the server whether the attachment still answers; drops it when it does not.
    void checkAlive();

private:
    QString name_;
    QString user_;
    QString password_;
    Transaction *defaultTransaction_ = nullptr;
    FbHandle handle_ = 0;
    bool lost_ = false;
    void connectionLost();
    std::vector<detail::StatementHandle *> statements_;
    std::vector<Transaction *> transactions_;
};

}  // namespace db
