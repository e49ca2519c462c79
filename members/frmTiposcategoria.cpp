/*
 * Edits the member categories in TfrmHijoTipos's window, with fixed statements on TIPO_CATEGORIA
 * in no set order; a new row's CODIGO comes from the procedure CODTIPO_CATEGORIA.
 * MostrarTiposCategoria shows the window modally with its rows loaded.
 */
#include "members/frmTiposcategoria.h"

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"

namespace {
const char *const kSelect = "select * from tipo_categoria";
const char *const kInsert = "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (:CODIGO, :DESCRIPCION)";
const char *const kModify = "UPDATE TIPO_CATEGORIA SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM TIPO_CATEGORIA WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM TIPO_CATEGORIA WHERE CODIGO = :CODIGO";
}  // namespace

// The same text serves as the list tab's caption and as the window title.
TfrmTiposcategoria::TfrmTiposcategoria(QWidget *owner)
    : TfrmHijoTipos(QStringLiteral("Tipos de categorias de los socios"), mtConfirmation, owner),
      spCodigo(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmTiposcategoria"));
    setWindowTitle(QStringLiteral("Tipos de categorias de los socios"));
    qryDatos.setSql(QLatin1String(kSelect));
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    spCodigo.setStoredProcName(QStringLiteral("CODTIPO_CATEGORIA"));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
}

// Runs the procedure once for every new row and reads its output parameter by the name CODIGO.
void TfrmTiposcategoria::qryDatosNewRecord(db::Query &q)
{
    spCodigo.execProc();
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodigo.paramByName(QStringLiteral("CODIGO")).asInteger());
}

void MostrarTiposCategoria()
{
    AbreVentanaModal<TfrmTiposcategoria>([](TfrmTiposcategoria &w) { w.qryDatos.open(); });
}
