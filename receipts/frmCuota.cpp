/*
 * Maintains an association's receipt concepts and the fee each member pays for them, on three
 * tabs: an editable concepts grid, the fees of the concept picked in a combo, and a bulk
 * assignment of one amount to every member of a type. Both grids keep their edits cached until
 * Aplica posts and applies them, and the paths that reopen a query apply first so typed values are
 * not lost. cCodcomunidad must be set before Abre, which prepares the fee rows, fills the member
 * types and opens the association, its concepts and the first concept's fees.
 */
#include "receipts/frmCuota.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounting/frmAltaGastos.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/AbreVentana.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "receipts/ReglasRemesas.h"
#include "receipts/frmAltaConceptos.h"

namespace {

// One association row by code; it is the master row whose CODIGO the concepts query takes.
const char *const kComunidad = "SELECT CODIGO, NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";
// Ordered by description, so the combo of member types lists them in this order and the locate in
// Asignar finds the first type with a given description.
const char *const kTipos =
    "SELECT CODIGO, CODCOMUNIDAD, DESCRIPCION FROM TIPO_FINCA WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY DESCRIPCION";
// Follows the association row (its CODIGO).
const char *const kConceptos =
    "SELECT CODIGO, CODCOMUNIDAD, DESCONCEPTO, CUENTACONTABLE, ACTIVO, TOTAL FROM COMUNIDAD_CONCEPTOS "
    "WHERE CODCOMUNIDAD = :CODIGO";
// Only description, chart account and active flag are written back, keyed on the row's OLD_
// values; no insert statement is set, so new concepts come only through the AltaConcepto dialog.
const char *const kConceptoModify =
    "UPDATE COMUNIDAD_CONCEPTOS SET DESCONCEPTO = :DESCONCEPTO, CUENTACONTABLE = :CUENTACONTABLE, ACTIVO = :ACTIVO "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kConceptoDelete =
    "DELETE FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
// The inner join with CLIENTES supplies the member code and name shown in the fees grid; a fee row
// whose member is not in CLIENTES is not listed.
const char *const kCuotas =
    "SELECT I.CODCOMUNIDAD, I.CODCONCEPTO, I.CODSOCIO, I.EUROCONCEPTO, C.CODIGOSOCIO, C.APEYNOM "
    "FROM COMUNIDAD_CONCEPTO_IMPORTES I JOIN CLIENTES C ON C.CODIGO = I.CODSOCIO "
    "WHERE I.CODCOMUNIDAD = :CODCOMUNIDAD AND I.CODCONCEPTO = :CODCONCEPTO";
// The amount is the only column written back, matching the two read-only member columns of the
// grid.
const char *const kCuotaModify =
    "UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = :EUROCONCEPTO "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO AND CODSOCIO = :OLD_CODSOCIO";
// Updates only fee rows that already exist for the concept; none are created, so a type with no
// such rows affects zero rows and Asignar warns.
const char *const kAsigna =
    "UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = :IMPORTE "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODCONCEPTO = :CODCONCEPTO "
    "AND CODSOCIO IN (SELECT CODIGO FROM CLIENTES WHERE CODTIPOSOCIO = :CODTIPOSOCIO)";

const char *const kEliminarConcepto = "¿Está seguro de eliminar el concepto seleccionado?";
// The members' fees (amounts other than 0) that go with a concept.
const char *const kCuotasConcepto =
    "SELECT COUNT(*), COALESCE(SUM(ROUND(EUROCONCEPTO * 100, 0)), 0) FROM COMUNIDAD_CONCEPTO_IMPORTES "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODCONCEPTO = :CODCONCEPTO AND ROUND(COALESCE(EUROCONCEPTO, 0) * 100, 0) <> 0";
const char *const kAsignarImporte = "¿Está seguro de asignar el importe al tipo de socio?";

// Reads the byte strings above as UTF-8, for the messages with accented text.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

}  // namespace

// All four queries share dm's database and transaction, so the commitRetaining in Asignar covers
// whatever they have applied.
TfrmCuota::TfrmCuota(QWidget *owner)
    : TfrmHijoM(owner),
      tbComunidad(&dm->datos, &dm->transacion),
      tbTipos(&dm->datos, &dm->transacion),
      qryConceptos(&dm->datos, &dm->transacion),
      qryCuotas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmCuota"));
    // The generic record actions are hidden; this window works only through its own grids, combos
    // and buttons.
    for (QAction *a : {btnInsert, btnDelete, btnpost, btncancel, banterior, bsiguiente, bBuscar, bimprimir})
        a->setVisible(false);
    tbComunidad.setSql(QLatin1String(kComunidad));
    tbTipos.setSql(QLatin1String(kTipos));
    qryConceptos.setSql(QLatin1String(kConceptos));
    // Edits in the concepts grid stay cached in memory until Aplica posts and applies them through
    // updConceptos.
    qryConceptos.setCachedUpdates(true);
    updConceptos.setModifySql(QLatin1String(kConceptoModify));
    updConceptos.setDeleteSql(QLatin1String(kConceptoDelete));
    qryConceptos.setUpdateObject(&updConceptos);
    qryConceptos.setMasterSource(&tbComunidad);
    // What is typed in the grid is held to the concept dialog's rules: a chart account,
    // the description in capitals.
    qryConceptos.beforePost.add([](db::Query &q) {
        const QString cuenta = q.fieldByName(QStringLiteral("CUENTACONTABLE")).asString().trimmed();
        if (cuenta.isEmpty())
            throw db::DbError(QStringLiteral("Debe indicar la cuenta contable"));
        // The throw ends the post before it completes, leaving the row as typed.
        if (!TfrmAltaGastos::ExisteCuenta(cuenta))
            throw db::DbError(QStringLiteral("La cuenta no está dada de alta"));
        db::Field &descripcion = q.fieldByName(QStringLiteral("DESCONCEPTO"));
        const QString mayusculas = descripcion.asString().trimmed().toUpper();
        if (mayusculas.isEmpty())
            throw db::DbError(QStringLiteral("Debe indicar la descripción"));
        // Stores the trimmed text in capitals, for example " cuota anual" becomes "CUOTA ANUAL".
        if (descripcion.asString() != mayusculas)
            descripcion.setValue(mayusculas);
    });
    qryCuotas.setSql(QLatin1String(kCuotas));
    qryCuotas.setCachedUpdates(true);
    updCuotas.setModifySql(QLatin1String(kCuotaModify));
    qryCuotas.setUpdateObject(&updCuotas);
    RegistraConsulta(qryConceptos);
    RegistraConsulta(qryCuotas);

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Concepts.
    auto *pConceptos = new QWidget;
    pConceptos->setObjectName(QStringLiteral("tsConceptos"));
    auto *mConceptos = new ui::DatasetModel(&dsConceptos, this);
    mConceptos->addColumn(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    mConceptos->addColumn(QStringLiteral("CUENTACONTABLE"), QStringLiteral("Cuenta Contable"));
    mConceptos->addColumn(QStringLiteral("DESCONCEPTO"), QStringLiteral("Descripcion del concepto"));
    mConceptos->addColumn(QStringLiteral("ACTIVO"), QStringLiteral("Activo"), ui::DatasetModel::Check);
    mConceptos->setEditable(true);
    // Column 0 is CODIGO, the key, so it is not editable; column 3 is the Activo check watched
    // below.
    mConceptos->setColumnReadOnly(0, true);
    grConceptos = new ui::DbGrid(mConceptos, pConceptos);
    grConceptos->setObjectName(QStringLiteral("grConceptos"));
    grConceptos->setColumnWidth(0, 70);
    grConceptos->setColumnWidth(1, 120);
    grConceptos->setColumnWidth(2, 380);
    grConceptos->horizontalHeader()->setStretchLastSection(true);
    bAltaConcepto = new QPushButton(QStringLiteral("Alta nuevo concepto"), pConceptos);
    bAltaConcepto->setObjectName(QStringLiteral("bAltaConcepto"));
    bModificaConcepto = new QPushButton(QStringLiteral("Modificar el concepto"), pConceptos);
    bModificaConcepto->setObjectName(QStringLiteral("bModificaConcepto"));
    bEliminaConcepto = new QPushButton(QStringLiteral("Eliminar el concepto"), pConceptos);
    bEliminaConcepto->setObjectName(QStringLiteral("bEliminaConcepto"));
    auto *botones = new QHBoxLayout;
    botones->addWidget(bAltaConcepto);
    botones->addWidget(bModificaConcepto);
    botones->addWidget(bEliminaConcepto);
    botones->addStretch();
    auto *vc = new QVBoxLayout(pConceptos);
    vc->addWidget(grConceptos, 1);
    vc->addLayout(botones);
    PageControl1->addTab(pConceptos, QStringLiteral("Conceptos del recibo"));

    // Fees of one concept.
    auto *pCuotas = new QWidget;
    pCuotas->setObjectName(QStringLiteral("tsCuotas"));
    cbConcepto = new QComboBox(pCuotas);
    cbConcepto->setObjectName(QStringLiteral("cbConcepto"));
    cbConcepto->setMinimumWidth(360);
    auto *mCuotas = new ui::DatasetModel(&dsCuotas, this);
    mCuotas->addColumn(QStringLiteral("CODIGOSOCIO"), QStringLiteral("Socio"));
    mCuotas->addColumn(QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre"));
    mCuotas->addColumn(QStringLiteral("EUROCONCEPTO"), QStringLiteral("Importe"), ui::DatasetModel::Money);
    mCuotas->setEditable(true);
    // Member code and name come from the join and are not written back, so only the amount can be
    // typed.
    mCuotas->setColumnReadOnly(0, true);
    mCuotas->setColumnReadOnly(1, true);
    grCuotas = new ui::DbGrid(mCuotas, pCuotas);
    grCuotas->setObjectName(QStringLiteral("grCuotas"));
    grCuotas->setColumnWidth(0, 70);
    grCuotas->setColumnWidth(1, 420);
    grCuotas->horizontalHeader()->setStretchLastSection(true);
    grCuotas->showFooterSum(QStringLiteral("EUROCONCEPTO"));
    auto *fc = new QFormLayout;
    fc->addRow(QStringLiteral("Concepto"), cbConcepto);
    auto *vf = new QVBoxLayout(pCuotas);
    vf->addLayout(fc);
    vf->addWidget(grCuotas, 1);
    PageControl1->addTab(pCuotas, QStringLiteral("Cuotas"));

    // Bulk assignment by member type.
    auto *pMasiva = new QWidget;
    pMasiva->setObjectName(QStringLiteral("tsMasiva"));
    auto *grupo = new QGroupBox(QStringLiteral("Asigna masivamente el importe a pagar dependiendo del tipo de socio"), pMasiva);
    cbConcepto2 = new QComboBox(grupo);
    cbConcepto2->setObjectName(QStringLiteral("cbConcepto2"));
    cbConcepto2->setMinimumWidth(360);
    cbTipoSocio = new QComboBox(grupo);
    cbTipoSocio->setObjectName(QStringLiteral("cbTipoSocio"));
    cbTipoSocio->setMinimumWidth(360);
    edImporte = new ui::AmountEdit(grupo);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setMaximumWidth(120);
    bAsignar = new QPushButton(QStringLiteral("Asignar"), grupo);
    bAsignar->setObjectName(QStringLiteral("bAsignar"));
    auto *fm = new QFormLayout(grupo);
    fm->addRow(QStringLiteral("Concepto"), cbConcepto2);
    fm->addRow(QStringLiteral("Tipo de Socio"), cbTipoSocio);
    fm->addRow(QStringLiteral("Importe"), edImporte);
    fm->addRow(QString(), bAsignar);
    auto *vm = new QVBoxLayout(pMasiva);
    vm->addWidget(grupo);
    vm->addStretch();
    PageControl1->addTab(pMasiva, QStringLiteral("Asignación masiva de importes"));

    PageControl1->setMinimumSize(760, 460);
    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);

    connect(mConceptos, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &a, const QModelIndex &b) {
                // Only a change that reaches column 3, the Activo check, is posted at once, so
                // ticking the box is saved without leaving the row.
                if (a.column() <= 3 && b.column() >= 3)
                    ui::guarded([this] { ActivoCambiado(); });
            });
    // Both combos hold the same concept texts, but ConceptoCambiado always reads cbConcepto; a
    // change in cbConcepto2 thus only applies the typed fees and reopens the same list.
    for (QComboBox *c : {cbConcepto, cbConcepto2})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // While RellenaConceptos clears and refills the combos, each index change would reopen
            // the fees; rellenando_ suppresses those and one explicit call follows.
            if (!rellenando_)
                ui::guarded([this] { ConceptoCambiado(); });
        });
    ui::onClick(bAltaConcepto, [this] { AltaNuevoConcepto(); });
    ui::onClick(bModificaConcepto, [this] { ModificaElConcepto(); });
    connect(grConceptos, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { ModificaElConcepto(); }); });
    ui::onClick(bEliminaConcepto, [this] { EliminaElConcepto(); });
    ui::onClick(bAsignar, [this] { Asignar(); });
}

void TfrmCuota::ActualizaTablaImportes()
{
    // Run before the lists open and after a new concept is added, so the fee rows that the fees
    // grid and kAsigna update exist for the association.
    db::StoredProc sp(&dm->datos, QStringLiteral("ACTUALIZA_TABLAIMP"));
    sp.setTransaction(&dm->transacion);
    sp.prepare();
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    sp.execProc();
}

// Precondition: cCodcomunidad holds the association; CuotasAsociacion sets it before calling.
void TfrmCuota::Abre()
{
    ActualizaTablaImportes();
    tbTipos.close();
    tbTipos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    tbTipos.open();
    // recordCount covers every type only once all rows are fetched, so combo item i matches row i.
    tbTipos.fetchAll();
    cbTipoSocio->clear();
    for (int i = 0; i < tbTipos.recordCount(); ++i)
        cbTipoSocio->addItem(tbTipos.value(i, tbTipos.fieldByName(QStringLiteral("DESCRIPCION")).index()).toString());
    AbreComunidad();
    // With no association row the title ends with an empty name.
    setWindowTitle(QStringLiteral("Cuotas a pagar por cada Propiedad COMUNIDAD : ")
                   + (tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString()));
}

void TfrmCuota::AbreComunidad()
{
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(cCodcomunidad);
    tbComunidad.open();
    qryConceptos.open();  // it takes the association's CODIGO, and follows it from now on
    RellenaConceptos();
}

void TfrmCuota::RellenaConceptos()
{
    // Set during the refill so the combos' index signals do nothing; ConceptoCambiado is called
    // once at the end instead.
    rellenando_ = true;
    cbConcepto->clear();
    cbConcepto2->clear();
    const int codigo = qryConceptos.fieldByName(QStringLiteral("CODIGO")).index();
    const int descripcion = qryConceptos.fieldByName(QStringLiteral("DESCONCEPTO")).index();
    for (int i = 0; i < qryConceptos.recordCount(); ++i) {
        // CodigoConcepto later reads the concept code back from this same text.
        const QString t = TextoConcepto(qryConceptos.value(i, codigo).toInt(), qryConceptos.value(i, descripcion).toString());
        cbConcepto->addItem(t);
        cbConcepto2->addItem(t);
    }
    rellenando_ = false;
    // After the refill each combo is on its first concept, or empty when there are none; in that
    // case the fees grid stays closed.
    ConceptoCambiado();
}

void TfrmCuota::AplicaCuotas()
{
    Aplica(qryCuotas);
}

void TfrmCuota::AplicaConceptos()
{
    Aplica(qryConceptos);
}

// A closed query has nothing to apply; otherwise checkBrowseMode posts a row still being edited,
// and applyUpdates then writes the cached changes through the query's update object.
void TfrmCuota::Aplica(db::Query &q)
{
    if (!q.isOpen())
        return;
    q.checkBrowseMode();
    if (q.updatesPending())
        q.applyUpdates();
}

void TfrmCuota::ConceptoCambiado()
{
    // The amounts typed for the previous concept are applied before the list is closed and
    // reopened for the new one.
    AplicaCuotas();
    qryCuotas.close();
    const std::optional<int> concepto = CodigoConcepto(cbConcepto->currentText());
    // With an empty combo, or text from which no code is read, the fees grid is left closed.
    if (cbConcepto->currentText().isEmpty() || !concepto)
        return;
    qryCuotas.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    qryCuotas.paramByName(QStringLiteral("CODCONCEPTO")).setValue(*concepto);
    qryCuotas.open();
}

void TfrmCuota::ActivoCambiado()
{
    // The Activo column can report changes when no row is being edited; only an actual edit is
    // posted.
    if (qryConceptos.state() != db::DatasetState::Edit)
        return;
    // If moving on leaves the row still in edit, checkBrowseMode posts it.
    qryConceptos.next();  // moving on posts the change
    qryConceptos.checkBrowseMode();
}

void TfrmCuota::AltaNuevoConcepto()
{
    // Needs an association row, since the new concept is added for cCodcomunidad.
    if (!tbComunidad.isOpen() || tbComunidad.isEmpty())
        return;
    AplicaConceptos();  // the edits typed in the grid survive the reopening
    AltaConcepto(cCodcomunidad);
    ActualizaTablaImportes();  // the new concept's fee rows, one per member
    // Reopened so the new concept shows; the refill then puts both combos back on the first
    // concept.
    qryConceptos.close();
    qryConceptos.open();
    RellenaConceptos();
}

void TfrmCuota::ModificaElConcepto()
{
    if (!qryConceptos.isOpen() || qryConceptos.isEmpty())
        return;
    AplicaConceptos();  // also the edits of other rows: the list is reopened
    ModificaConcepto(qryConceptos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                     qryConceptos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    RefrescaQuery(qryConceptos);
    RellenaConceptos();
}

// Counts and sums only the fees other than 0, in cents. Example: three fees of 10.50 give 3 and
// 3150, shown as "3 cuotas de socios" and 31.50 € before the question.
QString TfrmCuota::PreguntaEliminarConcepto()
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCuotasConcepto));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(qryConceptos.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
    q.paramByName(QStringLiteral("CODCONCEPTO")).setValue(qryConceptos.fieldByName(QStringLiteral("CODIGO")).value());
    q.open();
    const int cuotas = q.field(0).asInteger();
    // No non-zero fee: only the plain question is asked.
    if (cuotas == 0)
        return u8(kEliminarConcepto);
    return QStringLiteral("El concepto tiene %1 (%2 €), que se eliminarán con él. %3")
        .arg(cuotas == 1 ? QStringLiteral("1 cuota de socio") : QStringLiteral("%1 cuotas de socios").arg(cuotas),
             ui::formatNumber(q.field(1).asDouble() / 100.0, 2), u8(kEliminarConcepto));
}

void TfrmCuota::EliminaElConcepto()
{
    if (!qryConceptos.isOpen() || qryConceptos.isEmpty())
        return;
    AplicaCuotas();  // what was typed is kept, and counted below
    if (MuestraMensaje(PreguntaEliminarConcepto(), mtConfirmation, mbYesNo) != mrYes)
        return;
    qryCuotas.close();  // its rows go with the concept
    AplicaConceptos();
    // The row deleted is the current row of the concepts grid, not the concept chosen in either
    // combo.
    qryConceptos.deleteRecord();
    qryConceptos.applyUpdates();
    // The refill drops the deleted concept from the combos and reopens the fees of the first one
    // left.
    RellenaConceptos();
}

void TfrmCuota::Asignar()
{
    // The checks run in this order: member type, amount, concept; the first failing one warns and
    // stops.
    if (cbTipoSocio->currentText().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar el tipo de socio"), mtWarning, mbOK);
        return;
    }
    bool ok = false;
    const double importe = edImporte->value(&ok);
    // An amount of 0 passes, so assigning 0 clears the fees of that type.
    if (!ok || importe < 0) {
        MuestraMensaje(QStringLiteral("Debe indicar el importe a pagar"), mtWarning, mbOK);
        return;
    }
    const std::optional<int> concepto = CodigoConcepto(cbConcepto2->currentText());
    if (!concepto) {
        MuestraMensaje(QStringLiteral("Debe indicar el concepto del recibo"), mtWarning, mbOK);
        return;
    }
    if (MuestraMensaje(u8(kAsignarImporte), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The first type with that description, in description order.
    if (!tbTipos.locate(QStringLiteral("DESCRIPCION"), cbTipoSocio->currentText()))
        return;
    // The code of the located type is what kAsigna compares with each member's CODTIPOSOCIO.
    const int tipo = tbTipos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    AplicaCuotas();     // what was typed in the grids before goes first:
    AplicaConceptos();  // the concepts are reopened below
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kAsigna));
    q.paramByName(QStringLiteral("IMPORTE")).setValue(db::toCurrency(importe));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    q.paramByName(QStringLiteral("CODCONCEPTO")).setValue(*concepto);
    q.paramByName(QStringLiteral("CODTIPOSOCIO")).setValue(tipo);
    // execSql returns the number of rows updated, used below to tell whether any fee was changed.
    const qint64 asignadas = q.execSql();
    QApplication::processEvents();
    // AbreComunidad refills both combos and leaves them on the first concept, so the chosen texts
    // are kept here to be restored.
    const QString elegido = cbConcepto->currentText();
    const QString asignado = cbConcepto2->currentText();
    AbreComunidad();
    // Commits the applied grid edits together with the bulk update, while keeping the queries
    // open.
    dm->transacion.commitRetaining();
    {
        // The next assignment goes to the concept chosen here, not to the list's first.
        const QSignalBlocker b(cbConcepto2);
        const int k = cbConcepto2->findText(asignado);
        if (k >= 0)
            cbConcepto2->setCurrentIndex(k);
    }
    const int i = cbConcepto->findText(elegido);
    // When the restored index differs, the combo's signal reopens the fees; when it stays or the
    // text is gone, no signal fires and the fees are reopened directly.
    if (i >= 0 && i != cbConcepto->currentIndex())
        cbConcepto->setCurrentIndex(i);
    else
        ConceptoCambiado();
    // Zero rows means no fee row of this concept belongs to a member of that type; the commit
    // above has still run.
    if (asignadas == 0) {
        MuestraMensaje(QStringLiteral("Ningún socio del tipo «%1» tiene cuota en el concepto: no se ha asignado "
                                      "ningún importe")
                           .arg(cbTipoSocio->currentText().trimmed()),
                       mtWarning, mbOK);
        return;
    }
    MuestraMensaje(QStringLiteral("El proceso ha finalizado correctamente"), mtInformation, mbOK);
}

void CuotasAsociacion(int codComunidad)
{
    // Closing applies what is pending (the fees too) and commits.
    AbreVentanaModal<TfrmCuota>([&](TfrmCuota &w) {
        // Set before Abre, which reads it to open the association's data.
        w.cCodcomunidad = codComunidad;
        w.Abre();
    });
}
