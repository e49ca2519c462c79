#pragma once
// The chart of accounts (CONTA_CUENTAS): kept here, and picked from here by the windows
// that book to an account. The members' personal accounts (430...) are never listed.
//
//     QString cuenta = SeleccionaCuentaContable();          // however the window closed
//     QString otra = SeleccionaCuentaContableSinFiltro();   // any description filter gone
#include <QString>

#include "core/frmHijoM.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportDataset.h"

class QLineEdit;
class QTabWidget;
class PaginasBloqueadas;
namespace ui {
class DbEdit;
class DbGrid;
}  // namespace ui

// The list's statement: every account not beginning with 430, by number; with a
// description filter, only those whose description holds :DESCRIPCION (upper case, with
// its "%" around it).
QString SqlCuentasContables(bool conFiltro);

class TfrmCuentaConta : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmCuentaConta(QWidget *owner = nullptr);

    QTabWidget *PageControl1;  // "Cuenta", "Listado de Cuentas"
    QWidget *tsCuenta;
    QWidget *tsListado;
    ui::DbEdit *edCuenta;       // the row's CUENTA
    ui::DbEdit *edDescripcion;  // the row's DESCRIPCION
    QLineEdit *edBuscaCuenta;       // partial-key locate on CUENTA
    QLineEdit *edBuscaDescripcion;  // filter on DESCRIPCION
    ui::DbGrid *cxGrid1;
    db::UpdateSql IBUpdateSQL1;

    // Reopens the list on the base statement (no filter) and puts it on the first account.
    void AbreLista();
    // The checks before saving; false after showing why.
    bool CompruebaCuenta();
    // The check before deleting: false (after the message) when the account is used by
    // an expense or income, a closing's expense or income, or a receipt's concept split.
    bool PuedeEliminarCuenta();
    // The current row's account (empty when the list is empty).
    QString CuentaActual();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bCancelClick() override;
    void bDeleteClick() override;
    void showEvent(QShowEvent *e) override;

private:
    void MuestraPagina(int i);
    void Imprime();
    void BuscaCuenta(const QString &texto);
    void FiltraDescripcion(const QString &texto);
    bool eventFilter(QObject *o, QEvent *e) override;

    PaginasBloqueadas *paginas_;
    report::QueryDataset fsCuentasC_;
};

// Opens the chart for maintenance.
void MantenimientoCuentasContables();
// The account picker: the chart on its list page; returns the current row's account
// when the window has closed, however it closed (empty when the list is empty). A
// non-empty `inicial` is typed into the account box first.
QString SeleccionaCuentaContable(const QString &inicial = {});
// The same with the list query set anew to the base statement.
QString SeleccionaCuentaContableSinFiltro(const QString &inicial = {});
