#include "receipts/SentenciasRemesa.h"

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace remesa_sql {

void Prepara(db::Query &q, const QString &sql, Entradas entradas)
{
    q.setSql(sql);
    for (const auto &[nombre, valor] : entradas)
        q.paramByName(QLatin1String(nombre)).setValue(valor);
}

QVariant Valor(const QString &sql, Entradas entradas)
{
    db::Query q(&dm->datos, &dm->transacion);
    Prepara(q, sql, entradas);
    q.open();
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

}  // namespace remesa_sql
