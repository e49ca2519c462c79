// The closings made by the database, on one association's year 2024: the figures to the
// cent, what is frozen and stamped, the per-receipt figures, the following closing, and
// that deleting closings in reverse order leaves everything as it was.
#include <QDate>
#include <string>
#include <gtest/gtest.h>

#include "FixturaCierres.h"
#include "accounting/Liquidaciones.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

namespace {

using namespace prueba::cierres;
using prueba::ModuloDatosPrueba;

class CierresBase : public ::testing::Test {
protected:
    CierresBase() { creaEjercicio2024(m); }

    // The value is rounded to cents as a Currency and .value divided by 100 gives whole cents; the
    // last test compares it with ROUND(x * 100), so 1050.00 comes back as 105000.
    qint64 centimos(const QString &sql) { return db::toCurrency(m.valorSinConfirmar(sql).toDouble()).roundedToCents().value / 100; }
    int entero(const QString &sql) { return m.valorSinConfirmar(sql).toInt(); }
    QString texto(const QString &sql) { return m.valorSinConfirmar(sql).toString(); }
    // Taken as the closing just generated, which holds as long as each new closing gets the
    // highest code.
    int ultima() { return entero(QStringLiteral("SELECT MAX(CODIGO) FROM LIQUIDACIONES")); }

    ModuloDatosPrueba m;
};

TEST_F(CierresBase, TheClosingOf2024HasItsFiguresToTheCent)
{
    GeneraLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const int c = ultima();
    // The three flag columns are concatenated so one comparison checks that each is 'S'.
    EXPECT_EQ(texto(QStringLiteral("SELECT CERRADA || NUEVO_FORMATO || INDIVIDUALIZADO FROM LIQUIDACIONES WHERE CODIGO = %1").arg(c)), "SSS");
    struct Cifra {
        const char *columna;
        qint64 centimos;
    } const cifras[] = {
        {"X_TESORERIA_ANT", 100000}, {"X_TOTAL_RECIBOS_EMITIDOS", 35000}, {"X_TOTAL_RECIBOS_COBRADOS", 24000},
        {"X_INGRESOS_COBRADOS", 6000}, {"X_GASTOS_PAGADOS", 25000}, {"X_TESORERIA", 105000},
        {"X_DEUDORES", 21000}, {"X_INGRE_EXTRAS_PEND", 4000}, {"X_ACREEDORES", 10000}, {"X_SALDO", 120000},
        {"X_DETALLE_BANCOS1S", 105000}, {"RECIBOS_IMPORTE", 0}, {"SALDO_INICIAL2", 0},
    };
    // Streaming the column name makes a failing row say which figure was wrong.
    for (const Cifra &f : cifras)
        EXPECT_EQ(centimos(QStringLiteral("SELECT %1 FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %2")
                               .arg(QLatin1String(f.columna)).arg(c)),
                  f.centimos)
            << f.columna;
    EXPECT_EQ(texto(QStringLiteral("SELECT X_DETALLE_BANCOS1 FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(c)),
              "CUENTA DE LAS CUOTAS");
    // Only one bank line is expected, so the second bank column stays NULL.
    EXPECT_TRUE(m.valorSinConfirmar(QStringLiteral("SELECT X_DETALLE_BANCOS2 FROM LIQUIDACION_DETALLE")).isNull());

    // Every receipt not cancelled and issued up to the end is frozen; only those paid in
    // full now carry the closing.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM LIQUIDACIONES_VOLUNTA ORDER BY REFRECIBO")), "R0,R1,R2,R3,R4");
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM VOLUNTA WHERE CODIGOLIQUIDACION = %1 ORDER BY 1").arg(c)), "R0,R1,R4");
    EXPECT_EQ(lista(QStringLiteral("SELECT CODIGO FROM LIQUIDACIONES_GAS_ING ORDER BY 1")), "1,2,3,4");
    // All four expenses and incomes frozen in LIQUIDACIONES_GAS_ING are also stamped with this
    // closing.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION = %1").arg(c)), 4);

    // Per receipt: month of issue, paid in the period, owed at the end, the member's debt.
    EXPECT_EQ(lista(QStringLiteral("SELECT V.REFRECIBO || ' ' || D.MES || ' ' || CAST(CENTIMOS(D.PAGADO) AS INTEGER) || ' ' || "
                                   "CAST(CENTIMOS(D.DEUDA) AS INTEGER) || ' ' || CAST(CENTIMOS(D.TOTALDEUDA) AS INTEGER) FROM LIQUIDACIONES_COBR_DEUDA D "
                                   "JOIN VOLUNTA V ON V.CODRECAUDACION = D.CODRECAUDACION ORDER BY V.REFRECIBO")),
              "R0 10/2023 10000 0 0,R1 03/2024 10000 0 0,R2 03/2024 4000 6000 16000,"
              "R3 06/2024 0 10000 16000,R4 12/2024 0 5000 5000");

    // Still to pay at the end: the expense paid in part only.
    db::StoredProc sp(&dm->datos, &dm->transacion);
    // SP_PAGADOCIERRE fills PAGADO_CIERRE for the closing; only expense 2 has a part payment,
    // 10000, and that is what HayFacturasPendientes reports.
    sp.setStoredProcName(QStringLiteral("SP_PAGADOCIERRE"));
    sp.prepare();
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(kAsociacion);
    sp.paramByName(QStringLiteral("CODLIQUIDACION")).setValue(c);
    sp.execProc();
    EXPECT_EQ(lista(QStringLiteral("SELECT CODIGO || ':' || CAST(CENTIMOS(PAGADO_CIERRE) AS INTEGER) FROM LIQUIDACIONES_GAS_ING ORDER BY CODIGO")),
              "1:0,2:10000,3:0,4:0");
    EXPECT_TRUE(HayFacturasPendientes(c));
}

TEST_F(CierresBase, ClosingsDeletedInReverseOrderLeaveEverythingAsItWas)
{
    // Snapshot taken before any closing exists, to compare once both closings are deleted.
    const QStringList antes = foto(m);
    GeneraLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const int primera = ultima();
    // The steps that follow a closing, run in this order on the first one before the second is
    // generated.
    RellenaCobrados(primera);
    RellenaPendientes(primera);
    BorraRecibosPendientes(primera);
    // The next closing starts the day after the first's end.
    EXPECT_EQ(InicioSiguienteLiquidacion(kAsociacion), QDate(2025, 1, 1));

    GeneraLiquidacion(kAsociacion, QDate(2025, 1, 1), QDate(2025, 12, 31));
    const int segunda = ultima();
    // The second closing opens with the first's closing treasury, 105000.
    EXPECT_EQ(centimos(QStringLiteral("SELECT X_TESORERIA_ANT FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(segunda)),
              105000);
    EXPECT_EQ(centimos(QStringLiteral("SELECT X_TOTAL_RECIBOS_COBRADOS FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(segunda)),
              5000) << "R4's payment of 10.01.2025";
    // What the first left unpaid is frozen again; what it kept is not.
    EXPECT_EQ(lista(QStringLiteral("SELECT REFRECIBO FROM LIQUIDACIONES_VOLUNTA WHERE CODIGOLIQUIDACION = %1 ORDER BY 1").arg(segunda)),
              "R2,R3");
    EXPECT_EQ(lista(QStringLiteral("SELECT CODIGO FROM LIQUIDACIONES_GAS_ING WHERE CODIGOLIQUIDACION = %1 ORDER BY 1").arg(segunda)),
              "2,4") << "unpaid at the start";
    // Only the 2025 closing counts as the last, so only it may be deleted without breaking the
    // order.
    EXPECT_FALSE(EsUltimaLiquidacion(kAsociacion, QDate(2024, 1, 1)));
    EXPECT_TRUE(EsUltimaLiquidacion(kAsociacion, QDate(2025, 1, 1)));

    // Deleting the second closing first hands the four expenses and incomes back to the first, as
    // the count checks.
    m.ejecuta(QStringLiteral("DELETE FROM LIQUIDACIONES WHERE CODIGO = %1").arg(segunda));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGOLIQUIDACION = %1").arg(primera)), 4)
        << "given back to the first closing";
    // Deleting the first one last must restore the exact snapshot and leave every closing table
    // empty.
    m.ejecuta(QStringLiteral("DELETE FROM LIQUIDACIONES WHERE CODIGO = %1").arg(primera));
    EXPECT_EQ(foto(m), antes);
    for (const char *tabla : {"LIQUIDACIONES", "LIQUIDACION_DETALLE", "LIQUIDACIONES_VOLUNTA", "LIQUIDACIONES_GAS_ING",
                              "LIQUIDACIONES_COBR_DEUDA", "LIQUIDACION_COBRADOS", "LIQUIDACION_PENDIENTES"})
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))), 0) << tabla;
}

TEST_F(CierresBase, AClosingThatFailsLeavesNoTrace)
{
    // A trigger that raises on every insert into LIQUIDACION_DETALLE makes the closing fail
    // partway; it is committed so it is part of the snapshot and stays in place while the closing
    // runs.
    m.ejecuta(QStringLiteral("CREATE EXCEPTION E_PRUEBA_CIERRE 'fallo de prueba'"));
    m.ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_FALLA FOR LIQUIDACION_DETALLE BEFORE INSERT AS "
                             "BEGIN EXCEPTION E_PRUEBA_CIERRE; END"));
    dm->transacion.commitRetaining();
    const QStringList antes = foto(m);
    // The failure surfaces as db::DbError, and nothing the closing wrote before it may remain.
    EXPECT_THROW(GeneraLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31)), db::DbError);
    EXPECT_EQ(foto(m), antes);
    for (const char *tabla : {"LIQUIDACIONES", "LIQUIDACIONES_VOLUNTA", "LIQUIDACIONES_GAS_ING", "LIQUIDACIONES_COBR_DEUDA"})
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))), 0) << tabla;
}

TEST_F(CierresBase, APaymentAtSixInTheEveningOfTheLastDayBelongsToThePeriod)
{
    // The same period given with times of day: both bounds are whole days.
    db::StoredProc sp(&dm->datos, &dm->transacion);
    // SPLIQUIDACION is called directly so that the bounds can carry times of day, which
    // GeneraLiquidacion's QDate arguments cannot.
    sp.setStoredProcName(QStringLiteral("SPLIQUIDACION"));
    sp.prepare();
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(kAsociacion);
    sp.paramByName(QStringLiteral("FECHAINICIO")).setValue(QDateTime(QDate(2024, 1, 1), QTime(9, 30)));
    sp.paramByName(QStringLiteral("FECHAFIN")).setValue(QDateTime(QDate(2024, 12, 31), QTime(8, 0)));
    sp.paramByName(QStringLiteral("CERRADA")).setValue(QStringLiteral("S"));
    sp.execProc();
    // Same 24000 collected as the whole-day run above: the 08:00 end still takes in the payment
    // made later on 31 December.
    EXPECT_EQ(centimos(QStringLiteral("SELECT X_TOTAL_RECIBOS_COBRADOS FROM LIQUIDACION_DETALLE")), 24000);
    // Both stored bounds are cut to hour 0.
    EXPECT_EQ(texto(QStringLiteral("SELECT EXTRACT(HOUR FROM FECHAINICIO) || '-' || EXTRACT(HOUR FROM FECHAFIN) FROM LIQUIDACIONES")),
              "0-0");
}

// Workstation A closes the second half of 2024; workstation B, open all along, then closes
// the first half. B's period overlaps nothing, but A's closing started from the accounts
// as they stood on 1 July and froze the receipts before it: B's closing would count them
// again. The database refuses it, naming A's closing, and leaves A's as it was; once A's
// is gone the halves close in order, the second from the first's end.
TEST_F(CierresBase, APeriodBeforeAClosingAnotherWorkstationMadeIsRefusedNamingThatClosing)
{
    // Committed so the second data module, on a transaction of its own, sees the year created
    // above.
    dm->transacion.commitRetaining();
    prueba::OtroModuloDatos a(m);
    const int deA = CreaLiquidacion(a.modulo(), kAsociacion, QDate(2024, 7, 1), QDate(2024, 12, 31));
    // A's closing treasury is kept to compare with the second half once it is closed again in
    // order.
    const qint64 tesoreriaDeA = centimos(QStringLiteral("SELECT X_TESORERIA FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(deA));
    const QStringList antes = foto(m);
    try {
        CreaLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 6, 30));
        ADD_FAILURE() << "the first half was closed after the second";
    } catch (const db::DbError &e) {
        EXPECT_EQ(TextoErrorLiquidacion(e),
                  QString::fromUtf8("Ya existe un cierre de ejercicio posterior de esta asociación, del 01/07/2024 al "
                                    "31/12/2024: un periodo anterior a un cierre ya hecho no se puede cerrar"))
            << e.text().toStdString();
        // Commits what is left of the refused attempt on this module before the other workstation
        // reads.
        dm->transacion.commitRetaining();
    }
    // Seen from the other workstation: only A's closing exists, and no receipt carries any other
    // closing's code.
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACIONES")).toInt(), 1);
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODIGOLIQUIDACION IS NOT NULL "
                                                 "AND CODIGOLIQUIDACION <> %1").arg(deA)).toInt(), 0);
    EXPECT_EQ(foto(m), antes);

    // With every closing removed, the halves are closed in order, the first on this module and the
    // second on A's.
    m.ejecuta(QStringLiteral("DELETE FROM LIQUIDACIONES"));
    dm->transacion.commitRetaining();
    const int primera = CreaLiquidacion(kAsociacion, QDate(2024, 1, 1), QDate(2024, 6, 30));
    const int segunda = CreaLiquidacion(a.modulo(), kAsociacion, QDate(2024, 7, 1), QDate(2024, 12, 31));
    EXPECT_EQ(centimos(QStringLiteral("SELECT X_TESORERIA_ANT FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(primera)),
              100000);
    // The second half opens with the first half's closing treasury, both compared in whole cents.
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT CAST(ROUND(X_TESORERIA_ANT * 100, 0) AS INTEGER) FROM "
                                                 "LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(segunda)).toLongLong(),
              centimos(QStringLiteral("SELECT X_TESORERIA FROM LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(primera)));
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT CAST(ROUND(X_TESORERIA * 100, 0) AS INTEGER) FROM "
                                                 "LIQUIDACION_DETALLE WHERE CODLIQUIDACION = %1").arg(segunda)).toLongLong(),
              tesoreriaDeA) << "the year ends where it ended when the second half was closed alone";
}

}  // namespace
