/*
 * Two edit dialogs for a budget: TfrmConceptoPresu for a concept and TfrmGastoPresu for an expense
 * or income line of a concept. Each works on one query with cached updates and an UpdateSql
 * holding its insert and modify statements. The Alta functions append a row whose key comes from a
 * stored procedure, the Modifica ones open an existing row in edit, and both return grabado after
 * the modal run. Aceptar validates, posts, applies the cached change and commits retaining; Cerrar
 * cancels the edit and the cache. A line's account is checked against the chart on leaving its
 * field and can be picked through Enlaces.
 */
#include "accounting/frmConceptoPresu.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/EnlacesContables.h"
#include "accounting/frmAltaGastos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Interaction.h"

namespace {

const char *const kConcepto =
    "SELECT CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE FROM PRESUPUESTO_CONCEPTO"
    " WHERE CODPRESUPUESTO = :CODPRESUPUESTO AND CODIGO = :CODIGO";
const char *const kConceptoInsert =
    "INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE)"
    " VALUES (:CODCOMUNIDAD, :CODIGO, :CODPRESUPUESTO, :DESCRIPCION, :COEFICIENTE, :IMPORTE)";
// Only the description and the share flag change; the OLD_ parameters are the key as read, so the
// row is found even after its fields change.
const char *const kConceptoModify =
    "UPDATE PRESUPUESTO_CONCEPTO SET DESCRIPCION = :DESCRIPCION, COEFICIENTE = :COEFICIENTE"
    " WHERE CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODIGO = :OLD_CODIGO AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO";

const char *const kGasto =
    "SELECT CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, DESCRIPCION, EUROIMPORTE, CUENTACONTABLE,"
    " COBROAUTOMATICO FROM PRESUPUESTO_GASTOSCOMUNIDAD WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = :CODIGO";
const char *const kGastoInsert =
    "INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, DESCRIPCION,"
    " EUROIMPORTE, CUENTACONTABLE, COBROAUTOMATICO) VALUES (:CODIGO, :CODPRESUPUESTO, :CODCOMUNIDAD, :CODCONCEPTO,"
    " :TIPO, :DESCRIPCION, :EUROIMPORTE, :CUENTACONTABLE, :COBROAUTOMATICO)";
// CODCONCEPTO and COBROAUTOMATICO keep their values; they are used only as key or set on insert.
const char *const kGastoModify =
    "UPDATE PRESUPUESTO_GASTOSCOMUNIDAD SET TIPO = :TIPO, DESCRIPCION = :DESCRIPCION, EUROIMPORTE = :EUROIMPORTE,"
    " CUENTACONTABLE = :CUENTACONTABLE WHERE CODIGO = :OLD_CODIGO AND CODPRESUPUESTO = :OLD_CODPRESUPUESTO"
    " AND CODCOMUNIDAD = :OLD_CODCOMUNIDAD AND CODCONCEPTO = :OLD_CODCONCEPTO";

bool Editando(const db::Query &q)
{
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

QPushButton *Boton(QWidget *padre, const char *nombre, const QString &texto)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    return b;
}

// Runs the procedure once with integer inputs and returns its CODIGO output, e.g.
// Codigo("COD_GASTO", {{"CODCOMUNIDAD", 5}}).
int Codigo(const char *procedimiento, const QList<QPair<const char *, int>> &entradas)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QLatin1String(procedimiento));
    for (const auto &e : entradas)
        sp.paramByName(QLatin1String(e.first)).setValue(e.second);
    sp.execProc();
    return sp.paramByName(QStringLiteral("CODIGO")).asInteger();
}

// Opens the dialog's query on its row (two key parameters): in edit when found, or on a
// new row when `nuevo`.
bool AbreFila(db::Query &q, const char *clave1, int valor1, const char *clave2, int valor2, bool nuevo = false)
{
    // For a new row both parameters are -1 and the given values are ignored; append then adds the
    // row the caller fills.
    q.paramByName(QLatin1String(clave1)).setValue(nuevo ? -1 : valor1);
    q.paramByName(QLatin1String(clave2)).setValue(nuevo ? -1 : valor2);
    q.open();
    if (nuevo)
        q.append();
    else if (q.isEmpty())
        return false;
    else
        q.edit();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- groups

TfrmConceptoPresu::TfrmConceptoPresu(QWidget *owner) : QDialog(owner), qryConcepto(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmConceptoPresu"));
    setWindowTitle(QStringLiteral("Conceptos del Presupuesto"));
    qryConcepto.setSql(QLatin1String(kConcepto));
    qryConcepto.setCachedUpdates(true);
    updConcepto.setInsertSql(QLatin1String(kConceptoInsert));
    updConcepto.setModifySql(QLatin1String(kConceptoModify));
    // Post only writes to the cache; the insert or modify statement runs at applyUpdates.
    qryConcepto.setUpdateObject(&updConcepto);

    edCodigo = new ui::DbEdit(&dsConcepto, QStringLiteral("CODIGO"), this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setReadOnly(true);
    edCodigo->setMaximumWidth(80);
    edDescripcion = new ui::DbEdit(&dsConcepto, QStringLiteral("DESCRIPCION"), this);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMaxLength(40);
    edDescripcion->setUpperCase(true);
    edDescripcion->setMinimumWidth(340);
    auto *reparto = new QGroupBox(QStringLiteral("Repartir el importe"), this);
    reparto->setObjectName(QStringLiteral("rgReparto"));
    rbPartesIguales = new QRadioButton(QStringLiteral("Repartir el importe a partes iguales"), reparto);
    rbPartesIguales->setObjectName(QStringLiteral("rbPartesIguales"));
    rbAcciones = new QRadioButton(QStringLiteral("Repartir el importe según el número de acciones"), reparto);
    rbAcciones->setObjectName(QStringLiteral("rbAcciones"));
    auto *vr = new QVBoxLayout(reparto);
    vr->addWidget(rbPartesIguales);
    vr->addWidget(rbAcciones);
    // The share choice is not bound to a field; AceptarClick writes it to COEFICIENTE.
    rbPartesIguales->setChecked(true);

    bAceptar = Boton(this, "bAceptar", QStringLiteral("&Aceptar"));
    bCerrar = Boton(this, "bCerrar", QStringLiteral("&Cerrar"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Código"), edCodigo);
    f->addRow(QStringLiteral("Descripción"), edDescripcion);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addWidget(reparto);
    v->addLayout(botones);
    v->setSizeConstraint(QLayout::SetFixedSize);
    connect(bAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { AceptarClick(); }); });
    connect(bCerrar, &QPushButton::clicked, this, [this] { CerrarClick(); });
}

void TfrmConceptoPresu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edDescripcion->setFocus(Qt::OtherFocusReason);
}

bool TfrmConceptoPresu::CompruebaConcepto()
{
    if (edDescripcion->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la descripción de la remesa"), mtInformation, mbOK);
        edDescripcion->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmConceptoPresu::AceptarClick()
{
    edCodigo->setFocus(Qt::OtherFocusReason);  // the description being typed is taken
    if (!CompruebaConcepto())
        return;
    // Edit mode is needed to write the share flag: "S" by shares, "N" in equal parts.
    if (!Editando(qryConcepto))
        qryConcepto.edit();
    qryConcepto.fieldByName(QStringLiteral("COEFICIENTE")).setValue(rbAcciones->isChecked() ? "S" : "N");
    qryConcepto.post();
    qryConcepto.applyUpdates();
    // Commits while keeping the transaction open for the other queries on dm.
    dm->transacion.commitRetaining();
    grabado = true;
    accept();
}

void TfrmConceptoPresu::CerrarClick()
{
    if (Editando(qryConcepto))
        qryConcepto.cancel();
    // Discards anything already posted to the cache, so closing writes nothing.
    qryConcepto.cancelUpdates();
    reject();
}

bool AltaConceptoPresupuesto(int codComunidad, int codPresupuesto)
{
    TfrmConceptoPresu d;
    AbreFila(d.qryConcepto, "CODPRESUPUESTO", 0, "CODIGO", 0, true);
    // IMPORTE starts at 0 and this dialog has no control for it.
    d.qryConcepto.fieldByName(QStringLiteral("IMPORTE")).setValue(0.0);
    d.qryConcepto.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    d.qryConcepto.fieldByName(QStringLiteral("CODPRESUPUESTO")).setValue(codPresupuesto);
    // The code comes from COD_CONCEPTO for this budget and association.
    d.qryConcepto.fieldByName(QStringLiteral("CODIGO"))
        .setValue(Codigo("COD_CONCEPTO", {{"CODPRESUPUESTO", codPresupuesto}, {"CODCOMUNIDAD", codComunidad}}));
    d.rbPartesIguales->setChecked(true);
    ui::runModal(d);
    return d.grabado;
}

bool ModificaConceptoPresupuesto(int codPresupuesto, int codConcepto)
{
    TfrmConceptoPresu d;
    if (!AbreFila(d.qryConcepto, "CODPRESUPUESTO", codPresupuesto, "CODIGO", codConcepto))
        return false;
    (d.qryConcepto.fieldByName(QStringLiteral("COEFICIENTE")).asString() == QLatin1String("S") ? d.rbAcciones
                                                                                               : d.rbPartesIguales)
        ->setChecked(true);
    ui::runModal(d);
    return d.grabado;
}

// ---------------------------------------------------------------- lines

TfrmGastoPresu::TfrmGastoPresu(QWidget *owner) : QDialog(owner), qryGasto(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmGastoPresu"));
    setWindowTitle(QStringLiteral("Gastos e Ingresos del presupuesto"));
    qryGasto.setSql(QLatin1String(kGasto));
    qryGasto.setCachedUpdates(true);
    updGasto.setInsertSql(QLatin1String(kGastoInsert));
    updGasto.setModifySql(QLatin1String(kGastoModify));
    qryGasto.setUpdateObject(&updGasto);

    cbTipo = new ui::DbComboBox(&dsGasto, QStringLiteral("TIPO"), this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // TIPO takes one of these two texts.
    cbTipo->setEntries({QStringLiteral("GASTO"), QStringLiteral("INGRESO")});
    edDescripcion = new ui::DbEdit(&dsGasto, QStringLiteral("DESCRIPCION"), this);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setMaxLength(40);
    edDescripcion->setUpperCase(true);
    edDescripcion->setMinimumWidth(340);
    edImporte = new ui::DbNumberEdit(&dsGasto, QStringLiteral("EUROIMPORTE"), this);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setDecimals(2);
    edImporte->setMaximumWidth(140);
    edCuenta = new ui::DbEdit(&dsGasto, QStringLiteral("CUENTACONTABLE"), this);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    edCuenta->setMaxLength(7);
    edCuenta->setMaximumWidth(110);
    // The filter limits keys and checks the account when the field loses focus.
    edCuenta->installEventFilter(this);
    bCuenta = Boton(this, "bCuenta", QStringLiteral("..."));
    bCuenta->setToolTip(QStringLiteral("Elegir la cuenta del plan contable"));
    // Without the link function the picker button stays disabled and EligeCuenta returns at once.
    bCuenta->setEnabled(bool(Enlaces().SeleccionaCuentaContableSinFiltro));
    auto *cuenta = new QHBoxLayout;
    cuenta->addWidget(edCuenta);
    cuenta->addWidget(bCuenta);
    cuenta->addStretch();

    bAceptar = Boton(this, "bAceptar", QStringLiteral("&Aceptar"));
    bCerrar = Boton(this, "bCerrar", QStringLiteral("&Cerrar"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Tipo (Gasto/Ingreso)"), cbTipo);
    f->addRow(QStringLiteral("Descripción"), edDescripcion);
    f->addRow(QStringLiteral("Importe"), edImporte);
    f->addRow(QStringLiteral("Cuenta Contable"), cuenta);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bAceptar);
    botones->addWidget(bCerrar);
    auto *v = new QVBoxLayout(this);
    v->addLayout(f);
    v->addLayout(botones);
    v->setSizeConstraint(QLayout::SetFixedSize);
    connect(bAceptar, &QPushButton::clicked, this, [this] { ui::guarded([this] { AceptarClick(); }); });
    connect(bCerrar, &QPushButton::clicked, this, [this] { CerrarClick(); });
    connect(bCuenta, &QPushButton::clicked, this, [this] { ui::guarded([this] { EligeCuenta(); }); });
}

void TfrmGastoPresu::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    cbTipo->setFocus(Qt::OtherFocusReason);
}

bool TfrmGastoPresu::eventFilter(QObject *o, QEvent *e)
{
    if (o == edCuenta && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        const bool tecla = !t.isEmpty() && t.at(0).isPrint();
        // Printable text other than a single digit is swallowed: "4" passes, "a" does not; keys
        // with no printable text, such as arrows or Delete, pass.
        if (tecla && !(t.size() == 1 && t.at(0).isDigit()))
            return true;  // only digits and Backspace are typed
    }
    // Focus-out is checked and then still passed on to the base filter.
    if (o == edCuenta && e->type() == QEvent::FocusOut)
        ui::guarded([this] { SalidaCuenta(); });
    return QDialog::eventFilter(o, e);
}

void TfrmGastoPresu::SalidaCuenta()
{
    const QString cuenta = edCuenta->text().trimmed();
    // An empty account passes here; CompruebaGasto requires one on accept.
    if (cuenta.isEmpty() || TfrmAltaGastos::ExisteCuenta(cuenta))
        return;
    MuestraMensaje(QStringLiteral("La cuenta no está dada de alta"), mtInformation, mbOK);
    if (!Editando(qryGasto))
        qryGasto.edit();
    // The unknown account is cleared in the dataset, so the field shows empty.
    qryGasto.fieldByName(QStringLiteral("CUENTACONTABLE")).clear();
}

void TfrmGastoPresu::EligeCuenta()
{
    const auto &elige = Enlaces().SeleccionaCuentaContableSinFiltro;
    if (!elige)
        return;
    // Edit comes first so the chosen value can be written; an empty choice leaves the account as
    // it was.
    if (!Editando(qryGasto))
        qryGasto.edit();
    const QString cuenta = elige(edCuenta->text().trimmed());
    if (!cuenta.isEmpty())
        qryGasto.fieldByName(QStringLiteral("CUENTACONTABLE")).setValue(cuenta);
}

bool TfrmGastoPresu::CompruebaGasto()
{
    if (edDescripcion->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la descripción"), mtError, mbOK);
        edDescripcion->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The amount rounded to cents must not be zero: 0.004 is refused, negative amounts pass.
    if (db::toCurrency(qryGasto.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble()).roundedToCents().value == 0) {
        MuestraMensaje(QStringLiteral("Debe indicar el importe"), mtError, mbOK);
        edImporte->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (edCuenta->text().trimmed().isEmpty()) {
        MuestraMensaje(QStringLiteral("Debe indicar la cuenta contable"), mtError, mbOK);
        edCuenta->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmGastoPresu::AceptarClick()
{
    bAceptar->setFocus(Qt::OtherFocusReason);  // the control being typed hands over its value
    if (!CompruebaGasto())
        return;
    // applyUpdates runs even without a pending edit, sending the row already in the cache.
    if (Editando(qryGasto))
        qryGasto.post();
    qryGasto.applyUpdates();
    dm->transacion.commitRetaining();
    grabado = true;
    accept();
}

void TfrmGastoPresu::CerrarClick()
{
    if (Editando(qryGasto))
        qryGasto.cancel();
    qryGasto.cancelUpdates();
    reject();
}

bool AltaGastoPresupuesto(int codComunidad, int codPresupuesto, int codConcepto)
{
    TfrmGastoPresu d;
    AbreFila(d.qryGasto, "CODCOMUNIDAD", 0, "CODIGO", 0, true);
    d.qryGasto.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    d.qryGasto.fieldByName(QStringLiteral("CODPRESUPUESTO")).setValue(codPresupuesto);
    d.qryGasto.fieldByName(QStringLiteral("CODCONCEPTO")).setValue(codConcepto);
    // Line codes come from COD_GASTO per association, not per budget.
    d.qryGasto.fieldByName(QStringLiteral("CODIGO")).setValue(Codigo("COD_GASTO", {{"CODCOMUNIDAD", codComunidad}}));
    // COBROAUTOMATICO has no control here, so new lines always get "S"; TIPO starts as "GASTO" and
    // can be changed.
    d.qryGasto.fieldByName(QStringLiteral("COBROAUTOMATICO")).setValue(QStringLiteral("S"));
    d.qryGasto.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("GASTO"));
    ui::runModal(d);
    return d.grabado;
}

bool ModificaGastoPresupuesto(int codComunidad, int codGasto)
{
    TfrmGastoPresu d;
    // The row is looked up by association and line code only.
    if (!AbreFila(d.qryGasto, "CODCOMUNIDAD", codComunidad, "CODIGO", codGasto))
        return false;
    ui::runModal(d);
    return d.grabado;
}
