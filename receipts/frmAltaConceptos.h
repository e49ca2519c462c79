#pragma once
// The fee-concept dialog of an association: a new concept, or one to change. It writes
// and commits its own row when accepted.
#include "core/frmHijo2A.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"

class QCheckBox;
class QTabWidget;
class QToolButton;
namespace ui {
class DbEdit;
class DbCheckBox;
}  // namespace ui

class TfrmAltaConceptos : public TfrmHijo2A {
    Q_OBJECT
public:
    explicit TfrmAltaConceptos(QWidget *owner = nullptr);

    int cCodcomunidad = 0;
    db::Query qryDatos;  // COMUNIDAD_CONCEPTOS of the association, cached
    db::UpdateSql IBUpdateSQL1;
    ui::DataSource dsDatos{&qryDatos};
    QTabWidget *PageControl1;  // "Datos del concepto"
    ui::DbEdit *edConcepto;          // "Conceptos", upper case
    ui::DbEdit *edCuentaContable;    // "Cuenta Contable"; F2 or the button picks one
    QToolButton *bCuentaContable;
    ui::DbCheckBox *chActivo;        // "Concepto Activo"

    // Reads the association's concepts and starts a new one.
    void Nuevo();
    // Reads that concept and puts it in edit.
    void Modifica(int codConcepto);
    // The account picker into the account field.
    void EligeCuenta();

protected:
    void FlaTcxButton2Click() override;
    void showEvent(QShowEvent *e) override;

private:
    bool eventFilter(QObject *o, QEvent *e) override;
    void CompruebaCuentaAlSalir();
};

// The dialog on a new concept of the association.
void AltaConcepto(int codComunidad);
// The dialog on the association's concept.
void ModificaConcepto(int codComunidad, int codConcepto);
