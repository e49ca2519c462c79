#pragma once
// The extra expenses and incomes of one association ("frmGastos"): a non-modal child of
// the main window, one at most; opening it again moves it to the association chosen.
// Entries are added and changed through TfrmAltaGastos, paid through the payment dialog
// and their payment removed here; a paid entry cannot be deleted.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "core/wndMANTENIMIENTOSQL_NUEVO.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"

namespace ui {
class DbEdit;
class DbNumberEdit;
}  // namespace ui

class TfrmGastos : public TwndMANTENIMIENTOSQL_NUEVO {
    Q_OBJECT
public:
    explicit TfrmGastos(QWidget *owner = nullptr);

    int cCodComunidad = 0;  // the association shown
    // The list's statement without a filter, restored by every change of association and
    // every removal of the filter.
    static QString SqlBase();

    db::Query tbComunidad;      // the association shown, with its collection account
    db::Query qryMovimientos;   // the payment movements of the current entry
    ui::DataSource dsComunidad{&tbComunidad};
    ui::DataSource dsMovimientos{&qryMovimientos};
    QLabel *lbTitulo;
    QLabel *lbComunidad, *lbDireccion;
    QLineEdit *edCuentaPago;
    ui::DbEdit *edFactura;
    ui::DbNumberEdit *edBase, *edIva, *edIrpf, *edImporte;
    ui::DbGrid *grMovimientos;
    QMenu *pmPagos, *pmFiltrar, *pmImprimir;
    QAction *DarCobro, *AnulaCobro, *ActivarFiltro, *DesactivarFiltro, *ImprimirListado, *ImprimirModelo347;

    // Shows the association: the list without filter, the title, the detail.
    void AbreComunidad(int codigo);

    void binsertClick();
    void btnModiClick();
    void btnBorrarClick() override;
    void DarCobroClick();
    void AnulaCobroClick();
    void ActivarFiltroClick();
    void DesactivarFiltroClick();
    void btnExcelClick();
    void CambiaComunidadClick();

    void FormShow() override;

private:
    bool Pagado() const;
    // Pays the entry of that key (whatever the list shows); true when it was paid.
    bool Paga(int codigo);
    void Relee();
    void MuestraDetalle();
};

// The opener: asks for the association and shows the one window on it.
void FicheroGastosIngresos();
