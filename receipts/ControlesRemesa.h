#pragma once
// What the remittance windows and the direct-debit file windows build alike: their extra
// toolbar commands, the remittance list's first columns, the receipts box under the list,
// opening an association's remittances and finding the row again after a reopen, the
// check before "Pagos", the printout with the firm's row; and the two presenter dialogs'
// fields, rows and buttons.
//
//     bModificarFecha = controles_remesa::AccionModificarFecha(*this);
//     controles_remesa::ColumnasRemesa(grTabla->datasetModel(), true);
//     grRecibos = controles_remesa::CajaRecibos(this, caja, titulo, modelo, gbRecibos);
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/wndMantenimientoSQL.h"
#include "platform/report/QueryDataset.h"

class QAction;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace db {
class Query;
}
namespace report {
class QueryDataset;
}
namespace ui {
class DataSource;
class DatasetModel;
class DbEdit;
class DbGrid;
class Window;
}  // namespace ui

namespace controles_remesa {

// "Modificar fecha", the remittance's charge date.
QAction *AccionModificarFecha(TwndMantenimientoSQL &w);
// "Generar fichero", with the hint that says what it writes.
QAction *AccionGenerarFichero(TwndMantenimientoSQL &w, const QString &ayuda);
// The remittance list's text, issue and charge dates; with `alta`, the creation date as
// "Fecha Alta".
void ColumnasRemesa(ui::DatasetModel *m, bool alta);
// The box titled `titulo` under the list, holding a grid over `modelo` (objects
// gbRecibos and grRecibos), stretched in the window's column `columna`.
ui::DbGrid *CajaRecibos(QWidget *ventana, QVBoxLayout *columna, const QString &titulo, ui::DatasetModel *modelo,
                        QGroupBox *&caja);

// Opens the remittances of the association (:CODCOMUNIDAD) and titles the window
// "<titulo> - <association's name>".
void AbreDeAsociacion(QWidget *ventana, db::Query &remesas, int codComunidad, const QString &titulo);
// Reopens the list, on the row whose `clave` is `valor` when that is above 0.
void Reabre(db::Query &lista, const QString &clave, int valor);
// Asks for another association; true (and codComunidad set) when one was chosen.
bool CambiaAsociacion(int &codComunidad);

// Before "Pagos": false after "La remesa ya ha sido aplicada" when `sqlAplicada` (one
// parameter, `parametro`) reads APLICADO_DOMI 'S', or when the person does not confirm.
bool ConfirmaPagos(const char *sqlAplicada, const char *parametro, int codigo);
// "Se han aplicado los cobros al fichero de domiciliados", or, when nothing was to be
// applied, "La remesa ya ha sido aplicada".
void AvisaPagos(bool aplicados = true);

// The report `informe` over the datasets given, the firm's row open while it shows.
void ImprimeConEmpresa(db::Query &empresa, const QString &informe,
                       std::initializer_list<std::pair<const char *, report::QueryDataset *>> datos);

}  // namespace controles_remesa

// The base of both direct-debit file windows of one association (the remittances' file and
// the returned receipts' new file): the association's remittances with the receipts of the
// current one in a box below, the toolbar Anterior, Siguiente, Buscar, "Cambiar
// asociacion", "Modificar fecha", "Generar fichero", ["Pagos",] Imprimir, Cerrar.
class TfrmRemesasFichero : public TwndMantenimientoSQL {
    Q_OBJECT
public:
    int cCodComunidad = 0;
    db::Query qryRecibos;   // the receipts of the current remittance (its SQL set by the window)
    db::Query tbEmpresa;    // the firm, for the printout
    ui::DataSource dsRecibos{&qryRecibos};
    QGroupBox *gbRecibos = nullptr;
    ui::DbGrid *grRecibos = nullptr;
    QAction *bModificarFecha;
    QAction *bGenerarFichero;

    // Opens the remittance list of cCodComunidad (and its receipts).
    void Abre();
    void CambiarAsociacion();
    virtual void ModificarFecha();
    virtual void GenerarFichero() = 0;
    virtual void Imprimir() = 0;
    virtual void Pagos() {}

    void FormShow() override;

protected:
    // `sqlRemesas` takes :CODCOMUNIDAD; `ayudaFichero` is the hint of "Generar fichero";
    // with `pagos` the base's "Pagos" is offered.
    TfrmRemesasFichero(QWidget *owner, const char *nombre, const QString &titulo, const char *sqlRemesas,
                       const QString &ayudaFichero, bool pagos);
    // The receipts box titled `titulo` over `modelo`, under the list.
    void PonCajaRecibos(const QString &titulo, ui::DatasetModel *modelo);
    bool HayRemesa() const;
    report::QueryDataset fsDatos_, fsVolunta_, fsEmpresa_;

private:
    QString titulo_;
};

// The pieces both presenter dialogs (of a remittance and of a grouped remittance) share.
namespace presentador_sepa {
// A presenter field bound to its column: capitals, at most `largo` characters.
ui::DbEdit *Campo(ui::DataSource *ds, QWidget *padre, const char *nombre, const char *columna, int largo);
// False, after the message of the first field left blank (error box, OK) and the focus on
// it; true when all are filled.
bool Completos(std::initializer_list<std::pair<QLineEdit *, const char *>> campos);

// The controls both dialogs have (a dialog derives from it as well as from ui::Window).
struct Controles {
    QLineEdit *edCif = nullptr;
    QLineEdit *edNombre = nullptr;
    QLineEdit *edSufijo = nullptr;
    QLineEdit *edConcepto = nullptr;
    QPushButton *bAceptar = nullptr;
    QPushButton *bCancelar = nullptr;
};
// "Modalidad domiciliados SEPA" built on `w` into `c`: the presenter's box titled `titulo`
// (CIF, name, the rows `otrasFilas` adds, suffix, bound to `ds`), the concept box (at most
// `largoConcepto` characters) and Aceptar/Cancelar.
void Construye(ui::Window *w, Controles &c, const char *nombre, ui::DataSource *ds, const QString &titulo,
               int largoConcepto, const std::function<void(QWidget *caja, QFormLayout *filas)> &otrasFilas = {});
// The presenter row's edit dropped and its cached change undone (Cancelar).
void Deshace(db::Query &q);
}  // namespace presentador_sepa
