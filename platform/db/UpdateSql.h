#pragma once
// The statements that write a Query's changes back: insert, modify, delete and, after
// an insert or modify, refresh (re-reads the row, for values set by triggers).
// In them ":NAME" is the row's value of field NAME and ":OLD_NAME" its value as last
// read from the database; a name that is no field of the query raises DbError.
//
// A modify statement of the form "UPDATE table SET COL = expr, ... WHERE condition" is
// not run as written: only the assignments whose expressions name a field whose value
// changed are written (with those that name no field at all), and each written column
// assigned a plain ":FIELD" that the query read from that table must still hold the
// value read ("AND COL = :OLD_FIELD", or "COL IS NULL"). So two workstations changing
// different columns of one row both keep their change, and when another workstation
// changed the same column meanwhile nothing is written: the row is read again and a
// DbError of kind RowChanged raised (see Query::applyUpdates). A modify statement of
// any other shape runs as written.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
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
    // One "COL = expr" of the modify statement's SET list.
    struct Assignment {
        QString column;  // as written
        QString text;    // the whole assignment, as written
        QStringList fields;   // the fields its expression names (":NAME", not ":OLD_NAME")
        QString plainField;   // the field, when the expression is ":NAME" alone
    };
    struct ModifyShape {
        bool valid = false;
        QString table;
        std::vector<Assignment> assignments;
        QString condition;
    };
    void set(Kind k, const QString &sql);
    // Runs one statement for a row; for Refresh, copies the row it returns into values.
    void run(Query &q, Kind k, std::vector<QVariant> &values, const std::vector<QVariant> &old);
    // The modify of one changed row, as described above. On a conflict values and old
    // hold the row as read again (the changed fields keep their values in values).
    void modify(Query &q, std::vector<QVariant> &values, std::vector<QVariant> &old);
    detail::StatementHandle &statementFor(Query &q, const QString &sql);
    static void bind(Query &q, detail::StatementHandle &s, const detail::ParsedSql &parsed,
                     const std::vector<QVariant> &values, const std::vector<QVariant> &old, const char *what);

    Part parts_[KindCount];
    ModifyShape shape_;
    // The statements the modify was narrowed to, by text.
    std::vector<std::pair<QString, std::unique_ptr<detail::StatementHandle>>> narrowed_;
};

}  // namespace db
