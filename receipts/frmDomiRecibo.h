#pragma once
// The dialog "Cambia la domiciliación de un recibo": a receipt's debit account, typed in
// six groups (IBAN, bank, branch and the three groups of the rest) or calculated from an
// old account number. Saving gives the receipt a new mandate reference (the database
// gives it its check character), empties the holder and writes the history row, all in
// one step committed at its end.
//
//     CambiaDomiciliacionRecibo(codRecaudacion);
#include <QString>

#include "platform/ui/Window.h"

class QLineEdit;
class QPushButton;

// The check digits and account number (12 characters, as the IBAN calculator gives them)
// split into the three groups of 4.
void DivideCuentaEnGrupos(const QString &dcYCuenta, QString &cuenta1, QString &cuenta2, QString &cuenta3);
// The three groups joined: DC (characters 1 and 2) and CUENTA (3 to 12).
void DcYCuentaDeGrupos(const QString &cuenta1, const QString &cuenta2, const QString &cuenta3, QString &dc,
                       QString &cuenta);
// The history text of a change: "Cambio Domiciliación " and the trimmed bank, branch and
// groups separated by single blanks.
QString TextoCambioDomiciliacion(const QString &banco, const QString &sucursal, const QString &cuenta1,
                                 const QString &cuenta2, const QString &cuenta3);

class TfrmDomiRecibo : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmDomiRecibo(QWidget *owner = nullptr);

    int cCodrecaudacion = 0;

    QLineEdit *edRecibo;  // "Recibo:" (REFRECIBO), read only
    QLineEdit *edSocio;   // "Socio" (APEYNOM), read only
    QLineEdit *edIban;
    QLineEdit *edBanco;
    QLineEdit *edSucursal;
    QLineEdit *edCuenta1;
    QLineEdit *edCuenta2;
    QLineEdit *edCuenta3;
    QPushButton *bCalcula;
    QPushButton *bGrabar;
    QPushButton *bCerrar;

    // Reads the receipt into the fields; false when it does not exist.
    bool Abre(int codRecaudacion);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bCalculaClick();
    void bGrabarClick();
    bool Valida();
    void AjustaGrupos();
};

void CambiaDomiciliacionRecibo(int codRecaudacion);
