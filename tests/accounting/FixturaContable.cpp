/*
 * Replaces the sample's expenses and incomes with six known entries across three associations and
 * two suppliers, and adds two fee invoices. CreaDatosContables runs every statement on the given
 * data module in order. It first clears GASTOSINGRESOS and sets up the association, the suppliers
 * and the ledger account. It then inserts the entries, whose VAT, withholding and total it derives
 * from base and percentages. Last come the generator setting and the invoices, one issued and one
 * not.
 */
#include "FixturaContable.h"

#include <QStringList>

void CreaDatosContables(prueba::ModuloDatosPrueba &m)
{
    const QStringList sql = {
        QStringLiteral("DELETE FROM GASTOSINGRESOS"),  // the sample's, for a file of known entries
        // The sample's first two suppliers become the two of these entries.
        QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF) VALUES (3, 'ASOCIACION DE VECINOS SAN BLAS', 'G41000001')"),
        QStringLiteral("UPDATE OR INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF) VALUES (1, 'IMPRENTA MINERVA', 'B41111111') "
                       "MATCHING (CODIGO)"),
        QStringLiteral("UPDATE OR INSERT INTO PROVEEDORES (CODIGO, EMPRESA, CIF) VALUES (2, 'ASESORES LEGALES', 'B41222222') "
                       "MATCHING (CODIGO)"),
        QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (10, '4300001', 'DEUDORES')"),
    };
    for (const QString &s : sql)
        m.ejecuta(s);
    struct Entrada {
        int codigo, comunidad;
        const char *tipo, *descripcion, *fecha, *cuenta;
        // proveedor 0 is written as NULL.
        int proveedor;  // 0: none
        // base is the principal, iva and irpf are percentages, and pagado is the amount already
        // paid.
        double base, iva, irpf, pagado;
        // nullptr marks an unpaid entry.
        const char *fechaPago;
    };
    // Entry 3 is partly paid: 200 at 21 % VAT and 15 % withholding totals 212, of which 50 is
    // paid. Entries 4 and 5 are unpaid, and entries 1, 2 and 6 are paid in full.
    const Entrada entradas[] = {
        {1, 1, "GASTO", "PROGRAMA DE ACTIVIDADES", "12.06.2026", "6290001", 1, 100, 21, 0, 121, "15.06.2026"},
        {2, 1, "INGRESO", "SUBVENCION", "15.05.2026", "7590001", 1, 500, 21, 0, 605, "20.05.2026"},
        {3, 1, "GASTO", "MINUTA LETRADO", "01.03.2026", "6290001", 2, 200, 21, 15, 50, "05.03.2026"},
        {4, 2, "GASTO", "COMISION BANCO", "31.03.2026", "6260001", 0, 12, 0, 0, 0, nullptr},
        {5, 3, "INGRESO", "CUOTA DERRAMA", "10.02.2026", "4300001", 0, 80, 0, 0, 0, nullptr},
        {6, 3, "GASTO", "CARTELES", "20.07.2025", "6290001", 1, 50, 21, 0, 60.5, "21.07.2025"},
    };
    for (const Entrada &e : entradas) {
        // For entry 6, 50 × 21 / 100 gives a VAT amount of 10.5 and a total of 60.5, which equals
        // its pagado.
        const double cuotaIva = e.base * e.iva / 100, cuotaIrpf = e.base * e.irpf / 100;
        m.ejecuta(QStringLiteral("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, FECHAALTA, "
                                 "CUENTACONTABLE, CODPROVEEDOR, EUROPRINCIPAL, PORCENTAJEIVA, PORCENTAJEIRPF, EUROIVA, "
                                 "EUROIRPF, EUROIMPORTE, AEUROIMPORTE, FECHACOBRO, CODCUENTACOBRO) VALUES (%1, %2, '%3', "
                                 "'%4', '%5', '%6', %7, %8, %9, %10, %11, %12, %13, %14, %15, %16)")
                      .arg(e.codigo)
                      .arg(e.comunidad)
                      .arg(QLatin1String(e.tipo), QLatin1String(e.descripcion), QLatin1String(e.fecha),
                           QLatin1String(e.cuenta))
                      .arg(e.proveedor ? QString::number(e.proveedor) : QStringLiteral("NULL"))
                      .arg(e.base)
                      .arg(e.iva)
                      .arg(e.irpf)
                      .arg(cuotaIva)
                      .arg(cuotaIrpf)
                      .arg(e.base + cuotaIva - cuotaIrpf)
                      .arg(e.pagado)
                      .arg(e.fechaPago ? QStringLiteral("'%1'").arg(QLatin1String(e.fechaPago)) : QStringLiteral("NULL"))
                      .arg(e.fechaPago ? QString::number(e.comunidad) : QStringLiteral("NULL")));
    }
    // Sets the generator to 6, the highest code inserted explicitly above.
    m.ejecuta(QStringLiteral("SET GENERATOR GEN_GASTOS TO 6"));
    // Invoice 1 is issued on 02.02.2026.
    m.ejecuta(QStringLiteral("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, "
                             "NUMEROFACTURA, FECHAEMISION, EUROIMPORTE) VALUES (1, 'HONORARIOS ENERO', 1, '31.01.2026', "
                             "'00001', '02.02.2026', 72.6)"));
    // Invoice 2 is left unissued, with a NULL FECHAEMISION.
    m.ejecuta(QStringLiteral("INSERT INTO HONORARIO_FACTURAS (CODFACTURA, DESCRIPCION, CODCOMUNIDAD, FECHAFACTURA, "
                             "NUMEROFACTURA, FECHAEMISION, EUROIMPORTE) VALUES (2, 'HONORARIOS FEBRERO', 2, '28.02.2026', "
                             "'00002', NULL, 54.45)"));
}
