/*
 * Lets the clerk review the movements of one CSB 43 statement header before they are posted. A
 * grid over the header's detail rows lets each row be ticked or not and given an accounting
 * account, picked from a drop-down of the chart without group 43. Grid edits are cached in
 * qryDetalle and only written through the UPDATE statement when ContabilizaCSB43 sees the modal
 * window close with updates pending. The post command gathers the ticked rows and refuses any
 * without an account or with one missing from qryCuentas. It warns about credits that match
 * collections already recorded, then hands the list to ContabilizaSoporteCsb43 with a progress
 * callback.
 */
#include "receipts/frmCsb43Conta.h"

#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/db/DbError.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Toolbar.h"
#include "receipts/SoporteCsb43.h"
#include "receipts/frmControlCaja.h"
#include "receipts/frmDiscoDomi.h"
#include "receipts/frmEntregas.h"

namespace {

// The header key is the only parameter; rows come ordered by CODIGO, and that order is the order
// in which bContabilizarClick builds the list it posts.
const char *const kDetalle =
    "SELECT CODIGO, CODCABECERA, CONTABILIZAR, CUENTACONTA, FECHAOPERACION, FECHAVALOR, DESCONCEPTO, IMPORTE_DEBE, "
    "IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2 FROM CSB43_DETALLE WHERE CODCABECERA = :CODCABECERA ORDER BY CODIGO";
// Run once per changed row when the cached updates are applied, keyed by the row's CODIGO as read;
// FECHAOPERACION and FECHAVALOR are not in the SET list, so those columns always stay as loaded.
const char *const kModifica =
    "UPDATE CSB43_DETALLE SET CONTABILIZAR = :CONTABILIZAR, CUENTACONTA = :CUENTACONTA, DESCONCEPTO = :DESCONCEPTO, "
    "IMPORTE_DEBE = :IMPORTE_DEBE, IMPORTE_HABER = :IMPORTE_HABER, NUMDOC = :NUMDOC, REFERENCIA1 = :REFERENCIA1, "
    "REFERENCIA2 = :REFERENCIA2 WHERE CODIGO = :OLD_CODIGO";
// Group 43 accounts are left out of both the drop-down and the existence check in
// bContabilizarClick, since both read this same query, so no movement can be posted to one of
// them.
const char *const kCuentas =
    "SELECT CODIGO, CUENTA, DESCRIPCION FROM CONTA_CUENTAS WHERE CUENTA NOT STARTING WITH '43' ORDER BY CUENTA";

// The account column: a drop-down of the account list showing account and description,
// storing the account.
class DelegadoCuenta : public QStyledItemDelegate {
public:
    DelegadoCuenta(db::Query &cuentas, QObject *padre) : QStyledItemDelegate(padre), cuentas_(cuentas) {}
    // The editor is filled from the rows the query holds when the cell is opened, so the list must
    // already be open and fetched; ContabilizaCSB43 does both before the window runs.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("cbCuenta"));
        // An empty first entry with empty data lets the clerk clear a movement's account, and it
        // is also where a blank or unknown account lands in setEditorData.
        c->addItem(QString(), QString());
        for (int i = 0, n = cuentas_.recordCount(); i < n; ++i) {
            const QString cuenta = cuentas_.value(i, cuentas_.fieldByName(QStringLiteral("CUENTA")).index()).toString().trimmed();
            const QString texto = cuentas_.value(i, cuentas_.fieldByName(QStringLiteral("DESCRIPCION")).index()).toString().trimmed();
            c->addItem(cuenta + QStringLiteral("  ") + texto, cuenta);
        }
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // findData gives -1 for an account that is not in the list; qMax turns that into the empty
        // first entry, so opening and leaving such a cell blanks its account.
        c->setCurrentIndex(qMax(0, c->findData(index.data(Qt::EditRole).toString().trimmed())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Stores only the account held as item data, not the "account  description" text that the
        // combo displays.
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }

private:
    db::Query &cuentas_;
};

// Reads one field of the given row by name and returns it as text; the name is looked up again on
// every call.
QString Texto(db::Query &q, int fila, const char *campo)
{
    return q.value(fila, q.fieldByName(QString::fromLatin1(campo)).index()).toString();
}

}  // namespace

TfrmCsb43Conta::TfrmCsb43Conta(int codCabecera, int codComunidad_, int codCuentaCobro, QWidget *owner)
    : ui::Window(owner),
      CodCabecera(codCabecera),
      codComunidad(codComunidad_),
      CodCuentaCobro(codCuentaCobro),
      qryDetalle(&dm->datos, &dm->transacion),
      updDetalle(QString(), QString::fromLatin1(kModifica), QString(), QString()),
      qryCuentas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmCsb43Conta"));
    setWindowTitle(QStringLiteral("Contabiliza los movimientos de un soporte CSB 43"));
    setWindowState(Qt::WindowMaximized);
    qryDetalle.setSql(QString::fromLatin1(kDetalle));
    // With cached updates every tick and account stays in memory until ContabilizaCSB43 applies
    // them after the window has closed.
    qryDetalle.setCachedUpdates(true);
    qryDetalle.setUpdateObject(&updDetalle);
    qryDetalle.paramByName(QStringLiteral("CODCABECERA")).setValue(codCabecera);
    qryCuentas.setSql(QString::fromLatin1(kCuentas));

    menu = new ui::BarManager(this);
    auto item = [this](const char *nombre, const char *texto, const char *icono) {
        return menu->addItem(QString::fromLatin1(nombre), QString::fromUtf8(texto), {}, true,
                             QIcon::fromTheme(QString::fromLatin1(icono)));
    };
    bEntregas = item("bEntregas", "Entregas a cuenta", "wallet-open");
    bRecibos = item("bRecibos", "Gestion de recibos", "view-list-details");
    bFicheros = item("bFicheros", "Ficheros bancarios", "document-export");
    bContabilizar = item("bContabilizar", "Contabilizar", "dialog-ok-apply");
    bSalir = item("bSalir", "Salir", "application-exit");
    auto *v = new QVBoxLayout(this);  // before the toolbar, which goes above it
    menu->place(menu->addToolBar(QStringLiteral("dxBarManager1Bar1")), {bEntregas, bRecibos, bFicheros, bContabilizar, bSalir});


    auto *ayuda = new QLabel(QStringLiteral("Ayuda:\n1.   Desmarque la primera columna del movimiento que no desee contabilizar.\n"
                                            "2.   Asigne la cuenta en la columna \"Cuenta Contable\"."),
                             this);
    ayuda->setObjectName(QStringLiteral("lbAyuda"));
    v->addWidget(ayuda);
    auto *m = new ui::DatasetModel(&dsDetalle);
    m->addColumn(QStringLiteral("CONTABILIZAR"), QStringLiteral("Contabilizar"), ui::DatasetModel::Check);
    const int cuenta = m->addColumn(QStringLiteral("CUENTACONTA"), QStringLiteral("Cuenta Contable"));
    m->setColumnReadOnly(m->addColumn(QStringLiteral("FECHAOPERACION"), QStringLiteral("F.Operacion"), ui::DatasetModel::Date), true);
    m->addColumn(QStringLiteral("DESCONCEPTO"), QStringLiteral("Concepto"));
    m->addColumn(QStringLiteral("IMPORTE_DEBE"), QStringLiteral("Debe"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("IMPORTE_HABER"), QStringLiteral("Haber"), ui::DatasetModel::Money);
    m->addColumn(QStringLiteral("NUMDOC"), QStringLiteral("Documento"));
    m->addColumn(QStringLiteral("REFERENCIA1"), QStringLiteral("Referencia 1"));
    m->addColumn(QStringLiteral("REFERENCIA2"), QStringLiteral("Referencia 2"));
    m->setEditable(true);
    grDetalle = new ui::DbGrid(m, this);
    grDetalle->setObjectName(QStringLiteral("grDetalle"));
    // The delegate is parented to the grid, so it is destroyed with the grid.
    grDetalle->setItemDelegateForColumn(cuenta, new DelegadoCuenta(qryCuentas, grDetalle));
    grDetalle->horizontalHeader()->setMinimumSectionSize(125);
    grDetalle->setColumnWidth(cuenta, 130);
    grDetalle->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);  // the concept takes what is left
    v->addWidget(grDetalle, 1);

    ui::onClick(bEntregas, [] { EntregasACuenta(); });
    ui::onClick(bRecibos, [] { AbreControlCaja(); });
    ui::onClick(bFicheros, [] { FicheroDomiciliados(); });
    ui::onClick(bContabilizar, [this] { bContabilizarClick(); });
    ui::onClick(bSalir, [this] { close(); });
}

TfrmCsb43Conta::~TfrmCsb43Conta()
{
    qryCuentas.close();
    qryDetalle.close();
}

void TfrmCsb43Conta::bContabilizarClick()
{
    // Ends any edit still open in the grid, so a tick or account just typed is part of the rows
    // read below.
    qryDetalle.checkBrowseMode();
    const int filas = qryDetalle.recordCount();
    std::vector<MovimientoContaCsb43> movimientos;
    int sinCuenta = 0;
    for (int i = 0; i < filas; ++i) {
        // Only rows whose mark is exactly "S" after trimming are posted; any other value, null
        // included, skips the row.
        if (Texto(qryDetalle, i, "CONTABILIZAR").trimmed() != QLatin1String("S"))
            continue;
        MovimientoContaCsb43 mv;
        mv.cuentaConta = Texto(qryDetalle, i, "CUENTACONTA").trimmed();
        // Blank accounts are counted rather than stopping at the first, so the message reports the
        // total: three ticked rows, two of them blank, report 2.
        sinCuenta += mv.cuentaConta.isEmpty();
        auto valor = [&](const char *campo) { return qryDetalle.value(i, qryDetalle.fieldByName(QString::fromLatin1(campo)).index()); };
        mv.fechaOperacion = valor("FECHAOPERACION").toDate();
        mv.fechaValor = valor("FECHAVALOR").toDate();
        mv.desConcepto = Texto(qryDetalle, i, "DESCONCEPTO").trimmed();
        mv.numDoc = Texto(qryDetalle, i, "NUMDOC").trimmed();
        mv.importeDebe = db::toCurrency(valor("IMPORTE_DEBE").toDouble());
        mv.importeHaber = db::toCurrency(valor("IMPORTE_HABER").toDouble());
        mv.referencia1 = Texto(qryDetalle, i, "REFERENCIA1").trimmed();
        mv.referencia2 = Texto(qryDetalle, i, "REFERENCIA2").trimmed();
        movimientos.push_back(mv);
    }
    if (sinCuenta > 0) {
        MuestraMensaje(QStringLiteral("Existen %1 movimientos sin cuenta contable asignada, el proceso \n"
                                      "no se puede realizar hasta que no asigne las cuentas").arg(sinCuenta),
                       mtWarning, mbOK);
        return;
    }
    // The set is built from the fetched account rows, trimmed the same way as the movements'
    // accounts, so an account left in the detail that is no longer in the list, or belongs to
    // group 43, stops the whole run.
    QSet<QString> cuentas;
    for (int i = 0, n = qryCuentas.recordCount(); i < n; ++i)
        cuentas.insert(Texto(qryCuentas, i, "CUENTA").trimmed());
    for (const MovimientoContaCsb43 &mv : movimientos)
        if (!cuentas.contains(mv.cuentaConta)) {
            MuestraMensaje(QStringLiteral("La cuenta %1 no existe, el proceso no puede continuar").arg(mv.cuentaConta),
                           mtWarning, mbOK);
            return;
        }
    // A credit the program already booked as a collection (a remittance's "Pagos", a
    // receipt paid into the account) would count twice as an income: posted only when the
    // clerk says so; otherwise the line can be unticked.
    const QStringList anotados = CobrosYaAnotadosCsb43(CodCuentaCobro, movimientos);
    if (!anotados.isEmpty() &&
        MuestraMensaje(QStringLiteral("Estos movimientos del extracto coinciden con cobros ya anotados en la cuenta: "
                                      "%1. Si se contabilizan como ingresos, la cuenta y el cierre contarán ese dinero "
                                      "dos veces. ¿Desea contabilizarlos igualmente?")
                           .arg(anotados.join(QStringLiteral("; "))),
                       mtWarning, mbYesNo) != mrYes)
        return;
    // This general confirmation is asked in every case, after the duplicate warning when one was
    // shown.
    if (MuestraMensaje(QStringLiteral("¿Está seguro de continuar?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    TfrmProgreso espera;
    espera.PonTexto(QStringLiteral("Contabilizando los movimientos ..."));
    espera.Muestra();
    const int total = int(movimientos.size());
    try {
        ContabilizaSoporteCsb43(CodCabecera, codComunidad, CodCuentaCobro, movimientos, [&](int hechos) {
            // The dialog is refreshed every 200 movements and at the last one: with 450 movements
            // it updates at 200, 400 and 450.
            if (hechos % 200 == 0 || hechos == total) {
                espera.PonProgreso(hechos, total);
                TfrmProgreso::Refresca();
            }
        });
    } catch (const ErrorYaContabilizado &e) {
        MuestraMensaje(QString::fromUtf8(e.what()), mtWarning, mbOK);
        return;
    } catch (const db::DbError &e) {
        // A lock conflict, another session holding the header, gets the fixed busy message; any
        // other database error shows its own text.
        if (e.isLockConflict())
            MuestraMensaje(QString::fromUtf8(kSoporteOcupado), mtInformation, mbOK);
        else
            MuestraMensaje(e.text(), mtError, mbOK);
        return;
    }
    MuestraMensaje(QStringLiteral("El soporte ha sido contabilizado correctamente"), mtInformation, mbOK);
    // Closing returns to ContabilizaCSB43, which then writes any cached grid edits.
    close();
}

void ContabilizaCSB43(int codCabecera, int codComunidad, int codCuentaCobro)
{
    TfrmCsb43Conta w(codCabecera, codComunidad, codCuentaCobro);
    // fetchAll loads every account, so the drop-down and the existence check both see the whole
    // list rather than a first batch.
    w.qryDetalle.open();
    w.qryCuentas.open();
    w.qryCuentas.fetchAll();
    ui::runModal(w);
    // However the window was closed (after posting, Salir or the close box), an unfinished edit is
    // ended and the cached marks and accounts are written; no commit is made here.
    w.qryDetalle.checkBrowseMode();
    if (w.qryDetalle.updatesPending())
        w.qryDetalle.applyUpdates();
}
