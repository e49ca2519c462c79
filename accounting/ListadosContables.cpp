/*
 * Builds each accounting listing's SQL from a fixed SELECT plus optional range conditions from
 * RangoNombres, RangoCuentas and RangoFechas. Sentencia gathers those conditions in call order,
 * joining the first with WHERE or AND depending on the base text and collecting their parameters
 * alongside. fin then appends the grouping or ordering tail and returns text and parameters
 * together. Empty conditions are skipped, so an unfiltered listing is its base statement plus its
 * tail.
 */
#include "accounting/ListadosContables.h"

#include <QStringList>

namespace {

const char *const kGastosIngresos =
    "SELECT G.*, C.NOMBRE FROM GASTOSINGRESOS G JOIN COMUNIDAD C ON G.CODCOMUNIDAD = C.CODIGO";
const char *const kSaldos =
    "SELECT CC.CODIGO, CC.BANCO, CC.SUCURSAL, CC.DC, CC.CUENTA, CC.SUFIJO, CC.CODCOMUNIDAD, CC.SALDO, CC.IBAN, "
    "CC.CUENTA1, CC.CUENTA2, CC.CUENTA3, CO.CODIGO AS CODIGO1, CO.NOMBRE, CO.NIF, CO.DIRSIGLA, CO.DIR, CO.DIRNUM, "
    "CO.POB, CO.CP, CO.PROVINCIA FROM COMUN_CUENTASCLIENTE CC JOIN COMUNIDAD CO ON CO.CODIGO = CC.CODCOMUNIDAD";
const char *const kIvaSoportado =
    "SELECT C.NOMBRE, C.NIF, G.* FROM GASTOSINGRESOS G JOIN COMUNIDAD C ON G.CODCOMUNIDAD = C.CODIGO "
    "WHERE G.TIPO = 'GASTO' AND G.AEUROIMPORTE > 0";
const char *const kHonorarios = "SELECT C.* FROM COMUNIDAD C";
const char *const kFacturas =
    "SELECT F.*, C.NOMBRE, C.NIF FROM HONORARIO_FACTURAS F JOIN COMUNIDAD C ON F.CODCOMUNIDAD = C.CODIGO";
// The account's balance is a sum over its movements, worked out for every row it is read
// in: the statement leaves it out (each movement carries its running balance).
const char *const kMovimientos =
    "SELECT CC.CODIGO AS CODCUENTA, CC.IBAN, CC.BANCO, CC.SUCURSAL, CC.DC, CC.CUENTA, CC.CUENTA1, CC.CUENTA2, "
    "CC.CUENTA3, CC.SUFIJO, CC.CODCOMUNIDAD, CO.NOMBRE, M.* FROM COMUN_CUENTASCLIENTEMVTO M "
    "JOIN COMUN_CUENTASCLIENTE CC ON CC.CODIGO = M.CODCUENTACLIENTE JOIN COMUNIDAD CO ON CO.CODIGO = CC.CODCOMUNIDAD";
// Sums in whole cents, as the database compares money.
const char *const k347 =
    "SELECT COALESCE(P.CIF, '') AS CIF, COALESCE(P.EMPRESA, '') AS NOMBREFISCAL, G.TIPO, "
    "SUM(CENTIMOS(G.EUROPRINCIPAL)) / 100.0 AS TOTALBASE, SUM(CENTIMOS(G.EUROIVA)) / 100.0 AS TOTALIVA, "
    "SUM(CENTIMOS(G.EUROIRPF)) / 100.0 AS TOTALIRPF, SUM(CENTIMOS(G.EUROIMPORTE)) / 100.0 AS TOTALFACTURA, "
    "SUM(CENTIMOS(G.AEUROIMPORTE)) / 100.0 AS TOTALPAGADO FROM GASTOSINGRESOS G "
    "JOIN COMUNIDAD C ON G.CODCOMUNIDAD = C.CODIGO LEFT JOIN PROVEEDORES P ON P.CODIGO = G.CODPROVEEDOR";

// The width handed to RangoNombres with every association-name bound.
constexpr int kAnchoNombre = 40;

// The statement: `base` with the conditions joined (after its own WHERE, when it has one).
class Sentencia {
public:
    // where_ starts true only when the base already has its own WHERE, as kIvaSoportado does, so
    // its first added condition joins with AND.
    explicit Sentencia(const char *base) : texto_(QLatin1String(base)), where_(texto_.contains(QLatin1String(" WHERE "))) {}
    Sentencia &y(const CondicionSql &c)
    {
        // An empty condition, such as an unset filter yields, adds neither text nor parameters.
        if (c.texto.isEmpty())
            return *this;
        texto_ += (where_ ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + c.texto;
        where_ = true;
        // Parameters are appended in the order the conditions are added, which matches their order
        // in the text.
        r_.parametros += c.parametros;
        return *this;
    }
    Sentencia &y(const QString &condicion) { return y(CondicionSql{condicion, {}}); }
    Sentencia &nombres(const QString &columna, const FiltroContable &f)
    {
        return y(RangoNombres(columna, f.desdeComunidad, f.hastaComunidad, QStringLiteral("DESDENOMBRE"),
                              QStringLiteral("HASTANOMBRE"), kAnchoNombre));
    }
    Sentencia &fechas(const QString &columna, const FiltroContable &f, const QDate &hoy)
    {
        return y(RangoFechas(columna, f.desde, f.hasta, QStringLiteral("DESDEFECHA"), QStringLiteral("HASTAFECHA"), hoy));
    }
    CondicionSql fin(const char *resto)
    {
        // With no conditions the result is the base plus its tail, e.g. "SELECT C.* FROM COMUNIDAD
        // C ORDER BY C.NOMBRE".
        r_.texto = texto_ + QLatin1Char(' ') + QLatin1String(resto);
        return r_;
    }

private:
    QString texto_;
    bool where_;
    CondicionSql r_;
};

}  // namespace

CondicionSql SqlListadoGastosIngresos(const FiltroContable &f, const QDate &hoy)
{
    return Sentencia(kGastosIngresos)
        .nombres(QStringLiteral("C.NOMBRE"), f)
        .y(RangoCuentas(QStringLiteral("G.CUENTACONTABLE"), f.desdeCuenta, f.hastaCuenta, QStringLiteral("DESDECUENTA"),
                        QStringLiteral("HASTACUENTA")))
        .fechas(QStringLiteral("G.FECHAALTA"), f, hoy)
        .fin("ORDER BY G.FECHAALTA, G.CODIGO");
}

CondicionSql SqlListadoSaldos(const FiltroContable &f)
{
    return Sentencia(kSaldos).nombres(QStringLiteral("CO.NOMBRE"), f).fin("ORDER BY CO.NOMBRE, CC.CODIGO");
}

CondicionSql SqlListadoIvaSoportado(const FiltroContable &f, const QDate &hoy)
{
    return Sentencia(kIvaSoportado)
        .nombres(QStringLiteral("C.NOMBRE"), f)
        .fechas(QStringLiteral("G.FECHACOBRO"), f, hoy)
        .fin("ORDER BY C.NOMBRE, G.FECHAALTA, G.CODIGO");
}

CondicionSql SqlListadoHonorarios(const FiltroContable &f)
{
    return Sentencia(kHonorarios).nombres(QStringLiteral("C.NOMBRE"), f).fin("ORDER BY C.NOMBRE");
}

CondicionSql SqlListadoFacturasHonorarios(const FiltroContable &f, const QDate &hoy)
{
    Sentencia s(kFacturas);
    s.fechas(QStringLiteral("F.FECHAFACTURA"), f, hoy).nombres(QStringLiteral("C.NOMBRE"), f);
    // With both boxes ticked, or neither, no FECHAEMISION condition is added and every invoice is
    // listed; only a single ticked box narrows the list to issued or to not-yet-issued invoices.
    if (f.emitidas && !f.pendientes)
        s.y(QStringLiteral("F.FECHAEMISION IS NOT NULL"));
    else if (f.pendientes && !f.emitidas)
        s.y(QStringLiteral("F.FECHAEMISION IS NULL"));
    return s.fin("ORDER BY C.NOMBRE, F.FECHAFACTURA, F.CODFACTURA");
}

CondicionSql SqlListadoMovimientosCuentas(const FiltroContable &f, const QDate &hoy)
{
    // DIA_DE orders movements by whole day after CODIGOORDEN, so a time of day stored with a date
    // does not decide the order within one day.
    return Sentencia(kMovimientos)
        .nombres(QStringLiteral("CO.NOMBRE"), f)
        .fechas(QStringLiteral("M.FECHAMVTO"), f, hoy)
        .fin("ORDER BY CO.NOMBRE, CC.CODIGO, M.CODIGOORDEN, DIA_DE(M.FECHAMVTO), M.CODIGO");
}

CondicionSql SqlListado347(const FiltroContable &f, const QDate &hoy)
{
    // GROUP BY 1, 2, 3 totals per CIF, NOMBREFISCAL and TIPO, so one supplier's expenses and
    // incomes stay in separate rows. ORDER BY 2, 1, 3 sorts by fiscal name, then CIF, then type.
    return Sentencia(k347)
        .nombres(QStringLiteral("C.NOMBRE"), f)
        .fechas(QStringLiteral("G.FECHAALTA"), f, hoy)
        .fin("GROUP BY 1, 2, 3 ORDER BY 2, 1, 3");
}
