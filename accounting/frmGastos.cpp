/*
 * Keeps one association's extra expenses and incomes. The grid lists its entries with supplier and
 * collection account, and a panel below shows the association's address, the current entry's
 * amounts and its payment movements. AbreComunidad loads an association, and the detail panel
 * shows nothing until it has run. Paying goes through a bound payment dialog and cancelling a
 * payment through a stored procedure; both end in Relee, which rereads the row and its movements.
 * FicheroGastosIngresos reuses an open window of this class instead of making a second one.
 */
#include "accounting/frmGastos.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include "accounting/EnlacesContables.h"
#include "accounting/frmAltaGastos.h"
#include "accounting/frmFiltro3.h"
#include "accounting/frmListadosContables.h"
#include "core/ExportaRejilla.h"
#include "core/RutinasBusqueda.h"
#include "core/RutinasDatos.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"

namespace {

// The left joins keep entries with no supplier or no collection account in the list, with their
// joined columns null. Newest entry first.
const char *const kLista =
    "SELECT G.*, P.EMPRESA, C.IBAN, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.CUENTA1, C.CUENTA2, C.CUENTA3, C.ALIAS "
    "FROM GASTOSINGRESOS G LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR "
    "LEFT JOIN COMUN_CUENTASCLIENTE C ON C.CODIGO = G.CODCUENTACOBRO "
    "WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY G.CODIGO DESC";
const char *const kBorra = "DELETE FROM GASTOSINGRESOS WHERE CODIGO = :OLD_CODIGO";
// The association shown in the title and the detail panel. CODCUENTACOBRO here is the
// association's own account, not the entry's.
const char *const kComunidad =
    "SELECT CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
// The payment movements of one entry, newest movement first.
const char *const kMovimientos =
    "SELECT CODIGOGASTO, CODCOBROBASE_MVTO, TIPOMVTO, FECHAMVTO, EUROIMPORTE FROM GASTOS_COBRO_BASE_MVTO "
    "WHERE CODIGOGASTO = :CODIGO ORDER BY CODCOBROBASE_MVTO DESC";
// The entry as it stands in the database, for a payment by its key.
const char *const kEntrada =
    "SELECT G.CODCOMUNIDAD, G.TIPO, G.EUROIMPORTE, G.AEUROIMPORTE, C.CODCUENTACOBRO FROM GASTOSINGRESOS G "
    "JOIN COMUNIDAD C ON C.CODIGO = G.CODCOMUNIDAD WHERE G.CODIGO = :CODIGO";

// Compared as currency values of four decimals.
qint64 Diezmilesimas(double euros)
{
    // Pagado and Paga compare these whole numbers instead of the raw doubles, so rounding noise in
    // stored amounts does not decide whether an entry counts as paid.
    return db::toCurrency(euros).value;
}

template <class Control>
Control *Dato(ui::DataSource *ds, const char *campo, const char *nombre, QWidget *padre)
{
    // Each detail field made here is bound to a column of ds but is read-only and kept out of the
    // tab order, so the panel only shows the current row.
    auto *ed = new Control(ds, QLatin1String(campo), padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setReadOnly(true);
    ed->setFocusPolicy(Qt::NoFocus);
    return ed;
}

}  // namespace

QString TfrmGastos::SqlBase()
{
    // The statement without any filter. AbreComunidad and ActivarFiltroClick both start from it.
    return QLatin1String(kLista);
}

// tbComunidad and qryMovimientos run on dm's database and shared transaction, like the list.
TfrmGastos::TfrmGastos(QWidget *owner)
    : TwndMANTENIMIENTOSQL_NUEVO(owner),
      tbComunidad(&dm->datos, &dm->transacion),
      qryMovimientos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmGastos"));
    setWindowTitle(QStringLiteral("Fichero de Gastos e Ingresos"));
    // Deleting a grid row runs this statement with the row's CODIGO.
    IBUpdateSQL1.setDeleteSql(QLatin1String(kBorra));
    qryDatos.setSql(SqlBase());
    tbComunidad.setSql(QLatin1String(kComunidad));
    qryMovimientos.setSql(QLatin1String(kMovimientos));
    // qryMovimientos follows the current row of qryDatos, so the movements change as the grid
    // moves.
    qryMovimientos.setMasterSource(&qryDatos);

    // The title above the toolbar.
    lbTitulo = new QLabel(this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setStyleSheet(QStringLiteral("QLabel { background: #1f3d7a; color: white; font-weight: bold; padding: 4px; }"));
    auto *arriba = new QWidget(this);
    auto *va = new QVBoxLayout(arriba);
    va->setContentsMargins(0, 0, 0, 0);
    va->setSpacing(0);
    va->addWidget(lbTitulo);
    va->addWidget(menuBar1);
    // lbTitulo and the menu bar are stacked in one widget set as caja's menu bar, which keeps the
    // title above the toolbar.
    caja->setMenuBar(arriba);

    // Toolbar: the window's own items between "Cambiar asociacion" and "Imprimir".
    dxBarLargeButton5->setText(QStringLiteral("Cambiar asociacion"));
    dxBarLargeButton5->setToolTip(QStringLiteral("Cambiar asociacion"));
    // Pagos, Filtrar and Excel are placed just before Imprimir.
    menuBar1->insertActions(btnImprimir, {btnPagos, btnFiltrar, btnExcel});
    pmPagos = new QMenu(this);
    pmPagos->setObjectName(QStringLiteral("pmPagos"));
    DarCobro = pmPagos->addAction(QStringLiteral("Dar como cobrada la factura"));
    AnulaCobro = pmPagos->addAction(QStringLiteral("Anula el cobro de la factura"));
    pmFiltrar = new QMenu(this);
    pmFiltrar->setObjectName(QStringLiteral("pmFiltrar"));
    ActivarFiltro = pmFiltrar->addAction(QStringLiteral("Activar Filtro de Busqueda"));
    DesactivarFiltro = pmFiltrar->addAction(QStringLiteral("Desactivar el Filtro"));
    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    ImprimirListado = pmImprimir->addAction(QStringLiteral("Imprimir listado de facturas"));
    ImprimirModelo347 = pmImprimir->addAction(QStringLiteral("Listado agrupado por proveedor (modelo 347)"));
    DarCobro->setObjectName(QStringLiteral("DarCobro"));
    AnulaCobro->setObjectName(QStringLiteral("AnulaCobro"));
    ActivarFiltro->setObjectName(QStringLiteral("ActivarFiltro"));
    DesactivarFiltro->setObjectName(QStringLiteral("DesactivarFiltro"));
    ImprimirListado->setObjectName(QStringLiteral("ImprimirListado"));
    ImprimirModelo347->setObjectName(QStringLiteral("ImprimirModelo347"));
    // The payment dialog belongs to the receipts, bound at start-up.
    DarCobro->setEnabled(bool(Enlaces().PideCobroGasto));

    ui::onClick(binsert, [this] { binsertClick(); });
    ui::onClick(btnModi, [this] { btnModiClick(); });
    ui::onClick(btnBorrar, [this] { btnBorrarClick(); });
    EnlazaReapertura(dxBarLargeButton5, [this] { CambiaComunidadClick(); });
    // Each of these three buttons only pops up its menu at the mouse pointer.
    ui::onClick(btnPagos, [this] { pmPagos->popup(QCursor::pos()); });
    ui::onClick(btnFiltrar, [this] { pmFiltrar->popup(QCursor::pos()); });
    ui::onClick(btnImprimir, [this] { pmImprimir->popup(QCursor::pos()); });
    ui::onClick(btnExcel, [this] { btnExcelClick(); });
    ui::onClick(DarCobro, [this] { DarCobroClick(); });
    ui::onClick(AnulaCobro, [this] { AnulaCobroClick(); });
    ui::onClick(ActivarFiltro, [this] { ActivarFiltroClick(); });
    ui::onClick(DesactivarFiltro, [this] { DesactivarFiltroClick(); });
    // Both listings are called without anything from this window: no association, no filter.
    ui::onClick(ImprimirListado, [] { ListadoGastosIngresos(false); });
    ui::onClick(ImprimirModelo347, [] { Listado347(); });

    // The grid.
    ui::DatasetModel *m = grTabla->datasetModel();
    m->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    m->addColumn(QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta"));
    m->addColumn(QStringLiteral("NUMFACTURA"), QStringLiteral("Factura"));
    m->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"));
    m->addColumn(QStringLiteral("EMPRESA"), QStringLiteral("Proveedor"));
    m->addColumn(QStringLiteral("FECHAALTA"), QStringLiteral("Alta"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("AEUROIMPORTE"), QStringLiteral("Pagado"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("FECHACOBRO"), QStringLiteral("Fecha Pago"), ui::DatasetModel::Date);
    // One slot per grid column, each starting at -1.
    Indices.assign(size_t(m->columnCount()), -1);
    // An entry not paid in full stands out: red on light blue.
    // An entry whose shown total differs from its shown paid part stands out: red on light blue.
    m->setRowColors([this, m](int fila) {
        // The comparison is of the shown texts, so two amounts that format the same count as
        // equal. For example, Importe 100,00 with Pagado 60,00 is painted red on light blue, and
        // the current row gets the darker blue (204, 216, 247).
        const int importe = m->columnOf(QStringLiteral("EUROIMPORTE")), pagado = m->columnOf(QStringLiteral("AEUROIMPORTE"));
        if (m->text(fila, importe) == m->text(fila, pagado))
            return ui::RowColors{};
        const bool actual = grTabla->currentIndex().row() == fila;
        return ui::RowColors{actual ? QColor(204, 216, 247) : QColor(217, 234, 247), QColor(Qt::red)};
    });
    // Totals of Importe and Pagado in the grid's footer.
    grTabla->showFooterSum(QStringLiteral("EUROIMPORTE"));
    grTabla->showFooterSum(QStringLiteral("AEUROIMPORTE"));
    // A double-click edits the current entry, as the Modificar button does.
    connect(grTabla, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { btnModiClick(); }); });

    // The detail: the association, the current entry and its payment movements.
    auto *detalle = new QWidget(this);
    detalle->setObjectName(QStringLiteral("Panel2"));
    auto *hd = new QHBoxLayout(detalle);
    auto *gAsoc = new QGroupBox(QStringLiteral("Asociación"), detalle);
    lbComunidad = new QLabel(gAsoc);
    lbComunidad->setObjectName(QStringLiteral("lbComunidad"));
    lbDireccion = new QLabel(gAsoc);
    lbDireccion->setObjectName(QStringLiteral("lbDireccion"));
    edCuentaPago = new QLineEdit(gAsoc);
    edCuentaPago->setObjectName(QStringLiteral("edCuentaPago"));
    edCuentaPago->setReadOnly(true);
    edCuentaPago->setFocusPolicy(Qt::NoFocus);
    auto *fa = new QFormLayout(gAsoc);
    fa->addRow(lbComunidad);
    fa->addRow(lbDireccion);
    fa->addRow(QStringLiteral("Cuenta de Pago"), edCuentaPago);
    auto *gFactura = new QGroupBox(QStringLiteral("Factura"), detalle);
    edFactura = Dato<ui::DbEdit>(&dsDatos, "NUMFACTURA", "edFactura", gFactura);
    edBase = Dato<ui::DbNumberEdit>(&dsDatos, "EUROPRINCIPAL", "edBase", gFactura);
    edIva = Dato<ui::DbNumberEdit>(&dsDatos, "EUROIVA", "edIva", gFactura);
    edIrpf = Dato<ui::DbNumberEdit>(&dsDatos, "EUROIRPF", "edIrpf", gFactura);
    edImporte = Dato<ui::DbNumberEdit>(&dsDatos, "EUROIMPORTE", "edImporte", gFactura);
    auto *ff = new QFormLayout(gFactura);
    ff->addRow(QStringLiteral("Nº Factura"), edFactura);
    ff->addRow(QStringLiteral("Base"), edBase);
    ff->addRow(QStringLiteral("Iva"), edIva);
    ff->addRow(QStringLiteral("Irpf"), edIrpf);
    ff->addRow(QStringLiteral("Total"), edImporte);
    auto *gMov = new QGroupBox(QStringLiteral("Movimientos del pago"), detalle);
    auto *mm = new ui::DatasetModel(&dsMovimientos, this);
    mm->addColumn(QStringLiteral("FECHAMVTO"), QStringLiteral("Fecha Movimiento"), ui::DatasetModel::Date);
    mm->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    grMovimientos = new ui::DbGrid(mm, gMov);
    grMovimientos->setObjectName(QStringLiteral("grMovimientos"));
    grMovimientos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grMovimientos->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *vm = new QVBoxLayout(gMov);
    vm->addWidget(grMovimientos);
    hd->addWidget(gAsoc, 3);
    hd->addWidget(gFactura, 2);
    hd->addWidget(gMov, 2);
    // The fixed height keeps the detail panel from growing when the window is resized.
    detalle->setFixedHeight(210);
    caja->addWidget(detalle);

    // The panel is refreshed both on moving to another row and on a change of the dataset.
    connect(&dsDatos, &ui::DataSource::scrolled, this, [this] { MuestraDetalle(); });
    connect(&dsDatos, &ui::DataSource::dataSetChanged, this, [this] { MuestraDetalle(); });
}

void TfrmGastos::FormShow()
{
    // The four fields offered to the search, set before the base FormShow is called.
    Campos[0] = {QStringLiteral("TIPO"), QStringLiteral("Tipo")};
    Campos[1] = {QStringLiteral("NUMFACTURA"), QStringLiteral("Número de factura")};
    Campos[2] = {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción")};
    Campos[3] = {QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta contable")};
    TwndMANTENIMIENTOSQL_NUEVO::FormShow();
}

void TfrmGastos::AbreComunidad(int codigo)
{
    // The base statement is set again, so a filter from ActivarFiltroClick is dropped whenever an
    // association is opened.
    qryDatos.close();
    qryDatos.setSql(SqlBase());
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    qryDatos.open();
    // The search works on the statement without filter.
    const PartesSql p = SeparaOrden(qryDatos.sql());
    CadenaSql = p.CadenaSql;
    CadenaOrden = p.CadenaOrden;
    // cCodComunidad keeps the association for new entries, edits and DesactivarFiltroClick.
    cCodComunidad = codigo;
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    tbComunidad.open();
    lbTitulo->setText(QStringLiteral(" FICHERO DE GASTOS E INGRESOS EXTRAS - ASOCIACION:") +
                      tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
    // Opened only once; after that it follows qryDatos as its master.
    if (!qryMovimientos.isOpen())
        qryMovimientos.open();
    MuestraDetalle();
}

void TfrmGastos::MuestraDetalle()
{
    // Before an association is loaded there is nothing to show, and the panel keeps its current
    // text.
    if (!tbComunidad.isOpen() || tbComunidad.isEmpty())
        return;
    auto campo = [this](const char *c) { return tbComunidad.fieldByName(QLatin1String(c)).asString().trimmed(); };
    lbComunidad->setText(campo("NOMBRE"));
    // trimmed removes spaces only at the ends. For example, DIRSIGLA "C/", DIR "Mayor", DIRNUM "5"
    // and POB "Soria" give "C/ Mayor, 5  Soria".
    lbDireccion->setText(QStringLiteral("%1 %2, %3  %4").arg(campo("DIRSIGLA"), campo("DIR"), campo("DIRNUM"), campo("POB")).trimmed());
    QString cuenta;
    // Only an entry with a collection account gets account text. Otherwise the field is set empty,
    // so the previous row's account does not stay.
    if (qryDatos.isOpen() && !qryDatos.isEmpty() && !qryDatos.fieldByName(QStringLiteral("CODCUENTACOBRO")).isNull()) {
        QStringList partes;
        // Bank, branch, check digits and account number, joined by single spaces.
        for (const char *c : {"BANCO", "SUCURSAL", "DC", "CUENTA"})
            partes << qryDatos.fieldByName(QLatin1String(c)).asString().trimmed();
        cuenta = partes.join(QLatin1Char(' '));
    }
    edCuentaPago->setText(cuenta);
}

bool TfrmGastos::Pagado() const
{
    // The const_cast lets this const check call the query's non-const reads. Any paid part above
    // zero counts, so a partly paid entry is treated as paid for editing, deleting and cancelling.
    auto &q = const_cast<db::Query &>(qryDatos);
    return q.isOpen() && !q.isEmpty() && Diezmilesimas(q.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble()) > 0;
}

void TfrmGastos::Relee()
{
    // The current row is reread by its CODIGO and the movements are reopened, since a payment or
    // its cancellation changes both.
    RefrescaQueryCampo(qryDatos, QStringLiteral("CODIGO"));
    qryMovimientos.close();
    qryMovimientos.open();
    MuestraDetalle();
}

void TfrmGastos::binsertClick()
{
    // The search box is cleared before the new entry is added.
    edBuscar->clear();
    bool grabado = false;
    int codigo = 0;
    // AltaGasto reports through grabado whether it saved, and through codigo the new entry's key.
    AltaGasto(cCodComunidad, grabado, &codigo);
    if (!grabado)
        return;
    RefrescaQuery(qryDatos);
    // The new entry by its key: the list's first row may be another one (a filter, another
    // workstation's entry), and the new one may not be listed at all.
    if (!qryDatos.locate(QStringLiteral("CODIGO"), codigo))
        qryDatos.first();
    // Pending events are handled before the question dialog appears.
    QCoreApplication::processEvents();
    if (!Enlaces().PideCobroGasto)
        return;  // no payment dialog to offer
    // The entry is read again from the database rather than from the grid row, so the question
    // uses its stored type.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kEntrada));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    if (q.isEmpty())
        return;
    // Only a TIPO of exactly "GASTO" after trimming asks for a payment; any other value asks for
    // an income.
    const bool gasto = q.fieldByName(QStringLiteral("TIPO")).asString().trimmed() == QLatin1String("GASTO");
    const QString pregunta = gasto ? QStringLiteral(" Desea hacer el pago de la factura? ")
                                   : QStringLiteral("¿Desea realizar el ingreso de la factura?");
    if (MuestraMensaje(pregunta, mtConfirmation, mbYesNo) == mrYes)
        Paga(codigo);
}

bool TfrmGastos::Paga(int codigo)
{
    // Read fresh by key, so the check uses the stored amounts. The inner join with COMUNIDAD gives
    // no row for an unknown key, and the call then returns false.
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kEntrada));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    if (q.isEmpty())
        return false;
    // Paid in full when the paid part reaches the total. For example, 100 paid of 100 stops with
    // an error, while 60 of 100 goes on to the dialog.
    if (Diezmilesimas(q.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble()) >=
        Diezmilesimas(q.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble())) {
        MuestraMensaje(QStringLiteral("El registro ya está pagado"), mtError, mbOK);
        return false;
    }
    // The dialog receives the association, the association's collection account from kEntrada, and
    // the entry's key. A true result means the payment was accepted and the row is reread.
    const bool aceptado = Enlaces().PideCobroGasto(q.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                                                    q.fieldByName(QStringLiteral("CODCUENTACOBRO")).asInteger(), codigo);
    if (aceptado)
        Relee();
    return aceptado;
}

void TfrmGastos::btnModiClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // A paid entry only gets a notice; the edit form still opens.
    if (Pagado())
        MuestraMensaje(QStringLiteral("Esta factura ya está pagada, no podrá modificar los importes"), mtInformation, mbOK);
    bool grabado = false;
    ModificaGasto(cCodComunidad, qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger(), grabado);
    // The list is refreshed only when the form saved.
    if (grabado)
        RefrescaQuery(qryDatos);
}

void TfrmGastos::btnBorrarClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Any paid part blocks deletion, whether full or partial.
    if (Pagado()) {
        MuestraMensaje(QStringLiteral("No se puede eliminar el registro porque está cobrado"), mtWarning, mbOK);
        return;
    }
    // When the base deletion leaves no pending update, there is nothing to write.
    TwndMANTENIMIENTOSQL_NUEVO::btnBorrarClick();
    if (!qryDatos.updatesPending())
        return;
    try {
        // applyUpdates runs kBorra. If it fails, the pending delete is discarded before the error
        // goes on, so the dataset does not keep a deletion the database refused.
        qryDatos.applyUpdates();
    } catch (...) {
        qryDatos.cancelUpdates();
        throw;
    }
    // Commit-retaining keeps the shared transaction open for the other queries.
    dm->transacion.commitRetaining();
}

void TfrmGastos::DarCobroClick()
{
    // Does nothing with no current row, or when no payment dialog is bound.
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || !Enlaces().PideCobroGasto)
        return;
    Paga(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

void TfrmGastos::AnulaCobroClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (!Pagado()) {
        MuestraMensaje(QStringLiteral("Este registro no está cobrado"), mtInformation, mbOK);
        return;
    }
    if (MuestraMensaje(QStringLiteral("¿Desea eliminar el cobro al registro seleccionado?"), mtConfirmation, mbYesNo) !=
        mrYes)
        return;
    // The stored procedure removes the payment of the entry given as CODGASTO. After the commit,
    // Relee shows the row and movements as the database now holds them.
    db::StoredProc sp(&dm->datos, QStringLiteral("ELIMINACOBROGASTO"));
    sp.paramByName(QStringLiteral("CODGASTO")).setValue(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    sp.execProc();
    dm->transacion.commitRetaining();
    Relee();
}

void TfrmGastos::ActivarFiltroClick()
{
    QString filtro;
    PideFiltroComunidad(filtro);
    // The association parameter is read before the statement is replaced, then set again on the
    // new one.
    const QVariant comunidad = qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).value();
    // Controls are disabled while the query is reopened, and enabled again on both the normal and
    // the error path.
    qryDatos.disableControls();
    try {
        qryDatos.close();
        // The filter, which starts with " and" or is empty, goes before the ORDER BY of the
        // unfiltered statement. It therefore joins the WHERE on the association and the order is
        // kept.
        qryDatos.setSql(InsertaAntesOrder(SqlBase(), filtro));
        qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
        qryDatos.open();
        // The search parts come from the filtered statement, so a search stays inside the filter.
        const PartesSql p = SeparaOrden(qryDatos.sql());
        CadenaSql = p.CadenaSql;
        CadenaOrden = p.CadenaOrden;
    } catch (...) {
        qryDatos.enableControls();
        throw;
    }
    qryDatos.enableControls();
}

void TfrmGastos::DesactivarFiltroClick()
{
    // Reopening the same association rebuilds qryDatos from the unfiltered statement.
    AbreComunidad(cCodComunidad);
}

void TfrmGastos::btnExcelClick()
{
    // Exports the grid as it is shown.
    ExportaRejillaExcel(*grTabla);
}

void TfrmGastos::CambiaComunidadClick()
{
    // BuscaComunidad takes the field name in campo and, when accepted, leaves the chosen code
    // there as text. QString::toInt gives 0 for text that is not a number.
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (acepta)
        AbreComunidad(campo.toInt());
}

// The association is chosen before any window opens; cancelling opens nothing.
void FicheroGastosIngresos()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // The lookup is by the object name set in the constructor, so a second call reuses the open
    // window and switches its association.
    auto *w = qobject_cast<TfrmGastos *>(DameFormularioAbierto(QStringLiteral("frmGastos")));
    const bool nueva = !w;
    if (nueva) {
        w = new TfrmGastos;
        // A new window is made on the heap and handed to AgregaHijo. It is not run modally.
        AgregaHijo(w);
    }
    w->FormTipo = ftMantenimiento;
    // TFormAltaModi is set to the class of the add and edit form, TfrmAltaGastos.
    w->TFormAltaModi = ClaseDe<TfrmAltaGastos>();
    w->AbreComunidad(campo.toInt());
    // show, raise and activateWindow also bring a reused window to the front.
    w->show();
    w->raise();
    w->activateWindow();
}
