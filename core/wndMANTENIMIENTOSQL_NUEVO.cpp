/*
 * Builds the second list window on TListaSQL: maximized, with the search panel shown, a hidden
 * busy bar, a toolbar of nine items and nine spare items on no toolbar. Only navigation, search
 * and close get handlers here; F2, F3 and F10 trigger the "Nuevo", "Modificar" and "Borrar" items
 * through teclas_, and it is the derived windows that bind those items. FCreate runs from the
 * constructor and needs the grid to already have its model and source. FormClose makes the window
 * free itself once closed.
 */
#include "core/wndMANTENIMIENTOSQL_NUEVO.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

TwndMANTENIMIENTOSQL_NUEVO::TwndMANTENIMIENTOSQL_NUEVO(QWidget *owner) : TListaSQL(owner)
{
    setObjectName(QStringLiteral("wndMANTENIMIENTOSQL_NUEVO"));
    setWindowState(Qt::WindowMaximized);
    pmbuscar->show();

    panAni = new QWidget(Panel1);
    panAni->setObjectName(QStringLiteral("panAni"));
    auto *cajaAni = new QVBoxLayout(panAni);
    auto *barra = new QProgressBar(panAni);
    // A range of 0 to 0 makes the bar an endless busy indicator.
    barra->setRange(0, 0);  // busy
    aniPan = barra;
    aniPan->setObjectName(QStringLiteral("aniPan"));
    cajaAni->addWidget(aniPan);
    panAni->hide();

    menu = new ui::BarManager(this, QStringLiteral("menu"));
    menuBar1 = menu->addToolBar(QStringLiteral("menuBar1"));
    // Items are enabled unless activo is false, as for "&Grabar" and "&Cancelar".
    auto item = [this](const char *nombre, const char *titulo, const char *ayuda, bool activo = true) {
        return menu->addItem(QLatin1String(nombre), QString::fromUtf8(titulo), QString::fromUtf8(ayuda), activo);
    };
    binsert = item("binsert", "Nuevo", "Inserta un nuevo registro (F2)");
    btnModi = item("btnModi", "Modificar", "Modificación del registro actual (F3)");
    btnBorrar = item("btnBorrar", "Borrar", "Eliminar el registro actual (F10)");
    banterior = item("banterior", "Anterior", "Registro anterior");
    bsiguiente = item("bsiguiente", "Siguiente", "Registro siguiente");
    btnBuscar = item("btnBuscar", "Buscar", "Busca un registro");
    dxBarLargeButton5 = item("dxBarLargeButton5", "Cambiar comunidad", "Cambiar comunidad");
    btnImprimir = item("btnImprimir", "Imprimir", "Imprimir los datos");
    dxBarLargeButton3 = item("dxBarLargeButton3", "Cerrar", "Cerrar");
    // Only these nine items are placed, in this order, on the toolbar.
    menu->place(menuBar1, {binsert, btnModi, btnBorrar, banterior, bsiguiente, btnBuscar, dxBarLargeButton5,
                           btnImprimir, dxBarLargeButton3});
    btnGrabar = item("btnGrabar", "&Grabar", "", false);
    btnCancelar = item("btnCancelar", "&Cancelar", "", false);
    bInternet = item("bInternet", "Publicar", "");
    bNointernet = item("bNointernet", "No publicar", "");
    btnSalir = item("btnSalir", "Cerrar", "");
    btnPagos = item("btnPagos", "Pagos", "");
    btnFiltrar = item("btnFiltrar", "Filtrar", "");
    btnExcel = item("btnExcel", "Excel", "");
    btnDuplicar = item("btnDuplicar", "Duplicar", "");

    ui::onClick(banterior, [this] { banteriorClick(); });
    ui::onClick(bsiguiente, [this] { bsiguienteClick(); });
    ui::onClick(btnBuscar, [this] { btnBuscarClick(); });
    ui::onClick(dxBarLargeButton3, [this] { dxBarLargeButton3Click(); });
    ui::onClick(btnSalir, [this] { btnSalirClick(); });
    // A key triggers its item, so F2 and F3 do nothing until a derived window binds those items.
    teclas_.add(Qt::Key_F2, binsert);
    teclas_.add(Qt::Key_F3, btnModi);
    teclas_.add(Qt::Key_F10, btnBorrar);

    // Called from the constructor, so this class's FCreate runs even when a derived window
    // overrides it.
    FCreate();
}

void TwndMANTENIMIENTOSQL_NUEVO::FCreate()
{
    cCadIndice.clear();
    // A grid without a model or source makes the constructor throw.
    if (!grTabla->datasetModel() || !grTabla->datasetModel()->source())
        throw db::DbError(QStringLiteral("Tabla no asignada al Grid de Muestra"));
    // One entry per grid column, all -1: with five columns Indices is {-1, -1, -1, -1, -1}.
    Indices.assign(size_t(grTabla->datasetModel()->columnCount()), -1);
}

void TwndMANTENIMIENTOSQL_NUEVO::btnBorrarClick()
{
    btnBClick(grTabla);
}

void TwndMANTENIMIENTOSQL_NUEVO::banteriorClick()
{
    btnPriorClick();
}

void TwndMANTENIMIENTOSQL_NUEVO::bsiguienteClick()
{
    btnNextClick();
}

// Hiding the panel clears the text and runs localiza again, so the whole list comes back.
void TwndMANTENIMIENTOSQL_NUEVO::btnBuscarClick()
{
    if (pmbuscar->isVisible()) {
        edBuscar->clear();
        pmbuscar->hide();
        localiza();
    } else {
        pmbuscar->show();
        edBuscar->setFocus(Qt::OtherFocusReason);
    }
}

void TwndMANTENIMIENTOSQL_NUEVO::dxBarLargeButton3Click()
{
    close();
}

bool TwndMANTENIMIENTOSQL_NUEVO::FormKeyDown(QKeyEvent *key)
{
    // teclas_ is tried only when the base has not handled the key.
    return TListaSQL::FormKeyDown(key) || teclas_.press(key);
}

void TwndMANTENIMIENTOSQL_NUEVO::FormClose()
{
    TListaSQL::FormClose();
    setFreeOnClose(true);
}
