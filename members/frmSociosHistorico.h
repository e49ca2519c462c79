#pragma once
// The former members of one association (CLIENTES_H), shown read-only; "Borrar" restores
// a former member into the members or deletes it for good.
#include "members/frmHijoSocios.h"
#include "members/PaginasBloqueadas.h"
#include "platform/db/UpdateSql.h"

class QTabWidget;
class QTextEdit;
namespace ui {
class DbGrid;
}

class TfrmSociosHistorico : public TfrmHijoSocios {
    Q_OBJECT
public:
    explicit TfrmSociosHistorico(QWidget *owner = nullptr);

    db::Query qryBanco;      // the bank of the current row
    db::Query qrySucursal;   // its branch
    ui::DataSource dsBanco{&qryBanco};
    ui::DataSource dsSucursal{&qrySucursal};
    db::UpdateSql IBUpdateSQL1;
    QTabWidget *PageControl1;  // "  Datos  ", "Listado de Socios"
    QTextEdit *edObservaciones;
    ui::DbGrid *cxGrid1;

    // Opens the association's former members; the caption carries its name.
    void Abre(int codComunidad);

protected:
    // 1 nothing when empty; 2 confirm; 3 on "restore", clear the leaving date and apply;
    // 4 delete, apply and commit (the database restores a row without leaving date);
    // 5 on any failure the message, and the former member exactly as it was.
    void bDeleteClick() override;

private:
    void bBuscarClick();
    void MuestraObservaciones();
    PaginasBloqueadas *paginas_;
};

// Asks for the association and opens its former members.
void MostrarSociosHistorico();
