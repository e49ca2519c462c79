#include "platform/db/DbError.h"

#include "platform/db/FirebirdApi.h"

namespace db {

DbError::DbError(const QString &text, long gdsCode, long sqlCode)
    : std::runtime_error(text.toStdString()), text_(text), gdsCode_(gdsCode), sqlCode_(sqlCode)
{
}

bool DbError::isLockConflict() const
{
    return gdsCode_ == isc_lock_conflict || gdsCode_ == isc_deadlock || gdsCode_ == isc_update_conflict;
}

bool DbError::isUserException(const char *name) const
{
    return gdsCode_ == isc_except && (!name || text_.contains(QLatin1String(name)));
}

namespace detail {

DbError errorFromStatus(const ISC_STATUS *status)
{
    QStringList lineas;
    char buf[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p) > 0)
        lineas << QString::fromUtf8(buf);
    const long gds = status[0] == 1 ? static_cast<long>(status[1]) : 0;
    const long sqlcode = static_cast<long>(isc_sqlcode(status));
    return DbError(lineas.join(QLatin1Char('\n')), gds, sqlcode);
}

void check(const ISC_STATUS *status)
{
    if (status[0] == 1 && status[1] != 0)
        throw errorFromStatus(status);
}

}  // namespace detail
}  // namespace db
