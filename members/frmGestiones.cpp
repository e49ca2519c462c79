/*
 * A child window for one gestión of an association. The top grid holds its fields; tabs below hold
 * its tasks, its follow-up steps and a folder of attached files. Abre loads the lookup queries,
 * the association and one gestión by code, or inserts a new gestión when the code is negative.
 * Saving checks the required fields, asks for confirmation and, when a new gestión collides on its
 * key, retries with another number. The task buttons refuse while the gestión has unsaved edits,
 * and follow-ups save it first. The attachment view follows the current record through the data
 * source's signals.
 */
#include "members/frmGestiones.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/CarpetasAdjuntos.h"
#include "core/Tdm.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmBuscaContri.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "correspondence/frmEscaner.h"
#include "members/AbreVentana.h"
#include "members/FichaContacto.h"
#include "members/Gestiones.h"
#include "members/PaginasBloqueadas.h"
#include "members/frmTareas.h"
#include "platform/report/QueryDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FolderView.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kGuardarAntes = "Debe guardar previamente los datos";
const char *const kEliminarSeguimiento = "¿Está seguro de eliminar el registro actual?";

// True in both Edit and Insert, that is, while the record has changes not yet posted. It gates the
// task actions and shows Grabar and Cancelar.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

TfrmGestiones::TfrmGestiones(QWidget *owner)
    : TfrmHijoM(owner), qryTipos(&dm->datos, &dm->transacion), qryProveedores(&dm->datos, &dm->transacion),
      qryNotificaciones(&dm->datos, &dm->transacion), qryTareas(&dm->datos, &dm->transacion),
      qrySeguimiento(&dm->datos, &dm->transacion), tbComunidad(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmGestiones"));
    setWindowTitle(QStringLiteral("Fichero de Gestiones"));
    // Of the toolbar only Grabar, Cancelar, Imprimir and Cerrar are on the bar; the keys
    // of the others stay.
    for (QAction *a : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar})
        menuBar1->removeAction(a);
    // Grabar and Cancelar start hidden and then follow every state change of dsDatos, so they
    // appear only while qryDatos is editing or inserting.
    btnpost->setVisible(false);
    btncancel->setVisible(false);
    connect(&dsDatos, &ui::DataSource::stateChanged, this, [this] {
        const bool editando = Editando(qryDatos);
        btnpost->setVisible(editando);
        btncancel->setVisible(editando);
    });

    PreparaConsultasGestion({qryDatos, updGestiones, qryTipos, qryProveedores, qryNotificaciones, tbComunidad,
                             qryTareas, updTareas, qrySeguimiento, updSeguimiento});
    qryDatos.onNewRecord.add([this](db::Query &q) { qryDatosNewRecord(q); });

    // Text fields bound to dsDatos are upper-cased. A width of 0 leaves the length unlimited.
    auto edita = [this](const char *nombre, const char *campo, int ancho) {
        auto *ed = new ui::DbEdit(&dsDatos, QLatin1String(campo));
        ed->setObjectName(QLatin1String(nombre));
        ed->setUpperCase(true);
        if (ancho > 0)
            ed->setMaxLength(ancho);
        return ed;
    };
    PageControl1 = new QTabWidget(Panel3);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tsDatos = new QWidget;
    auto *g = new QGridLayout;
    // Read-only because the number is assigned in qryDatosNewRecord and, on a key clash, in
    // bPostClick.
    edCodigo = edita("edCodigo", "CODIGO", 0);
    edCodigo->setReadOnly(true);
    edCodigo->setMaximumWidth(100);
    edFecha = new ui::DbDateEdit(&dsDatos, QStringLiteral("INICIO_LLAMADA"));
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(140);
    edExpediente = edita("edExpediente", "EXPEDIENTE", 15);
    edExpediente->setMaximumWidth(180);
    cbEntrada = new ui::DbComboBox(&dsDatos, QStringLiteral("ACCION"));
    cbEntrada->setObjectName(QStringLiteral("cbEntrada"));
    cbEntrada->setEntries(EntradasGestion());
    cbEntrada->setMinimumWidth(220);
    edOrigen = edita("edOrigen", "ORIGEN", 50);
    bOrigen = BotonFicha("bOrigen", QStringLiteral("..."), QStringLiteral("Busca un socio de la asociación"));
    // NOMBRE is copied from the association when a record is created, so it is shown but not
    // typed.
    edAsociacion = edita("edAsociacion", "NOMBRE", 0);
    edAsociacion->setReadOnly(true);
    edTelefono = edita("edTelefono", "TEL", 15);
    edTelefono->setMaximumWidth(180);
    // Stores the type's CODIGO in TIPO and shows its DESCRIPCION from qryTipos.
    cbTipo = new ui::DbLookupCombo(&dsDatos, QStringLiteral("TIPO"), &dsTipos, QStringLiteral("CODIGO"),
                                   QStringLiteral("DESCRIPCION"));
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->setMinimumWidth(300);
    chkRealizado = new ui::DbCheckBox(&dsDatos, QStringLiteral("REALIZADO"), QStringLiteral("Realizado"));
    chkRealizado->setObjectName(QStringLiteral("chkRealizado"));
    edMotivo = new ui::DbMemo(&dsDatos, QStringLiteral("GESTION"));
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    edMotivo->setFixedHeight(90);

    auto etiqueta = [](const char *t) { return new QLabel(QString::fromUtf8(t)); };
    auto *filaOrigen = new QHBoxLayout;
    filaOrigen->addWidget(edOrigen, 1);
    filaOrigen->addWidget(bOrigen);
    g->addWidget(etiqueta("Código"), 0, 0);
    g->addWidget(edCodigo, 0, 1);
    g->addWidget(etiqueta("Fecha de entrada"), 0, 2);
    g->addWidget(edFecha, 0, 3);
    g->addWidget(etiqueta("Número de expediente"), 0, 4);
    g->addWidget(edExpediente, 0, 5);
    g->addWidget(etiqueta("Entrada"), 1, 0);
    g->addWidget(cbEntrada, 1, 1, 1, 3);
    g->addWidget(etiqueta("Teléfono"), 1, 4);
    g->addWidget(edTelefono, 1, 5);
    g->addWidget(etiqueta("Origen"), 2, 0);
    g->addLayout(filaOrigen, 2, 1, 1, 5);
    g->addWidget(etiqueta("Asociación"), 3, 0);
    g->addWidget(edAsociacion, 3, 1, 1, 5);
    g->addWidget(etiqueta("Motivo"), 4, 0, Qt::AlignTop);
    g->addWidget(edMotivo, 4, 1, 1, 5);
    g->addWidget(etiqueta("Tipo de Gestión"), 5, 0);
    g->addWidget(cbTipo, 5, 1, 1, 3);
    g->addWidget(chkRealizado, 5, 4, 1, 2);
    g->setColumnStretch(3, 1);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto *mt = new ui::DatasetModel(&dsTareas, this);
    mt->addColumn(QStringLiteral("FECHAGESTION"), QStringLiteral("Fecha de la tarea"), ui::DatasetModel::Date);
    mt->addColumn(QStringLiteral("GESTION_ENCARGADA"), QStringLiteral("Gestión encargada"));
    mt->addColumn(QStringLiteral("REALIZADO"), QStringLiteral("Realizado"), ui::DatasetModel::Check);
    grTareas = new ui::DbGrid(mt);
    grTareas->setObjectName(QStringLiteral("grTareas"));
    grTareas->setToolTip(QStringLiteral("Haz doble clic para acceder a la tarea"));
    grTareas->setCursor(Qt::PointingHandCursor);
    grTareas->showFooterCount();
    grTareas->setColumnWidth(0, 120);
    grTareas->setColumnWidth(1, 560);
    grTareas->horizontalHeader()->setStretchLastSection(true);
    bNuevaTarea = BotonFicha("bNuevaTarea", QStringLiteral("Nueva"), QStringLiteral("Añade una nueva tarea"));
    bEditaTarea = BotonFicha("bEditaTarea", QStringLiteral("Editar"), QStringLiteral("Edita el registro actual"));
    bEliminaTarea = BotonFicha("bEliminaTarea", QStringLiteral("Eliminar"), QStringLiteral("Elimina el registro actual"));
    PageControl2->addTab(PaginaConBotones(grTareas, {bNuevaTarea, bEditaTarea, bEliminaTarea}),
                         QStringLiteral("Tareas realizadas"));

    auto *ms = new ui::DatasetModel(&dsSeguimiento, this);
    ms->addColumn(QStringLiteral("FECHAPASO"), QStringLiteral("Fecha de la tarea"), ui::DatasetModel::Date);
    ms->addColumn(QStringLiteral("DESPASO"), QStringLiteral("Descripción de la tarea"));
    grSeguimiento = new ui::DbGrid(ms);
    grSeguimiento->setObjectName(QStringLiteral("grSeguimiento"));
    grSeguimiento->setToolTip(QStringLiteral("Haz doble clic para acceder al seguimiento"));
    grSeguimiento->setCursor(Qt::PointingHandCursor);
    grSeguimiento->showFooterCount();
    grSeguimiento->setColumnWidth(0, 120);
    grSeguimiento->horizontalHeader()->setStretchLastSection(true);
    bNuevoSeguimiento =
        BotonFicha("bNuevoSeguimiento", QStringLiteral("Nuevo"), QStringLiteral("Añade un nuevo seguimiento"));
    bEditaSeguimiento = BotonFicha("bEditaSeguimiento", QStringLiteral("Editar"), QStringLiteral("Edita el registro actual"));
    bEliminaSeguimiento =
        BotonFicha("bEliminaSeguimiento", QStringLiteral("Eliminar"), QStringLiteral("Elimina el registro actual"));
    PageControl2->addTab(PaginaConBotones(grSeguimiento, {bNuevoSeguimiento, bEditaSeguimiento, bEliminaSeguimiento}),
                         QStringLiteral("Seguimiento de las Tareas"));

    tsAdjuntos = new QWidget;
    tsAdjuntos->setObjectName(QStringLiteral("tsAdjuntos"));
    auto *va = new QVBoxLayout(tsAdjuntos);
    auto *titulo = new QLabel(QStringLiteral("Documentación adjunta a la gestion"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold"));
    va->addWidget(titulo);
    va->addWidget(new QLabel(QStringLiteral("En este apartado podrá asociar documentación de la gestión")));
    auto *ha = new QHBoxLayout;
    bBuscarFichero = BotonFicha("bBuscarFichero", QStringLiteral("Buscar Fichero"), QStringLiteral("Adjunta un fichero"));
    bEscanear = BotonFicha("bEscanear", QStringLiteral("Escanear"), QStringLiteral("Escanea un documento"));
    bRefrescar = BotonFicha("bRefrescar", QStringLiteral("Refrescar"), QStringLiteral("Vuelve a leer la carpeta"));
    ha->addWidget(bBuscarFichero);
    ha->addWidget(bEscanear);
    ha->addWidget(bRefrescar);
    ha->addStretch();
    va->addLayout(ha);
    WebBrowser1 = new ui::FolderView(tsAdjuntos);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    va->addWidget(WebBrowser1, 1);
    PageControl2->addTab(tsAdjuntos, QStringLiteral("Documentacion Adjunta"));
    PageControl2->setMinimumSize(960, 300);

    auto *vd = new QVBoxLayout(tsDatos);
    vd->addLayout(g);
    vd->addWidget(PageControl2, 1);
    PageControl1->addTab(tsDatos, QStringLiteral("Datos de la Gestión"));
    auto *v = new QVBoxLayout(Panel3);
    v->addWidget(PageControl1);
    paginas_ = new PaginasBloqueadas(PageControl2, &qryDatos);

    ui::onClick(bimprimir, [this] { bimprimirClick(); });
    ui::onClick(bOrigen, [this] { bOrigenClick(); });
    ui::onClick(bNuevaTarea, [this] { bNuevaTareaClick(); });
    ui::onClick(bEditaTarea, [this] { bEditaTareaClick(); });
    ui::onClick(bEliminaTarea, [this] { bEliminaTareaClick(); });
    ui::onClick(bNuevoSeguimiento, [this] { bNuevoSeguimientoClick(); });
    ui::onClick(bEditaSeguimiento, [this] { bEditaSeguimientoClick(); });
    ui::onClick(bEliminaSeguimiento, [this] { bEliminaSeguimientoClick(); });
    ui::onClick(bBuscarFichero, [this] { bBuscarFicheroClick(); });
    // Adjunta ignores an empty file name, so a scan that yields no file attaches nothing.
    ui::onClick(bEscanear, [this] {
        QString fichero;
        EscanearDocumento(fichero);
        Adjunta(fichero);
    });
    ui::onClick(bRefrescar, [this] { bRefrescarClick(); });
    connect(grTareas, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { bEditaTareaClick(); }); });
    connect(grSeguimiento, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guarded([this] { bEditaSeguimientoClick(); }); });
    // Moving to another record or changing the dataset re-shows the folder, so the view always
    // matches the gestión on screen.
    connect(&dsDatos, &ui::DataSource::scrolled, this, [this] { ui::guarded([this] { MuestraCarpeta(); }); });
    connect(&dsDatos, &ui::DataSource::dataSetChanged, this, [this] { ui::guarded([this] { MuestraCarpeta(); }); });
}

// The order matters. codComunidad_ and tbComunidad must be set before qryDatos inserts, because
// the new-record handler reads both. The lookup queries are opened first so the combo and printing
// can locate in them.
void TfrmGestiones::Abre(int codComunidad, int codigo)
{
    codComunidad_ = codComunidad;
    qryTipos.open();
    qryProveedores.open();
    qryProveedores.fetchAll();
    qryNotificaciones.open();
    qryNotificaciones.fetchAll();
    tbComunidad.close();
    tbComunidad.paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    tbComunidad.open();
    // With no matching association the name is empty, and the title becomes, for example, "( 12 -
    // )".
    const QString nombre = tbComunidad.isEmpty() ? QString() : tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString().trimmed();
    setWindowTitle(QStringLiteral("Fichero de Gestiones ( %1 - %2 )").arg(codComunidad).arg(nombre));
    qryDatos.close();
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    // Any negative code is sent as -1; for a new gestión the record is then inserted, not looked
    // up.
    qryDatos.paramByName(QStringLiteral("CODIGO")).setValue(codigo < 0 ? -1 : codigo);
    qryDatos.open();
    if (codigo < 0)
        qryDatos.insert();
    qrySeguimiento.open();
    qryTareas.open();
    MuestraCarpeta();
}

// Runs on each insert. The number comes from NumeroGestion at that moment and may be taken by
// another workstation before saving, which bPostClick handles. New gestiones start not done ("N")
// and timestamped now. NOMBRE is set only when the association was found.
void TfrmGestiones::qryDatosNewRecord(db::Query &q)
{
    q.fieldByName(QStringLiteral("CODIGO")).setValue(NumeroGestion(codComunidad_));
    q.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad_);
    q.fieldByName(QStringLiteral("REALIZADO")).setValue(QStringLiteral("N"));
    q.fieldByName(QStringLiteral("INICIO_LLAMADA")).setValue(QDateTime::currentDateTime());
    if (!tbComunidad.isEmpty())
        q.fieldByName(QStringLiteral("NOMBRE")).setValue(tbComunidad.fieldByName(QStringLiteral("NOMBRE")).asString());
}

void TfrmGestiones::showEvent(QShowEvent *e)
{
    TfrmHijoM::showEvent(e);
    cbEntrada->setFocus();
}

// Matches each widget's "dataField" property against the field named by the failed check. With no
// match the focus stays where it is.
void TfrmGestiones::Enfoca(const QString &campo)
{
    for (QWidget *w : std::initializer_list<QWidget *>{edAsociacion, cbEntrada, cbTipo, edFecha, edOrigen, edMotivo})
        if (w->property("dataField").toString() == campo) {
            w->setFocus();
            return;
        }
}

// A closed or empty dataset fails without a message. Null TIPO and INICIO_LLAMADA are passed as an
// invalid QVariant and an invalid QDateTime so the check can tell them apart from real values. On
// success the gestión's folder is created if it is missing.
bool TfrmGestiones::CompruebaGestion()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return false;
    auto valor = [this](const char *c) { return qryDatos.fieldByName(QLatin1String(c)); };
    DatosGestion d;
    d.nombreComunidad = valor("NOMBRE").asString();
    d.accion = valor("ACCION").asString();
    d.tipo = valor("TIPO").isNull() ? QVariant() : QVariant(valor("TIPO").asInteger());
    d.inicio = valor("INICIO_LLAMADA").isNull() ? QDateTime() : valor("INICIO_LLAMADA").asDateTime();
    d.origen = valor("ORIGEN").asString();
    d.motivo = valor("GESTION").asString();
    const FalloGestion f = ::CompruebaGestion(d);
    if (!f.valido()) {
        MuestraMensaje(f.mensaje, mtInformation, mbOK);
        Enfoca(f.campo);
        return false;
    }
    CreaCarpetasOFalla(Carpeta());
    return true;
}

void TfrmGestiones::bInsertClick()
{
    paginas_->muestra(0);
    TfrmHijoM::bInsertClick();
    cbEntrada->setFocus();
}

void TfrmGestiones::bPostClick()
{
    edCodigo->setFocus();
    if (!CompruebaGestion())
        return;
    if (MuestraMensaje(QString::fromUtf8(kGrabarCambios), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The record counts as new while still in Insert, and also when it is posted but held as a
    // cached insert not yet applied.
    const bool nueva = qryDatos.state() == db::DatasetState::Insert ||
                       (qryDatos.updatesPending() && qryDatos.updateStatus() == db::UpdateStatus::Inserted);
    // Only a duplicate-key error on a new gestión is recovered; any other error, or a clash on an
    // existing one, is thrown on. On recovery the record gets the number NumeroGestion returns
    // now, is posted and applied again, and the folder view is re-shown because the folder path
    // depends on CODIGO. For example, if 15 was taken meanwhile, the number it now gets is
    // reported to the user.
    try {
        GrabaConfirmado();
    } catch (const std::exception &e) {
        // Another workstation saved a task of this association under the number this one
        // took when it started: it takes the next free one.
        if (!nueva || !EsClaveRepetida(e))
            throw;
        const int numero = NumeroGestion(codComunidad_);
        qryDatos.edit();
        qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(numero);
        qryDatos.post();
        qryDatos.applyUpdates();
        MuestraCarpeta();
        MuestraMensaje(QStringLiteral("La gestión se ha grabado con el número %1").arg(numero), mtInformation, mbOK);
    }
}

// Fills ORIGEN and TEL from the chosen member. A cancelled search or a failed read leaves the
// record untouched. Edit mode is entered only from Browse, so in Insert or Edit the values go into
// the pending change.
void TfrmGestiones::bOrigenClick()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    TfrmBuscaContri::DameCampo(campo, codComunidad_, acepta);
    if (!acepta)
        return;
    QString nombre, tel;
    if (!LeeOrigenGestion(campo.toInt(), nombre, tel))
        return;
    if (qryDatos.state() == db::DatasetState::Browse)
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("ORIGEN")).setValue(nombre);
    qryDatos.fieldByName(QStringLiteral("TEL")).setValue(tel);
}

// Tasks need a saved, valid gestión. An unsaved or empty record gets the "save first" message
// before any field check runs.
bool TfrmGestiones::TareaPermitida()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || Editando(qryDatos)) {
        MuestraMensaje(QLatin1String(kGuardarAntes), mtInformation, mbOK);
        return false;
    }
    return CompruebaGestion();
}

void TfrmGestiones::bNuevaTareaClick()
{
    if (!TareaPermitida())
        return;
    NuevaTarea(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger(), codComunidad_);
    qryTareas.close();
    // The task list is reopened so the new task appears.
    qryTareas.open();
}

void TfrmGestiones::bEditaTareaClick()
{
    if (!TareaPermitida())
        return;
    if (!qryTareas.isOpen() || qryTareas.isEmpty())
        return;
    // The code is kept so that, after the reopen, the same task becomes current again.
    const int codigo = qryTareas.fieldByName(QStringLiteral("CODIGO")).asInteger();
    EditaTarea(codigo);
    qryTareas.close();
    qryTareas.open();
    qryTareas.locate(QStringLiteral("CODIGO"), codigo);
}

void TfrmGestiones::bEliminaTareaClick()
{
    // Uses the same save-first guard as TareaPermitida, but without the field check, since
    // deleting needs no valid gestión.
    if (!qryDatos.isOpen() || qryDatos.isEmpty() || Editando(qryDatos)) {
        MuestraMensaje(QLatin1String(kGuardarAntes), mtInformation, mbOK);
        return;
    }
    if (!qryTareas.isOpen() || qryTareas.isEmpty())
        return;
    if (MuestraMensaje(QString::fromUtf8(kEliminarRegistro), mtConfirmation, mbYesNo) != mrYes)
        return;
    EliminaRegistro(qryTareas, QString::fromUtf8(kNoEliminarM));
}

// A follow-up always belongs to a saved gestión. Unsaved edits are checked and saved first, which
// asks the user to confirm. If the record is still editing after that, the save was declined or
// failed, and nothing opens.
void TfrmGestiones::Seguimiento(bool nuevo)
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    if (Editando(qryDatos)) {
        if (!CompruebaGestion())
            return;
        bPostClick();
        if (Editando(qryDatos))
            return;  // the save was declined
    }
    if (!qrySeguimiento.isOpen())
        qrySeguimiento.open();
    if (nuevo) {
        // A new step is linked to this gestión's code and association, and dated today.
        qrySeguimiento.append();
        qrySeguimiento.fieldByName(QStringLiteral("CODGESTION")).setValue(qryDatos.fieldByName(QStringLiteral("CODIGO")).asInteger());
        qrySeguimiento.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad_);
        qrySeguimiento.fieldByName(QStringLiteral("FECHAPASO")).setValue(QDate::currentDate());
    } else {
        if (qrySeguimiento.isEmpty())
            return;
        qrySeguimiento.edit();
    }
    {
        // The dialog is scoped so it is destroyed before the dataset is tidied up below.
        TfrmGestionSegui d(&dsSeguimiento);
        ui::runModal(d);
    }
    // A change the dialog left unposted is dropped, then the list is reopened to reread what was
    // stored.
    if (Editando(qrySeguimiento))
        qrySeguimiento.cancel();
    qrySeguimiento.close();
    qrySeguimiento.open();
}

void TfrmGestiones::bNuevoSeguimientoClick()
{
    Seguimiento(true);
}

void TfrmGestiones::bEditaSeguimientoClick()
{
    Seguimiento(false);
}

void TfrmGestiones::bEliminaSeguimientoClick()
{
    if (MuestraMensaje(QString::fromUtf8(kEliminarSeguimiento), mtConfirmation, mbYesNo) != mrYes)
        return;
    if (!qrySeguimiento.isOpen() || qrySeguimiento.isEmpty())
        return;
    EliminaRegistro(qrySeguimiento, QString::fromUtf8(kNoEliminarM));
}

QString TfrmGestiones::Carpeta() const
{
    // The query's accessors are not const, hence the cast. With no record the path is empty, which
    // callers treat as "no folder".
    db::Query &q = const_cast<db::Query &>(qryDatos);
    if (!q.isOpen() || q.isEmpty())
        return {};
    return CarpetaTarea(codComunidad_, q.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

// There are three cases. With no record the view is hidden. With an existing folder it is shown
// there. With a missing folder the view is hidden and the folders are created, so a later call
// finds them; this call leaves the view hidden.
void TfrmGestiones::MuestraCarpeta()
{
    const QString carpeta = Carpeta();
    if (carpeta.isEmpty()) {
        WebBrowser1->hide();
        return;
    }
    if (QFileInfo(carpeta).isDir()) {
        WebBrowser1->navigate(carpeta);
        return;
    }
    WebBrowser1->hide();
    CreaCarpetasOFalla(carpeta);
}

void TfrmGestiones::Adjunta(const QString &fichero)
{
    // An empty name, as from a cancelled file dialog or scan, does nothing.
    if (fichero.isEmpty())
        return;
    const QString carpeta = Carpeta();
    CopiaEnCarpeta(fichero, carpeta);  // a copy that fails is silent: the view shows what is there
    if (QFileInfo(carpeta).isDir()) {
        WebBrowser1->navigate(carpeta);
        WebBrowser1->refresh();
    }
}

void TfrmGestiones::bBuscarFicheroClick()
{
    Adjunta(ui::openFileName(this, QStringLiteral("Buscar Fichero"), {}, QStringLiteral("Todos los ficheros (*)")));
}

void TfrmGestiones::bRefrescarClick()
{
    const QString carpeta = Carpeta();
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
        WebBrowser1->navigate(carpeta);
        WebBrowser1->refresh();
    }
}

void TfrmGestiones::bimprimirClick()
{
    if (!qryDatos.isOpen() || qryDatos.isEmpty())
        return;
    // Moves the lookup queries to the gestión's type and the current task's notification type, so
    // the report's single-row datasets on them read the matching rows.
    qryTipos.locate(QStringLiteral("CODIGO"), qryDatos.fieldByName(QStringLiteral("TIPO")).value());
    if (qryTareas.isOpen() && !qryTareas.isEmpty())
        qryNotificaciones.locate(QStringLiteral("CODIGO"), qryTareas.fieldByName(QStringLiteral("TIPONOTIFICACION")).value());
    db::Query tbEmpresa(&dm->datos, &dm->transacion);
    tbEmpresa.setSql(QStringLiteral(
        "SELECT CODIGO, NOMBRE, DIRECCION, PROVINCIA, MUNICIPIO, CODPOSTAL, CIF, LOGO, TELEFONO, FAX, MAIL FROM EMPRESA"));
    tbEmpresa.open();
    // The current action only.
    report::TableDataset fsGestion_Gestion;
    // With no tasks this dataset stays without fields or rows.
    if (qryTareas.isOpen() && !qryTareas.isEmpty()) {
        fsGestion_Gestion.setFields(qryTareas.fieldNames());
        QVariantList fila;
        for (int i = 0; i < qryTareas.fieldCount(); ++i)
            fila << qryTareas.field(i).value();
        fsGestion_Gestion.addRow(fila);
    }
    // Several report datasets read the same qryDatos, because the report template looks them up
    // under different names.
    report::QueryDataset fsGestiones(&qryDatos), fsDatos(&qryDatos), fsGestionActual(&qryDatos),
        fsGestionSeguimiento(&qrySeguimiento), fsGestiontipo(&qryTipos), fscomunidad(&tbComunidad),
        fstiponotificacion(&qryNotificaciones), fsEmpresa(&tbEmpresa);
    TfrmImprimir imp;
    report::Report &r = *imp.Report;
    r.setDataset(QStringLiteral("fsGestiones"), &fsGestiones);
    r.setDataset(QStringLiteral("fsDatos"), &fsDatos);
    r.setDataset(QStringLiteral("fsGestionActual"), &fsGestionActual);
    r.setDataset(QStringLiteral("fsGestion_Gestion"), &fsGestion_Gestion);
    r.setDataset(QStringLiteral("fsGestionSeguimiento"), &fsGestionSeguimiento);
    r.setDataset(QStringLiteral("fsGestiontipo"), &fsGestiontipo);
    r.setDataset(QStringLiteral("fscomunidad"), &fscomunidad);
    r.setDataset(QStringLiteral("fstiponotificacion"), &fstiponotificacion);
    r.setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
    // The template is loaded after every dataset name is registered.
    imp.CargaInforme(QStringLiteral("aso_gestion"));
    r.showPreview();
}

void NuevaGestion()
{
    QString campo = QStringLiteral("CODIGO");
    bool acepta = false;
    BuscaComunidad(campo, acepta);
    if (!acepta)
        return;
    // -1 makes Abre insert a new gestión for the chosen association.
    AbreVentanaModal<TfrmGestiones>([&](TfrmGestiones &w) { w.Abre(campo.toInt(), -1); });
}

void MostrarGestion(int codigo, int codComunidad)
{
    // The parameters come in the reverse order to Abre's.
    AbreVentanaModal<TfrmGestiones>([&](TfrmGestiones &w) { w.Abre(codComunidad, codigo); });
}
