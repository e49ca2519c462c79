#pragma once
// The add/change dialog of a municipality, over the current row of an open
// TfrmMunicipio. Its openers put the row in insert or edit state, run the dialog and then
// apply what the list still holds and commit-retain.
#include <QPushButton>

#include "platform/db/StoredProc.h"
#include "platform/ui/Window.h"

class TfrmMunicipio;
namespace ui {
class DbEdit;
}

class TfrmAltaMunicipio : public ui::Window {
    Q_OBJECT
public:
    TfrmAltaMunicipio(TfrmMunicipio &lista, QWidget *owner = nullptr);

    bool EsAlta = false;  // a row being added: a repeated municipality is refused
    db::StoredProc spExiste;
    ui::DbEdit *edPais;
    ui::DbEdit *edProvincia;
    ui::DbEdit *edMunicipio;
    QPushButton *bAceptar;
    QPushButton *bCerrar;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
    void bCerrarClick();
    bool Existe();
    TfrmMunicipio &lista_;
};

// A new row in the list, filled in the dialog.
void AltaMunicipio(TfrmMunicipio &lista);
// The list's current row, changed in the dialog (nothing when the list is empty).
void ModificaMunicipio(TfrmMunicipio &lista);
