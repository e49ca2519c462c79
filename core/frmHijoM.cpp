/*
 * TfrmHijoBase puts qryDatos on the data module's connection and transaction with cached updates,
 * and builds the toolbar, menu items and F-keys. Its dataset handlers switch the actions between
 * browsing (EstadoNavegacion) and editing (EstadoEdicion), with btncancel's enabled state marking
 * an open edit or a refused save. Each post is applied and committed at once by qryDatosAfterPost.
 * Closing applies what is still pending in the registered queries or offers to discard it.
 * EliminaRegistro, AplicaODescarta and DescartaEdicionesAbiertas are free so other windows share
 * them. TfrmHijoM adds the fixed-size Panel3 body and frees itself on close.
 */
#include "core/frmHijoM.h"

#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "core/MotivoRechazo.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

// These messages are outside the anonymous namespace so other windows, such as TfrmHijo3, use the
// same texts.
const char *const kGrabarCambios = "¿Está seguro de grabar los cambios?";
const char *const kCancelarCambios = "¿Está seguro de cancelar los cambios?";
const char *const kEliminarRegistro = "¿Está seguro de eliminar el registro actual? ";
const char *const kDatosPendientes = "Existen datos pendientes de grabar, ¿Desea cancelar los \r\ncambios?";
const char *const kDescartarCambios = "No se han podido grabar los cambios. ¿Desea descartarlos?";
const char *const kNoEliminarM = "Imposible eliminar el registro porque está incluido en otras tablas";

namespace {

// The literals hold UTF-8 accented text and must be read as UTF-8, not Latin-1.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// ---------------------------------------------------------------- TfrmHijoBase

TfrmHijoBase::TfrmHijoBase(QWidget *owner, Qt::WindowFlags flags) : ui::Window(owner, flags)
{
    setWindowTitle(QStringLiteral("Titulo"));
    // Checked before the first use of dm below.
    if (!dm)
        throw std::logic_error("Las ventanas de registros necesitan el módulo de datos (dm)");
    qryDatos.setDatabase(&dm->datos);
    qryDatos.setTransaction(&dm->transacion);
    // Posted rows stay in memory until applyUpdates sends them to the database.
    qryDatos.setCachedUpdates(true);
    // Registered so PendientesResueltos covers qryDatos with the other queries.
    RegistraConsulta(qryDatos);

    cuerpo_ = new QVBoxLayout(this);
    cuerpo_->setContentsMargins(0, 0, 0, 0);
    cuerpo_->setSpacing(0);

    menu = new ui::BarManager(this, QStringLiteral("menu"));
    QStyle *s = style();
    auto item = [&](const char *name, const char *caption, const char *hint, bool enabled, QStyle::StandardPixmap p) {
        return menu->addItem(QLatin1String(name), u8(caption), u8(hint), enabled, s->standardIcon(p));
    };
    btnInsert = item("btnInsert", "Nuevo", "Inserta un nuevo registro (F2)", true, QStyle::SP_FileIcon);
    btnDelete = item("btnDelete", "Borrar", "Eliminar el registro actual (F10)", true, QStyle::SP_TrashIcon);
    // Save and cancel start disabled and are enabled only while editing.
    btnpost = item("btnpost", "Grabar", "Graba los datos (F3)", false, QStyle::SP_DialogSaveButton);
    btncancel = item("btncancel", "Cancelar", "Cancelar los cambios (F5)", false, QStyle::SP_DialogCancelButton);
    banterior = item("banterior", "Anterior", "Registro anterior", true, QStyle::SP_ArrowBack);
    bsiguiente = item("bsiguiente", "Siguiente", "Registro siguiente", true, QStyle::SP_ArrowForward);
    bBuscar = item("bBuscar", "Buscar", "Busca un registro", true, QStyle::SP_FileDialogContentsView);
    bimprimir = item("bimprimir", "Imprimir", "Imprimir los datos", true, QStyle::SP_FileDialogDetailedView);
    bsalir = item("bsalir", "Cerrar", "Cerrar la pantalla", true, QStyle::SP_DialogCloseButton);
    bInternet = item("bInternet", "Publicar", "Publicar en Internet", true, QStyle::SP_DriveNetIcon);
    bNointernet = item("bNointernet", "No publicar", "Eliminar los datos de Internet", true, QStyle::SP_DriveNetIcon);

    bGrabarMenu = menu->addItem(QStringLiteral("bGrabarMenu"), QStringLiteral("&Grabar"), {}, false);
    bCancelarMenu = menu->addItem(QStringLiteral("bCancelarMenu"), QStringLiteral("&Cancelar"), {}, false);
    bNuevoMenu = menu->addItem(QStringLiteral("bNuevoMenu"), QStringLiteral("Nuevo"));
    bBorrarMenu = menu->addItem(QStringLiteral("bBorrarMenu"), QStringLiteral("Borrar"));
    bBuscarMenu = menu->addItem(QStringLiteral("bBuscarMenu"), QStringLiteral("Buscar"));
    bImprimirMenu = menu->addItem(QStringLiteral("bImprimirMenu"), QStringLiteral("Imprimir"));
    bCerrarMenu = menu->addItem(QStringLiteral("bCerrarMenu"), QStringLiteral("Cerrar"));
    bEnBlanco = menu->addItem(QStringLiteral("bEnBlanco"), QString(), {}, false);
    subMenu = menu->addItem(QStringLiteral("subMenu"), QString());

    menuBar1 = menu->addToolBar(QStringLiteral("menuBar1"));
    // Nine items go on the toolbar; the internet items and menu entries are not placed here.
    menu->place(menuBar1, {btnInsert, btnDelete, btnpost, btncancel, banterior, bsiguiente, bBuscar, bimprimir, bsalir});

    ui::onClick(btnInsert, [this] { bInsertClick(); });
    ui::onClick(btnDelete, [this] { bDeleteClick(); });
    ui::onClick(btnpost, [this] { bPostClick(); });
    ui::onClick(btncancel, [this] { bCancelClick(); });
    ui::onClick(banterior, [this] { banteriorClick(); });
    ui::onClick(bsiguiente, [this] { bsiguienteClick(); });
    // The menu entries run the same handlers. bBuscarMenu and bImprimirMenu get no handler here.
    ui::onClick(bGrabarMenu, [this] { bPostClick(); });
    ui::onClick(bCancelarMenu, [this] { bCancelClick(); });
    ui::onClick(bNuevoMenu, [this] { bInsertClick(); });
    ui::onClick(bBorrarMenu, [this] { bDeleteClick(); });
    ui::onClick(bCerrarMenu, [this] { btnSalirClick(); });

    teclas_.add(Qt::Key_F2, btnInsert);
    teclas_.add(Qt::Key_F3, btnpost);
    teclas_.add(Qt::Key_F5, btncancel);
    teclas_.add(Qt::Key_F10, btnDelete);

    qryDatos.beforeInsert.add([this](db::Query &q) { qryDatosBeforeInsert(q); });
    qryDatos.beforeEdit.add([this](db::Query &q) { qryDatosBeforeEdit(q); });
    qryDatos.afterPost.add([this](db::Query &q) { qryDatosAfterPost(q); });
    qryDatos.beforeCancel.add([this](db::Query &q) { qryDatosBeforeCancel(q); });
    qryDatos.beforeDelete.add([this](db::Query &q) { qryDatosBeforeDelete(q); });
    qryDatos.afterInsert.add([this](db::Query &q) { qryDatosAfterInsert(q); });
}

void TfrmHijoBase::RegistraConsulta(db::Query &q)
{
    consultas_.push_back(&q);
}

// EstadoNavegacion leaves these disabled too, because it checks sinUso_.
void TfrmHijoBase::SinUso(std::initializer_list<QAction *> items)
{
    for (QAction *a : items) {
        sinUso_.push_back(a);
        a->setEnabled(false);
    }
}

void TfrmHijoBase::EnlazaReapertura(QAction *a, std::function<void()> accion)
{
    reaperturas_.push_back(a);
    // Enabled only while no edit is open; EstadoNavegacion and EstadoEdicion keep it that way.
    a->setEnabled(!btncancel->isEnabled());
    ui::onClick(a, [this, accion = std::move(accion)] {
        if (PendientesResueltos())
            accion();
    });
}

bool TfrmHijoBase::PendientesResueltos()
{
    // With abierta true, the question is asked even when no query is in Insert or Edit.
    if (!DescartaEdicionesAbiertas(consultas_, btncancel->isEnabled()))
        return false;
    // A refused save leaves btncancel enabled with no open edit; its cached changes are dropped
    // here.
    if (btncancel->isEnabled()) {  // a save the database refused: dropped with the edit
        qryDatos.cancelUpdates();
        EstadoNavegacion();
    }
    return AplicaAlCerrar(consultas_);
}

bool DescartaEdicionesAbiertas(const std::vector<db::Query *> &consultas, bool abierta)
{
    auto editando = [](const db::Query *q) {
        return q->state() == db::DatasetState::Edit || q->state() == db::DatasetState::Insert;
    };
    // Nothing is asked when nothing is open or editing.
    if (!abierta && std::none_of(consultas.begin(), consultas.end(), editando))
        return true;
    if (MuestraMensaje(u8(kDatosPendientes), mtConfirmation, mbYesNo) != mrYes)
        return false;
    for (db::Query *q : consultas)
        if (editando(q))
            q->cancel();
    return true;
}

void TfrmHijoBase::EstadoNavegacion()
{
    for (QAction *a : {banterior, bsiguiente, btnInsert, btnDelete, bBuscar, bimprimir, bsalir, bInternet, bNointernet})
        a->setEnabled(std::find(sinUso_.begin(), sinUso_.end(), a) == sinUso_.end());
    for (QAction *a : reaperturas_)
        a->setEnabled(true);
    btnpost->setEnabled(false);
    btncancel->setEnabled(false);
}

void TfrmHijoBase::EstadoEdicion()
{
    for (QAction *a : {banterior, bsiguiente, bBuscar, btnInsert, btnDelete, bimprimir, bsalir, bInternet, bNointernet})
        a->setEnabled(false);
    for (QAction *a : reaperturas_)
        a->setEnabled(false);
    btnpost->setEnabled(true);
    btncancel->setEnabled(true);
}

void TfrmHijoBase::bInsertClick()
{
    // Fires beforeInsert (the toolbar switches to editing) and then afterInsert.
    qryDatos.insert();
}

void TfrmHijoBase::bCancelClick()
{
    if (MuestraMensaje(u8(kCancelarCambios), mtWarning, mbYesNo) != mrYes)
        return;
    // Cached changes are dropped first, then the unposted edit.
    if (qryDatos.updatesPending())
        qryDatos.cancelUpdates();
    qryDatos.cancel();
    // Also when no edit was open (a save whose apply the database refused): nothing is
    // pending any more, so the toolbar browses again.
    EstadoNavegacion();
}

void TfrmHijoBase::banteriorClick()
{
    if (qryDatos.isOpen())
        qryDatos.prior();
}

void TfrmHijoBase::bsiguienteClick()
{
    if (qryDatos.isOpen())
        qryDatos.next();
}

void TfrmHijoBase::btnSalirClick()
{
    close();
}

void TfrmHijoBase::qryDatosBeforeInsert(db::Query &)
{
    EstadoEdicion();
}

void TfrmHijoBase::qryDatosBeforeEdit(db::Query &)
{
    EstadoEdicion();
}

void TfrmHijoBase::qryDatosAfterPost(db::Query &q)
{
    // Applying and committing after each post keeps little more than the row being edited in the
    // cache.
    q.applyUpdates();
    dm->transacion.commitRetaining();
    EstadoNavegacion();
}

void TfrmHijoBase::qryDatosBeforeCancel(db::Query &)
{
    // Runs before the cancel itself, so the toolbar is back to browsing even if the cancel fails.
    EstadoNavegacion();
}

void TfrmHijoBase::qryDatosBeforeDelete(db::Query &q)
{
    // Earlier changes are applied first, so the delete's own apply and any refusal's cancelUpdates
    // deal with the deleted row alone.
    if (q.updatesPending()) {
        q.applyUpdates();
        dm->transacion.commitRetaining();
    }
}

void TfrmHijoBase::qryDatosAfterInsert(db::Query &q)
{
    // The rows left pending before, not the new one: it stays open for input.
    if (q.applyOtherUpdates())
        dm->transacion.commitRetaining();
}

void TfrmHijoBase::FormKeyDown(QKeyEvent *e)
{
    // Any modifier other than keypad is ignored: Ctrl+F2 does nothing, while keys on the keypad
    // still count.
    if (e->modifiers() & ~Qt::KeypadModifier)
        return;
    // Escape closes the window; FormCloseQuery may still ask about pending data.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        close();
        return;
    }
    if (teclas_.press(e))
        e->accept();
}

bool TfrmHijoBase::keyPreview(QKeyEvent *e)
{
    // Ignored first, so isAccepted reports only what FormKeyDown took; true consumes the key.
    e->ignore();
    FormKeyDown(e);
    return e->isAccepted();
}

bool TfrmHijoBase::FormCloseQuery()
{
    // No edit or refused save is open, so the window may close without asking.
    if (!btncancel->isEnabled())
        return true;
    if (MuestraMensaje(u8(kDatosPendientes), mtConfirmation, mbYesNo) != mrYes)
        return false;
    // FormClose runs after this, so the changes already posted are still applied.
    qryDatos.cancel();  // the unposted edit is dropped, not saved by the closing apply
    return true;
}

bool TfrmHijoBase::closeQuery()
{
    return FormCloseQuery();
}

bool TfrmHijoBase::closing()
{
    // FormClose's result goes back to ui::Window.
    return FormClose();
}

void TfrmHijoBase::PonFormatos(bool conFecha)
{
    // These settings are program-wide: every window sees them. With two decimals and these
    // separators, 1234.5 reads 1.234,50.
    ui::FormatSettings &f = ui::formats();
    f.currencyString = Region.Moneda;
    f.currencyDecimals = 2;
    if (conFecha) {
        f.dateSeparator = u'/';
        f.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    }
    f.decimalSeparator = u',';
    f.thousandSeparator = u'.';
}

void TfrmHijoBase::GrabaConfirmado()
{
    // A save whose apply the database refused before left the row posted but pending:
    // the post finds no edit then, so its commit and toolbar state are done here.
    const bool reintento = qryDatos.state() == db::DatasetState::Browse && qryDatos.updatesPending();
    // Posting an edit fires afterPost, which applies and commits. On a retry nothing is posted, so
    // the next apply carries the pending row.
    qryDatos.post();
    qryDatos.applyUpdates();
    if (reintento) {
        dm->transacion.commitRetaining();
        EstadoNavegacion();
    }
}

void TfrmHijoBase::EliminaConfirmado(const char *aviso, bool confirma)
{
    EliminaRegistro(qryDatos, u8(aviso), confirma);
}

namespace {

// A refused delete: says why, brings the row back (nothing half-deleted) and stays on it.
void Rehusado(db::Query &q, const db::Query::Bookmark &fila, const QString &motivo)
{
    MuestraMensaje(motivo, mtInformation, mbOK);
    q.cancelUpdates();
    if (q.bookmarkValid(fila))
        q.gotoBookmark(fila);
}

}  // namespace

bool EliminaRegistro(db::Query &q, const QString &aviso, bool confirma)
{
    // Taken before the delete so a refusal can return to the same row.
    const db::Query::Bookmark fila = q.bookmark();
    try {
        q.deleteRecord();
        q.applyUpdates();
        // Without confirma the delete stays uncommitted until the next commit.
        if (confirma)
            dm->transacion.commitRetaining();
        return true;
    } catch (const db::Abort &) {
        // Rethrown without Rehusado: no message here, and the cache is not cancelled.
        throw;  // a handler refused on purpose and has said why
    } catch (const std::exception &e) {
        Rehusado(q, fila, TextoRechazoBorrado(e, aviso));
    } catch (...) {
        Rehusado(q, fila, aviso);
    }
    return false;
}

bool TfrmHijoBase::AplicaAlCerrar(const std::vector<db::Query *> &consultas)
{
    // A false result keeps the window open and nothing is committed.
    if (!AplicaODescarta(consultas))
        return false;
    // Also what was applied before a refusal. A window opened from inside a savepoint
    // step (a picker of a dialog) leaves the commit to that step's end.
    if (!dm->transacion.inSavepoint())
        dm->transacion.commitRetaining();
    return true;
}

bool AplicaODescarta(const std::vector<db::Query *> &consultas)
{
    try {
        // Closed queries and those with nothing pending are skipped.
        for (db::Query *q : consultas)
            if (q->isOpen() && q->updatesPending())
                q->applyUpdates();
        return true;
    } catch (const db::Abort &) {
        // A handler's deliberate refusal keeps the window open without the discard question.
        return false;
    } catch (const std::exception &e) {
        // A rule's own reason (or the lock), not the server's decoration.
        MuestraMensaje(TextoRechazoBorrado(e, ui::currentExceptionText()), mtError, mbOK);
    } catch (...) {
        MuestraMensaje(ui::currentExceptionText(), mtError, mbOK);
    }
    // No keeps the window open with the changes still pending.
    if (MuestraMensaje(u8(kDescartarCambios), mtConfirmation, mbYesNo) != mrYes)
        return false;
    for (db::Query *q : consultas)
        q->cancelUpdates();
    return true;
}

void TfrmHijoBase::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // Centered only the first time it is shown; later shows keep the position the user chose.
    if (!centrada_) {
        centrada_ = true;
        ui::centerOnOpener(this);
    }
}

// ---------------------------------------------------------------- TfrmHijoM

TfrmHijoM::TfrmHijoM(QWidget *owner)
    : TfrmHijoBase(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmHijoM"));
    // Freed on close, so its opener must not keep a plain pointer to it afterwards.
    setFreeOnClose(true);
    cuerpo()->setSizeConstraint(QLayout::SetFixedSize);  // single border: not resizable
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    cuerpo()->addWidget(Panel3, 1);
    ui::onClick(bsalir, [this] { bsalirClick(); });
    FormCreate();
}

void TfrmHijoM::FormCreate()
{
    // Unlike TfrmHijo3, the date format is set too, as dd/mm/yyyy with "/".
    PonFormatos(true);
    // EsWindows8 asks for double buffering: Qt always paints double-buffered.
}

void TfrmHijoM::bsalirClick()
{
    close();
}

void TfrmHijoM::bPostClick()
{
    if (MuestraMensaje(u8(kGrabarCambios), mtConfirmation, mbYesNo) != mrYes)
        return;
    GrabaConfirmado();
}

void TfrmHijoM::bDeleteClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (MuestraMensaje(u8(kEliminarRegistro), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Committed at once, unlike TfrmHijo3's delete.
    EliminaConfirmado(kNoEliminarM, true);
}

bool TfrmHijoM::FormClose()
{
    // All the queries Consultas() returns are applied, not just qryDatos.
    return AplicaAlCerrar(Consultas());
}
