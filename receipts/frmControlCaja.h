#pragma once
// The receipts control ("Control de Recibos"): every receipt of one association with its
// state, payments, debit account and collection account, and the commands to pay,
// return, cancel a payment, delete, change the debit account, see the history, filter,
// print and export. One window at most, a child of the main window named
// "frmControlCaja"; other windows that change receipts find it by that name and reopen
// its list (qryDatos.close(); qryDatos.open();), which keeps the filter.
//
//     AbreControlCaja();   // asks for the association; a second call re-targets the window
#include <QString>

#include "core/wndMANTENIMIENTOSQL_NUEVO.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

class QLabel;
class QMenu;
class QPushButton;

class TfrmControlCaja : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmControlCaja(QWidget *owner = nullptr);

    // The list's statement without filter, its association as the parameter CODCOMUNIDAD.
    static const char *const kSqlBase;

    QString cCodcomunidad;  // the association shown

    db::Query qryPagos;     // the current receipt's payments (COBRO_BASE)
    ui::DataSource dsPagos{&qryPagos};
    db::Query tbComunidad;  // the association (CODIGO, NOMBRE)

    QLabel *lbTitulo;
    QLabel *lbEstado;       // the status line
    QPushButton *bCambiaDomiciliacion;
    ui::DbGrid *grPagos;
    QAction *btnHistorico;
    QMenu *pmPagos;
    QMenu *pmFiltrar;
    QMenu *pmImprimir;

    // Shows the association's receipts: the base statement (no filter), the title.
    void AbreAsociacion(int codigo);
    // The current receipt's key; 0 when the list is empty.
    int ReciboActual();

    // The toolbar's commands.
    void btnBorrarClick() override;
    void DarCobro();
    void Devolucion();
    void AnulaCobro();
    void ActivaFiltro();
    void DesactivaFiltro();
    void CambiarAsociacion();
    void CambiaDomiciliacion();
    void Historico();

private:
    void PonSql(const QString &sql);
    void MuestraEstado();
    void Reabre();
};

void AbreControlCaja();
