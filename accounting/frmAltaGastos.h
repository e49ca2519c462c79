#pragma once
// The entry dialog of one expense or income: type, date, invoice, description, account,
// base, VAT and withholding percentages and supplier, with the VAT, the withholding and
// the total computed as they are typed. A paid entry keeps its amounts: only the
// description, the invoice number and the supplier can change.
//
//     bool grabado = false;
//     int codigo = 0;
//     AltaGasto(codComunidad, grabado, &codigo);   // codigo: the new entry's key
#include <QLineEdit>
#include <QPushButton>

#include "core/wndAltaModiSQL.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbNumberEdit;
}  // namespace ui

class TfrmAltaGastos : public TwndAltaModiSQL {
    Q_OBJECT
public:
    explicit TfrmAltaGastos(QWidget *owner = nullptr);

    int cCodcomunidad = 0;
    bool grabado = false;

    db::Query qryGasto;  // the one entry
    db::UpdateSql updGasto;
    db::Query qryProveedores;
    ui::DataSource dsProveedores{&qryProveedores};

    ui::DbComboBox *cbTipo;
    ui::DbDateEdit *edFechaAlta;
    ui::DbEdit *edFactura;
    ui::DbEdit *edDescripcion;
    ui::DbEdit *edCuenta;
    QPushButton *bCuenta;
    ui::DbNumberEdit *edBase;
    ui::DbNumberEdit *edPorcentajeIva;
    ui::DbNumberEdit *edPorcentajeIrpf;
    ui::DbLookupCombo *cbProveedor;
    QPushButton *bProveedor;
    QLineEdit *edIva, *edIrpf, *edTotal;  // read-only results

    // Opens the dialog's query on a new entry of the association or on an existing one.
    void PreparaAlta(int codComunidad);
    void PreparaModificacion(int codigo);

    void CalculaTotales();
    bool validar();
    // Whether the account exists in the chart of accounts.
    static bool ExisteCuenta(const QString &cuenta);

    void FormShow() override;
    void SpeedButton2Click() override;
    void SpeedButton1Click() override;
    bool FormCloseQuery() override;
    bool FormKeyPress(QKeyEvent *key) override;

private:
    bool Pagado() const;
    void SalidaCuenta();
    void EligeCuenta(bool alBoton);
    void AbreProveedores();
    QWidget *Control(const QString &campo) const;
};

// The dialog on a new entry of the association; grabado: saved (and committed); codigo,
// when given: the new entry's key.
void AltaGasto(int codComunidad, bool &grabado, int *codigo = nullptr);
// The dialog on an existing entry.
void ModificaGasto(int codComunidad, int codigo, bool &grabado);
