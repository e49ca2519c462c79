#pragma once
// The bank-return dialog "Devolución bancaria del recibo": the return date, the reason,
// and the bank's fee, which it records itself (SPGASTO_DEVOLUCION, added to the receipt)
// inside its caller's step; it commits nothing. The caller records the return.
//
//     QDate fecha; QString motivo; bool acepta = false;
//     PideDevolucion(codRecaudacion, fecha, motivo, acepta);
#include <QDate>
#include <QString>

#include "platform/ui/Window.h"

class QLineEdit;
namespace ui {
class AmountEdit;
}
class QPlainTextEdit;
class QPushButton;

class TfrmDevolucion : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmDevolucion(QWidget *owner = nullptr);

    static constexpr int kLargoMotivo = 45;  // MOTIVODEVOLUCION

    int cCodrecaudacion = 0;
    bool lAcepta = false;

    QLineEdit *edFecha;          // "Fecha de la Devolución"
    QPlainTextEdit *edMotivo;    // "Motivo de la devolución"
    QLineEdit *edCuenta;         // "Cuenta Contable"
    QPushButton *bCuenta;        // the chart-of-accounts picker
    ui::AmountEdit *edImporte;   // "Importe"
    QPushButton *bAceptar;
    QPushButton *bCancelar;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
};

void PideDevolucion(int codRecaudacion, QDate &fecha, QString &motivo, bool &acepta);
