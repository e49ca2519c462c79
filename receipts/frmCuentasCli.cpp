/*
 * Maintains the bank accounts of one association on top of the base maintenance window's qryDatos,
 * with one tab for the current account's IBAN groups, suffix and balance and one tab listing all
 * the accounts. Rows are written through the INSERT, UPDATE and DELETE statements of updCuentas,
 * and CODIGO comes from a generator on post. Before a save, valida checks the typed groups with
 * CompruebaCuentaCli and ValidaIBAN and copies the normalised groups back, then DerivaDcYCuenta
 * fills DC and CUENTA from them. AbreCuentas sets the association for both queries, so it must run
 * before the window is used. DameCuenta uses the window to pick an account, and CuentasAsociacion
 * for plain maintenance.
 */
#include "receipts/frmCuentasCli.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "core/Iban.h"
#include "receipts/frmBancos.h"
#include "receipts/frmCalculoIban.h"

namespace {

// Newest first, so an account just added shows at the top of the list.
const char *const kCuentas =
    "SELECT CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO, SALDO, "
    "CUENTA_AMERICA, SALDO_MOVIMIENTOS, ACTUALIZADA, CODREMESAS FROM COMUN_CUENTASCLIENTE "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO DESC";
// The balance typed for a new account is its opening balance; SALDO and
// SALDO_MOVIMIENTOS are the sums of the account's movements, which the database keeps.
const char *const kInsert =
    "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, BANCO, SUCURSAL, DC, CUENTA, SUFIJO, CODCOMUNIDAD, SALDO_INICIAL, "
    "CUENTA_AMERICA, IBAN, CUENTA1, CUENTA2, CUENTA3) VALUES (:CODIGO, :BANCO, :SUCURSAL, :DC, "
    ":CUENTA, :SUFIJO, :CODCOMUNIDAD, :SALDO, :CUENTA_AMERICA, :IBAN, :CUENTA1, :CUENTA2, :CUENTA3)";
// SALDO is not in the SET list, so a balance changed on an existing row never reaches the table.
const char *const kModify =
    "UPDATE COMUN_CUENTASCLIENTE SET CODIGO = :CODIGO, BANCO = :BANCO, SUCURSAL = :SUCURSAL, DC = :DC, "
    "CUENTA = :CUENTA, SUFIJO = :SUFIJO, CODCOMUNIDAD = :CODCOMUNIDAD, CUENTA_AMERICA = :CUENTA_AMERICA, "
    "IBAN = :IBAN, CUENTA1 = :CUENTA1, CUENTA2 = :CUENTA2, CUENTA3 = :CUENTA3 WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :OLD_CODIGO";
// Rereads a written row by its key, so the database-kept SALDO and SALDO_MOVIMIENTOS come back
// into the row.
const char *const kRefresh =
    "SELECT CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, SUFIJO, SALDO, "
    "CUENTA_AMERICA, SALDO_MOVIMIENTOS, ACTUALIZADA, CODREMESAS FROM COMUN_CUENTASCLIENTE WHERE CODIGO = :CODIGO";
const char *const kComunidad = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";

const char *const kIbanIncorrecto = "El número de cuenta IBAN no es correcto";

// The width follows the field length: 4 characters give 24 + 4 × 11 = 68 pixels, and 10 give 134.
ui::DbEdit *Grupo(ui::DataSource *ds, const char *campo, const char *nombre, int largo, QWidget *padre)
{
    auto *ed = new ui::DbEdit(ds, QLatin1String(campo), padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setMaxLength(largo);
    ed->setMaximumWidth(24 + largo * 11);
    return ed;
}

// A typed character other than a digit is dropped while `soloDigitos` says so; editing
// keys (backspace, shortcuts such as Ctrl+A) always pass.
class SoloDigitos : public QObject {
public:
    SoloDigitos(QObject *padre, std::function<bool()> soloDigitos) : QObject(padre), soloDigitos_(std::move(soloDigitos)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const QString t = k->text();
            const bool atajo = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Only text that would print and is not a digit is blocked; soloDigitos_ is called
            // last, so its check runs just for keys that would otherwise be dropped.
            if (!atajo && !t.isEmpty() && t[0].isPrint() && !t[0].isDigit() && soloDigitos_())
                return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<bool()> soloDigitos_;
};

// Runs `accion` each time the widget loses the focus.
class AlSalir : public QObject {
public:
    AlSalir(QObject *padre, std::function<void()> accion) : QObject(padre), accion_(std::move(accion)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            ui::guarded(accion_);
        // The event is always passed on, so the edit still handles its own focus loss after the
        // action.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> accion_;
};

bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

TfrmCuentasCli::TfrmCuentasCli(QWidget *owner)
    : TfrmHijoM(owner),
      tbComunidad(&dm->datos, &dm->transacion),
      updCuentas(QLatin1String(kInsert), QLatin1String(kModify), QLatin1String(kDelete), QLatin1String(kRefresh))
{
    setObjectName(QStringLiteral("frmCuentasCli"));
    setWindowTitle(QStringLiteral("Cuentas asociación "));
    bBuscar->setText(QStringLiteral("Cambiar asociacion"));
    bimprimir->setVisible(false);

    qryDatos.setSql(QLatin1String(kCuentas));
    qryDatos.setUpdateObject(&updCuentas);
    // The key is drawn from GEN_CUENTASCLI when the row is posted, so a new account has no CODIGO
    // until then.
    qryDatos.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_CUENTASCLI"), db::GeneratorApply::OnPost);
    tbComunidad.setSql(QLatin1String(kComunidad));

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page "Cuenta".
    tsCuenta = new QWidget;
    tsCuenta->setObjectName(QStringLiteral("tsCuenta"));
    auto *datos = new QGroupBox(QStringLiteral("Datos de la cuenta bancaria"), tsCuenta);
    auto *formato = new QGroupBox(QStringLiteral("Cuenta bancaria formato IBAN"), datos);
    edIban = Grupo(&dsDatos, "IBAN", "edIban", 4, formato);
    // Upper case keeps the country prefix that Espanola compares with "ES" from failing on a typed
    // "es".
    edIban->setUpperCase(true);
    edBanco = Grupo(&dsDatos, "BANCO", "edBanco", 4, formato);
    edSucursal = Grupo(&dsDatos, "SUCURSAL", "edSucursal", 4, formato);
    edCuenta1 = Grupo(&dsDatos, "CUENTA1", "edCuenta1", 4, formato);
    edCuenta2 = Grupo(&dsDatos, "CUENTA2", "edCuenta2", 4, formato);
    edCuenta3 = Grupo(&dsDatos, "CUENTA3", "edCuenta3", 10, formato);
    bCalculaIban = new QPushButton(QStringLiteral("Calcular el IBAN a partir de un número de cuenta (ccc)"), formato);
    bCalculaIban->setObjectName(QStringLiteral("bCalculaIban"));
    auto *grupos = new QHBoxLayout(formato);
    for (QWidget *w : std::initializer_list<QWidget *>{edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3, bCalculaIban})
        grupos->addWidget(w);
    grupos->addStretch();
    edSufijo = Grupo(&dsDatos, "SUFIJO", "edSufijo", 3, datos);
    edSaldo = new ui::DbNumberEdit(&dsDatos, QStringLiteral("SALDO"), datos);
    edSaldo->setObjectName(QStringLiteral("edSaldo"));
    edSaldo->setMaximumWidth(140);
    auto *fd = new QFormLayout(datos);
    fd->addRow(formato);
    fd->addRow(QStringLiteral("Sufijo"), edSufijo);
    fd->addRow(QStringLiteral("Saldo de la cuenta"), edSaldo);
    auto *vc = new QVBoxLayout(tsCuenta);
    vc->addWidget(datos);
    vc->addStretch();
    PageControl1->addTab(tsCuenta, QStringLiteral("Cuenta"));

    // Page "Listado de cuentas bancarias".
    tsListado = new QWidget;
    tsListado->setObjectName(QStringLiteral("tsListado"));
    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("IBAN"), QStringLiteral("Iban"));
    modelo->addColumn(QStringLiteral("BANCO"), QStringLiteral("Banco"));
    modelo->addColumn(QStringLiteral("SUCURSAL"), QStringLiteral("Sucursal"));
    modelo->addColumn(QStringLiteral("DC"), QStringLiteral("Dc"));
    modelo->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    modelo->addColumn(QStringLiteral("SUFIJO"), QStringLiteral("Sufijo"));
    modelo->addColumn(QStringLiteral("SALDO"), QStringLiteral("Saldo"), ui::DatasetModel::Money);
    cxGrid1 = new ui::DbGrid(modelo, tsListado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Short codes in narrow columns, so the balance shows without scrolling.
    const int anchos[] = {50, 60, 70, 40, 100, 60, 120};
    // Seven widths for the seven columns, in the order they were added to the model.
    for (int c = 0; c < int(std::size(anchos)); ++c)
        cxGrid1->setColumnWidth(c, anchos[c]);
    auto *vl = new QVBoxLayout(tsListado);
    vl->addWidget(cxGrid1);
    PageControl1->addTab(tsListado, QStringLiteral("Listado de cuentas bancarias"));

    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);
    const auto botones = ui::addButtonRow(v, Panel3, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                     {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = botones[0];
    bCancelar = botones[1];

    // The pages change only while no account is being edited.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // A change to the page already recorded, such as the one MuestraPagina triggers, is
        // ignored.
        if (i == paginaActual_)
            return;
        // A tab clicked while a row is in edit or insert is undone by switching back to the
        // recorded page.
        if (!porPrograma_ && Editando(qryDatos)) {
            MuestraPagina(paginaActual_);
            return;
        }
        paginaActual_ = i;
    });
    // Goes through the same guard as a tab click, so a double click while editing leaves the page
    // as it is.
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });

    // A Spanish account is digits only; the suffix always is.
    for (ui::DbEdit *ed : {edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3})
        ed->installEventFilter(new SoloDigitos(ed, [this] { return Espanola(); }));
    edSufijo->installEventFilter(new SoloDigitos(edSufijo, [] { return true; }));
    // From the third group straight on to the suffix, the calculator button after them.
    setTabOrder(edCuenta3, edSufijo);
    setTabOrder(edSufijo, edSaldo);
    setTabOrder(edSaldo, bCalculaIban);
    // The suffix goes into the creditor identifier of the bank files, which takes three
    // digits: a changed account is padded as a new one is.
    edSufijo->installEventFilter(new AlSalir(edSufijo, [this] {
        // Outside edit or insert, leaving the suffix changes nothing.
        if (Editando(qryDatos))
            RellenaCodigo(qryDatos, QStringLiteral("SUFIJO"), 3);
    }));

    // The title follows both a reopened list and each move to another row.
    auto titulo = [this](db::Query &) { PonTitulo(); };
    qryDatos.afterOpen.add(titulo);
    qryDatos.afterScroll.add(titulo);
    qryDatos.stateChanged.add([this](db::Query &) { PonSaldoEditable(); });
    // Called once here so the balance starts in the right state before the first state change.
    PonSaldoEditable();

    EnlazaReapertura(bBuscar, [this] { bBuscarClick(); });
    ui::onClick(bCalculaIban, [this] { bCalculaIbanClick(); });
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCancelar, [this] {
        lAceptar = false;
        close();
    });
}

bool TfrmCuentasCli::Espanola() const
{
    // Reads the edit's text, not the field, so it follows keys not yet stored; an empty IBAN
    // counts as not Spanish and lets any character through.
    return edIban->text().startsWith(QLatin1String("ES"));
}

void TfrmCuentasCli::MuestraPagina(int pagina)
{
    // The flag makes the currentChanged handler accept this change even during an edit;
    // paginaActual_ is then taken from the index the widget really shows.
    porPrograma_ = true;
    PageControl1->setCurrentIndex(pagina);
    paginaActual_ = PageControl1->currentIndex();
    porPrograma_ = false;
}

void TfrmCuentasCli::PonTitulo()
{
    const QString nombre = tbComunidad.isOpen() && !tbComunidad.isEmpty()
                               ? tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString()
                               : QString();
    setWindowTitle(QStringLiteral("Cuentas asociación ") + nombre);
}

void TfrmCuentasCli::PonSaldoEditable()
{
    // The opening balance is typed with a new account only; later the movements make it.
    const bool alta = qryDatos.state() == db::DatasetState::Insert;
    edSaldo->setReadOnly(!alta);
    QPalette p = edSaldo->palette();
    // A read-only balance takes the tooltip background, so it looks different from the editable
    // fields.
    p.setColor(QPalette::Base, alta ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
    edSaldo->setPalette(p);
}

void TfrmCuentasCli::AbreCuentas(int codComunidad)
{
    // tbComunidad is reopened before qryDatos, so the title that qryDatos' afterOpen sets already
    // carries the new association's name.
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryDatos.open();
    PonTitulo();
}

void TfrmCuentasCli::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    edIban->setFocus();
}

void TfrmCuentasCli::qryDatosAfterInsert(db::Query &q)
{
    TfrmHijoM::qryDatosAfterInsert(q);
    // Also when the first keystroke in an empty window starts the new account.
    const int actual = tbComunidad.isOpen() && !tbComunidad.isEmpty()
                           ? tbComunidad.fieldByName(QStringLiteral("CODIGO")).asInteger()
                           : 0;
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(actual != 0 ? actual : cCodComunidad);
    // A new account starts at 0, the opening balance the user may then type while the row is in
    // insert.
    q.fieldByName(QStringLiteral("SALDO")).setValue(0.0);
    MuestraPagina(0);
    // The list stays disabled until the new row is saved or cancelled (bPostClick, bCancelClick,
    // bAceptarClick).
    PageControl1->setTabEnabled(1, false);
}

CuentaTecleada TfrmCuentasCli::Tecleada()
{
    return {edIban->text(), edBanco->text(), edSucursal->text(), edCuenta1->text(),
            edCuenta2->text(), edCuenta3->text(), edSufijo->text()};
}

bool TfrmCuentasCli::valida()
{
    CuentaTecleada c = Tecleada();
    // A failure names the field at fault, and that name picks which edit gets the focus after the
    // message.
    const FalloCuenta fallo = CompruebaCuentaCli(c);
    if (!fallo.mensaje.isEmpty()) {
        MuestraMensaje(fallo.mensaje, mtError, mbOK);
        for (ui::DbEdit *ed : {edIban, edBanco, edSucursal, edCuenta1, edCuenta2, edCuenta3, edSufijo})
            if (ed->link()->fieldName() == fallo.campo)
                ed->setFocus();
        return false;
    }
    // The groups as the checks left them (padded when Spanish).
    const std::pair<const char *, const QString *> grupos[] = {
        {"IBAN", &c.iban},       {"BANCO", &c.banco},     {"SUCURSAL", &c.sucursal},
        {"CUENTA1", &c.cuenta1}, {"CUENTA2", &c.cuenta2}, {"CUENTA3", &c.cuenta3},
    };
    for (const auto &[campo, valor] : grupos) {
        db::Field &f = qryDatos.fieldByName(QLatin1String(campo));
        // Only differing fields are written, and only then is the row put into edit, so an
        // unchanged row in browse mode stays unmodified; when it does change, bAceptarClick then
        // sees it as editing and saves it.
        if (f.asString() != *valor) {
            if (!Editando(qryDatos))
                qryDatos.edit();
            f.setValue(*valor);
        }
    }
    // The first two account groups are joined into one argument, and the third goes separately.
    if (!ValidaIBAN(c.iban, c.banco, c.sucursal, c.cuenta1 + c.cuenta2, c.cuenta3)) {
        MuestraMensaje(QString::fromUtf8(kIbanIncorrecto), mtError, mbOK);
        edIban->setFocus();
        return false;
    }
    return true;
}

void TfrmCuentasCli::DerivaDcYCuenta()
{
    QString dc, cuenta;
    // DC and CUENTA are never typed: they are derived again from the edits on each save and stored
    // with the row.
    DerivaDcCuenta(Tecleada(), dc, cuenta);
    qryDatos.fieldByName(QStringLiteral("DC")).setValue(dc);
    qryDatos.fieldByName(QStringLiteral("CUENTA")).setValue(cuenta);
}

void TfrmCuentasCli::bPostClick()
{
    // Shows the form first, so the focus that a failed check sets lands on a visible edit.
    MuestraPagina(0);
    if (!valida())
        return;
    DerivaDcYCuenta();
    TfrmHijoM::bPostClick();
    PageControl1->setTabEnabled(1, true);
}

void TfrmCuentasCli::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    PageControl1->setTabEnabled(1, true);
}

void TfrmCuentasCli::bAceptarClick()
{
    if (!valida())
        return;
    // In browse mode Aceptar only closes; otherwise the row is posted, written at once and
    // committed with commitRetaining, which keeps the shared transaction open.
    if (Editando(qryDatos)) {
        DerivaDcYCuenta();
        qryDatos.post();
        qryDatos.applyUpdates();
        dm->transacion.commitRetaining();
        PageControl1->setTabEnabled(1, true);
    }
    lAceptar = true;
    close();
}

void TfrmCuentasCli::bBuscarClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    // campo goes in as the field to search on and comes back holding the chosen association's
    // code, which is read with toInt.
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreCuentas(campo.toInt());
}

void TfrmCuentasCli::bCalculaIbanClick()
{
    CuentaTecleada c;
    // Nothing is touched when the calculator reports no result; otherwise the row is put into edit
    // and given the calculated groups.
    if (!CalculaGruposIBAN(c))
        return;
    if (!Editando(qryDatos))
        qryDatos.edit();
    PonGruposCuenta(qryDatos, c);
}

void TfrmCuentasCli::DameCuenta(int codComunidad, QString &cuenta, bool &aceptado)
{
    std::unique_ptr<TfrmCuentasCli> w(new TfrmCuentasCli);
    w->setFreeOnClose(false);  // read after the modal run, freed here
    w->cCodComunidad = codComunidad;
    // With the search hidden, the picker stays on the association it was given.
    w->bBuscar->setVisible(false);
    w->AbreCuentas(codComunidad);
    ui::runModal(*w);
    // The chosen account is the current row's CODIGO at close; aceptado is true only after Aceptar
    // and with at least one account listed.
    const bool hay = w->qryDatos.isOpen() && !w->qryDatos.isEmpty();
    cuenta = hay ? w->qryDatos.fieldByName(QStringLiteral("CODIGO")).asString() : QString();
    aceptado = w->lAceptar && hay;
}

void CuentasAsociacion()
{
    std::unique_ptr<TfrmCuentasCli> w(new TfrmCuentasCli);
    w->setFreeOnClose(false);  // freed here, whatever happens
    w->bAceptar->setVisible(false);
    w->bCancelar->setText(QStringLiteral("&Cerrar"));
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    // With no association chosen, the window is never shown and is freed on return.
    if (acepta) {
        w->AbreCuentas(campo.toInt());
        ui::runModal(*w);
    }
}
