/*
 * A dialog that adds or changes one GASTOSINGRESOS row. AltaGasto and ModificaGasto prepare
 * qryGasto (an appended row with defaults, or the row by code in edit) and run the dialog modally.
 * The data controls write into that buffered row through dsTabla, and CalculaTotales redisplays
 * VAT, withholding and total whenever an amount changes. Saving validates, stores the computed
 * totals, posts, applies the cached updates through updGasto and commits. The account and supplier
 * fields get key filters, and other modules' pickers are reached through Enlaces().
 */
#include "accounting/frmAltaGastos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "accounting/EnlacesContables.h"
#include "accounting/ReglasGastos.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

namespace {

// Opened only to have the table's fields for the appended row.
const char *const kAlta = "SELECT * FROM GASTOSINGRESOS WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODIGO = 0";
const char *const kModifica = "SELECT * FROM GASTOSINGRESOS WHERE CODIGO = :CODIGO";
// On insert, every column is written, including the paid amounts PreparaAlta sets to zero.
const char *const kInsert =
    "INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, NUMFACTURA, FECHAALTA, CUENTACONTABLE, "
    "CODPROVEEDOR, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROPRINCIPAL, "
    "AEUROIVA, AEUROIRPF, AEUROIMPORTE, FECHACOBRO, CODCUENTACOBRO, REMESA, CODIGOLIQUIDACION, PAGADO_CIERRE) "
    "VALUES (:CODIGO, :CODCOMUNIDAD, :TIPO, :DESCRIPCION, :NUMFACTURA, :FECHAALTA, :CUENTACONTABLE, :CODPROVEEDOR, "
    ":EUROPRINCIPAL, :PORCENTAJEIVA, :PORCENTAJEIRPF, :EUROIVA, :EUROIRPF, :EUROIMPORTE, :AEUROPRINCIPAL, "
    ":AEUROIVA, :AEUROIRPF, :AEUROIMPORTE, :FECHACOBRO, :CODCUENTACOBRO, :REMESA, :CODIGOLIQUIDACION, :PAGADO_CIERRE)";
// The paid parts, the payment and the closing are the database's: a change of the entry
// never writes them back over a payment another workstation has just recorded.
const char *const kModify =
    "UPDATE GASTOSINGRESOS SET TIPO = :TIPO, DESCRIPCION = :DESCRIPCION, NUMFACTURA = :NUMFACTURA, "
    "FECHAALTA = :FECHAALTA, CUENTACONTABLE = :CUENTACONTABLE, CODPROVEEDOR = :CODPROVEEDOR, "
    "EUROPRINCIPAL = :EUROPRINCIPAL, PORCENTAJEIVA = :PORCENTAJEIVA, PORCENTAJEIRPF = :PORCENTAJEIRPF, "
    "EUROIVA = :EUROIVA, EUROIRPF = :EUROIRPF, EUROIMPORTE = :EUROIMPORTE WHERE CODIGO = :OLD_CODIGO";
const char *const kRefresh = "SELECT * FROM GASTOSINGRESOS WHERE CODIGO = :CODIGO";
const char *const kProveedores = "SELECT CODIGO, EMPRESA FROM PROVEEDORES ORDER BY EMPRESA";
// A count above zero means the account exists in the chart.
const char *const kExisteCuenta = "SELECT COUNT(*) FROM CONTA_CUENTAS WHERE CUENTA = :CUENTA";

// Runs `accion` on a key press of the widget; true from it takes the key.
class Teclas : public QObject {
public:
    // The filter is a child of the widget, so it is destroyed with it.
    Teclas(QWidget *w, std::function<bool(QKeyEvent *)> accion) : QObject(w), accion_(std::move(accion))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A key is consumed only when the action returns true. Focus-out runs alSalir and still
        // passes the event on.
        if (e->type() == QEvent::KeyPress && accion_(static_cast<QKeyEvent *>(e)))
            return true;
        if (e->type() == QEvent::FocusOut && alSalir)
            ui::guarded(alSalir);
        return QObject::eventFilter(o, e);
    }
    std::function<void()> alSalir;

private:
    std::function<bool(QKeyEvent *)> accion_;
};

// The amount an edit shows, read with its own "." rule (0 while it is none: the totals
// shown; the save refuses it).
double Numero(const ui::DbNumberEdit *ed)
{
    return ed->value();
}

// A read-only, unfocusable, right-aligned box for the computed totals; it is not bound to the row.
QLineEdit *Resultado(const char *nombre, QWidget *padre)
{
    auto *ed = new QLineEdit(padre);
    ed->setObjectName(QLatin1String(nombre));
    ed->setReadOnly(true);
    ed->setFocusPolicy(Qt::NoFocus);
    ed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ed->setMaximumWidth(160);
    return ed;
}

bool Editando(const db::Query &q)
{
    // Lets callers call edit() only when the row is not already in edit or insert.
    return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

TfrmAltaGastos::TfrmAltaGastos(QWidget *owner)
    : TwndAltaModiSQL(owner),
      qryGasto(&dm->datos, &dm->transacion),
      updGasto(QLatin1String(kInsert), QLatin1String(kModify), QString(), QLatin1String(kRefresh)),
      qryProveedores(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmAltaGastos"));
    // With cached updates, post only stores the row locally, and applyUpdates in SpeedButton2Click
    // sends it through updGasto. CODIGO is taken from GEN_GASTOS when the row is posted.
    qryGasto.setCachedUpdates(true);
    qryGasto.setUpdateObject(&updGasto);
    qryGasto.setGeneratorField(QStringLiteral("CODIGO"), QStringLiteral("GEN_GASTOS"), db::GeneratorApply::OnPost);
    qryProveedores.setSql(QLatin1String(kProveedores));
    Tabla = &qryGasto;
    dsTabla.setDataSet(&qryGasto);

    cbTipo = new ui::DbComboBox(&dsTabla, QStringLiteral("TIPO"), panDatos);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->setEntries({QStringLiteral("GASTO"), QStringLiteral("INGRESO")});
    cbTipo->setMaximumWidth(200);
    edFechaAlta = new ui::DbDateEdit(&dsTabla, QStringLiteral("FECHAALTA"), panDatos);
    edFechaAlta->setObjectName(QStringLiteral("edFechaAlta"));
    edFechaAlta->setMaximumWidth(200);
    edFactura = new ui::DbEdit(&dsTabla, QStringLiteral("NUMFACTURA"), panDatos);
    edFactura->setObjectName(QStringLiteral("edFactura"));
    edFactura->setUpperCase(true);
    edFactura->setMaxLength(20);
    edFactura->setMaximumWidth(260);
    edDescripcion = new ui::DbEdit(&dsTabla, QStringLiteral("DESCRIPCION"), panDatos);
    edDescripcion->setObjectName(QStringLiteral("edDescripcion"));
    edDescripcion->setUpperCase(true);
    edDescripcion->setMaxLength(40);
    edDescripcion->setMinimumWidth(380);
    edCuenta = new ui::DbEdit(&dsTabla, QStringLiteral("CUENTACONTABLE"), panDatos);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    edCuenta->setMaxLength(7);
    edCuenta->setMaximumWidth(120);
    bCuenta = new QPushButton(QStringLiteral("..."), panDatos);
    bCuenta->setObjectName(QStringLiteral("bCuenta"));
    bCuenta->setToolTip(QStringLiteral("Elegir la cuenta del plan contable (F2)"));
    bCuenta->setFocusPolicy(Qt::NoFocus);
    bCuenta->setFixedWidth(40);
    edBase = new ui::DbNumberEdit(&dsTabla, QStringLiteral("EUROPRINCIPAL"), panDatos);
    edBase->setObjectName(QStringLiteral("edBase"));
    edBase->setDotIsComma(PuntoEsComaDecimal());
    edPorcentajeIva = new ui::DbNumberEdit(&dsTabla, QStringLiteral("PORCENTAJEIVA"), panDatos);
    edPorcentajeIva->setObjectName(QStringLiteral("edPorcentajeIva"));
    edPorcentajeIrpf = new ui::DbNumberEdit(&dsTabla, QStringLiteral("PORCENTAJEIRPF"), panDatos);
    edPorcentajeIrpf->setObjectName(QStringLiteral("edPorcentajeIrpf"));
    for (QLineEdit *ed : {static_cast<QLineEdit *>(edBase), static_cast<QLineEdit *>(edPorcentajeIva),
                          static_cast<QLineEdit *>(edPorcentajeIrpf)})
        ed->setMaximumWidth(160);
    cbProveedor = new ui::DbLookupCombo(&dsTabla, QStringLiteral("CODPROVEEDOR"), &dsProveedores, QStringLiteral("CODIGO"),
                                        QStringLiteral("EMPRESA"), panDatos);
    cbProveedor->setObjectName(QStringLiteral("cbProveedor"));
    cbProveedor->setMinimumWidth(300);
    bProveedor = new QPushButton(QStringLiteral("..."), panDatos);
    bProveedor->setObjectName(QStringLiteral("bProveedor"));
    bProveedor->setToolTip(QStringLiteral("Fichero de proveedores"));
    bProveedor->setFocusPolicy(Qt::NoFocus);
    bProveedor->setFixedWidth(40);
    edIva = Resultado("edIva", panDatos);
    edIrpf = Resultado("edIrpf", panDatos);
    edTotal = Resultado("edTotal", panDatos);

    // Puts a field and its "..." button on one form row, left-aligned.
    auto conBoton = [this](QWidget *w, QPushButton *b) {
        auto *fila = new QWidget(panDatos);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w);
        h->addWidget(b);
        h->addStretch();
        return fila;
    };
    auto *f = new QFormLayout(panDatos);
    f->addRow(QStringLiteral("Tipo"), cbTipo);
    f->addRow(QStringLiteral("Fecha Alta"), edFechaAlta);
    f->addRow(QStringLiteral("Factura"), edFactura);
    f->addRow(QStringLiteral("Documento"), edDescripcion);
    f->addRow(QStringLiteral("Cuenta Contable"), conBoton(edCuenta, bCuenta));
    f->addRow(QStringLiteral("Base"), edBase);
    f->addRow(QStringLiteral("%iva/igic"), edPorcentajeIva);
    f->addRow(QStringLiteral("% irpf"), edPorcentajeIrpf);
    f->addRow(QStringLiteral("Proveedor"), conBoton(cbProveedor, bProveedor));
    f->addRow(QStringLiteral("Iva/igic/ipsi"), edIva);
    f->addRow(QStringLiteral("irpf"), edIrpf);
    f->addRow(QStringLiteral("Importe Total"), edTotal);

    // The pickers of other parts of the program, while they are bound.
    bCuenta->setEnabled(bool(Enlaces().SeleccionaCuentaContableSinFiltro));
    bProveedor->setEnabled(bool(Enlaces().MostrarProveedores));
    ui::onClick(bCuenta, [this] { EligeCuenta(true); });
    ui::onClick(bProveedor, [this] { AbreProveedores(); });

    // The totals follow every keystroke in the base and both percentages.
    for (QLineEdit *ed : {static_cast<QLineEdit *>(edBase), static_cast<QLineEdit *>(edPorcentajeIva),
                          static_cast<QLineEdit *>(edPorcentajeIrpf)})
        connect(ed, &QLineEdit::textChanged, this, [this] { CalculaTotales(); });

    // The account takes digits, "." and "/"; any other character rubs out as Backspace.
    auto *cuenta = new Teclas(edCuenta, [this](QKeyEvent *k) {
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
            ui::guarded([this] { EligeCuenta(false); });
            return true;
        }
        const QString t = k->text();
        const bool atajo = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (atajo || t.isEmpty() || !t[0].isPrint() || t[0].isDigit() || t == QLatin1String(".") ||
            t == QLatin1String("/"))
            return false;
        QKeyEvent borra(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edCuenta, &borra);
        return true;
    });
    // Leaving the account field checks that it exists.
    cuenta->alSalir = [this] { SalidaCuenta(); };
    // Backspace in the supplier takes the supplier away.
    new Teclas(cbProveedor, [this](QKeyEvent *k) {
        if (k->key() != Qt::Key_Backspace)
            return false;
        ui::guarded([this] {
            if (!Editando(qryGasto))
                qryGasto.edit();
            qryGasto.fieldByName(QStringLiteral("CODPROVEEDOR")).clear();
        });
        return true;
    });
}

// Also sets the association, GASTO, today's date and zero paid amounts. A new entry therefore
// starts unpaid, and Pagado() is false for it.
void TfrmAltaGastos::PreparaAlta(int codComunidad)
{
    cCodcomunidad = codComunidad;
    Tipo = fmAlta;
    qryGasto.close();
    qryGasto.setSql(QLatin1String(kAlta));
    qryGasto.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryGasto.open();
    qryGasto.append();
    qryGasto.fieldByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    qryGasto.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("GASTO"));
    qryGasto.fieldByName(QStringLiteral("FECHAALTA")).setValue(QDate::currentDate());
    for (const char *c : {"AEUROPRINCIPAL", "AEUROIVA", "AEUROIRPF", "AEUROIMPORTE"})
        qryGasto.fieldByName(QLatin1String(c)).setValue(0.0);
}

void TfrmAltaGastos::PreparaModificacion(int codigo)
{
    Tipo = fmModificacion;
    qryGasto.close();
    qryGasto.setSql(QLatin1String(kModifica));
    qryGasto.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    qryGasto.open();
    // The association is taken from the row itself, replacing any value set before this call.
    cCodcomunidad = qryGasto.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    qryGasto.edit();
}

bool TfrmAltaGastos::Pagado() const
{
    // fieldByName and isEmpty are called through a const_cast because they are not const.
    auto &q = const_cast<db::Query &>(qryGasto);
    // The row counts as paid once its paid total, rounded to cents, is above zero.
    return q.isOpen() && !q.isEmpty() &&
           db::toCurrency(q.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble()).roundedToCents().value > 0;
}

void TfrmAltaGastos::FormShow()
{
    TwndAltaModiSQL::FormShow();
    const QString titulo = Tipo == fmAlta ? QStringLiteral(" Alta de Gastos") : QStringLiteral(" Modificación de Gastos");
    Titulo->setText(titulo);
    setWindowTitle(titulo);
    cbTipo->setFocus(Qt::OtherFocusReason);
    // A paid entry keeps its type, date, account and amounts locked. Only the invoice number,
    // description and supplier stay editable, and the focus starts on the description.
    if (Pagado()) {
        for (QWidget *w : std::initializer_list<QWidget *>{cbTipo, edFechaAlta, edCuenta, bCuenta, edBase,
                                                            edPorcentajeIva, edPorcentajeIrpf})
            w->setEnabled(false);
        edDescripcion->setFocus(Qt::OtherFocusReason);
        edDescripcion->selectAll();
    }
    // The supplier list is reopened on each show so it lists the current suppliers.
    qryProveedores.close();
    qryProveedores.open();
    CalculaTotales();
}

void TfrmAltaGastos::CalculaTotales()
{
    // Display only: the row gets these amounts only when saved.
    const TotalesGasto t = CalculaTotalesGasto(Numero(edBase), Numero(edPorcentajeIva), Numero(edPorcentajeIrpf));
    edIva->setText(ui::formatNumber(t.iva.toDouble(), 2));
    edIrpf->setText(ui::formatNumber(t.irpf.toDouble(), 2));
    edTotal->setText(ui::formatNumber(t.total.toDouble(), 2));
}

bool TfrmAltaGastos::ExisteCuenta(const QString &cuenta)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kExisteCuenta));
    q.paramByName(QStringLiteral("CUENTA")).setValue(cuenta.trimmed());
    q.open();
    return q.field(0).asInteger() > 0;
}

// Maps a field name from ValidaGasto to its control; an empty or unknown name gives null, and no
// focus moves.
QWidget *TfrmAltaGastos::Control(const QString &campo) const
{
    if (campo == QLatin1String("TIPO"))
        return cbTipo;
    if (campo == QLatin1String("DESCRIPCION"))
        return edDescripcion;
    if (campo == QLatin1String("CUENTACONTABLE"))
        return edCuenta;
    if (campo == QLatin1String("EUROPRINCIPAL"))
        return edBase;
    if (campo == QLatin1String("CODPROVEEDOR"))
        return cbProveedor;
    return nullptr;
}

// The order is: number formats, then ValidaGasto's checks, then the database lookup of the
// account. The first failure stops the save.
bool TfrmAltaGastos::validar()
{
    // An amount that is no amount is refused as such, never read as 0.
    for (ui::DbNumberEdit *n : {edBase, edPorcentajeIva, edPorcentajeIrpf})
        if (!n->check())
            return false;
    EntradaGasto e;
    e.tipo = cbTipo->currentText();
    e.descripcion = edDescripcion->text();
    e.cuenta = edCuenta->text();
    e.base = Numero(edBase);
    // ValidaGasto wants the withholding amount, not its rate. Example: base 200 at 15 % gives
    // 30.00, which is above zero, so a supplier is required.
    e.irpf = CalculaTotalesGasto(e.base, 0, Numero(edPorcentajeIrpf)).irpf.toDouble();
    e.conProveedor = !qryGasto.fieldByName(QStringLiteral("CODPROVEEDOR")).isNull();
    const FalloGasto fallo = ValidaGasto(e);
    if (!fallo.mensaje.isEmpty()) {
        MuestraMensaje(fallo.mensaje, mtError, mbOK);
        if (QWidget *w = Control(fallo.campo))
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!ExisteCuenta(e.cuenta)) {
        MuestraMensaje(QStringLiteral("La cuenta no está dada de alta"), mtError, mbOK);
        // The unknown account is cleared, so the next try stops at the empty-account check.
        qryGasto.fieldByName(QStringLiteral("CUENTACONTABLE")).clear();
        return false;
    }
    return true;
}

void TfrmAltaGastos::SalidaCuenta()
{
    // An empty account is left for validar to report. Outside edit or insert nothing is checked.
    if (!Editando(qryGasto) || edCuenta->text().trimmed().isEmpty() || ExisteCuenta(edCuenta->text()))
        return;
    qryGasto.fieldByName(QStringLiteral("CUENTACONTABLE")).clear();
    MuestraMensaje(QStringLiteral("La cuenta no está dada de alta"), mtError, mbOK);
}

void TfrmAltaGastos::EligeCuenta(bool alBoton)
{
    const auto &elige = Enlaces().SeleccionaCuentaContableSinFiltro;
    if (!elige || !edCuenta->isEnabled())
        return;
    if (!Editando(qryGasto))
        qryGasto.edit();
    // The picker starts from the typed text. An empty answer leaves the field as it was.
    const QString cuenta = elige(edCuenta->text().trimmed());
    if (!cuenta.isEmpty())
        qryGasto.fieldByName(QStringLiteral("CUENTACONTABLE")).setValue(cuenta);
    // From the button the focus moves on to the base; F2 leaves it on the account.
    if (alBoton)
        edBase->setFocus(Qt::OtherFocusReason);
}

void TfrmAltaGastos::AbreProveedores()
{
    // Nothing happens while no supplier window is bound.
    if (!Enlaces().MostrarProveedores)
        return;
    Enlaces().MostrarProveedores();
    // Reopened so a supplier just added there shows in the combo.
    qryProveedores.close();
    qryProveedores.open();
}

void TfrmAltaGastos::SpeedButton2Click()
{
    edDescripcion->setFocus(Qt::OtherFocusReason);  // the control being edited hands over its value
    if (!validar())
        return;
    // The totals are recomputed from the edits rather than read back from the display boxes.
    const TotalesGasto t = CalculaTotalesGasto(Numero(edBase), Numero(edPorcentajeIva), Numero(edPorcentajeIrpf));
    if (!Editando(qryGasto))
        qryGasto.edit();
    qryGasto.fieldByName(QStringLiteral("EUROIVA")).setValue(t.iva.toDouble());
    qryGasto.fieldByName(QStringLiteral("EUROIRPF")).setValue(t.irpf.toDouble());
    qryGasto.fieldByName(QStringLiteral("EUROIMPORTE")).setValue(t.total.toDouble());
    qryGasto.fieldByName(QStringLiteral("DESCRIPCION")).setValue(edDescripcion->text().trimmed());
    // The order matters: the row must be posted before applyUpdates sends it, and only then is the
    // transaction committed.
    qryGasto.post();
    qryGasto.applyUpdates();
    dm->transacion.commitRetaining();
    // grabado tells FormCloseQuery not to cancel and tells the caller the row was saved.
    grabado = true;
    close();
}

void TfrmAltaGastos::SpeedButton1Click()
{
    grabado = false;
    // Dropping the pending row here keeps an edit from staying open on the shared query.
    if (Editando(qryGasto))
        qryGasto.cancel();
    close();
}

bool TfrmAltaGastos::FormCloseQuery()
{
    // No close question here: what was not saved is dropped.
    if (!grabado && Editando(qryGasto))
        qryGasto.cancel();
    // Closing is never refused.
    return true;
}

bool TfrmAltaGastos::FormKeyPress(QKeyEvent *key)
{
    // Enter saves from any field, the same as the save button.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ui::guarded([this] { SpeedButton2Click(); });
        return true;
    }
    return false;
}

void AltaGasto(int codComunidad, bool &grabado, int *codigo)
{
    TfrmAltaGastos d;
    d.PreparaAlta(codComunidad);
    ui::runModal(d);
    grabado = d.grabado;
    if (codigo)
        *codigo = grabado ? d.qryGasto.fieldByName(QStringLiteral("CODIGO")).asInteger() : 0;
}

void ModificaGasto(int codComunidad, int codigo, bool &grabado)
{
    TfrmAltaGastos d;
    // PreparaModificacion replaces this with the row's own association.
    d.cCodcomunidad = codComunidad;
    d.PreparaModificacion(codigo);
    ui::runModal(d);
    grabado = d.grabado;
}
