/*
 * A modal dialog that creates or edits one collection concept of an association in
 * COMUNIDAD_CONCEPTOS: its description, its accounting account and whether it is active.
 * AltaConcepto and ModificaConcepto set cCodcomunidad, call Nuevo or Modifica to open qryDatos
 * with the row in insert or edit state, and then show the dialog; both of those calls bind
 * cCodcomunidad, so it must be set first. The widgets edit qryDatos through dsDatos. Because
 * updates are cached, nothing reaches the database until the save button posts the row, applies
 * the insert or update SQL and commit-retains the shared transaction.
 */
#include "receipts/frmAltaConceptos.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounting/frmAltaGastos.h"
#include "accounting/frmCuentaConta.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {
// Nuevo opens this query only so that append has a dataset to add the new row to.
const char *const kConceptos = "SELECT * FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kConcepto =
    "SELECT * FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";
const char *const kInsert =
    "INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
    "VALUES (:CODCOMUNIDAD, :CODIGO, :DESCONCEPTO, :CUENTACONTABLE, :ACTIVO)";
// The OLD_ parameters are the row's key as loaded; only the other three columns are changed.
const char *const kModify =
    "UPDATE COMUNIDAD_CONCEPTOS SET DESCONCEPTO = :DESCONCEPTO, CUENTACONTABLE = :CUENTACONTABLE, ACTIVO = :ACTIVO "
    "WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";
const char *const kDelete =
    "DELETE FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO";

// True while the row is in insert or edit state. The methods below call edit() only when this is
// false.
bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}
}  // namespace

TfrmAltaConceptos::TfrmAltaConceptos(QWidget *owner) : TfrmHijo2A(owner), qryDatos(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmAltaConceptos"));
    setWindowTitle(QStringLiteral("Conceptos de cobro"));
    // With cached updates, post() keeps the row in the dataset; applyUpdates() then runs the
    // insert, modify or delete SQL set just below.
    qryDatos.setCachedUpdates(true);
    IBUpdateSQL1.setInsertSql(QLatin1String(kInsert));
    IBUpdateSQL1.setModifySql(QLatin1String(kModify));
    IBUpdateSQL1.setDeleteSql(QLatin1String(kDelete));
    qryDatos.setUpdateObject(&IBUpdateSQL1);

    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pagina = new QWidget;
    edConcepto = new ui::DbEdit(&dsDatos, QStringLiteral("DESCONCEPTO"), pagina);
    edConcepto->setObjectName(QStringLiteral("edConcepto"));
    edConcepto->setUpperCase(true);
    edConcepto->setMaxLength(40);
    edConcepto->setMinimumWidth(360);
    edCuentaContable = new ui::DbEdit(&dsDatos, QStringLiteral("CUENTACONTABLE"), pagina);
    edCuentaContable->setObjectName(QStringLiteral("edCuentaContable"));
    edCuentaContable->setMaxLength(7);
    edCuentaContable->setMaximumWidth(110);
    // eventFilter handles F2 and the loss of focus on the account field.
    edCuentaContable->installEventFilter(this);
    bCuentaContable = new QToolButton(pagina);
    bCuentaContable->setObjectName(QStringLiteral("bCuentaContable"));
    bCuentaContable->setText(QStringLiteral("..."));
    bCuentaContable->setToolTip(QStringLiteral("Elegir la cuenta contable (F2)"));
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(edCuentaContable);
    cuenta->addWidget(bCuentaContable);
    cuenta->addStretch();
    chActivo = new ui::DbCheckBox(&dsDatos, QStringLiteral("ACTIVO"), QStringLiteral("Concepto Activo"), pagina);
    chActivo->setObjectName(QStringLiteral("chActivo"));
    auto *f = new QFormLayout(pagina);
    f->addRow(QStringLiteral("Conceptos"), edConcepto);
    f->addRow(QStringLiteral("Cuenta Contable"), cuenta);
    f->addRow(QString(), chActivo);
    f->addRow(QString(), new QLabel(QStringLiteral("( si está activo el concepto se incluye en la cuota del recibo )"), pagina));
    PageControl1->addTab(pagina, QStringLiteral("Datos del concepto"));
    auto *v = new QVBoxLayout(Panel1);
    v->addWidget(PageControl1);
    ui::onClick(bCuentaContable, [this] { EligeCuenta(); });
}

void TfrmAltaConceptos::Nuevo()
{
    qryDatos.close();
    qryDatos.setSql(QLatin1String(kConceptos));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    qryDatos.open();
    // The procedure returns the association's next concept code. The code is drawn when the dialog
    // opens, before anything is saved.
    db::StoredProc sp(&dm->datos, QStringLiteral("CODCOMUNIDAD_CONCEPTOS"));
    sp.setTransaction(&dm->transacion);
    sp.prepare();
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    sp.execProc();
    qryDatos.append();
    qryDatos.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    qryDatos.fieldByName(QStringLiteral("CODIGO")).setValue(sp.paramByName(QStringLiteral("CODIGO")).asInteger());
    // New concepts start active.
    qryDatos.fieldByName(QStringLiteral("ACTIVO")).setValue(QStringLiteral("S"));
}

void TfrmAltaConceptos::Modifica(int codConcepto)
{
    qryDatos.close();
    qryDatos.setSql(QLatin1String(kConcepto));
    qryDatos.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(cCodcomunidad);
    qryDatos.paramByName(QStringLiteral("CODIGO")).setValue(codConcepto);
    qryDatos.open();
    // Puts the loaded row in edit state so the data controls can change it.
    qryDatos.edit();
}

void TfrmAltaConceptos::showEvent(QShowEvent *e)
{
    TfrmHijo2A::showEvent(e);
    edConcepto->setFocus();
}

bool TfrmAltaConceptos::eventFilter(QObject *o, QEvent *e)
{
    if (o == edCuentaContable) {
        // F2 opens the account chooser; returning true keeps the key from reaching the edit.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F2) {
            ui::guarded([this] { EligeCuenta(); });
            return true;
        }
        // Checked only while the dialog is visible, so focus lost as it closes does not raise the
        // message.
        if (e->type() == QEvent::FocusOut && isVisible())
            ui::guarded([this] { CompruebaCuentaAlSalir(); });
    }
    return TfrmHijo2A::eventFilter(o, e);
}

void TfrmAltaConceptos::EligeCuenta()
{
    // There is nothing to write into until Nuevo or Modifica has opened the query.
    if (!qryDatos.isOpen())
        return;
    if (!Editando(qryDatos))
        qryDatos.edit();
    const QString cuenta = SeleccionaCuentaContableSinFiltro();
    qryDatos.fieldByName(QStringLiteral("CUENTACONTABLE")).setValue(cuenta);
}

void TfrmAltaConceptos::CompruebaCuentaAlSalir()
{
    const QString cuenta = edCuentaContable->text().trimmed();
    // An empty account is left for the save button to report.
    if (cuenta.isEmpty())
        return;
    if (TfrmAltaGastos::ExisteCuenta(cuenta))
        return;
    // An unknown account is reported, cleared from the row, and the focus goes back to the field.
    MuestraMensaje(QStringLiteral("La cuenta no está dada de alta"), mtError, mbOK);
    if (!Editando(qryDatos))
        qryDatos.edit();
    qryDatos.fieldByName(QStringLiteral("CUENTACONTABLE")).setValue(QString());
    edCuentaContable->setFocus();
}

void TfrmAltaConceptos::FlaTcxButton2Click()
{
    // Both texts are checked on the edits, trimmed, before anything is posted.
    if (edConcepto->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la descripción"), mtError, mbOK);
        edConcepto->setFocus();
        return;
    }
    if (edCuentaContable->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la cuenta contable"), mtError, mbOK);
        edCuentaContable->setFocus();
        return;
    }
    if (!Editando(qryDatos))
        qryDatos.edit();
    // The trimmed text from the edit replaces the field's value, so surrounding blanks are not
    // saved.
    qryDatos.fieldByName(QStringLiteral("DESCONCEPTO")).setValue(edConcepto->text().trimmed());
    // post() comes first, then applyUpdates runs kInsert or kModify, then the commit. The base
    // handler runs only if all three succeed.
    qryDatos.post();
    qryDatos.applyUpdates();
    dm->transacion.commitRetaining();
    TfrmHijo2A::FlaTcxButton2Click();
}

namespace {
void Muestra(TfrmAltaConceptos &d)
{
    ui::runModal(d);
    d.qryDatos.close();  // an unsaved row goes with it
}
}  // namespace

// Order matters: the association code is set before Nuevo binds it.
void AltaConcepto(int codComunidad)
{
    TfrmAltaConceptos d;
    d.cCodcomunidad = codComunidad;
    d.Nuevo();
    Muestra(d);
}

void ModificaConcepto(int codComunidad, int codConcepto)
{
    TfrmAltaConceptos d;
    d.cCodcomunidad = codComunidad;
    d.Modifica(codConcepto);
    Muestra(d);
}
