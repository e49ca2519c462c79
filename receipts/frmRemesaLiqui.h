#pragma once
// "Fichero de Liquidaciones": every remittance with its receipts, printed with the budget
// lines and the concept lines each receipt charged.
//
//     RemesasLiquidacion();
#include "core/wndMantenimientoSQL.h"
#include "platform/report/QueryDataset.h"

class QGroupBox;

class TfrmRemesaLiqui : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    explicit TfrmRemesaLiqui(QWidget *owner = nullptr);

    db::Query qryRecibos;    // the receipts of the current remittance
    db::Query qryGastos;     // the budget lines of the current receipt
    db::Query qryConceptos;  // the concept lines of the current receipt
    db::Query tbEmpresa;
    ui::DataSource dsRecibos{&qryRecibos};
    QGroupBox *gbRecibos;
    ui::DbGrid *grRecibos;

    void Abre();
    void Imprimir();
    void FormShow() override;

private:
    report::QueryDataset fsDatos_, fsVolunta_, fsGastos_, fsAtrivar_, fsEmpresa_;
};

void RemesasLiquidacion();
