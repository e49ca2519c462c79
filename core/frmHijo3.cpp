/*
 * Builds a record window around an editable grid of qryDatos on a "Datos" tab, with IBUpdateSQL1
 * as its update object. The save, delete and close handlers replace TfrmHijoM's with their own
 * order of steps. No on the save question drops the pending changes. A delete is applied without
 * its own commit, and closing applies only qryDatos.
 */
#include "core/frmHijo3.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"

namespace {
// The \r\n breaks the message across two lines.
const char *const kNoEliminar3 = "Este registro no se puede eliminar porque está incluido en otras \r\ntablas";
}

TfrmHijo3::TfrmHijo3(QWidget *owner)
    : TfrmHijoBase(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      spCodigo(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmHijo3"));
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    // Closes the window without freeing it: the opener owns it.
    ui::onClick(bsalir, [this] { btnSalirClick(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Datos"));
    cxGrid1DBTableView1 = new ui::DatasetModel(&dsDatos);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setEditable(true);
    cxGrid1 = new ui::DbGrid(cxGrid1DBTableView1, TabSheet1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Several rows can be selected, though a delete acts on the current one.
    cxGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Columns share the grid's width, hence no horizontal scroll bar.
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto *l = new QVBoxLayout(TabSheet1);
    l->addWidget(cxGrid1);
    cuerpo()->addWidget(PageControl1, 1);
    resize(600, 400);
    FormCreate();
}

void TfrmHijo3::FormCreate()
{
    // Dates keep whatever format is set; only currency and separators are changed.
    PonFormatos(false);
}

void TfrmHijo3::bPostClick()
{
    if (MuestraMensaje(QString::fromUtf8(kGrabarCambios), mtConfirmation, mbYesNo) != mrYes) {
        // Drops the cached changes and returns the toolbar to browsing, instead of leaving the
        // edit open.
        qryDatos.cancelUpdates();
        EstadoNavegacion();
        return;
    }
    GrabaConfirmado();
}

void TfrmHijo3::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (MuestraMensaje(QString::fromUtf8(kEliminarRegistro), mtConfirmation, mbYesNo) != mrYes)
        return;
    EliminaConfirmado(kNoEliminar3, false);  // durable with the next commit
}

bool TfrmHijo3::FormClose()
{
    // Other queries registered through RegistraConsulta are not applied here.
    return AplicaAlCerrar({&qryDatos});
}
