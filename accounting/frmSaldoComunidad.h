#pragma once
// The balance figures of an association ("Saldo de la asociación"): its rights and
// obligations, of which the database keeps the bank balance, the pending receipts and the
// pending incomes and expenses, and the person types the rest; and their total.
#include <QLineEdit>
#include <QPushButton>

#include "core/frmHijoM.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace ui {
class DbNumberEdit;
}

class TfrmSaldoComunidad : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmSaldoComunidad(QWidget *owner = nullptr);

    db::Query tbComunidad;
    db::UpdateSql updSaldos;
    QLineEdit *edTotal;  // "Saldo Asociación"
    QPushButton *bCerrar;

    // Shows the figures of that association (the first one when 0).
    void AbreComunidad(int codigo = 0);
    // The total as shown: empty without a figures row.
    QString TextoTotal() const;

protected:
    void bPostClick() override;

private:
    void CambiaComunidad();
    void PonTotal();
};

void SaldoAsociacion();
