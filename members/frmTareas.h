#pragma once
// The editor of one action of a task ("Gestión de tareas") and the follow-up dialog.
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QPushButton;
namespace ui {
class DbCheckBox;
class DbDateEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace ui

class Tfrmtareas : public ui::Window {
    Q_OBJECT
public:
    explicit Tfrmtareas(QWidget *owner = nullptr);

    db::Query qryTarea;           // the action (GESTIONES_DETALLE) by CODIGO
    db::Query qryProveedores;     // by name
    db::Query qryNotificaciones;  // by description
    ui::DataSource dsTarea{&qryTarea};
    ui::DataSource dsProveedores{&qryProveedores};
    ui::DataSource dsNotificaciones{&qryNotificaciones};
    db::UpdateSql updTarea;

    ui::DbLookupCombo *cbProveedor, *cbNotificacion;
    ui::DbDateEdit *edFecha;
    ui::DbMemo *edEncargada, *edResultado;
    ui::DbCheckBox *chkContrato, *chkRealizado;
    QPushButton *bProveedor, *bGrabar, *bCerrar;

    // Opens the action `codigo`; below 0 a new action of that task.
    void Abre(int codigo, int codGestion, int codComunidad);
    void bGrabarClick();
    void bCerrarClick();
    void bProveedorClick();

protected:
    bool keyPreview(QKeyEvent *e) override;
};

// The follow-up dialog, on the task window's current follow-up (inserted or edited).
class TfrmGestionSegui : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmGestionSegui(ui::DataSource *seguimiento, QWidget *owner = nullptr);
    ui::DbDateEdit *edFecha;
    ui::DbMemo *edDescripcion;
    QPushButton *bAceptar, *bCerrar;
    void bAceptarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    ui::DataSource *ds_;
};

// The action editor on a new action of that task.
void NuevaTarea(int codGestion, int codComunidad);
// The action editor on the action with that CODIGO.
void EditaTarea(int codigo);
