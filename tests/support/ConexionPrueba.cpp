/*
 * Opens the two fresh test database copies under one shared transaction. It also provides one-shot
 * statement and single-value helpers over db::Query, and a second attachment with a transaction of
 * its own. Each destructor rolls back what is left open and swallows any exception the rollback
 * throws.
 */
#include "support/ConexionPrueba.h"

#include "support/ModuloDatosPrueba.h"
#include "support/ServidorFirebird.h"

#include "platform/db/Query.h"

namespace prueba {

ConexionPrueba::ConexionPrueba(bool conMuestra) : bases_(conMuestra)
{
    datos_.setDatabaseName(bases_.ficheroDatos());
    informes_.setDatabaseName(bases_.ficheroInformes());
    // Both databases share tr_, so one start and one rollback cover them both; the transaction
    // starts only after both are open.
    datos_.setDefaultTransaction(&tr_);
    informes_.setDefaultTransaction(&tr_);
    datos_.open();
    informes_.open();
    tr_.start();
}

ConexionPrueba::~ConexionPrueba()
{
    try {
        tr_.rollback();
    } catch (...) {
    }
}

qint64 ejecutaSql(db::Database &bd, const QString &sql, db::Transaction *tr)
{
    db::Query q(&bd, tr);
    q.setSql(sql);
    return q.execSql();
}

QVariant primerValor(db::Database &bd, const QString &sql, db::Transaction *tr)
{
    db::Query q(&bd, tr);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

OtroPuesto::OtroPuesto(const QString &fichero, bool inicia) : bd(fichero)
{
    // Only a path starting with '/' is set up for the server engine, and only while a server is
    // running; any other name is opened as given.
    if (ServidorFirebird *s = EnElServidor::servidor(); s && fichero.startsWith(QLatin1Char('/')))
        s->configura(bd, fichero);
    bd.setDefaultTransaction(&tr);
    bd.open();
    if (inicia)
        tr.start();
}

OtroPuesto::~OtroPuesto()
{
    try {
        if (tr.isActive())
            tr.rollback();
    } catch (...) {
    }
}

qint64 ConexionPrueba::ejecuta(const QString &sql) { return ejecutaSql(datos_, sql); }

QVariant ConexionPrueba::valor(const QString &sql) { return primerValor(datos_, sql); }

}  // namespace prueba
