/*
 * Asks the server for a statement's plan without running it. A fresh statement handle is allocated
 * and prepared in the given transaction, then queried for isc_info_sql_get_plan. The plan text is
 * cut out of the info buffer. A local guard drops the handle on every way out, including a throw
 * from the prepare or the info call.
 */
#include "platform/db/Plan.h"

#include <vector>

#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/Transaction.h"

namespace db {

QString planOf(Database &db, Transaction &tr, const QString &sql)
{
    using detail::Status;
    tr.ensureStarted();
    Status st;
    isc_stmt_handle h = 0;
    if (isc_dsql_allocate_statement(st, db.handle(), &h))
        detail::check(st);
    // The destructor frees with DSQL_drop on any exit; its own status is ignored, so it cannot
    // replace the error being thrown.
    struct Libera {
        isc_stmt_handle &h;
        ~Libera()
        {
            Status s;
            isc_dsql_free_statement(s, &h, DSQL_drop);
        }
    } libera{h};
    const QByteArray texto = sql.toUtf8();
    // A length of 0 makes the client read the text up to its terminating zero; no output
    // descriptor is asked for.
    if (isc_dsql_prepare(st, tr.handle(), &h, 0, texto.constData(), 1, nullptr))
        throw detail::errorFromStatus(st);
    const char peticion[] = {isc_info_sql_get_plan};
    std::vector<char> r(4096);
    // The buffer length goes to the server as a short, so it doubles on truncation only up to
    // 32000: 4096, 8192, 16384, 32000. If it is still truncated then, r[0] is not the plan item
    // and an empty string is returned.
    for (;;) {
        if (isc_dsql_sql_info(st, &h, sizeof peticion, peticion, static_cast<short>(r.size()), r.data()))
            detail::check(st);
        if (r[0] != isc_info_truncated || r.size() >= 32000)
            break;
        r.assign(r.size() * 2 < 32000 ? r.size() * 2 : 32000, 0);
    }
    if (r[0] != isc_info_sql_get_plan)
        return {};
    // The item is one tag byte, a two-byte little-endian length decoded by isc_vax_integer, and
    // then the text.
    const int len = static_cast<unsigned short>(isc_vax_integer(r.data() + 1, 2));
    return QString::fromUtf8(r.data() + 3, len).trimmed();
}

}  // namespace db
