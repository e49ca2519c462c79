#pragma once
// The associations (COMUNIDAD): their data, notes, collection account, president, members
// with their fees and attached documents.
#include "core/frmHijoM.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

class PaginasBloqueadas;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace ui {
class FolderView;
class RichTextEditor;
class DbEdit;
class DbGrid;
class DbComboBox;
class DbLookupCombo;
class DbNumberEdit;
}  // namespace ui

class TfrmAsociacion : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmAsociacion(QWidget *owner = nullptr);

    db::Query qryCuentaCobro;      // the collection account (COMUN_CUENTASCLIENTE)
    db::Query qryPropietarios;     // the association's members
    db::Query qryPresidente;       // the president's name, telephone and mobile
    db::Query tbTipoFacturacion;
    db::Query tbTipoLiquidacion;
    db::Query qryListado;          // every association, for the list page
    db::Query tbEmpresa;
    db::StoredProc spCodComunidad;
    db::StoredProc spGrabaCuota;
    db::UpdateSql updDatos;
    ui::DataSource dsCuentaCobro{&qryCuentaCobro};
    ui::DataSource dsPropietarios{&qryPropietarios};
    ui::DataSource dsImportes{&qryPropietarios};  // empty unless the method is "IMPORTE MANUAL"
    ui::DataSource dsTipoFacturacion{&tbTipoFacturacion};
    ui::DataSource dsTipoLiquidacion{&tbTipoLiquidacion};

    QTabWidget *PageControl1;  // "Datos Generales", "Listado de Asociaciones", "Documentación adjunta"
    QTabWidget *PageControl2;  // "Datos Generales", "Socios", "Calcular las cuotas de los socios"
    ui::DbEdit *edNombre, *edSigla, *edDir, *edNumero, *edPob, *edCp, *edProvincia, *edNif;
    ui::DbEdit *edCuentaCobro;
    QLabel *lbCuentaCobro;
    ui::RichTextEditor *edObservaciones;
    ui::DbGrid *grSocios;
    ui::DbGrid *grImportes;
    ui::DbGrid *grListado;
    QLabel *lbAdjuntos;
    ui::FolderView *WebBrowser1;  // the attachments folder
    QPushButton *bAnadirSocios, *bGeneraRecibo, *bCargarImportes;
    QPushButton *bBuscarFichero, *bInicio, *bEscanear;
    QMenu *pmImprimir;
    QAction *mnDetalleAsociacion, *mnDetallePresupuesto;

    // Opens every association (and what follows the current one).
    void Abre();

    // The checks before saving: name, address, municipality, province and, with
    // conCuenta, the collection account (which then runs the account selection). The
    // second form (conCuenta false) words its messages as the account selection's.
    bool validar();
    bool validar2();

    // The account button, and step 5 of the validation.
    void SeleccionaCuenta();
    void bAnadirSociosClick();
    void bCargarImportesClick();
    // "Genera Recibo individual": refuses an association without a collection account
    // (none, or 0); the receipts of one member open from here once they exist.
    void bGeneraReciboClick();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bDeleteClick() override;
    void bCancelClick() override;

private:
    bool Valida(bool conCuenta);
    void qryDatosNewRecord(db::Query &q);
    void PostInterno();
    void TomaNotas();
    void MuestraAdjuntos();
    QString Carpeta() const;
    void Sigue();
    void LeePresidente();
    void LeeCuentaCobro();
    void DecideImportes();
    void ReabreSocios();
    void bBuscarClick();
    void bImprimirClick();
    void DetalleAsociacion();
    // The printed budget of the association, or why there is none.
    void DetallePresupuesto();
    void bLetraClick();
    void bPresidenteClick();
    void OrdenanzaCambiada();
    int Codigo() const;
    bool Editando() const;
    PaginasBloqueadas *paginas_;
};

// Opens the associations window modally.
void MostrarAsociaciones();
