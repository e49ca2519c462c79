#pragma once
// The file of banks and branches, which is also the bank and branch picker:
//
//     QString banco = "0049", sucursal = "0001";
//     if (SeleccionaBancoSucursal(banco, sucursal) && !banco.isEmpty()) ...
//
// The window reads every bank and the branches of the current bank, both with cached
// updates; the add/change dialogs (TfrmAltaBancos, TfrmSucursal) edit its two queries and
// the window applies their changes afterwards. Nothing is committed here: the changes
// become durable with the shared transaction's next commit.
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Window.h"

// The first failed check of a bank being added or changed: its message and the field
// the focus goes to (empty message: all correct). `existe` tells whether a bank code is
// already in the file; it is asked only when adding.
struct FalloBanco {
    QString mensaje;
    QString campo;
};
FalloBanco CompruebaBanco(const QString &codigo, const QString &nombre, const QString &bic, bool alta,
                          const std::function<bool(const QString &)> &existe);

// A code as it is kept: trimmed and left-filled with "0" (bank 4, branch 4, suffix 3).
QString CodigoRelleno(const QString &texto, int ancho);
// The field of a row being edited, when it holds a code: kept as CodigoRelleno gives it.
void RellenaCodigo(db::Query &q, const QString &campo, int ancho);
// Runs RellenaCodigo on the edit's field each time the focus leaves the edit.
void RellenaAlSalir(ui::DbEdit *ed, int ancho);

class TfrmBancos : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmBancos(QWidget *owner = nullptr);
    ~TfrmBancos() override;

    db::Query qryBancos;
    ui::DataSource dsBancos{&qryBancos};
    db::Query qrySucursales;
    ui::DataSource dsSucursales{&qrySucursales};
    db::UpdateSql updBancos;
    db::UpdateSql updSucursales;

    // Search edits (upper case); each change moves its grid to the first row whose
    // column begins with the text.
    QLineEdit *edCodBanco;
    QLineEdit *edNomBanco;
    QLineEdit *edCodSucursal;
    QLineEdit *edNomSucursal;
    ui::DbGrid *grdBancos;
    ui::DbGrid *grdSucursales;
    QPushButton *bAltaBanco;
    QPushButton *bModificaBanco;
    QPushButton *bAltaSucursal;
    QPushButton *bModificaSucursal;
    QPushButton *bAceptar;

    // Opens both queries.
    void Abre();
    void AltaBanco();
    void ModificaBanco();
    void AltaSucursal();
    void ModificaSucursal();

    // The codes of the current bank and branch (empty when a list is empty).
    QString BancoActual() const;
    QString SucursalActual() const;
    QString SufijoActual() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void DialogoBanco(bool alta);
    void DialogoSucursal(bool alta);
    static void Busca(db::Query &q, const QString &campo, const QString &texto);
};

// The add/change dialog of a bank, over the banks query of TfrmBancos.
class TfrmAltaBancos : public ui::Window {
    Q_OBJECT
public:
    TfrmAltaBancos(TfrmBancos &bancos, bool alta, QWidget *owner = nullptr);

    ui::DbEdit *edCodigo;
    ui::DbEdit *edNombre;
    ui::DbEdit *edSwift;
    ui::DbEdit *edSufijo;
    QPushButton *bAceptar;
    QPushButton *bCerrar;

    // The checks of "&Aceptar"; false shows the message and focuses the edit.
    bool validar();

private:
    void Aceptar();
    void Cerrar();
    TfrmBancos &bancos_;
    bool alta_;
};

// Opens the file of banks with the two codes typed into its search edits; afterwards they
// hold the current bank's and branch's codes, however the window was closed. Always true.
bool SeleccionaBancoSucursal(QString &banco, QString &sucursal);
// The same with the caption "Banco/Sucursal receptor del fichero"; also gives the current
// bank's suffix left-filled with "0" to 3.
bool SeleccionaBancoReceptor(QString &banco, QString &sucursal, QString &sufijo);
