/*
 * Holds the insert, modify, delete and refresh statements that write a query's edited row back,
 * binding each named parameter to the row's current value or, with an OLD_ prefix, to the value as
 * read. A modify text of the plain "UPDATE table SET ... WHERE ..." form is taken apart when set,
 * so modify() can send only the assignments whose fields changed plus a check that each plain
 * column still holds what was read. When that check matches no row, the row is read again and the
 * write retried once if every clash is the same value on both sides; otherwise DbError with
 * ErrorKind::RowChanged is raised.
 */
#include "platform/db/UpdateSql.h"

#include <QRegularExpression>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace db {

namespace {

const char *const kModificado =
    "El registro ha sido modificado en otro puesto mientras usted lo editaba, y no se ha grabado nada. "
    "Ahora se ven los datos que tiene la base de datos, salvo los que usted ha cambiado, que siguen en "
    "pantalla: grábelos de nuevo para guardarlos sobre los del otro puesto, o cancele para quedarse con los "
    "del otro puesto.";
const char *const kBorradoFuera =
    "El registro ha sido modificado o borrado en otro puesto mientras usted lo editaba, y no se ha grabado "
    "nada: ya no está en la base de datos. Cancele los cambios y vuelva a buscarlo.";

bool igual(const QVariant &a, const QVariant &b)
{
    // Invalid and null count as the same, and null never equals a non-null value, so igual(null,
    // 0) is false.
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na && nb;
    return a == b;
}

// Splits at the commas outside parentheses, quoted strings and quoted names.
QStringList partePorComas(const QString &t)
{
    QStringList r;
    int nivel = 0;
    qsizetype desde = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside the quoted text is an escaped quote and does not end it; i
            // ends on the closing quote, or at the end of the text when there is none, so commas
            // inside are never split on.
            qsizetype j = i + 1;
            while (j < t.size()) {
                if (t[j] == c) {
                    if (j + 1 < t.size() && t[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (c == QLatin1Char(',') && nivel == 0) {
            // Pieces are not trimmed: "A = 'x,y', B = F(1, 2)" gives "A = 'x,y'" and " B = F(1,
            // 2)".
            r << t.mid(desde, i - desde);
            desde = i + 1;
        }
    }
    r << t.mid(desde);
    return r;
}

}  // namespace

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
    if (k != Modify)
        return;
    // Every new modify text empties the narrowed cache and resets the shape; each early return
    // below leaves it reset.
    narrowed_.clear();
    shape_ = ModifyShape();
    // "UPDATE table SET assignments WHERE condition", nothing after the condition.
    const std::vector<SqlWord> palabras = topLevelWords(sql);
    qsizetype set = -1, where = -1;
    for (size_t i = 0; i < palabras.size(); ++i) {
        const QString &w = palabras[i].text;
        if (i == 0 && w != QLatin1String("UPDATE"))
            return;
        // Only the first SET and the first WHERE after it count; a word after WHERE that could
        // follow the condition gives up the shape.
        if (w == QLatin1String("SET") && set < 0)
            set = palabras[i].at;
        else if (w == QLatin1String("WHERE") && set >= 0 && where < 0)
            where = palabras[i].at;
        else if (where >= 0 && (w == QLatin1String("RETURNING") || w == QLatin1String("PLAN") ||
                                w == QLatin1String("ORDER") || w == QLatin1String("ROWS")))
            return;
    }
    if (palabras.empty() || set < 0 || where < 0)
        return;
    ModifyShape m;
    // The offsets skip the keywords themselves: 6 for UPDATE, 3 for SET and 5 for WHERE, so table
    // is the text between UPDATE and SET, alias included.
    m.table = sql.mid(palabras[0].at + 6, set - palabras[0].at - 6).trimmed();
    m.condition = sql.mid(where + 5).trimmed();
    static const QRegularExpression soloCampo(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_$]*)$"));
    for (const QString &trozo : partePorComas(sql.mid(set + 3, where - set - 3))) {
        const qsizetype igualA = trozo.indexOf(QLatin1Char('='));
        if (igualA < 0)
            return;
        Assignment a;
        a.text = trozo.trimmed();
        a.column = trozo.left(igualA).trimmed();
        const QString expr = trozo.mid(igualA + 1).trimmed();
        // fields lists the parameters the expression reads, leaving out OLD_ ones; plainField is
        // set only when the whole expression is one non-OLD_ parameter, so "PRECIO = :PRECIO" is
        // checkable and "TOTAL = :PRECIO * :CANT" is not.
        for (const QString &n : detail::parseParams(expr).names)
            if (!n.startsWith(QLatin1String("OLD_")))
                a.fields << n;
        const QRegularExpressionMatch mm = soloCampo.match(expr);
        if (mm.hasMatch() && !mm.captured(1).toUpper().startsWith(QLatin1String("OLD_")))
            a.plainField = mm.captured(1).toUpper();
        if (a.column.isEmpty())
            return;
        m.assignments.push_back(a);
    }
    m.valid = !m.table.isEmpty() && !m.assignments.empty() && !m.condition.isEmpty();
    shape_ = m;
}

void UpdateSql::bind(Query &q, detail::StatementHandle &s, const detail::ParsedSql &parsed,
                     const std::vector<QVariant> &values, const std::vector<QVariant> &old, const char *what)
{
    // Each marker in the text is one entry of positions, so a name used twice takes two inputs; a
    // count mismatch fails before anything is bound.
    if (s.inputCount() != parsed.positions.size())
        throw DbError(QStringLiteral("La sentencia de %1 espera %2 parámetros y tiene %3 con nombre")
                          .arg(QString::fromUtf8(what)).arg(s.inputCount()).arg(parsed.positions.size()));
    for (int i = 0; i < s.inputCount(); ++i) {
        const QString &n = parsed.positions[i];
        const Field *f = nullptr;
        bool viejo = false;
        // OLD_X binds the value X had when read, if X is a field; otherwise a field literally
        // named OLD_X binds its current value.
        if (n.startsWith(QLatin1String("OLD_"))) {
            f = q.findField(n.mid(4));
            viejo = f != nullptr;
        }
        if (!f)
            f = q.findField(n);
        if (!f)
            throw DbError(QStringLiteral("El parámetro «%1» de la sentencia de %2 no es ningún campo de la consulta")
                              .arg(n, QString::fromUtf8(what)));
        const auto c = static_cast<size_t>(f->index());
        s.bindInput(i, viejo ? old[c] : values[c]);
    }
}

void UpdateSql::run(Query &q, Kind k, std::vector<QVariant> &values, const std::vector<QVariant> &old)
{
    static const char *const nombres[] = {"alta", "modificación", "borrado", "relectura"};
    Part &p = parts_[k];
    // A missing refresh statement just skips the reread; any other missing statement is an error.
    if (p.text.trimmed().isEmpty()) {
        if (k == Refresh)
            return;
        throw DbError(QStringLiteral("La consulta no tiene sentencia de %1").arg(QString::fromUtf8(nombres[k])));
    }
    Transaction *tr = q.transaction();
    // The handle belongs to one database and transaction, so it is rebuilt when the query now uses
    // others.
    if (!p.stmt || p.stmt->database() != q.database() || p.stmt->transaction() != tr)
        p.stmt = std::make_unique<detail::StatementHandle>(q.database(), tr);
    if (!p.stmt->isPrepared())
        p.stmt->prepare(p.parsed.sql);
    detail::StatementHandle &s = *p.stmt;
    bind(q, s, p.parsed, values, old, nombres[k]);
    s.execute();
    if (k != Refresh)
        return;
    // Only the first row is used: each column whose name matches a query field replaces that
    // field's value.
    const bool hay = s.fetch();
    if (hay) {
        for (int i = 0; i < s.columnCount(); ++i)
            if (const Field *f = q.findField(s.column(i).name))
                values[static_cast<size_t>(f->index())] = s.value(i);
    }
    s.closeCursor();
}

detail::StatementHandle &UpdateSql::statementFor(Query &q, const QString &sql)
{
    // Hits keep their place, so at 32 entries the one added first is dropped, not the one used
    // least.
    for (auto &v : narrowed_) {
        if (v.first == sql && v.second->database() == q.database() && v.second->transaction() == q.transaction()) {
            if (!v.second->isPrepared())
                v.second->prepare(detail::parseParams(sql).sql);
            return *v.second;
        }
    }
    if (narrowed_.size() >= 32)
        narrowed_.erase(narrowed_.begin());
    auto s = std::make_unique<detail::StatementHandle>(q.database(), q.transaction());
    s->prepare(detail::parseParams(sql).sql);
    narrowed_.emplace_back(sql, std::move(s));
    return *narrowed_.back().second;
}

void UpdateSql::modify(Query &q, std::vector<QVariant> &values, std::vector<QVariant> &old)
{
    if (!shape_.valid) {
        run(q, Modify, values, old);
        return;
    }
    auto columna = [&](const QString &campo) -> size_t {
        const Field *f = q.findField(campo);
        if (!f)
            throw DbError(QStringLiteral("El parámetro «%1» de la sentencia de modificación no es ningún campo de la consulta")
                              .arg(campo));
        return static_cast<size_t>(f->index());
    };
    auto cambiado = [&](const QString &campo) {
        const size_t c = columna(campo);
        return !igual(values[c], old[c]);
    };
    // The assignment's column is checked when it is a plain column of this table, read
    // as such by the query (not an expression that only bears its name).
    const QString tabla = shape_.table.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"')).toUpper();
    auto comprobable = [&](const Assignment &a) {
        if (a.plainField.isEmpty())
            return false;
        const Field *f = q.findField(a.plainField);
        return f && f->relation().compare(tabla, Qt::CaseInsensitive) == 0;
    };

    // A column another workstation set to the very value this one writes is no conflict:
    // the write is tried once more over what was read again.
    for (bool reintento = false;; reintento = true) {
        // Example: SET PRECIO = :PRECIO, TOTAL = :PRECIO * :CANT, FECHA = CURRENT_DATE WHERE ID =
        // :OLD_ID with only PRECIO changed keeps PRECIO and TOTAL, appends FECHA since it reads no
        // field, and adds PRECIO = :OLD_PRECIO; with only CANT changed, TOTAL and FECHA are
        // written with no check.
        QStringList asignaciones, sinCampo, comprobaciones;
        for (const Assignment &a : shape_.assignments) {
            if (a.fields.isEmpty()) {
                sinCampo << a.text;
                continue;
            }
            bool alguno = false;
            for (const QString &f : a.fields)
                alguno = cambiado(f) || alguno;
            if (!alguno)
                continue;
            asignaciones << a.text;
            if (comprobable(a)) {
                const QVariant &leido = old[columna(a.plainField)];
                if (!leido.isValid() || leido.isNull())
                    comprobaciones << QStringLiteral("%1 IS NULL").arg(a.column);
                else
                    comprobaciones << QStringLiteral("%1 = :OLD_%2").arg(a.column, a.plainField);
            }
        }
        if (asignaciones.isEmpty())
            return;  // nothing the clerk changed is written by this statement
        asignaciones << sinCampo;
        QString texto = QStringLiteral("UPDATE %1 SET %2 WHERE (%3)").arg(shape_.table, asignaciones.join(QStringLiteral(", ")),
                                                                          shape_.condition);
        if (!comprobaciones.isEmpty())
            texto += QStringLiteral(" AND ") + comprobaciones.join(QStringLiteral(" AND "));
        const detail::ParsedSql analizada = detail::parseParams(texto);
        detail::StatementHandle &s = statementFor(q, texto);
        bind(q, s, analizada, values, old, "modificación");
        s.execute();
        // Without checks the write is not verified; zero rows with checks means a checked column
        // no longer holds what was read.
        if (comprobaciones.isEmpty() || s.rowsAffected() > 0)
            return;

        // Another workstation changed the row: read it again as it is now.
        QStringList columnas;
        std::vector<size_t> campos;
        for (const Assignment &a : shape_.assignments) {
            if (comprobable(a)) {
                columnas << a.column;
                campos.push_back(columna(a.plainField));
            }
        }
        // Reads back only the checked columns, in the same order as campos, under the original
        // condition and its old key values.
        const QString lee = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columnas.join(QStringLiteral(", ")), shape_.table,
                                                                           shape_.condition);
        const detail::ParsedSql analizadaLee = detail::parseParams(lee);
        detail::StatementHandle &r = statementFor(q, lee);
        bind(q, r, analizadaLee, values, old, "relectura");
        r.execute();
        const bool hay = r.fetch();
        bool enConflicto = false;
        if (hay) {
            for (size_t i = 0; i < campos.size(); ++i) {
                const size_t c = campos[i];
                const QVariant ahora = r.value(static_cast<int>(i));
                const bool aqui = !igual(values[c], old[c]);
                // Changed both here and there, to different values.
                enConflicto = enConflicto || (aqui && !igual(ahora, old[c]) && !igual(ahora, values[c]));
                if (!aqui)
                    values[c] = ahora;  // not changed here: shown as the other workstation left it
                // old takes the server's value in every case, so the retry's checks compare
                // against the row as it is now.
                old[c] = ahora;
            }
        }
        r.closeCursor();
        // Only one retry: a second failed check or a conflict raises kModificado, and a row no
        // longer found raises kBorradoFuera.
        if (hay && !enConflicto && !reintento)
            continue;
        throw DbError(QString::fromUtf8(hay ? kModificado : kBorradoFuera), 0, 0, ErrorKind::RowChanged);
    }
}

}  // namespace db
