// Reading a CSB 43 statement of 100,000 movements: time and peak memory.
#include "receipts/Csb43.h"

#include "sepa_memoria.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Ten accounts, the movements shared among them, every other movement with a record 23.
QString escribeExtracto(const QTemporaryDir &dir, int movimientos)
{
    QFile f(dir.filePath(QStringLiteral("extracto.txt")));
    f.open(QIODevice::WriteOnly);
    const int cuentas = 10;
    for (int c = 0; c < cuentas; ++c) {
        f.write("112100041802000513" + QByteArray::number(10 + c)
                + "240101240131200000000007509783ASOCIACION EL PINAR            \r\n");
        for (int i = c; i < movimientos; i += cuentas) {
            f.write(QStringLiteral("22    04182401152401160200%1%2%3REF1AAAAAAAARECIBO-0001     \r\n")
                        .arg(1 + i % 2)
                        .arg(qint64(i) * 37 % 100000000, 14, 10, QLatin1Char('0'))
                        .arg(i, 10, 10, QLatin1Char('0')).toLatin1());
            if (i % 2 == 0)
                f.write("2301RECIBO LUZ ENERO                                                            \r\n");
        }
    }
    f.write("88999999999999999999\r\n");
    return f.fileName();
}

void BM_LeeCsb43(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = int(state.range(0));
    const QString fichero = escribeExtracto(dir, n);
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
}

}  // namespace

BENCHMARK(BM_LeeCsb43)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
