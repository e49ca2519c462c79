// Reading a CSB 43 statement of 100,000 movements: time, bytes per second (target: at
// least 200 MB/s) and peak memory (flat: the file is read a block at a time).
#include "receipts/Csb43.h"

#include "ExtractoCsb43.h"
#include "sepa_memoria.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_LeeCsb43(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = int(state.range(0));
    const QString fichero = extracto::escribe(dir, n);
    memoria::reiniciaPico();
    const long base = memoria::campo("VmRSS:");
    for (auto _ : state) {
        qint64 suma = 0;
        int leidos = 0;
        LeeCsb43(fichero, {}, [&](const MovimientoCsb43 &m) {
            suma += m.importeDebe.value - m.importeHaber.value;
            ++leidos;
        });
        benchmark::DoNotOptimize(suma);
        if (leidos != n)
            state.SkipWithError("faltan movimientos");
    }
    state.counters["pico_MiB"] = double(memoria::campo("VmHWM:")) / 1024.0;
    state.counters["pico_sobre_inicio_MiB"] = double(memoria::campo("VmHWM:") - base) / 1024.0;
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * QFile(fichero).size());
}

}  // namespace

BENCHMARK(BM_LeeCsb43)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
