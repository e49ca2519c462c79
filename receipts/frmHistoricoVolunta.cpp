/*
 * Shows the movement history rows of one receipt in a read-only grid, newest first by code. The
 * query feeds dsHistorico, which feeds the grid through a DatasetModel. Abre must be given the
 * receipt code before the modal run, as MuestraHistoricoRecibo does.
 */
#include "receipts/frmHistoricoVolunta.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kHistorico =
    "SELECT CODIGO, FECHA, MAQUINA, MOVIMIENTO, IMPORTE FROM VOLUNTA_HISTORICO "
    "WHERE CODRECAUDACION = :CODRECAUDACION ORDER BY CODIGO DESC";

}  // namespace

TfrmHistoricoVolunta::TfrmHistoricoVolunta(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryHistorico(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmHistoricoVolunta"));
    setWindowTitle(QStringLiteral("Histórico de movimientos del Recibo"));
    resize(760, 360);
    qryHistorico.setSql(QLatin1String(kHistorico));
    auto *raiz = new QVBoxLayout(this);
    // Shows four of the selected columns, with date and money formatting. CODIGO is selected but
    // not shown.
    auto *modelo = new ui::DatasetModel(&dsHistorico);
    modelo->addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha Movimiento"), ui::DatasetModel::Date);
    modelo->addColumn(QStringLiteral("MAQUINA"), QStringLiteral("Ordenador"));
    modelo->addColumn(QStringLiteral("MOVIMIENTO"), QStringLiteral("Movimiento"));
    modelo->addColumn(QStringLiteral("IMPORTE"), QStringLiteral("Importe Movimiento"), ui::DatasetModel::Money);
    cxGrid1 = new ui::DbGrid(modelo, this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(cxGrid1);
    bSalir = ui::addButtonRow(raiz, this, {{"bSalir", QStringLiteral("&Salir")}})[0];
    ui::onClick(bSalir, [this] { close(); });
}

void TfrmHistoricoVolunta::Abre(int codRecaudacion)
{
    // The query is closed before its parameter is rebound, so Abre can be called again for another
    // receipt.
    qryHistorico.close();
    qryHistorico.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codRecaudacion);
    qryHistorico.open();
}

void MuestraHistoricoRecibo(int codRecaudacion)
{
    TfrmHistoricoVolunta w;
    w.Abre(codRecaudacion);
    ui::runModal(w);
}
