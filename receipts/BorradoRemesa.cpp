/*
 * Checks and deletes behind the remittances window, all on the data module's shared connection and
 * transaction. Counts and single values go through remesa_sql::Valor, and statements and
 * procedures go through Sentencia and Procedimiento. Queries that must lock rows are prepared on a
 * db::Query bound to dm->transacion. The sql_remesa texts are the window's list and edit
 * statements; the unnamed ones serve the functions here.
 */
#include "receipts/BorradoRemesa.h"

#include <QDate>

#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "receipts/SentenciasRemesa.h"

namespace sql_remesa {
// Newest remittance first.
const char *const kRemesas =
    "SELECT CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA, CODCOMUNIDAD, "
    "CUENTACONTA, APLICADO_DOMI, MARCA FROM REMESAS WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY CODREMESAS DESC";
const char *const kRemesaInsert =
    "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, CODCOMUNIDAD) "
    "VALUES (:CODREMESAS, :TEXTOREMESA, :FECHAEMISION, :FECHACARGO, :FALTA, :CODCOMUNIDAD)";
const char *const kRemesaModify =
    "UPDATE REMESAS SET TEXTOREMESA = :TEXTOREMESA, FECHAEMISION = :FECHAEMISION, FECHACARGO = :FECHACARGO "
    "WHERE CODREMESAS = :OLD_CODREMESAS";
const char *const kRemesaDelete = "DELETE FROM REMESAS WHERE CODREMESAS = :OLD_CODREMESAS";
// Same order as kRecibosEnOrden, so payments are removed in the order the list shows the receipts.
const char *const kRecibos =
    "SELECT CODRECAUDACION, CODREMESAS, CODCLIENTE, APEYNOM, DESCOMUNIDAD, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
    "CUENTA3, EUROIMPORTE, AEUROIMPORTE, DEPARTAMENTO, NIF, TITULAR, FECHAEMISION, FECHACARGO, REFRECIBO, DCREFRECI "
    "FROM VOLUNTA WHERE CODREMESAS = :CODREMESAS ORDER BY DESCOMUNIDAD, APEYNOM";
const char *const kConceptos =
    "SELECT CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROIMPORTE FROM ATRIVAR_R "
    "WHERE CODRECAUDACION = :CODRECAUDACION ORDER BY CODTRIVAR_R";
const char *const kGastos =
    "SELECT CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, EUROIMPORTE FROM ATRIVAR_GASTOS "
    "WHERE CODTRIVAR_R = :CODTRIVAR_R ORDER BY CODGASTO";
}  // namespace sql_remesa

namespace {

using remesa_sql::Procedimiento;
using remesa_sql::Sentencia;
using remesa_sql::Valor;

const char *const kCuentaCobro = "SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kExiste = "SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = :CODREMESAS";
const char *const kBorraRemesa = "DELETE FROM REMESAS WHERE CODREMESAS = :CODREMESAS";
// Counts the remittance's receipts that are linked to a row of LIQUIDACIONES.
const char *const kEnCierre =
    "SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA LV JOIN LIQUIDACIONES L ON L.CODIGO = LV.CODIGOLIQUIDACION "
    "WHERE LV.CODREMESAS = :CODREMESAS";
// Read again and locked at the moment of deleting.
const char *const kPagados =
    "SELECT CODRECAUDACION, AEUROIMPORTE FROM VOLUNTA WHERE CODREMESAS = :CODREMESAS FOR UPDATE WITH LOCK";
const char *const kRecibosEnOrden =
    "SELECT CODRECAUDACION FROM VOLUNTA WHERE CODREMESAS = :CODREMESAS ORDER BY DESCOMUNIDAD, APEYNOM";
const char *const kPagado = "SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION FOR UPDATE WITH LOCK";
const char *const kBorraRecibo = "DELETE FROM VOLUNTA WHERE CODRECAUDACION = :CODRECAUDACION";

}  // namespace

// Valor's result is taken as an int.
int CuentaCobroAsociacion(int codComunidad) { return Valor(kCuentaCobro, {{"CODIGO", codComunidad}}).toInt(); }

// The purge runs first, so a remittance it removes reads as gone.
bool RemesaSigue(int codRemesa)
{
    Procedimiento("PURGA_REMESAS_VACIAS", {{"MOVIMIENTOS", QStringLiteral("N")}});
    return Valor(kExiste, {{"CODREMESAS", codRemesa}}).toInt() != 0;
}

bool RemesaEnCierre(int codRemesa) { return Valor(kEnCierre, {{"CODREMESAS", codRemesa}}).toInt() > 0; }

// Every receipt is read FOR UPDATE WITH LOCK, so none can be paid between this check and the
// delete; the locks last until the caller's step ends. A paid amount of 0.01 or less counts as
// unpaid.
bool RemesaSinCobros(int codRemesa)
{
    db::Query q(&dm->datos, &dm->transacion);
    remesa_sql::Prepara(q, QLatin1String(kPagados), {{"CODREMESAS", codRemesa}});
    q.open();
    q.fetchAll();
    const int pagado = q.fieldByName(QStringLiteral("AEUROIMPORTE")).index();
    for (int i = 0; i < q.recordCount(); ++i)
        if (db::toCurrency(q.value(i, pagado).toDouble()) > db::toCurrency(0.01))
            return false;
    return true;
}

// No row (the receipt was deleted) gives no value; otherwise the row stays locked in the
// transaction.
std::optional<db::Currency> PagadoRecibo(int codRecaudacion)
{
    db::Query q(&dm->datos, &dm->transacion);
    remesa_sql::Prepara(q, QLatin1String(kPagado), {{"CODRECAUDACION", codRecaudacion}});
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return db::toCurrency(q.field(0).asDouble());
}

bool QuitaCobrosRemesa(int codRemesa)
{
    db::Query recibos(&dm->datos, &dm->transacion);
    remesa_sql::Prepara(recibos, QLatin1String(kRecibosEnOrden), {{"CODREMESAS", codRemesa}});
    recibos.open();
    recibos.fetchAll();
    // The procedure is prepared once and run as many times as the receipts need.
    db::StoredProc sp(&dm->datos, QStringLiteral("ELIMINACOBRO"));
    sp.setTransaction(&dm->transacion);
    sp.prepare();
    bool quitados = false;
    for (int i = 0; i < recibos.recordCount(); ++i) {
        const int recibo = recibos.value(i, 0).toInt();
        // Each call reads the paid amount afresh; a receipt that is gone counts as a default
        // Currency, the value where the loop stops.
        auto pagado = [&] { return PagadoRecibo(recibo).value_or(db::Currency()); };
        // ELIMINACOBRO runs until the receipt reads as unpaid, however many calls that takes: 30
        // paid, then 20 after the first call, then 0 after the second, makes two calls.
        for (db::Currency antes = pagado(); antes > db::Currency();) {
            sp.paramByName(QStringLiteral("ICODRECAUDACION")).setValue(recibo);
            sp.paramByName(QStringLiteral("IFECHA")).setValue(QDate::currentDate());
            sp.execProc();
            quitados = true;
            const db::Currency ahora = pagado();
            if (!(ahora < antes))  // a call that removes nothing would never end
                throw db::DbError(QStringLiteral("No se ha podido eliminar el cobro del recibo ") + QString::number(recibo));
            antes = ahora;
        }
    }
    return quitados;
}

// Callers remove the receipts' payments first.
void BorraRemesa(int codRemesa) { Sentencia(kBorraRemesa, {{"CODREMESAS", codRemesa}}); }

void ActualizaRemesa(int codRemesa) { Procedimiento("ACTUREMESAS", {{"ICODREMESAS", codRemesa}}); }

void BorraRecibo(int codRecaudacion, int codRemesa)
{
    Sentencia(kBorraRecibo, {{"CODRECAUDACION", codRecaudacion}});
    // The count and total are recalculated after the delete, so they no longer include the removed
    // receipt.
    ActualizaRemesa(codRemesa);
}
