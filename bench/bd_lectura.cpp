// Fetching 100,000 rows of 10 columns through Query, beside the same select run by
// isql-fb on the same file (and isql-fb's own start-up, to subtract).
#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

#include "platform/db/Query.h"
#include "support/BasesDePrueba.h"

namespace {

// CPU time (user + system) of the finished child processes: isql-fb's own work,
// steady even when other programs load the machine.
double cpuHijosMs()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

constexpr int kFilas = 100000;
const char *const kSelect =
    "SELECT ID, CODIGO, NOMBRE, DIRECCION, MUNICIPIO, IMPORTE, FECHA, CANTIDAD, NOTA, ESTADO FROM LECTURA";

prueba::BasesDePrueba &bases()
{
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

void LecturaQuery(benchmark::State &state)
{
    db::Database bd(bases().ficheroDatos());
    db::Transaction tr;
    bd.setDefaultTransaction(&tr);
    bd.open();
    db::Query q(&bd);
    q.setSql(kSelect);
    for (auto _ : state) {
        q.open();
        if (q.recordCount() != kFilas)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(q.value(kFilas - 1, 2));
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void isql(benchmark::State &state, const QString &sql)
{
    const QString fichero = bases().ficheroDatos();
    const double antes = cpuHijosMs();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), fichero});
        p.waitForStarted();
        p.write(sql.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
    state.counters["cpu_isql_ms"] = (cpuHijosMs() - antes) / static_cast<double>(state.iterations());
}

void LecturaIsql(benchmark::State &state)
{
    isql(state, QString::fromLatin1(kSelect) + QStringLiteral(";\n"));
    state.SetItemsProcessed(state.iterations() * kFilas);
}

void ArranqueIsql(benchmark::State &state) { isql(state, QStringLiteral("SELECT 1 FROM RDB$DATABASE;\n")); }

BENCHMARK(LecturaQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LecturaIsql)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ArranqueIsql)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
