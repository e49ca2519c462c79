#pragma once
// The remittances of one association, with the receipts of the current one, their
// concept lines and each line's split by account. "Nuevo" writes a new remittance with
// one receipt for each member ticked in the new-remittance dialog: all of them or
// none (the remittance row is then removed again).
//
//     AbreRemesas();   // asks for the association
#include <QList>

#include "core/wndMantenimiento2SQL.h"
#include "platform/report/QueryDataset.h"

class QLabel;
class QMenu;
class QTabWidget;

class TfrmRemesa : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TfrmRemesa(QWidget *owner = nullptr);

    int cCodComunidad = 0;
    db::Query qryConceptos;  // ATRIVAR_R of the current receipt
    db::Query qryGastos;     // ATRIVAR_GASTOS of the current concept line
    db::Query tbEmpresa;     // the firm, for the remittance's printout
    ui::DataSource dsConceptos{&qryConceptos};
    ui::DataSource dsGastos{&qryGastos};
    QWidget *pnContador;     // shown only while receipts are written
    QLabel *lbContador;      // "Procesados: n de total"
    QTabWidget *PageControl1;
    ui::DbGrid *grConceptos;
    ui::DbGrid *grGastos;
    QAction *bModificarFecha;
    QAction *bEnviarMail;
    QMenu *pmImprimir;
    QAction *mImprimirRecibos;  // bulk receipt printing: not available yet
    QAction *mImprimirRemesa;
    QMenu *pmMail;
    QAction *mEnviarRemesa;     // mailing receipts: not available yet
    QAction *mEnviarVarias;

    // Opens the remittance list of cCodComunidad (and its details).
    void Abre();
    // Writes the receipts of the current (new) remittance for the members given, in one
    // step: all of them with ACTUREMESAS, committed; or, on an error, nothing, the
    // remittance row removed and the error shown.
    void GrabaRecibos(const QList<int> &socios);

    void Nuevo();
    void Borrar();
    void CambiarAsociacion();
    void ModificarFecha();
    void ImprimirRemesa();
    // The receipts grid's delete button: an unpaid receipt only.
    void EliminaRecibo();

    void FormShow() override;
    void btnAltaClick() override;
    void btnBorrarClick() override;
    void btnBorrar2Click() override;
    void dxBarLargeButton6Click() override;

private:
    void Comandos(bool activos);
    void Reabre(int remesa);
    report::QueryDataset fsDatos_, fsDatos2_, fsEmpresa_;
};

// Asks for the association and opens its remittances.
void AbreRemesas();
