#pragma once
// The IBAN calculator: an IBAN from a Spanish account number (CCC) typed in four parts.
//
//     QString iban, banco, sucursal, dc, cuenta;
//     bool aceptado = false;
//     CalculaIBANDesdeCCC(iban, banco, sucursal, dc, cuenta, aceptado);
//     if (aceptado) ...   // iban holds the 4 characters of the IBAN column
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include "platform/ui/Window.h"
#include "receipts/frmCuentasCliReglas.h"

class TfrmCalculoIban : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmCalculoIban(QWidget *owner = nullptr);

    QLineEdit *edBanco;     // 4 digits
    QLineEdit *edSucursal;  // 4
    QLineEdit *edDc;        // 2
    QLineEdit *edCuenta;    // 10
    QToolButton *bBuscaBanco;
    QPushButton *bCalcular;
    QPushButton *bCancelar;

    // True when the four parts are complete and the control digits are right; the parts
    // are left-filled with "0" on the way. Shows the error otherwise.
    bool CompruebaCCC();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuscaBanco();
};

void CalculaIBANDesdeCCC(QString &iban, QString &banco, QString &sucursal, QString &dc, QString &cuenta,
                         bool &aceptado);

// The same, given as the six groups an account is typed in (DC and account number split
// into the last three). False when not accepted.
bool CalculaGruposIBAN(CuentaTecleada &grupos);
