/*
 * The VAT rate types window: the inherited grid editor, given its select, update statements and
 * columns for COMUN_IVA. A new record gets its CODIGO from stored procedure COD_IVA the moment it
 * starts, and the insert button then moves the grid cursor to that row's description.
 */
#include "core/frmTipoIva.h"

#include <memory>

#include "platform/ui/Interaction.h"

namespace {
const char *const kSelect = "select  * from COMUN_IVA";
const char *const kInsert =
    "INSERT INTO COMUN_IVA (CODIGO, DESCRIPCION, PORCENTAJE) VALUES (:CODIGO, :DESCRIPCION, :PORCENTAJE)";
const char *const kModify =
    "UPDATE COMUN_IVA SET CODIGO = :CODIGO, DESCRIPCION = :DESCRIPCION, PORCENTAJE = :PORCENTAJE "
    "WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM COMUN_IVA WHERE CODIGO = :OLD_CODIGO";
// Rereads a row by its code after it is written.
const char *const kRefresh = "SELECT * FROM COMUN_IVA WHERE CODIGO = :CODIGO";
}  // namespace

TfrmTipoIva::TfrmTipoIva(QWidget *owner) : TfrmHijo3(owner)
{
    setObjectName(QStringLiteral("frmTipoIva"));
    setWindowTitle(QStringLiteral("Tipo de I.V.A."));
    qryDatos.setSql(QString::fromLatin1(kSelect));
    IBUpdateSQL1.setInsertSql(QString::fromLatin1(kInsert));
    IBUpdateSQL1.setModifySql(QString::fromLatin1(kModify));
    IBUpdateSQL1.setDeleteSql(QString::fromLatin1(kDelete));
    IBUpdateSQL1.setRefreshSql(QString::fromLatin1(kRefresh));
    spCodigo.setStoredProcName(QStringLiteral("COD_IVA"));
    // Each new row, from any source, runs the procedure once and so takes one code.
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });

    cxGrid1DBTableView1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    cxGrid1DBTableView1->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    const int porcentaje = cxGrid1DBTableView1->addColumn(QStringLiteral("PORCENTAJE"), QStringLiteral("Porcentaje"),
                                                          ui::DatasetModel::Number);
    // The percentage column accepts values from 0 to 100.
    cxGrid1DBTableView1->setColumnRange(porcentaje, 0, 100);
}

void TfrmTipoIva::qryDatosNewRecord(db::Query &q)
{
    spCodigo.execProc();
    // The procedure's output parameter CODIGO is read after execution and copied into the new row.
    q.fieldByName(QStringLiteral("CODIGO")).setValue(spCodigo.paramByName(QStringLiteral("CODIGO")).asInteger());
}

void TfrmTipoIva::bInsertClick()
{
    // The grid gets the focus before inserting, so the cell placed below is where typing goes.
    cxGrid1->setFocus();
    TfrmHijo3::bInsertClick();
    const QModelIndex celda =
        cxGrid1DBTableView1->index(qryDatos.recNo(), cxGrid1DBTableView1->columnOf(QStringLiteral("DESCRIPCION")));
    cxGrid1->setCurrentIndex(celda);
}

void MostrarTiposIva()
{
    // Owned by unique_ptr, so the window is freed even if the modal loop throws.
    auto w = std::make_unique<TfrmTipoIva>();
    w->qryDatos.open();
    ui::runModal(*w);
}
