/*
 * Builds the list windows' shared base and the maintenance window over it. The constructor binds
 * qryDatos to the data module's connection and shared transaction with cached updates, lays out
 * the hidden search row over a read-only grid, and routes focus, combo, text and key events to
 * virtual handlers that derived windows can override. On show, the query's text is split into its
 * body and its ORDER part, which the search rebuilds from. Add and modify go through a modal
 * dialog on the grid's dataset, after which the maintenance window applies the cache,
 * commit-retains and refreshes. Closing commit-retains, then applies or discards every query in
 * Consultas.
 */
#include "core/wndMantenimientoSQL.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "core/Ajustes.h"
#include "core/PanelBusqueda.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// The delete of the record windows on a list's query.
void BorraRegistro(db::Query &q)
{
    // A closed or empty query has nothing to delete, so the question is not even asked.
    if (!q.isOpen() || q.isEmpty())
        return;
    if (MuestraMensaje(QString::fromUtf8(kEliminarRegistro), mtConfirmation, mbYesNo) != mrYes)
        return;
    EliminaRegistro(q, QString::fromUtf8(kNoEliminarM));
}

}  // namespace

// ------------------------------------------------------------------------- TListaSQL

TListaSQL::TListaSQL(QWidget *owner) : ui::Window(owner)
{
    // The query is bound to dm's members just below, so without the data module construction stops
    // here, before any widget exists.
    if (!dm)
        throw std::logic_error("Las ventanas de listas necesitan el módulo de datos (dm)");
    qryDatos.setDatabase(&dm->datos);
    qryDatos.setTransaction(&dm->transacion);
    // With cached updates, inserts, edits and deletes stay in the query through IBUpdateSQL1 until
    // applyUpdates runs, in aplicaYRefresca or in the closing.
    qryDatos.setCachedUpdates(true);
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    // qryDatos goes into Consultas first, so the closing and PendientesResueltos handle it before
    // any query a derived window appends.
    Consultas << &qryDatos;

    caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *cajaLista = new QVBoxLayout(Panel1);
    cajaLista->setContentsMargins(0, 0, 0, 0);

    pmbuscar = new QWidget(Panel1);
    pmbuscar->setObjectName(QStringLiteral("pmbuscar"));
    auto *fila = new QHBoxLayout(pmbuscar);
    fila->addWidget(new QLabel(QStringLiteral("Buscar el texto"), pmbuscar));
    edBuscar = new QLineEdit(pmbuscar);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    PreparaCampoBuscar(edBuscar);
    fila->addWidget(edBuscar, 2);
    fila->addWidget(new QLabel(QStringLiteral("En el campo"), pmbuscar));
    cbCampos = new QComboBox(pmbuscar);
    cbCampos->setObjectName(QStringLiteral("cbCampos"));
    fila->addWidget(cbCampos, 1);
    lbenter = new QLabel(QStringLiteral("(Pulsa Enter para buscar)"), pmbuscar);
    lbenter->setObjectName(QStringLiteral("lbenter"));
    fila->addWidget(lbenter);
    // The search row starts hidden; dxBarLargeButton6Click shows and hides it.
    pmbuscar->hide();
    cajaLista->addWidget(pmbuscar);

    grTabla = new ui::DbGrid(new ui::DatasetModel(&dsDatos, this), Panel1);
    grTabla->setObjectName(QStringLiteral("grTabla"));
    // No edit triggers and single-row selection: rows change only through the add/edit dialog.
    grTabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTabla->setSelectionMode(QAbstractItemView::SingleSelection);
    grTabla->horizontalHeader()->setSectionsMovable(true);
    cajaLista->addWidget(grTabla, 1);
    caja->addWidget(Panel1, 1);

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));

    // Panel1 gets tag 1, and the maintenance window's F2, F3 and F10 keys act only while Foco is
    // 1.
    vigilaPanel(Panel1, 1);
    connect(cbCampos, &QComboBox::activated, this, [this] { ui::guarded([this] { cbCamposChange(); }); });
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { edBuscarChange(); }); });
    // The press handler's result says whether the key is used up; the release handler only reacts
    // to it.
    VigilaTeclas(
        edBuscar, [this](QKeyEvent *k) { return edBuscarKeyPress(k); }, [this](QKeyEvent *k) { edBuscarKeyUp(k); });

    // FormCreate: the number formats of the record windows, without the date settings.
    ui::FormatSettings &f = ui::formats();
    // With two decimals, ',' and '.', an amount of 1234.5 reads 1.234,50.
    f.currencyString = Region.Moneda;
    f.currencyDecimals = 2;
    f.decimalSeparator = u',';
    f.thousandSeparator = u'.';
}

// The focusChanged connection is made to qApp, so it is cut here, while the derived parts that
// cambioDeFoco reaches are still alive.
TListaSQL::~TListaSQL()
{
    // The dialog hides itself later, when this part is gone.
    disconnect(foco_);
}

void TListaSQL::vigilaPanel(QWidget *panel, int tag)
{
    // The tag is kept as a dynamic property, which Panel1Enter reads back into Foco.
    panel->setProperty("tag", tag);
    // Only the first watched panel opens the connection; later panels just join the list, so each
    // focus change runs cambioDeFoco once.
    if (paneles_.isEmpty())
        foco_ = connect(qApp, &QApplication::focusChanged, this, &TListaSQL::cambioDeFoco);
    paneles_ << panel;
}

void TListaSQL::cambioDeFoco(QWidget *antes, QWidget *ahora)
{
    // Per panel, leaving is handled before entering. Moving the focus inside one panel fires
    // neither, and across panels the calls follow the order in which the panels were watched.
    for (QWidget *p : paneles_) {
        const bool estaba = antes && (antes == p || p->isAncestorOf(antes));
        const bool esta = ahora && (ahora == p || p->isAncestorOf(ahora));
        if (estaba && !esta)
            ui::guarded([&] { Panel1Exit(p); });
        if (esta && !estaba)
            ui::guarded([&] { Panel1Enter(p); });
    }
}

db::Query *TListaSQL::consultaDe(ui::DbGrid *g)
{
    // A null grid gives a null query, which dialogo (for modify) and btnBClick treat as nothing to
    // do.
    return g ? g->datasetModel()->query() : nullptr;
}

void TListaSQL::showEvent(QShowEvent *event)
{
    ui::Window::showEvent(event);
    // Spontaneous show events, such as the window being restored, do not rerun FormShow; only the
    // program's own show does.
    if (event->spontaneous())
        return;
    grTabla->setFocus(Qt::OtherFocusReason);
    ui::guarded([this] { FormShow(); });
}

void TListaSQL::FormShow()
{
    // The Enter hint is hidden in mode 0, where edBuscarChange runs the search as the text
    // changes.
    lbenter->setVisible(ModoBusqueda != 0);
    // The split happens on show, so the search is built from the SQL the opener set before
    // showing; changing qryDatos's SQL later leaves CadenaSql and CadenaOrden behind.
    const PartesSql p = SeparaOrden(qryDatos.sql());
    CadenaSql = p.CadenaSql;
    CadenaOrden = p.CadenaOrden;
    rellenaCombo();
}

void TListaSQL::rellenaCombo()
{
    RellenaCampos(cbCampos, Campos);
}

void TListaSQL::cbCamposChange()
{
    CambiaCampoBuscar(edBuscar, qryDatos, CampoElegido(cbCampos, Campos));
}

bool TListaSQL::edBuscarKeyPress(QKeyEvent *key)
{
    // A key that FiltraTeclaBuscar takes for the chosen field goes no further; otherwise, in mode
    // 1, Enter runs the search and is used up.
    if (FiltraTeclaBuscar(edBuscar, qryDatos, CampoElegido(cbCampos, Campos), key))
        return true;
    if (ModoBusqueda == 1 && EsIntro(key)) {
        localiza();
        return true;
    }
    return false;
}

void TListaSQL::edBuscarChange()
{
    if (ModoBusqueda == 0)
        localiza();
}

void TListaSQL::edBuscarKeyUp(QKeyEvent *)
{
    // In mode 1, emptying the box (spaces count as empty) runs the search on key release without
    // waiting for Enter.
    if (ModoBusqueda == 1 && edBuscar->text().trimmed().isEmpty())
        localiza();
}

void TListaSQL::localiza()
{
    const QString campo = CampoElegido(cbCampos, Campos);
    // With no field chosen, for example when Campos is empty, the search does nothing.
    if (!campo.isEmpty())
        Localiza(qryDatos, {CadenaSql, CadenaOrden}, campo, edBuscar->text());
}

void TListaSQL::dialogo(ui::DbGrid *g, const Clase &C, bool alta)
{
    db::Query *q = consultaDe(g);
    // Add may go on with no current row; modify needs an open query with at least one row.
    if (!alta && (!q || !q->isOpen() || q->isEmpty()))
        return;
    // An empty dialog class makes "Nuevo" and "Modificar" do nothing.
    if (!C)
        return;
    // The unique_ptr deletes the dialog on every way out, exceptions included.
    std::unique_ptr<TwndAltaModiSQL> d(C(this));
    // Whatever happens, no edit stays open on the grid's dataset.
    auto suelta = [q] {
        if (q && (q->state() == db::DatasetState::Edit || q->state() == db::DatasetState::Insert))
            q->cancel();
    };
    try {
        // A table the dialog already set for itself takes precedence over the grid's dataset, and
        // append or edit runs on that table.
        if (!d->Tabla)
            d->Tabla = q;
        if (alta) {
            d->Tabla->append();
            d->Tipo = fmAlta;
        } else {
            d->Tabla->edit();
            d->Tipo = fmModificacion;
        }
        // If the dialog posts, the dataset is back in browse state and suelta does nothing; an
        // insert or edit left open is cancelled.
        ui::runModal(*d);
    } catch (...) {
        // The open edit is dropped before the exception goes on, just as on the normal path.
        suelta();
        throw;
    }
    suelta();
}

void TListaSQL::btnAClick(ui::DbGrid *g, const Clase &C)
{
    dialogo(g, C, true);
}

void TListaSQL::btnMClick(ui::DbGrid *g, const Clase &C)
{
    dialogo(g, C, false);
}

void TListaSQL::btnBClick(ui::DbGrid *g)
{
    db::Query *q = consultaDe(g);
    if (!q || q->isEmpty())
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual?"), mtWarning, mbYesNo) == mrYes)
        q->deleteRecord();
}

void TListaSQL::Mueve(db::Query &q, Movimiento m)
{
    // On a closed query the navigation buttons do nothing.
    if (!q.isOpen())
        return;
    switch (m) {
    case Movimiento::Primero: q.first(); break;
    case Movimiento::Ultimo: q.last(); break;
    case Movimiento::Anterior: q.prior(); break;
    case Movimiento::Siguiente: q.next(); break;
    }
}

void TListaSQL::btnFirstClick()
{
    Mueve(qryDatos, Movimiento::Primero);
}

void TListaSQL::btnlastClick()
{
    Mueve(qryDatos, Movimiento::Ultimo);
}

void TListaSQL::btnPriorClick()
{
    Mueve(qryDatos, Movimiento::Anterior);
}

void TListaSQL::btnNextClick()
{
    Mueve(qryDatos, Movimiento::Siguiente);
}

bool TListaSQL::FormKeyDown(QKeyEvent *key)
{
    // Only a plain Escape closes; with any modifier the key goes on to the derived windows'
    // checks.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    return false;
}

bool TListaSQL::keyPreview(QKeyEvent *event)
{
    // Previewed keys go through the virtual FormKeyDown, so the derived windows' overrides apply;
    // true uses the key up.
    return FormKeyDown(event);
}

bool TListaSQL::FormCloseQuery()
{
    // The question never refuses here; a refusal comes as db::Abort from FormClose.
    return true;
}

bool TListaSQL::closeQuery()
{
    return FormCloseQuery();
}

void TListaSQL::FormClose()
{
    // Committed first: what is applied after it becomes durable with the next commit.
    dm->transacion.commitRetaining();
    // A change the database refuses is dropped or kept with the window open, never left
    // to refuse every later close.
    if (!AplicaODescarta(std::vector<db::Query *>(Consultas.begin(), Consultas.end())))
        throw db::Abort();
    // FClose runs only once everything has been applied or discarded; it is empty in this base.
    FClose();
}

bool TListaSQL::closing()
{
    // When FormClose throws db::Abort, true is never returned and the window stays open.
    FormClose();
    return true;
}

void TListaSQL::FClose() {}

void TListaSQL::EnlazaReapertura(QAction *a, std::function<void()> accion)
{
    ui::onClick(a, [this, accion = std::move(accion)] {
        if (PendientesResueltos())
            accion();
    });
}

bool TListaSQL::PendientesResueltos()
{
    const std::vector<db::Query *> consultas(Consultas.begin(), Consultas.end());
    // Applying is tried only after every open edit has been dropped; keeping an edit stops it
    // there.
    if (!DescartaEdicionesAbiertas(consultas) || !AplicaODescarta(consultas))
        return false;
    if (!dm->transacion.inSavepoint())
        dm->transacion.commitRetaining();
    return true;
}

void TListaSQL::Panel1Enter(QWidget *panel)
{
    // Entering sets Foco from the panel's tag and then repaints its grids, just as leaving does.
    Foco = panel->property("tag").toInt();
    Panel1Exit(panel);
}

void TListaSQL::Panel1Exit(QWidget *panel)
{
    // findChildren searches recursively, so grids nested anywhere inside the panel are repainted.
    for (ui::DbGrid *g : panel->findChildren<ui::DbGrid *>()) {
        QPalette p = g->palette();
        p.setColor(QPalette::Base, Qt::white);
        g->setPalette(p);
    }
}

void TListaSQL::btnSalirClick()
{
    close();
}

void TListaSQL::PMarca(int) {}

// --------------------------------------------------------------- TwndMantenimientoSQL

TwndMantenimientoSQL::TwndMantenimientoSQL(QWidget *owner) : TListaSQL(owner)
{
    // Items 7, 8 and 9 get no handler here; a derived window binds them.
    setObjectName(QStringLiteral("wndMantenimientoSQL"));
    dxBarManager1 = new ui::BarManager(this, QStringLiteral("dxBarManager1"));
    dxBarDockControl2 = dxBarManager1->addToolBar(QStringLiteral("dxBarDockControl2"));
    auto item = [this](const char *nombre, const char *titulo) {
        return dxBarManager1->addItem(QLatin1String(nombre), QString::fromUtf8(titulo));
    };
    dxBarLargeButton1 = item("dxBarLargeButton1", "Nuevo");
    dxBarLargeButton2 = item("dxBarLargeButton2", "Modificar");
    dxBarLargeButton3 = item("dxBarLargeButton3", "Borrar");
    dxBarLargeButton4 = item("dxBarLargeButton4", "Anterior");
    dxBarLargeButton5 = item("dxBarLargeButton5", "Siguiente");
    dxBarLargeButton6 = item("dxBarLargeButton6", "Buscar");
    dxBarLargeButton7 = item("dxBarLargeButton7", "Cambiar comunidad");
    dxBarLargeButton8 = item("dxBarLargeButton8", "Pagos");
    dxBarLargeButton9 = item("dxBarLargeButton9", "Imprimir");
    dxBarLargeButton10 = item("dxBarLargeButton10", "Cerrar");
    // Every item is placed on the toolbar in the order it was created.
    dxBarManager1->place(dxBarDockControl2, dxBarManager1->items());

    ui::onClick(dxBarLargeButton1, [this] { btnAltaClick(); });
    ui::onClick(dxBarLargeButton2, [this] { btnModiClick(); });
    ui::onClick(dxBarLargeButton3, [this] { btnBorrarClick(); });
    ui::onClick(dxBarLargeButton4, [this] { dxBarLargeButton4Click(); });
    ui::onClick(dxBarLargeButton5, [this] { dxBarLargeButton5Click(); });
    ui::onClick(dxBarLargeButton6, [this] { dxBarLargeButton6Click(); });
    ui::onClick(dxBarLargeButton10, [this] { dxBarLargeButton10Click(); });
    // A double-click triggers the "Modificar" action, so it runs whatever is bound to that item.
    connect(grTabla, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { grTablaDblClick(); }); });
}

void TwndMantenimientoSQL::aplicaYRefresca()
{
    // The cache is sent, the shared transaction commit-retained so the change is kept and the data
    // stays open, and the query read again.
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    RefrescaQuery(qryDatos);
}

void TwndMantenimientoSQL::btnAltaClick()
{
    // The handler checks the item itself, so a direct call while "Nuevo" is disabled does nothing.
    if (!dxBarLargeButton1->isEnabled())
        return;
    btnAClick(grTabla, TFormAltaModi);
    aplicaYRefresca();
}

void TwndMantenimientoSQL::btnModiClick()
{
    if (!dxBarLargeButton2->isEnabled())
        return;
    btnMClick(grTabla, TFormAltaModi);
    aplicaYRefresca();
}

void TwndMantenimientoSQL::btnBorrarClick()
{
    BorraRegistro(qryDatos);
}

void TwndMantenimientoSQL::dxBarLargeButton4Click()
{
    Mueve(qryDatos, Movimiento::Anterior);
}

void TwndMantenimientoSQL::dxBarLargeButton5Click()
{
    Mueve(qryDatos, Movimiento::Siguiente);
}

void TwndMantenimientoSQL::dxBarLargeButton6Click()
{
    if (pmbuscar->isVisible()) {
        // With the search as the user types, the emptied text brings the whole list back.
        edBuscar->clear();
        pmbuscar->hide();
    } else {
        pmbuscar->show();
        edBuscar->setFocus(Qt::OtherFocusReason);
    }
}

void TwndMantenimientoSQL::dxBarLargeButton10Click()
{
    close();
}

void TwndMantenimientoSQL::grTablaDblClick()
{
    dxBarLargeButton2->trigger();
}

void TwndMantenimientoSQL::FormActivate()
{
    // Every activation calls refrescar_navegador, which is empty here for derived windows to fill.
    refrescar_navegador();
}

void TwndMantenimientoSQL::refrescar_navegador() {}

bool TwndMantenimientoSQL::FormKeyDown(QKeyEvent *key)
{
    if (TListaSQL::FormKeyDown(key))
        return true;
    // The shortcut keys act only while Panel1 (tag 1) holds the focus and no modifier is pressed.
    if (Foco != 1 || key->modifiers() != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_F2:
        ui::clickItem(dxBarLargeButton1);
        return true;
    case Qt::Key_F3:
        ui::clickItem(dxBarLargeButton2);
        return true;
    case Qt::Key_F10:
        ui::clickItem(dxBarLargeButton3);
        return true;
    default:
        return false;
    }
}

bool TwndMantenimientoSQL::event(QEvent *e)
{
    // WindowActivate also arrives when a modal dialog over the window closes; the event is then
    // passed on unchanged.
    if (e->type() == QEvent::WindowActivate)
        ui::guarded([this] { FormActivate(); });
    return TListaSQL::event(e);
}
