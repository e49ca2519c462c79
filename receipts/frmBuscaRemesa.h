#pragma once
// The remittance locator: the remittances that hold a receipt of one association.
//
//     QString campo = "CODREMESAS";
//     bool acepta = false;
//     TfrmBuscaRemesa::DameCampo2(campo, codComunidad, acepta);  // campo: the chosen value
#include "core/frmBuscar.h"

class TfrmBuscaRemesa : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaRemesa(QWidget *owner = nullptr);
    void FormShow() override;

    // Accepted: lAcepta true and Campo the chosen remittance's value of the field Campo
    // named, as text. Cancelled: lAcepta false and Campo as it was. A field that cannot
    // be read shows "Ha ocurrido el siguiente error " and the error (lAcepta false).
    static void DameCampo2(QString &Campo, int CodComunidad, bool &lAcepta);
};
