#pragma once
// The manual payment dialog "Dar Cobro", of a receipt or of an expense or income:
//
//     bool acepta = false;
//     PideCobroRecibo(codComunidad, codCuentaCobro, codRecaudacion, acepta);
//     PideCobroGasto(codComunidad, codCuenta, codGasto, acepta);
//     if (acepta) ...   // a payment was recorded and committed
//
// The pending amount comes from the database (DAMEDATOS, DAMEDATOSGASTOS) and is
// proposed; the payment goes into one of the association's bank accounts. A receipt's
// payment and its history row are one step, committed at its end; a receipt another
// workstation holds is refused with the lock message and nothing is recorded.
#include <QDate>
#include <QString>

#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/ui/Window.h"

class QLineEdit;
class QPushButton;
namespace ui {
class AmountEdit;
}
class QTabWidget;

// The payment date's check: the payment day must not be before `desde` (the receipt's
// issue day or the entry's date). The message to show, empty when it passes.
QString CompruebaFechaCobro(const QDate &pago, const QDate &desde, bool gasto);
// A receipt's payment above what is pending, both compared in whole cents truncated.
bool CobroExcedePendiente(db::Currency importe, db::Currency pendiente);

class TfrmDarcobro : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmDarcobro(QWidget *owner = nullptr);

    int cCodRecaudacion = 0;  // the receipt, or 0
    int cCodGasto = 0;        // the expense or income, or 0
    int cCodComunidad = 0;
    db::Currency ImportePendiente;
    bool Acepta = false;

    db::Query qryCuentas;  // the association's bank accounts

    QTabWidget *PageControl1;
    QLineEdit *edFecha;    // "Fecha de Cobro"
    ui::AmountEdit *edImporte;  // "Importe a Cobrar"
    QLineEdit *edCuenta;   // "Cuenta de Ingreso", read only
    QPushButton *bCuenta;
    QPushButton *bDarCobro;
    QPushButton *bCancelar;

    // Reads the pending amount and the accounts, `cuenta` current.
    void Abre(int comunidad, int cuenta);
    // The date check of "&Dar Cobro"; on failure the message shown, the focus on the date.
    bool error();
    // The account current in qryCuentas, as shown.
    void MuestraCuenta();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bCuentaClick();
    void bDarCobroClick();
    bool LeeImporte(db::Currency &importe);
    int CuentaActual();
};

void PideCobroRecibo(int codComunidad, int codCuentaCobro, int codRecaudacion, bool &acepta);
void PideCobroGasto(int codComunidad, int codCuenta, int codGasto, bool &acepta);
