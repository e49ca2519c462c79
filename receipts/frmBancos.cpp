/*
 * Maintains the shared bank and branch tables and also serves as a modal bank/branch picker.
 * TfrmBancos holds two cached queries, with the branches slaved to the bank query, and each query
 * writes back through its own insert, modify, delete and refresh statements. TfrmAltaBancos and
 * TfrmSucursal edit the current row of those queries in place, and the window applies the cache
 * once the dialog is destroyed. Codes are left-padded with zeros by RellenaCodigo, either when an
 * edit loses focus (through an event filter) or on accept. Typing in a search box moves its list
 * with locate.
 */
#include "receipts/frmBancos.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"
#include "receipts/frmSucursales.h"

namespace {

const char *const kBancos = "SELECT CODBANCO, DESBANCO, SWIFT, SUFIJO FROM COMUN_BANCOS";
const char *const kBancoInsert =
    "INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) VALUES (:CODBANCO, :DESBANCO, :SUFIJO, :SWIFT)";
const char *const kBancoModify =
    "UPDATE COMUN_BANCOS SET CODBANCO = :CODBANCO, DESBANCO = :DESBANCO, SUFIJO = :SUFIJO, SWIFT = :SWIFT "
    "WHERE CODBANCO = :OLD_CODBANCO";
// Modify and delete key on OLD_CODBANCO, the value before the edit, so a row whose code changed is
// still found.
const char *const kBancoDelete = "DELETE FROM COMUN_BANCOS WHERE CODBANCO = :OLD_CODBANCO";
const char *const kBancoRefresh =
    "SELECT CODBANCO, DESBANCO, SWIFT, SUFIJO FROM COMUN_BANCOS WHERE CODBANCO = :CODBANCO";
const char *const kExisteBanco = "SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = :CODBANCO";

const char *const kSucursales =
    "SELECT CODBANCO, CODSUCUR, DESSUCUR, CODPOSTAL, DIGCONTRO, DIRECCION, SPAIN, CORREO, POSTAL "
    "FROM COMUN_SUCURSALES WHERE CODBANCO = :CODBANCO";
const char *const kSucursalInsert =
    "INSERT INTO COMUN_SUCURSALES (CODBANCO, CODPOSTAL, CODSUCUR, DESSUCUR) "
    "VALUES (:CODBANCO, :CODPOSTAL, :CODSUCUR, :DESSUCUR)";
const char *const kSucursalModify =
    "UPDATE COMUN_SUCURSALES SET CODBANCO = :CODBANCO, CODPOSTAL = :CODPOSTAL, CODSUCUR = :CODSUCUR, "
    "DESSUCUR = :DESSUCUR WHERE CODBANCO = :OLD_CODBANCO AND CODSUCUR = :OLD_CODSUCUR";
const char *const kSucursalDelete =
    "DELETE FROM COMUN_SUCURSALES WHERE CODBANCO = :OLD_CODBANCO AND CODSUCUR = :OLD_CODSUCUR";
const char *const kSucursalRefresh =
    "SELECT CODBANCO, CODSUCUR, DESSUCUR, CODPOSTAL, DIGCONTRO, DIRECCION, SPAIN, CORREO, POSTAL "
    "FROM COMUN_SUCURSALES WHERE CODBANCO = :CODBANCO AND CODSUCUR = :CODSUCUR";

// Returns an empty string when the query is closed or has no rows; the pickers hand back that
// empty string when nothing is current.
QString Texto(db::Query &q, const char *campo)
{
    return q.isOpen() && !q.isEmpty() ? q.fieldByName(QLatin1String(campo)).asString().trimmed() : QString();
}

}  // namespace

QString CodigoRelleno(const QString &texto, int ancho)
{
    return RellenaIzquierda(texto, ancho, QLatin1Char('0'));
}

void RellenaCodigo(db::Query &q, const QString &campo, int ancho)
{
    // Only a row in edit or insert is touched, so leaving the edit while browsing changes nothing.
    // An empty code stays empty, so the required-code check still reports it.
    if (q.state() != db::DatasetState::Edit && q.state() != db::DatasetState::Insert)
        return;
    db::Field &f = q.fieldByName(campo);
    if (!f.asString().trimmed().isEmpty())
        f.setValue(CodigoRelleno(f.asString(), ancho));
}

namespace {

class AlSalir : public QObject {
public:
    // Parented to the edit, the filter is deleted together with it.
    AlSalir(ui::DbEdit *ed, int ancho) : QObject(ed), ed_(ed), ancho_(ancho) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The padding runs inside ui::guarded when focus leaves, and the event is then passed on
        // unconsumed.
        if (e->type() == QEvent::FocusOut) {
            ui::guarded([this] {
                if (db::Query *q = ed_->link()->source()->dataSet())
                    RellenaCodigo(*q, ed_->link()->fieldName(), ancho_);
            });
        }
        return QObject::eventFilter(o, e);
    }

private:
    ui::DbEdit *ed_;
    int ancho_;
};

}  // namespace

void RellenaAlSalir(ui::DbEdit *ed, int ancho)
{
    ed->installEventFilter(new AlSalir(ed, ancho));
}

// Checks run in order and only the first failure is returned, together with the field to focus; an
// empty mensaje means the bank passed. The existence callback is consulted only for a new bank,
// after the other checks pass, so no query runs for an incomplete form. Example: the BIC "ABCDEFG"
// (7 characters) fails the length check, while "ABCDEFGH" passes.
FalloBanco CompruebaBanco(const QString &codigo, const QString &nombre, const QString &bic, bool alta,
                          const std::function<bool(const QString &)> &existe)
{
    if (codigo.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el código del banco"), QStringLiteral("CODBANCO")};
    if (nombre.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el nombre del banco"), QStringLiteral("DESBANCO")};
    if (bic.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar el código BIC-SWIFT del banco"), QStringLiteral("SWIFT")};
    if (bic.trimmed().size() < 8)
        return {QStringLiteral("La longitud del BIC-SWIFT debe ser mayor de 8 caracteres"), QStringLiteral("SWIFT")};
    if (alta && existe(codigo.trimmed()))
        return {QStringLiteral("El código del banco ya existe"), QStringLiteral("CODBANCO")};
    return {};
}

// --- TfrmBancos -------------------------------------------------------------------------

TfrmBancos::TfrmBancos(QWidget *owner)
    : ui::Window(owner),
      qryBancos(&dm->datos, &dm->transacion),
      qrySucursales(&dm->datos, &dm->transacion),
      updBancos(QLatin1String(kBancoInsert), QLatin1String(kBancoModify), QLatin1String(kBancoDelete),
                QLatin1String(kBancoRefresh)),
      updSucursales(QLatin1String(kSucursalInsert), QLatin1String(kSucursalModify),
                    QLatin1String(kSucursalDelete), QLatin1String(kSucursalRefresh))
{
    setObjectName(QStringLiteral("frmBancos"));
    setWindowTitle(QStringLiteral("Fichero de Bancos y Sucursales"));
    resize(760, 520);

    qryBancos.setSql(QLatin1String(kBancos));
    // Edits stay in memory until DialogoBanco or DialogoSucursal calls applyUpdates.
    qryBancos.setCachedUpdates(true);
    qryBancos.setUpdateObject(&updBancos);
    qrySucursales.setSql(QLatin1String(kSucursales));
    qrySucursales.setCachedUpdates(true);
    qrySucursales.setUpdateObject(&updSucursales);
    // Branches are slaved to the bank query; the destructor clears this link.
    qrySucursales.setMasterSource(&qryBancos);

    auto *raiz = new QVBoxLayout(this);
    auto *listas = new QHBoxLayout;
    raiz->addLayout(listas, 1);

    // Banks.
    auto *cajaBancos = new QGroupBox(QStringLiteral("Bancos"), this);
    auto *lb = new QVBoxLayout(cajaBancos);
    auto *busBancos = new QHBoxLayout;
    edCodBanco = new QLineEdit(cajaBancos);
    edCodBanco->setObjectName(QStringLiteral("edCodBanco"));
    edCodBanco->setMaximumWidth(70);
    edNomBanco = new QLineEdit(cajaBancos);
    edNomBanco->setObjectName(QStringLiteral("edNomBanco"));
    busBancos->addWidget(edCodBanco);
    busBancos->addWidget(edNomBanco, 1);
    lb->addLayout(busBancos);
    auto *mBancos = new ui::DatasetModel(&dsBancos, this);
    mBancos->addColumn(QStringLiteral("CODBANCO"), QStringLiteral("Banco"));
    mBancos->addColumn(QStringLiteral("DESBANCO"), QStringLiteral("Nombre"));
    mBancos->addColumn(QStringLiteral("SWIFT"), QStringLiteral("Bic-Swift"));
    mBancos->addColumn(QStringLiteral("SUFIJO"), QStringLiteral("Sufijo"));
    grdBancos = new ui::DbGrid(mBancos, cajaBancos);
    grdBancos->setObjectName(QStringLiteral("grdBancos"));
    // The names take the room the short codes leave: two banks named alike must not both
    // read "BANCO ...".
    grdBancos->setColumnWidth(0, 60);
    grdBancos->setColumnWidth(2, 110);
    grdBancos->setColumnWidth(3, 60);
    grdBancos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lb->addWidget(grdBancos, 1);
    auto *botBancos = new QHBoxLayout;
    bAltaBanco = new QPushButton(QStringLiteral("Nuevo banco"), cajaBancos);
    bAltaBanco->setObjectName(QStringLiteral("bAltaBanco"));
    bModificaBanco = new QPushButton(QStringLiteral("Modificar banco"), cajaBancos);
    bModificaBanco->setObjectName(QStringLiteral("bModificaBanco"));
    botBancos->addWidget(bAltaBanco);
    botBancos->addWidget(bModificaBanco);
    botBancos->addStretch();
    lb->addLayout(botBancos);
    listas->addWidget(cajaBancos, 3);

    // Branches of the current bank.
    auto *cajaSuc = new QGroupBox(QStringLiteral("Sucursales"), this);
    auto *ls = new QVBoxLayout(cajaSuc);
    auto *busSuc = new QHBoxLayout;
    edCodSucursal = new QLineEdit(cajaSuc);
    edCodSucursal->setObjectName(QStringLiteral("edCodSucursal"));
    edCodSucursal->setMaximumWidth(70);
    edNomSucursal = new QLineEdit(cajaSuc);
    edNomSucursal->setObjectName(QStringLiteral("edNomSucursal"));
    busSuc->addWidget(edCodSucursal);
    busSuc->addWidget(edNomSucursal, 1);
    ls->addLayout(busSuc);
    auto *mSuc = new ui::DatasetModel(&dsSucursales, this);
    mSuc->addColumn(QStringLiteral("CODSUCUR"), QStringLiteral("Sucursal"));
    mSuc->addColumn(QStringLiteral("DESSUCUR"), QStringLiteral("Nombre"));
    grdSucursales = new ui::DbGrid(mSuc, cajaSuc);
    grdSucursales->setObjectName(QStringLiteral("grdSucursales"));
    grdSucursales->setColumnWidth(0, 70);
    // A branch's name reads whole ("DOS HERMANAS - AVDA. ANDALUCIA"): the column follows its
    // longest name (the window widens for it) and fills what room is left.
    grdSucursales->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grdSucursales->horizontalHeader()->setStretchLastSection(true);
    ls->addWidget(grdSucursales, 1);
    auto *botSuc = new QHBoxLayout;
    bAltaSucursal = new QPushButton(QStringLiteral("Nueva sucursal"), cajaSuc);
    bAltaSucursal->setObjectName(QStringLiteral("bAltaSucursal"));
    bModificaSucursal = new QPushButton(QStringLiteral("Modificar sucursal"), cajaSuc);
    bModificaSucursal->setObjectName(QStringLiteral("bModificaSucursal"));
    botSuc->addWidget(bAltaSucursal);
    botSuc->addWidget(bModificaSucursal);
    botSuc->addStretch();
    ls->addLayout(botSuc);
    listas->addWidget(cajaSuc, 2);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    pie->addWidget(bAceptar);
    raiz->addLayout(pie);

    // The search boxes upper-case as typed, matching the bank dialog, which stores its fields in
    // upper case.
    for (QLineEdit *ed : {edCodBanco, edNomBanco, edCodSucursal, edNomSucursal})
        ui::upperCaseAsTyped(ed);
    // Each keystroke searches again; Busca ignores an emptied box, so the list keeps its place.
    connect(edCodBanco, &QLineEdit::textChanged, this,
            [this](const QString &t) { Busca(qryBancos, QStringLiteral("CODBANCO"), t); });
    connect(edNomBanco, &QLineEdit::textChanged, this,
            [this](const QString &t) { Busca(qryBancos, QStringLiteral("DESBANCO"), t); });
    connect(edCodSucursal, &QLineEdit::textChanged, this,
            [this](const QString &t) { Busca(qrySucursales, QStringLiteral("CODSUCUR"), t); });
    connect(edNomSucursal, &QLineEdit::textChanged, this,
            [this](const QString &t) { Busca(qrySucursales, QStringLiteral("DESSUCUR"), t); });

    ui::onClick(bAltaBanco, [this] { AltaBanco(); });
    ui::onClick(bModificaBanco, [this] { ModificaBanco(); });
    ui::onClick(bAltaSucursal, [this] { AltaSucursal(); });
    ui::onClick(bModificaSucursal, [this] { ModificaSucursal(); });
    ui::onClick(bAceptar, [this] { close(); });
    connect(grdBancos, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded([this] { ModificaBanco(); }); });
    connect(grdSucursales, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded([this] { ModificaSucursal(); }); });
}

TfrmBancos::~TfrmBancos()
{
    // The branch query is unhooked from the bank query before the members are torn down.
    qrySucursales.setMasterSource(nullptr);
}

// Must be called before the window is used, because the constructor leaves both queries closed.
// Banks open first so the branches have a bank row to follow.
void TfrmBancos::Abre()
{
    qryBancos.open();
    qrySucursales.open();
}

void TfrmBancos::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edCodBanco->setFocus();
}

void TfrmBancos::Busca(db::Query &q, const QString &campo, const QString &texto)
{
    if (!q.isOpen() || texto.isEmpty())
        return;
    q.locate(campo, texto, db::LocateOptions{false, true});
}

QString TfrmBancos::BancoActual() const
{
    // const_cast is needed only because Texto takes a non-const query; Texto only reads the
    // current row.
    return Texto(const_cast<db::Query &>(qryBancos), "CODBANCO");
}

QString TfrmBancos::SucursalActual() const
{
    return Texto(const_cast<db::Query &>(qrySucursales), "CODSUCUR");
}

QString TfrmBancos::SufijoActual() const
{
    // The suffix comes back padded to three characters, the same width Aceptar stores.
    return CodigoRelleno(Texto(const_cast<db::Query &>(qryBancos), "SUFIJO"), 3);
}

void TfrmBancos::AltaBanco()
{
    DialogoBanco(true);
}

void TfrmBancos::ModificaBanco()
{
    if (qryBancos.isEmpty())
        return;
    DialogoBanco(false);
}

void TfrmBancos::AltaSucursal()
{
    // A branch needs a current bank to belong to.
    if (qryBancos.isEmpty())
        return;
    DialogoSucursal(true);
}

void TfrmBancos::ModificaSucursal()
{
    if (qrySucursales.isEmpty())
        return;
    DialogoSucursal(false);
}

void TfrmBancos::DialogoBanco(bool alta)
{
    {
        // The dialog lives in its own scope so it is destroyed before the cache is applied.
        TfrmAltaBancos d(*this, alta, this);
        ui::runModal(d);
    }
    // A dialog closed other than by Aceptar or Cerrar can leave the row in edit or insert;
    // cancelling keeps that row out of applyUpdates.
    if (qryBancos.state() != db::DatasetState::Browse)
        qryBancos.cancel();
    // Posted rows are written through updBancos here. This also runs after a cancel, when there
    // may be nothing pending.
    qryBancos.applyUpdates();
}

void TfrmBancos::DialogoSucursal(bool alta)
{
    {
        TfrmSucursal d(*this, alta, this);
        ui::runModal(d);
    }
    if (qrySucursales.state() != db::DatasetState::Browse)
        qrySucursales.cancel();
    qrySucursales.applyUpdates();
}

// --- TfrmAltaBancos ---------------------------------------------------------------------

TfrmAltaBancos::TfrmAltaBancos(TfrmBancos &bancos, bool alta, QWidget *owner)
    : ui::Window(owner, Qt::Dialog), bancos_(bancos), alta_(alta)
{
    setObjectName(QStringLiteral("frmAltaBancos"));
    setWindowTitle(QStringLiteral("Alta y Modificación de Bancos"));
    auto *raiz = new QVBoxLayout(this);
    auto *pagina = new QGroupBox(QStringLiteral("Datos de la entidad bancaria"), this);
    auto *f = new QFormLayout(pagina);
    // The edits are bound to the window's bank source, so they change qryBancos's current row
    // directly.
    ui::DataSource *ds = &bancos.dsBancos;
    edCodigo = new ui::DbEdit(ds, QStringLiteral("CODBANCO"), pagina);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edNombre = new ui::DbEdit(ds, QStringLiteral("DESBANCO"), pagina);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    edNombre->setMinimumWidth(edNombre->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));  // a whole name
    edSwift = new ui::DbEdit(ds, QStringLiteral("SWIFT"), pagina);
    edSwift->setObjectName(QStringLiteral("edSwift"));
    edSufijo = new ui::DbEdit(ds, QStringLiteral("SUFIJO"), pagina);
    edSufijo->setObjectName(QStringLiteral("edSufijo"));
    for (ui::DbEdit *ed : {edCodigo, edNombre, edSwift, edSufijo})
        ed->setUpperCase(true);
    f->addRow(QStringLiteral("Código Banco"), edCodigo);
    f->addRow(QStringLiteral("Nombre del banco"), edNombre);
    f->addRow(QStringLiteral("Codigo BIC-SWIFT"), edSwift);
    f->addRow(QStringLiteral("Sufijo"), edSufijo);
    raiz->addWidget(pagina);
    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bAceptar = botones[0];
    bCerrar = botones[1];

    // Pads the code to four characters when focus leaves the edit.
    RellenaAlSalir(edCodigo, 4);
    ui::onClick(bAceptar, [this] { Aceptar(); });
    ui::onClick(bCerrar, [this] { Cerrar(); });

    // A new bank appends a row, which needs the list to be open already. When modifying, the code
    // edit is disabled so that only the other fields change.
    if (alta_) {
        bancos_.qryBancos.append();
    } else {
        bancos_.qryBancos.edit();
        edCodigo->setEnabled(false);
        edCodigo->setStyleSheet(QStringLiteral("background-color: #cfe8fc;"));
    }
}

bool TfrmAltaBancos::validar()
{
    db::Query &q = bancos_.qryBancos;
    // Runs its own count query; a count above zero means the code is already taken.
    const auto existe = [](const QString &codigo) {
        db::Query c(&dm->datos, &dm->transacion);
        c.setSql(QLatin1String(kExisteBanco));
        c.paramByName(QStringLiteral("CODBANCO")).setValue(codigo);
        c.open();
        return c.field(0).asInteger() > 0;
    };
    const FalloBanco fallo = CompruebaBanco(q.fieldByName(QStringLiteral("CODBANCO")).asString(),
                                            q.fieldByName(QStringLiteral("DESBANCO")).asString(),
                                            q.fieldByName(QStringLiteral("SWIFT")).asString(), alta_, existe);
    if (fallo.mensaje.isEmpty())
        return true;
    MuestraMensaje(fallo.mensaje, mtError, mbOK);
    // Focus goes to the edit bound to the failing field, for example edSwift for any BIC error.
    for (ui::DbEdit *ed : {edCodigo, edNombre, edSwift}) {
        if (ed->link()->fieldName() == fallo.campo)
            ed->setFocus();
    }
    return false;
}

void TfrmAltaBancos::Aceptar()
{
    db::Query &q = bancos_.qryBancos;
    // The code is kept padded even when the edit was never left.
    if (alta_)
        RellenaCodigo(q, QStringLiteral("CODBANCO"), 4);
    if (!validar())
        return;
    db::Field &sufijo = q.fieldByName(QStringLiteral("SUFIJO"));
    // The suffix is taken from the edit's text and padded to three characters before the row is
    // posted.
    sufijo.setValue(CodigoRelleno(edSufijo->text(), 3));
    q.post();
    accept();
}

void TfrmAltaBancos::Cerrar()
{
    // Drops the appended or edited row, so DialogoBanco's applyUpdates writes nothing for it.
    bancos_.qryBancos.cancel();
    reject();
}

// --- Pickers ----------------------------------------------------------------------------

namespace {

// The search boxes are filled before the window runs, so it opens on the given bank and branch.
// The result is true however the window closed; the outputs are the rows current at that moment,
// or empty if there are none.
bool Selecciona(QString &banco, QString &sucursal, QString *sufijo, const QString &titulo)
{
    TfrmBancos w;
    if (!titulo.isEmpty())
        w.setWindowTitle(titulo);
    w.Abre();
    w.edCodBanco->setText(banco.trimmed().toUpper());
    w.edCodSucursal->setText(sucursal.trimmed().toUpper());
    ui::runModal(w);
    banco = w.BancoActual();
    sucursal = w.SucursalActual();
    if (sufijo)
        *sufijo = w.SufijoActual();
    return true;
}

}  // namespace

// No suffix is returned and the default title is kept.
bool SeleccionaBancoSucursal(QString &banco, QString &sucursal)
{
    return Selecciona(banco, sucursal, nullptr, {});
}

// Also returns the bank's suffix, padded to three characters.
bool SeleccionaBancoReceptor(QString &banco, QString &sucursal, QString &sufijo)
{
    return Selecciona(banco, sucursal, &sufijo, QStringLiteral("Banco/Sucursal receptor del fichero"));
}
