/*
 * Keeps the chart of accounts in CONTA_CUENTAS in a two-tab window and also serves as a modal
 * picker for other windows. One query, qryDatos, feeds both the edit tab and the grid, and an
 * update object writes inserts, changes and deletes, with CODIGO taken from a generator. Typing in
 * the account box moves to a matching row by partial key and clears any description filter. Typing
 * in the description box reopens the query with a LIKE filter. Before saving, the number must be
 * present, numeric and unused; before deleting, three tables are checked for uses. Selecciona runs
 * the window modally and reads the current row's account after it closes.
 */
#include "accounting/frmCuentaConta.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "members/PaginasBloqueadas.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"

namespace {

// Accounts starting with 430 are left out of every listing. kFiltro is appended straight after
// this WHERE, and kOrden goes last.
const char *const kBase =
    "SELECT CODIGO, CUENTA, DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '430'";
const char *const kFiltro = " AND UPPER(DESCRIPCION) LIKE :DESCRIPCION";
const char *const kOrden = " ORDER BY CUENTA";
const char *const kInsert =
    "INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (:CODIGO, :CUENTA, :DESCRIPCION)";
// Modify and delete find the row by OLD_CUENTA, the number as it was read, so a row whose number
// was edited is still found.
const char *const kModify =
    "UPDATE CONTA_CUENTAS SET CUENTA = :CUENTA, DESCRIPCION = :DESCRIPCION WHERE CUENTA = :OLD_CUENTA";
const char *const kDelete = "DELETE FROM CONTA_CUENTAS WHERE CUENTA = :OLD_CUENTA";
const char *const kRefresh = "SELECT CODIGO, CUENTA, DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA";
// Counts the other rows with this number. Binding the edited row's CODIGO leaves that row out, so
// saving an account with its own unchanged number finds 0.
const char *const kRepetida = "SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA AND CODIGO <> :CODIGO";
// Where an account is in use: the delete check reads these three.
const char *const kUsos[] = {
    "SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CUENTACONTABLE = :CUENTA",
    "SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING WHERE CUENTACONTABLE = :CUENTA",
    "SELECT COUNT(*) FROM ATRIVAR_GASTOS WHERE CUENTACONTABLE = :CUENTA",
};
const char *const kInforme = "aso_conta_cuentas";

const char *const kFaltanDatos = "Debe indicar el número y descripción de la cuenta";
const char *const kYaExiste = "La cuenta ya existe";
const char *const kEnUso = "Esta cuenta no se puede eliminar porque existen facturas o \r\nconceptos asociados";

// isc_unique_key_violation and isc_no_dup: the chart's unique key refused the number.
bool EsClaveRepetida(const db::DbError &e)
{
    return e.gdsCode() == 335544665L || e.gdsCode() == 335544349L;
}

// Runs a statement that returns one count, with :CUENTA bound. :CODIGO is bound only when codigo
// is 0 or more. The default -1 suits the kUsos statements, which have no :CODIGO.
int Cuenta(const char *sql, const QString &cuenta, int codigo = -1)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CUENTA")).setValue(cuenta);
    if (codigo >= 0)
        q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    return q.field(0).asInteger();
}

}  // namespace

QString SqlCuentasContables(bool conFiltro)
{
    // For example, true gives kBase + " AND UPPER(DESCRIPCION) LIKE :DESCRIPCION" + " ORDER BY
    // CUENTA"; false leaves out the middle part.
    return QLatin1String(kBase) + (conFiltro ? QLatin1String(kFiltro) : QLatin1String()) + QLatin1String(kOrden);
}

TfrmCuentaConta::TfrmCuentaConta(QWidget *owner) : TfrmHijoM(owner), fsCuentasC_(&qryDatos)
{
    setObjectName(QStringLiteral("frmCuentaConta"));
    setWindowTitle(QStringLiteral("Mantenimiento de cuentas contables"));
    bBuscar->setVisible(false);
    qryDatos.setSql(SqlCuentasContables(false));
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    IBUpdateSQL1.setRefreshSql(QLatin1String(kRefresh));
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    // New rows get CODIGO from GEN_CONTA_CUENTAS_ID; kInsert writes it along with the number and
    // description.
    qryDatos.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_CONTA_CUENTAS_ID"));

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsCuenta = new QWidget;
    tsCuenta->setObjectName(QStringLiteral("tsCuenta"));
    edCuenta = new ui::DbEdit(&dsDatos, QStringLiteral("CUENTA"), tsCuenta);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    // Seven digits, the same limit as the search box edBuscaCuenta.
    edCuenta->setMaxLength(7);
    edCuenta->setMaximumWidth(110);
    edDescripcion = new ui::DbEdit(&dsDatos, QStringLiteral("DESCRIPCION"), tsCuenta);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setUpperCase(true);
    edDescripcion->setMaxLength(40);
    edDescripcion->setMinimumWidth(380);
    auto *f = new QFormLayout(tsCuenta);
    f->addRow(QStringLiteral("Cuenta"), edCuenta);
    f->addRow(QStringLiteral("Descripción"), edDescripcion);
    PageControl1->addTab(tsCuenta, QStringLiteral("Cuenta"));

    tsListado = new QWidget;
    tsListado->setObjectName(QStringLiteral("tsListado"));
    edBuscaCuenta = new QLineEdit(tsListado);
    edBuscaCuenta->setObjectName(QStringLiteral("edBuscaCuenta"));
    edBuscaCuenta->setMaxLength(7);
    edBuscaCuenta->setMaximumWidth(110);
    edBuscaCuenta->setPlaceholderText(QStringLiteral("Cuenta"));
    edBuscaDescripcion = new QLineEdit(tsListado);
    edBuscaDescripcion->setObjectName(QStringLiteral("edBuscaDescripcion"));
    edBuscaDescripcion->setMaxLength(30);
    edBuscaDescripcion->setPlaceholderText(QStringLiteral("Descripción"));
    auto *busca = new QHBoxLayout;
    busca->addWidget(edBuscaCuenta);
    busca->addWidget(edBuscaDescripcion, 1);
    auto *modelo = new ui::DatasetModel(&dsDatos, this);
    modelo->addColumn(QStringLiteral("CUENTA"), QStringLiteral("Cuenta"));
    modelo->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    cxGrid1 = new ui::DbGrid(modelo, tsListado);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumnWidth(0, 110);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setMinimumSize(520, 360);
    auto *cuenta = new QLabel(tsListado);
    cuenta->setObjectName(QStringLiteral("lbCuenta"));
    auto *vl = new QVBoxLayout(tsListado);
    vl->addLayout(busca);
    vl->addWidget(cxGrid1, 1);
    vl->addWidget(cuenta);
    PageControl1->addTab(tsListado, QStringLiteral("Listado de Cuentas"));

    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);

    // The footer counts the rows listed.
    auto cuenta_filas = [this, cuenta](db::Query &q) {
        cuenta->setText(q.isOpen() ? QStringLiteral("Cuentas: %1").arg(q.recordCount()) : QString());
    };
    // Hooked to open, post, delete and close so the footer follows every change to the rows; on
    // close the label is emptied.
    qryDatos.afterOpen.add(cuenta_filas);
    qryDatos.afterPost.add(cuenta_filas);
    qryDatos.afterDelete.add(cuenta_filas);
    qryDatos.afterClose.add(cuenta_filas);

    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1)
            edBuscaCuenta->setFocus();
    });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { MuestraPagina(0); });
    connect(edBuscaCuenta, &QLineEdit::textChanged, this, [this](const QString &t) {
        ui::guarded([&] { BuscaCuenta(t); });
    });
    connect(edBuscaDescripcion, &QLineEdit::textChanged, this, [this](const QString &t) {
        ui::guarded([&] { FiltraDescripcion(t); });
    });
    // Return or Enter in either search box closes the window (see eventFilter); in picker mode the
    // caller then reads the current row.
    edBuscaCuenta->installEventFilter(this);
    edBuscaDescripcion->installEventFilter(this);

    // "Imprimir" only while nothing is being edited, as "Nuevo".
    connect(btnInsert, &QAction::changed, this, [this] { bimprimir->setEnabled(btnInsert->isEnabled()); });
    ui::onClick(bimprimir, [this] { Imprime(); });
    MuestraPagina(1);
}

void TfrmCuentaConta::showEvent(QShowEvent *e)
{
    TfrmHijoM::showEvent(e);
    if (PageControl1->currentIndex() == 1)
        edBuscaCuenta->setFocus();
}

bool TfrmCuentaConta::eventFilter(QObject *o, QEvent *e)
{
    if ((o == edBuscaCuenta || o == edBuscaDescripcion) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Closing from a search box is how the picker accepts the account it has located.
            close();
            return true;
        }
    }
    return TfrmHijoM::eventFilter(o, e);
}

void TfrmCuentaConta::MuestraPagina(int i)
{
    paginas_->muestra(i);
    if (i == 1)
        edBuscaCuenta->setFocus();
}

// Closing first lets the statement be replaced, which drops any description filter. Because the
// list is ordered by CUENTA, first() lands on the lowest account number.
void TfrmCuentaConta::AbreLista()
{
    qryDatos.close();
    qryDatos.setSql(SqlCuentasContables(false));
    qryDatos.open();
    qryDatos.first();
}

void TfrmCuentaConta::BuscaCuenta(const QString &texto)
{
    {
        // Blocking signals stops clear() from firing textChanged, which would reopen the query a
        // second time through FiltraDescripcion. The reopen happens only when a filter was set, so
        // the locate below searches the full list.
        const QSignalBlocker quieto(edBuscaDescripcion);
        const bool filtrada = !edBuscaDescripcion->text().isEmpty();
        edBuscaDescripcion->clear();
        if (filtrada)
            FiltraDescripcion(QString());
    }
    if (!texto.isEmpty() && qryDatos.isOpen())
        qryDatos.locate(QStringLiteral("CUENTA"), texto.toUpper(), {.partialKey = true});
}

void TfrmCuentaConta::FiltraDescripcion(const QString &texto)
{
    // For example, "agua" binds "%AGUA%" and lists every description that contains it.
    // Descriptions are saved in upper case by edDescripcion. Empty text reopens the list without a
    // filter.
    qryDatos.close();
    const bool filtro = !texto.isEmpty();
    qryDatos.setSql(SqlCuentasContables(filtro));
    if (filtro)
        qryDatos.paramByName(QStringLiteral("DESCRIPCION"))
            .setValue(QStringLiteral("%") + texto.toUpper() + QStringLiteral("%"));
    qryDatos.open();
}

QString TfrmCuentaConta::CuentaActual()
{
    // A closed or empty list gives an empty string, which is what the pickers return in that case.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return {};
    return qryDatos.fieldByName(QStringLiteral("CUENTA")).asString();
}

void TfrmCuentaConta::bInsertClick()
{
    MuestraPagina(0);
    // The list tab is locked while a new row is entered, so the grid cannot move away from it.
    // bPostClick and bCancelClick unlock it again.
    PageControl1->setTabEnabled(1, false);
    TfrmHijoM::bInsertClick();
    edCuenta->setFocus();
}

bool TfrmCuentaConta::CompruebaCuenta()
{
    // Spaces around the entries don't count, so an entry of only spaces is treated as empty.
    const QString cuenta = edCuenta->text().trimmed();
    const QString descripcion = edDescripcion->text().trimmed();
    if (cuenta.isEmpty() || descripcion.isEmpty()) {
        MuestraMensaje(QString::fromUtf8(kFaltanDatos), mtError, mbOK);
        return false;
    }
    // An account number is digits: the listings' ranges and the receipts' splits read it so.
    for (QChar c : cuenta)
        if (c < u'0' || c > u'9') {
            MuestraMensaje(QStringLiteral("La cuenta contable sólo puede tener números"), mtError, mbOK);
            edCuenta->setFocus();
            return false;
        }
    const db::Field &codigo = qryDatos.fieldByName(QStringLiteral("CODIGO"));
    // A new row has a null CODIGO, so 0 is bound. For example, when row 12 keeps CUENTA 5720001
    // and no other row has that number, the count is 0 and the save goes on.
    if (Cuenta(kRepetida, cuenta, codigo.isNull() ? 0 : codigo.asInteger()) > 0) {
        MuestraMensaje(QString::fromUtf8(kYaExiste), mtError, mbOK);
        return false;
    }
    return true;
}

void TfrmCuentaConta::bPostClick()
{
    if (!CompruebaCuenta())
        return;
    try {
        // Any database error other than a duplicate key is thrown on to the caller.
        TfrmHijoM::bPostClick();
    } catch (const db::DbError &e) {
        // Another workstation saved the same number since the check.
        if (!EsClaveRepetida(e))
            throw;
        MuestraMensaje(QString::fromUtf8(kYaExiste), mtError, mbOK);
        return;
    }
    // The tab is unlocked only when the post left the query browsing; if the row is still being
    // edited, it stays locked.
    if (qryDatos.state() == db::DatasetState::Browse)
        PageControl1->setTabEnabled(1, true);
}

void TfrmCuentaConta::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    PageControl1->setTabEnabled(1, true);
}

bool TfrmCuentaConta::PuedeEliminarCuenta()
{
    const QString cuenta = CuentaActual();
    // The tables are queried in turn, and the first use found stops the check with the message.
    for (const char *sql : kUsos) {
        if (Cuenta(sql, cuenta) > 0) {
            MuestraMensaje(QString::fromUtf8(kEnUso), mtError, mbOK);
            return false;
        }
    }
    return true;
}

void TfrmCuentaConta::bDeleteClick()
{
    // With no current row there is nothing to delete, and CuentaActual would be empty.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (!PuedeEliminarCuenta())
        return;
    TfrmHijoM::bDeleteClick();
}

void TfrmCuentaConta::Imprime()
{
    // fsCuentasC_ is bound to qryDatos, so the report prints the rows as currently listed, with
    // any description filter applied.
    TfrmImprimir imp;
    imp.tbEmpresa->open();
    imp.Report->setDataset(QStringLiteral("fsCuentasC"), &fsCuentasC_);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

// ---------------------------------------------------------------- openers

namespace {

QString Selecciona(const QString &inicial, bool sinFiltro)
{
    // QPointer becomes null if the window is destroyed during the modal loop, and then an empty
    // string is returned. Libera deletes the window on every way out, including an exception from
    // AbreLista.
    QPointer<TfrmCuentaConta> w = new TfrmCuentaConta;
    struct Libera {
        QPointer<TfrmCuentaConta> &w;
        ~Libera() { delete w.data(); }
    } libera{w};
    w->setFreeOnClose(false);  // the account is read after the modal loop
    if (sinFiltro)
        w->qryDatos.setSql(SqlCuentasContables(false));
    w->AbreLista();
    if (!inicial.isEmpty())
        w->edBuscaCuenta->setText(inicial);
    ui::runModal(*w);
    return w ? w->CuentaActual() : QString();
}

}  // namespace

void MantenimientoCuentasContables()
{
    // The callback loads the list through AbreLista.
    AbreVentanaModal<TfrmCuentaConta>([](TfrmCuentaConta &w) { w.AbreLista(); });
}

QString SeleccionaCuentaContable(const QString &inicial)
{
    return Selecciona(inicial, false);
}

QString SeleccionaCuentaContableSinFiltro(const QString &inicial)
{
    return Selecciona(inicial, true);
}
