/*
 * Keeps the remittances of one association: the remittance list, the receipts of the current
 * remittance, each receipt's concept lines and each line's split by account, chained as master and
 * detail queries that open one another as each opens. Nuevo takes a new key from a stored
 * procedure, appends the remittance row and lets the new-remittance dialog fill it and pick the
 * members. It then commits the row and has GrabaRecibos write the receipts inside one savepoint,
 * removing the row again if that fails. Borrar deletes an unpaid remittance directly; for a paid
 * one it first removes the payments, after two confirmations, and then starts over. While receipts
 * are written, Comandos(false) disables the commands and a counter panel shows progress; each
 * change ends with a retaining commit and a reopen of the list at the affected remittance.
 */
#include "receipts/frmRemesa.h"

#include "correspondence/frmEnvioRecibos.h"
#include "correspondence/frmSelecremesas.h"

#include <QApplication>
#include <QHash>
#include <algorithm>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/MotivoRechazo.h"
#include "core/ListasClaves.h"
#include "receipts/frmImprimirRecibos.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/RowBlock.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Throttle.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/BorradoRemesa.h"
#include "receipts/ControlesRemesa.h"
#include "receipts/ReglasRemesas.h"
#include "receipts/RejillaRecibos.h"
#include "receipts/frmAltaRemesa.h"
#include "receipts/frmModificaFechas.h"

namespace {

const char *const kEmpresa = "SELECT * FROM EMPRESA";
const char *const kInforme = "aso_Padron";

const char *const kSinCuenta = "Antes de generar recibos debe grabar la cuenta bancaria de la asociación";
const char *const kEnCierreTexto =
    "Este remesa no se puede eliminar porque tiene recibos que \r\nestán incluidos en un cierre de ejercicio";
const char *const kEliminarRemesa = "¿Está seguro de eliminar la remesa actual?";
const char *const kCobrados = "La remesa tiene recibos cobrados, ¿Está seguro de eliminarlos?";
const char *const kAtencion =
    "ATENCIÓN: Si continua se eliminarán los recibos cobrados de \r\nesta remesa, ¿Desea continuar?";
const char *const kCobrosEliminados = "Se han eliminado todos los cobros de la remesa";
const char *const kReciboCobrado = "No se puede eliminar el recibo actual porque está cobrado";
const char *const kEliminarRecibo = "¿Está seguro de eliminar el registro actual?";

// The message texts are UTF-8 literals, and this turns one into a QString so its accented letters
// come through.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The rows of `socios` (every member to charge, read whole) that write the members given:
// the keys a chunk at a time in the order given and, within a chunk, each key once in
// the statement's order; what one statement per chunk of keys gave.
QList<int> FilasDeSocios(db::Query &socios, const QList<int> &claves)
{
    // Every row is read first so rows can be picked by index below; filaDe maps each CODCLIENTE to
    // its row, and a key repeated in the result keeps its last row.
    socios.fetchAll();
    const int codigo = socios.fieldByName(QStringLiteral("CODCLIENTE")).index();
    QHash<int, int> filaDe;
    for (int i = 0; i < socios.recordCount(); ++i)
        filaDe.insert(socios.value(i, codigo).toInt(), i);
    QList<int> filas;
    // Example: keys [7, 3, 7, 9] in one chunk, with 7 at row 2, 3 at row 0 and 9 absent, give
    // delTrozo [2, 0, 2], sorted and de-duplicated to [0, 2]. Keys the statement lacks are
    // skipped, and a key given twice yields one row per chunk.
    for (const QList<int> &trozo : TrozosClaves(claves)) {
        QList<int> delTrozo;
        for (const int clave : trozo)
            if (const auto it = filaDe.constFind(clave); it != filaDe.cend())
                delTrozo.append(*it);
        std::sort(delTrozo.begin(), delTrozo.end());
        delTrozo.erase(std::unique(delTrozo.begin(), delTrozo.end()), delTrozo.end());
        filas += delTrozo;
    }
    return filas;
}

}  // namespace

TfrmRemesa::TfrmRemesa(QWidget *owner)
    : TwndMantenimiento2SQL(owner),
      qryConceptos(&dm->datos, &dm->transacion),
      qryGastos(&dm->datos, &dm->transacion),
      tbEmpresa(&dm->datos, &dm->transacion),
      fsDatos_(&qryDatos),
      fsDatos2_(&qryDatos2),
      fsEmpresa_(&tbEmpresa)
{
    setObjectName(QStringLiteral("frmRemesa"));
    setWindowTitle(QStringLiteral("Remesas"));
    resize(1100, 720);
    qryDatos.setSql(QLatin1String(sql_remesa::kRemesas));
    IBUpdateSQL1.setInsertSql(QLatin1String(sql_remesa::kRemesaInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(sql_remesa::kRemesaModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(sql_remesa::kRemesaDelete));
    qryDatos.setUpdateObject(&IBUpdateSQL1);
    qryDatos2.setSql(QLatin1String(sql_remesa::kRecibos));
    qryConceptos.setSql(QLatin1String(sql_remesa::kConceptos));
    // Concept lines follow the current receipt and account lines follow the current concept line.
    // Each detail is opened by its master's afterOpen hook below, so opening qryDatos2 opens the
    // whole chain.
    qryConceptos.setMasterSource(&qryDatos2);
    qryGastos.setSql(QLatin1String(sql_remesa::kGastos));
    qryGastos.setMasterSource(&qryConceptos);
    tbEmpresa.setSql(QLatin1String(kEmpresa));
    // The isOpen checks leave a detail that is already open as it is when its master opens again.
    qryDatos2.afterOpen.add([this](db::Query &) {
        if (!qryConceptos.isOpen())
            qryConceptos.open();
    });
    qryConceptos.afterOpen.add([this](db::Query &) {
        if (!qryGastos.isOpen())
            qryGastos.open();
    });

    // Toolbar, in its order; the base's "Modificar" and "Pagos" are not offered here.
    dxBarLargeButton7->setText(QStringLiteral("Cambiar asociacion"));
    bModificarFecha = controles_remesa::AccionModificarFecha(*this);
    bEnviarMail = dxBarManager1->addItem(
        QStringLiteral("bEnviarMail"), QStringLiteral("Enviar recibos por mail"), QString(), true,
        QIcon::fromTheme(QStringLiteral("mail-send"), style()->standardIcon(QStyle::SP_ArrowRight)));
    // Buttons 2 and 8 are hidden and the dock is emptied and refilled, so the bar shows exactly
    // the listed actions in this order, with the two new ones placed among them.
    dxBarLargeButton2->setVisible(false);
    dxBarLargeButton8->setVisible(false);
    dxBarDockControl2->clear();
    dxBarManager1->place(dxBarDockControl2,
                         {dxBarLargeButton1, dxBarLargeButton3, dxBarLargeButton4, dxBarLargeButton5,
                          dxBarLargeButton6, dxBarLargeButton7, bModificarFecha, dxBarLargeButton9, bEnviarMail,
                          dxBarLargeButton10});

    // Both menus pop up at the cursor when their toolbar buttons are clicked; they are not placed
    // on the bar.
    pmImprimir = new QMenu(this);
    pmImprimir->setObjectName(QStringLiteral("pmImprimir"));
    mImprimirRecibos = pmImprimir->addAction(QStringLiteral("Imprimir Recibos ( forma masiva )"));
    mImprimirRecibos->setObjectName(QStringLiteral("mImprimirRecibos"));
    mImprimirRemesa = pmImprimir->addAction(QStringLiteral("Imprimir Remesa"));
    mImprimirRemesa->setObjectName(QStringLiteral("mImprimirRemesa"));
    pmMail = new QMenu(this);
    pmMail->setObjectName(QStringLiteral("pmMail"));
    mEnviarRemesa = pmMail->addAction(QStringLiteral("Enviar los recibos de esta remesa por mail"));
    mEnviarRemesa->setObjectName(QStringLiteral("mEnviarRemesa"));
    mEnviarVarias = pmMail->addAction(QStringLiteral("Enviar recibos de varias remesas por mail"));
    mEnviarVarias->setObjectName(QStringLiteral("mEnviarVarias"));

    // The lists.
    ui::DatasetModel *m = grTabla->datasetModel();
    // ColumnasRemesa adds the shared remittance columns first; the three columns added here come
    // after them.
    controles_remesa::ColumnasRemesa(m, false);
    m->addColumn(QStringLiteral("NUMERORECIBOS"), QStringLiteral("Registros"), ui::DatasetModel::Integer);
    m->addColumn(QStringLiteral("EUROTOTAL"), QStringLiteral("Total"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("FALTA"), QStringLiteral("Fecha creación"), ui::DatasetModel::Date);
    grTabla->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 6; ++c)
        grTabla->setColumnWidth(c, 135);

    auto *mr = new ModeloRecibos(&dsDatos2, this);
    mr->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    // columnaCuenta keeps the index of the BANCO column for ModeloRecibos.
    mr->columnaCuenta = mr->addColumn(QStringLiteral("BANCO"), QStringLiteral("Cuenta bancaria"), ui::DatasetModel::Text);
    mr->addColumn(QStringLiteral("EUROIMPORTE"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    // The base's receipts grid gives way to one over this model.
    auto *rejilla = new ui::DbGrid(mr, Panel2);
    rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rejilla->setSelectionMode(QAbstractItemView::SingleSelection);
    // replaceWidget hands back the layout item that held the old grid, and that item is deleted
    // along with the grid. grTabla2 then points at the new grid, so inherited code that uses it
    // works on the replacement.
    delete Panel2->layout()->replaceWidget(grTabla2, rejilla);
    delete grTabla2;
    grTabla2 = rejilla;
    grTabla2->setObjectName(QStringLiteral("grTabla2"));
    grTabla2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grTabla2->setColumnWidth(1, 300);
    grTabla2->setColumnWidth(2, 110);
    // Of the receipts grid's buttons, only delete stays, and it leads to EliminaRecibo.
    btnAlta2->setVisible(false);
    btnModi2->setVisible(false);
    btnBorrar2->setToolTip(QStringLiteral("Elimina el registro seleccionado"));

    // The counter, above the grids.
    pnContador = new QWidget(this);
    pnContador->setObjectName(QStringLiteral("pnContador"));
    lbContador = new QLabel(pnContador);
    lbContador->setObjectName(QStringLiteral("lbContador"));
    QFont grande = lbContador->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lbContador->setFont(grande);
    auto *hc = new QHBoxLayout(pnContador);
    hc->addWidget(lbContador);
    hc->addStretch();
    // Inserting at Splitter2's index puts the panel just before the splitter. It stays hidden
    // until GrabaRecibos shows it.
    caja->insertWidget(caja->indexOf(Splitter2), pnContador);
    pnContador->hide();

    // Concept lines and their split by account.
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Builds one tab holding a caption and a read-only grid over ds. EUROIMPORTE is shown as money
    // and every other field in automatic format. The DESCONCEPTO column, or DESCRIPCION when it is
    // absent, stretches to fill the width. The new grid is returned.
    auto hoja = [this](const char *titulo, ui::DataSource *ds, const char *nombre, const char *pagina,
                       std::initializer_list<std::pair<const char *, const char *>> columnas) {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->addWidget(new QLabel(u8(titulo), w));
        auto *mm = new ui::DatasetModel(ds, this);
        for (const auto &[campo, rotulo] : columnas)
            mm->addColumn(QLatin1String(campo), u8(rotulo),
                          QLatin1String(campo) == QLatin1String("EUROIMPORTE") ? ui::DatasetModel::Money
                                                                              : ui::DatasetModel::Auto);
        auto *g = new ui::DbGrid(mm, w);
        g->setObjectName(QLatin1String(nombre));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->horizontalHeader()->setSectionResizeMode(mm->columnOf(QStringLiteral("DESCONCEPTO")) >= 0
                                                        ? mm->columnOf(QStringLiteral("DESCONCEPTO"))
                                                        : mm->columnOf(QStringLiteral("DESCRIPCION")),
                                                    QHeaderView::Stretch);
        v->addWidget(g, 1);
        PageControl1->addTab(w, u8(pagina));
        return g;
    };
    grConceptos = hoja("   Resumen de los conceptos", &dsConceptos, "grConceptos", "Detalle de los conceptos",
                       {{"DESCONCEPTO", "Concepto"}, {"EUROIMPORTE", "Importe"}});
    grGastos = hoja("   Resumen de los gastos / ingresos", &dsGastos, "grGastos", "Detalle de los Gastos / Ingresos",
                    {{"CUENTACONTABLE", "Cuenta contable"}, {"DESCRIPCION", "Concepto"}, {"EUROIMPORTE", "Importe"}});
    // The tabs go under the receipts grid in Panel2's layout, with stretch 1 so they take the
    // spare height.
    static_cast<QVBoxLayout *>(Panel2->layout())->addWidget(PageControl1, 1);
    PageControl1->setMinimumHeight(170);

    EnlazaReapertura(dxBarLargeButton7, [this] { CambiarAsociacion(); });
    ui::onClick(bModificarFecha, [this] { ModificarFecha(); });
    ui::onClick(dxBarLargeButton9, [this] { pmImprimir->popup(QCursor::pos()); });
    ui::onClick(bEnviarMail, [this] { pmMail->popup(QCursor::pos()); });
    ui::onClick(mImprimirRemesa, [this] { ImprimirRemesa(); });
    // Both actions need a current remittance; on a closed or empty list the click does nothing.
    ui::onClick(mEnviarRemesa, [this] {
        if (qryDatos.isOpen() && !qryDatos.isEmpty())
            EnviarRecibosPorMail({qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asString()}, false);
    });
    // Sending for several remittances ignores the current row: the codes come from the selection
    // dialog, and nothing is sent unless the dialog was accepted.
    ui::onClick(mEnviarVarias, [] {
        QStringList remesas;
        bool acepta = false;
        SeleccionaRemesasMail(remesas, acepta);
        if (acepta)
            EnviarRecibosPorMail(remesas, false);
    });
    ui::onClick(mImprimirRecibos, [this] {
        if (qryDatos.isOpen() && !qryDatos.isEmpty())
            ImprimirRecibosRemesa(qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger());
    });
}

void TfrmRemesa::FormShow()
{
    // The first search field of each grid is set before the inherited FormShow runs.
    Campos[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la remesa")};
    Campos2[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Nombre del socio")};
    TwndMantenimiento2SQL::FormShow();
}

void TfrmRemesa::Abre() { controles_remesa::AbreDeAsociacion(this, qryDatos, cCodComunidad, QStringLiteral("Remesas")); }

void TfrmRemesa::Reabre(int remesa) { controles_remesa::Reabre(qryDatos, QStringLiteral("CODREMESAS"), remesa); }

// Turns on or off, together, every bar action except bEnviarMail, both grids, the receipt delete
// button and both search boxes. GrabaRecibos turns them off for the length of the write and on
// again on both of its exits.
void TfrmRemesa::Comandos(bool activos)
{
    for (QAction *a : dxBarManager1->items())
        if (a != bEnviarMail)
            a->setEnabled(activos);
    for (QWidget *w : {static_cast<QWidget *>(grTabla), static_cast<QWidget *>(grTabla2),
                       static_cast<QWidget *>(btnBorrar2), static_cast<QWidget *>(edBuscar), static_cast<QWidget *>(edBuscar2)})
        w->setEnabled(activos);
}

void TfrmRemesa::btnAltaClick()
{
    // A call reaches Nuevo only while the new button is enabled, so it cannot start while
    // GrabaRecibos has the commands off.
    if (dxBarLargeButton1->isEnabled())
        Nuevo();
}

void TfrmRemesa::Nuevo()
{
    // A result of zero or less means the association has no collection account, and no remittance
    // is started.
    if (CuentaCobroAsociacion(cCodComunidad) <= 0) {
        MuestraMensaje(u8(kSinCuenta), mtWarning, mbOK);
        return;
    }
    // The stored procedure hands back the new remittance key in its CODIGO parameter.
    db::StoredProc sp(&dm->datos, QStringLiteral("CODREMESAS"));
    sp.setTransaction(&dm->transacion);
    sp.execProc();
    const int remesa = sp.paramByName(QStringLiteral("CODIGO")).asInteger();
    const QDate hoy = QDate::currentDate();
    // The appended row gets the new key, today's date as emission, charge and creation date, and
    // the association. The dialog then edits it through dsDatos and fills socios.
    qryDatos.append();
    qryDatos.fieldByName(QStringLiteral("CODREMESAS")).setValue(remesa);
    for (const char *c : {"FECHAEMISION", "FECHACARGO", "FALTA"})
        qryDatos.fieldByName(QLatin1String(c)).setValue(hoy);
    qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    QList<int> socios;
    bool aceptado = false;
    try {
        aceptado = PideAltaRemesa(cCodComunidad, dsDatos, socios);
    } catch (...) {
        // If the dialog throws, the half-filled appended row is dropped before the exception goes
        // on.
        qryDatos.cancel();
        throw;
    }
    if (aceptado)
        qryDatos.post();
    else
        qryDatos.cancel();
    // The remittance row is stored and committed before any receipt is written, so GrabaRecibos
    // and its error path work on a row that exists in the database.
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    // Reabre must come first: GrabaRecibos reads the key and the dates from the current row of
    // qryDatos, which has to be the new remittance.
    Reabre(remesa);
    if (aceptado)
        GrabaRecibos(socios);
}

void TfrmRemesa::GrabaRecibos(const QList<int> &socios)
{
    // With no current remittance, nothing is written and no message is shown.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int remesa = qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    const QDate emision = qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).asDate();
    const QDate cargo = qryDatos.fieldByName(QStringLiteral("FECHACARGO")).asDate();
    // The comparison form of the emission date feeds both the member statement and the receipt
    // block.
    const QString fecha = FechaComparacion(emision);
    // Every member to charge of the association in one statement; exactly the members
    // given are written, in the order FilasDeSocios gives.
    db::Query s(&dm->datos, &dm->transacion);
    s.setSql(SqlSociosACobrar(fecha, QString(), false));
    s.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodComunidad);
    s.open();
    const QList<int> filas = FilasDeSocios(s, socios);
    // total counts the rows to write, after unknown and repeated keys are dropped, not the keys
    // given.
    const int total = int(filas.size());

    Comandos(false);
    lbContador->clear();
    pnContador->show();
    try {
        // Everything up to release runs in one savepoint, so a failure at any block leaves no
        // receipt behind.
        db::Savepoint paso(dm->datos, dm->transacion);
        // The receipts in blocks of members (a round trip a block): each member read and
        // written by VOLUNTA_I on the server, in the order given.
        const BloqueVoluntaI b = BloqueRecibos(fecha);
        db::RowBlock bloque(dm->datos, dm->transacion, b.entradas, b.cuerpo, b.declaraciones);
        // The association, remittance and both dates are shared inputs, set once for every block;
        // each row then adds only its member key.
        bloque.setShared(b.comunes, EntradasComunesVoluntaI(cCodComunidad, remesa, emision, cargo));
        const QString de = QStringLiteral(" de ") + QString::number(total);
        ui::Throttle pulso;
        bloque.onBlock = [&](int hechos) {
            // Example with total 250: the label is updated only when the throttle is due, and
            // always at the last block, ending on "Procesados: 250 de 250".
            if (pulso.due() || hechos == total) {
                lbContador->setText(QStringLiteral("Procesados: ") + QString::number(hechos) + de);
                // Only the counter: no command can start while the step is open.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        const int codigo = s.fieldByName(QStringLiteral("CODCLIENTE")).index();
        // Each row's CODCLIENTE value, read by column index, becomes one entry in the order
        // FilasDeSocios gave.
        for (const int fila : filas)
            bloque.add({s.value(fila, codigo)});
        // flush sends the last, partly filled block.
        bloque.flush();
        // ActualizaRemesa runs inside the same savepoint, so on a failure it is undone together
        // with the receipts.
        ActualizaRemesa(remesa);
        paso.release();
    } catch (const std::exception &) {
        // The savepoint has undone every receipt; the remittance row goes too.
        const QString error = ui::currentExceptionText();
        // Errors while removing the remittance are swallowed, so the message shown is still the
        // original error.
        try {
            BorraRemesa(remesa);
            dm->transacion.commitRetaining();
        } catch (...) {
        }
        lbContador->clear();
        pnContador->hide();
        Comandos(true);
        // The list is reopened with 0 as the key, since the failed remittance no longer exists.
        Reabre(0);
        MuestraMensaje(error, mtError, mbOK);
        return;
    }
    lbContador->clear();
    pnContador->hide();
    Comandos(true);
    Reabre(remesa);
    // The commit comes after the reopen; the savepoint was already released, so it makes the
    // receipts permanent.
    dm->transacion.commitRetaining();
}

void TfrmRemesa::btnBorrarClick()
{
    if (dxBarLargeButton3->isEnabled())
        Borrar();
}

void TfrmRemesa::Borrar()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The key is read once; every check and action below works on that remittance, whatever row
    // later becomes current.
    const int remesa = qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    if (!RemesaSigue(remesa)) {
        // It was empty: the purge took it.
        dm->transacion.commitRetaining();
        Reabre(0);
        return;
    }
    if (RemesaEnCierre(remesa)) {
        MuestraMensaje(u8(kEnCierreTexto), mtInformation, mbOK);
        return;
    }
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        // The unpaid check and the delete share one savepoint, so a refused delete is rolled back
        // as a whole.
        if (RemesaSinCobros(remesa)) {
            if (MuestraMensaje(u8(kEliminarRemesa), mtConfirmation, mbYesNo) != mrYes)
                return;  // the savepoint frees the receipts
            // The bookmark lets the list return to the same row when the delete fails.
            const db::Query::Bookmark fila = qryDatos.bookmark();
            try {
                qryDatos.deleteRecord();
                qryDatos.applyUpdates();
            } catch (const std::exception &e) {
                // The message is built from the exception together with kNoEliminarM, before the
                // pending delete is cancelled and the savepoint rolled back.
                const QString texto = TextoRechazoBorrado(e, u8(kNoEliminarM));
                qryDatos.cancelUpdates();
                paso.rollback();
                // The bookmark is checked first, because the rollback may have changed the rows it
                // pointed into.
                if (qryDatos.bookmarkValid(fila))
                    qryDatos.gotoBookmark(fila);
                MuestraMensaje(texto, mtError, mbOK);
                return;
            }
            paso.release();
            dm->transacion.commitRetaining();
            return;
        }
        paso.rollback();  // paid: the locks go while the person answers
    }
    // Removing payments needs two confirmations; a No to either leaves everything as it was.
    if (MuestraMensaje(u8(kCobrados), mtConfirmation, mbYesNo) != mrYes)
        return;
    if (MuestraMensaje(u8(kAtencion), mtConfirmation, mbYesNo) != mrYes)
        return;
    bool quitados = false;
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        try {
            // quitados tells whether any payment was removed; only then is the confirmation
            // message shown.
            quitados = QuitaCobrosRemesa(remesa);
        } catch (const std::exception &) {
            const QString error = ui::currentExceptionText();
            paso.rollback();
            // The receipts are refreshed on both the failing and the succeeding path, so the grid
            // shows what the database holds.
            RefrescaQuery(qryDatos2);
            MuestraMensaje(error, mtError, mbOK);
            return;
        }
        paso.release();
    }
    RefrescaQuery(qryDatos2);
    if (quitados)
        MuestraMensaje(u8(kCobrosEliminados), mtInformation, mbOK);
    // Starting over re-runs every check, so the remittance, now without payments, reaches the
    // unpaid branch and its own delete confirmation.
    Borrar();
}

void TfrmRemesa::btnBorrar2Click()
{
    // The visibility check keeps the delete button's handler from acting while the button is
    // hidden.
    if (btnBorrar2->isEnabled() && btnBorrar2->isVisible())
        EliminaRecibo();
}

void TfrmRemesa::EliminaRecibo()
{
    if (!qryDatos2.isOpen() || qryDatos2.isEmpty())
        return;
    // Both keys are read before the savepoint, from the current receipt row.
    const int recibo = qryDatos2.fieldByName(QStringLiteral("CODRECAUDACION")).asInteger();
    const int remesa = qryDatos2.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    {
        db::Savepoint paso(dm->datos, dm->transacion);
        // When PagadoRecibo gives no value, nothing is deleted and the savepoint is left
        // unreleased.
        const std::optional<db::Currency> pagado = PagadoRecibo(recibo);
        if (!pagado)
            return;
        // Any amount that differs from a zero Currency counts as paid, and the receipt is kept.
        if (*pagado != db::Currency()) {
            paso.rollback();
            MuestraMensaje(u8(kReciboCobrado), mtError, mbOK);
            return;
        }
        if (MuestraMensaje(u8(kEliminarRecibo), mtConfirmation, mbYesNo) != mrYes)
            return;
        BorraRecibo(recibo, remesa);
        paso.release();
    }
    // Pending changes to the remittance list are written before the commit that makes the receipt
    // deletion permanent.
    if (qryDatos.updatesPending())
        qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    // Reopening at the same remittance returns the user to the list they were working in.
    Reabre(remesa);
}

void TfrmRemesa::dxBarLargeButton6Click()
{
    // The counter is hidden before the inherited handler runs.
    pnContador->hide();
    TwndMantenimiento2SQL::dxBarLargeButton6Click();
}

void TfrmRemesa::CambiarAsociacion()
{
    if (controles_remesa::CambiaAsociacion(cCodComunidad))
        Abre();
}

void TfrmRemesa::ModificarFecha() { ModificaFechaRemesaActual(qryDatos); }

void TfrmRemesa::ImprimirRemesa()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // The report receives the remittance, its receipts and the firm under the names fsDatos,
    // fsDatos2 and fsEmpresa.
    controles_remesa::ImprimeConEmpresa(tbEmpresa, QLatin1String(kInforme),
                                        {{"fsDatos", &fsDatos_}, {"fsDatos2", &fsDatos2_}, {"fsEmpresa", &fsEmpresa_}});
}

void AbreRemesas() { AbreMantenimientoAsociacion<TfrmRemesa>(); }
