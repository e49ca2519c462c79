/*
 * Adds or changes one branch row of the branches query owned by TfrmBancos. The constructor either
 * appends a row carrying the current bank's code or puts the current row in edit. Aceptar fills
 * out the code, validates it and posts the row; Cerrar cancels it. CompruebaSucursal holds the
 * order of the checks and receives the existence test as a function. Validar supplies a test that
 * counts matching rows in COMUN_SUCURSALES.
 */
#include "receipts/frmSucursales.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmBancos.h"

namespace {
const char *const kExisteSucursal =
    "SELECT COUNT(*) FROM COMUN_SUCURSALES WHERE CODBANCO = :CODBANCO AND CODSUCUR = :CODSUCUR";
}

// Checks run in this order: empty code, empty name, then a duplicate, which is checked only when
// adding. The first failure is returned. For example, adding a code that already exists for the
// bank gives "ya existe" with CODSUCUR as the focus field.
FalloSucursal CompruebaSucursal(const QString &banco, const QString &codigo, const QString &nombre, bool alta,
                                const std::function<bool(const QString &, const QString &)> &existe)
{
    if (codigo.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el código de la sucursal"), QStringLiteral("CODSUCUR")};
    if (nombre.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el nombre de la sucursal"), QStringLiteral("DESSUCUR")};
    // The bank and the code are trimmed before existe sees them.
    if (alta && existe(banco.trimmed(), codigo.trimmed()))
        return {QStringLiteral("El código de la sucursal ya existe"), QStringLiteral("CODSUCUR")};
    return {};
}

TfrmSucursal::TfrmSucursal(TfrmBancos &bancos, bool alta, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), bancos_(bancos), alta_(alta)
{
    setObjectName(QStringLiteral("frmSucursal"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Sucursales"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    ui::DataSource *ds = &bancos.dsSucursales;
    edCodigo = new ui::DbEdit(ds, QStringLiteral("CODSUCUR"), this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edNombre = new ui::DbEdit(ds, QStringLiteral("DESSUCUR"), this);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    // The name field is made wide enough for 30 'N' characters in the current font.
    edNombre->setMinimumWidth(edNombre->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));  // a whole name
    edPostal = new ui::DbEdit(ds, QStringLiteral("CODPOSTAL"), this);
    edPostal->setObjectName(QStringLiteral("edPostal"));
    for (ui::DbEdit *ed : {edCodigo, edNombre, edPostal})
        ed->setUpperCase(true);
    f->addRow(QStringLiteral("Código Sucursal"), edCodigo);
    f->addRow(QStringLiteral("Descripción"), edNombre);
    f->addRow(QStringLiteral("Código Postal"), edPostal);
    raiz->addLayout(f);
    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bAceptar = botones[0];
    bCerrar = botones[1];

    RellenaAlSalir(edCodigo, 4);
    ui::onClick(bAceptar, [this] { Aceptar(); });
    ui::onClick(bCerrar, [this] { Cerrar(); });

    // The dialog edits the query of TfrmBancos directly. The appended or edited row stays open
    // until Aceptar posts it or Cerrar cancels it.
    db::Query &q = bancos_.qrySucursales;
    if (alta_) {
        banco_ = bancos_.BancoActual();
        q.append();
        q.fieldByName(QStringLiteral("CODBANCO")).setValue(banco_);
    } else {
        q.edit();
    }
}

bool TfrmSucursal::Validar()
{
    db::Query &q = bancos_.qrySucursales;
    const auto existe = [](const QString &banco, const QString &sucursal) {
        db::Query c(&dm->datos, &dm->transacion);
        c.setSql(QLatin1String(kExisteSucursal));
        c.paramByName(QStringLiteral("CODBANCO")).setValue(banco);
        c.paramByName(QStringLiteral("CODSUCUR")).setValue(sucursal);
        c.open();
        return c.field(0).asInteger() > 0;
    };
    const FalloSucursal fallo = CompruebaSucursal(banco_, q.fieldByName(QStringLiteral("CODSUCUR")).asString(),
                                                  q.fieldByName(QStringLiteral("DESSUCUR")).asString(), alta_, existe);
    if (fallo.mensaje.isEmpty())
        return true;
    MuestraMensaje(fallo.mensaje, mtError, mbOK);
    (fallo.campo == QLatin1String("CODSUCUR") ? edCodigo : edNombre)->setFocus();
    return false;
}

void TfrmSucursal::Aceptar()
{
    // Fills out the code before Validar, so the duplicate check sees the code in the form that
    // will be posted.
    RellenaCodigo(bancos_.qrySucursales, QStringLiteral("CODSUCUR"), 4);
    if (!Validar())
        return;
    bancos_.qrySucursales.post();
    accept();
}

void TfrmSucursal::Cerrar()
{
    bancos_.qrySucursales.cancel();
    reject();
}
