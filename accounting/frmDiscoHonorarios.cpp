/*
 * Lists the fee remittances in the upper grid and the invoices of the current remittance in the
 * lower one, both through the two-grid maintenance base. A remittance is deleted through
 * qryDatos's update object. An invoice is deleted only with its own button, and only after a
 * confirmation. "Generar fichero" hands the current remittance's number to the SEPA file writer.
 * RemesasHonorarios opens the remittances before it shows the window modally.
 */
#include "accounting/frmDiscoHonorarios.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "accounting/frmSepaHonorarios.h"
#include "core/Tdm.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// Newest remittance first, so the list opens on the latest one.
const char *const kRemesas =
    "SELECT REMESA, TEXTOREMESA, FECHAFACTURA, FECHAEMISION, FECHACARGO FROM HONORARIO_REMESA ORDER BY REMESA DESC";
const char *const kRemesaDelete = "DELETE FROM HONORARIO_REMESA WHERE REMESA = :OLD_REMESA";
// Bound to the current remittance through :REMESA, with the invoices in invoice-number order.
const char *const kFacturas =
    "SELECT CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA, FECHAEMISION, REMESA"
    " FROM HONORARIO_FACTURAS WHERE REMESA = :REMESA ORDER BY NUMEROFACTURA";
const char *const kFacturaDelete = "DELETE FROM HONORARIO_FACTURAS WHERE CODFACTURA = :OLD_CODFACTURA";

}  // namespace

TfrmDiscoHonorarios::TfrmDiscoHonorarios(QWidget *owner) : TwndMantenimiento2SQL(owner)
{
    setObjectName(QStringLiteral("frmDiscoHonorarios"));
    setWindowTitle(QStringLiteral("Remesa de facturas (domiciliadas) para cobrar por banco"));
    qryDatos.setSql(QLatin1String(kRemesas));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kRemesaDelete));
    // Attaching the update object lets a deletion in the upper grid run kRemesaDelete, with the
    // deleted row's REMESA as :OLD_REMESA.
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    qryDatos2.setSql(QLatin1String(kFacturas));
    IBUpdateSQL2.setDeleteSql(QLatin1String(kFacturaDelete));
    qryDatos2.setUpdateObject(&IBUpdateSQL2);

    // Toolbar: Borrar, Anterior, Siguiente, Buscar, Generar fichero, Cerrar.
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton7, dxBarLargeButton8, dxBarLargeButton9})
        a->setVisible(false);
    // The five hidden buttons stay out of the bar. The new action is made through the bar manager
    // so it can be placed among the remaining items.
    bGenerarFichero = dxBarManager1->addItem(
        QStringLiteral("bGenerarFichero"), QStringLiteral("Generar fichero"),
        QStringLiteral("Genera el fichero SEPA de la remesa para el banco"), true,
        QIcon::fromTheme(QStringLiteral("document-export"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
    // The dock is cleared first, so only these six items show, in this order.
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2, {dxBarLargeButton3, dxBarLargeButton4, dxBarLargeButton5,
                                             dxBarLargeButton6, bGenerarFichero, dxBarLargeButton10});
    ui::onClick(bGenerarFichero, [this] { GenerarFichero(); });
    // The lower grid's add, edit and delete buttons are hidden, so an invoice can only be removed
    // with bEliminaFactura, which is inserted first in Panel4's row.
    btnAlta2->hide();
    btnModi2->hide();
    btnBorrar2->hide();
    bEliminaFactura = new QToolButton(Panel4);
    bEliminaFactura->setObjectName(QStringLiteral("bEliminaFactura"));
    bEliminaFactura->setToolTip(QStringLiteral("Elimina el registro seleccionado"));
    bEliminaFactura->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    static_cast<QHBoxLayout *>(Panel4->layout())->insertWidget(0, bEliminaFactura);
    connect(bEliminaFactura, &QToolButton::clicked, this, [this] { ui::guarded([this] { EliminaFactura(); }); });

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("FECHAFACTURA"), QStringLiteral("Fecha Factura"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emision"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo"), ui::DatasetModel::Date);
    ui::DatasetModel *m2 = grTabla2->datasetModel();
    m2->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    m2->addColumn(QStringLiteral("CODCOMUNIDAD"), QStringLiteral("Asociacion"), ui::DatasetModel::Integer);
    m2->addColumn(QStringLiteral("FECHAFACTURA"), QStringLiteral("Fecha Factura"), ui::DatasetModel::Date);
    m2->addColumn(QStringLiteral("NUMEROFACTURA"), QStringLiteral("Numero"));
    m2->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emision"), ui::DatasetModel::Date);
}

void TfrmDiscoHonorarios::FormShow()
{
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    // The search field of each grid, set before the base FormShow runs.
    Campos2[0] = {QStringLiteral("descripcion"), QStringLiteral("Descripción")};
    TwndMantenimiento2SQL::FormShow();
}

void TfrmDiscoHonorarios::EliminaFactura()
{
    // With the invoices closed or empty there is nothing to delete and nothing is asked.
    if (!qryDatos2.isOpen() || qryDatos2.isEmpty())
        return;
    if (MuestraMensaje(QString::fromUtf8(kEliminarRegistro).trimmed(), mtWarning, mbYesNo) != mrYes)
        return;
    // Deletes the current row of qryDatos2, with kNoEliminarM as the message text passed along.
    EliminaRegistro(qryDatos2, QString::fromUtf8(kNoEliminarM));
}

void TfrmDiscoHonorarios::GenerarFichero()
{
    // With no remittance selected no file is generated.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    GeneraFicheroHonorarios(this, qryDatos.fieldByName(QStringLiteral("REMESA")).asInteger());
}

void RemesasHonorarios()
{
    // The window lives on the stack, so it is destroyed when the modal run returns. qryDatos is
    // opened before showing, so the grid starts filled.
    TfrmDiscoHonorarios w;
    w.FormTipo = ftMantenimiento;
    w.qryDatos.open();
    ui::runModal(w);
}
