/*
 * Turns the list window into a master-detail window: a second query, qryDatos2, follows qryDatos
 * as its master, with cached updates written through IBUpdateSQL2. The master panel is moved into
 * a vertical splitter above a detail panel that has its own buttons, search field, field combo and
 * grid. The detail search works like the master's: FormShow splits the detail SQL into body and
 * order, and each typed change searches through Localiza. When Foco is 2, F2, F3 and F10 press the
 * detail buttons. TwndMantenimiento2SQLN gives the growth to the master and starts the detail at
 * 285 pixels.
 */
#include "core/wndMantenimiento2SQL.h"

#include <QComboBox>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/PanelBusqueda.h"
#include "core/Tdm.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

// isHidden looks only at the button's own hidden flag, not at its parents; a button that is
// disabled or hidden is never pressed.
bool PuedePulsarse(const QToolButton *b)
{
    return b->isEnabled() && !b->isHidden();
}

}  // namespace

TwndMantenimiento2SQL::TwndMantenimiento2SQL(QWidget *owner)
    : TwndMantenimientoSQL(owner)
{
    // dm must exist before this window is built.
    qryDatos2.setDatabase(&dm->datos);
    qryDatos2.setTransaction(&dm->transacion);
    setObjectName(QStringLiteral("wndMantenimiento2SQL"));
    setSizeGripEnabled(true);
    qryDatos2.setCachedUpdates(true);
    qryDatos2.setUpdateObject(&IBUpdateSQL2);
    qryDatos2.setMasterSource(&qryDatos);
    // The detail follows the master from its first opening (the layer re-reads it on moves).
    qryDatos.afterOpen.add([this](db::Query &) {
        if (!qryDatos2.isOpen() && !qryDatos2.sql().trimmed().isEmpty())
            qryDatos2.open();
    });
    Consultas << &qryDatos2;

    Splitter2 = new QSplitter(Qt::Vertical, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    // Panel1 leaves the window's layout and becomes the top pane of the splitter.
    caja->removeWidget(Panel1);
    Splitter2->addWidget(Panel1);

    Panel2 = new QWidget(Splitter2);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *cajaDetalle = new QVBoxLayout(Panel2);
    cajaDetalle->setContentsMargins(0, 0, 0, 0);
    Panel4 = new QWidget(Panel2);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *fila = new QHBoxLayout(Panel4);
    // NoFocus keeps a click on these buttons from taking the focus from the grid or search field.
    auto boton = [this](const char *nombre, const char *ayuda, QStyle::StandardPixmap dibujo) {
        auto *b = new QToolButton(Panel4);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(QString::fromUtf8(ayuda));
        b->setIcon(style()->standardIcon(dibujo));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btnAlta2 = boton("btnAlta2", "Crea un nuevo registro", QStyle::SP_FileDialogNewFolder);
    btnModi2 = boton("btnModi2", "Modifica el registro seleccionado", QStyle::SP_FileDialogDetailedView);
    btnBorrar2 = boton("btnBorrar2", "Elimina el registro seleccionado", QStyle::SP_TrashIcon);
    fila->addWidget(btnAlta2);
    fila->addWidget(btnModi2);
    fila->addWidget(btnBorrar2);
    fila->addWidget(new QLabel(QStringLiteral("Buscar el texto"), Panel4));
    edBuscar2 = new QLineEdit(Panel4);
    edBuscar2->setObjectName(QStringLiteral("edBuscar2"));
    PreparaCampoBuscar(edBuscar2);
    fila->addWidget(edBuscar2, 2);
    fila->addWidget(new QLabel(QStringLiteral("En el campo"), Panel4));
    cbCampos2 = new QComboBox(Panel4);
    cbCampos2->setObjectName(QStringLiteral("cbCampos2"));
    fila->addWidget(cbCampos2, 1);
    cajaDetalle->addWidget(Panel4);

    // The detail grid is read-only with one selected row; changes go through the add/edit dialogs
    // of TFormAltaModi2.
    grTabla2 = new ui::DbGrid(new ui::DatasetModel(&dsDatos2, this), Panel2);
    grTabla2->setObjectName(QStringLiteral("grTabla2"));
    grTabla2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grTabla2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grTabla2->setSelectionMode(QAbstractItemView::SingleSelection);
    cajaDetalle->addWidget(grTabla2, 1);
    Splitter2->addWidget(Panel2);
    caja->addWidget(Splitter2, 1);

    PM2 = new QMenu(this);
    PM2->setObjectName(QStringLiteral("PM2"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    caja->addWidget(StatusBar1);

    // The 2 here is the Foco value that FormKeyDown checks for the detail panel.
    vigilaPanel(Panel2, 2);
    ui::onClick(btnAlta2, [this] { btnAlta2Click(); });
    ui::onClick(btnModi2, [this] { btnModi2Click(); });
    ui::onClick(btnBorrar2, [this] { btnBorrar2Click(); });
    connect(grTabla2, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { grTabla2DblClick(); }); });
    connect(cbCampos2, &QComboBox::activated, this, [this] { ui::guarded([this] { cbCampos2Change(); }); });
    connect(edBuscar2, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { edBuscar2Change(); }); });
    VigilaTeclas(edBuscar2, [this](QKeyEvent *k) { return edBuscar2KeyPress(k); });
}

// The base's FormShow runs first. The detail SQL body and its order clause are kept apart and
// passed together to Localiza on each search.
void TwndMantenimiento2SQL::FormShow()
{
    TwndMantenimientoSQL::FormShow();
    const PartesSql p = SeparaOrden(qryDatos2.sql());
    CadenaSql2 = p.CadenaSql;
    CadenaOrden2 = p.CadenaOrden;
    rellenaCombo2();
}

void TwndMantenimiento2SQL::rellenaCombo2()
{
    RellenaCampos(cbCampos2, Campos2);
}

void TwndMantenimiento2SQL::cbCampos2Change()
{
    CambiaCampoBuscar(edBuscar2, qryDatos2, CampoElegido(cbCampos2, Campos2));
}

bool TwndMantenimiento2SQL::edBuscar2KeyPress(QKeyEvent *key)
{
    return FiltraTeclaBuscar(edBuscar2, qryDatos2, CampoElegido(cbCampos2, Campos2), key);
}

void TwndMantenimiento2SQL::edBuscar2Change()
{
    // The detail searches as the user types, whatever the search mode.
    localiza2();
}

void TwndMantenimiento2SQL::edtBusca2Change() {}

// No field chosen in the combo means no search.
void TwndMantenimiento2SQL::localiza2()
{
    const QString campo = CampoElegido(cbCampos2, Campos2);
    if (!campo.isEmpty())
        Localiza(qryDatos2, {CadenaSql2, CadenaOrden2}, campo, edBuscar2->text());
}

// The check also applies to the keyboard and to a double click, so a hidden or disabled button
// does nothing.
void TwndMantenimiento2SQL::btnAlta2Click()
{
    if (PuedePulsarse(btnAlta2))
        btnAClick(grTabla2, TFormAltaModi2);
}

void TwndMantenimiento2SQL::btnModi2Click()
{
    if (PuedePulsarse(btnModi2))
        btnMClick(grTabla2, TFormAltaModi2);
}

// A double click behaves as "Modificar", with the same check.
void TwndMantenimiento2SQL::grTabla2DblClick()
{
    btnModi2Click();
}

// Deleting does not check the button's state.
void TwndMantenimiento2SQL::btnBorrar2Click()
{
    btnBClick(grTabla2);
}

void TwndMantenimiento2SQL::btnfisrt2Click()
{
    Mueve(qryDatos2, Movimiento::Primero);
}

void TwndMantenimiento2SQL::BtnLast2Click()
{
    Mueve(qryDatos2, Movimiento::Ultimo);
}

void TwndMantenimiento2SQL::btnPrior2Click()
{
    Mueve(qryDatos2, Movimiento::Anterior);
}

void TwndMantenimiento2SQL::btnNext2Click()
{
    Mueve(qryDatos2, Movimiento::Siguiente);
}

// Other Foco values go to the master's handling. With any modifier the key is not handled. A
// listed key is consumed even when its button cannot be pressed.
bool TwndMantenimiento2SQL::FormKeyDown(QKeyEvent *key)
{
    if (Foco != 2)
        return TwndMantenimientoSQL::FormKeyDown(key);
    if (key->modifiers() != Qt::NoModifier)
        return false;
    QToolButton *b = nullptr;
    switch (key->key()) {
    case Qt::Key_F2: b = btnAlta2; break;
    case Qt::Key_F3: b = btnModi2; break;
    case Qt::Key_F10: b = btnBorrar2; break;
    case Qt::Key_Escape: return true;  // the detail panel keeps the window open
    default: return false;
    }
    if (PuedePulsarse(b))
        b->click();
    return true;
}

TwndMantenimiento2SQLN::TwndMantenimiento2SQLN(QWidget *owner) : TwndMantenimiento2SQL(owner)
{
    setObjectName(QStringLiteral("wndMantenimiento2SQLN"));
    // The master takes what the window grows or shrinks by.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
}

// Only on the first show requested by the program: the detail gets 285 pixels and the master the
// rest, at least 100. A 700-pixel splitter with a 5-pixel handle gives 410 and 285; a 200-pixel
// one gives 100 and 285.
void TwndMantenimiento2SQLN::showEvent(QShowEvent *event)
{
    if (!colocado_ && !event->spontaneous()) {
        colocado_ = true;
        const int alto = 285;
        const int total = std::max(Splitter2->height() - Splitter2->handleWidth(), alto + 100);
        Splitter2->setSizes({total - alto, alto});
    }
    TwndMantenimiento2SQL::showEvent(event);
}
