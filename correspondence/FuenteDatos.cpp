#include "correspondence/FuenteDatos.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "platform/db/Query.h"

namespace {

// The views, procedures and functions that use a generator and those that use them, by
// the catalogue's dependencies (views 1, procedures 5, generators 14, functions 15).
const char *const kDependencias =
    "SELECT TRIM(RDB$DEPENDENT_NAME), TRIM(RDB$DEPENDED_ON_NAME), RDB$DEPENDED_ON_TYPE FROM RDB$DEPENDENCIES "
    "WHERE RDB$DEPENDENT_TYPE IN (1, 5, 15) AND RDB$DEPENDED_ON_TYPE IN (1, 5, 14, 15)";

// The statement's text without its literals and comments (a literal neither hides nor
// fakes a word), quoted names kept as plain words, in capitals, blanks made one.
QString SinLiterales(const QString &sql)
{
    QString t;
    t.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            for (++i; i < sql.size(); ++i) {
                if (sql[i] != u'\'')
                    continue;
                if (i + 1 < sql.size() && sql[i + 1] == u'\'') {
                    ++i;  // a quote doubled inside the literal
                    continue;
                }
                break;
            }
            t += QLatin1String(" '' ");
        } else if (c == u'"') {
            t += u' ';
            for (++i; i < sql.size() && sql[i] != u'"'; ++i)
                t += sql[i];
            t += u' ';
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            t += u' ';
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? sql.size() : fin + 1;
            t += u' ';
        } else {
            t += c;
        }
    }
    return t.toUpper().simplified();
}

// The routines and views that reach a generator, however many calls away.
QSet<QString> QueMuevenGeneradores(db::Database &datos, db::Transaction *tr)
{
    db::Query q(&datos, tr);
    q.setSql(QLatin1String(kDependencias));
    q.open();
    QHash<QString, QSet<QString>> usadoPor;  // a routine or view: those that use it
    QSet<QString> mueven;
    for (; !q.eof(); q.next()) {
        const QString quien = q.field(0).asString().trimmed().toUpper();
        const QString que = q.field(1).asString().trimmed().toUpper();
        if (q.field(2).asInteger() == 14)
            mueven.insert(quien);
        else
            usadoPor[que].insert(quien);
    }
    QList<QString> pendientes(mueven.cbegin(), mueven.cend());
    while (!pendientes.isEmpty()) {
        const QString r = pendientes.takeLast();
        for (const QString &u : usadoPor.value(r))
            if (!mueven.contains(u)) {
                mueven.insert(u);
                pendientes.append(u);
            }
    }
    return mueven;
}

}  // namespace

QString RechazoFuenteDatos(const QString &sql, db::Database &datos, db::Transaction *tr)
{
    QString t = SinLiterales(sql);
    while (t.endsWith(u';'))
        t = t.chopped(1).trimmed();
    static const QRegularExpression consulta(QStringLiteral("^(SELECT|WITH)\\b"));
    static const QRegularExpression generador(QStringLiteral("\\bGEN_ID\\s*\\(|\\bNEXT\\s+VALUE\\s+FOR\\b"));
    if (!consulta.match(t).hasMatch() || t.contains(u';') || generador.match(t).hasMatch())
        return QString::fromUtf8(kFuenteNoConsulta);
    const QSet<QString> mueven = QueMuevenGeneradores(datos, tr);
    // A routine or view is reached where a call or a table goes: a name before "(", or
    // after FROM, JOIN or a comma of a FROM list; a column (V.CODREMESAS, or a bare one in
    // the select list) may share a procedure's name.
    static const QRegularExpression pieza(QStringLiteral("[A-Z_][A-Z0-9_$]*|[(),.]"));
    QStringList piezas;
    for (auto it = pieza.globalMatch(t); it.hasNext();)
        piezas << it.next().captured();
    QList<QString> clausula{QString()};  // the latest SELECT or FROM per depth of brackets
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        const QString &p = piezas[i];
        if (p == QLatin1String("(")) {
            clausula.append(QString());
            continue;
        }
        if (p == QLatin1String(")")) {
            if (clausula.size() > 1)
                clausula.removeLast();
            continue;
        }
        if (p == QLatin1String("SELECT") || p == QLatin1String("FROM") || p == QLatin1String("WHERE")
            || p == QLatin1String("GROUP") || p == QLatin1String("ORDER") || p == QLatin1String("HAVING")
            || p == QLatin1String("ON") || p == QLatin1String("UNION") || p == QLatin1String("PLAN")) {
            clausula.last() = p;
            continue;
        }
        if (!mueven.contains(p))
            continue;
        const QString antes = i > 0 ? piezas[i - 1] : QString();
        const QString despues = i + 1 < piezas.size() ? piezas[i + 1] : QString();
        if (antes == QLatin1String("."))
            continue;
        if (despues == QLatin1String("(") || antes == QLatin1String("FROM") || antes == QLatin1String("JOIN")
            || (antes == QLatin1String(",") && clausula.last() == QLatin1String("FROM")))
            return QString::fromUtf8(kFuenteNoConsulta) + QStringLiteral(": %1 usa un generador").arg(p);
    }
    return {};
}
