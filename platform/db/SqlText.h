#pragma once
// The ":NAME" parameters of a statement's text (internal to platform/db), and the words
// of a statement outside parentheses, quotes and comments (for code that reshapes a
// statement: a condition added, its ORDER BY dropped).
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct SqlWord {
    qsizetype at;  // where it begins in the text
    QString text;  // upper-cased
};

// The statement's words (names, keywords, numbers) outside parentheses, quoted strings,
// quoted names and comments, in order.
std::vector<SqlWord> topLevelWords(const QString &sql);

}  // namespace db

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
