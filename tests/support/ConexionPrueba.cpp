#include "support/ConexionPrueba.h"

#include "platform/db/Query.h"

namespace prueba {

ConexionPrueba::ConexionPrueba(bool conMuestra) : bases_(conMuestra)
{
    datos_.setDatabaseName(bases_.ficheroDatos());
    informes_.setDatabaseName(bases_.ficheroInformes());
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

qint64 ConexionPrueba::ejecuta(const QString &sql)
{
    db::Query q(&datos_);
    q.setSql(sql);
    return q.execSql();
}

QVariant ConexionPrueba::valor(const QString &sql)
{
    db::Query q(&datos_);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

}  // namespace prueba
