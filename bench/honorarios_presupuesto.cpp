// Fee invoices and budgets. The generation for 1,000 associations (invoice code, next
// number, invoice and line for each, in a savepoint) against 1,000 plain inserts of the
// same invoice and line rows; the printed budget of an association with 2,000 members
// (rows read, every fee read in one statement, lines built, the scratch table written)
// against that one statement alone, and against 2,000 calls of CALCULACUOTA (one member
// each, as the print did before). Each run is rolled back.
#include <benchmark/benchmark.h>

#include <QList>

#include "accounting/Honorarios.h"
#include "accounting/ImpresionPresupuesto.h"
#include "bench/MainBench.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "support/ModuloDatosPrueba.h"

namespace {

// Builds one committed fixture, then times fee generation and the budget print against their bare
// statements. Every benchmark calls base() first, so the fixture exists before timing starts. The
// ones that write roll the shared transaction back with the timer paused, so each iteration starts
// from the committed rows. The fixture has 1,000 associations with fees, and association 8000 with
// 2,000 members and a two-group budget. kPresupuesto is that budget's code.
constexpr int kComunidades = 1000;
constexpr int kSocios = 2000;
constexpr int kPresupuesto = 8001;
constexpr int kComunidadPresupuesto = 8000;
// The numbers 1 to 10,000 as S.X (a recursion of 100 levels, far below the engine's limit).
const char *const kNumeros =
    "WITH RECURSIVE N AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99), "
    "S AS (SELECT CAST(A.X * 100 + B.X + 1 AS INTEGER) X FROM N A CROSS JOIN N B)";

// Runs one statement in the shared transaction and reads no result. Nothing commits here, so rows
// stay pending until the commitRetaining in Base or a later rollback.
void Sql(const QString &sql)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(sql);
    q.execSql();
}

// 1,000 associations 10001... with fees; association 8000 billed monthly with 2,000
// members of two types and a budget of two groups (one in equal parts, one by shares),
// the second type not affected by the first group. Committed once.
struct Base {
    // The member m is constructed before this body runs, so the data module and its transaction
    // exist before the first Sql call.
    Base()
    {
        // The codes run 10001 to 11000. The fee is 50 + MOD(X,17)*10.25, so X = 3 gives 80.75 and
        // the values range from 50 to 214.
        Sql(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, HONORARIOS) "
                           "%1 SELECT 10000 + X, 'ASOCIACION ' || X, 50 + MOD(X, 17) * 10.25 FROM S WHERE X <= %2")
                .arg(QLatin1String(kNumeros))
                .arg(kComunidades));
        Sql(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, TIPOFACTURACION) VALUES (%1, 'ASOCIACION GRANDE', 1)")
                .arg(kComunidadPresupuesto));
        Sql(QStringLiteral("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (%1, 1, 'VIVIENDA')").arg(kComunidadPresupuesto));
        Sql(QStringLiteral("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (%1, 2, 'LOCAL')").arg(kComunidadPresupuesto));
        // Members are 800001 to 802000. Even X gets type 1 and odd X type 2, and shares cycle 1 to
        // 5, so X = 7 is a type 2 member with 3 shares.
        Sql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA, "
                           "CODTIPOSOCIO, ACCIONES) "
                           "%1 SELECT 800000 + X, %3, 'SOCIO ' || X, 'CL', 'MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA', 0, "
                           "1 + MOD(X, 2), 1 + MOD(X, 5) FROM S WHERE X <= %2")
                .arg(QLatin1String(kNumeros))
                .arg(kSocios)
                .arg(kComunidadPresupuesto));
        Sql(QStringLiteral("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (%1, %2, '01.01.2026', "
                           "'31.12.2026')")
                .arg(kPresupuesto)
                .arg(kComunidadPresupuesto));
        // Group 1 is written with COEFICIENTE 'N' and group 2 with 'S'. Both amounts start at 0;
        // the amounts come from the expense lines below.
        for (int g : {1, 2})
            Sql(QStringLiteral("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, "
                               "IMPORTE) VALUES (%1, %2, %3, 'GRUPO %2', '%4', 0)")
                    .arg(kComunidadPresupuesto)
                    .arg(g)
                    .arg(kPresupuesto)
                    .arg(g == 1 ? QStringLiteral("N") : QStringLiteral("S")));
        Sql(QStringLiteral("UPDATE PRESUPUESTO_CONCEPTOGRUPO SET AFECTADO = 'N' WHERE CODCOMUNIDAD = %1 AND CODCONCEPTO = 1 "
                           "AND CODTIPOFINCA = 2")
                .arg(kComunidadPresupuesto));
        for (int l = 1; l <= 6; ++l)
            Sql(QStringLiteral("INSERT INTO PRESUPUESTO_GASTOSCOMUNIDAD (CODIGO, CODPRESUPUESTO, CODCOMUNIDAD, CODCONCEPTO, TIPO, "
                               "DESCRIPCION, EUROIMPORTE, CUENTACONTABLE) VALUES (%1, %2, %3, %4, 'GASTO', 'GASTO %1', %5, "
                               "'6290001')")
                    .arg(l)
                    .arg(kPresupuesto)
                    .arg(kComunidadPresupuesto)
                    .arg(1 + l % 2)
                    .arg(1000 * l + 0.5));
        // commitRetaining keeps the transaction open. Every later rollbackRetaining returns to
        // exactly this state.
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
};

// The function-local static builds the fixture on the first call only, whichever benchmark runs
// first.
Base &base()
{
    static Base b;
    return b;
}

// Returns the same 10001 to 11000 range the fixture inserted, so every generated invoice finds its
// association.
QList<int> Comunidades()
{
    QList<int> r;
    for (int i = 1; i <= kComunidades; ++i)
        r << 10000 + i;
    return r;
}

void BM_GeneraHonorarios(benchmark::State &state)
{
    base();
    // The invoice date is after everything the fixture holds.
    GeneracionHonorarios g;
    g.fechaFactura = QDate(2031, 1, 15);
    g.fechaTexto = QStringLiteral("15/01/2031");
    g.irpf = 15;
    g.comunidades = Comunidades();
    for (auto _ : state) {
        GeneraHonorarios(g);
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kComunidades);
}

void BM_InsertaFacturas(benchmark::State &state)
{
    base();
    db::Query factura(&dm->datos, &dm->transacion);
    // The VALUES list carries no column names. It depends on HONORARIO_FACTURAS having exactly
    // these eight columns in this order.
    factura.setSql(QStringLiteral("INSERT INTO HONORARIO_FACTURAS VALUES (:CODFACTURA, :DESCRIPCION, :CODCOMUNIDAD, "
                                  "'15.01.2031', :NUMEROFACTURA, NULL, 0, NULL)"));
    db::Query concepto(&dm->datos, &dm->transacion);
    concepto.setSql(QStringLiteral("INSERT INTO HONORARIO_CONCEPTOS (CODFACTURA, CODCONCEPTO, DESCONCEPTO, EUROPRINCIPAL, "
                                   "EUROIVA, PORCENTAJE_IVA, PORCENTAJE_IRPF, EUROIRPF) VALUES (:CODFACTURA, :CODCONCEPTO, "
                                   "'HONORARIOS ', 100, 21, 21, 15, 15)"));
    for (auto _ : state) {
        for (int i = 1; i <= kComunidades; ++i) {
            // Invoice codes run 900001 to 901000, one per association, and are reused after each
            // rollback.
            factura.paramByName(QStringLiteral("CODFACTURA")).setValue(900000 + i);
            factura.paramByName(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("HONORARIOS ASOCIACION %1 FECHA: 15/01/2031").arg(i));
            factura.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(10000 + i);
            // The number is zero-padded to five digits, so i = 7 gives "00007".
            factura.paramByName(QStringLiteral("NUMEROFACTURA")).setValue(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
            factura.execSql();
            concepto.paramByName(QStringLiteral("CODFACTURA")).setValue(900000 + i);
            // The concept code repeats the invoice code, which keeps it unique per row.
            concepto.paramByName(QStringLiteral("CODCONCEPTO")).setValue(900000 + i);
            concepto.execSql();
        }
        // The rollback sits outside the timing, so only the inserts are measured.
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kComunidades);
}

void BM_ImprimePresupuesto(benchmark::State &state)
{
    base();
    for (auto _ : state) {
        // The rollback undoes what the print writes, so each iteration writes the scratch table
        // from empty.
        PreparaImpresionPresupuesto(kComunidadPresupuesto, kPresupuesto);
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSocios);
}

void BM_CalculaCuota(benchmark::State &state)
{
    base();
    for (auto _ : state) {
        // The sum depends on every call, so none can be optimized away.
        db::Currency suma;
        for (int i = 1; i <= kSocios; ++i)
            suma += CuotaSocio(kComunidadPresupuesto, 800000 + i);
        benchmark::DoNotOptimize(suma);
    }
    state.SetItemsProcessed(state.iterations() * kSocios);
}

// Iteration counts are fixed so a run takes a known number of passes.
BENCHMARK(BM_GeneraHonorarios)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertaFacturas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImprimePresupuesto)->Unit(benchmark::kMillisecond)->Iterations(1);
// The one statement the print reads every member's fee with.
void BM_CuotasUnaPasada(benchmark::State &state)
{
    base();
    for (auto _ : state)
        benchmark::DoNotOptimize(CuotasSocios(kComunidadPresupuesto).size());
    state.SetItemsProcessed(state.iterations() * kSocios);
}

BENCHMARK(BM_CuotasUnaPasada)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CalculaCuota)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The benchmarks registered above run under a QApplication.
int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
