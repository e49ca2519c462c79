/*
 * Defines the shared data module and the installation region. The constructor binds both queries
 * to datos and the shared transaction, and hooks each database's pre-connect step to set its file
 * name. Conecta and Desconecta then open and close the connections in a fixed order.
 */
#include "core/Tdm.h"

#include "core/Ajustes.h"

TRegion Region;

bool PuntoEsComaDecimal()
{
    return Region.Pais.compare(QStringLiteral("España"), Qt::CaseInsensitive) == 0;
}
Tdm *dm = nullptr;

namespace {
const char *const kSwift = "select swift from comun_bancos where codbanco =:banco ";
}

Tdm::Tdm()
    : qryTrabajo(&datos, &transacion), qryDatos_Swift(&datos, &transacion)
{
    datos.setDefaultTransaction(&transacion);
    dbInformes.setDefaultTransaction(&transacion);
    datos.beforeConnect.add([this](db::Database &d) { datosBeforeConnect(d); });
    dbInformes.beforeConnect.add([this](db::Database &d) { dbInformesBeforeConnect(d); });
    // Imagenes reuses the templates hook, so it opens the same file as dbInformes.
    Imagenes.beforeConnect.add([this](db::Database &d) { dbInformesBeforeConnect(d); });
    // Ends by itself when the last query using it closes; the main window keeps the
    // firm's table open from the login to exit, so in the program this never happens.
    transacion.setCommitWhenIdle(true);
    qryDatos_Swift.setSql(QString::fromLatin1(kSwift));
}

Tdm::~Tdm()
{
    // Errors from closing are swallowed here so that the destructor never throws.
    try {
        Desconecta();
    } catch (...) {
    }
}

void Tdm::datosBeforeConnect(db::Database &d) { d.setDatabaseName(FicheroDatos(UbicacionBD)); }

void Tdm::dbInformesBeforeConnect(db::Database &d)
{
    // Opening either dbInformes or Imagenes sets the country, which makes PuntoEsComaDecimal true
    // from then on.
    Region.Pais = QStringLiteral("España");
    d.setDatabaseName(FicheroInformes(UbicacionBD));
}

void Tdm::Conecta()
{
    datos.open();
    dbInformes.open();
    transacion.start();
}

void Tdm::Desconecta()
{
    // The queries are closed before their database, and the shared transaction is committed last.
    qryTrabajo.close();
    qryDatos_Swift.close();
    if (datos.isOpen())
        datos.close();
    if (dbInformes.isOpen())
        dbInformes.close();
    if (Imagenes.isOpen())
        Imagenes.close();
    if (transacion.isActive())
        transacion.commit();
}
