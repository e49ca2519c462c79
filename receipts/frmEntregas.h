#pragma once
// The payments on account of one association ("Fichero de Entregas a Cuenta"): who paid,
// when, how much, into which bank account and against which accounting account, with
// the receipts each payment has already paid and the balance left. The database keeps
// the balance (SALDO): set when a payment is stored, lowered as receipts are compensated
// with it; a payment once saved keeps its amount, and one already used is not deleted.
//
//     EntregasACuenta();   // asks for the association first
#include <QString>

#include "core/frmHijoM.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class PaginasBloqueadas;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
namespace ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
}  // namespace ui

class TfrmEntregas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmEntregas(QWidget *owner = nullptr);

    int cCodComunidad = 0;
    db::UpdateSql updDatos;
    db::Query qryDetalle;  // the receipts the current payment paid
    db::Query qrySocios;   // the association's members by name
    db::Query qryCuenta;   // the current payment's bank account
    db::Query tbComunidad;
    ui::DataSource dsDetalle{&qryDetalle};
    ui::DataSource dsSocios{&qrySocios};

    QTabWidget *PageControl1;  // "Datos", "Listado de Entregas a Cuenta"
    ui::DbLookupCombo *cbSocio;
    ui::DbDateEdit *edFecha;
    ui::DbNumberEdit *edImporte;
    ui::DbEdit *edCuentaConta;
    QPushButton *bCuentaConta;
    ui::DbEdit *edComentario;
    QLineEdit *edCC;  // the bank account's display (cc)
    QPushButton *bCuentaBancaria;
    QLabel *lbSaldo;
    ui::DbGrid *grDetalle;
    ui::DbGrid *grListado;
    QMenu *pmBuscar;

    // Opens the association's payments, its members and the current payment's detail.
    void Abre(int codComunidad);
    // The display of a bank account: "IBAN BANCO-SUCURSAL-DC-CUENTA", IBAN trimmed.
    static QString TextoCC(const QString &iban, const QString &banco, const QString &sucursal, const QString &dc,
                           const QString &cuenta);

    void bCuentaContaClick();
    void bCuentaBancariaClick();
    void bimprimirClick();
    void LocalizaPropietario();
    void CambiaAsociacion();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bCancelClick() override;
    void bDeleteClick() override;
    void qryDatosAfterInsert(db::Query &q) override;
    void FormKeyDown(QKeyEvent *e) override;

private:
    void CompruebaCuentaConta();
    void MuestraCuenta();
    void MuestraSaldo();
    void PonEstado();
    void MuestraPagina(int pagina);
    PaginasBloqueadas *paginas_;
};

void EntregasACuenta();
