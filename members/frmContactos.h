#pragma once
// The firm's contacts: one list for the whole firm, by name.
#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

class QPushButton;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbEdit;
class DbGrid;
class DbMemo;
}  // namespace ui

class TfrmContactos : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmContactos(QWidget *owner = nullptr);

    QTabWidget *PageControl1;  // "Contacto", "Tabla de contactos"
    ui::DbEdit *edNombre, *edDomicilio, *edPoblacion, *edCodPostal, *edProvincia, *edTelefono, *edFax, *edMovil,
        *edEmail, *edWww;
    ui::DbMemo *edObservaciones;
    QPushButton *bMunicipio, *bMensajeria, *bCorreo;
    ui::DbGrid *cxGrid1;
    db::UpdateSql updContactos;

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bCancelClick() override;
    void bBuscarClick();

private:
    PaginasBloqueadas *paginas_;
};

void MostrarContactos();
