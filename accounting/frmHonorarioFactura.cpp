/*
 * Keeps the fee invoices of one year. qryDatos lists them with its own insert, modify, delete and
 * refresh statements, and qryConceptos holds the concept lines of the current invoice as its
 * detail. Line changes are cached, applied after each line post or delete, and the invoice row is
 * then re-read. Hooks on the list's scroll, open, edit, insert, post, cancel and refresh recompute
 * the locked fields and the association name shown. Issuing stamps the issue date, commits and
 * prints, and undoing an issue clears that date. The year spin box drives AbreEjercicio, which
 * also opens the lines once the list is open.
 */
#include "accounting/frmHonorarioFactura.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounting/frmAltaHonorarios.h"
#include "accounting/frmBuscaHonorarios.h"
#include "accounting/frmListadosContables.h"
#include "core/RutinasImporte.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "members/PaginasBloqueadas.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Interaction.h"

namespace {

// The year's window is half open. For year ano, DESDE is the start of 1 January of ano and HASTA
// the start of 1 January of ano + 1, so an invoice dated late on the year's last day is included
// and none of the next year is.
const char *const kFacturas =
    "SELECT CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA, FECHAEMISION, EUROIMPORTE, REMESA"
    " FROM HONORARIO_FACTURAS WHERE FECHAFACTURA >= :DESDE AND FECHAFACTURA < :HASTA"
    " ORDER BY FECHAFACTURA DESC, NUMEROFACTURA DESC";
// Writes neither CODFACTURA nor EUROIMPORTE: the row is matched through OLD_CODFACTURA and the
// total is never set from this window.
const char *const kModify =
    "UPDATE HONORARIO_FACTURAS SET DESCRIPCION = :DESCRIPCION, CODCOMUNIDAD = :CODCOMUNIDAD, FECHAFACTURA = :FECHAFACTURA,"
    " NUMEROFACTURA = :NUMEROFACTURA, FECHAEMISION = :FECHAEMISION, REMESA = :REMESA WHERE CODFACTURA = :OLD_CODFACTURA";
// A new invoice starts with EUROIMPORTE 0; any other total shown later comes from re-reading the
// row after concept changes.
const char *const kInsert =
    "INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA, FECHAEMISION,"
    " EUROIMPORTE, REMESA) VALUES (:CODFACTURA, :DESCRIPCION, :CODCOMUNIDAD, :FECHAFACTURA, :NUMEROFACTURA,"
    " :FECHAEMISION, 0, :REMESA)";
const char *const kDelete = "DELETE FROM HONORARIO_FACTURAS WHERE CODFACTURA = :OLD_CODFACTURA";
// Reads one invoice by key. It serves as the refresh statement after a post and as the one-row
// source of the printed invoice.
const char *const kRefresh =
    "SELECT CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, NUMEROFACTURA, FECHAEMISION, EUROIMPORTE, REMESA"
    " FROM HONORARIO_FACTURAS WHERE CODFACTURA = :CODFACTURA";
// CODFACTURA is filled through the master link set on qryConceptos further down, so the lines
// follow qryDatos's current row.
const char *const kConceptos =
    "SELECT CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, PORCENTAJE_IVA, PORCENTAJE_IRPF, EUROIVA, EUROIRPF"
    " FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :CODFACTURA ORDER BY CODCONCEPTO";
const char *const kConceptoInsert =
    "INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, PORCENTAJE_IVA, PORCENTAJE_IRPF,"
    " EUROIVA, EUROIRPF) VALUES (:CODFACTURA, :CODCONCEPTO, :DESCONCEPTO, :EUROPRINCIPAL, :PORCENTAJE_IVA,"
    " :PORCENTAJE_IRPF, :EUROIVA, :EUROIRPF)";
const char *const kConceptoModify =
    "UPDATE HONORARIO_CONCEPTOS SET DESCONCEPTO = :DESCONCEPTO, EUROPRINCIPAL = :EUROPRINCIPAL, PORCENTAJE_IVA ="
    " :PORCENTAJE_IVA, PORCENTAJE_IRPF = :PORCENTAJE_IRPF, EUROIVA = :EUROIVA, EUROIRPF = :EUROIRPF"
    " WHERE CODFACTURA = :OLD_CODFACTURA AND CODCONCEPTO = :OLD_CODCONCEPTO";
const char *const kConceptoDelete =
    "DELETE FROM HONORARIO_CONCEPTOS WHERE CODFACTURA = :OLD_CODFACTURA AND CODCONCEPTO = :OLD_CODCONCEPTO";
const char *const kComunidad =
    "SELECT CODIGO, NOMBRE, NIF, DIRSIGLA, DIR, DIRNUM, POB, PROVINCIA, CP FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kInforme = "aso_facturahonorario";

// True while the query holds an unposted edit or insert. The concept change hook, the number
// padding and the lock computation all depend on it.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

// The lines are built on the data module's database and transaction, as are the association and
// print queries below.
TfrmHonorarioFactura::TfrmHonorarioFactura(QWidget *owner)
    : TfrmHijoM(owner), qryConceptos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmHonorarioFactura"));
    setWindowTitle(QStringLiteral("Fichero de Facturas de honorarios"));
    qryDatos.setSql(QLatin1String(kFacturas));
    updFacturas.setInsertSql(QLatin1String(kInsert));
    updFacturas.setModifySql(QLatin1String(kModify));
    updFacturas.setDeleteSql(QLatin1String(kDelete));
    updFacturas.setRefreshSql(QLatin1String(kRefresh));
    qryDatos.setUpdateObject(&updFacturas);
    // CODFACTURA of a new invoice comes from the generator GEN_HONORARIO_FACTURAS_ID, not from the
    // user.
    qryDatos.setGeneratorField(QStringLiteral("CODFACTURA"), QStringLiteral("GEN_HONORARIO_FACTURAS_ID"));

    qryConceptos.setSql(QLatin1String(kConceptos));
    // Line changes stay in the query's cache until applyUpdates in the afterPost/afterDelete hook
    // below writes them.
    qryConceptos.setCachedUpdates(true);
    updConceptos.setInsertSql(QLatin1String(kConceptoInsert));
    updConceptos.setModifySql(QLatin1String(kConceptoModify));
    updConceptos.setDeleteSql(QLatin1String(kConceptoDelete));
    qryConceptos.setUpdateObject(&updConceptos);
    qryConceptos.setGeneratorField(QStringLiteral("CODCONCEPTO"), QStringLiteral("GEN_HONORARIO_CONCEPTO"));
    RegistraConsulta(qryConceptos);

    edEjercicio = new QSpinBox(Panel3);
    edEjercicio->setObjectName(QStringLiteral("edEjercicio"));
    // Years outside 1900 to 2999 cannot be chosen, so AbreEjercicio's date parameters always get a
    // year in that range from here.
    edEjercicio->setRange(1900, 2999);
    edEjercicio->setFixedWidth(90);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Mostrar las Facturas del ejercicio"), Panel3));
    arriba->addWidget(edEjercicio);
    arriba->addStretch();

    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tsListado = new QWidget;
    tsListado->setObjectName(QStringLiteral("tsListado"));
    auto *m = new ui::DatasetModel(&dsDatos, this);
    m->addColumn(QStringLiteral("FECHAFACTURA"), QStringLiteral("Fecha Factura"), ui::DatasetModel::Date);
    m->addColumn(QStringLiteral("NUMEROFACTURA"), QStringLiteral("Numero Factura"));
    m->addColumn(QStringLiteral("CODCOMUNIDAD"), QStringLiteral("Comunidad"), ui::DatasetModel::Integer);
    m->addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"));
    grFacturas = new ui::DbGrid(m, tsListado);
    grFacturas->setObjectName(QStringLiteral("grFacturas"));
    grFacturas->verticalHeader()->hide();
    grFacturas->setColumnWidth(0, 110);
    grFacturas->setColumnWidth(1, 110);
    grFacturas->setColumnWidth(2, 90);
    grFacturas->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    auto *vl = new QVBoxLayout(tsListado);
    vl->addWidget(grFacturas);
    PageControl1->addTab(tsListado, QStringLiteral("Listado de facturas de honorarios"));

    auto *tsDatos = new QWidget;
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    edComunidad = new QLineEdit(tsDatos);
    edComunidad->setObjectName(QStringLiteral("edComunidad"));
    edComunidad->setReadOnly(true);
    edComunidad->setMinimumWidth(380);
    edFechaFactura = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHAFACTURA"), tsDatos);
    edFechaFactura->setObjectName(QStringLiteral("edFechaFactura"));
    edFechaFactura->setFixedWidth(110);
    edNumero = new ui::DbEdit(&dsDatos, QStringLiteral("NUMEROFACTURA"), tsDatos);
    edNumero->setObjectName(QStringLiteral("edNumero"));
    edNumero->setMaxLength(10);
    edNumero->setFixedWidth(80);
    // The focus-out of this field reaches eventFilter, which pads the typed number.
    edNumero->installEventFilter(this);
    edDescripcion = new ui::DbEdit(&dsDatos, QStringLiteral("DESCRIPCION"), tsDatos);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMaxLength(100);
    edDescripcion->setMinimumWidth(600);
    edFechaEmision = new ui::DbDateEdit(&dsDatos, QStringLiteral("FECHAEMISION"), tsDatos);
    edFechaEmision->setObjectName(QStringLiteral("edFechaEmision"));
    edFechaEmision->setFixedWidth(110);
    // Read-only because the issue date is set and cleared only by EmitirClick and
    // AnularEmisionClick. It is also where focus is parked so that a value still being typed is
    // taken before the checks run.
    edFechaEmision->setReadOnly(true);
    edRemesa = new ui::DbEdit(&dsDatos, QStringLiteral("REMESA"), tsDatos);
    edRemesa->setObjectName(QStringLiteral("edRemesa"));
    edRemesa->setReadOnly(true);
    edRemesa->setFixedWidth(80);
    edTotal = new ui::DbNumberEdit(&dsDatos, QStringLiteral("EUROIMPORTE"), tsDatos);
    edTotal->setDecimals(2);
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setReadOnly(true);
    edTotal->setFixedWidth(120);
    bEmitir = new QPushButton(QStringLiteral("Emitir Factura"), tsDatos);
    bEmitir->setObjectName(QStringLiteral("bEmitir"));
    bAnularEmision = new QPushButton(QStringLiteral("Anular la Emisión"), tsDatos);
    bAnularEmision->setObjectName(QStringLiteral("bAnularEmision"));

    auto *cm = new ui::DatasetModel(&dsConceptos, this);
    cm->addColumn(QStringLiteral("DESCONCEPTO"), QStringLiteral("Concepto"));
    cm->addColumn(QStringLiteral("EUROPRINCIPAL"), QStringLiteral("Base"), ui::DatasetModel::Money);
    cm->addColumn(QStringLiteral("PORCENTAJE_IVA"), QStringLiteral("% Iva"), ui::DatasetModel::Integer);
    cm->addColumn(QStringLiteral("PORCENTAJE_IRPF"), QStringLiteral("%Irpf"), ui::DatasetModel::Integer);
    cm->addColumn(QStringLiteral("EUROIVA"), QStringLiteral("Iva"), ui::DatasetModel::Money);
    cm->addColumn(QStringLiteral("EUROIRPF"), QStringLiteral("Irpf"), ui::DatasetModel::Money);
    cm->setEditable(true);
    // Columns 4 and 5, the Iva and Irpf amounts, are worked out by CalculaLinea from the base and
    // percentages, so they cannot be typed.
    cm->setColumnReadOnly(4, true);
    cm->setColumnReadOnly(5, true);
    grConceptos = new ui::DbGrid(cm, tsDatos);
    grConceptos->setObjectName(QStringLiteral("grConceptos"));
    grConceptos->verticalHeader()->hide();
    grConceptos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 2 and 3, the two percentages, get 70 pixels; the amount columns 1, 4 and 5 get 110.
    for (int c = 1; c < 6; ++c)
        grConceptos->setColumnWidth(c, c == 2 || c == 3 ? 70 : 110);
    navConceptos = new ui::DbNavigator(&dsConceptos, ui::DbNavigator::Insert | ui::DbNavigator::Delete |
                                                         ui::DbNavigator::Post | ui::DbNavigator::Cancel, tsDatos);
    navConceptos->setObjectName(QStringLiteral("navConceptos"));
    // Insert and Post run accion first, which moves focus to the lines grid, and only then append
    // or post.
    navConceptos->setHandler(ui::DbNavigator::Insert, [this] {
        accion(ui::DbNavigator::Insert);
        qryConceptos.append();
    });
    navConceptos->setHandler(ui::DbNavigator::Post, [this] {
        accion(ui::DbNavigator::Post);
        qryConceptos.post();
    });

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Asociación"), edComunidad);
    f->addRow(QStringLiteral("Fecha Facturación"), edFechaFactura);
    f->addRow(QStringLiteral("Número"), edNumero);
    f->addRow(QStringLiteral("Descripción"), edDescripcion);
    f->addRow(QStringLiteral("Fecha Emisión"), edFechaEmision);
    f->addRow(QStringLiteral("Remesa Bancaria"), edRemesa);
    f->addRow(QStringLiteral("Total Importe"), edTotal);
    auto *botones = new QVBoxLayout;
    botones->addWidget(bEmitir);
    botones->addWidget(bAnularEmision);
    botones->addStretch();
    auto *h = new QHBoxLayout;
    h->addLayout(f, 1);
    h->addLayout(botones);
    auto *vd = new QVBoxLayout(tsDatos);
    vd->addLayout(h);
    vd->addWidget(grConceptos, 1);
    vd->addWidget(navConceptos);
    PageControl1->addTab(tsDatos, QStringLiteral("Datos"));

    auto *v = new QVBoxLayout(Panel3);
    v->addLayout(arriba);
    v->addWidget(PageControl1, 1);
    Panel3->setMinimumSize(1000, 560);
    paginas_ = new PaginasBloqueadas(PageControl1, &qryDatos);

    // Each change of year reopens the list through AbreEjercicio, with any exception handled by
    // ui::guarded.
    connect(edEjercicio, &QSpinBox::valueChanged, this, [this](int ano) { ui::guarded([this, ano] { AbreEjercicio(ano); }); });
    connect(grFacturas, &QAbstractItemView::doubleClicked, this, [this] { paginas_->muestra(1); });
    connect(bEmitir, &QPushButton::clicked, this, [this] { ui::guarded([this] { EmitirClick(); }); });
    connect(bAnularEmision, &QPushButton::clicked, this, [this] { ui::guarded([this] { AnularEmisionClick(); }); });
    ui::onClick(bBuscar, [this] {
        QString campo = QStringLiteral("CODFACTURA");
        bool acepta = false;
        TfrmBuscaHonorarios::DameCampo(campo, acepta);
        // Moves to the invoice whose code the search window returned; a cancelled search changes
        // nothing.
        if (acepta)
            qryDatos.locate(QStringLiteral("CODFACTURA"), campo.toInt());
    });
    ui::onClick(bimprimir, [] { ListadoFacturasHonorarios(); });

    // Makes the lines follow the invoice row shown in qryDatos.
    qryConceptos.setMasterSource(&qryDatos);
    // A new line gets the current invoice's code, IVA 21, IRPF 0 and zero amounts. The grid's
    // current index is then set to the new row and focused.
    qryConceptos.onNewRecord.add([this](db::Query &q) {
        q.fieldByName(QStringLiteral("CODFACTURA")).setValue(qryDatos.fieldByName(QStringLiteral("CODFACTURA")).value());
        q.fieldByName(QStringLiteral("PORCENTAJE_IVA")).setValue(21);
        q.fieldByName(QStringLiteral("PORCENTAJE_IRPF")).setValue(QVariant(0));
        for (const char *c : {"EUROPRINCIPAL", "EUROIVA", "EUROIRPF"})
            q.fieldByName(QLatin1String(c)).setValue(0.0);
        grConceptos->setCurrentIndex(grConceptos->model()->index(q.recNo(), 0));
        grConceptos->setFocus(Qt::OtherFocusReason);
    });
    // A blank concept is saved as "No especificado" and an empty base as 0. The tax amounts are
    // then recomputed so the stored amounts match the base and percentages.
    qryConceptos.beforePost.add([this](db::Query &q) {
        if (q.fieldByName(QStringLiteral("DESCONCEPTO")).asString().trimmed().isEmpty())
            q.fieldByName(QStringLiteral("DESCONCEPTO")).setValue(QStringLiteral("No especificado"));
        if (q.fieldByName(QStringLiteral("EUROPRINCIPAL")).isNull())
            q.fieldByName(QStringLiteral("EUROPRINCIPAL")).setValue(0.0);
        CalculaLinea();
    });
    // Recomputes the tax amounts as soon as the base or a percentage changes during an edit.
    // Changes to other fields, including the amounts CalculaLinea writes, do not trigger it.
    qryConceptos.recordChanged.add([this](db::Query &q, db::Field *f) {
        if (!f || !Editando(q))
            return;
        const QString n = f->name();
        if (n == QLatin1String("EUROPRINCIPAL") || n == QLatin1String("PORCENTAJE_IVA") || n == QLatin1String("PORCENTAJE_IRPF"))
            CalculaLinea();
    });
    // Writes the cached line change into the shared transaction and re-reads the invoice row, so
    // edTotal shows the stored total. The lines' controls are disabled while qryDatos refreshes
    // and enabled again afterwards; an empty list is not refreshed.
    auto despues = [this](db::Query &q) {
        q.applyUpdates();  // committed with the next commit of the shared transaction
        if (!qryDatos.isEmpty()) {
            qryConceptos.disableControls();
            qryDatos.refresh();
            qryConceptos.enableControls();
        }
    };
    qryConceptos.afterPost.add(despues);
    qryConceptos.afterDelete.add(despues);
    // Every move, open, post, cancel, refresh, edit or insert on the invoices recomputes the locks
    // and the association's name for the current state.
    for (auto *lista : {&qryDatos.afterScroll, &qryDatos.afterPost, &qryDatos.afterCancel, &qryDatos.afterRefresh,
                        &qryDatos.afterOpen, &qryDatos.afterEdit, &qryDatos.afterInsert})
        lista->add([this](db::Query &) {
            ActualizaBloqueos();
            LeeComunidad();
        });
}

// Called with a year other than the spin box's, it only sets the spin box. The valueChanged
// connection then calls it again with equal values, and that call does the reopening.
void TfrmHonorarioFactura::AbreEjercicio(int ano)
{
    if (edEjercicio->value() != ano) {
        edEjercicio->setValue(ano);  // the change opens the list
        return;
    }
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("DESDE")).setValue(QDateTime(QDate(ano, 1, 1), QTime()));
    qryDatos.paramByName(QStringLiteral("HASTA")).setValue(QDateTime(QDate(ano + 1, 1, 1), QTime()));
    qryDatos.open();
    // The lines are opened after the first list is opened; from then on they follow the master
    // link.
    if (!qryConceptos.isOpen())
        qryConceptos.open();
}

bool TfrmHonorarioFactura::Emitida()
{
    // An invoice counts as issued when a current row exists and its FECHAEMISION is set. A closed
    // or empty list means not issued.
    return qryDatos.isOpen() && !qryDatos.isEmpty() && !qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).isNull();
}

void TfrmHonorarioFactura::ActualizaBloqueos()
{
    // Locks when the invoice is issued, when the list is closed, or when the list is empty and no
    // insert is under way. For example, an empty year with a new invoice being entered keeps the
    // fields enabled.
    const bool bloqueada = Emitida() || !qryDatos.isOpen() || (qryDatos.isEmpty() && !Editando(qryDatos));
    for (QWidget *w : std::initializer_list<QWidget *>{edFechaFactura, edDescripcion, edNumero, navConceptos, grConceptos})
        w->setEnabled(!bloqueada);
    // Undoing an issue is possible only for an issued invoice. Emitir stays enabled, since on an
    // issued invoice it only prints again.
    bAnularEmision->setEnabled(Emitida());
}

// Reads the association's name by CODCOMUNIDAD with a fresh query on each call. No current
// invoice, or a code with no association row, leaves the field empty.
void TfrmHonorarioFactura::LeeComunidad()
{
    QString nombre;
    if (qryDatos.isOpen() && !qryDatos.isEmpty()) {
        db::Query c(&dm->datos, &dm->transacion);
        c.setSql(QLatin1String(kComunidad));
        c.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
        c.open();
        nombre = c.isEmpty() ? QString() : c.fieldByName(QStringLiteral("NOMBRE")).asString();
    }
    edComunidad->setText(nombre);
}

bool TfrmHonorarioFactura::eventFilter(QObject *o, QEvent *e)
{
    // Padding happens on focus-out. The event still goes on to the base filter, so the focus
    // change itself proceeds.
    if (o == edNumero && e->type() == QEvent::FocusOut)
        ui::guarded([this] { NumeroSalida(); });
    return TfrmHijoM::eventFilter(o, e);
}

void TfrmHonorarioFactura::NumeroSalida()
{
    // Acts only while the invoice is being edited or inserted and the field is not blank. Typing
    // 42 stores 00042; a number of five or more characters is stored trimmed but otherwise as
    // typed.
    if (!Editando(qryDatos) || edNumero->text().trimmed().isEmpty())
        return;
    qryDatos.fieldByName(QStringLiteral("NUMEROFACTURA")).setValue(edNumero->text().trimmed().rightJustified(5, u'0'));
}

// Fills missing percentages with 0, then computes each tax as percentage times base over 100,
// passed through Redondea with 2. A base of 150 at IVA 21 and IRPF 15 gives 31.50 and 22.50. Each
// amount is written only when its value rounded to cents differs, so a matching row is left
// unchanged.
void TfrmHonorarioFactura::CalculaLinea()
{
    db::Query &q = qryConceptos;
    for (const char *c : {"PORCENTAJE_IVA", "PORCENTAJE_IRPF"})
        if (q.fieldByName(QLatin1String(c)).isNull())
            q.fieldByName(QLatin1String(c)).setValue(QVariant(0));
    const double base = q.fieldByName(QStringLiteral("EUROPRINCIPAL")).asDouble();
    const db::Currency iva = Redondea(2, q.fieldByName(QStringLiteral("PORCENTAJE_IVA")).asDouble() * base / 100);
    const db::Currency irpf = Redondea(2, q.fieldByName(QStringLiteral("PORCENTAJE_IRPF")).asDouble() * base / 100);
    if (db::toCurrency(q.fieldByName(QStringLiteral("EUROIVA")).asDouble()).roundedToCents() != iva)
        q.fieldByName(QStringLiteral("EUROIVA")).setValue(iva);
    if (db::toCurrency(q.fieldByName(QStringLiteral("EUROIRPF")).asDouble()).roundedToCents() != irpf)
        q.fieldByName(QStringLiteral("EUROIRPF")).setValue(irpf);
}

// Insert just focuses the grid. For Post, moving focus to the grid hands over the cell being
// typed; then a blank concept, or a base that rounds to zero cents, is reported. Other buttons do
// nothing here.
void TfrmHonorarioFactura::accion(int boton)
{
    if (boton == ui::DbNavigator::Insert) {
        grConceptos->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (boton != ui::DbNavigator::Post)
        return;
    grConceptos->setFocus(Qt::OtherFocusReason);  // the cell being typed is taken
    if (qryConceptos.fieldByName(QStringLiteral("DESCONCEPTO")).asString().trimmed().isEmpty())
        MuestraMensaje(QStringLiteral("Debe introducir la descripción del concepto"), mtError, mbOK);
    else if (db::toCurrency(qryConceptos.fieldByName(QStringLiteral("EUROPRINCIPAL")).asDouble()).roundedToCents().value == 0)
        MuestraMensaje(QStringLiteral("Debe introducir el importe del concepto"), mtError, mbOK);
}

// The checks run in order and stop at the first failure, each showing its own message: issued
// invoice, missing or too early invoice date, blank description, missing association.
bool TfrmHonorarioFactura::CompruebaFactura()
{
    auto error = [](const char *texto) {
        MuestraMensaje(QString::fromUtf8(texto), mtError, mbOK);
        return false;
    };
    if (Emitida())
        return error("Esta factura no se puede modificar porque está emitida ");
    db::Field &fecha = qryDatos.fieldByName(QStringLiteral("FECHAFACTURA"));
    if (fecha.isNull() || fecha.asDate() < QDate(1900, 4, 10))  // serial below 100
        return error("Debe indicar la fecha de facturación");
    if (qryDatos.fieldByName(QStringLiteral("DESCRIPCION")).asString().trimmed().isEmpty())
        return error("Debe indicar la descripcion de la factura");
    if (qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).isNull())
        return error("Debe indicar la asociación a facturar");
    return true;
}

void TfrmHonorarioFactura::bInsertClick()
{
    // Shows the data page before AltaHonorarios, then reopens the current year so the list
    // includes whatever it added.
    paginas_->muestra(1);
    AltaHonorarios();
    AbreEjercicio(edEjercicio->value());
}

void TfrmHonorarioFactura::bDeleteClick()
{
    // Deleting an issued invoice is refused before the base delete is reached.
    if (Emitida()) {
        MuestraMensaje(QStringLiteral("No se puede eliminar la factura porque está emitida"), mtError, mbOK);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

void TfrmHonorarioFactura::bPostClick()
{
    edFechaEmision->setFocus(Qt::OtherFocusReason);  // the field being typed is taken
    // A failed check leaves the invoice in edit, with its values still on screen.
    if (!CompruebaFactura())
        return;
    TfrmHijoM::bPostClick();
}

void TfrmHonorarioFactura::EmitirClick()
{
    // Without a current invoice there is nothing to issue or print.
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (!Emitida()) {
        // An issued invoice is locked: what it holds passes the invoice's checks first,
        // and a refused edit stays on screen.
        edFechaEmision->setFocus(Qt::OtherFocusReason);  // the field being typed is taken
        if (!CompruebaFactura())
            return;
        // Stamps today's date as FECHAEMISION, writes it and commits while keeping the transaction
        // open, then re-reads the row. An invoice already issued skips all of this and is only
        // printed again.
        qryDatos.edit();
        qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).setValue(QDateTime(QDate::currentDate(), QTime()));
        qryDatos.post();
        qryDatos.applyUpdates();
        dm->transacion.commitRetaining();
        qryDatos.refresh();
    }
    imprimir();
}

void TfrmHonorarioFactura::AnularEmisionClick()
{
    if (!Emitida())
        return;
    // Acts only on an issued invoice, and only after a yes.
    if (MuestraMensaje(QStringLiteral("¿Está seguro de anular la emisión de esta factura?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // Clears FECHAEMISION, writes it and commits retaining. The after-post hook then unlocks the
    // fields.
    qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("FECHAEMISION")).clear();
    qryDatos.post();
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
}

// Prints through the aso_facturahonorario layout with three datasets: the current invoice re-read
// as a single row, its association, and the lines already filtered by the master link. The print
// window's company table is opened for it as well.
void TfrmHonorarioFactura::imprimir()
{
    TfrmImprimir imp;
    imp.tbEmpresa->open();
    db::Query comunidad(&dm->datos, &dm->transacion);
    comunidad.setSql(QLatin1String(kComunidad));
    comunidad.paramByName(QStringLiteral("CODIGO")).setValue(qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
    comunidad.open();
    db::Query factura(&dm->datos, &dm->transacion);  // the current invoice as its one row
    factura.setSql(QLatin1String(kRefresh));
    factura.paramByName(QStringLiteral("CODFACTURA")).setValue(qryDatos.fieldByName(QStringLiteral("CODFACTURA")).value());
    factura.open();
    report::QueryDataset fsDatos(&factura), fsConceptos(&qryConceptos), fsComunidad(&comunidad);
    imp.Report->setDataset(QStringLiteral("fsDatos"), &fsDatos);
    imp.Report->setDataset(QStringLiteral("fsConceptos"), &fsConceptos);
    imp.Report->setDataset(QStringLiteral("fsComunidad"), &fsComunidad);
    imp.CargaInforme(QLatin1String(kInforme));
    imp.Report->showPreview();
}

void FacturasHonorarios()
{
    // Starts on the current year, runs modally and deletes the window afterwards. The QPointer
    // makes the delete do nothing if the window was already destroyed.
    QPointer<TfrmHonorarioFactura> w = new TfrmHonorarioFactura;
    w->AbreEjercicio(QDate::currentDate().year());
    w->qryConceptos.open();
    ui::runModal(*w);
    delete w;
}
