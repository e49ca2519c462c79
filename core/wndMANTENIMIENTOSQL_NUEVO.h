#pragma once
// The second list base: the same grid, search and add/edit dialogs as
// TwndMantenimientoSQL, with its own toolbar (derived windows bind their own handlers to
// "Nuevo" and "Modificar"), the search panel always shown and keys that act wherever the
// focus is. Its windows are children of the main window and free themselves when closed.
#include <vector>

#include "core/wndMantenimientoSQL.h"
#include "platform/ui/Toolbar.h"

class TwndMANTENIMIENTOSQL_NUEVO : public TListaSQL {
    Q_OBJECT
public:
    explicit TwndMANTENIMIENTOSQL_NUEVO(QWidget *owner = nullptr);

    // Column search: one entry per grid column, -1 unless the opener offers the column.
    std::vector<int> Indices;

    QWidget *panAni;  // busy animation of the column search, hidden
    QWidget *aniPan;

    ui::BarManager *menu;
    QToolBar *menuBar1;
    QAction *binsert;            // "Nuevo" (F2), no handler in the base
    QAction *btnModi;            // "Modificar" (F3), no handler in the base
    QAction *btnBorrar;          // "Borrar" (F10), derived windows bind btnBorrarClick
    QAction *banterior;
    QAction *bsiguiente;
    QAction *btnBuscar;
    QAction *dxBarLargeButton5;  // "Cambiar comunidad"
    QAction *btnImprimir;
    QAction *dxBarLargeButton3;  // "Cerrar"
    // Spare items, on no toolbar.
    QAction *btnGrabar;
    QAction *btnCancelar;
    QAction *bInternet;
    QAction *bNointernet;
    QAction *btnSalir;
    QAction *btnPagos;
    QAction *btnFiltrar;
    QAction *btnExcel;
    QAction *btnDuplicar;

    virtual void FCreate();
    // The cache-only delete of the current row (btnBClick on grTabla).
    virtual void btnBorrarClick();
    virtual void banteriorClick();
    virtual void bsiguienteClick();
    // Hides the panel and brings the whole list back, or shows it.
    virtual void btnBuscarClick();
    virtual void dxBarLargeButton3Click();
    bool FormKeyDown(QKeyEvent *key) override;
    void FormClose() override;

private:
    ui::KeyMap teclas_;
};
