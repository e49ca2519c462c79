#pragma once
// The dialog that changes the date and amount of an account's opening movement and, with
// it, the account's opening journal entry; the account's balances are recomputed. The
// changes go together or not at all. For a reversal ('ANULACION') movement the same
// dialog changes only the movement.
#include <QPushButton>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Window.h"

class TfrmModificaFecha : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmModificaFecha(QWidget *owner = nullptr);

    int cCodigo = 0;           // the movement
    int Codcuentacliente = 0;  // its bank account
    bool SoloMovimiento = false;  // a reversal: the opening journal entry stays as it is

    ui::DateEdit *edFecha;      // "Fecha Movimiento"
    ui::AmountEdit *edImporte;  // "Importe": a text that is no amount, or none, is refused
    QPushButton *bAceptar, *bCancelar;

    void bAceptarClick();
    // Reads the movement as it is now: the save writes over it only what it still holds
    // (another workstation's change meanwhile is told, not overwritten).
    void LeeMovimiento();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Graba(const QDate &fecha, double importe);
    void ReleeTrasFallo();
    db::UpdateSql updMovimiento;
    db::Query qryMovimiento;
};

// The dialog on that movement, its date and amount filled in.
void ModificaSaldoInicial(int codigo, int codCuentaCliente, double importe, const QDate &fecha,
                          bool soloMovimiento = false);
