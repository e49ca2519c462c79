/*
 * Manages Firebird attachments through the client library's C calls. open builds the parameter
 * block (user, password, character set, role, dialect, UTF-8 names) and attaches; close lets the
 * registered transactions finish and the registered statements let go before detaching. Every
 * Database sits in one process-wide list, so connectionLostSeen can have each ask the server
 * whether it still answers; one that does not is marked lost, its transactions and statements are
 * told, and reconnect can attach it again.
 */
#include "platform/db/Database.h"

#include <algorithm>

#include "platform/db/FirebirdApi.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {

// An item is its tag, one length byte and the bytes; the length byte stops at 255, so a 300-byte
// password goes as its first 255 bytes.
void agregaCadena(QByteArray &dpb, char item, const QByteArray &valor)
{
    dpb.append(item);
    dpb.append(static_cast<char>(std::min<qsizetype>(valor.size(), 255)));
    dpb.append(valor.left(255));
}

std::vector<Database *> &todas()
{
    static std::vector<Database *> v;
    return v;
}

// The status vector is a chain of clusters, each an isc_arg_gds code and its arguments; true as
// soon as one code says the server or network is gone.
bool sinConexion(const ISC_STATUS *st)
{
    for (const ISC_STATUS *p = st; *p == isc_arg_gds && p[1] != 0;) {
        switch (p[1]) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_bad_db_handle:
            return true;
        default:
            break;
        }
        // Only the codes are looked at: skip this one's arguments up to the next code.
        p += 2;
        // A string argument with its length (isc_arg_cstring) takes three slots, any other
        // argument two.
        while (*p != isc_arg_end && *p != isc_arg_gds)
            p += *p == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

}  // namespace

namespace detail {
void connectionLostSeen()
{
    // Runs over a copy, so the list may change while the checks run.
    for (Database *d : std::vector<Database *>(todas()))
        d->checkAlive();
}
}  // namespace detail

Database::Database()
{
    todas().push_back(this);
    const QByteArray u = qgetenv("ISC_USER");
    user_ = u.isEmpty() ? QStringLiteral("SYSDBA") : QString::fromLocal8Bit(u);
    password_ = QString::fromLocal8Bit(qgetenv("ISC_PASSWORD"));
}

Database::Database(const QString &databaseName) : Database() { name_ = databaseName; }

Database::~Database()
{
    // Leaves the list first so a later connection check cannot reach it; when close throws, the
    // statements are still released and the handle detached, the error dropped.
    todas().erase(std::remove(todas().begin(), todas().end(), this), todas().end());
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
    // Runs before the name is checked, so a handler may supply it.
    beforeConnect(*this);
    if (name_.isEmpty())
        throw DbError(QStringLiteral("No se ha indicado la base de datos"));
    QByteArray dpb;
    dpb.append(static_cast<char>(isc_dpb_version1));
    agregaCadena(dpb, isc_dpb_user_name, user_.toUtf8());
    if (!password_.isEmpty())
        agregaCadena(dpb, isc_dpb_password, password_.toUtf8());
    agregaCadena(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    // The office users' role (database/permisos.sql); the server passes over it for a
    // user it is not granted to, as SYSDBA and the databases' owner, who need none.
    agregaCadena(dpb, isc_dpb_sql_role_name, QByteArrayLiteral("PUESTO_ASOCIACIONES"));
    // A length byte of 4, then the number 1 in four bytes, lowest first: dialect 1.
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
    // On failure handle_ stays 0 and lost_ keeps its value, so reconnect may try again.
    if (isc_attach_database(st, 0, nombre.constData(), &h, static_cast<short>(dpb.size()), dpb.constData()))
        throw detail::errorFromStatus(st);
    handle_ = h;
    lost_ = false;
    afterConnect(*this);
}

void Database::checkAlive()
{
    if (!handle_)
        return;
    const char pide[] = {isc_info_attachment_id, isc_info_end};
    char respuesta[32];
    detail::Status st;
    // A failure carrying no connection code is ignored and the attachment kept.
    if (isc_database_info(st, &handle_, sizeof pide, pide, sizeof respuesta, respuesta) && sinConexion(st))
        connectionLost();
}

void Database::connectionLost()
{
    // lost_ stays set once the handle is gone, which is what lets reconnect attach again.
    lost_ = true;
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->connectionLost();
    for (auto *s : std::vector<detail::StatementHandle *>(statements_))
        s->connectionLost();
    statements_.clear();
    detail::Status st;
    isc_detach_database(st, &handle_);  // frees the client's side; the server is gone
    handle_ = 0;
}

void Database::reconnect()
{
    if (handle_ || !lost_)
        return;
    try {
        open();
    } catch (const DbError &e) {
        // Told as the lost connection it still is, the library's lines after it.
        QStringList lineas = e.text().split(QLatin1Char('\n'));
        if (e.kind() == ErrorKind::ConnectionLost && lineas.size() > 1)
            lineas.removeFirst();
        lineas.prepend(QString::fromUtf8(detail::kConexionPerdida));
        throw DbError(lineas.join(QLatin1Char('\n')), e.gdsCode(), e.sqlCode(), ErrorKind::ConnectionLost);
    }
}

void Database::close()
{
    // Cleared even when not open, so closing a lost attachment also stops it being attached again.
    lost_ = false;
    if (!isOpen())
        return;
    beforeDisconnect(*this);
    // Transactions go first; a failing commit throws from here with the attachment still open.
    for (Transaction *t : std::vector<Transaction *>(transactions_))
        t->databaseClosing(this);
    for (auto *s : std::vector<detail::StatementHandle *>(statements_))
        s->databaseClosing();
    statements_.clear();
    detail::Status st;
    // A failed detach still drops the handle and raises, and afterDisconnect does not run.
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
