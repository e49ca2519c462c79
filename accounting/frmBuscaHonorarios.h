#pragma once
// "Localizador de Facturas de Honorarios": every fee invoice, of any year.
//
//     QString campo = "CODFACTURA";
//     bool acepta = false;
//     TfrmBuscaHonorarios::DameCampo(campo, acepta);  // campo: the chosen invoice's value
#include "core/frmBuscar.h"

class TfrmBuscaHonorarios : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaHonorarios(QWidget *owner = nullptr);
    void FormShow() override;

    // Accepted: lAcepta true and Campo the chosen invoice's value of the field Campo
    // named, as text. A field that cannot be read shows "Ha ocurrido el siguiente error "
    // and the error (lAcepta false).
    static void DameCampo(QString &Campo, bool &lAcepta);
};
