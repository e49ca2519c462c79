/*
 * Records a manual payment, either of a receipt or of an expense or income entry. PideCobro builds
 * the dialog, sets exactly one of cCodRecaudacion and cCodGasto, then calls Abre, which picks its
 * stored procedure by cCodGasto, so the codes must be set first. Abre proposes the pending amount
 * and today's date and loads the association's accounts. bDarCobroClick checks the date, then the
 * amount, then branches. An expense goes straight to DARCOBROGASTO and is committed at once. A
 * receipt also needs a positive amount and an account, and is recorded inside PasoRecibo. Acepta
 * turns true only after the chosen branch has recorded the payment.
 */
#include "receipts/frmDarcobro.h"

#include <optional>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Tdm.h"
#include "core/frmMensajes.h"
#include "members/ControlesListado.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"
#include "receipts/ComandosRecibo.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmCuentasCli.h"

namespace {

// CODCOMUNIDAD is filled by Abre. The CODIGO column is what locate, CuentaActual and the picker's
// answer use to find an account.
const char *const kCuentas =
    "SELECT CODIGO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3 FROM COMUN_CUENTASCLIENTE "
    "WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODIGO";
// The two lower bounds for the payment date. error() runs this one for an expense or income entry,
// and the next one for a receipt.
const char *const kFechaGasto = "SELECT FECHAALTA FROM GASTOSINGRESOS WHERE CODIGO = :CODIGO";
const char *const kFechaRecibo = "SELECT FECHAEMISION FROM VOLUNTA WHERE CODRECAUDACION = :CODIGO";
// What an expense or income still owes, as the database holds it now; null for an entry
// without an amount, which takes any payment.
const char *const kPendienteGasto =
    "SELECT (CENTIMOS(EUROIMPORTE) - CENTIMOS(AEUROIMPORTE)) / 100.0 FROM GASTOSINGRESOS "
    "WHERE CODIGO = :CODIGO AND CENTIMOS(EUROIMPORTE) > 0";

// The messages are shown through MuestraMensaje. The two "antes" texts carry a line break so the
// message fits.
const char *const kAntesEmision = "La fecha de pago no puede ser anterior a la fecha de emisión \r\ndel recibo";
const char *const kAntesAlta = "La fecha de pago no puede ser anterior a la fecha de alta \r\nde la factura";
const char *const kFechaMal = "La fecha de cobro no es correcta";
const char *const kImporteMal = "El importe a cobrar no es correcto";
const char *const kSinImporte = "El importe del cobro debe ser mayor que cero";
const char *const kExceso = "Está intentado dar un cobro de mas importe del pendiente";
const char *const kSinCuentaCobro = "Debe indicar la cuenta bancaria en la que se cobra el recibo";

}  // namespace

namespace {

// Runs one of the date queries for `codigo`. It returns an invalid QDate when no row matches or
// the column is null; CompruebaFechaCobro then applies no lower bound.
QDate Fecha(const char *sql, int codigo)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? QDate() : q.field(0).asDate();
}

// Gives no value when the entry is missing or its amount is not above zero, because of the WHERE.
// The caller then applies no ceiling, so any payment passes this check.
std::optional<db::Currency> PendienteGasto(int codigo)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kPendienteGasto));
    q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    q.open();
    if (q.isEmpty() || q.field(0).isNull())
        return std::nullopt;
    return db::toCurrency(q.field(0).asDouble()).roundedToCents();
}

}  // namespace

// The payment date is checked first. A payment on the bound day itself passes, because only a day
// before it fails. Example: desde is 10 March and pago is 9 March; this gives kAntesAlta when
// gasto is set, otherwise kAntesEmision.
QString CompruebaFechaCobro(const QDate &pago, const QDate &desde, bool gasto)
{
    if (!pago.isValid())
        return QString::fromUtf8(kFechaMal);
    if (desde.isValid() && pago < desde)
        return QString::fromUtf8(gasto ? kAntesAlta : kAntesEmision);
    return {};
}

// Both values are divided by 100 before they are compared. With integer values, 5099 against 5000
// gives 50 against 50, which is not an excess.
bool CobroExcedePendiente(db::Currency importe, db::Currency pendiente)
{
    return importe.value / 100 > pendiente.value / 100;
}

// CustomizeWindowHint with only WindowTitleHint shows a title bar without a close button. The
// dialog is therefore left through Cancelar or Dar Cobro.
TfrmDarcobro::TfrmDarcobro(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      qryCuentas(&dm->datos, &dm->transacion)
{
    setObjectName(QStringLiteral("frmDarcobro"));
    setWindowTitle(QStringLiteral("Dar Cobro"));
    qryCuentas.setSql(QLatin1String(kCuentas));

    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *pagina = new QWidget;
    auto *form = new QFormLayout(pagina);
    edFecha = EditFecha(pagina, "edFecha");
    form->addRow(QStringLiteral("Fecha de Cobro"), edFecha);
    edImporte = new ui::AmountEdit(pagina);
    edImporte->setObjectName(QStringLiteral("edImporte"));
    edImporte->setMaximumWidth(140);
    edImporte->setDotIsComma(true);
    form->addRow(QStringLiteral("Importe a Cobrar"), edImporte);
    auto *filaCuenta = new QHBoxLayout;
    edCuenta = new QLineEdit(pagina);
    edCuenta->setObjectName(QStringLiteral("edCuenta"));
    // The account is never typed. It changes only through bCuenta and shows the current row of
    // qryCuentas through MuestraCuenta.
    edCuenta->setReadOnly(true);
    edCuenta->setFocusPolicy(Qt::NoFocus);
    edCuenta->setMinimumWidth(300);
    bCuenta = new QPushButton(QStringLiteral("..."), pagina);
    bCuenta->setObjectName(QStringLiteral("bCuenta"));
    bCuenta->setToolTip(QStringLiteral("Elegir la cuenta de ingreso"));
    filaCuenta->addWidget(edCuenta, 1);
    filaCuenta->addWidget(bCuenta);
    form->addRow(QStringLiteral("Cuenta de Ingreso"), filaCuenta);
    PageControl1->addTab(pagina, QStringLiteral("Datos del pago"));
    raiz->addWidget(PageControl1);
    const auto botones = ui::addButtonRow(raiz, this, {{"bDarCobro", QStringLiteral("&Dar Cobro")},
                                                       {"bCancelar", QStringLiteral("&Cancelar")}});
    bDarCobro = botones[0];
    bCancelar = botones[1];
    // Enter in the fields triggers Dar Cobro.
    bDarCobro->setDefault(true);

    ui::onClick(bCuenta, [this] { bCuentaClick(); });
    ui::onClick(bDarCobro, [this] { bDarCobroClick(); });
    ui::onClick(bCancelar, [this] {
        Acepta = false;
        reject();
    });
}

// Runs DAMEDATOSGASTOS or DAMEDATOS by cCodGasto and reads its DEUROIMPORTE output as the pending
// amount. That amount is kept in ImportePendiente, and the receipt branch checks against it again
// later.
void TfrmDarcobro::Abre(int comunidad, int cuenta)
{
    cCodComunidad = comunidad;
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QLatin1String(cCodGasto ? "DAMEDATOSGASTOS" : "DAMEDATOS"));
    sp.prepare();
    if (cCodGasto)
        sp.paramByName(QStringLiteral("ICODGASTO")).setValue(cCodGasto);
    else
        sp.paramByName(QStringLiteral("ICODRECAUDACION")).setValue(cCodRecaudacion);
    sp.execProc();
    ImportePendiente = db::toCurrency(sp.paramByName(QStringLiteral("DEUROIMPORTE")).asDouble());
    edImporte->setText(ui::formatNumber(ImportePendiente.toDouble(), 2, false));
    edFecha->setText(ui::formatDate(QDate::currentDate()));

    qryCuentas.close();
    qryCuentas.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    qryCuentas.open();
    // The caller's account becomes current when it exists, and MuestraCuenta shows whatever row is
    // current.
    qryCuentas.locate(QStringLiteral("CODIGO"), cuenta);
    MuestraCuenta();
}

// Selecting the proposed amount lets the user type over it directly.
void TfrmDarcobro::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    edImporte->setFocus();
    edImporte->selectAll();
}

// The field is cleared when the association has no accounts or the query is closed. Otherwise the
// six account parts are joined with spaces.
void TfrmDarcobro::MuestraCuenta()
{
    if (!qryCuentas.isOpen() || qryCuentas.isEmpty()) {
        edCuenta->clear();
        return;
    }
    QStringList partes;
    for (const char *campo : {"IBAN", "BANCO", "SUCURSAL", "CUENTA1", "CUENTA2", "CUENTA3"})
        partes << qryCuentas.fieldByName(QLatin1String(campo)).asString();
    edCuenta->setText(partes.join(QLatin1Char(' ')));
}

// Gives 0 when there is no account. The receipt branch refuses 0, and the expense branch passes it
// on to DARCOBROGASTO.
int TfrmDarcobro::CuentaActual()
{
    return qryCuentas.isOpen() && !qryCuentas.isEmpty() ? qryCuentas.fieldByName(QStringLiteral("CODIGO")).asInteger()
                                                         : 0;
}

// The picker returns the code as text. Nothing changes when it is cancelled. The query is reopened
// with its CODCOMUNIDAD parameter unchanged.
void TfrmDarcobro::bCuentaClick()
{
    QString cuenta;
    bool aceptado = false;
    TfrmCuentasCli::DameCuenta(cCodComunidad, cuenta, aceptado);
    if (!aceptado)
        return;
    qryCuentas.close();
    qryCuentas.open();  // the picker may have added an account
    qryCuentas.locate(QStringLiteral("CODIGO"), cuenta.toInt());
    MuestraCuenta();
}

// The lower bound is read from the database on every click, not when the dialog opened.
bool TfrmDarcobro::error()
{
    const QDate desde = cCodGasto ? Fecha(kFechaGasto, cCodGasto) : Fecha(kFechaRecibo, cCodRecaudacion);
    const QString mensaje = CompruebaFechaCobro(FechaDe(edFecha), desde, cCodGasto != 0);
    if (mensaje.isEmpty())
        return false;
    MuestraMensaje(mensaje, mtError, mbOK);
    edFecha->setFocus();
    return true;
}

// Fails only when the text does not parse. The sign and size of the amount are checked by the
// caller.
bool TfrmDarcobro::LeeImporte(db::Currency &importe)
{
    bool ok = false;
    const double valor = edImporte->value(&ok);
    if (!ok) {
        MuestraMensaje(QString::fromUtf8(kImporteMal), mtError, mbOK);
        edImporte->setFocus();
        return false;
    }
    importe = db::toCurrency(valor).roundedToCents();  // the database keeps whole cents
    return true;
}

// The order is date, amount, then the branch for the entry or the receipt. Any failure shows its
// message, moves the focus, and leaves the dialog open.
void TfrmDarcobro::bDarCobroClick()
{
    if (error())
        return;
    db::Currency importe;
    if (!LeeImporte(importe))
        return;
    const QDate fecha = FechaDe(edFecha);
    const int cuenta = CuentaActual();
    if (cCodGasto) {
        // An expense or income is paid up to what it owes, as a receipt is; DARCOBROGASTO checks again under its lock.
        const std::optional<db::Currency> pendiente = PendienteGasto(cCodGasto);
        // With no value from PendienteGasto, no ceiling applies here.
        if (pendiente && CobroExcedePendiente(importe, *pendiente)) {
            MuestraMensaje(QString::fromUtf8(kExceso), mtError, mbOK);
            edImporte->setFocus();
            return;
        }
        db::StoredProc sp(&dm->datos, &dm->transacion);
        sp.setStoredProcName(QStringLiteral("DARCOBROGASTO"));
        sp.prepare();
        sp.paramByName(QStringLiteral("CODGASTO")).setValue(cCodGasto);
        sp.paramByName(QStringLiteral("FECHACOBRO")).setValue(fecha);
        sp.paramByName(QStringLiteral("EUROIMPORTE")).setValue(importe);
        sp.paramByName(QStringLiteral("CODCUENTACLI")).setValue(cuenta);
        sp.execProc();
        // The expense payment is committed right away, without PasoRecibo or a history row.
        dm->transacion.commitRetaining();
    } else {
        // The amount is already rounded by LeeImporte. Zero and negative amounts are refused for a
        // receipt.
        if (importe.roundedToCents().value <= 0) {
            MuestraMensaje(QString::fromUtf8(kSinImporte), mtError, mbOK);
            edImporte->setFocus();
            return;
        }
        // A payment goes into one of the association's accounts, with its movement: never
        // into none (DARCOBRO refuses one that does not exist as well).
        if (cuenta == 0) {
            MuestraMensaje(QString::fromUtf8(kSinCuentaCobro), mtError, mbOK);
            bCuenta->setFocus();
            return;
        }
        // PasoRecibo runs the lambda as one step. When hecho is false, the dialog stays open and
        // Acepta stays false.
        const bool hecho = PasoRecibo([&] {
            // What is pending now, under the receipt's lock, not what the dialog read.
            ReciboActual r;
            // When the receipt cannot be read under its lock, the step ends before anything is
            // written.
            if (!LeeReciboBloqueado(cCodRecaudacion, r))
                return false;
            // An amount over either the pending amount read now under the lock or the one read in
            // Abre is refused. Example: Abre read 50.00 and another payment of 20.00 was made
            // meanwhile, so r.pendiente() is 30.00 and a payment of 40.00 is refused.
            if (CobroExcedePendiente(importe, r.pendiente()) || CobroExcedePendiente(importe, ImportePendiente)) {
                MuestraMensaje(QString::fromUtf8(kExceso), mtError, mbOK);
                return false;
            }
            // When this returns false, the step ends before DARCOBRO.
            if (!ConfirmaReciboEnFichero(cCodRecaudacion, QStringLiteral("¿Desea darlo como cobrado igualmente?")))
                return false;
            db::StoredProc sp(&dm->datos, &dm->transacion);
            sp.setStoredProcName(QStringLiteral("DARCOBRO"));
            sp.prepare();
            sp.paramByName(QStringLiteral("CODRECAUDACION")).setValue(cCodRecaudacion);
            sp.paramByName(QStringLiteral("FECHACOBRO")).setValue(fecha);
            sp.paramByName(QStringLiteral("EUROIMPORTE")).setValue(importe);
            sp.paramByName(QStringLiteral("CODCUENTACLI")).setValue(cuenta);
            sp.execProc();
            // The history row uses the same date, amount and account as DARCOBRO, in the same
            // step.
            EscribeHistorico(cCodRecaudacion, fecha, QStringLiteral("Cobro manual"), importe, cuenta);
            return true;
        });
        if (!hecho)
            return;
    }
    // Reached only after one of the branches has recorded the payment.
    Acepta = true;
    accept();
}

namespace {

// The code that is not wanted is passed as 0, so Abre and bDarCobroClick branch on cCodGasto
// alone.
void PideCobro(int comunidad, int cuenta, int recibo, int gasto, bool &acepta)
{
    TfrmDarcobro w;
    w.cCodRecaudacion = recibo;
    w.cCodGasto = gasto;
    w.Abre(comunidad, cuenta);
    ui::runModal(w);
    acepta = w.Acepta;
}

}  // namespace

void PideCobroRecibo(int codComunidad, int codCuentaCobro, int codRecaudacion, bool &acepta)
{
    PideCobro(codComunidad, codCuentaCobro, codRecaudacion, 0, acepta);
}

void PideCobroGasto(int codComunidad, int codCuenta, int codGasto, bool &acepta)
{
    PideCobro(codComunidad, codCuenta, 0, codGasto, acepta);
}
