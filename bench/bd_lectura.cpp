// Fetching 100,000 rows of 10 columns through Query, beside the same select run by
// isql-fb on the same file (and isql-fb's own start-up, to subtract). LecturaQuery
// reports the memory the rows take while held (filas_MB, the heap's growth) and the
// program's peak resident size (pico_MB).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

#include <malloc.h>
#include <sys/resource.h>

#include "bench/IsqlBench.h"
#include "platform/db/Query.h"
#include "support/BasesDePrueba.h"
#include "bench/MainBench.h"

namespace {

// Builds a 100,000-row LECTURA table once per process through bases(), then times three ways of
// reading it. LecturaQuery reopens one prepared db::Query on each iteration, checks the row count,
// reads the last row and records the heap's growth while the rows are held. LecturaIsql pipes the
// same select to isql-fb through bench::ejecutaIsql. ArranqueIsql times isql-fb running a trivial
// statement.
constexpr int kFilas = 100000;
const char *const kSelect =
    "SELECT ID, CODIGO, NOMBRE, DIRECCION, MUNICIPIO, IMPORTE, FECHA, CANTIDAD, NOTA, ESTADO FROM LECTURA";

prueba::BasesDePrueba &bases()
{
    // Created on the first call and shared by all three benchmarks, so the table is built and
    // filled only once per process.
    static std::unique_ptr<prueba::BasesDePrueba> b;
    if (!b) {
        b = std::make_unique<prueba::BasesDePrueba>();
        db::Database bd(b->ficheroDatos());
        db::Transaction tr;
        bd.setDefaultTransaction(&tr);
        bd.open();
        db::Query q(&bd);
        q.setSql("CREATE TABLE LECTURA (ID INTEGER NOT NULL PRIMARY KEY, CODIGO CHAR(10), NOMBRE VARCHAR(60), "
                 "DIRECCION VARCHAR(80), MUNICIPIO VARCHAR(40), IMPORTE NUMERIC(15,2), FECHA DATE, "
                 "CANTIDAD SMALLINT, NOTA VARCHAR(20), ESTADO CHAR(1))");
        q.execSql();
        // The CREATE TABLE is committed before the EXECUTE BLOCK runs, because the insert block
        // needs the table to exist.
        tr.commit();
        q.setSql(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO LECTURA VALUES (:I, 'C' || :I, 'NOMBRE Y APELLIDOS DEL SOCIO ' || :I, "
            "'CALLE DE LA ASOCIACION NUMERO ' || :I || ', PORTAL 2', 'SEVILLA', :I * 1.25, "
            "CAST('01.01.2024' AS DATE) + MOD(:I, 365), MOD(:I, 100), 'NOTA', 'S'); I = I + 1; END END")
                     .arg(kFilas));
        q.execSql();
        bd.close();
    }
    return *b;
}

double montonMb()
{
    const struct mallinfo2 m = mallinfo2();
    // uordblks is the bytes in use in the main arena and hblkhd the bytes in mmap'd blocks;
    // together they give the heap in use, in MiB.
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double picoMb()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return double(r.ru_maxrss) / 1024.0;
}

void LecturaQuery(benchmark::State &state)
{
    db::Database bd(bases().ficheroDatos());
    db::Transaction tr;
    bd.setDefaultTransaction(&tr);
    bd.open();
    db::Query q(&bd);
    q.setSql(kSelect);
    double filasMb = 0;
    for (auto _ : state) {
        const double antes = montonMb();
        q.open();
        if (q.recordCount() != kFilas)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(q.value(kFilas - 1, 2));
        // Taken while the rows are still open, before close() releases them; the largest growth
        // over all iterations is kept.
        filasMb = std::max(filasMb, montonMb() - antes);
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
    state.counters["filas_MB"] = filasMb;
    state.counters["pico_MB"] = picoMb();
}

void isql(benchmark::State &state, const QString &sql)
{
    bench::ejecutaIsql(state, {QStringLiteral("-q"), bases().ficheroDatos()}, sql.toUtf8());
}

void LecturaIsql(benchmark::State &state)
{
    isql(state, QString::fromLatin1(kSelect) + QStringLiteral(";\n"));
    state.SetItemsProcessed(state.iterations() * kFilas);
}

// RDB$DATABASE has a single row, so this mostly measures isql-fb's start-up and connection.
void ArranqueIsql(benchmark::State &state) { isql(state, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")); }

BENCHMARK(LecturaQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LecturaIsql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ArranqueIsql)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
