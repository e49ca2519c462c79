#pragma once
// Sums of a query's columns computed by the server over the same statement and
// parameters, so a grid's footer need not read every row of a long result. Each row's
// value is rounded to ten-thousandths as db::Currency::fromDouble rounds it before it is
// added, so the total equals the sum of the rows read one by one, to the unit.
//
//     std::optional<std::vector<db::Currency>> s = ui::sumOnServer(qryDatos, {4, 5});
#include <QString>
#include <optional>
#include <vector>

#include "platform/db/Currency.h"

namespace db {
class Query;
}

namespace ui {

// The select without its closing top-level ORDER BY (the same rows, in any order). The
// text stays whole when it has none, or when FIRST, SKIP, ROWS, OFFSET or FETCH pick the
// rows by that order.
QString withoutOrderBy(const QString &sql);

// The sums of the columns (field indexes of the open query) over every row the
// statement gives; nothing when the server refuses the statement as a derived table.
std::optional<std::vector<db::Currency>> sumOnServer(db::Query &q, const std::vector<int> &columns);

}  // namespace ui
