#include "platform/ui/ServerSums.h"

#include <QStringList>
#include <cmath>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace ui {

namespace {

// Each row's value as Currency::fromDouble rounds it: scaled to ten-thousandths, nudged
// away from zero by the same factor (1 + 2^-50), rounded half away from zero as
// std::round does (the server's ROUND takes 0.49999999999999994 to 1).
const char *const kScaled = "CAST(C%1 AS DOUBLE PRECISION) * 10000 * 1.0000000000000009E0 AS U%2";
const char *const kRounded = "SUM(TRUNC(U%1) + IIF(ABS(U%1 - TRUNC(U%1)) >= 0.5, SIGN(U%1), 0))";

}  // namespace

QString withoutOrderBy(const QString &sql)
{
    const std::vector<db::SqlWord> words = db::topLevelWords(sql);
    size_t order = words.size();
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == QLatin1String("ORDER") && words[i + 1].text == QLatin1String("BY"))
            order = i;
    if (order == words.size())
        return sql;
    for (size_t i = 0; i < words.size(); ++i) {
        const QString &w = words[i].text;
        const bool picks = i < order ? (w == QLatin1String("FIRST") || w == QLatin1String("SKIP"))
                                     : (w == QLatin1String("ROWS") || w == QLatin1String("OFFSET") ||
                                        w == QLatin1String("FETCH"));
        if (picks)
            return sql;
    }
    return sql.left(words[order].at);
}

std::optional<std::vector<db::Currency>> sumOnServer(db::Query &q, const std::vector<int> &columns)
{
    // Every column named, so expressions without an alias and repeated names are summed too.
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << QStringLiteral("C%1").arg(i + 1);
    QStringList scaled, sums;
    for (size_t k = 0; k < columns.size(); ++k) {
        scaled << QString::fromLatin1(kScaled).arg(columns[k] + 1).arg(k);
        sums << QString::fromLatin1(kRounded).arg(k);
    }
    db::Query s(q.database(), q.transaction());
    s.setSql(QStringLiteral("SELECT %1 FROM (SELECT %2 FROM (%3\n) AS D (%4)) AS E")
                 .arg(sums.join(u','), scaled.join(u','), withoutOrderBy(q.sql()), names.join(u',')));
    for (int i = 0; i < s.params().count(); ++i) {
        db::Param &p = s.params().at(i);
        if (const db::Param *own = q.params().find(p.name()))
            p.setValue(own->value());
    }
    std::vector<db::Currency> totals;
    try {
        s.open();
        for (int i = 0; i < int(columns.size()); ++i) {
            const db::Field &f = s.field(i);
            totals.push_back(db::Currency::fromRaw(f.isNull() ? 0 : qint64(std::llround(f.asDouble()))));
        }
    } catch (const db::DbError &) {
        return std::nullopt;  // FOR UPDATE, WITH LOCK and the like: the caller reads the rows
    }
    return totals;
}

}  // namespace ui
