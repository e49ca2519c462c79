#pragma once
// An association's budgets: the budget's dates, its distribution groups with their
// expense and income lines, and the member types each group affects; the printed budget.
// Whenever the current budget changes and when "Cerrar" closes the window, GRABA_CUOTA
// stores the fees that follow from the budget (the database writes them only for an
// association whose current budget is set).
#include <QPushButton>

#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

namespace ui {
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbNavigator;
}  // namespace ui

class TfrmPresupuestos : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmPresupuestos(QWidget *owner = nullptr);

    int CodComunidad = 0;

    db::UpdateSql updPresupuesto;
    db::Query qryConceptos;  // the groups of the current budget
    ui::DataSource dsConceptos{&qryConceptos};
    db::Query qryGastos;  // the lines of the current group
    ui::DataSource dsGastos{&qryGastos};
    db::Query qryTipos;  // the member types of the current group
    ui::DataSource dsTipos{&qryTipos};
    db::UpdateSql updTipos;

    ui::DbEdit *edCodigo;
    ui::DbDateEdit *edFechaInicio, *edFechaFin;
    ui::DbGrid *grConceptos, *grGastos, *grTipos;
    ui::DbNavigator *navTipos;
    QPushButton *bNuevoConcepto, *bModificaConcepto, *bEliminaConcepto;
    QPushButton *bNuevoGasto, *bModificaGasto, *bEliminaGasto;
    QAction *bCambiarAsociacion;

    // Opens the association's budgets (and what follows the current one) and sets the
    // caption; conTipos false leaves the member types closed (the print alone).
    void AbreComunidad(int codigo, bool conTipos = true);
    bool CompruebaFechasPresupuesto();
    // The printed budget of the current budget, in the preview.
    void Imprimir();
    void GrabaCuota();

    void NuevoConcepto();
    void ModificaConcepto();
    void EliminaConcepto();
    void NuevoGasto();
    void ModificaGasto();
    void EliminaGasto();
    void CambiarAsociacion();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bsalirClick() override;

private:
    void AbreDetalle();
    void ReabreConceptos(int codigo, bool alUltimo = false);
};

// The budgets of an association chosen in the association search.
void PresupuestosAsociacion();
// The printed budget of the association's first budget, without the window.
void ImprimePresupuestoAsociacion(int codComunidad);
// Whether the association's first budget has a group (what ImprimePresupuestoAsociacion
// would print).
bool PresupuestoConConceptos(int codComunidad);
