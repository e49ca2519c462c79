#pragma once
// The new-remittance dialog: its dates and text edit the remittances window's new row;
// the members to charge are ticked in its list (ticks stay in the dialog's cache, never
// written). "Todos" marks every member of the association (CLIENTES.MARCA) at once.
#include <QList>

#include "core/frmHijo2A.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

class QComboBox;
namespace ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
}  // namespace ui

class TfrmAltaRemesa : public TfrmHijo2A {
    Q_OBJECT
public:
    TfrmAltaRemesa(int codComunidad, ui::DataSource &remesa, QWidget *owner = nullptr);

    int cCodcomunidad;
    db::Query qrySocios;   // the association's members with a member type, by number; cached
    db::Query qryTipos;    // its member types, by description
    ui::DataSource dsSocios{&qrySocios};
    ui::DbDateEdit *edFechaEmision;
    ui::DbDateEdit *edFechaCargo;
    ui::DbEdit *edTexto;
    QComboBox *cbTipos;    // "Todos" and the types
    ui::DbGrid *grSocios;

    // Applies the chooser: "Todos" or one type.
    void EligeTipo();
    // The keys of the ticked members, in list order.
    QList<int> Marcados();

protected:
    void FlaTcxButton2Click() override;
    void showEvent(QShowEvent *e) override;

private:
    void Todos();
    db::Query &remesa_;
};

// Runs the dialog on the new row of `remesa`. Accepted: true, with the keys of the ticked
// members in list order.
bool PideAltaRemesa(int codComunidad, ui::DataSource &remesa, QList<int> &socios);
