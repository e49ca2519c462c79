/*
 * Gives three code-and-description tables one shared window class. Each DatosTablaTipos record
 * names the table, its key procedure, the captions and the warning, and TfrmTablaTipos builds the
 * table's select, insert, update, delete and refresh statements from the table name. When the grid
 * starts a new row, the key procedure runs and its first output becomes the row's CODIGO. The
 * Mostrar functions open each table in a modal window with its rows loaded, and NuevaClave runs
 * such a procedure on its own.
 */
#include "members/frmTiposGestion.h"

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"

namespace {

const DatosTablaTipos kServicios = {
    "PROVEEDORES_SERVICIOS", "COD_PROVEEDORES_SERV", "frmProveedor_ser", "Tipo de Servicio de los proveedores",
    "Servicio", "Listado de Sevicios", "Debe indicar el tipo de servicio", mtConfirmation,
};
const DatosTablaTipos kTiposGestion = {
    "GESTIONES_TIPO", "SP_GEN_GESTIONES_TIPO_ID", "frmTipoGestion", "Tipos de gestiones",
    "Tipo Gestión", "Listado tipos de gestiones", "Debe indicar el tipo de gestión", mtConfirmation,
};
const DatosTablaTipos kNotificaciones = {
    "GESTIONES_NOTIFICACION", "SP_GEN_GEST_NOTIFICACION_ID", "frmTiposNotificacion",
    "Tipos de notificación para las gestiones", "Notificación", "Listado tipos de notificación",
    "Debe indicar el tipo de servicio", mtConfirmation,
};

}  // namespace

// The base window takes the list caption, the warning's kind, the data caption and the warning
// text, so the record's fields are passed in another order than they are declared.
TfrmTablaTipos::TfrmTablaTipos(const DatosTablaTipos &d, QWidget *owner)
    : TfrmHijoTipos(QString::fromUtf8(d.tituloListado), d.tipoAviso, owner, QString::fromUtf8(d.tituloDatos),
                    QString::fromUtf8(d.aviso)),
      spCodigo(&dm->datos, &dm->transacion)
{
    setObjectName(QLatin1String(d.nombre));
    setWindowTitle(QString::fromUtf8(d.titulo));
    const QString t = QLatin1String(d.tabla);
    qryDatos.setSql(QStringLiteral("SELECT * FROM %1").arg(t));
    IBUpdateSQL1.setInsertSql(QStringLiteral("INSERT INTO %1 (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)").arg(t));
    // Updates and deletes find the row by OLD_CODIGO, the code as it was read, so a row whose code
    // was edited is still matched.
    IBUpdateSQL1.setModifySql(
        QStringLiteral("UPDATE %1 SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO").arg(t));
    IBUpdateSQL1.setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE CODIGO = :OLD_CODIGO").arg(t));
    IBUpdateSQL1.setRefreshSql(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = :CODIGO").arg(t));
    spCodigo.setStoredProcName(QLatin1String(d.procedimiento));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
}

// The procedure runs once for every row the grid starts, even one later cancelled; its outputs are
// taken by position, so only the first counts, whatever its name.
void TfrmTablaTipos::qryDatosNewRecord(db::Query &q)
{
    spCodigo.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodigo.paramByName(spCodigo.outputNames().value(0)).asInteger());
}

TfrmProveedor_ser::TfrmProveedor_ser(QWidget *owner) : TfrmTablaTipos(kServicios, owner) {}
TfrmTipoGestion::TfrmTipoGestion(QWidget *owner) : TfrmTablaTipos(kTiposGestion, owner) {}
TfrmTiposNotificacion::TfrmTiposNotificacion(QWidget *owner) : TfrmTablaTipos(kNotificaciones, owner) {}

void MostrarServiciosProveedor()
{
    AbreVentanaModal<TfrmProveedor_ser>([](TfrmProveedor_ser &w) { w.qryDatos.open(); });
}

void MostrarTiposGestion()
{
    AbreVentanaModal<TfrmTipoGestion>([](TfrmTipoGestion &w) { w.qryDatos.open(); });
}

void MostrarTiposNotificacion()
{
    AbreVentanaModal<TfrmTiposNotificacion>([](TfrmTiposNotificacion &w) { w.qryDatos.open(); });
}

// Reads the result as qryDatosNewRecord does, on a procedure object made for this call on the
// shared connection and transaction.
int NuevaClave(const QString &procedimiento)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(procedimiento);
    sp.execProc();
    return sp.paramByName(sp.outputNames().value(0)).asInteger();
}
