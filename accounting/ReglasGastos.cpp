/*
 * Computes the VAT, withholding and total of an expense or income, checks an entry in a fixed
 * order and returns the first failure, and builds the list's SQL conditions from the window's
 * options. The three functions share no state.
 */
#include "accounting/ReglasGastos.h"

#include "core/RutinasImporte.h"

TotalesGasto CalculaTotalesGasto(double base, double porcentajeIva, double porcentajeIrpf)
{
    TotalesGasto t;
    // Example: base 100, 21 % VAT and 15 % withholding give 21.00 and 15.00, so the total is 100 +
    // 21 − 15 = 106.00. A base of 10.05 at 21 % gives 2.1105, which rounds to 2.11.
    t.iva = Redondea(2, base * porcentajeIva / 100);
    t.irpf = Redondea(2, base * porcentajeIrpf / 100);
    // The base goes into the total as converted, with no rounding of its own here.
    t.total = db::toCurrency(base) + t.iva - t.irpf;
    return t;
}

FalloGasto ValidaGasto(const EntradaGasto &e)
{
    const QString tipo = e.tipo.trimmed();
    if (tipo.isEmpty())
        return {QStringLiteral("Debe indicar si es gastos o ingreso"), QStringLiteral("TIPO")};
    // Only an income must not be negative; an expense may be. Both sides are compared in cents, so
    // −0.004 counts as zero and is caught by the zero-base check below.
    if (tipo == QLatin1String("INGRESO") && db::toCurrency(e.base).roundedToCents().value < 0)
        return {QStringLiteral("Un ingreso no puede tener importe negativo"), QStringLiteral("TIPO")};
    if (e.descripcion.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar la descripción"), QStringLiteral("DESCRIPCION")};
    if (e.cuenta.trimmed().isEmpty())
        return {QStringLiteral("Debe indicar la cuenta contable"), QStringLiteral("CUENTACONTABLE")};
    if (db::toCurrency(e.base).roundedToCents().value == 0)
        return {QStringLiteral("Debe indicar la base imponible"), QStringLiteral("EUROPRINCIPAL")};
    // Only a withholding above zero asks for a supplier.
    if (db::toCurrency(e.irpf).roundedToCents().value > 0 && !e.conProveedor)
        return {QStringLiteral("Esta factura incluye IRPF, debe indicar el proveedor"), QStringLiteral("CODPROVEEDOR")};
    return {};
}

QString FiltroGastos(const OpcionesFiltroGastos &o)
{
    // 24/07/1998 is day 36000 of the date scale: an empty date edit lies before it.
    const QDate limite(1998, 7, 24);
    auto literal = [](const QDate &d) { return QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\''); };
    QString f;
    // The comparison is strict, so the limit day itself adds no condition either.
    if (o.desde.isValid() && o.desde > limite)
        f += QStringLiteral(" and fechaAlta >= ") + literal(o.desde);
    if (o.hasta.isValid() && o.hasta > limite)
        f += QStringLiteral(" and fechaAlta <= ") + literal(o.hasta);
    // Each condition begins with " and ", so the result can follow an existing condition. With no
    // options set it is empty.
    if (o.tipo != OpcionesFiltroGastos::AmbosTipos)
        f += o.tipo == OpcionesFiltroGastos::Gastos ? QStringLiteral(" and tipo = 'GASTO' ")
                                                    : QStringLiteral(" and tipo = 'INGRESO' ");
    // Any paid amount above zero counts as paid, including a part payment.
    if (o.importes != OpcionesFiltroGastos::AmbosImportes)
        f += o.importes == OpcionesFiltroGastos::Pagados ? QStringLiteral(" and aeuroimporte > 0 ")
                                                         : QStringLiteral(" and aeuroimporte = 0 ");
    return f;
}
