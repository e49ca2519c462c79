#include "platform/db/UpdateSql.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace db {

UpdateSql::UpdateSql(const QString &insertSql, const QString &modifySql, const QString &deleteSql, const QString &refreshSql)
{
    set(Insert, insertSql);
    set(Modify, modifySql);
    set(Delete, deleteSql);
    set(Refresh, refreshSql);
}

UpdateSql::~UpdateSql() = default;

void UpdateSql::set(Kind k, const QString &sql)
{
    Part &p = parts_[k];
    p.text = sql;
    p.parsed = detail::parseParams(sql);
    p.stmt.reset();
}

void UpdateSql::run(Query &q, Kind k, std::vector<QVariant> &values, const std::vector<QVariant> &old)
{
    static const char *const nombres[] = {"alta", "modificación", "borrado", "relectura"};
    Part &p = parts_[k];
    if (p.text.trimmed().isEmpty()) {
        if (k == Refresh)
            return;
        throw DbError(QStringLiteral("La consulta no tiene sentencia de %1").arg(QString::fromUtf8(nombres[k])));
    }
    Transaction *tr = q.transaction();
    if (!p.stmt || p.stmt->database() != q.database() || p.stmt->transaction() != tr)
        p.stmt = std::make_unique<detail::StatementHandle>(q.database(), tr);
    if (!p.stmt->isPrepared())
        p.stmt->prepare(p.parsed.sql);
    detail::StatementHandle &s = *p.stmt;
    if (s.inputCount() != p.parsed.positions.size())
        throw DbError(QStringLiteral("La sentencia de %1 espera %2 parámetros y tiene %3 con nombre")
                          .arg(QString::fromUtf8(nombres[k])).arg(s.inputCount()).arg(p.parsed.positions.size()));
    for (int i = 0; i < s.inputCount(); ++i) {
        const QString &n = p.parsed.positions[i];
        const Field *f = nullptr;
        bool viejo = false;
        if (n.startsWith(QLatin1String("OLD_"))) {
            f = q.findField(n.mid(4));
            viejo = f != nullptr;
        }
        if (!f)
            f = q.findField(n);
        if (!f)
            throw DbError(QStringLiteral("El parámetro «%1» de la sentencia de %2 no es ningún campo de la consulta")
                              .arg(n, QString::fromUtf8(nombres[k])));
        const auto c = static_cast<size_t>(f->index());
        s.bindInput(i, viejo ? old[c] : values[c]);
    }
    s.execute();
    if (k != Refresh)
        return;
    const bool hay = s.fetch();
    if (hay) {
        for (int i = 0; i < s.columnCount(); ++i)
            if (const Field *f = q.findField(s.column(i).name))
                values[static_cast<size_t>(f->index())] = s.value(i);
    }
    s.closeCursor();
}

}  // namespace db
