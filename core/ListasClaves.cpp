#include "core/ListasClaves.h"

#include <QSet>

#include "platform/db/Query.h"

namespace {
const char *const kVacia = "DELETE FROM SELECCION_CLAVES";
const char *const kInserta = "UPDATE OR INSERT INTO SELECCION_CLAVES (CLAVE) VALUES (:CLAVE) MATCHING (CLAVE)";
}  // namespace

QList<QList<int>> TrozosClaves(const QList<int> &claves, int maximo)
{
    QList<QList<int>> trozos;
    if (maximo < 1)
        maximo = 1;
    for (int i = 0; i < claves.size(); i += maximo)
        trozos.append(claves.mid(i, maximo));
    return trozos;
}

QString CondicionClaves(const QString &columna, const QList<int> &trozo)
{
    QString lista;
    lista.reserve(trozo.size() * 8);
    for (int i = 0; i < trozo.size(); ++i) {
        if (i)
            lista += QLatin1Char(',');
        lista += QString::number(trozo[i]);
    }
    return QStringLiteral(" and ") + columna + QStringLiteral(" in (") + lista + QLatin1Char(')');
}

QStringList CondicionesClaves(const QString &columna, const QList<int> &claves, int maximo)
{
    QStringList condiciones;
    for (const QList<int> &t : TrozosClaves(claves, maximo))
        condiciones.append(CondicionClaves(columna, t));
    return condiciones;
}

SeleccionClaves::SeleccionClaves(db::Database &db, db::Transaction &tr, const QList<int> &claves) : db_(db), tr_(tr)
{
    db::Query q(&db_, &tr_);
    q.setSql(QLatin1String(kVacia));
    q.execSql();
    q.setSql(QLatin1String(kInserta));
    for (int clave : claves) {
        q.paramByName(QStringLiteral("CLAVE")).setValue(clave);
        q.execSql();
    }
    cuantas_ = int(QSet<int>(claves.begin(), claves.end()).size());
}

SeleccionClaves::~SeleccionClaves()
{
    try {
        db::Query q(&db_, &tr_);
        q.setSql(QLatin1String(kVacia));
        q.execSql();
    } catch (...) {
        // The attachment may be gone; its temporary rows went with it.
    }
}
