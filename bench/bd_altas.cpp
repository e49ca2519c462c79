// 10,000 cached inserts through Query + UpdateSql, applied, beside isql-fb running
// the same 10,000 INSERT statements from a script.
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "bench/IsqlBench.h"
#include "support/BasesDePrueba.h"
#include "bench/MainBench.h"

namespace {

// Rows inserted per iteration by both benchmarks.
constexpr int kAltas = 10000;

// Built on first call: the test databases plus the ALTAS table, created through a connection of
// its own. That connection is closed before any benchmark opens the data file.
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
        q.setSql("CREATE TABLE ALTAS (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(60), IMPORTE NUMERIC(15,2), "
                 "FECHA DATE, ESTADO CHAR(1))");
        q.execSql();
        bd.close();
    }
    return *b;
}

// With cached updates, append and post only build rows in memory; applyUpdates then sends them
// through u's INSERT. The rollback runs with the timer paused and empties the table, so IDs
// 0..9999 can be inserted again in the next round without hitting the primary key.
void AltasQuery(benchmark::State &state)
{
    db::Database bd(bases().ficheroDatos());
    db::Transaction tr;
    bd.setDefaultTransaction(&tr);
    bd.open();
    db::UpdateSql u;
    u.setInsertSql("INSERT INTO ALTAS (ID, NOMBRE, IMPORTE, FECHA, ESTADO) VALUES (:ID, :NOMBRE, :IMPORTE, :FECHA, :ESTADO)");
    db::Query q(&bd);
    q.setSql("SELECT ID, NOMBRE, IMPORTE, FECHA, ESTADO FROM ALTAS");
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    const QDateTime fecha(QDate(2024, 5, 1), QTime(0, 0));
    for (auto _ : state) {
        q.open();
        for (int i = 0; i < kAltas; ++i) {
            q.append();
            q.field(0).setValue(i);
            q.field(1).setValue(QStringLiteral("NOMBRE DEL SOCIO %1").arg(i));
            // For example, i = 3 gives 3.75, which fits NUMERIC(15,2).
            q.field(2).setValue(i * 1.25);
            q.field(3).setValue(fecha);
            q.field(4).setValue(QStringLiteral("S"));
            q.post();
        }
        q.applyUpdates();
        state.PauseTiming();
        q.close();
        tr.rollback();  // the next round starts from the empty table again
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAltas);
}

// The script is written once, outside the timing. %1 fills both the ID and the name, so i = 3
// writes (3, 'NOMBRE DEL SOCIO 3', 3.75, ...). The final ROLLBACK leaves the table empty after
// each run, just as the Query benchmark does.
void AltasIsql(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString guion = dir.filePath(QStringLiteral("altas.sql"));
    {
        QFile f(guion);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < kAltas; ++i)
            f.write(QStringLiteral("INSERT INTO ALTAS (ID, NOMBRE, IMPORTE, FECHA, ESTADO) VALUES (%1, 'NOMBRE DEL SOCIO %1', %2, '01.05.2024', 'S');\n")
                        .arg(i).arg(i * 1.25).toUtf8());
        f.write("ROLLBACK;\n");
    }
    bench::ejecutaIsql(state, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), guion, bases().ficheroDatos()});
    state.SetItemsProcessed(state.iterations() * kAltas);
}

// Each benchmark runs for at least 2 seconds.
BENCHMARK(AltasQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(AltasIsql)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// These benchmarks paint nothing, so the default QCoreApplication is used.
int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
