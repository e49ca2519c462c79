#include "support/ModuloDatosPrueba.h"

#include "core/Ajustes.h"
#include "support/ConexionPrueba.h"
#include "correspondence/InformePersonalizado.h"
#include "platform/db/Query.h"

namespace prueba {

namespace {

// Connects as the opening sequence does and keeps the firm's table open, as the main
// window keeps it, so the shared transaction never ends by itself.
std::unique_ptr<db::Query> ConectaComoElPrograma(Tdm &modulo)
{
    modulo.Conecta();
    auto empresa = std::make_unique<db::Query>(&modulo.datos, &modulo.transacion);
    empresa->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    empresa->open();
    return empresa;
}

// Closes what ConectaComoElPrograma opened, committing.
void Desconecta(Tdm &modulo, std::unique_ptr<db::Query> &empresa)
{
    try {
        if (empresa)
            empresa->close();
        modulo.Desconecta();
    } catch (...) {
    }
}

}  // namespace

ModuloDatosPrueba::ModuloDatosPrueba(bool conMuestra, bool conecta) : bases_(conMuestra)
{
    UbicacionBD = bases_.ubicacion();
    RutaCompartida = DerivaRutaCompartida(UbicacionBD);
    dm_ = std::make_unique<Tdm>();
    dm = dm_.get();
    conexionesInforme() = {&dm_->datos, &dm_->dbInformes, &dm_->Imagenes};
    if (conecta)
        empresa_ = ConectaComoElPrograma(*dm_);
}

ModuloDatosPrueba::~ModuloDatosPrueba()
{
    Desconecta(*dm_, empresa_);
    if (dm == dm_.get()) {
        dm = nullptr;
        conexionesInforme() = {};
    }
}

void ModuloDatosPrueba::desconecta()
{
    Desconecta(*dm_, empresa_);
    empresa_.reset();
}

// The files are the first's: UbicacionBD still names them.
OtroModuloDatos::OtroModuloDatos(ModuloDatosPrueba &)
{
    dm_ = std::make_unique<Tdm>();
    en([this] { empresa_ = ConectaComoElPrograma(*dm_); });
}

OtroModuloDatos::~OtroModuloDatos()
{
    en([this] { Desconecta(*dm_, empresa_); });
}

// What the test sets up is committed at once, as another workstation's change would be,
// so that what a window later commits or leaves pending is all the window's own.
qint64 ModuloDatosPrueba::ejecuta(const QString &sql)
{
    const qint64 n = ejecutaSql(dm_->datos, sql, &dm_->transacion);
    if (dm_->transacion.isActive() && !dm_->transacion.inSavepoint())
        dm_->transacion.commitRetaining();
    return n;
}

QVariant ModuloDatosPrueba::valorSinConfirmar(const QString &sql) { return primerValor(dm_->datos, sql, &dm_->transacion); }

qint64 ModuloDatosPrueba::ejecutaInformes(const QString &sql) { return ejecutaSql(dm_->dbInformes, sql, &dm_->transacion); }

QVariant ModuloDatosPrueba::valorInformes(const QString &sql) { return primerValor(dm_->dbInformes, sql, &dm_->transacion); }

QVariant ModuloDatosPrueba::valorDeOtroPuesto(const QString &sql)
{
    OtroPuesto otro(bases_.ficheroDatos());
    return otro.valor(sql);
}

// Nothing is committed first: a save the window left uncommitted is not seen.
QVariant ModuloDatosPrueba::valor(const QString &sql) { return valorDeOtroPuesto(sql); }

}  // namespace prueba
