/*
 * Drives year-end closings through the data module's shared transaction. Fixed SQL texts feed
 * small helpers that bind one code and then either run a statement or read its first value.
 * CreaLiquidacion chains SPLIQUIDACION, the two list inserts and the delete of unpaid receipt
 * copies inside a savepoint, then commit-retains. RellenaCobrados and RellenaPendientes each write
 * one list and commit-retain even when the insert fails. The remaining functions are single
 * queries or procedure calls on the global module's transaction.
 */
#include "accounting/Liquidaciones.h"

#include <QDateTime>

#include "core/RutinasFicheros.h"
#include "core/Tdm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"

namespace {

// Amounts compare in whole cents, rounded as the database's CENTIMOS, written out so
// that a long list does not make a function call per row.
// The frozen receipts of a closing joined with their figures, as both lists read them
// (the closing's code goes in as a number).
const char *const kCobrados =
    "INSERT INTO LIQUIDACION_COBRADOS (CODIGOLIQUIDACION, REFRECIBO, DEPARTAMENTO, APEYNOM, TEXTOREMESA, MES, PAGADO) "
    "SELECT V.CODIGOLIQUIDACION, V.REFRECIBO, V.DEPARTAMENTO, V.APEYNOM, R.TEXTOREMESA, D.MES, D.PAGADO "
    "FROM LIQUIDACIONES_VOLUNTA V "
    "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "JOIN LIQUIDACIONES_COBR_DEUDA D ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION "
    "AND D.CODRECAUDACION = V.CODRECAUDACION "
    "WHERE V.CODIGOLIQUIDACION = %1 AND ROUND(COALESCE(D.PAGADO, 0) * 100, 0) > 0 "
    "ORDER BY V.DEPARTAMENTO, V.CODRECAUDACION";
// Mirrors kCobrados in its joins and order, but keeps receipts with debt above zero cents and
// carries DEUDA and TOTALDEUDA instead of PAGADO.
const char *const kPendientes =
    "INSERT INTO LIQUIDACION_PENDIENTES (CODIGOLIQUIDACION, REFRECIBO, DEPARTAMENTO, APEYNOM, TEXTOREMESA, MES, DEUDA, "
    "TOTALDEUDA) "
    "SELECT V.CODIGOLIQUIDACION, V.REFRECIBO, V.DEPARTAMENTO, V.APEYNOM, R.TEXTOREMESA, D.MES, D.DEUDA, D.TOTALDEUDA "
    "FROM LIQUIDACIONES_VOLUNTA V "
    "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "JOIN LIQUIDACIONES_COBR_DEUDA D ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION "
    "AND D.CODRECAUDACION = V.CODRECAUDACION "
    "WHERE V.CODIGOLIQUIDACION = %1 AND ROUND(COALESCE(D.DEUDA, 0) * 100, 0) > 0 "
    "ORDER BY V.DEPARTAMENTO, V.CODRECAUDACION";
// Returns four counts in one row, since RDB$DATABASE has exactly one row: the rows already in each
// list, and how many frozen receipts qualify for each under the same cent test as the inserts.
const char *const kListasCompletas =
    "SELECT "
    "(SELECT COUNT(*) FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :C) AS COBRADOS, "
    "(SELECT COUNT(*) FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :C) AS PENDIENTES, "
    "(SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA V JOIN LIQUIDACIONES_COBR_DEUDA D "
    " ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION AND D.CODRECAUDACION = V.CODRECAUDACION "
    " WHERE V.CODIGOLIQUIDACION = :C AND ROUND(COALESCE(D.PAGADO, 0) * 100, 0) > 0) AS CON_PAGOS, "
    "(SELECT COUNT(*) FROM LIQUIDACIONES_VOLUNTA V JOIN LIQUIDACIONES_COBR_DEUDA D "
    " ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION AND D.CODRECAUDACION = V.CODRECAUDACION "
    " WHERE V.CODIGOLIQUIDACION = :C AND ROUND(COALESCE(D.DEUDA, 0) * 100, 0) > 0) AS CON_DEUDA "
    "FROM RDB$DATABASE";
// Compares in cents, so EUROIMPORTE 50.004 and AEUROIMPORTE 50.00 both round to 5000 and that row
// is kept.
const char *const kBorraPendientes =
    "DELETE FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :C AND ROUND(COALESCE(EUROIMPORTE, 0) * 100, 0) > ROUND(COALESCE(AEUROIMPORTE, 0) * 100, 0)";
const char *const kFacturasPendientes =
    "SELECT COUNT(*) FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = :C AND ROUND(COALESCE(PAGADO_CIERRE, 0) * 100, 0) > 0";
const char *const kFechas = "SELECT FECHAINICIO, FECHAFIN FROM LIQUIDACIONES WHERE CODIGO = :C";
// With no closed closing, MAX still yields one row holding NULL, which reaches callers as an
// invalid date rather than through Valor's empty case.
const char *const kUltimoInicio =
    "SELECT MAX(FECHAINICIO) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :A AND CERRADA = 'S'";
const char *const kUltimoFin = "SELECT MAX(FECHAFIN) FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :A AND CERRADA = 'S'";
// Whole days on both sides: dialect-1 dates carry a time of day.
const char *const kSolapada =
    "SELECT FIRST 1 FECHAINICIO, FECHAFIN FROM LIQUIDACIONES WHERE CODCOMUNIDAD = :A "
    "AND DIA_DE(FECHAINICIO) <= DIA_DE(:FIN) AND DIA_DE(FECHAFIN) >= DIA_DE(:INICIO) ORDER BY FECHAINICIO";

// Binds one integer parameter and returns the first column of the first row, or a null QVariant
// when no row comes back.
QVariant Valor(const char *sql, const QString &param, int valor)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(param).setValue(valor);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

void Ejecuta(Tdm &m, const char *sql, int codLiquidacion)
{
    db::Query q(&m.datos, &m.transacion);
    q.setSql(QLatin1String(sql));
    q.paramByName(QStringLiteral("C")).setValue(codLiquidacion);
    q.execSql();
}

// One statement writes the whole list, so a failure leaves none of it.
void EscribeLista(Tdm &m, const char *sql, int codLiquidacion)
{
    db::Query q(&m.datos, &m.transacion);
    // The list statements carry no named parameter, so the code is written into the text through
    // %1.
    q.setSql(QString::fromLatin1(sql).arg(codLiquidacion));
    q.execSql();
}

// The list, then the commit, which follows either way.
void RellenaLista(const char *sql, int codLiquidacion)
{
    try {
        EscribeLista(*dm, sql, codLiquidacion);
    } catch (...) {
        dm->transacion.commitRetaining();
        throw;
    }
    dm->transacion.commitRetaining();
}

int Genera(Tdm &m, int codComunidad, const QDate &inicio, const QDate &fin)
{
    db::StoredProc sp(&m.datos, &m.transacion);
    sp.setStoredProcName(QStringLiteral("SPLIQUIDACION"));
    sp.prepare();
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    sp.paramByName(QStringLiteral("FECHAINICIO")).setValue(inicio);
    sp.paramByName(QStringLiteral("FECHAFIN")).setValue(fin);
    sp.paramByName(QStringLiteral("CERRADA")).setValue(QStringLiteral("S"));
    sp.paramByName(QStringLiteral("FECHACREACION")).setValue(QDateTime::currentDateTime());
    sp.paramByName(QStringLiteral("MAQUINA")).setValue(DameNombreOrdenador());
    sp.paramByName(QStringLiteral("INDIVIDUALIZADO")).setValue(QStringLiteral("S"));
    sp.execProc();
    // CODIGO is read back from the procedure's parameters after execution and is the code handed
    // to callers.
    return sp.paramByName(QStringLiteral("CODIGO")).value().toInt();
}

}  // namespace

int GeneraLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin)
{
    return Genera(*dm, codComunidad, inicio, fin);
}

int CreaLiquidacion(int codComunidad, const QDate &inicio, const QDate &fin)
{
    return CreaLiquidacion(*dm, codComunidad, inicio, fin);
}

int CreaLiquidacion(Tdm &m, int codComunidad, const QDate &inicio, const QDate &fin)
{
    int codigo = 0;
    {
        // Every step below runs inside this savepoint. An exception leaves the block before
        // release() and before the commit, so both are reached only when all four steps succeed.
        db::Savepoint sp(m.datos, m.transacion);
        codigo = Genera(m, codComunidad, inicio, fin);
        // Both lists read LIQUIDACIONES_VOLUNTA, so they are written before the delete; deleting
        // first would drop the unpaid receipts from them, LIQUIDACION_PENDIENTES above all.
        EscribeLista(m, kCobrados, codigo);
        EscribeLista(m, kPendientes, codigo);
        Ejecuta(m, kBorraPendientes, codigo);
        sp.release();
    }
    m.transacion.commitRetaining();
    return codigo;
}

// Two periods overlap when each starts no later than the other ends, compared as whole days. A
// closing spanning a whole year therefore overlaps a request that runs from its middle into the
// next year. The earliest overlapping closing, closed or not, is reported, and desde and hasta may
// be null.
bool LiquidacionSolapada(int codComunidad, const QDate &inicio, const QDate &fin, QDate *desde, QDate *hasta)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kSolapada));
    q.paramByName(QStringLiteral("A")).setValue(codComunidad);
    q.paramByName(QStringLiteral("INICIO")).setValue(inicio);
    q.paramByName(QStringLiteral("FIN")).setValue(fin);
    q.open();
    if (q.isEmpty())
        return false;
    if (desde)
        *desde = q.fieldByName(QStringLiteral("FECHAINICIO")).asDate();
    if (hasta)
        *hasta = q.fieldByName(QStringLiteral("FECHAFIN")).asDate();
    return true;
}

QString TextoErrorLiquidacion(const db::DbError &e)
{
    if (e.isLockConflict())
        return QString::fromUtf8(kLiquidacionOcupada);
    if (e.isUserException("E_CIERRE_SOLAPADO"))
        return QString::fromUtf8("Ya existe un cierre de ejercicio de la asociación que se solapa con esas fechas");
    if (e.isUserException("E_CIERRE_FECHAS"))
        return QString::fromUtf8("La fecha final del cierre es anterior a la fecha inicial");
    if (e.isUserException("E_CIERRE_POSTERIOR")) {
        // The server's lines: the exception's number, its name, its text with the later
        // closing's dates, where it was raised.
        const QStringList lineas = e.text().split(QLatin1Char('\n'));
        // Stopping one short of the end keeps lines[i + 1] in range. If the name sits only on the
        // last line, or nowhere, the full server text is returned below.
        for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
            if (lineas[i].trimmed() == QLatin1String("E_CIERRE_POSTERIOR"))
                return lineas[i + 1].trimmed();
    }
    return e.text();
}

void RellenaDeudores(int codLiquidacion)
{
    db::Query f(&dm->datos, &dm->transacion);
    f.setSql(QLatin1String(kFechas));
    f.paramByName(QStringLiteral("C")).setValue(codLiquidacion);
    f.open();
    // An unknown closing code does nothing, because the procedure needs that closing's own dates.
    if (f.isEmpty())
        return;
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("SP_RELLENA_DEUDORES"));
    sp.prepare();
    sp.paramByName(QStringLiteral("CODIGOLIQUIDACION")).setValue(codLiquidacion);
    sp.paramByName(QStringLiteral("FECHAINICIO")).setValue(f.fieldByName(QStringLiteral("FECHAINICIO")).value());
    sp.paramByName(QStringLiteral("FECHAFIN")).setValue(f.fieldByName(QStringLiteral("FECHAFIN")).value());
    sp.execProc();
}

void RellenaCobrados(int codLiquidacion)
{
    RellenaLista(kCobrados, codLiquidacion);
}

void RellenaPendientes(int codLiquidacion)
{
    RellenaLista(kPendientes, codLiquidacion);
}

bool ListasCompletas(int codLiquidacion)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kListasCompletas));
    q.paramByName(QStringLiteral("C")).setValue(codLiquidacion);
    q.open();
    auto n = [&q](const char *campo) { return q.fieldByName(QLatin1String(campo)).asInteger(); };
    // Each list passes if it has rows or nothing qualifies for it. For example, COBRADOS 0 with
    // CON_PAGOS 3 gives false, while PENDIENTES 0 with CON_DEUDA 0 still passes its half.
    return (n("COBRADOS") > 0 || n("CON_PAGOS") == 0) && (n("PENDIENTES") > 0 || n("CON_DEUDA") == 0);
}

void BorraRecibosPendientes(int codLiquidacion)
{
    Ejecuta(*dm, kBorraPendientes, codLiquidacion);
}

bool HayFacturasPendientes(int codLiquidacion)
{
    return Valor(kFacturasPendientes, QStringLiteral("C"), codLiquidacion).toInt() > 0;
}

bool EsUltimaLiquidacion(int codComunidad, const QDate &inicio)
{
    const QDate ultimo = Valor(kUltimoInicio, QStringLiteral("A"), codComunidad).toDate();
    // Returns true when there is no closed closing or inicio is on or after the latest start; an
    // equal date counts, so the newest closing itself qualifies.
    return !ultimo.isValid() || !(inicio < ultimo);
}

QDate InicioSiguienteLiquidacion(int codComunidad)
{
    const QDate fin = Valor(kUltimoFin, QStringLiteral("A"), codComunidad).toDate();
    // A latest closed end on a year's last day gives the next year's first day; with no closed
    // closing the result stays invalid.
    return fin.isValid() ? fin.addDays(1) : QDate();
}
