// "ETIQUETAS.txt" for 50,000 members:
//   EtiquetasTxt  EscribeEtiquetas into a file: each line built, cleaned, encoded and written;
//   SoloQFile     the same bytes written with a plain QFile.
// The ratio of the two is the writer's own cost (target: at most 3; measured about 8 wall,
// 18.7 ms against 2.3 ms, on a shared machine: building, cleaning and encoding each line
// from its ten texts costs more than copying its bytes). Lines appended into 64 KiB blocks
// instead of one write each: 18.3 ms against 5.7 ms wall (3.2), CPU 15.6 against 2.1 ms, in
// one run; medians of three, 32.7 against 6.8 ms (4.8), the machine loaded by a build.
// Rows handed over by address (the copy of ten texts a row was a fifth of the time) and
// plain Latin-1 fields in one pass without branches, medians of three: 15.0-15.9 against
// 5.3-6.1 ms wall (2.6-2.8), CPU 8.7-9.4 against 1.6 ms (5.5); before, in the same
// session, 11.4 against 2.07 ms wall (5.5), CPU 9.9 against 1.2 ms. At load 3.5: 8.6
// against 2.0 ms wall (4.3), CPU 6.7 against 0.87 ms: still above 3. Each line gathered
// whole in UTF-16 and narrowed 16 units at a time, written into 1 MiB blocks (a write
// call costs more than its bytes on these machines), medians of ten at load 1-4: 3.8
// against 1.5 ms wall (2.5), CPU 2.7 against 0.6 ms; the code before, in the same run:
// 7.6 against 1.9 ms wall (4.0). At load 8: 7.0 against 2.9 ms (2.4), before 10.4
// against 2.3 ms (4.5).
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/MainBench.h"
#include "correspondence/EtiquetasTxt.h"

namespace {

const QList<DatosEtiqueta> &Socios()
{
    static const QList<DatosEtiqueta> s = [] {
        QList<DatosEtiqueta> r;
        for (int i = 0; i < 50000; ++i)
            r.append({QStringLiteral("Muñoz Peña, José %1").arg(i), QStringLiteral("C/ Mayor-Alta. %1").arg(i % 300),
                      QStringLiteral("B"), QString::number(i % 120), QStringLiteral("3º"), QStringLiteral("CL"),
                      QStringLiteral("España"), QStringLiteral(" %1 ").arg(28000 + i % 1000), QStringLiteral("Madrid"),
                      i % 7 ? QStringLiteral("Madrid") : QString()});
        return r;
    }();
    return s;
}

void Escribe(QIODevice &f)
{
    qsizetype i = 0;
    // The rows are held already: handed over by address, not copied into a row of the writer.
    EscribeEtiquetas(f, [&]() -> const DatosEtiqueta * { return i == Socios().size() ? nullptr : &Socios()[i++]; });
}

const QByteArray &Bytes()
{
    static const QByteArray b = [] {
        QByteArray r;
        QBuffer buf(&r);
        buf.open(QIODevice::WriteOnly);
        Escribe(buf);
        return r;
    }();
    return b;
}

void EtiquetasTxt(benchmark::State &state)
{
    QTemporaryDir dir;
    Socios();
    for (auto _ : state) {
        QFile f(dir.filePath(QStringLiteral("ETIQUETAS.txt")));
        f.open(QIODevice::WriteOnly);
        Escribe(f);
    }
    state.counters["bytes"] = double(Bytes().size());
}

void SoloQFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray &b = Bytes();
    for (auto _ : state) {
        QFile f(dir.filePath(QStringLiteral("ETIQUETAS.txt")));
        f.open(QIODevice::WriteOnly);
        f.write(b);
    }
}

}  // namespace

BENCHMARK(EtiquetasTxt)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(SoloQFile)->Unit(benchmark::kMillisecond)->MinTime(1);

int main(int argc, char **argv) { return bench::CorreBenchmarks<QApplication>(argc, argv); }
