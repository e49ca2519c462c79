#pragma once
// The CSB 43 statements of an association ("Ficheros CSB 43"): the loaded headers, newest
// first, with the movements of the current one; loading a bank's file, deleting a
// statement, changing the association, posting a statement and exporting its movements.
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
namespace ui {
class BarManager;
class DbGrid;
}  // namespace ui

class TfrmCSB43 : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmCSB43(QWidget *owner = nullptr);
    ~TfrmCSB43() override;

    // Opens the association's statements and names it in the caption.
    void AbreComunidad(int codigo);

    QString NombreFichero;
    int CodComunidad = 0;
    int CodCuentaCobro = 0;

    db::Query qryCabecera, qryDetalle, tbConceptos;
    ui::DataSource dsCabecera{&qryCabecera}, dsDetalle{&qryDetalle};
    ui::DbGrid *grCabecera, *grDetalle;
    ui::BarManager *menu;
    QAction *bImportar, *bEliminar, *bCambiar, *bContabilizar, *bExcel, *bHtml, *bCerrar;

    void bImportarClick();
    void bEliminarClick();
    void bCambiarClick();
    void bContabilizarClick();

protected:
    void showEvent(QShowEvent *e) override;
};

// Asks for the association and shows its statements.
void FicherosCSB43();
