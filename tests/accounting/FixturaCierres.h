/*
 * Builds in the test database one association's year to close, and reads rows back for comparison.
 * creaEjercicio2024 writes its rows in a fixed order: ledger accounts, the association and its
 * bank account, remittances, receipts, receipt payments, entries, entry payments, and a final
 * ACTUALIZA_CUENTAS2 call. Receipt payments go through the DARCOBRO procedure. Entry payments are
 * written by pagaGasto as three statements. lista and foto query through the global dm's data
 * connection and transaction, so they see what m has written there. foto's output is meant to be
 * taken before and after a closing and compared row by row.
 */
#pragma once
// One association's year 2024, to be closed: a bank account opened with 1,000.00,
// receipts R0 to R5 and two expenses and two incomes with their payments, written as the
// payment procedures leave them (each payment a movement of the account).
//
//   R0 issued 2023, 100.00, paid in full on 01.02.2024
//   R1, R2, R3 issued 2024, 100.00 each: R1 paid on 31.12.2024 at 18:00, R2 paid 40.00,
//   R3 unpaid
//   R4 issued 20.12.2024, 50.00, paid on 10.01.2025
//   R5 80.00, cancelled
//   expense 200.00 paid, expense 150.00 paid 50.00, income 60.00 paid, income 40.00 unpaid
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "support/ModuloDatosPrueba.h"

namespace prueba::cierres {

// The code creaEjercicio2024 gives the association. The inserts there write the literal 1, so the
// two must agree.
inline constexpr int kAsociacion = 1;
// The bank account code that every payment and movement uses. It must match the code of the
// COMUN_CUENTASCLIENTE row inserted by creaEjercicio2024.
inline constexpr int kCuenta = 1;
// Receipt keys: R0 is 100, R1 101 ...
inline int recibo(int n) { return 100 + n; }

// Passes the date and amount into the call as the given text. R1's date "2024-12-31 18:00:00"
// carries a time, and "40" pays R2 only in part. The receipt must already exist, since only its
// key is passed.
inline void pagaRecibo(ModuloDatosPrueba &m, int n, const char *fecha, const char *importe)
{
    m.ejecuta(QStringLiteral("EXECUTE PROCEDURE DARCOBRO %1, '%2', %3, %4")
                  .arg(recibo(n)).arg(QLatin1String(fecha), QLatin1String(importe)).arg(kCuenta));
}

// A payment of an expense or income: its movement, the account's movement and the
// entry's paid amounts, as the payment procedure writes them.
inline void pagaGasto(ModuloDatosPrueba &m, int gasto, int orden, const char *fecha, double importe, bool esGasto)
{
    // Records the payment as a 'PA' movement numbered orden within the entry. Each entry here is
    // paid once, with orden 1.
    m.ejecuta(QStringLiteral("INSERT INTO GASTOS_COBRO_BASE_MVTO (CODIGOGASTO, CODCOBROBASE_MVTO, TIPOMVTO, FECHAMVTO, "
                             "EUROIMPORTE, CODCUENTACLI) VALUES (%1, %2, 'PA', '%3', %4, %5)")
                  .arg(gasto).arg(orden).arg(QLatin1String(fecha)).arg(importe).arg(kCuenta));
    // Expenses go to the account as negative amounts and incomes as positive. The 200.00 expense
    // becomes -200 and the 60.00 income becomes +60.
    m.ejecuta(QStringLiteral("EXECUTE PROCEDURE GRABA_MOVIMIENTO_CUENTA %1, '%2', %3, '%4', 'FACTURA', 'PAGO', NULL, NULL")
                  .arg(kCuenta).arg(esGasto ? QStringLiteral("GASTO") : QStringLiteral("INGRESO"))
                  .arg(esGasto ? -importe : importe).arg(QLatin1String(fecha)));
    // The amount is added to the entry's paid totals rather than written over them. Expense 2,
    // 150.00, thus gains 50 and stays partly paid.
    m.ejecuta(QStringLiteral("UPDATE GASTOSINGRESOS SET AEUROIMPORTE = AEUROIMPORTE + %1, AEUROPRINCIPAL = "
                             "AEUROPRINCIPAL + %1, FECHACOBRO = '%2', CODCUENTACOBRO = %3 WHERE CODIGO = %4")
                  .arg(importe).arg(QLatin1String(fecha)).arg(kCuenta).arg(gasto));
}

inline void creaEjercicio2024(ModuloDatosPrueba &m)
{
    m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '6280001', 'SUMINISTROS')"));
    m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (2, '6230001', 'SERVICIOS')"));
    m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (3, '7590001', 'SUBVENCIONES')"));
    // The association's fiscal year runs from 01.01.2024 to 31.12.2024, the year to close.
    // CODCUENTACOBRO 1 is the account inserted next.
    m.ejecuta(QStringLiteral(
        "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NIF, FECHAINICIO, "
        "TIPOFACTURACION, TIPOLIQUIDACION, ORDENANZA, CODCUENTACOBRO, RETENCIONES, FECHA_INICIO_EJERCICIO, "
        "FECHA_FIN_EJERCICIO) VALUES (1, 'ASOCIACION DE PRUEBA', 'CL', 'REAL', '1', 'SEVILLA', '41001', 'SEVILLA', "
        "'G41234568', '01.01.2020', 3, 6, 'IMPORTE MANUAL', 1, 'N', '01.01.2024', '31.12.2024')"));
    // SALDO_INICIAL 1000 is the account's opening 1,000.00.
    m.ejecuta(QStringLiteral(
        "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
        "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL, ALIAS) VALUES (1, 1, 'ES91', '2100', '0418', '45', '0200051332', "
        "'4502', '0005', '1332', '001', 1000, 'CUENTA DE LAS CUOTAS')"));
    // Remittance 1 holds R0 from 2023. Remittance 2 holds R1 to R5.
    m.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, "
                             "CODCOMUNIDAD) VALUES (1, 'CUOTAS 2023', '01.10.2023', '01.10.2023', '01.10.2023', 1)"));
    m.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, "
                             "CODCOMUNIDAD) VALUES (2, 'CUOTAS 2024', '01.03.2024', '01.03.2024', '01.03.2024', 1)"));
    // n gives both the key, through recibo(n), and the reference 'R' followed by n.
    struct Recibo {
        int n, socio, remesa;
        const char *nombre, *departamento, *emision, *importe;
    } const recibos[] = {
        {0, 11, 1, "ALONSO PEREZ, ANA", "001", "01.10.2023", "100"},
        {1, 11, 2, "ALONSO PEREZ, ANA", "001", "01.03.2024", "100"},
        {2, 12, 2, "BENITEZ RUIZ, LUIS", "002", "01.03.2024", "100"},
        {3, 12, 2, "BENITEZ RUIZ, LUIS", "002", "01.06.2024", "100"},
        {4, 13, 2, "CORTES GIL, EVA", "003", "20.12.2024", "50"},
        {5, 13, 2, "CORTES GIL, EVA", "003", "01.06.2024", "80"},
    };
    // Each receipt's principal and total are the same amount, and its charge date is its issue
    // date (%6 is used twice).
    for (const Recibo &r : recibos)
        m.ejecuta(QStringLiteral(
                      "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, "
                      "DEPARTAMENTO, REFRECIBO, FECHAEMISION, FECHACARGO, MESEMISION, ANOEMISION, CODREMESAS, "
                      "EUROPRINCIPAL, EUROIMPORTE) VALUES (%1, %2, '%3', 1, 'ASOCIACION DE PRUEBA', '%4', 'R%5', "
                      "'%6', '%6', 1, 2024, %7, %8, %8)")
                      .arg(recibo(r.n)).arg(r.socio).arg(QString::fromUtf8(r.nombre), QLatin1String(r.departamento))
                      .arg(r.n).arg(QLatin1String(r.emision)).arg(r.remesa).arg(QLatin1String(r.importe)));
    // R5 is cancelled by a drop date and reason rather than deleted, so it stays among the
    // receipts.
    m.ejecuta(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '15.06.2024', MOTIVOBAJA = 'ANULADO' "
                             "WHERE CODRECAUDACION = %1").arg(recibo(5)));
    // R3 and R5 get no payment. R4's payment falls on 10.01.2025, after the year end, and R1's at
    // 18:00 on the year's last day.
    pagaRecibo(m, 0, "01.02.2024", "100");
    pagaRecibo(m, 1, "2024-12-31 18:00:00", "100");
    pagaRecibo(m, 2, "15.04.2024", "40");
    pagaRecibo(m, 4, "10.01.2025", "50");

    struct Entrada {
        int codigo;
        const char *tipo, *cuenta, *descripcion, *alta, *importe;
    } const entradas[] = {
        {1, "GASTO", "6280001", "FACTURA DE LA LUZ", "10.03.2024", "200"},
        {2, "GASTO", "6230001", "MANTENIMIENTO DEL LOCAL", "20.05.2024", "150"},
        {3, "INGRESO", "7590001", "SUBVENCION MUNICIPAL", "01.04.2024", "60"},
        {4, "INGRESO", "7590001", "PATROCINIO", "01.09.2024", "40"},
    };
    // VAT and withholding are 0, so each entry's total equals its principal. NUMFACTURA is 'F-'
    // followed by the code.
    for (const Entrada &e : entradas)
        m.ejecuta(QStringLiteral("INSERT INTO GASTOSINGRESOS (CODIGO, CODCOMUNIDAD, TIPO, DESCRIPCION, NUMFACTURA, "
                                 "FECHAALTA, CUENTACONTABLE, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE) "
                                 "VALUES (%1, 1, '%2', '%3', 'F-%1', '%4', '%5', %6, 0, 0, %6)")
                      .arg(e.codigo).arg(QLatin1String(e.tipo), QLatin1String(e.descripcion), QLatin1String(e.alta),
                                         QLatin1String(e.cuenta), QLatin1String(e.importe)));
    // Expense 1 is paid in full, expense 2 pays 50 of its 150, and income 3 is paid in full.
    // Income 4 is left unpaid.
    pagaGasto(m, 1, 1, "15.03.2024", 200, true);
    pagaGasto(m, 2, 1, "01.06.2024", 50, true);
    pagaGasto(m, 3, 1, "10.04.2024", 60, false);
    // Runs once, after every account movement has been written.
    m.ejecuta(QStringLiteral("EXECUTE PROCEDURE ACTUALIZA_CUENTAS2 1"));
}

// The first column of every row of a select, joined by commas (in the shared transaction).
inline std::string lista(const QString &sql)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(sql);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.field(0).asString();
    return r.join(QLatin1Char(',')).toStdString();
}

// Every row of the receipts, payments, entries and their movements, one text per row in
// key order: what a closing must leave as it found it.
inline QStringList foto(ModuloDatosPrueba &m)
{
    const char *const consultas[] = {
        "SELECT * FROM VOLUNTA ORDER BY CODRECAUDACION",
        "SELECT * FROM COBRO_BASE ORDER BY CODCOBROBASE",
        "SELECT * FROM COBRO_BASE_MVTO ORDER BY CODIGO",
        "SELECT * FROM GASTOSINGRESOS ORDER BY CODIGO",
        "SELECT * FROM GASTOS_COBRO_BASE_MVTO ORDER BY CODIGOGASTO, CODCOBROBASE_MVTO",
        "SELECT CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO ORDER BY CODIGO",
    };
    QStringList filas;
    for (const char *sql : consultas) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(sql));
        q.open();
        for (; !q.eof(); q.next()) {
            // Each row starts with the fourth space-separated word of its query. For the first
            // five queries this is the table name, for example VOLUNTA; for the last it is
            // "TIPOMVTO,". Columns are then joined with '|'.
            QStringList valores{QString::fromLatin1(sql).section(QLatin1Char(' '), 3, 3)};
            for (int i = 0; i < q.fieldCount(); ++i)
                valores << q.field(i).asString();
            filas << valores.join(QLatin1Char('|'));
        }
    }
    return filas;
}

}  // namespace prueba::cierres
