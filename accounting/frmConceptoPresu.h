#pragma once
// The dialogs of a budget's groups and lines: each edits one row of its own query and
// writes it at once (applied and committed with commit-retaining) on "&Aceptar".
#include <QDialog>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class QPushButton;
class QRadioButton;
namespace ui {
class DbComboBox;
class DbEdit;
class DbNumberEdit;
}  // namespace ui

// "Conceptos del Presupuesto": description and how the amount is shared.
class TfrmConceptoPresu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConceptoPresu(QWidget *owner = nullptr);
    db::Query qryConcepto;
    ui::DataSource dsConcepto{&qryConcepto};
    db::UpdateSql updConcepto;
    ui::DbEdit *edCodigo, *edDescripcion;
    QRadioButton *rbPartesIguales, *rbAcciones;
    QPushButton *bAceptar, *bCerrar;
    bool grabado = false;

    bool CompruebaConcepto();
    void AceptarClick();
    void CerrarClick();

protected:
    void showEvent(QShowEvent *e) override;
};

// "Gastos e Ingresos del presupuesto": type, description, amount and account.
class TfrmGastoPresu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGastoPresu(QWidget *owner = nullptr);
    db::Query qryGasto;
    ui::DataSource dsGasto{&qryGasto};
    db::UpdateSql updGasto;
    ui::DbComboBox *cbTipo;
    ui::DbEdit *edDescripcion, *edCuenta;
    ui::DbNumberEdit *edImporte;
    QPushButton *bCuenta, *bAceptar, *bCerrar;
    bool grabado = false;

    bool CompruebaGasto();
    void AceptarClick();
    void CerrarClick();
    // Leaving the account: an account not in the chart is cleared with its message.
    void SalidaCuenta();
    void EligeCuenta();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// A new group of the budget (IMPORTE 0, code from COD_CONCEPTO), in equal parts.
bool AltaConceptoPresupuesto(int codComunidad, int codPresupuesto);
bool ModificaConceptoPresupuesto(int codPresupuesto, int codConcepto);
// A new line of the group (code from COD_GASTO, 'GASTO', COBROAUTOMATICO 'S').
bool AltaGastoPresupuesto(int codComunidad, int codPresupuesto, int codConcepto);
bool ModificaGastoPresupuesto(int codComunidad, int codGasto);
