#pragma once
// The firm's suppliers: each with its data, the services it supplies and the associations
// it works for. One list for the whole firm.
#include "core/frmHijoM.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

class QPushButton;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbEdit;
class DbGrid;
class DbMemo;
}  // namespace ui

class TfrmProveedores : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmProveedores(QWidget *owner = nullptr);

    QTabWidget *PageControl1;  // "Datos", "Listado"
    QTabWidget *PageControl2;  // services, associations, notes
    ui::DbEdit *edCodigo, *edEmpresa, *edCif, *edContacto, *edDomicilio, *edPoblacion, *edCodPostal, *edProvincia,
        *edTelefono, *edFax, *edMovil, *edEmail, *edWww;
    ui::DbMemo *edObservaciones;
    QPushButton *bLetra, *bMunicipio, *bMensajeria, *bCorreo;
    QPushButton *bAnadeServicio, *bEliminaServicio, *bAnadeAsociacion, *bEliminaAsociacion;
    ui::DbGrid *cxGrid1;          // the list of suppliers
    ui::DbGrid *grServicios;      // the services of the current supplier
    ui::DbGrid *grAsociaciones;   // the associations it works for

    db::Query qryServicios;
    db::Query qryAsociaciones;
    ui::DataSource dsServicios{&qryServicios};
    ui::DataSource dsAsociaciones{&qryAsociaciones};
    db::UpdateSql updProveedores, updServicios, updAsociaciones;

    // Opens the suppliers, then their services and associations.
    void Abre();

    void bLetraClick();
    void bAnadeServicioClick();
    void bEliminaServicioClick();
    void bAnadeAsociacionClick();
    void bEliminaAsociacionClick();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bBuscarClick();
    void bimprimirClick();

private:
    bool Comprueba();
    // The first steps of adding a service or an association; false: stop.
    bool ProveedorGrabado();
    void EliminaDetalle(db::Query &q);
    PaginasBloqueadas *paginas_;
};

// Opens the suppliers window on every supplier.
void MostrarProveedores();
// Opens the suppliers window on that supplier (on the first when it does not exist).
void MostrarProveedor(int codigo);
