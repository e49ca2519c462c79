#pragma once
// The members of one association (CLIENTES): identity, addresses, contact, type and
// category, the bank account for direct debit, notes, sections, photo and attached
// documents. A member who leaves is stamped with the leaving date and deleted; the
// database moves the row to the former members.
#include "members/frmHijoSocios.h"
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
class DbDateEdit;
class DbEdit;
class DbGrid;
class DbLookupCombo;
}  // namespace ui

class TfrmSocios : public TfrmHijoSocios {
    Q_OBJECT
public:
    explicit TfrmSocios(QWidget *owner = nullptr);

    db::Query qryCategorias;  // every category
    db::Query qrySecciones;   // the current member's sections
    db::Query tbEmpresa;
    db::StoredProc spCodCliente;
    db::UpdateSql updDatos;
    ui::DataSource dsCategorias{&qryCategorias};
    ui::DataSource dsSecciones{&qrySecciones};

    QTabWidget *PageControl1;  // "  Datos  ", "Listado de Socios"
    QTabWidget *PageControl2;  // "Observaciones", sections, "Documentación adjunta"
    ui::DbEdit *edCodigoSocio, *edApeynom, *edNombreComercial, *edNif, *edContacto;
    ui::DbDateEdit *edFechaAlta, *edFechaNacimiento;
    ui::DbEdit *edSigla, *edDir, *edNumero, *edPob, *edProvincia, *edMail, *edMovil;
    ui::DbEdit *edIban, *edBanco, *edSucursal, *edCuenta1, *edCuenta2, *edCuenta3;
    ui::RichTextEditor *edObservaciones;
    QLabel *imFoto;
    QLabel *lbCategoria;
    QLabel *lbAdjuntos;
    ui::FolderView *WebBrowser1;  // the attachments folder
    ui::DbGrid *grSecciones;
    ui::DbGrid *cxGrid1;  // the list
    QPushButton *bAnadirFoto, *bQuitarFoto, *bAnadirSeccion, *bQuitarSeccion;
    QPushButton *bBuscarFichero, *bInicio, *bEscanear;
    QAction *bCambiarAsociacion;
    QMenu *pmImprimir;
    QAction *mnListadoSocios, *mnExportarExcel, *mnCarnet;

    // Opens the members of the association; the caption carries its name.
    void Abre(int codComunidad);

    // Whether the member may be saved; it also normalises the account, the dates and the
    // country. The focus goes to the field concerned when it refuses.
    bool Validar();

    void bAnadirSeccionClick();
    void bQuitarSeccionClick();
    // The new photo replaces the old one only once it is copied whole.
    void bAnadirFotoClick();
    void bQuitarFotoClick();
    void ExportarExcel();

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void bCancelClick() override;
    void bDeleteClick() override;

private:
    void qryDatosNewRecord(db::Query &q);
    void Sigue();
    void MuestraFoto();
    void MuestraAdjuntos();
    void CreaCarpetasSocio();
    void CargaSecciones();
    void AjustaGrupos();
    void PonEstadoBotones();
    bool Editando() const;
    int Codigo() const;
    QString Texto(const char *campo);
    void Pon(const char *campo, const QVariant &valor);
    void bBuscarClick();
    void bCambiarAsociacionClick();
    void bImprimirClick();
    void ImprimeCarnet();
    void bLetraClick();
    void CopiaDireccion(const char *prefijo, QWidget *foco);
    void bCalculaIbanClick();
    void bMailClick();
    void NombreSale();
    PaginasBloqueadas *paginas_;
};

// Asks for the association and opens its members.
void MostrarSocios();
// Opens the members of that association.
void MostrarSociosAsociacion(int codComunidad);
