#pragma once
// Posting the movements of a CSB 43 statement ("Contabiliza los movimientos de un soporte
// CSB 43"): each movement ticked or not and given its accounting account in the grid, then
// posted as the association's paid expenses and collected incomes.
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QAction;
namespace ui {
class BarManager;
class DbGrid;
}  // namespace ui

class TfrmCsb43Conta : public ui::Window {
    Q_OBJECT
public:
    TfrmCsb43Conta(int codCabecera, int codComunidad, int codCuentaCobro, QWidget *owner = nullptr);
    ~TfrmCsb43Conta() override;

    int CodCabecera;
    int codComunidad;
    int CodCuentaCobro;

    db::Query qryDetalle;  // the header's movements, cached edits
    db::UpdateSql updDetalle;
    db::Query qryCuentas;  // the accounts a movement may go to (none of group 43)
    ui::DataSource dsDetalle{&qryDetalle}, dsCuentas{&qryCuentas};
    ui::DbGrid *grDetalle;
    ui::BarManager *menu;
    QAction *bEntregas, *bRecibos, *bFicheros, *bContabilizar, *bSalir;

    void bContabilizarClick();
};

// Shows the posting window of the header; the marks and accounts chosen are written to the
// movements when it closes.
void ContabilizaCSB43(int codCabecera, int codComunidad, int codCuentaCobro);
