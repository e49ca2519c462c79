#pragma once
// The movement history of one receipt, newest first: "Histórico de movimientos del Recibo".
//
//     MuestraHistoricoRecibo(codRecaudacion);
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QPushButton;
namespace ui {
class DbGrid;
}

class TfrmHistoricoVolunta : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmHistoricoVolunta(QWidget *owner = nullptr);

    db::Query qryHistorico;
    ui::DataSource dsHistorico{&qryHistorico};
    ui::DbGrid *cxGrid1;
    QPushButton *bSalir;

    void Abre(int codRecaudacion);
};

void MuestraHistoricoRecibo(int codRecaudacion);
