/*
 * Edits one action of a task in GESTIONES_DETALLE; a second dialog edits a follow-up row that
 * belongs to a caller's dataset. Tfrmtareas keeps its changes cached in qryTarea until Grabar.
 * Grabar checks the date and the text, posts, applies through updTarea and commits while keeping
 * the shared transaction; Cerrar or Esc cancels instead. Abre must run before the window is shown.
 * It fills the provider and notification lists, then either appends a new row with a generated key
 * and defaults or puts the existing one in edit. NuevaTarea and EditaTarea open the editor
 * modally.
 */
#include "members/frmTareas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/frmProveedores.h"
#include "members/frmTiposGestion.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

// One action by its key; Abre sets :CODIGO.
const char *const kTarea = "SELECT * FROM GESTIONES_DETALLE WHERE CODIGO = :CODIGO";
const char *const kInsert =
    "INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, FECHAGESTION, CODPROVEEDOR, "
    "TIPONOTIFICACION, GESTION_ENCARGADA, INFORMERESULTADO, CONTRATO, REALIZADO) VALUES (:CODIGO, :CODIGOGESTION, "
    ":CODCOMUNIDAD, :FECHAGESTION, :CODPROVEEDOR, :TIPONOTIFICACION, :GESTION_ENCARGADA, :INFORMERESULTADO, "
    ":CONTRATO, :REALIZADO)";
// Keyed on OLD_CODIGO, so the row is found by the code it was loaded with even if CODIGO changes.
const char *const kModify =
    "UPDATE GESTIONES_DETALLE SET CODIGO = :CODIGO, CODIGOGESTION = :CODIGOGESTION, CODCOMUNIDAD = :CODCOMUNIDAD, "
    "FECHAGESTION = :FECHAGESTION, CODPROVEEDOR = :CODPROVEEDOR, TIPONOTIFICACION = :TIPONOTIFICACION, "
    "GESTION_ENCARGADA = :GESTION_ENCARGADA, INFORMERESULTADO = :INFORMERESULTADO, CONTRATO = :CONTRATO, "
    "REALIZADO = :REALIZADO WHERE CODIGO = :OLD_CODIGO";
const char *const kDelete = "DELETE FROM GESTIONES_DETALLE WHERE CODIGO = :OLD_CODIGO";
// Sources of the two lookup combos, each sorted by the text the combo shows.
const char *const kProveedores = "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA";
const char *const kNotificaciones = "SELECT * FROM GESTIONES_NOTIFICACION ORDER BY DESCRIPCION";

const char *const kGrabar = "¿Está seguro de grabar los cambios?";

// Typing a digit or a letter in the list drops it down.
class DespliegaAlTeclear : public QObject {
public:
    using QObject::QObject;
    // Opens the combo's list on the first letter or digit typed while it is closed. A key with no
    // text, such as an arrow, or a key typed while the list is already open, does nothing here.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent *>(e)->text();
            auto *c = qobject_cast<QComboBox *>(o);
            if (c && !t.isEmpty() && t.at(0).isLetterOrNumber() && !c->view()->isVisible())
                c->showPopup();
        }
        // false lets the key go on to the combo, so its own handling still selects by the letter
        // typed.
        return false;
    }
};

}  // namespace

Tfrmtareas::Tfrmtareas(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      qryTarea(&dm->datos, &dm->transacion), qryProveedores(&dm->datos, &dm->transacion),
      qryNotificaciones(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmtareas"));
    setWindowTitle(QStringLiteral("Gestión de tareas"));
    qryTarea.setSql(QLatin1String(kTarea));
    // Changes stay in the query until applyUpdates in bGrabarClick, so Cerrar can drop them with
    // cancel.
    qryTarea.setCachedUpdates(true);
    updTarea.setInsertSql(QLatin1String(kInsert));
    updTarea.setModifySql(QLatin1String(kModify));
    updTarea.setDeleteSql(QLatin1String(kDelete));
    qryTarea.setUpdateObject(&updTarea);
    qryProveedores.setSql(QLatin1String(kProveedores));
    qryNotificaciones.setSql(QLatin1String(kNotificaciones));

    auto *raiz = new QVBoxLayout(this);
    auto *paginas = new QTabWidget(this);
    auto *pagina = new QWidget;
    auto *f = new QFormLayout(pagina);
    cbProveedor = new ui::DbLookupCombo(&dsTarea, QStringLiteral("CODPROVEEDOR"), &dsProveedores,
                                        QStringLiteral("CODIGO"), QStringLiteral("EMPRESA"));
    cbProveedor->setObjectName(QStringLiteral("cbProveedor"));
    cbProveedor->setMinimumWidth(420);
    bProveedor = new QPushButton(QStringLiteral("..."));
    bProveedor->setObjectName(QStringLiteral("bProveedor"));
    bProveedor->setToolTip(QStringLiteral("Muestra la ficha del proveedor"));
    auto *filaProveedor = new QHBoxLayout;
    filaProveedor->addWidget(cbProveedor, 1);
    filaProveedor->addWidget(bProveedor);
    cbNotificacion = new ui::DbLookupCombo(&dsTarea, QStringLiteral("TIPONOTIFICACION"), &dsNotificaciones,
                                           QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    cbNotificacion->setObjectName(QStringLiteral("cbNotificacion"));
    // One filter, owned by the window, serves both combos.
    auto *despliega = new DespliegaAlTeclear(this);
    cbProveedor->installEventFilter(despliega);
    cbNotificacion->installEventFilter(despliega);
    edFecha = new ui::DbDateEdit(&dsTarea, QStringLiteral("FECHAGESTION"));
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(140);
    edEncargada = new ui::DbMemo(&dsTarea, QStringLiteral("GESTION_ENCARGADA"));
    edEncargada->setObjectName(QStringLiteral("edEncargada"));
    edEncargada->setMinimumHeight(110);
    edResultado = new ui::DbMemo(&dsTarea, QStringLiteral("INFORMERESULTADO"));
    edResultado->setObjectName(QStringLiteral("edResultado"));
    edResultado->setMinimumHeight(110);
    chkContrato = new ui::DbCheckBox(&dsTarea, QStringLiteral("CONTRATO"), QStringLiteral("Cubierto en Contrato"));
    chkContrato->setObjectName(QStringLiteral("chkContrato"));
    chkRealizado = new ui::DbCheckBox(&dsTarea, QStringLiteral("REALIZADO"), QStringLiteral("Realizado"));
    chkRealizado->setObjectName(QStringLiteral("chkRealizado"));
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(chkContrato);
    marcas->addWidget(chkRealizado);
    marcas->addStretch();
    f->addRow(QStringLiteral("Proveedor"), filaProveedor);
    f->addRow(QStringLiteral("Tipo de notificación"), cbNotificacion);
    f->addRow(QStringLiteral("Fecha de la gestión"), edFecha);
    f->addRow(QStringLiteral("Gestión encargada"), edEncargada);
    f->addRow(QStringLiteral("Resultado del informe"), edResultado);
    f->addRow(QString(), marcas);
    paginas->addTab(pagina, QStringLiteral("Control de tareas"));
    raiz->addWidget(paginas);
    // The buttons come back in the order given: Grabar first, Cerrar second.
    const auto botones = ui::addButtonRow(raiz, this, {{"bGrabar", QStringLiteral("&Grabar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bGrabar = botones[0];
    bCerrar = botones[1];
    ui::onClick(bGrabar, [this] { bGrabarClick(); });
    ui::onClick(bCerrar, [this] { bCerrarClick(); });
    ui::onClick(bProveedor, [this] { bProveedorClick(); });
}

void Tfrmtareas::Abre(int codigo, int codGestion, int codComunidad)
{
    // The lookups are opened before the action, so the combos can show names for its codes.
    qryProveedores.open();
    qryNotificaciones.open();
    qryTarea.close();
    // Any negative code is sent as -1; only the test below tells a new action from an existing
    // one.
    qryTarea.paramByName(QStringLiteral("CODIGO")).setValue(codigo < 0 ? -1 : codigo);
    qryTarea.open();
    if (codigo < 0) {
        qryTarea.append();
        // A new row gets its key from SP_GEN_GESTIONES_DETALLE_ID through NuevaClave, today's
        // date, the caller's association and task, and "N" for both marks.
        qryTarea.fieldByName(QStringLiteral("CODIGO")).setValue(NuevaClave(QStringLiteral("SP_GEN_GESTIONES_DETALLE_ID")));
        qryTarea.fieldByName(QStringLiteral("FECHAGESTION")).setValue(QDate::currentDate());
        qryTarea.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
        qryTarea.fieldByName(QStringLiteral("CODIGOGESTION")).setValue(codGestion);
        qryTarea.fieldByName(QStringLiteral("CONTRATO")).setValue(QStringLiteral("N"));
        qryTarea.fieldByName(QStringLiteral("REALIZADO")).setValue(QStringLiteral("N"));
    } else if (!qryTarea.isEmpty()) {
        // An existing action goes into edit at once so the bound controls can change it. If no row
        // has that code, nothing is put in edit.
        qryTarea.edit();
    }
}

void Tfrmtareas::bGrabarClick()
{
    // The date check comes first and also covers a query that was never opened.
    if (!qryTarea.isOpen() || qryTarea.fieldByName(QStringLiteral("FECHAGESTION")).isNull()) {
        MuestraMensaje(QStringLiteral("Debe indicar la fecha de la gestión"), mtInformation, mbOK);
        edFecha->setFocus();
        return;
    }
    // The text is checked from the memo itself, not from the field.
    if (edEncargada->toPlainText().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la gestión a realizar"), mtInformation, mbOK);
        edEncargada->setFocus();
        return;
    }
    if (MuestraMensaje(QString::fromUtf8(kGrabar), mtConfirmation, mbYesNo) != mrYes)
        return;
    // A row that is only being browsed is put back in edit, so the value below can be set.
    if (qryTarea.state() == db::DatasetState::Browse)
        qryTarea.edit();
    // Copies the memo's text into the field, so what is saved is the text just checked.
    qryTarea.fieldByName(QStringLiteral("GESTION_ENCARGADA")).setValue(edEncargada->toPlainText());
    qryTarea.post();
    qryTarea.applyUpdates();
    // Commits while keeping open the transaction the three queries share.
    dm->transacion.commitRetaining();
    close();
}

void Tfrmtareas::bCerrarClick()
{
    // cancel drops the row being appended or edited; anything already applied stays.
    if (qryTarea.isOpen())
        qryTarea.cancel();
    close();
}

void Tfrmtareas::bProveedorClick()
{
    // -1 is passed when there is no open action or no provider has been chosen.
    const db::Field *f = qryTarea.isOpen() ? qryTarea.findField(QStringLiteral("CODPROVEEDOR")) : nullptr;
    MostrarProveedor(f && !f->isNull() ? f->asInteger() : -1);
    // Reopened so the combo lists the providers as they are after the provider window.
    qryProveedores.close();
    qryProveedores.open();
}

bool Tfrmtareas::keyPreview(QKeyEvent *e)
{
    // Esc is the "&Cerrar" button: the action is dropped.
    if (e->key() == Qt::Key_Escape) {
        bCerrarClick();
        // Returning true marks Esc as handled; every other key returns false.
        return true;
    }
    return false;
}

// Works on the caller's DataSource rather than a query of its own. The row must already be
// inserted or in edit there, and posting it is left to Aceptar.
TfrmGestionSegui::TfrmGestionSegui(ui::DataSource *seguimiento, QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ds_(seguimiento)
{
    setObjectName(QStringLiteral("frmGestionSegui"));
    setWindowTitle(QStringLiteral("Seguimiento de la gestión"));
    auto *raiz = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    edFecha = new ui::DbDateEdit(seguimiento, QStringLiteral("FECHAPASO"));
    edFecha->setObjectName(QStringLiteral("edFecha"));
    edFecha->setMaximumWidth(140);
    edDescripcion = new ui::DbMemo(seguimiento, QStringLiteral("DESPASO"));
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMinimumSize(460, 160);
    f->addRow(QStringLiteral("Fecha del seguimiento"), edFecha);
    f->addRow(QStringLiteral("Descripción del paso"), edDescripcion);
    raiz->addLayout(f);
    const auto botones = ui::addButtonRow(raiz, this, {{"bAceptar", QStringLiteral("&Aceptar")},
                                                       {"bCerrar", QStringLiteral("&Cerrar")}});
    bAceptar = botones[0];
    bCerrar = botones[1];
    ui::onClick(bAceptar, [this] { bAceptarClick(); });
    ui::onClick(bCerrar, [this] { close(); });
}

void TfrmGestionSegui::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // Focus starts on the description once the dialog is centred on its opener.
    ui::centerOnOpener(this);
    edDescripcion->setFocus();
}

void TfrmGestionSegui::bAceptarClick()
{
    // The dataset behind the caller's source; the checks below read its fields, not the controls.
    db::Query &q = *ds_->dataSet();
    if (!q.isOpen() || q.fieldByName(QStringLiteral("FECHAPASO")).isNull()) {
        MuestraMensaje(QStringLiteral("Debe indicar la fecha de seguimiento"), mtInformation, mbOK);
        edFecha->setFocus();
        return;
    }
    if (q.fieldByName(QStringLiteral("DESPASO")).asString().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la descripción del seguimiento"), mtInformation, mbOK);
        edDescripcion->setFocus();
        return;
    }
    // Posts, applies and commits the follow-up, as Grabar does for an action. Cerrar only closes
    // and leaves the row as it stands in the caller's dataset.
    q.post();
    q.applyUpdates();
    dm->transacion.commitRetaining();
    close();
}

namespace {
void AbreTarea(int codigo, int codGestion, int codComunidad)
{
    // The window lives on the stack. runModal returns when it closes, and the window is destroyed
    // right after.
    Tfrmtareas w;
    w.Abre(codigo, codGestion, codComunidad);
    ui::runModal(w);
}
}  // namespace

void NuevaTarea(int codGestion, int codComunidad)
{
    AbreTarea(-1, codGestion, codComunidad);
}

void EditaTarea(int codigo)
{
    // codGestion and codComunidad are only read for a new action, so 0 is passed for both.
    AbreTarea(codigo, 0, 0);
}
