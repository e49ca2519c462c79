/*
 * Builds the agenda window: a scheduler that shows and edits, through a storage, the rows of
 * AGENDAX that qryDatos reads for the current user. qryDatos holds its changes in a cache and
 * writes them through the updDatos statements; its post and delete handlers apply them and commit
 * at once, and its close handlers do the same. A new row takes its ID from the CODAGENDA
 * procedure. abrirAgenda reopens the query, applies the AGENDA_CONFIGURACION settings and then
 * loads the storage. Printing, .ics export and .ics loading write pending changes first.
 * MostrarAgenda reuses the open window or creates one.
 */
#include "members/frmAgenda.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "core/frmHijoM.h"
#include "core/mainform.h"
#include "members/AjustesAgenda.h"
#include "members/frmListAgenda.h"
#include "platform/ui/ICalendar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {
// Only the rows of one user are read; abrirAgenda sets the parameter from the trimmed
// UsuarioActual.
const char *const kSelect = "select * from AGENDAX where codusuario = :codusuario";
// Every column is written from the parameter of the same name, so a column added to the table
// needs its own parameter here and in kModify.
const char *const kInsert =
    "INSERT INTO AGENDAX (ID, PARENTID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, RECURRENCEINDEX, RECURRENCEINFO, "
    "RESOURCEID, LOCATION, MENSAGE, REMINDERDATE, REMINDERMINUTES, STATE, LABELCOLOR, ACTUALSTART, ACTUALFINISH, "
    "SYNCIDFIELD, CODCLIENTE, ACTDEMO, CODACTUACION, CODUSUARIO) VALUES (:ID, :PARENTID, :TIPE, :INICIO, :FINISH, "
    ":OPTIONS, :CAPTION, :RECURRENCEINDEX, :RECURRENCEINFO, :RESOURCEID, :LOCATION, :MENSAGE, :REMINDERDATE, "
    ":REMINDERMINUTES, :STATE, :LABELCOLOR, :ACTUALSTART, :ACTUALFINISH, :SYNCIDFIELD, :CODCLIENTE, :ACTDEMO, "
    ":CODACTUACION, :CODUSUARIO)";
// The row is matched by OLD_ID, the ID it had when it was read, so this statement can also change
// ID itself.
const char *const kModify =
    "UPDATE AGENDAX SET ID = :ID, PARENTID = :PARENTID, TIPE = :TIPE, INICIO = :INICIO, FINISH = :FINISH, "
    "OPTIONS = :OPTIONS, CAPTION = :CAPTION, RECURRENCEINDEX = :RECURRENCEINDEX, RECURRENCEINFO = :RECURRENCEINFO, "
    "RESOURCEID = :RESOURCEID, LOCATION = :LOCATION, MENSAGE = :MENSAGE, REMINDERDATE = :REMINDERDATE, "
    "REMINDERMINUTES = :REMINDERMINUTES, STATE = :STATE, LABELCOLOR = :LABELCOLOR, ACTUALSTART = :ACTUALSTART, "
    "ACTUALFINISH = :ACTUALFINISH, SYNCIDFIELD = :SYNCIDFIELD, CODCLIENTE = :CODCLIENTE, ACTDEMO = :ACTDEMO, "
    "CODACTUACION = :CODACTUACION, CODUSUARIO = :CODUSUARIO WHERE ID = :OLD_ID";
const char *const kDelete = "DELETE FROM AGENDAX WHERE ID = :OLD_ID";
// Read by LeeAjustesAgenda in AplicaAjustes, which closes the query again at once.
const char *const kHorarios = "select * from AGENDA_CONFIGURACION";
// The visit types fill the appointment editor's "Tipo Gestion" list, sorted by description.
const char *const kTiposVisitas = "select * from tipos_visitas order by descripcion";
const char *const kAyuda = "Pulsa con el botón derecho del ratón para añadir una nueva cita";

// A checkable menu item that starts checked as `marcada` says; the object name lets it be found
// like the other named items.
QAction *casilla(QMenu *m, const char *nombre, const QString &texto, bool marcada)
{
    QAction *a = m->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    a->setCheckable(true);
    a->setChecked(marcada);
    return a;
}

// A plain menu item with an object name, so it can be found by name.
QAction *entrada(QMenu *m, const char *nombre, const QString &texto)
{
    QAction *a = m->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    return a;
}
}  // namespace

// Every query uses the shared connection and transaction of dm. The header declares storage after
// qryDatos, so qryDatos is already built when storage is bound to it with the field map.
TfrmAgenda::TfrmAgenda(QWidget *owner)
    : ui::Window(owner),
      qryDatos(&dm->datos, &dm->transacion),
      qHorarios(&dm->datos, &dm->transacion),
      spCodAgenda(&dm->datos, &dm->transacion),
      storage(qryDatos, MapaCamposAgenda())
{
    setObjectName(QStringLiteral("frmAgenda"));
    setWindowTitle(QStringLiteral("Fichero de Agendas"));
    // Edits stay in the query's cache until applyUpdates; for that reason the post, delete and
    // close handlers below apply them.
    qryDatos.setCachedUpdates(true);
    updDatos.setInsertSql(QLatin1String(kInsert));
    updDatos.setModifySql(QLatin1String(kModify));
    updDatos.setDeleteSql(QLatin1String(kDelete));
    qryDatos.setUpdateObject(&updDatos);
    // Each new appointment takes its ID from this procedure's CODIGO parameter in
    // qryDatosNewRecord.
    spCodAgenda.setStoredProcName(QStringLiteral("CODAGENDA"));
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });
    qryDatos.afterPost.add([this](db::Query &q) { qryDatosAfterPost(q); });
    qryDatos.afterDelete.add([this](db::Query &q) { qryDatosAfterDelete(q); });
    qryDatos.afterEdit.add([this](db::Query &q) { qryDatosAfterEdit(q); });
    qryDatos.beforeClose.add([this](db::Query &q) { qryDatosBeforeClose(q); });
    qryDatos.afterClose.add([this](db::Query &q) { qryDatosAfterClose(q); });

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 0, 2, 2);
    raiz->setSpacing(2);
    menu = new ui::BarManager(this);

    // The menu bar.
    barraMenu = new QMenuBar(this);
    barraMenu->setObjectName(QStringLiteral("barraMenu"));
    QMenu *exportar = barraMenu->addMenu(QStringLiteral("&Exportar"));
    QMenu *sub = exportar->addMenu(QStringLiteral("Exportar"));
    mExcel = entrada(sub, "mExcel", QStringLiteral("Excel"));
    mText = entrada(sub, "mText", QStringLiteral("Text"));
    mHtml = entrada(sub, "mHtml", QStringLiteral("Html"));
    mXml = entrada(sub, "mXml", QStringLiteral("Xml"));
    mCalendario = entrada(sub, "mCalendario", QStringLiteral("Calendario (.ics)"));
    QMenu *vistas = barraMenu->addMenu(QStringLiteral("&Vistas"));
    mDiario = entrada(vistas, "mDiario", QStringLiteral("Diario"));
    mTrabajoSemanal = entrada(vistas, "mTrabajoSemanal", QStringLiteral("Trabajo Semanal"));
    mSemana = entrada(vistas, "mSemana", QStringLiteral("Semana"));
    mMes = entrada(vistas, "mMes", QStringLiteral("Mes"));
    mMostrarTiempo = entrada(vistas, "mMostrarTiempo", QStringLiteral("Mostrar Tiempo"));
    mAnual = entrada(vistas, "mAnual", QStringLiteral("Anual"));
    // Only the menu items are hidden; the timeline and year buttons stay on the button bar.
    mMostrarTiempo->setVisible(false);
    mAnual->setVisible(false);
    vistas->addSeparator();
    mIrFecha = entrada(vistas, "mIrFecha", QStringLiteral("Ir a una Fecha"));
    QMenu *opciones = barraMenu->addMenu(QStringLiteral("&Opciones"));
    QMenu *oDia = opciones->addMenu(QStringLiteral("Diario"));
    // These are only starting states; opcion below copies each one into the scheduler's options.
    oTodoElDia = casilla(oDia, "oTodoElDia", QStringLiteral("Mostrar todo el día"), false);
    oSiempreTiempo = casilla(oDia, "oSiempreTiempo", QStringLiteral("Siempre mostrar tiempo"), false);
    oSoloTrabajo = casilla(oDia, "oSoloTrabajo", QStringLiteral("Solo el tiempo de trabajo"), false);
    oMinutos = casilla(oDia, "oMinutos", QStringLiteral("Mostrar minutos"), true);
    QMenu *oSem = opciones->addMenu(QStringLiteral("Semanal"));
    oComprimirSemana = casilla(oSem, "oComprimirSemana", QStringLiteral("Comprimir fin de Semana"), true);
    oColumnaSimple = casilla(oSem, "oColumnaSimple", QStringLiteral("Columna Simple"), false);
    QMenu *oMensual = opciones->addMenu(QStringLiteral("Mensual"));
    oComprimirMes = casilla(oMensual, "oComprimirMes", QStringLiteral("Comprimir fin de semana"), true);
    QMenu *oTiempo = opciones->addMenu(QStringLiteral("Mostrar Tiempo"));
    oTiempoTrabajo = casilla(oTiempo, "oTiempoTrabajo", QStringLiteral("Solo tiempo de trabajo"), false);
    QMenu *oAnual = opciones->addMenu(QStringLiteral("Anual"));
    oDiasTrabajo = casilla(oAnual, "oDiasTrabajo", QStringLiteral("Mostrar días con trabajo"), false);
    QMenu *registros = barraMenu->addMenu(QStringLiteral("&Registros"));
    // No resources are defined: their layout editor and pages have nothing to act on.
    mEditorLineas = entrada(registros, "mEditorLineas", QStringLiteral("Editor de Líneas"));
    mEditorLineas->setEnabled(false);
    QMenu *porPagina = registros->addMenu(QStringLiteral("Registros por página"));
    for (const char *n : {"Todos", "1", "2", "3"})
        porPagina->addAction(QLatin1String(n));
    porPagina->setEnabled(false);
    // The action that holds the submenu; it is named so it can be found like the other items.
    mRegistrosPagina = porPagina->menuAction();
    mRegistrosPagina->setObjectName(QStringLiteral("mRegistrosPagina"));
    registros->addSeparator();
    mDesactivarFiltro = entrada(registros, "mDesactivarFiltro", QStringLiteral("Desactivar Filtro"));
    raiz->setMenuBar(barraMenu);

    // The button bar.
    barraBotones = new QToolBar(this);
    barraBotones->setObjectName(QStringLiteral("barraBotones"));
    barraBotones->setMovable(false);
    barraBotones->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barraBotones->setIconSize(QSize(32, 32));
    // Each button is a BarManager item; QIcon::fromTheme gives an empty icon when the desktop
    // theme lacks that name, and the button then shows only its text.
    auto item = [this](const char *nombre, const char *texto, const char *icono) {
        return menu->addItem(QLatin1String(nombre), QString::fromUtf8(texto), {}, true,
                             QIcon::fromTheme(QLatin1String(icono)));
    };
    bImprimir = item("bImprimir", "Imprimir Agenda", "document-print");
    bDiario = item("bDiario", "Diario", "view-calendar-day");
    bCalendario = item("bCalendario", "Calendario", "view-calendar-list");
    auto *menuIcs = new QMenu(this);
    bCargarIcs = entrada(menuIcs, "bCargarIcs", QStringLiteral("Cargar datos desde calendario (.ics)"));
    bExportarIcs = entrada(menuIcs, "bExportarIcs", QStringLiteral("Exportar datos a calendario (.ics)"));
    // The calendar button carries the .ics load and export items as its drop-down menu.
    bCalendario->setMenu(menuIcs);
    bTrabajoSemanal = item("bTrabajoSemanal", "Trabajo Semanal", "view-calendar-workweek");
    bSemana = item("bSemana", "Semana", "view-calendar-week");
    bMes = item("bMes", "Mes", "view-calendar-month");
    bMostrarTiempo = item("bMostrarTiempo", "Mostrar Tiempo", "view-calendar-timeline");
    bAnual = item("bAnual", "Anual", "view-calendar");
    bIrFecha = item("bIrFecha", "Ir a una Fecha", "go-jump-today");
    bSalir = item("bSalir", "Salir", "application-exit");
    menu->place(barraBotones, {bImprimir, bDiario, bCalendario, bTrabajoSemanal, bSemana, bMes, bMostrarTiempo,
                               bAnual, bIrFecha, bSalir});
    // widgetForAction gives nullptr for an action that is not on the bar, so the cast is checked;
    // InstantPopup opens the menu on any click of the button.
    if (auto *b = qobject_cast<QToolButton *>(barraBotones->widgetForAction(bCalendario)))
        b->setPopupMode(QToolButton::InstantPopup);
    raiz->addWidget(barraBotones);

    Scheduler = new ui::Scheduler(this);
    Scheduler->setToolTip(QString::fromUtf8(kAyuda));
    Scheduler->viewArea()->setToolTip(QString::fromUtf8(kAyuda));
    // The destructor detaches the storage again before the window's members are destroyed.
    Scheduler->setStorage(&storage);
    Scheduler->beforeEditorShow = [this](ui::EventDialog &d) { EditorAntesDeMostrar(d); };
    // A timed appointment lasts IntervaloCitas minutes from its start, e.g. 30 turns 10:00 into
    // 10:00–10:30; an all-day one keeps the end it was given.
    Scheduler->initNewAppointment = [this](ui::Appointment &a) {
        if (!a.allDay())
            a.finish = a.start.addSecs(qint64(IntervaloCitas) * 60);
    };
    raiz->addWidget(Scheduler, 1);

    // Each menu item and its button share one handler.
    auto vista = [this](ui::SchedulerViewType v) { Scheduler->setView(v); };
    for (QAction *a : {bDiario, mDiario})
        ui::onClick(a, [vista] { vista(ui::SchedulerViewType::Day); });
    for (QAction *a : {bSemana, mSemana})
        ui::onClick(a, [vista] { vista(ui::SchedulerViewType::Week); });
    for (QAction *a : {bMostrarTiempo, mMostrarTiempo})
        ui::onClick(a, [vista] { vista(ui::SchedulerViewType::Timeline); });
    for (QAction *a : {bAnual, mAnual})
        ui::onClick(a, [vista] { vista(ui::SchedulerViewType::Year); });
    for (QAction *a : {bTrabajoSemanal, mTrabajoSemanal})
        ui::onClick(a, [this] { Scheduler->selectWorkWeek(); });
    for (QAction *a : {bMes, mMes})
        ui::onClick(a, [this] { Scheduler->showMonth(); });
    for (QAction *a : {bIrFecha, mIrFecha})
        ui::onClick(a, [this] { Scheduler->goToDateDialog(); });
    // Exporta picks its file name and filter by the format's value as an index, so the order of
    // its arrays follows these four formats.
    ui::onClick(mExcel, [this] { Exporta(ui::ListExportFormat::Xlsx); });
    ui::onClick(mText, [this] { Exporta(ui::ListExportFormat::Text); });
    ui::onClick(mHtml, [this] { Exporta(ui::ListExportFormat::Html); });
    ui::onClick(mXml, [this] { Exporta(ui::ListExportFormat::Xml); });
    for (QAction *a : {mCalendario, bExportarIcs})
        ui::onClick(a, [this] { ExportarCalendario(); });
    ui::onClick(bCargarIcs, [this] { CargarCalendario(); });
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(mDesactivarFiltro, [this] { DesactivarFiltro(); });
    ui::onClick(bSalir, [this] { close(); });

    // Each option starts as its check item does.
    auto opcion = [this](QAction *a, bool ui::SchedulerOptions::*campo) {
        Scheduler->options().*campo = a->isChecked();
        QObject::connect(a, &QAction::toggled, this, [this, campo](bool on) {
            Scheduler->options().*campo = on;
            Scheduler->optionsChanged();
        });
    };
    opcion(oTodoElDia, &ui::SchedulerOptions::dayAllDayArea);
    opcion(oSiempreTiempo, &ui::SchedulerOptions::dayAlwaysShowTime);
    opcion(oSoloTrabajo, &ui::SchedulerOptions::dayWorkTimeOnly);
    opcion(oMinutos, &ui::SchedulerOptions::dayShowMinutes);
    opcion(oComprimirSemana, &ui::SchedulerOptions::weekCompressWeekend);
    opcion(oColumnaSimple, &ui::SchedulerOptions::weekSingleColumn);
    opcion(oComprimirMes, &ui::SchedulerOptions::monthCompressWeekend);
    opcion(oTiempoTrabajo, &ui::SchedulerOptions::timelineWorkTimeOnly);
    opcion(oDiasTrabajo, &ui::SchedulerOptions::yearAllDayOnly);
    // One redraw after all starting values are set.
    Scheduler->optionsChanged();

    // A new login shows the new user's agenda at once.
    usuarioCambiado_ = UsuarioCambiado.add([this] {
        // The old user's edits are written and committed before the query is reopened for the new
        // user.
        ui::guarded([this] {
            AplicaPendientes();
            abrirAgenda();
        });
    });
    resize(1180, 720);
}

TfrmAgenda::~TfrmAgenda()
{
    // The window's members, storage among them, are destroyed before the base class deletes the
    // child scheduler, so the scheduler is detached from the storage first.
    UsuarioCambiado.remove(usuarioCambiado_);
    Scheduler->setStorage(nullptr);
}

QString TfrmAgenda::GetSyncIDField() const { return QLatin1String(kCampoSincronizacion); }

// Closing first lets the new statement and parameter take effect; the close handlers write pending
// changes and commit. The storage is loaded last, from the query just opened.
void TfrmAgenda::abrirAgenda()
{
    qryDatos.close();
    qryDatos.setSql(QLatin1String(kSelect));
    // The user as a new appointment stores it (trimmed), so each one made here shows.
    qryDatos.paramByName(QStringLiteral("codusuario")).setValue(UsuarioActual.trimmed());
    qryDatos.open();
    AplicaAjustes();
    storage.load();
}

// Copies the settings into the scheduler. Work days are only set when the settings give them;
// otherwise the scheduler keeps its own. IntervaloCitas feeds initNewAppointment.
void TfrmAgenda::AplicaAjustes()
{
    qHorarios.close();
    qHorarios.setSql(QLatin1String(kHorarios));
    qHorarios.open();
    const AjustesAgenda a = LeeAjustesAgenda(qHorarios);
    qHorarios.close();
    if (a.dias)
        Scheduler->setWorkDays(*a.dias);
    Scheduler->setTimeScale(a.intervalo);
    Scheduler->setWorkTime(a.inicio, a.fin);
    IntervaloCitas = a.intervaloCitas;
}

// Does nothing when the agenda is closed; otherwise it returns the query to browse mode, applies
// cached changes and commits, keeping the transaction open.
void TfrmAgenda::AplicaPendientes()
{
    if (!qryDatos.isOpen())
        return;
    qryDatos.checkBrowseMode();
    if (qryDatos.updatesPending())
        qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
}

// Turns the editor's location field into a fixed list of visit types. A saved appointment with a
// positive ID gets the first entry equal to its location, ignoring case and outer spaces: a stored
// "Visita " selects "VISITA".
void TfrmAgenda::EditorAntesDeMostrar(ui::EventDialog &d)
{
    d.lblLugar->setText(QStringLiteral("&Tipo Gestion:"));
    d.cbLugar->setEditable(false);
    d.cbLugar->clear();
    // A local query on the shared transaction, closed again once the list is filled.
    db::Query tipos(&dm->datos, &dm->transacion);
    tipos.setSql(QLatin1String(kTiposVisitas));
    tipos.open();
    for (; !tipos.eof(); tipos.next())
        d.cbLugar->addItem(tipos.fieldByName(QStringLiteral("DESCRIPCION")).asString());
    tipos.close();
    const ui::Appointment &a = d.original();
    const QString lugar = a.location.trimmed();
    int posicion = -1;
    if (!d.isNew() && a.id.toInt() > 0) {
        for (int i = 0; i < d.cbLugar->count() && posicion < 0; ++i)
            if (d.cbLugar->itemText(i).trimmed().compare(lugar, Qt::CaseInsensitive) == 0)
                posicion = i;
        // A location made only of spaces is not empty here, so it is inserted just as it is
        // stored.
        if (posicion < 0 && !a.location.isEmpty()) {
            // A description no longer in the table still shows as stored.
            d.cbLugar->insertItem(0, a.location);
            posicion = 0;
        }
    }
    // -1 leaves the list with nothing selected, as for a new appointment or one with no location.
    d.cbLugar->setCurrentIndex(posicion);
    // Picking a type on its own marks the appointment as changed.
    QObject::connect(d.cbLugar, &QComboBox::activated, &d, [&d] { d.setModified(true); });
    // A disabled subject or a read-only dialog shows the appointment as history; otherwise focus
    // goes to the subject.
    if (!d.edAsunto->isEnabled() || d.readOnly()) {
        d.setWindowTitle(QStringLiteral("Ver histórico de la cita"));
    } else {
        d.setWindowTitle(QStringLiteral("Alta y modificaciones de citas"));
        d.edAsunto->setFocus();
    }
}

// Runs the procedure once for every new row, so each appointment gets its own ID before it is
// posted.
void TfrmAgenda::qryDatosNewRecord(db::Query &q)
{
    spCodAgenda.execProc();
    q.fieldByName(QStringLiteral("ID")).setValue(spCodAgenda.paramByName(QStringLiteral("CODIGO")).asInteger());
    q.fieldByName(QStringLiteral("CODUSUARIO")).setValue(UsuarioActual.trimmed());
}

// The cached insert or change is written and committed at once, then the query is refreshed from
// the table.
void TfrmAgenda::qryDatosAfterPost(db::Query &q)
{
    q.applyUpdates();
    dm->transacion.commitRetaining();
    q.refresh();
}

// A delete is written and committed at once, like a post.
void TfrmAgenda::qryDatosAfterDelete(db::Query &q)
{
    q.applyUpdates();
    dm->transacion.commitRetaining();
}

// Commits only when applyOtherUpdates reports that it wrote something.
void TfrmAgenda::qryDatosAfterEdit(db::Query &q)
{
    if (q.applyOtherUpdates())
        dm->transacion.commitRetaining();
}

// Pending cached changes are written before the cache is dropped by the close; qryDatosAfterClose
// commits them.
void TfrmAgenda::qryDatosBeforeClose(db::Query &q)
{
    if (q.updatesPending())
        q.applyUpdates();
}

void TfrmAgenda::qryDatosAfterClose(db::Query &) { dm->transacion.commitRetaining(); }

// Pending changes are written and committed before the print window opens.
void TfrmAgenda::bImprimirClick()
{
    AplicaPendientes();
    MostrarImprimirAgenda(this);
}

// Exports the appointments the storage holds. A cancelled dialog gives an empty name, and nothing
// is written.
void TfrmAgenda::Exporta(ui::ListExportFormat formato)
{
    static const char *const nombres[] = {"agenda.xlsx", "agenda.txt", "agenda.html", "agenda.xml"};
    static const char *const filtros[] = {"Libro de Excel (*.xlsx)", "Texto (*.txt)", "Página web (*.html)",
                                          "Documento XML (*.xml)"};
    const int i = int(formato);
    const QString fichero = ui::saveFileName(this, QStringLiteral("Exportar la agenda"), QLatin1String(nombres[i]),
                                             QString::fromUtf8(filtros[i]));
    if (fichero.isEmpty())
        return;
    ui::exportAppointments(storage.appointments(), fichero, formato);
}

// Pending changes are written first; after the .ics file is loaded into the storage, pairing
// appointments by the sync field, the agenda is reopened from the table.
void TfrmAgenda::CargarCalendario()
{
    const QString fichero = ui::openFileName(this, QStringLiteral("Cargar datos desde calendario (.ics)"), {},
                                             QStringLiteral("Calendario (*.ics)"));
    if (fichero.isEmpty())
        return;
    AplicaPendientes();
    ui::loadIcs(storage, GetSyncIDField(), fichero);
    abrirAgenda();
}

// Pending changes are written first, then the storage is exported, pairing appointments by the
// sync field.
void TfrmAgenda::ExportarCalendario()
{
    const QString fichero = ui::saveFileName(this, QStringLiteral("Exportar datos a calendario (.ics)"),
                                             QStringLiteral("agenda.ics"), QStringLiteral("Calendario (*.ics)"));
    if (fichero.isEmpty())
        return;
    AplicaPendientes();
    ui::exportIcs(storage, GetSyncIDField(), fichero);
}

// Reopening the agenda leaves only the filter on the current user.
void TfrmAgenda::DesactivarFiltro() { abrirAgenda(); }

// Returns false, keeping the window open, when AplicaODescarta returns false; otherwise the query
// is closed and its close handlers write and commit.
bool TfrmAgenda::closing()
{
    if (qryDatos.isOpen()) {
        qryDatos.checkBrowseMode();
        if (!AplicaODescarta({&qryDatos}))
            return false;
        qryDatos.close();
    }
    return true;
}

// Looks the window up by the object name the constructor sets; nullptr when none is open or it is
// of another class.
TfrmAgenda *AgendaAbierta() { return qobject_cast<TfrmAgenda *>(DameFormularioAbierto(QStringLiteral("frmAgenda"))); }

// If opening raises, a window made here is deleted before the error is passed on; a window that
// was already open is kept. Only a new window is set to free itself on close and added as a child.
void MostrarAgenda()
{
    TfrmAgenda *f = AgendaAbierta();
    const bool nueva = !f;
    if (nueva)
        f = new TfrmAgenda;
    try {
        f->abrirAgenda();
    } catch (...) {
        if (nueva)
            delete f;
        throw;
    }
    if (nueva) {
        f->setFreeOnClose(true);
        AgregaHijo(f);
    }
    // Inside the main window the agenda's parent is its sub-window, which has to be shown as well.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget()))
        sub->show();
    f->show();
    f->raise();
    f->activateWindow();
}
