#pragma once
// The firm's mail accounts: sender name and address, SMTP login and password (sealed in
// the table, shown masked), incoming and outgoing servers.
#include "core/frmHijoM.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"

class QLineEdit;
class QTabWidget;
namespace ui {
class DbEdit;
class DbGrid;
class DatasetModel;
}  // namespace ui

class TfrmConfiguraMail : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmConfiguraMail(QWidget *owner = nullptr);

    QTabWidget *pcPrincipal;  // "Datos Generales", "Listado de cuentas"
    ui::DbEdit *edNombreUsuario;
    ui::DbEdit *edMail;
    ui::DbEdit *edUsuario;
    QLineEdit *edContrasena;  // masked; the table holds the sealed form
    ui::DbEdit *edServidorEnt;
    ui::DbEdit *edServidorSal;
    ui::DbGrid *cxGrid1;
    db::UpdateSql IBUpdateSQL1;
    db::StoredProc spCodigo;  // CODCUENTAMAIL

protected:
    void bInsertClick() override;
    void bPostClick() override;
    void qryDatosAfterInsert(db::Query &q) override;

private:
    ui::DatasetModel *modelo_;
    int paginaActual_ = 0;
    bool porPrograma_ = false;  // a page shown by the window itself, not by the person
    void MuestraPagina(int pagina);
    bool Validar();
    int NuevoCodigo();
    void MuestraContrasena();
};
