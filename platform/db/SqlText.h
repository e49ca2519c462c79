#pragma once
// Internal to platform/db: the ":NAME" parameters of a statement's text.
#include <QString>
#include <QStringList>

namespace db::detail {

struct ParsedSql {
    QString sql;            // the text with each parameter replaced by "?"
    QStringList positions;  // the parameter name at each "?", upper-cased
    QStringList names;      // each name once, in order of first appearance
};

// Finds ":NAME" outside quoted strings, quoted identifiers and comments. A name is a
// letter or "_" followed by letters, digits, "_" or "$"; the same name may repeat.
// EXECUTE BLOCK and procedure/trigger definitions are left whole: there ":NAME" is a
// PSQL variable.
ParsedSql parseParams(const QString &sql);

}  // namespace db::detail
