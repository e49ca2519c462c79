#pragma once
// Internal to platform/db: the Firebird client API and the status-vector check.
#include <ibase.h>

#include <QStringList>

#include "platform/db/DbError.h"

namespace db::detail {

using Status = ISC_STATUS_ARRAY;

DbError errorFromStatus(const ISC_STATUS *status);
// Throws DbError with the server's text when the status vector holds an error.
void check(const ISC_STATUS *status);
// A call failed because a server went away: every attachment whose server no longer
// answers gives up its handles (Database::connectionLost), so the next use attaches again.
void connectionLostSeen();
extern const char *const kConexionPerdida;

}  // namespace db::detail
