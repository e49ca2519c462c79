/*
 * Runs single statements and stored procedures on the data module's shared database and
 * transaction, each input bound by name. The free functions build a new query or procedure for
 * every call. Preparadas keeps one prepared query per distinct SQL text and one procedure per name
 * for as long as it lives, so repeated calls only bind inputs and run.
 */
#include "receipts/SentenciasRemesa.h"

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace remesa_sql {

void Prepara(db::Query &q, const QString &sql, Entradas entradas)
{
    q.setSql(sql);
    // Each name must match a parameter in the statement text; the inputs are bound in the order
    // given.
    for (const auto &[nombre, valor] : entradas)
        q.paramByName(QLatin1String(nombre)).setValue(valor);
}

QVariant Valor(const QString &sql, Entradas entradas)
{
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, sql, entradas);
    q.open();
    // A result with no rows gives a null QVariant, never a zero, so callers can tell no row apart
    // from a stored 0.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

QVariant Valor(const char *sql, Entradas entradas) { return Valor(QString::fromLatin1(sql), entradas); }

void Sentencia(const char *sql, Entradas entradas)
{
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, QLatin1String(sql), entradas);
    q.execSql();
}

void Procedimiento(const char *nombre, Entradas entradas)
{
    db::StoredProc sp(&dm->datos, QLatin1String(nombre));
    sp.setTransaction(&dm->transacion);
    sp.prepare();
    for (const auto &[param, valor] : entradas)
        sp.paramByName(QLatin1String(param)).setValue(valor);
    sp.execProc();
}

QString Texto(db::Query &q, const char *campo) { return q.fieldByName(QLatin1String(campo)).asString().trimmed(); }

Preparadas::Preparadas() = default;
Preparadas::~Preparadas() = default;

db::Query &Preparadas::consulta(const char *sql, Entradas entradas)
{
    // operator[] inserts an empty pointer the first time a text is seen, so that text is set and
    // prepared only once.
    std::unique_ptr<db::Query> &q = consultas_[QLatin1String(sql)];
    if (!q) {
        q = std::make_unique<db::Query>(&dm->datos, &dm->transacion);
        q->setSql(QLatin1String(sql));
        q->prepare();
    }
    for (const auto &[nombre, valor] : entradas)
        q->paramByName(QLatin1String(nombre)).setValue(valor);
    return *q;
}

db::Query &Preparadas::abre(const char *sql, Entradas entradas)
{
    db::Query &q = consulta(sql, entradas);
    q.open();
    return q;
}

QVariant Preparadas::valor(const char *sql, Entradas entradas)
{
    db::Query &q = abre(sql, entradas);
    const QVariant v = q.isEmpty() ? QVariant() : q.field(0).value();
    // Unlike abre, valor closes its cursor itself, so the cached query is ready for the next call.
    q.close();
    return v;
}

void Preparadas::sentencia(const char *sql, Entradas entradas) { consulta(sql, entradas).execSql(); }

void Preparadas::procedimiento(const char *nombre, Entradas entradas)
{
    // Procedures are cached by name the same way, bound to the shared transaction once when first
    // created.
    std::unique_ptr<db::StoredProc> &sp = procedimientos_[QLatin1String(nombre)];
    if (!sp) {
        sp = std::make_unique<db::StoredProc>(&dm->datos, QLatin1String(nombre));
        sp->setTransaction(&dm->transacion);
        sp->prepare();
    }
    for (const auto &[param, valor] : entradas)
        sp->paramByName(QLatin1String(param)).setValue(valor);
    sp->execProc();
}

}  // namespace remesa_sql
