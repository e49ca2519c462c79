#include "support/ModuloDatosPrueba.h"

#include "core/Ajustes.h"
#include "support/ConexionPrueba.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/db/Query.h"

namespace prueba {

ModuloDatosPrueba::ModuloDatosPrueba(bool conMuestra, bool conecta) : bases_(conMuestra)
{
    UbicacionBD = bases_.ubicacion();
    RutaCompartida = DerivaRutaCompartida(UbicacionBD);
    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    conexionesInforme() = {&dm_->datos, &dm_->dbInformes, &dm_->Imagenes};
    if (conecta) {
        dm_->Conecta();
        empresa_ = std::make_unique<db::Query>(&dm_->datos, &dm_->transacion);
        empresa_->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
        empresa_->open();
    }
}

ModuloDatosPrueba::~ModuloDatosPrueba()
{
    try {
        if (empresa_)
            empresa_->close();
        dm_->Desconecta();
    } catch (...) {
    }
    if (dm == dm_.get()) {
        dm = nullptr;
        conexionesInforme() = {};
    }
}

qint64 ModuloDatosPrueba::ejecuta(const QString &sql) { return ejecutaSql(dm_->datos, sql, &dm_->transacion); }

QVariant ModuloDatosPrueba::valorSinConfirmar(const QString &sql) { return primerValor(dm_->datos, sql, &dm_->transacion); }

qint64 ModuloDatosPrueba::ejecutaInformes(const QString &sql) { return ejecutaSql(dm_->dbInformes, sql, &dm_->transacion); }

QVariant ModuloDatosPrueba::valorInformes(const QString &sql) { return primerValor(dm_->dbInformes, sql, &dm_->transacion); }

QVariant ModuloDatosPrueba::valor(const QString &sql)
{
    if (dm_->transacion.isActive())
        dm_->transacion.commitRetaining();
    db::Transaction otra;
    otra.addDatabase(&dm_->datos);
    otra.start();
    QVariant v = primerValor(dm_->datos, sql, &otra);
    otra.commit();
    return v;
}

}  // namespace prueba
