/*
 * Holds the SQL and fixed tables behind the year-end closings window and hands them out through
 * small accessors. The closings of one association are the master of the current closing's
 * figures, and the report datasets and the pending-receipts statement read that same closing
 * through :CODIGO, several also through :INICIO, :FIN1 and :CODCOMUNIDAD. Captions, figure columns
 * and report layouts live in static arrays, so every span and pointer returned stays valid for the
 * whole run. Amounts become text in one place, rounded to cents.
 */
#include "accounting/ConsultasLiquidacion.h"

#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/ui/Formats.h"

// Exported so other code can name these four menu entries; the report menu below stores these very
// pointers as its captions.
extern const char *const kEntradaFacturasPendientes = "Facturas pendientes de pagar";
extern const char *const kEntradaCobrados = "Recibos cobrados";
extern const char *const kEntradaPendientesDetallado = "Formato detallado";
extern const char *const kEntradaPendientesResumido = "Formato resumido por socio";

namespace {

// The inner join adds the association's name to each closing row and drops any closing whose
// association code has no COMUNIDAD row.
const char *const kLiquidaciones =
    "SELECT L.*, C.NOMBRE FROM LIQUIDACIONES L JOIN COMUNIDAD C ON C.CODIGO = L.CODCOMUNIDAD "
    "WHERE L.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY L.CODIGO DESC";
const char *const kComunidad =
    "SELECT CODIGO, NOMBRE, FECHA_INICIO_EJERCICIO, FECHA_FIN_EJERCICIO FROM COMUNIDAD WHERE CODIGO = :CODIGO";
// SALDO is read as SALDOSINENTREGAS; the two computed figures are currency values.
const char *const kDetalle =
    "SELECT D.CODIGO, D.CODLIQUIDACION, D.RECIBOS_IMPORTE, D.RECIBOS_COBRADO, D.RECIBOS_PENDIENTE, "
    "D.INGRESOS_IMPORTE, D.INGRESOS_COBRADOS, D.INGRESOS_PENDIENTE, D.PAGOS_IMPORTE, D.PAGOS_PAGADOS, "
    "D.PAGOS_PENDIENTES, D.SALDO_INICIAL, D.SALDO_INICIAL2, D.SALDO AS SALDOSINENTREGAS, D.ENTREGAS_PENDIENTES, "
    "D.PAGOS_PAGADOS_ANT, D.RECIBOS_COBRADOS_ANT, D.ENTREGAS_PENDIENTES_ANT, "
    "ROUND(COALESCE(D.SALDO, 0) + COALESCE(D.ENTREGAS_PENDIENTES, 0), 4) AS SALDO, "
    "ROUND(COALESCE(D.SALDO_INICIAL2, 0) + COALESCE(D.RECIBOS_COBRADOS_ANT, 0) - COALESCE(D.PAGOS_PAGADOS_ANT, 0) "
    "+ COALESCE(D.ENTREGAS_PENDIENTES_ANT, 0), 4) AS INICIOCALCULADO, "
    "D.X_TESORERIA_ANT, D.X_TOTAL_RECIBOS_EMITIDOS, D.X_TOTAL_RECIBOS_COBRADOS, D.X_INGRESOS_COBRADOS, "
    "D.X_GASTOS_PAGADOS, D.X_TESORERIA, D.X_DEUDORES, D.X_INGRE_EXTRAS_PEND, D.X_ACREEDORES, D.X_SALDO, "
    "D.X_DETALLE_BANCOS1, D.X_DETALLE_BANCOS1S, D.X_DETALLE_BANCOS2, D.X_DETALLE_BANCOS2S, "
    "D.X_DETALLE_BANCOS3, D.X_DETALLE_BANCOS3S, D.X_DETALLE_BANCOS4, D.X_DETALLE_BANCOS4S, "
    "D.X_DETALLE_BANCOS5, D.X_DETALLE_BANCOS5S, D.X_DETALLE_BANCOS6, D.X_DETALLE_BANCOS6S, "
    "D.X_DETALLE_BANCOS7, D.X_DETALLE_BANCOS7S, D.X_DETALLE_BANCOS8, D.X_DETALLE_BANCOS8S, "
    "D.X_DETALLE_BANCOS9, D.X_DETALLE_BANCOS9S "
    "FROM LIQUIDACION_DETALLE D WHERE D.CODLIQUIDACION = :CODIGO";

// The month of a movement date as the monthly reports name it.
#define ASOC_NOMBRE_MES(f)                                                                                   \
    "DECODE(EXTRACT(MONTH FROM " f "), 1, 'Enero', 2, 'Febrero', 3, 'Marzo', 4, 'Abril', 5, 'Mayo', 6, "   \
    "'Junio', 7, 'Julio', 8, 'Agosto', 9, 'Septiembre', 10, 'Octubre', 11, 'Noviembre', 'Diciembre')"
// Puts the month's position in the alphabet and a parenthesis in front of the month name: March
// takes the third letter, giving 'c) Marzo'. It ends in ||, so another expression must follow it.
#define ASOC_LETRA_MES(f) "SUBSTRING('abcdefghijkl' FROM EXTRACT(MONTH FROM " f ") FOR 1) || ') ' || "
// Payment movements of the closing's frozen expenses or incomes within its dates.
#define ASOC_MOVIMIENTOS(tipo)                                                                               \
    "FROM LIQUIDACIONES_GAS_ING G JOIN GASTOS_COBRO_BASE_MVTO M ON M.CODIGOGASTO = G.CODIGO "               \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " "                                        \
    "AND M.FECHAMVTO >= :INICIO AND M.FECHAMVTO < :FIN1 "
// TIPO is trimmed before the test, so padding does not matter. Anything other than 'GASTO' counts
// as income, but a NULL TIPO passes neither test and is left out of both.
#define ASOC_ES_GASTO "= 'GASTO'"
#define ASOC_ES_INGRESO "<> 'GASTO'"
// Sums the frozen items' own amounts, not their payments, per account description. Items with no
// matching account fall under a NULL description, and accounts that share a description are
// merged. The sum is called IMPORTEGASTO for incomes too.
#define ASOC_POR_CUENTA(tipo)                                                                                \
    "SELECT C.DESCRIPCION, SUM(G.EUROIMPORTE) AS IMPORTEGASTO FROM LIQUIDACIONES_GAS_ING G "                \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " GROUP BY C.DESCRIPCION ORDER BY 1"
// Lists every frozen item, ordered by account and then by the column passed in: the entry date for
// expenses, the collection date for incomes.
#define ASOC_DETALLE(tipo, orden)                                                                            \
    "SELECT G.*, C.DESCRIPCION AS DESCUENTA FROM LIQUIDACIONES_GAS_ING G "                                  \
    "LEFT JOIN CONTA_CUENTAS C ON C.CUENTA = G.CUENTACONTABLE "                                             \
    "WHERE G.CODIGOLIQUIDACION = :CODIGO AND TRIM(G.TIPO) " tipo " ORDER BY G.CUENTACONTABLE, " orden
// Unlike the per-account sum above, adds the payment movements dated within the period, grouped by
// account code and description.
#define ASOC_X(tipo)                                                                                         \
    "SELECT G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, SUM(M.EUROIMPORTE) AS IMPORTEGASTO " ASOC_MOVIMIENTOS(tipo) \
    "GROUP BY G.CUENTACONTABLE, C.DESCRIPCION ORDER BY 1"
// The inner query tags each movement with its month number and a label such as 'c) Marzo', and the
// outer one sums per month and account. Month 12 gets 'Diciembre' as the DECODE fallback.
#define ASOC_X_MES(tipo)                                                                                     \
    "SELECT X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM ("         \
    "SELECT EXTRACT(MONTH FROM M.FECHAMVTO) AS MES, G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, "             \
    ASOC_LETRA_MES("M.FECHAMVTO") ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE "        \
    ASOC_MOVIMIENTOS(tipo) ") X GROUP BY X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES ORDER BY X.MES, X.CUENTA"
// Same as the monthly sum but keyed by year too, so one month of two different years stays apart.
// The label is the year, ' - ' and the month name, with no letter.
#define ASOC_X2_MES(tipo)                                                                                    \
    "SELECT X.ANO, X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM ("  \
    "SELECT EXTRACT(YEAR FROM M.FECHAMVTO) AS ANO, EXTRACT(MONTH FROM M.FECHAMVTO) AS MES, "                 \
    "G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, EXTRACT(YEAR FROM M.FECHAMVTO) || ' - ' || "                 \
    ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE " ASOC_MOVIMIENTOS(tipo)              \
    ") X GROUP BY X.ANO, X.MES, X.CUENTA, X.DESCRIPCION, X.DESCRIPCIONMES ORDER BY X.ANO, X.MES, X.CUENTA"

// Gives one row per receipt of the closing. The left joins keep a receipt that has no remittance,
// association or debt row, leaving those columns NULL. The debt row must match on both the closing
// and the collection code.
const char *const kJuntaRecibos =
    "SELECT V.*, R.TEXTOREMESA, C.NOMBRE, D.DEUDA, D.MES, D.PAGADO, D.TOTALDEUDA FROM LIQUIDACIONES_VOLUNTA V "
    "LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS LEFT JOIN COMUNIDAD C ON C.CODIGO = V.CODCOMUNIDAD "
    "LEFT JOIN LIQUIDACIONES_COBR_DEUDA D ON D.CODIGOLIQUIDACION = V.CODIGOLIQUIDACION "
    "AND D.CODRECAUDACION = V.CODRECAUDACION WHERE V.CODIGOLIQUIDACION = :CODIGO ORDER BY V.DEPARTAMENTO";
// Ends in ORDER BY with no column, so it only runs once SqlPendientesLiquidacion has appended one.
const char *const kPendientes = "SELECT * FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY ";

// The report datasets that follow the current closing, by name; the firm's row first.
const ConjuntoLiquidacion kConjuntos[] = {
    {"fsEmpresa", "SELECT * FROM EMPRESA"},
    {"dsGastos", ASOC_POR_CUENTA(ASOC_ES_GASTO)},
    {"dsIngresos", ASOC_POR_CUENTA(ASOC_ES_INGRESO)},
    {"fsCuotas", "SELECT SUM(EUROIMPORTE) AS TOTALRECIBOS FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = :CODIGO"},
    {"fsGastos_Detalle", ASOC_DETALLE(ASOC_ES_GASTO, "G.FECHAALTA")},
    {"fsIngresos_detalle", ASOC_DETALLE(ASOC_ES_INGRESO, "G.FECHACOBRO")},
    {"fsGastosX", ASOC_X(ASOC_ES_GASTO)},
    {"fsIngresosX", ASOC_X(ASOC_ES_INGRESO)},
    {"fsGastos_DetalleX",
     "SELECT G.FECHAALTA, G.DESCRIPCION AS TITULO, G.CUENTACONTABLE AS CUENTA, C.DESCRIPCION, M.EUROIMPORTE, "
     "M.FECHAMVTO " ASOC_MOVIMIENTOS(ASOC_ES_GASTO) "ORDER BY G.CUENTACONTABLE, G.FECHAALTA, M.FECHAMVTO"},
    {"fsIngreso_DetalleX",
     "SELECT G.CUENTACONTABLE AS CUENTA, G.DESCRIPCION, M.EUROIMPORTE, M.FECHAMVTO "
     ASOC_MOVIMIENTOS(ASOC_ES_INGRESO) "ORDER BY G.CUENTACONTABLE, G.FECHAALTA"},
    {"fsGastosxMes", ASOC_X_MES(ASOC_ES_GASTO)},
    {"fsIngresosXMes", ASOC_X_MES(ASOC_ES_INGRESO)},
    {"fsGastosx2Mes", ASOC_X2_MES(ASOC_ES_GASTO)},
    {"fsIngresosX2Mes", ASOC_X2_MES(ASOC_ES_INGRESO)},
    {"fsEstadisticaGatos",
     "SELECT X.MES, X.DESCRIPCIONMES, SUM(X.EUROIMPORTE) AS IMPORTE FROM (SELECT EXTRACT(MONTH FROM M.FECHAMVTO) "
     "AS MES, " ASOC_NOMBRE_MES("M.FECHAMVTO") " AS DESCRIPCIONMES, M.EUROIMPORTE " ASOC_MOVIMIENTOS(ASOC_ES_GASTO)
     ") X GROUP BY X.MES, X.DESCRIPCIONMES ORDER BY X.MES"},
    {"fsAcreedores",
     "SELECT CUENTACONTABLE, FECHAALTA, DESCRIPCION, EUROIMPORTE, PAGADO_CIERRE FROM LIQUIDACIONES_GAS_ING "
     "WHERE CODIGOLIQUIDACION = :CODIGO AND CENTIMOS(PAGADO_CIERRE) <> 0 ORDER BY CUENTACONTABLE, FECHAALTA"},
    {"fsLiquidacion_Cobrados",
     "SELECT * FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY DEPARTAMENTO, MES"},
    {"fsLiquidacion_Pendientes",
     "SELECT * FROM LIQUIDACION_PENDIENTES WHERE CODIGOLIQUIDACION = :CODIGO ORDER BY DEPARTAMENTO, MES"},
    {"fsVolunta", kJuntaRecibos},
    {"fsAtrivar_Gastos",
     "SELECT X.CUENTACONTABLE, X.DESCRIPCION, X.IMPORTEPUESTOALCOBRO, "
     "(SELECT COALESCE(SUM(M.EUROPRINCIPAL), 0) FROM COBRO_BASE_MVTO M JOIN ATRIVAR_GASTOS A "
     "ON A.CODTRIVAR_R = M.CODTRIVAR_R AND A.CODGASTO = M.CODGASTO WHERE M.CODCOMUNIDAD = :CODCOMUNIDAD "
     "AND M.CUENTACONTABLE = X.CUENTACONTABLE AND M.FECHAMVTO >= :INICIO AND M.FECHAMVTO < :FIN1 "
     "AND TRIM(A.DESCRIPCION) = X.DESCRIPCION) AS IMPORTECOBRADO "
     "FROM (SELECT G.CUENTACONTABLE, TRIM(G.DESCRIPCION) AS DESCRIPCION, SUM(G.EUROIMPORTE) AS IMPORTEPUESTOALCOBRO "
     "FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R "
     "JOIN LIQUIDACIONES_VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION "
     "WHERE V.CODIGOLIQUIDACION = :CODIGO GROUP BY G.CUENTACONTABLE, TRIM(G.DESCRIPCION)) X "
     "ORDER BY X.CUENTACONTABLE, X.DESCRIPCION"},
    {"dsListado", "SELECT * FROM VOLUNTA"},
};

// X_TESORERIA appears here and again in the justification list, under a different caption.
const CifraLiquidacion kDatosEconomicos[] = {
    {"X_TESORERIA_ANT", "- Tesorería ejercicio anterior"},
    {"X_TOTAL_RECIBOS_EMITIDOS", "- Total recibos emitidos en el ejercicio actual"},
    {"X_TOTAL_RECIBOS_COBRADOS", "- Total de ingresos durante el ejercicio actual"},
    {"X_INGRESOS_COBRADOS", "- Ingresos Extras"},
    {"X_GASTOS_PAGADOS", "- Facturas pagadas"},
    {"X_TESORERIA", "- Tesorería ( Tesorería ejercicio anterior + Ingresos - Gastos )"},
};
const CifraLiquidacion kJustificacion[] = {
    {"X_TESORERIA", "- Tesorería"},
    {"X_DEUDORES", "- Recibos pendientes"},
    {"X_INGRE_EXTRAS_PEND", "- Ingresos Extras pendientes"},
    {"X_ACREEDORES", "- Pagos pendientes"},
    {"X_SALDO", "- SALDO TOTAL EJERCICIO"},
};
// SALDO here is the computed column of the figures query: the stored SALDO plus pending
// deliveries, with NULLs taken as zero and the result rounded to four decimals. A stored 900 with
// 100 pending shows 1000. The stored value alone is read as SALDOSINENTREGAS.
const GrupoLiquidacion kGruposAntiguos[] = {
    {" Recibos", {{"RECIBOS_IMPORTE", "Total Cuotas"}, {"RECIBOS_PENDIENTE", "Importe Pendiente"}}},
    {" Ingresos Extras", {{"INGRESOS_IMPORTE", "Total Extras"}, {"INGRESOS_PENDIENTE", "Importe Pendiente"}}},
    {" Gastos", {{"PAGOS_IMPORTE", "Total Gastos"}, {"PAGOS_PENDIENTES", "Gastos Pendientes"}}},
    {"SALDO DEL EJERCICIO ( SALDO INICIAL + INGRESOS - GASTOS )",
     {{"SALDO_INICIAL2", "Inicial"}, {"SALDO", "Saldo Ejercicio"}}},
};

// Several entries use one layout for both formats. The pending-invoices entry has an empty
// old-format layout.
const InformeLiquidacion kInformes[] = {
    {"Detalle de Gastos e Ingresos por cuentas contables", "aso_liquidacionGastosX", "aso_liquidacionGastos"},
    {"Detalle de gastos abonados por meses", "aso_liquidacionGastosMes2", "aso_liquidacionGastosMes2"},
    {"Detalle de gastos abonados por meses ( formato tabla )", "aso_liquidacionGastosMes", "aso_liquidacionGastosMes"},
    {"Balance de Situación", "aso_balanceX", "aso_balance"},
    {"Detalle de Ejercicio gastos detallados por cuentas contables", "aso_liquidaciondetalleX",
     "aso_liquidaciondetalle"},
    {"Gráfico evolución de gastos abonados por meses", "aso_liquidacionGastosGraf", "aso_liquidacionGastosGraf"},
    {kEntradaFacturasPendientes, "aso_liquidacionAcreedores", ""},
    {kEntradaCobrados, "aso_liquidacioncobrados", "aso_liquidacioncobrados"},
    {kEntradaPendientesDetallado, "aso_liquidacionPendientes", "aso_liquidacionPendientes"},
    {kEntradaPendientesResumido, "aso_liquidacionPendientes2", "aso_liquidacionPendientes2"},
};

}  // namespace

// Only sets the statements and the master link; nothing is opened here.
void PreparaConsultasLiquidacion(db::Query &liquidaciones, db::Query &comunidad, db::Query &detalle)
{
    liquidaciones.setSql(QLatin1String(kLiquidaciones));
    comunidad.setSql(QLatin1String(kComunidad));
    detalle.setSql(QLatin1String(kDetalle));
    // The master link is how detalle follows the closing selected in liquidaciones. comunidad gets
    // no master, so the caller must set its :CODIGO before opening it.
    detalle.setMasterSource(&liquidaciones);
}

// The statements leave :CODIGO, and in some cases :INICIO, :FIN1 or :CODCOMUNIDAD, for the caller
// to bind; fsEmpresa and dsListado take none.
std::span<const ConjuntoLiquidacion> ConjuntosLiquidacion()
{
    return kConjuntos;
}

QString SqlPendientesLiquidacion(bool detallado)
{
    // With detallado false the statement ends 'ORDER BY APEYNOM, MES'. With true it has the
    // fsLiquidacion_Pendientes order, DEPARTAMENTO then MES.
    return QLatin1String(kPendientes) + QLatin1String(detallado ? "DEPARTAMENTO, MES" : "APEYNOM, MES");
}

std::span<const CifraLiquidacion> DatosEconomicosLiquidacion()
{
    return kDatosEconomicos;
}

std::span<const CifraLiquidacion> JustificacionLiquidacion()
{
    return kJustificacion;
}

std::span<const GrupoLiquidacion> GruposAntiguosLiquidacion()
{
    return kGruposAntiguos;
}

std::span<const InformeLiquidacion> InformesLiquidacion()
{
    return kInformes;
}

const InformeLiquidacion *BuscaInformeLiquidacion(const QString &entrada)
{
    const InformeLiquidacion *e = nullptr;
    // Scans the menu in order, decoding each caption as UTF-8 because several carry accented
    // letters. The scan does not stop at a match, so a repeated caption would yield its last
    // entry. An unknown or empty caption yields null, since no caption is empty.
    for (const InformeLiquidacion &i : kInformes)
        if (entrada == QString::fromUtf8(i.entrada))
            e = &i;
    return e;
}

QString ImporteLiquidacion(const QVariant &v)
{
    return ui::formatNumber(db::toCurrency(v.toDouble()).roundedToCents().toDouble(), 2);
}
