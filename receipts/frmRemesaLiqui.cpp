/*
 * Lists every remittance, newest key first, with the receipts of the current one ordered by holder
 * name, and prints the liquidation report for the current remittance. The queries form a chain:
 * the remittance list drives the receipts, and the current receipt drives both its concept lines
 * and the association expense rows. Each detail is opened by its master's afterOpen hook, so
 * opening the list fills the whole window. All five queries are handed to the report under fixed
 * names.
 */
#include "receipts/frmRemesaLiqui.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "members/AbreVentana.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// No association filter is applied, so remittances of every association are listed.
const char *const kRemesas =
    "SELECT CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA, CODCOMUNIDAD "
    "FROM REMESAS ORDER BY CODREMESAS DESC";
const char *const kRecibos = "SELECT * FROM VOLUNTA WHERE CODREMESAS = :CODREMESAS ORDER BY APEYNOM";
// The expense rows take three parameters, while the concept lines take only the receipt key; both
// queries are tied to qryRecibos as their master.
const char *const kGastos =
    "SELECT * FROM REMESA_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODPRESUPUESTO "
    "AND CODREMESAS = :CODREMESAS ORDER BY CODIGO";
const char *const kConceptos = "SELECT * FROM ATRIVAR_R WHERE CODRECAUDACION = :CODRECAUDACION ORDER BY CODCONCEPTO";
const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kInforme = "aso_liquidacion";

}  // namespace

TfrmRemesaLiqui::TfrmRemesaLiqui(QWidget *owner)
    : TwndMantenimientoSQL(owner),
      qryRecibos(&dm->datos, &dm->transacion),
      qryGastos(&dm->datos, &dm->transacion),
      qryConceptos(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsVolunta_(&qryRecibos),
      fsGastos_(&qryGastos),
      fsAtrivar_(&qryConceptos),
      fsEmpresa_(&tbEmpresa)
{
    setObjectName(QStringLiteral("frmRemesaLiqui"));
    setWindowTitle(QStringLiteral("Fichero de Liquidaciones"));
    resize(1100, 720);
    qryDatos.setSql(QLatin1String(kRemesas));
    qryRecibos.setSql(QLatin1String(kRecibos));
    qryRecibos.setMasterSource(&qryDatos);
    qryGastos.setSql(QLatin1String(kGastos));
    // Both the expenses and the concept lines follow the same current receipt, as siblings rather
    // than a chain.
    qryGastos.setMasterSource(&qryRecibos);
    qryConceptos.setSql(QLatin1String(kConceptos));
    qryConceptos.setMasterSource(&qryRecibos);
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    qryDatos.afterOpen.add([this](db::Query &) {
        if (!qryRecibos.isOpen())
            qryRecibos.open();
    });
    // Opening the receipts opens both of its details; the isOpen checks leave an already open
    // detail as it is.
    qryRecibos.afterOpen.add([this](db::Query &) {
        if (!qryGastos.isOpen())
            qryGastos.open();
        if (!qryConceptos.isOpen())
            qryConceptos.open();
    });

    // Five inherited bar buttons are hidden and the dock refilled, so only the listed five buttons
    // show, in this order.
    for (QAction *a : {dxBarLargeButton1, dxBarLargeButton2, dxBarLargeButton3, dxBarLargeButton7, dxBarLargeButton8})
        a->setVisible(false);
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2,
                         {dxBarLargeButton4, dxBarLargeButton5, dxBarLargeButton6, dxBarLargeButton9, dxBarLargeButton10});

    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa"));
    m->addColumn(QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("NUMERORECIBOS"), QStringLiteral("Registros"), ui::DatasetModel::Integer);
    m->addColumn(QStringLiteral("EUROTOTAL"), QStringLiteral("Total"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("FALTA"), QStringLiteral("Fecha creación"), ui::DatasetModel::Date);

    // The receipts group goes under the remittance grid with stretch 1, so it takes the spare
    // height.
    gbRecibos = new QGroupBox(QStringLiteral("Recibos de la remesa"), this);
    gbRecibos->setObjectName(QStringLiteral("gbRecibos"));
    auto *v = new QVBoxLayout(gbRecibos);
    auto *mr = new ui::DatasetModel(&dsRecibos, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Titular del recibo"));
    mr->addColumn(QStringLiteral("DEPARTAMENTO"), QStringLiteral("Numero de socio"));
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    grRecibos = new ui::DbGrid(mr, gbRecibos);
    grRecibos->setObjectName(QStringLiteral("grRecibos"));
    grRecibos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grRecibos);
    caja->addWidget(gbRecibos, 1);

    ui::onClick(dxBarLargeButton9, [this] { Imprimir(); });
}

void TfrmRemesaLiqui::FormShow()
{
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    TwndMantenimientoSQL::FormShow();
}

void TfrmRemesaLiqui::Abre()
{
    // The firm is closed and reopened on each call, so the printout uses freshly read firm data.
    // Reopening qryDatos last then reopens the receipt chain through the afterOpen hooks.
    tbEmpresa.close();
    tbEmpresa.open();
    qryDatos.close();
    qryDatos.open();
}

void TfrmRemesaLiqui::Imprimir()
{
    // A closed or empty list prints nothing.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    TfrmImprimir imp;
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos_);
    imp.Report->setDataset(QStringLiteral("fsVolunta"), &fsVolunta_);
    imp.Report->setDataset(QStringLiteral("fsGastos"), &fsGastos_);
    // The concept lines reach the report as fsAtrivarXXXX, the name the report is given for them
    // here.
    imp.Report->setDataset(QStringLiteral("fsAtrivarXXXX"), &fsAtrivar_);
    imp.Report->setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa_);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

void RemesasLiquidacion()
{
    // The window is opened modally, with the maintenance mode set and the data loaded by Abre.
    AbreVentanaModal<TfrmRemesaLiqui>([](TfrmRemesaLiqui &w) {
        w.FormTipo = ftMantenimiento;
        w.Abre();
    });
}
