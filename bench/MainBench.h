#pragma once
// The main of a benchmark program: Qt's application object first (a widget one, offscreen,
// for benchmarks that paint), then Google Benchmark over the arguments Qt left.
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <type_traits>

#include "bench/Red.h"

namespace bench {

template <class Aplicacion = QCoreApplication>
int CorreBenchmarks(int argc, char **argv)
{
    if constexpr (std::is_same_v<Aplicacion, QApplication>)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacion app(argc, argv);
    PreparaRed();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
