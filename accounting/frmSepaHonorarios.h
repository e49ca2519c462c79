#pragma once
// "Fichero SEPA de honorarios": the firm's data as creditor of its fee remittance's
// direct-debit file (CIF and name from the company settings; the suffix and the account
// the fees are paid into kept with them), and the command that writes the file.
#include "accounting/SepaHonorarios.h"
#include "platform/ui/Window.h"

class QLineEdit;
class QPushButton;

class TfrmSepaHonorarios : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmSepaHonorarios(QWidget *owner = nullptr);

    QLineEdit *edCif;     // read-only: the company settings' CIF
    QLineEdit *edNombre;  // read-only: the company settings' name
    QLineEdit *edSufijo;
    QLineEdit *edIban;    // "Cuenta de abono (IBAN)"
    QPushButton *bAceptar;
    QPushButton *bCancelar;

    void Prepara(const AcreedorHonorarios &a);
    // What was accepted: the account as a whole IBAN without blanks.
    AcreedorHonorarios Acreedor() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
    AcreedorHonorarios leido_;
};

// "Generar fichero" of the fee remittances window: asks the creditor's data, checks the
// banks' BICs and the associations' accounts, asks where to save it and writes the file of
// the remittance's invoices. True when a file was written.
bool GeneraFicheroHonorarios(QWidget *parent, int remesa);
