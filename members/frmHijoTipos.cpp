/*
 * Builds the shared code-and-description window. The data tab holds a read-only code and an
 * upper-case description of at most 35 characters, and the list tab holds a grid over the same
 * data source. PaginasBloqueadas is built over both tabs and qryDatos, and every tab change goes
 * through it. Inserting shows the data tab and disables the list tab, and saving or cancelling
 * enables it again. A blank description stops the save with the message text and kind given by the
 * caller.
 */
#include "members/frmHijoTipos.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"

TfrmHijoTipos::TfrmHijoTipos(const QString &tituloListado, int tipoAviso, QWidget *owner,
                             const QString &tituloDatos, const QString &aviso)
    : TfrmHijoM(owner), tipoAviso_(tipoAviso), aviso_(aviso)
{
    bBuscar->setVisible(false);
    bimprimir->setVisible(false);
    qryDatos.setUpdateObject(&IBUpdateSQL1);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsDatos = new QWidget;
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    edCodigo = new ui::DbEdit(&dsDatos, QStringLiteral("CODIGO"), tsDatos);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setReadOnly(true);
    edCodigo->setMaximumWidth(90);
    edDescripcion = new ui::DbEdit(&dsDatos, QStringLiteral("DESCRIPCION"), tsDatos);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setUpperCase(true);
    edDescripcion->setMaxLength(35);
    edDescripcion->setMinimumWidth(340);
    auto *f = new QFormLayout(tsDatos);
    f->addRow(QStringLiteral("Código"), edCodigo);
    f->addRow(QStringLiteral("Descripción"), edDescripcion);
    PageControl1->addTab(tsDatos, tituloDatos);

    tsListado = new QWidget;
    tsListado->setObjectName(QStringLiteral("tsListado"));
    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    modelo->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    cxGrid1 = new ui::DbGrid(modelo, tsListado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumnWidth(0, 70);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumSize(460, 300);
    auto *vl = new QVBoxLayout(tsListado);
    vl->addWidget(cxGrid1);
    PageControl1->addTab(tsListado, tituloListado);

    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);

    // This is created only after both tabs exist, because MuestraPagina goes through it and the
    // double-click and the first page choice below depend on it.
    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { MuestraPagina(0); });
    // The window opens on the list tab, index 1.
    MuestraPagina(1);
}

void TfrmHijoTipos::bInsertClick()
{
    // The data tab is made current before the list tab is disabled, so the disabled tab is never
    // the one showing.
    MuestraPagina(0);
    PageControl1->setTabEnabled(1, false);
    TfrmHijoM::bInsertClick();
    edDescripcion->setFocus();
}

void TfrmHijoTipos::bPostClick()
{
    MuestraPagina(0);
    // A description of only spaces counts as empty. The notice is shown, focus goes back to the
    // description, and the row stays in edit with the list tab still disabled.
    if (edDescripcion->text().trimmed().isEmpty()) {
        MuestraMensaje(aviso_, tipoAviso_, mbOK);
        edDescripcion->setFocus();
        return;
    }
    TfrmHijoM::bPostClick();
    // The list tab is enabled again only after the base save returns.
    PageControl1->setTabEnabled(1, true);
}

void TfrmHijoTipos::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    // As with saving, the list tab is enabled again after the base cancel.
    PageControl1->setTabEnabled(1, true);
}
