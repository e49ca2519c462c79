/*
 * Runs the window over one association's budgets as a chain of queries: the budgets (qryDatos),
 * then their groups, then each group's lines and member types, each detail taking its parameters
 * from the current row above it. Groups and lines are only deleted here, through cached updates.
 * Adding or changing them goes through other dialogs, after which ReabreConceptos reloads the
 * chain at the right group. Member types are edited in place, and each post is applied and
 * committed at once. GRABA_CUOTA runs whenever a browse scroll lands on a budget, and on leaving
 * the association. The free functions at the end open, print or query budgets without the caller
 * touching the window.
 */
#include "accounting/frmPresupuestos.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "accounting/ImpresionPresupuesto.h"
#include "accounting/frmConceptoPresu.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"
#include "platform/db/StoredProc.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Interaction.h"

namespace {

// Ordered by CODIGO, so the first budget of an association is the one with the lowest code.
// ImprimePresupuestoAsociacion and kConConceptos rely on that.
const char *const kPresupuestos =
    "SELECT CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN FROM PRESUPUESTOS WHERE CODCOMUNIDAD = :CODCOMUNIDAD"
    " ORDER BY CODIGO";
const char *const kInsert =
    "INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN)"
    " VALUES (:CODIGO, :CODCOMUNIDAD, :FECHAINICIO, :FECHAFIN)";
// Keyed on the old code, and CODIGO is never in the SET list, so a saved budget keeps its code.
const char *const kModify =
    "UPDATE PRESUPUESTOS SET FECHAINICIO = :FECHAINICIO, FECHAFIN = :FECHAFIN WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM PRESUPUESTOS WHERE CODIGO = :OLD_CODIGO";
// The next code is taken over the whole table, not per association. With codes 3 and 7 anywhere it
// gives 8, and on an empty table it gives 1.
const char *const kSiguiente = "SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM PRESUPUESTOS";
// :CODCOMUNIDAD and :CODIGO bear the names of the budget query's fields, which is its master
// source.
const char *const kConceptos =
    "SELECT CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE FROM PRESUPUESTO_CONCEPTO"
    " WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODIGO ORDER BY CODIGO";
// :CODCOMUNIDAD, :CODPRESUPUESTO and :CODIGO bear the names of the group query's fields; the
// group's CODIGO is matched against the line's CODCONCEPTO.
const char *const kGastos =
    "SELECT CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE"
    " FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODPRESUPUESTO"
    " AND CODCONCEPTO = :CODIGO ORDER BY CODIGO";
// Every key column must match its old value, so only the one line read is removed.
const char *const kGastoDelete =
    "DELETE FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODIGO = :OLD_CODIGO AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO"
    " AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO";
const char *const kConceptoDelete =
    "DELETE FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO"
    " AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO";
// The LEFT JOIN keeps a group row whose member type has no TIPO_FINCA row; such a row shows an
// empty description.
const char *const kTipos =
    "SELECT G.CODIGO, G.CODPRESUPUESTO, G.CODCOMUNIDAD, G.CODCONCEPTO, G.CODTIPOFINCA, G.AFECTADO, T.DESCRIPCION"
    " FROM PRESUPUESTO_CONCEPTOGRUPO G LEFT JOIN TIPO_FINCA T ON T.CODCOMUNIDAD = G.CODCOMUNIDAD"
    " AND T.CODIGO = G.CODTIPOFINCA WHERE G.CODCOMUNIDAD = :CODCOMUNIDAD AND G.CODPRESUPUESTO = :CODPRESUPUESTO"
    " AND G.CODCONCEPTO = :CODIGO ORDER BY G.CODTIPOFINCA";
// AFECTADO is the only column written, matching the grid, where only that column is editable.
const char *const kTiposModify = "UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = :AFECTADO WHERE CODIGO = :OLD_CODIGO";
const char *const kComunidad = "SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = :CODIGO";
// :CODCOMUNIDAD is used twice, once per level. With no budget the subquery yields no code and the
// count is 0.
const char *const kConConceptos =
    "SELECT COUNT(*) FROM PRESUPUESTO_CONCEPTO WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO ="
    " (SELECT FIRST 1 CODIGO FROM PRESUPUESTOS WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO)";
const char *const kImpresion = "SELECT TEXTO, CODIGO FROM PRESUPUESTO_IMPRESION ORDER BY CODIGO";
const char *const kInforme = "aso_presupuesto";

// True while the dataset holds an unposted row, new or changed.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

// Runs a one-value query on the shared connection and transaction and returns the first column as
// an integer. A negative codComunidad, the default, leaves the parameter unset, which suits
// queries that have none, such as kSiguiente.
int Entero(const char *sql, int codComunidad = -1)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    if (codComunidad >= 0)
        q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    q.open();
    return q.field(0).asInteger();
}

// The icon comes from the parent's style, so it follows the platform theme.
QPushButton *Boton(QWidget *padre, const char *nombre, const char *consejo, QStyle::StandardPixmap icono)
{
    auto *b = new QPushButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(QString::fromUtf8(consejo));
    b->setIcon(padre->style()->standardIcon(icono));
    return b;
}

// Columns are added in list order, so column 0 is the first tuple. The section indices passed to
// setSectionResizeMode after each call depend on that order.
ui::DbGrid *Rejilla(ui::DataSource *ds, QWidget *padre, const char *nombre,
                    const QList<std::tuple<const char *, const char *, ui::DatasetModel::Format>> &columnas)
{
    auto *m = new ui::DatasetModel(ds, padre);
    for (const auto &[campo, titulo, formato] : columnas)
        m->addColumn(QLatin1String(campo), QString::fromUtf8(titulo), formato);
    auto *g = new ui::DbGrid(m, padre);
    g->setObjectName(QLatin1String(nombre));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

}  // namespace

// The detail queries are chained here, but qryTipos gets its master only in AbreComunidad, and
// only when member types are wanted.
TfrmPresupuestos::TfrmPresupuestos(QWidget *owner)
    : TfrmHijoM(owner), qryConceptos(&dm->datos, &dm->transacion), qryGastos(&dm->datos, &dm->transacion),
      qryTipos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmPresupuestos"));
    setWindowTitle(QStringLiteral("Fichero de Presupuestos"));
    // Searching is replaced by the "Cambiar asociacion" menu item added below.
    bBuscar->setVisible(false);
    qryDatos.setSql(QLatin1String(kPresupuestos));
    updPresupuesto.setInsertSql(QLatin1String(kInsert));
    updPresupuesto.setModifySql(QLatin1String(kModify));
    updPresupuesto.setDeleteSql(QLatin1String(kDelete));
    qryDatos.setUpdateObject(&updPresupuesto);

    qryConceptos.setSql(QLatin1String(kConceptos));
    qryConceptos.setMasterSource(&qryDatos);
    qryGastos.setSql(QLatin1String(kGastos));
    qryGastos.setMasterSource(&qryConceptos);
    // With cached updates, a delete on a line waits for applyUpdates and the transaction's commit
    // before it reaches the database.
    qryGastos.setCachedUpdates(true);
    auto *updGastos = new db::UpdateSql;
    updGastos->setDeleteSql(QLatin1String(kGastoDelete));
    qryGastos.setUpdateObject(updGastos);
    // Freed on destroyed, which QObject emits from its own destructor. By then the member queries
    // that point to this update object have already been destroyed.
    connect(this, &QObject::destroyed, [updGastos] { delete updGastos; });
    auto *updConceptos = new db::UpdateSql;
    updConceptos->setDeleteSql(QLatin1String(kConceptoDelete));
    qryConceptos.setCachedUpdates(true);
    qryConceptos.setUpdateObject(updConceptos);
    connect(this, &QObject::destroyed, [updConceptos] { delete updConceptos; });
    qryTipos.setSql(QLatin1String(kTipos));
    qryTipos.setCachedUpdates(true);
    updTipos.setModifySql(QLatin1String(kTiposModify));
    qryTipos.setUpdateObject(&updTipos);
    // Applies each member-type change as soon as it is posted and commits while keeping the
    // transaction open, so a ticked box is stored without any other step.
    qryTipos.afterPost.add([this](db::Query &q) {
        q.applyUpdates();
        dm->transacion.commitRetaining();
    });
    RegistraConsulta(qryConceptos);
    RegistraConsulta(qryGastos);
    RegistraConsulta(qryTipos);

    // The budget's dates.
    edCodigo = new ui::DbEdit(&dsDatos, QStringLiteral("CODIGO"), Panel3);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    // The code is assigned from kSiguiente on insert and on post, never typed.
    edCodigo->setReadOnly(true);
    edCodigo->setFixedWidth(80);
    edFechaInicio = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHAINICIO"), Panel3);
    edFechaInicio->setObjectName(QStringLiteral("edFechaInicio"));
    edFechaInicio->setFixedWidth(110);
    edFechaFin = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHAFIN"), Panel3);
    edFechaFin->setObjectName(QStringLiteral("edFechaFin"));
    edFechaFin->setFixedWidth(110);
    auto *fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(QStringLiteral("Código"), Panel3));
    fechas->addWidget(edCodigo);
    fechas->addSpacing(16);
    fechas->addWidget(new QLabel(QStringLiteral("Fecha Inicio"), Panel3));
    fechas->addWidget(edFechaInicio);
    fechas->addSpacing(16);
    fechas->addWidget(new QLabel(QStringLiteral("Fecha Fin"), Panel3));
    fechas->addWidget(edFechaFin);
    fechas->addStretch();

    // Groups.
    auto *pnConceptos = new QGroupBox(QStringLiteral("Grupos de reparto del presupuesto"), Panel3);
    pnConceptos->setObjectName(QStringLiteral("pnConceptos"));
    grConceptos = Rejilla(&dsConceptos, pnConceptos, "grConceptos",
                          {{"DESCRIPCION", "Descripcion", ui::DatasetModel::Text},
                           {"IMPORTE", "Importe", ui::DatasetModel::Money},
                           {"COEFICIENTE", "Segun acciones", ui::DatasetModel::Check}});
    grConceptos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c : {1, 2})
        grConceptos->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    bNuevoConcepto = Boton(pnConceptos, "bNuevoConcepto", "Inserta un nuevo grupo de reparto", QStyle::SP_FileIcon);
    bModificaConcepto = Boton(pnConceptos, "bModificaConcepto", "Modifica el grupo seleccionado", QStyle::SP_FileDialogDetailedView);
    bEliminaConcepto = Boton(pnConceptos, "bEliminaConcepto", "Elimina el grupo seleccionado", QStyle::SP_TrashIcon);
    auto *bc = new QVBoxLayout;
    for (QPushButton *b : {bNuevoConcepto, bModificaConcepto, bEliminaConcepto})
        bc->addWidget(b);
    bc->addStretch();
    auto *hc = new QHBoxLayout(pnConceptos);
    hc->addWidget(grConceptos, 1);
    hc->addLayout(bc);

    // Lines.
    auto *pnGastos = new QGroupBox(QStringLiteral("Gastos incluidos en el grupo de reparto"), Panel3);
    pnGastos->setObjectName(QStringLiteral("pnGastos"));
    grGastos = Rejilla(&dsGastos, pnGastos, "grGastos",
                       {{"DESCRIPCION", "Descripción", ui::DatasetModel::Text},
                        {"TIPO", "Tipo", ui::DatasetModel::Text},
                        {"EUROIMPORTE", "Importe", ui::DatasetModel::Money},
                        {"CUENTACONTABLE", "Cuenta Contable", ui::DatasetModel::Text}});
    grGastos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c : {1, 2, 3})
        grGastos->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    bNuevoGasto = Boton(pnGastos, "bNuevoGasto", "Inserta un nuevo gasto", QStyle::SP_FileIcon);
    bModificaGasto = Boton(pnGastos, "bModificaGasto", "Modifica el gasto seleccionado", QStyle::SP_FileDialogDetailedView);
    bEliminaGasto = Boton(pnGastos, "bEliminaGasto", "Elimina el gasto seleccionado", QStyle::SP_TrashIcon);
    auto *bg = new QVBoxLayout;
    for (QPushButton *b : {bNuevoGasto, bModificaGasto, bEliminaGasto})
        bg->addWidget(b);
    bg->addStretch();
    auto *hg = new QHBoxLayout(pnGastos);
    hg->addWidget(grGastos, 1);
    hg->addLayout(bg);

    // Member types.
    auto *pnTipos = new QGroupBox(QStringLiteral("Socios incluidos en el grupo de reparto"), Panel3);
    pnTipos->setObjectName(QStringLiteral("pnTipos"));
    grTipos = Rejilla(&dsTipos, pnTipos, "grTipos",
                      {{"AFECTADO", "Afectado", ui::DatasetModel::Check},
                       {"DESCRIPCION", "Descripcion", ui::DatasetModel::Text}});
    // The whole grid is made editable, then column 1, the description, is closed again, leaving
    // only the AFECTADO check.
    grTipos->datasetModel()->setEditable(true);
    grTipos->datasetModel()->setColumnReadOnly(1, true);
    grTipos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grTipos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // There are no insert or delete buttons: member-type rows are only moved through, ticked and
    // posted here.
    navTipos = new ui::DbNavigator(&dsTipos, ui::DbNavigator::Moves | ui::DbNavigator::Post | ui::DbNavigator::Cancel, pnTipos);
    navTipos->setObjectName(QStringLiteral("navTipos"));
    auto *vt = new QVBoxLayout(pnTipos);
    vt->addWidget(grTipos, 1);
    vt->addWidget(navTipos);

    auto *abajo = new QHBoxLayout;
    // Lines and member types share the lower row in a 3:2 width ratio.
    abajo->addWidget(pnGastos, 3);
    abajo->addWidget(pnTipos, 2);
    auto *v = new QVBoxLayout(Panel3);
    v->addLayout(fechas);
    v->addWidget(pnConceptos, 1);
    v->addLayout(abajo, 1);
    Panel3->setMinimumSize(1000, 560);

    bCambiarAsociacion = menu->addItem(QStringLiteral("bCambiarAsociacion"), QStringLiteral("Cambiar asociacion"),
                                       QStringLiteral("Cambiar asociacion"), true,
                                       style()->standardIcon(QStyle::SP_BrowserReload));
    // Placed just before the print action in the menu bar.
    menuBar1->insertAction(bimprimir, bCambiarAsociacion);

    // Only in Browse state. Moving while a budget is being inserted or edited does not run
    // GRABA_CUOTA; each settled move does, and also commits.
    qryDatos.afterScroll.add([this](db::Query &q) {
        if (q.state() == db::DatasetState::Browse)
            GrabaCuota();
    });
    ui::onClick(bimprimir, [this] { Imprimir(); });
    EnlazaReapertura(bCambiarAsociacion, [this] { CambiarAsociacion(); });
    // Every group and line button runs its action through ui::guarded, the same way as the
    // double-click handlers below.
    auto pulsa = [this](QPushButton *b, void (TfrmPresupuestos::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::guarded([this, f] { (this->*f)(); }); });
    };
    pulsa(bNuevoConcepto, &TfrmPresupuestos::NuevoConcepto);
    pulsa(bModificaConcepto, &TfrmPresupuestos::ModificaConcepto);
    pulsa(bEliminaConcepto, &TfrmPresupuestos::EliminaConcepto);
    pulsa(bNuevoGasto, &TfrmPresupuestos::NuevoGasto);
    pulsa(bModificaGasto, &TfrmPresupuestos::ModificaGasto);
    pulsa(bEliminaGasto, &TfrmPresupuestos::EliminaGasto);
    connect(grConceptos, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { ModificaConcepto(); }); });
    connect(grGastos, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { ModificaGasto(); }); });
}

// Closes the details before their masters, reopens the budgets, then reopens the details so they
// take parameters from the new current budget. The caption comes from COMUNIDAD by code.
void TfrmPresupuestos::AbreComunidad(int codigo, bool conTipos)
{
    CodComunidad = codigo;
    qryTipos.close();
    qryGastos.close();
    qryConceptos.close();
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codigo);
    qryDatos.open();
    db::Query c(&dm->datos, &dm->transacion);
    c.setSql(QLatin1String(kComunidad));
    c.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    c.open();
    setWindowTitle(QStringLiteral("Presupuestos de la asociación: ") + c.field(0).asString());
    qryConceptos.open();
    qryGastos.open();
    // Without conTipos, qryTipos stays closed and unlinked, and ReabreConceptos keeps it closed.
    if (conTipos) {
        qryTipos.setMasterSource(&qryConceptos);
        qryTipos.open();
    }
}

// Uses the current budget's association, or CodComunidad when the association has no budget yet,
// so the procedure still runs for it. The call is committed at once.
void TfrmPresupuestos::GrabaCuota()
{
    if (!qryDatos.isOpen())
        return;
    const int comunidad = qryDatos.isEmpty() ? CodComunidad : qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("GRABA_CUOTA"));
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    sp.execProc();
    dm->transacion.commitRetaining();
}

bool TfrmPresupuestos::CompruebaFechasPresupuesto()
{
    edCodigo->setFocus(Qt::OtherFocusReason);  // the date being typed is posted
    // A typed text that is no date is told as such, naming its field.
    for (ui::DbDateEdit *e : {edFechaInicio, edFechaFin})
        if (!e->check())
            return false;
    // A field counts as empty when it is null or earlier than the limit below.
    auto vacia = [this](const char *campo) {
        db::Field &f = qryDatos.fieldByName(QLatin1String(campo));
        return f.isNull() || f.asDate() < QDate(1900, 4, 10);  // serial below 100
    };
    if (vacia("FECHAINICIO")) {
        MuestraMensaje(QStringLiteral("Debe indicar la fecha de inicio del presupuesto"), mtError, mbOK);
        return false;
    }
    if (vacia("FECHAFIN")) {
        MuestraMensaje(QStringLiteral("Debe indicar la fecha final del presupuesto"), mtError, mbOK);
        return false;
    }
    // Checked only after both dates exist. Equal dates pass; an end one day before the start is
    // refused.
    if (qryDatos.fieldByName(QStringLiteral("FECHAFIN")).asDateTime() <
        qryDatos.fieldByName(QStringLiteral("FECHAINICIO")).asDateTime()) {
        MuestraMensaje(QStringLiteral("la fecha de inicio del presupuesto debe ser menor que la fecha fin"), mtError, mbOK);
        return false;
    }
    return true;
}

// The base call may leave the dataset out of Insert state, in which case nothing is filled in.
// Otherwise the new row gets a provisional code and the current association.
void TfrmPresupuestos::bInsertClick()
{
    edFechaInicio->setFocus(Qt::OtherFocusReason);
    TfrmHijoM::bInsertClick();
    if (qryDatos.state() != db::DatasetState::Insert)
        return;
    qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(Entero(kSiguiente));
    qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(CodComunidad);
}

void TfrmPresupuestos::bPostClick()
{
    if (!CompruebaFechasPresupuesto())
        return;
    // The code is taken again at post, so the stored code is max+1 at that moment, not the one
    // shown when the insert began.
    if (qryDatos.state() == db::DatasetState::Insert)
        qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(Entero(kSiguiente));
    TfrmHijoM::bPostClick();
}

// Stores the fees of the association being left before the base class closes the window.
void TfrmPresupuestos::bsalirClick()
{
    GrabaCuota();
    TfrmHijoM::bsalirClick();
}

void TfrmPresupuestos::ReabreConceptos(int codigo, bool alUltimo)
{
    // Closing the groups closes their lines and member types: they are opened again on
    // the group made current, so what was just added, changed or deleted shows at once.
    const bool gastos = qryGastos.isOpen(), tipos = qryTipos.isOpen();
    qryConceptos.close();
    qryConceptos.open();
    if (alUltimo)
        qryConceptos.last();
    else
        qryConceptos.locate(QStringLiteral("CODIGO"), codigo);
    // The open states were read before the groups were closed. A detail closed before, such as
    // member types in the print-only mode, stays closed.
    for (auto [q, abierta] : {std::pair{&qryGastos, gastos}, std::pair{&qryTipos, tipos}}) {
        q->close();
        if (abierta)
            q->open();
    }
}

// Needs an open budget list holding either a saved budget or one being typed. An unsaved budget is
// checked, given its final code and posted first, so the new group has a stored budget code to
// refer to.
void TfrmPresupuestos::NuevoConcepto()
{
    if (!qryDatos.isOpen() || (qryDatos.isEmpty() && !Editando(qryDatos)))
        return;
    if (Editando(qryDatos)) {
        if (!CompruebaFechasPresupuesto())
            return;
        if (qryDatos.state() == db::DatasetState::Insert)
            qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(Entero(kSiguiente));
        GrabaConfirmado();
    }
    AltaConceptoPresupuesto(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                            qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
    // New groups take the highest code, and groups are ordered by CODIGO, so the last row is the
    // one just added.
    ReabreConceptos(0, true);
}

void TfrmPresupuestos::ModificaConcepto()
{
    if (!qryConceptos.isOpen() || qryConceptos.isEmpty())
        return;
    // The code is read before the dialog so the same group can be found again after reloading.
    const int codigo = qryConceptos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    ModificaConceptoPresupuesto(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger(), codigo);
    ReabreConceptos(codigo);
}

void TfrmPresupuestos::EliminaConcepto()
{
    if (!qryConceptos.isOpen() || qryConceptos.isEmpty())
        return;
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar el concepto?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Uses EliminaRegistro's default final argument. EliminaGasto passes false instead.
    EliminaRegistro(qryConceptos, QString::fromUtf8(kNoEliminarM));
}

void TfrmPresupuestos::NuevoGasto()
{
    // A line needs a group; with none the user is told instead of opening an empty dialog.
    if (!qryConceptos.isOpen() || qryConceptos.isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe añadir primero los conceptos"), mtWarning, mbOK);
        return;
    }
    const int grupo = qryConceptos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    AltaGastoPresupuesto(qryConceptos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(),
                         qryConceptos.fieldByName(QStringLiteral("CODPRESUPUESTO")).asInteger(), grupo);
    ReabreConceptos(grupo);
}

void TfrmPresupuestos::ModificaGasto()
{
    if (!qryGastos.isOpen() || qryGastos.isEmpty())
        return;
    // The group and line codes are kept so that after the reload the cursor returns first to the
    // group, then to the line within it.
    const int grupo = qryConceptos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    const int linea = qryGastos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    ModificaGastoPresupuesto(qryGastos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(), linea);
    ReabreConceptos(grupo);
    qryGastos.locate(QStringLiteral("CODIGO"), linea);
}

void TfrmPresupuestos::EliminaGasto()
{
    if (!qryGastos.isOpen() || qryGastos.isEmpty())
        return;
    // The prompt ends with the line's TIPO text, so the user sees what is being deleted.
    if (MuestraMensaje(QStringLiteral("¿Está seguro de eliminar el ") + qryGastos.fieldByName(QStringLiteral("TIPO")).asString(),
                       mtConfirmation, mbYesNo) != mrYes)
        return;
    const int grupo = qryConceptos.fieldByName(QStringLiteral("CODIGO")).asInteger();
    // Committed with the next commit; a refused delete leaves the line where it was.
    if (EliminaRegistro(qryGastos, QString::fromUtf8(kNoEliminarM), false))
        ReabreConceptos(grupo);
}

// When the search is cancelled nothing changes. Otherwise the fees of the association being left
// are stored before the new one is opened with its member types.
void TfrmPresupuestos::CambiarAsociacion()
{
    const std::optional<int> asociacion = PideAsociacion();
    if (!asociacion)
        return;
    GrabaCuota();
    AbreComunidad(*asociacion);
}

// Works on the current budget. The progress window lives only inside the inner block, so it is
// gone before the preview opens. The commit comes before the report query reads
// PRESUPUESTO_IMPRESION.
void TfrmPresupuestos::Imprimir()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    const int comunidad = qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    {
        // Reading the budget and every member's fee takes seconds in a large association.
        TfrmProgreso espera;
        espera.PonTexto(QStringLiteral("Preparando el presupuesto ...."));
        espera.PonTexto2(QStringLiteral("Calculando la cuota de cada socio"));
        espera.Muestra();
        PreparaImpresionPresupuesto(comunidad, qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
        dm->transacion.commitRetaining();
    }
    TfrmImprimir imp;
    db::Query qryImprimir(&dm->datos, &dm->transacion);
    qryImprimir.setSql(QLatin1String(kImpresion));
    qryImprimir.open();
    // The report sees the print texts through the dataset name "fsImprimir". The locals must
    // outlive showPreview, which they do because it is called within this scope.
    report::QueryDataset fsImprimir(&qryImprimir);
    imp.tbEmpresa->open();
    imp.Report->setDataset(QStringLiteral("fsImprimir"), &fsImprimir);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

// BuscaComunidad writes the chosen code into campo and sets acepta. The QPointer turns to null if
// the window is destroyed during the modal run, and deleting null does nothing.
void PresupuestosAsociacion()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    QPointer<TfrmPresupuestos> w = new TfrmPresupuestos;
    w->AbreComunidad(campo.toInt());
    ui::runModal(*w);
    delete w;
}

// The window is never shown. It opens without member types, moves to the lowest-code budget,
// prints it and is deleted.
void ImprimePresupuestoAsociacion(int codComunidad)
{
    QPointer<TfrmPresupuestos> w = new TfrmPresupuestos;
    w->AbreComunidad(codComunidad, false);
    w->qryDatos.first();
    w->Imprimir();
    delete w;
}

// True when the association's lowest-code budget has at least one group, read straight from the
// database without opening the window.
bool PresupuestoConConceptos(int codComunidad)
{
    return Entero(kConConceptos, codComunidad) > 0;
}
