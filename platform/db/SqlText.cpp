/*
 * Two hand-written scanners of SQL text that skip quoted strings, quoted names and comments by the
 * same rules. parseParams rewrites each ":NAME" placeholder into "?" and records the names for
 * positional binding. topLevelWords lists the words found outside parentheses. Neither checks the
 * SQL: an unterminated quote or block comment runs to the end of the text.
 */
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <algorithm>

namespace db::detail {

// Kept outside the anonymous namespace so topLevelWords, in namespace db, can call restoNombre.
bool inicioNombre(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool restoNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

namespace {
// PSQL bodies (EXECUTE BLOCK, procedure and trigger definitions) use ":NAME" for their
// own variables: such statements take no parameters.
bool esCuerpoPsql(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(EXECUTE\\s+BLOCK|((CREATE(\\s+OR\\s+ALTER)?|ALTER|RECREATE)\\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE)))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}
}  // namespace

ParsedSql parseParams(const QString &sql)
{
    ParsedSql r;
    // Returned unchanged with empty positions and names, so such a statement binds nothing.
    if (esCuerpoPsql(sql)) {
        r.sql = sql;
        return r;
    }
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted string or identifier; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is skipped as a pair, so for 'it''s' the scan goes on to the
                    // final quote.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // std::min keeps an unterminated quote within the text; the rest of the text is then
            // copied as it stands.
            r.sql += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Copied up to the newline but not including it; the next pass copies the newline
            // itself.
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            r.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && inicioNombre(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && restoNombre(sql[j]))
                ++j;
            // Upper-cased, so ":x" and ":X" name one parameter: "A = :x OR B = :X" becomes "A = ?
            // OR B = ?" with positions X, X and names X.
            const QString nombre = sql.mid(i + 1, j - i - 1).toUpper();
            r.positions << nombre;
            if (!r.names.contains(nombre))
                r.names << nombre;
            r.sql += QLatin1Char('?');
            i = j;
        } else {
            r.sql += c;
            ++i;
        }
    }
    return r;
}

}  // namespace db::detail

namespace db {

std::vector<SqlWord> topLevelWords(const QString &sql)
{
    std::vector<SqlWord> words;
    const qsizetype n = sql.size();
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the string or name.
            for (++i; i < n; ++i)
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Clamped so a stray ")" cannot drive the depth negative and hide every later word.
            depth = std::max(0, depth - 1);
        } else if (detail::restoNombre(c)) {
            qsizetype end = i;
            while (end < n && detail::restoNombre(sql.at(end)))
                ++end;
            if (depth == 0)
                words.push_back({i, sql.mid(i, end - i).toUpper()});
            // end - 1 because the loop's ++i then moves to the first character after the word.
            i = end - 1;
        }
    }
    return words;
}

}  // namespace db
