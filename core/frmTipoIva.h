#pragma once
// The VAT rate types (COMUN_IVA), edited in the grid; a new row takes its code from the
// database's next-key procedure COD_IVA as soon as it starts.
#include "core/frmHijo3.h"

class TfrmTipoIva : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTipoIva(QWidget *owner = nullptr);

protected:
    void bInsertClick() override;  // the new row in the grid, typing its description

private:
    void qryDatosNewRecord(db::Query &q);
};

// Opens the VAT types modally and frees the window afterwards.
void MostrarTiposIva();
