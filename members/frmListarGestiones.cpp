/*
 * Builds the two task report dialogs. One prints the task list picked in the shared task filter
 * panel. The other prints the tasks with actions of one supplier, chosen from a combo filled from
 * the suppliers table. Both dialogs wrap their controls in the same one-page frame with Print and
 * Close buttons and centre on their opener when shown. On print, each passes its query, the SQL
 * built from the current choices and a report to ImprimeListado, and the two free functions run
 * each dialog modally on the stack.
 */
#include "members/frmListarGestiones.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "members/FiltrosGestiones.h"
#include "members/Gestiones.h"
#include "members/ListadoSocios.h"
#include "members/frmListadoGestiones.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// Field 0, the code, becomes each combo item's data; field 1, the company name, is the text shown.
const char *const kProveedores = "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA";

// A "Filtrar por" page holding `contenido`, with "&Imprimir" and "&Cerrar" under it.
std::vector<QPushButton *> Marco(ui::Window *w, QWidget *contenido)
{
    // The layout is set on the window itself, so the tab page and button row fill it; callers read
    // element 0 as Imprimir and element 1 as Cerrar.
    auto *raiz = new QVBoxLayout(w);
    auto *paginas = new QTabWidget(w);
    paginas->addTab(contenido, QStringLiteral("Filtrar por"));
    raiz->addWidget(paginas);
    return ui::addButtonRow(raiz, w, {{"bImprimir", QStringLiteral("&Imprimir")}, {"bCerrar", QStringLiteral("&Cerrar")}});
}

}  // namespace

// The page holds only the shared task filter panel; bImprimirClick reads its values at click time,
// so nothing is copied here.
TfrmListarGestiones::TfrmListarGestiones(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmListarGestiones"));
    setWindowTitle(QStringLiteral("Imprimir listado de gestiones"));
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    filtros = new FiltrosGestiones(pagina);
    v->addWidget(filtros);
    const auto botones = Marco(this, pagina);
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmListarGestiones::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    ui::centerOnOpener(this);
    // Focus goes to the first association field of the filter once the window is centred.
    filtros->edDesde->setFocus();
}

void TfrmListarGestiones::bImprimirClick()
{
    // One filter value drives both the SQL and the report layout, which depends only on its
    // estado.
    const FiltroGestiones f = filtros->Filtro();
    ImprimeListado(qryDatos, SqlGestiones(f), InformeGestiones(f.estado), QStringLiteral("fsDatos"),
                   QStringLiteral("fsEmpresa"));
}

TfrmGestionesProveedor::TfrmGestionesProveedor(QWidget *owner)
    : ui::Window(owner, Qt::Dialog), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmGestionesProveedor"));
    setWindowTitle(QStringLiteral("Listado de Gestiones por proveedor"));
    auto *pagina = new QWidget;
    auto *f = new QFormLayout(pagina);
    cbProveedor = new QComboBox(pagina);
    cbProveedor->setObjectName(QStringLiteral("cbProveedor"));
    // The blank first item means no supplier chosen, so real suppliers start at index 1, which
    // bImprimirClick relies on.
    cbProveedor->addItem(QString());
    {
        // A scoped query, destroyed at the closing brace once the combo is filled.
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kProveedores));
        q.open();
        for (; !q.eof(); q.next())
            cbProveedor->addItem(q.field(1).asString(), q.field(0).asInteger());
    }
    edDesde = EditConBusqueda(pagina, "edDesde", kAnchoNombreComunidad, "bDesde", [this] { BuscaNombreComunidad(edDesde); });
    edHasta = EditConBusqueda(pagina, "edHasta", kAnchoNombreComunidad, "bHasta", [this] { BuscaNombreComunidad(edHasta); });
    ui::upperCaseAsTyped(edDesde);
    ui::upperCaseAsTyped(edHasta);
    cbEstado = new QComboBox(pagina);
    cbEstado->setObjectName(QStringLiteral("cbEstado"));
    // The index is cast straight to FiltroGestiones::Estado in bImprimirClick, so this item order
    // must match that enum: 0 Todas, 1 Pendientes, 2 Realizadas.
    cbEstado->addItems({QStringLiteral("Todas"), QStringLiteral("Pendientes"), QStringLiteral("Realizadas")});
    f->addRow(QStringLiteral("Proveedor"), cbProveedor);
    f->addRow(QStringLiteral("Desde la asociacion"), edDesde);
    f->addRow(QStringLiteral("Hasta la asociacion"), edHasta);
    f->addRow(QStringLiteral("Estado de la gestión"), cbEstado);
    const auto botones = Marco(this, pagina);
    bImprimir = botones[0];
    bCerrar = botones[1];
    ui::onClick(bImprimir, [this] { bImprimirClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmGestionesProveedor::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    ui::centerOnOpener(this);
    cbProveedor->setFocus();
}

void TfrmGestionesProveedor::bImprimirClick()
{
    // Index -1 (no current item) and 0 (the blank item) both mean no supplier.
    if (cbProveedor->currentIndex() <= 0) {
        MuestraMensaje(QStringLiteral("Debe indicar el proveedor"), mtInformation, mbOK);
        return;
    }
    // std::max turns a -1 index into 0, so a combo with no current item falls back to Todas.
    const auto estado = FiltroGestiones::Estado(std::max(0, cbEstado->currentIndex()));
    // The supplier code comes from the item data, not the text; the association range is passed as
    // typed.
    ImprimeListado(qryDatos,
                   SqlGestionesProveedor(cbProveedor->currentData().toInt(), edDesde->text(), edHasta->text(), estado),
                   InformeGestionesProveedor(estado), QStringLiteral("fsDatos2"), QStringLiteral("fsEmpresa"));
}

void MostrarInformeGestiones(const QString &anio)
{
    TfrmListarGestiones w;
    // The text is trimmed before conversion, so a number with spaces around it still converts;
    // text that is not a number gives 0.
    w.filtros->edAnio->setValue(anio.trimmed().toInt());
    ui::runModal(w);
}

void MostrarInformeGestionesProveedor()
{
    TfrmGestionesProveedor w;
    ui::runModal(w);
}
