#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace db::detail {

namespace {
bool inicioNombre(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool restoNombre(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
}  // namespace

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
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            r.sql += QStringView(sql).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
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
