#pragma once
// The agenda ("Fichero de Agendas"): the current user's appointments (AGENDAX) in the
// scheduler, a child window of the main window, one at a time. Its settings come from
// AGENDA_CONFIGURACION; the location of an appointment is chosen from the visit types.
#include <QPointer>

#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SchedulerExport.h"
#include "platform/ui/SchedulerStorage.h"
#include "platform/ui/Window.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
namespace ui {
class BarManager;
}

class TfrmAgenda : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmAgenda(QWidget *owner = nullptr);
    ~TfrmAgenda() override;

    // The current user's appointments and the settings; raises (the window not to be
    // shown) when the settings' hours are no times of day.
    void abrirAgenda();
    // The storage's custom field through which the calendar exchange pairs appointments.
    virtual QString GetSyncIDField() const;

    db::Query qryDatos;
    db::UpdateSql updDatos;
    db::Query qHorarios;
    db::StoredProc spCodAgenda;
    ui::SchedulerStorage storage;
    ui::Scheduler *Scheduler;
    int IntervaloCitas = 30;  // minutes of a new appointment, from the settings

    QMenuBar *barraMenu;
    QToolBar *barraBotones;
    ui::BarManager *menu;
    // Menu bar items.
    QAction *mExcel, *mText, *mHtml, *mXml, *mCalendario;
    QAction *mDiario, *mTrabajoSemanal, *mSemana, *mMes, *mMostrarTiempo, *mAnual, *mIrFecha;
    QAction *oTodoElDia, *oSiempreTiempo, *oSoloTrabajo, *oMinutos;  // "Diario"
    QAction *oComprimirSemana, *oColumnaSimple;                       // "Semanal"
    QAction *oComprimirMes;                                            // "Mensual"
    QAction *oTiempoTrabajo;                                           // "Mostrar Tiempo"
    QAction *oDiasTrabajo;                                             // "Anual"
    QAction *mEditorLineas, *mRegistrosPagina, *mDesactivarFiltro;
    // Button bar items.
    QAction *bImprimir, *bDiario, *bCalendario, *bCargarIcs, *bExportarIcs, *bTrabajoSemanal, *bSemana, *bMes,
        *bMostrarTiempo, *bAnual, *bIrFecha, *bSalir;

    // The commands.
    void bImprimirClick();
    void Exporta(ui::ListExportFormat formato);
    void CargarCalendario();
    void ExportarCalendario();
    void DesactivarFiltro();

protected:
    bool closing() override;

private:
    void AplicaAjustes();
    void AplicaPendientes();
    void EditorAntesDeMostrar(ui::EventDialog &d);
    void qryDatosNewRecord(db::Query &q);
    void qryDatosAfterPost(db::Query &q);
    void qryDatosAfterDelete(db::Query &q);
    void qryDatosAfterEdit(db::Query &q);
    void qryDatosBeforeClose(db::Query &q);
    void qryDatosAfterClose(db::Query &q);

    int usuarioCambiado_ = 0;
    bool refrescando_ = false;
};

// Finds the open agenda or creates it, opens it and shows it (not modally).
void MostrarAgenda();
// The open agenda window, or nullptr.
TfrmAgenda *AgendaAbierta();
