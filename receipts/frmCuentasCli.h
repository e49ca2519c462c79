#pragma once
// The bank accounts of one association, which is also the account picker:
//
//     QString cuenta;
//     bool aceptado = false;
//     TfrmCuentasCli::DameCuenta(codComunidad, cuenta, aceptado);
//     if (aceptado) ...   // cuenta holds the chosen COMUN_CUENTASCLIENTE.CODIGO
//
// An account is typed in six groups (IBAN, bank, branch and three groups of the rest);
// DC and the account number are derived from the groups when it is saved. The balance
// is typed only for a new account; afterwards the database keeps it from the movements,
// so a change of an account never writes it back.
#include <QString>

#include "core/frmHijoM.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "receipts/frmCuentasCliReglas.h"

class QPushButton;
class QTabWidget;
namespace ui {
class DbEdit;
class DbGrid;
class DbNumberEdit;
}  // namespace ui

class TfrmCuentasCli : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCuentasCli(QWidget *owner = nullptr);

    db::Query tbComunidad;  // the association shown (CODIGO, NOMBRE)
    db::UpdateSql updCuentas;
    int cCodComunidad = 0;  // the association the picker was opened for
    bool lAceptar = false;  // closed with "&Aceptar"

    QTabWidget *PageControl1;  // "Cuenta", "Listado de cuentas bancarias"
    QWidget *tsCuenta;
    QWidget *tsListado;
    ui::DbEdit *edIban;
    ui::DbEdit *edBanco;
    ui::DbEdit *edSucursal;
    ui::DbEdit *edCuenta1;
    ui::DbEdit *edCuenta2;
    ui::DbEdit *edCuenta3;
    QPushButton *bCalculaIban;
    ui::DbEdit *edSufijo;
    ui::DbNumberEdit *edSaldo;
    ui::DbGrid *cxGrid1;
    QPushButton *bAceptar;
    QPushButton *bCancelar;

    // Positions the association table on the code and opens its accounts, newest first.
    void AbreCuentas(int codComunidad);

    // The checks before saving or accepting, in order; a failure shows its message and
    // focuses the edit concerned. Spanish accounts come out padded to 4 per group.
    bool valida();

    // The picker: accepted when closed with "&Aceptar" and the association has an
    // account; cuenta is the CODIGO of the account current at the close (empty: none).
    static void DameCuenta(int codComunidad, QString &cuenta, bool &aceptado);

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bCancelClick() override;
    void qryDatosAfterInsert(db::Query &q) override;

private:
    void bAceptarClick();
    void bBuscarClick();
    void bCalculaIbanClick();
    CuentaTecleada Tecleada();
    void DerivaDcYCuenta();
    void MuestraPagina(int pagina);
    void PonTitulo();
    void PonSaldoEditable();
    bool Espanola() const;
    int paginaActual_ = 0;
    bool porPrograma_ = false;
};

// The accounts of an association for maintenance: asks for the association first.
void CuentasAsociacion();
