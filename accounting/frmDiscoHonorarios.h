#pragma once
// "Remesa de facturas (domiciliadas) para cobrar por banco": the fee remittances, newest
// first, with the invoices of the current one. An invoice is taken out of the firm's
// files here whether issued or not; "Generar fichero" writes the remittance's SEPA
// direct-debit file for the firm's bank.
#include "core/wndMantenimiento2SQL.h"

class QToolButton;

class TfrmDiscoHonorarios : public TwndMantenimiento2SQL {
    Q_OBJECT
public:
    explicit TfrmDiscoHonorarios(QWidget *owner = nullptr);

    QToolButton *bEliminaFactura;  // "Elimina el registro seleccionado"
    QAction *bGenerarFichero;      // "Generar fichero"

    void FormShow() override;
    void EliminaFactura();
    void GenerarFichero();
};

// The remittances window, modal.
void RemesasHonorarios();
