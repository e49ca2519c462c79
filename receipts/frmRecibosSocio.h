#pragma once
// The receipts of one member, every association and remittance together, newest first,
// in a modal window: a one-off receipt for the member ("Nuevo"), and the receipt
// commands the receipts control window has (payment without compensation, return with
// today's date for the payments it removes, payment cancellation, delete, the six print
// models, the spreadsheet and the history), which reopen an open receipts control and
// expenses window where they change what those show.
//
//     RecibosSocio(codCliente, apeynom);
#include <QString>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QMenu;
class QToolBar;
namespace ui {
class BarManager;
class DbGrid;
}  // namespace ui

class TfrmRecibosInmueble : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmRecibosInmueble(QWidget *owner = nullptr);

    int codigocliente = 0;
    QString NombreCliente;

    db::Query qryDatos;  // the member's receipts (CODCLIENTE), newest first
    ui::DataSource dsDatos{&qryDatos};
    db::UpdateSql updDatos;  // writes back the cancellation and return marks only

    ui::BarManager *menu;
    QToolBar *menuBar1;
    QAction *btnNuevo, *btnBorrar, *banterior, *bsiguiente, *btnPagos, *btnImprimir, *btnExcel, *btnHistorico,
        *btnCerrar;
    QMenu *pmPagos;
    QMenu *pmImprimir;
    ui::DbGrid *grTabla;

    // Opens the member's receipts.
    void Abre(int codigo, const QString &nombre);
    // The current receipt's key; 0 when the list is empty.
    int ReciboActual();

    void btnNuevoClick();
    void btnBorrarClick();
    void DarCobro();
    void Devolucion();
    void AnulaCobro();
    void Historico();
};

void RecibosSocio(int codigo, const QString &apeynom);
