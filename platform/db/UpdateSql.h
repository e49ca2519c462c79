#pragma once
// The statements that write a Query's changes back: insert, modify, delete and, after
// an insert or modify, refresh (re-reads the row, for values set by triggers).
// In them ":NAME" is the row's value of field NAME and ":OLD_NAME" its value as last
// read from the database; a name that is no field of the query raises DbError.
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

namespace db {

class Query;

class UpdateSql {
public:
    UpdateSql() = default;
    UpdateSql(const QString &insertSql, const QString &modifySql, const QString &deleteSql,
              const QString &refreshSql = QString());
    ~UpdateSql();
    UpdateSql(const UpdateSql &) = delete;
    UpdateSql &operator=(const UpdateSql &) = delete;

    void setInsertSql(const QString &sql) { set(Insert, sql); }
    void setModifySql(const QString &sql) { set(Modify, sql); }
    void setDeleteSql(const QString &sql) { set(Delete, sql); }
    void setRefreshSql(const QString &sql) { set(Refresh, sql); }
    const QString &insertSql() const { return parts_[Insert].text; }
    const QString &modifySql() const { return parts_[Modify].text; }
    const QString &deleteSql() const { return parts_[Delete].text; }
    const QString &refreshSql() const { return parts_[Refresh].text; }

private:
    friend class Query;
    enum Kind { Insert, Modify, Delete, Refresh, KindCount };
    struct Part {
        QString text;
        detail::ParsedSql parsed;
        std::unique_ptr<detail::StatementHandle> stmt;
    };
    void set(Kind k, const QString &sql);
    // Runs one statement for a row; for Refresh, copies the row it returns into values.
    void run(Query &q, Kind k, std::vector<QVariant> &values, const std::vector<QVariant> &old);

    Part parts_[KindCount];
};

}  // namespace db
