#pragma once
// What the database benchmarks share: the same work through isql-fb, timed with the CPU
// time of the child process (steady even when other programs load the machine).
#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace bench {

// CPU time (user + system) of the finished child processes, in milliseconds.
inline double cpuHijosMs()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// Runs isql-fb with those arguments (and `entrada` on its standard input) once per
// iteration; reports its CPU time per run as the counter cpu_isql_ms.
inline void ejecutaIsql(benchmark::State &state, const QStringList &argumentos, const QByteArray &entrada = {})
{
    const double antes = cpuHijosMs();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("isql-fb"), argumentos);
        p.waitForStarted();
        if (!entrada.isEmpty())
            p.write(entrada);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("isql-fb failed");
    }
    state.counters["cpu_isql_ms"] = (cpuHijosMs() - antes) / static_cast<double>(state.iterations());
}

}  // namespace bench
