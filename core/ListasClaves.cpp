/*
 * Splits key lists into IN-list chunks and fills the attachment's table SELECCION_CLAVES through
 * the LLENA_SELECCION_CLAVES procedure. ListasDeClaves packs distinct keys into comma-separated
 * texts no longer than the procedure's parameter. SeleccionClaves empties the table, then runs the
 * procedure once per text, and empties the table again in its destructor.
 */
#include "core/ListasClaves.h"

#include <QSet>

#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace {
const char *const kVacia = "DELETE FROM SELECCION_CLAVES";
const char *const kLlena = "LLENA_SELECCION_CLAVES";
constexpr int kMaxTextoLista = 32000;  // the procedure's LISTA
}  // namespace

QList<QList<int>> TrozosClaves(const QList<int> &claves, int maximo)
{
    QList<QList<int>> trozos;
    // A maximum below 1 is raised to 1, so the loop always advances.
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
    // The leading " and " lets the caller append the condition straight after an existing WHERE.
    return QStringLiteral(" and ") + columna + QStringLiteral(" in (") + lista + QLatin1Char(')');
}

QStringList CondicionesClaves(const QString &columna, const QList<int> &claves, int maximo)
{
    QStringList condiciones;
    for (const QList<int> &t : TrozosClaves(claves, maximo))
        condiciones.append(CondicionClaves(columna, t));
    return condiciones;
}

QString CondicionSeleccionClaves(const QString &columna)
{
    return QStringLiteral(" and ") + columna + QStringLiteral(" in (select s.CLAVE from SELECCION_CLAVES s)");
}

QStringList ListasDeClaves(const QList<int> &claves, int *cuantas)
{
    QStringList listas;
    QSet<int> vistas;
    vistas.reserve(claves.size());
    QString lista;
    for (int clave : claves) {
        // A repeated key is skipped, so each key keeps the position of its first appearance.
        if (vistas.contains(clave))
            continue;
        vistas.insert(clave);
        const QString texto = QString::number(clave);
        // The +1 counts the comma. Example: a 31,998-character text and a 5-digit key need 32,004
        // characters, so that key starts a new text.
        if (lista.size() + texto.size() + 1 > kMaxTextoLista) {
            listas.append(lista);
            lista.clear();
        }
        if (!lista.isEmpty())
            lista += QLatin1Char(',');
        lista += texto;
    }
    if (!lista.isEmpty())
        listas.append(lista);
    // The count is of distinct keys, the size of the seen set.
    if (cuantas)
        *cuantas = int(vistas.size());
    return listas;
}

SeleccionClaves::SeleccionClaves(db::Database &db, db::Transaction &tr, const QList<int> &claves) : db_(db), tr_(tr)
{
    db::Query q(&db_, &tr_);
    q.setSql(QLatin1String(kVacia));
    q.execSql();
    db::StoredProc llena(&db_, QLatin1String(kLlena));
    llena.setTransaction(&tr_);
    // Prepared once and reused for each text.
    llena.prepare();
    for (const QString &lista : ListasDeClaves(claves, &cuantas_)) {
        llena.paramByName(QStringLiteral("LISTA")).setValue(lista);
        llena.execProc();
    }
}

SeleccionClaves::~SeleccionClaves()
{
    // Emptying the table is attempted and any exception is dropped, so the destructor never
    // throws.
    try {
        db::Query q(&db_, &tr_);
        q.setSql(QLatin1String(kVacia));
        q.execSql();
    } catch (...) {
        // The attachment may be gone; its temporary rows went with it.
    }
}
