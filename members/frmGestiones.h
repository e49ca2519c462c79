#pragma once
// A task ("gestión") of an association: who raised it, how and why, its actions ordered to
// suppliers or staff, its follow-ups and its folder of attached documents.
#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QPushButton;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
class DbMemo;
class FolderView;
}  // namespace ui

class TfrmGestiones : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmGestiones(QWidget *owner = nullptr);

    db::Query qryTipos;          // the task types by description
    db::Query qryProveedores;    // the suppliers by name
    db::Query qryNotificaciones; // the notification types
    db::Query qryTareas;         // the actions of the task
    db::Query qrySeguimiento;    // its follow-ups, newest first
    db::Query tbComunidad;       // the association
    ui::DataSource dsTipos{&qryTipos};
    ui::DataSource dsTareas{&qryTareas};
    ui::DataSource dsSeguimiento{&qrySeguimiento};
    db::UpdateSql updGestiones, updTareas, updSeguimiento;

    QTabWidget *PageControl1;  // "Datos de la Gestión"
    QTabWidget *PageControl2;  // actions, follow-ups, attachments
    ui::DbEdit *edCodigo, *edExpediente, *edOrigen, *edAsociacion, *edTelefono;
    ui::DbDateEdit *edFecha;
    ui::DbComboBox *cbEntrada;
    ui::DbLookupCombo *cbTipo;
    ui::DbMemo *edMotivo;
    ui::DbCheckBox *chkRealizado;
    QPushButton *bOrigen;
    ui::DbGrid *grTareas, *grSeguimiento;
    QPushButton *bNuevaTarea, *bEditaTarea, *bEliminaTarea;
    QPushButton *bNuevoSeguimiento, *bEditaSeguimiento, *bEliminaSeguimiento;
    QPushButton *bBuscarFichero, *bEscanear, *bRefrescar;
    QWidget *tsAdjuntos;
    ui::FolderView *WebBrowser1;  // the task's attachment folder

    // Opens the lists and the task `codigo` of the association; a code below 0 starts a
    // new task of it.
    void Abre(int codComunidad, int codigo);

    // The task check; on a failure its notice and the focus on the field. When it passes,
    // the attachment folder is made if missing.
    bool CompruebaGestion();
    // The task's attachment folder.
    QString Carpeta() const;

    void bOrigenClick();
    void bNuevaTareaClick();
    void bEditaTareaClick();
    void bEliminaTareaClick();
    void bNuevoSeguimientoClick();
    void bEditaSeguimientoClick();
    void bEliminaSeguimientoClick();
    void bBuscarFicheroClick();
    void bRefrescarClick();
    // Copies the file into the task's folder under its own name (never over one there) and
    // shows the folder again.
    void Adjunta(const QString &fichero);

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bimprimirClick();
    void showEvent(QShowEvent *e) override;

private:
    void qryDatosNewRecord(db::Query &q);
    // The guard of the action commands: false (and the notice) while there is no saved task.
    bool TareaPermitida();
    void Seguimiento(bool nuevo);
    void MuestraCarpeta();
    void Enfoca(const QString &campo);
    int codComunidad_ = 0;
    PaginasBloqueadas *paginas_;
};

// Asks for the association and opens a new task of it.
void NuevaGestion();
// Opens that task of that association.
void MostrarGestion(int codigo, int codComunidad);
