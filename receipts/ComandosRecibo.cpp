/*
 * Receipt commands shared by the windows that list receipts: paying, returning to the bank,
 * cancelling a payment, deleting, exporting and printing. Each change runs through PasoRecibo, a
 * savepoint on the data module's shared transaction. Inside it, LeeReciboBloqueado re-reads the
 * receipt with a row lock, then come the checks, the questions and the stored procedures. The step
 * returns true to keep its writes and false to undo them, and a lock held elsewhere ends it with a
 * message. The outcome comes back as ResultadoRecibo: Nada when nothing was done, Rechazado when a
 * rule refused with a message, Hecho when something was written.
 */
#include "receipts/ComandosRecibo.h"


#include <QAction>
#include <QMenu>
#include <initializer_list>
#include <utility>

#include "core/ExportaRejilla.h"
#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "core/frmImprimir.h"
#include "core/frmMensajes.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Window.h"
#include "receipts/RemesasSepa.h"
#include "receipts/SentenciasRemesa.h"
#include "receipts/frmDarcobro.h"
#include "receipts/frmDevolucion.h"

namespace {

// WITH LOCK takes the row lock in the current transaction, so no other session can change the
// receipt until the step ends.
const char *const kReciboBloqueado =
    "SELECT CODRECAUDACION, CODCOMUNIDAD, CODCLIENTE, CODCUENTACOBRO, CODREMESAS, EUROIMPORTE, AEUROIMPORTE, "
    "FECHABAJA, FECHAEMISION, DEVUELTO, BANCO FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION WITH LOCK";
// Read without a lock, after a change made inside a step that already holds the receipt's lock.
const char *const kPagado = "SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";
// The payment a bank return would take back (COBRO_DEL_BANCO), or null.
const char *const kCobroDelBanco = "SELECT COBRO_DEL_BANCO(:CODRECAUDACION) FROM RDB$DATABASE";
// The client's balance over all entries on account, 0 when there are none.
const char *const kSaldoEntregas =
    "SELECT COALESCE(SUM(CENTIMOS(SALDO)), 0) / 100.0 FROM COMPENSACIONES WHERE CODPROPIETARIO = :CODCLIENTE";
// The return writes its own columns only: the amounts SPGASTO_DEVOLUCION has just raised stay.
const char *const kMarcaDevuelto =
    "UPDATE VOLUNTA SET DEVUELTO = 'S', FECHADEVOLUCION = :FECHADEVOLUCION, MOTIVODEVOLUCION = :MOTIVODEVOLUCION "
    "WHERE CODRECAUDACION = :CODRECAUDACION";
const char *const kBorra = "DELETE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";

const char *const kYaDevuelto = "A este recibo ya se le ha aplicado la devolución";
const char *const kNoDomiciliado = "Este recibo no está domiciliado";
const char *const kDevolucionSinCobro = "No se puede aplicar la devolución porque no está cobrado";
const char *const kDevolucionSinCobroBanco =
    "No se puede aplicar la devolución porque el banco no ha cobrado este recibo: está pagado de otra forma "
    "(en la oficina o con entregas a cuenta)";
const char *const kNoCobrado = "Este registro no está cobrado";
const char *const kAnular = "¿Desea eliminar el cobro al recibo seleccionado?";
const char *const kBorrarCobrado =
    "El recibo no se puede eliminar porque está cobrado, para \r\neliminarlo debe anular antes el cobro";
const char *const kBorrar = "¿Está seguro de eliminar el registro actual?";
const char *const kDeBaja = "No se puede dar el cobro al recibo porque está dado de baja";
const char *const kSinDeuda = "Este registro no tiene deuda pendiente";
const char *const kDomiciliado = "¿El recibo está domiciliado, está seguro de dar el cobro  manualmente?";
const char *const kCompensar =
    "¿Este socio tiene saldo a favor en entregas a cuenta, \r\ndesea compensarlo con las entregas a cuenta?";
const char *const kCompensado = "Se ha compensado el pago con el saldo de entregas a cuenta";
const char *const kSigueDeuda = "Este recibo sigue teniendo deuda, ¿Desea dar el pago de la \r\ndeuda pendiente?";

using remesa_sql::Sentencia;
using remesa_sql::Procedimiento;

QVariant Euros(db::Currency c) { return QVariant::fromValue(c); }

// One value from a query with one parameter; 0.0 when the query returns no row.
double Valor(const char *sql, const char *parametro, const QVariant &valor)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QLatin1String(parametro)).setValue(valor);
    q.open();
    return q.isEmpty() ? 0.0 : q.field(0).asDouble();
}

// The texts are UTF-8 literals, converted for display; returns the button pressed.
int Mensaje(const char *texto, int tipo, int botones)
{
    return MuestraMensaje(QString::fromUtf8(texto), tipo, botones);
}

// What the receipt has paid now, rounded to cents; subtracted from the amount before a change to
// find out what the change removed.
db::Currency Pagado(int codigo) { return db::toCurrency(Valor(kPagado, "CODRECAUDACION", codigo)).roundedToCents(); }

}  // namespace

// Reads the locked receipt into r; returns false when it no longer exists, leaving r as it was. A
// null FECHABAJA becomes an invalid date, which CobraRecibo reads as not dropped, and a receipt
// counts as direct-debited when BANCO is not blank.
bool LeeReciboBloqueado(int codigo, ReciboActual &r)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kReciboBloqueado));
    q.paramByName(QStringLiteral("CODRECAUDACION")).setValue(codigo);
    q.open();
    if (q.isEmpty())
        return false;
    r.codigo = codigo;
    r.comunidad = q.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger();
    r.cliente = q.fieldByName(QStringLiteral("CODCLIENTE")).asInteger();
    r.cuentaCobro = q.fieldByName(QStringLiteral("CODCUENTACOBRO")).asInteger();
    r.remesa = q.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
    r.importe = q.fieldByName(QStringLiteral("EUROIMPORTE")).asDouble();
    r.pagado = q.fieldByName(QStringLiteral("AEUROIMPORTE")).asDouble();
    const db::Field &baja = q.fieldByName(QStringLiteral("FECHABAJA"));
    r.fechaBaja = baja.isNull() ? QDate() : baja.asDate();
    r.fechaEmision = q.fieldByName(QStringLiteral("FECHAEMISION")).asDate();
    r.devuelto = q.fieldByName(QStringLiteral("DEVUELTO")).asString().trimmed() == QLatin1String("S");
    r.domiciliado = !q.fieldByName(QStringLiteral("BANCO")).asString().trimmed().isEmpty();
    return true;
}

// True from paso releases the savepoint and commits. False rolls back, so nothing is written and
// the lock is freed. A lock conflict is rolled back and reported; any other DbError propagates,
// and the savepoint undoes the step on the way out.
bool PasoRecibo(const std::function<bool()> &paso)
{
    bool guardar = false;
    {
        db::Savepoint sp(dm->datos, dm->transacion);
        try {
            guardar = paso();
        } catch (const db::DbError &e) {
            if (!e.isLockConflict())
                throw;  // the savepoint rolls back on the way out
            sp.rollback();
            MuestraMensaje(QString::fromUtf8(kReciboOcupado), mtInformation, mbOK);
            return false;
        }
        if (!guardar)
            return false;  // rolled back: nothing written, the lock freed
        sp.release();
    }
    // Outside the block, so the savepoint is released before the commit; commitRetaining keeps the
    // shared transaction open for the next step.
    dm->transacion.commitRetaining();
    return true;
}

// Writes one history line through a Preparadas of its own.
void EscribeHistorico(int codigo, const QDate &fecha, const QString &movimiento, db::Currency importe, int cuenta)
{
    remesa_sql::Preparadas p;
    EscribeHistorico(p, codigo, fecha, movimiento, importe, cuenta);
}

// Records the receipt, this machine's name, the movement text, the date, the amount and the client
// account; the caller's Preparadas can serve several lines.
void EscribeHistorico(remesa_sql::Preparadas &p, int codigo, const QDate &fecha, const QString &movimiento,
                      db::Currency importe, int cuenta)
{
    p.procedimiento("SPVOLUNTA_HIST", {{"CODRECAUDACION", codigo},
                                       {"MAQUINA", DameNombreOrdenador()},
                                       {"MOVIMIENTO", movimiento},
                                       {"FECHA", fecha},
                                       {"IMPORTE", Euros(importe)},
                                       {"CODCUENTACLI", cuenta}});
}

// Returns Nada when the receipt is gone, the user declined or a compensation step did not
// complete; Rechazado when the receipt is dropped or owes nothing; Hecho after a compensation or
// when the payment dialog was accepted.
ResultadoRecibo CobraRecibo(int codigo, bool conCompensacion, const std::function<void()> &trasCompensar)
{
    ReciboActual r;
    bool leido = false;
    // Decided on the database's receipt; the lock goes before any question, as the payment
    // and the compensation lock it again in their own steps.
    PasoRecibo([&] {
        leido = LeeReciboBloqueado(codigo, r);
        // False ends the step with nothing to keep: only the read happened while the lock was
        // held.
        return false;
    });
    if (!leido)
        return ResultadoRecibo::Nada;
    if (r.fechaBaja.isValid()) {
        Mensaje(kDeBaja, mtWarning, mbOK);
        return ResultadoRecibo::Rechazado;
    }
    // Decided on the locked read; zero or less means nothing is owed.
    const db::Currency pendiente = r.pendiente();
    if (pendiente.value <= 0) {
        Mensaje(kSinDeuda, mtInformation, mbOK);
        return ResultadoRecibo::Rechazado;
    }
    if (r.domiciliado && Mensaje(kDomiciliado, mtConfirmation, mbYesNo) != mrYes)
        return ResultadoRecibo::Nada;

    if (conCompensacion) {
        // The client's balance on account; compensation is offered only when it is positive.
        const db::Currency saldo = db::toCurrency(Valor(kSaldoEntregas, "CODCLIENTE", r.cliente));
        if (saldo.value > 0 && Mensaje(kCompensar, mtConfirmation, mbYesNo) == mrYes) {
            // The compensation runs in its own step, which locks the receipt again; a lock
            // conflict there gives Nada.
            const bool compensado = PasoRecibo([&] {
                Procedimiento("EJECUTA_COMPENSACION2", {{"CCODRECAUDACION", codigo},
                                                  {"CODCUENTACOBRO", r.cuentaCobro},
                                                  {"SALDO", Euros(saldo)},
                                                  {"IMPORTE", Euros(pendiente)}});
                return true;
            });
            if (!compensado)
                return ResultadoRecibo::Nada;
            // Called after the commit and before the message.
            if (trasCompensar)
                trasCompensar();
            Mensaje(kCompensado, mtInformation, mbOK);
            // Pending 50 with a balance of 30 asks whether to pay the rest; a balance of 80 asks
            // nothing.
            if (pendiente > saldo && Mensaje(kSigueDeuda, mtConfirmation, mbYesNo) == mrYes) {
                bool acepta = false;
                PideCobroRecibo(r.comunidad, r.cuentaCobro, codigo, acepta);
            }
            // Hecho even when the rest is left unpaid or the dialog is refused.
            return ResultadoRecibo::Hecho;
        }
    }
    // Without a compensation, the payment dialog's answer decides the outcome.
    bool acepta = false;
    PideCobroRecibo(r.comunidad, r.cuentaCobro, codigo, acepta);
    return acepta ? ResultadoRecibo::Hecho : ResultadoRecibo::Nada;
}

// eliminaConHoy makes today the date of the payment removal instead of the return date; the
// history line always carries the return date.
ResultadoRecibo DevuelveRecibo(int codigo, bool eliminaConHoy)
{
    ResultadoRecibo resultado = ResultadoRecibo::Nada;
    PasoRecibo([&] {
        ReciboActual r;
        if (!LeeReciboBloqueado(codigo, r))
            return false;
        // The first rule that fails, in this order, gives the message: already returned, not
        // direct-debited, not paid, then nothing collected by the bank (COBRO_DEL_BANCO giving 0,
        // or no row).
        const char *rechazo = r.devuelto        ? kYaDevuelto
                              : !r.domiciliado  ? kNoDomiciliado
                              : !r.cobrado()    ? kDevolucionSinCobro
                              : Valor(kCobroDelBanco, "CODRECAUDACION", codigo) == 0 ? kDevolucionSinCobroBanco
                                                : nullptr;
        if (rechazo) {
            Mensaje(rechazo, mtInformation, mbOK);
            resultado = ResultadoRecibo::Rechazado;
            return false;
        }
        QDate fecha;
        QString motivo;
        bool acepta = false;
        PideDevolucion(codigo, fecha, motivo, acepta);  // writes the bank's fee in this step
        if (!acepta)
            return false;
        Sentencia(kMarcaDevuelto, {{"FECHADEVOLUCION", fecha}, {"MOTIVODEVOLUCION", motivo}, {"CODRECAUDACION", codigo}});
        // Paid before the removal, from the locked read; the history records the difference, so 60
        // paid before and 45 after records 15.
        const db::Currency antes = db::toCurrency(r.pagado).roundedToCents();
        const QDate dia = eliminaConHoy ? QDate::currentDate() : fecha;
        // The bank takes back what it collected: ELIMINACOBRO as a return removes the direct
        // debit's payment; office payments and compensations stay.
        Procedimiento("ELIMINACOBRO", {{"ICODRECAUDACION", codigo}, {"IFECHA", dia}, {"DEVOLUCION", QStringLiteral("S")}});
        EscribeHistorico(codigo, fecha, QStringLiteral("Devolución recibo "), antes - Pagado(codigo), 0);
        resultado = ResultadoRecibo::Hecho;
        return true;
    });
    return resultado;
}

// The file check and the question come after the lock, so the receipt cannot change while the user
// decides; refusing either one gives Nada with nothing written.
ResultadoRecibo AnulaCobroRecibo(int codigo)
{
    ResultadoRecibo resultado = ResultadoRecibo::Nada;
    PasoRecibo([&] {
        ReciboActual r;
        if (!LeeReciboBloqueado(codigo, r))
            return false;
        if (!r.cobrado()) {
            Mensaje(kNoCobrado, mtInformation, mbOK);
            resultado = ResultadoRecibo::Rechazado;
            return false;
        }
        if (!ConfirmaReciboEnFichero(codigo, QStringLiteral("¿Desea anular el cobro igualmente?")))
            return false;
        if (Mensaje(kAnular, mtConfirmation, mbYesNo) != mrYes)
            return false;
        const QDate hoy = QDate::currentDate();
        const db::Currency antes = db::toCurrency(r.pagado).roundedToCents();
        // Today is the date of both the removal and the history line.
        Procedimiento("ELIMINACOBRO", {{"ICODRECAUDACION", codigo}, {"IFECHA", hoy}});
        EscribeHistorico(codigo, hoy, QStringLiteral("Anulación Cobro "), antes - Pagado(codigo), 0);
        resultado = ResultadoRecibo::Hecho;
        return true;
    });
    return resultado;
}

// Only an unpaid receipt is deleted: a paid amount that is not zero in cents refuses it.
ResultadoRecibo BorraRecibo(int codigo)
{
    ResultadoRecibo resultado = ResultadoRecibo::Nada;
    PasoRecibo([&] {
        ReciboActual r;
        if (!LeeReciboBloqueado(codigo, r))
            return false;
        if (db::toCurrency(r.pagado).roundedToCents().value != 0) {
            Mensaje(kBorrarCobrado, mtConfirmation, mbOK);
            resultado = ResultadoRecibo::Rechazado;
            return false;
        }
        if (!ConfirmaReciboEnFichero(codigo, QStringLiteral("¿Desea borrarlo igualmente?")))
            return false;
        if (Mensaje(kBorrar, mtConfirmation, mbYesNo) != mrYes)
            return false;
        Sentencia(kBorra, {{"CODRECAUDACION", codigo}});
        // For a receipt in a remittance, the remittance's count and total are written again in the
        // same step.
        if (r.remesa)
            Procedimiento("ACTUREMESAS", {{"ICODREMESAS", r.remesa}});
        resultado = ResultadoRecibo::Hecho;
        return true;
    });
    return resultado;
}

bool ExportaRecibosExcel(ui::DbGrid &grid) { return ExportaRejillaExcel(grid); }

// Adds one action per entry of kModelosRecibo, named after its model. recibo is called at click
// time, so the action prints the receipt that is current then, and 0 prints nothing.
void AnadeEntradasImprimir(QMenu &menu, std::function<int()> recibo, bool matricialEnMinusculas)
{
    for (const ModeloRecibo &m : kModelosRecibo) {
        QString modelo = QLatin1String(m.modelo);
        // The aso_reciboMatricial model name is used in lower case only when matricialEnMinusculas
        // is set.
        if (matricialEnMinusculas && modelo == QLatin1String("aso_reciboMatricial"))
            modelo = modelo.toLower();
        QAction *a = menu.addAction(QString::fromUtf8(m.entrada));
        a->setObjectName(modelo);
        ui::onClick(a, [recibo, modelo] {
            if (const int codigo = recibo())
                ImprimeRecibo(codigo, modelo);
        });
    }
}
