#pragma once
// The settings of an association's receipts payable at bank counters, cash machines and
// self-service terminals ("Configura los recibos en modalidad CSB 57"): issuer, suffix,
// days to pay after the issue date and the banks where they can be paid.
#include "core/frmHijoM.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QLabel;
namespace ui {
class DbEdit;
class DbNumberEdit;
}  // namespace ui

class TfrmConfigura57 : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmConfigura57(QWidget *owner = nullptr);

    // Shows the association's name and opens its CSB57 row (empty fields when it has none).
    void AbreComunidad(int codigo);
    int CodComunidad = 0;

    db::UpdateSql updCsb57;
    QLabel *lbComunidad;
    ui::DbEdit *edEmisora, *edSufijo, *edBancos;
    ui::DbNumberEdit *edPlazo;

protected:
    void bPostClick() override;
    void qryDatosAfterInsert(db::Query &q) override;
};

void ConfiguraCSB57();
