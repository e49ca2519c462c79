#pragma once
// The one-off conversion of stored account numbers (CCC) to IBAN: members, association
// accounts, receipts and closed receipts whose IBAN column is empty get "ES" and the check
// digits of their CCC. It runs from TraspasarCCC only while some receipt still lacks an
// IBAN, and marks the configuration as SEPA when it finishes.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "platform/ui/Window.h"

class TfrmTraspasar_ccc : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmTraspasar_ccc(QWidget *owner = nullptr);

    // Phase labels ("Conversión de clientes", "... de cuentas", "... de recibos",
    // "... de historicos") and the check mark shown beside each when it ends.
    std::array<QLabel *, 4> lbFase;
    std::array<QLabel *, 4> lbHecho;
    QPushButton *traspasar;  // hidden; runs the conversion
    QTimer Timer1;           // 2 s after the window shows

    // Runs the four phases and closes the window; an error stops it with its message.
    void Traspasa();

protected:
    void showEvent(QShowEvent *e) override;
};

// The number of receipts whose account has no IBAN yet, and the statement that counts them.
int RecibosSinIban();
QString SqlRecibosSinIban();
// Shows the conversion window modally when some receipt's account has no IBAN.
void TraspasarCCC();
