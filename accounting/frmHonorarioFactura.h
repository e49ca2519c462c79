#pragma once
// "Fichero de Facturas de honorarios": the fee invoices of one year, the page of the
// current invoice with its concept lines, issuing (and undoing an issue) and printing.
// An issued invoice is locked: its fields and lines cannot change and it cannot be
// saved or deleted here until its issue is undone.
#include <QPushButton>

#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

class QLineEdit;
class QSpinBox;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbNavigator;
class DbNumberEdit;
}  // namespace ui

class TfrmHonorarioFactura : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmHonorarioFactura(QWidget *owner = nullptr);

    db::UpdateSql updFacturas;
    db::Query qryConceptos;
    ui::DataSource dsConceptos{&qryConceptos};
    db::UpdateSql updConceptos;

    QSpinBox *edEjercicio;  // "Mostrar las Facturas del ejercicio"
    QTabWidget *PageControl1;  // "Listado de facturas de honorarios", "Datos"
    ui::DbGrid *grFacturas;
    QLineEdit *edComunidad;  // the association's name, read-only
    ui::DbDateEdit *edFechaFactura, *edFechaEmision;
    ui::DbEdit *edNumero, *edDescripcion, *edRemesa;
    ui::DbNumberEdit *edTotal;
    QPushButton *bEmitir, *bAnularEmision;
    ui::DbGrid *grConceptos;
    ui::DbNavigator *navConceptos;

    // The year's invoices, newest first.
    void AbreEjercicio(int ano);
    bool CompruebaFactura();
    // The checks of the concept navigator before its action.
    void accion(int boton);
    void imprimir();
    void EmitirClick();
    void AnularEmisionClick();
    // Enables or locks the invoice's fields and lines for the current invoice.
    void ActualizaBloqueos();
    bool Emitida();

protected:
    void bInsertClick() override;
    void bDeleteClick() override;
    void bPostClick() override;

private:
    void CalculaLinea();
    void NumeroSalida();
    void LeeComunidad();
    bool eventFilter(QObject *o, QEvent *e) override;
    PaginasBloqueadas *paginas_;
};

// The invoices window on the current year, modal.
void FacturasHonorarios();
