#pragma once
// The record windows' bases. TfrmHijoM edits the rows of one query (qryDatos) through
// data-aware controls on Panel3; TfrmHijo3 (frmHijo3.h) does the same in a grid. Both hold
// the toolbar, the keys, the confirmations and the commit points once; a derived window
// adds its controls, SQL and checks and overrides the handlers it needs, calling the
// base's where its description says so:
//
//     class TfrmCuentaConta : public TfrmHijoM {
//     public:
//         explicit TfrmCuentaConta(QWidget *owner = nullptr);  // its FormCreate: controls,
//     protected:                                               // SQL, update statements
//         void bPostClick() override;  // own checks, then TfrmHijoM::bPostClick()
//     };
//
// The opener creates the window, sets and opens qryDatos, runs it with ui::runModal and
// frees it; a TfrmHijoM frees itself when it closes, so hold it in a QPointer:
//
//     QPointer<TfrmCuentaConta> w = new TfrmCuentaConta;
//     w->qryDatos.open();
//     ui::runModal(*w);
//     delete w;  // only if it did not close
//
// Toolbar items are QActions (platform/ui/Toolbar.h) named as their components; the keys
// click an item only while it is enabled and visible. A never-visible item reads as
// disabled. Handlers run guarded: an error nobody catches shows in the error box and
// the window goes on.
#include <QAction>
#include <QToolBar>
#include <functional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

class QVBoxLayout;

// What TfrmHijoM and TfrmHijo3 share; derive from one of those, not from this.
class TfrmHijoBase : public ui::Window {
    Q_OBJECT
public:
    // qryDatos: on dm->datos and dm->transacion (dm must exist when the window is
    // created), cached updates on, no SQL.
    db::Query qryDatos;
    ui::DataSource dsDatos{&qryDatos};

    ui::BarManager *menu;
    QToolBar *menuBar1;
    QAction *btnInsert;    // "Nuevo"     F2
    QAction *btnDelete;    // "Borrar"    F10
    QAction *btnpost;      // "Grabar"    F3
    QAction *btncancel;    // "Cancelar"  F5
    QAction *banterior;    // "Anterior"
    QAction *bsiguiente;   // "Siguiente"
    QAction *bBuscar;      // "Buscar"    (no handler in the base)
    QAction *bimprimir;    // "Imprimir"  (no handler in the base)
    QAction *bsalir;       // "Cerrar"
    QAction *bInternet;    // "Publicar"     (on no toolbar, no handler)
    QAction *bNointernet;  // "No publicar"  (on no toolbar, no handler)
    // Spare items on no toolbar, for a derived window to place: "&Grabar", "&Cancelar",
    // "Nuevo", "Borrar", "Buscar", "Imprimir", "Cerrar", a blank disabled item, a sub-menu.
    QAction *bGrabarMenu, *bCancelarMenu, *bNuevoMenu, *bBorrarMenu, *bBuscarMenu, *bImprimirMenu, *bCerrarMenu;
    QAction *bEnBlanco;
    QAction *subMenu;

    // The queries whose pending changes the window applies when it closes (qryDatos is
    // one already). A derived window adds the others it edits with cached updates.
    void RegistraConsulta(db::Query &q);
    // Items that do nothing in this window: shown unavailable in every state.
    void SinUso(std::initializer_list<QAction *> items);

    // Binds a command that moves the window to another association or reopens its data.
    // It is unavailable in the editing state; when it runs, an edit still open in one of
    // the window's queries (a grid's) is dropped only after the closing question, and
    // what is posted but pending is applied first. Nothing runs when the person keeps
    // the edit or the database refuses and the changes are kept.
    void EnlazaReapertura(QAction *a, std::function<void()> accion);
    // That check on its own: true when the command may go on.
    bool PendientesResueltos();

protected:
    TfrmHijoBase(QWidget *owner, Qt::WindowFlags flags);

    // Toolbar handlers.
    virtual void bInsertClick();
    virtual void bDeleteClick() = 0;
    virtual void bPostClick() = 0;
    virtual void bCancelClick();
    virtual void banteriorClick();
    virtual void bsiguienteClick();
    virtual void btnSalirClick();

    // qryDatos events.
    virtual void qryDatosBeforeInsert(db::Query &q);
    virtual void qryDatosBeforeEdit(db::Query &q);
    virtual void qryDatosAfterPost(db::Query &q);
    virtual void qryDatosBeforeCancel(db::Query &q);
    virtual void qryDatosBeforeDelete(db::Query &q);
    virtual void qryDatosAfterInsert(db::Query &q);

    // The window sees every key first. The base answers Esc (close) and F2, F3, F5, F10;
    // a key it uses is accepted (e->isAccepted()), any other left ignored.
    virtual void FormKeyDown(QKeyEvent *e);
    // Before closing: with an edit open, asks whether to drop it. False keeps it open.
    virtual bool FormCloseQuery();
    // Closing: applies what is pending and commit-retains. False keeps the window open
    // (the database refused the changes and the person chose to keep them).
    virtual bool FormClose() = 0;

    // The program's number formats (and, with conFecha, the date format), with the
    // currency text of the region record.
    static void PonFormatos(bool conFecha);

    // The toolbar states (the query events set them).
    void EstadoNavegacion();
    void EstadoEdicion();

    // The save once confirmed: post qryDatos (its events apply and commit-retain) and
    // apply once more.
    void GrabaConfirmado();
    // The delete once confirmed: delete the current row and apply, then commit-retain
    // when `confirma`. When anything fails, shows `aviso`, drops the cached updates of
    // qryDatos and stays on the row.
    void EliminaConfirmado(const char *aviso, bool confirma);

    // Applies the pending changes of the queries and commit-retains the shared
    // transaction. When the database refuses, shows its text and asks whether to drop
    // the changes: true when applied or dropped, false when kept.
    bool AplicaAlCerrar(const std::vector<db::Query *> &consultas);
    const std::vector<db::Query *> &Consultas() const { return consultas_; }

    // The window's body (below the toolbar).
    QVBoxLayout *cuerpo() const { return cuerpo_; }

    // ui::Window
    bool keyPreview(QKeyEvent *e) override;
    bool closeQuery() override;
    bool closing() override;
    void showEvent(QShowEvent *e) override;

private:
    QVBoxLayout *cuerpo_;
    ui::KeyMap teclas_;
    std::vector<db::Query *> consultas_;
    std::vector<QAction *> sinUso_;
    std::vector<QAction *> reaperturas_;
    bool centrada_ = false;
};

class TfrmHijoM : public TfrmHijoBase {
    Q_OBJECT
public:
    explicit TfrmHijoM(QWidget *owner = nullptr);

    // The client area below the toolbar: derived windows give it a layout and controls.
    QWidget *Panel3;

protected:
    void bDeleteClick() override;
    void bPostClick() override;
    virtual void bsalirClick();
    bool FormClose() override;
    // Number formats: run by the constructor, every time a window is created.
    void FormCreate();
};

// Applies the pending changes of the queries. When the database refuses, shows its text
// and asks whether to drop every pending change of them: true when applied or dropped,
// false when kept (or a handler stopped the apply on purpose).
bool AplicaODescarta(const std::vector<db::Query *> &consultas);

// Before a command that would drop what the queries hold open: when one is in edit or
// insert (or `abierta`), asks the closing question (kDatosPendientes) and, on yes, cancels
// those edits. False when the person keeps them.
bool DescartaEdicionesAbiertas(const std::vector<db::Query *> &consultas, bool abierta = false);

// The delete of the record windows on any of a window's queries: deletes the current row
// and applies it, commit-retaining the shared transaction when `confirma`. When the
// database refuses, says why (another workstation holds the row, or the text of the rule
// that refused; otherwise `aviso`), cancels the cached updates of q (the row comes back,
// nothing is half-deleted) and stays on the row: false then. A handler that refused on
// purpose (db::Abort) has said why and passes through.
bool EliminaRegistro(db::Query &q, const QString &aviso, bool confirma = true);

// The messages of the record windows.
extern const char *const kGrabarCambios;       // "¿Está seguro de grabar los cambios?"
extern const char *const kCancelarCambios;     // "¿Está seguro de cancelar los cambios?"
extern const char *const kEliminarRegistro;    // "¿Está seguro de eliminar el registro actual? "
extern const char *const kDatosPendientes;     // "Existen datos pendientes de grabar, ¿Desea ..."
extern const char *const kDescartarCambios;    // "No se han podido grabar los cambios. ¿Desea descartarlos?"
extern const char *const kNoEliminarM;         // "Imposible eliminar el registro porque está incluido en otras tablas"
