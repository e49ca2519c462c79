// Every window the program's openers show, opened on a firm's database at its real size
// (bench/FirmaBench.h: ten years of history), to find what a clerk would wait for: one
// benchmark per ribbon command, timed from the command to its last window closed, messages
// answered as a person who goes on, file dialogs cancelled, a search dialog picking its
// first row (the association picker: the largest association). No twin: the figure to read
// is the time itself, which should stay under a second. On a copy of the fixture, since
// some windows write what they show (marks, a presenter filled in).
//
//     build/bench/firma_ventanas                       every opener
//     build/bench/firma_ventanas --benchmark_filter=Recibos
//
// Measured (fixture 0.05, 62 openers, load 3-5): every opener under 130 ms but the receipts
// control (823 ms: its footer sums over ten years of receipts), the bank accounts'
// movements (534-826 ms: the list of every account of the firm with its sums, the largest
// account's 26,000 movements and their chart) and the scanner (3.4 s of waiting for the
// drivers' answer, 80 ms of work, under the wait window). Before the
// statements they run were mended: the receipts control 5.6-7.9 s, the direct-debit file
// 2.3-4.4 s, the returned receipts' re-sending 5.2 s, the association's figures 1.7-1.9 s,
// the question for receipts without IBAN 450-575 ms.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/CopiaFirma.h"
#include "bench/MainBench.h"
#include "core/Ajustes.h"
#include "support/ModuloDatosPrueba.h"
#include "support/RecorreVentanas.h"

namespace {

// The program's data module, connected to one copy of the fixture for the whole run.
struct Puesto {
    Puesto()
    {
        RutaDatos = copia->carpeta();
    }
    prueba::ModuloDatosPrueba m{false, false};
    std::unique_ptr<bench::Copia> copia = std::make_unique<bench::Copia>();
};

Puesto &puesto()
{
    static Puesto p;
    return p;
}

void Abre(benchmark::State &state, const prueba::Abridor &abridor)
{
    puesto();
    for (auto _ : state) {
        prueba::Recorrido r;
        r.nivelMaximo = 0;
        r.recorre(abridor);
        state.counters["ventanas"] = double(r.vistas().size());
        if (!r.errores().isEmpty())
            state.SkipWithError(r.errores().join(QLatin1Char(' ')).toStdString().c_str());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PreparaRed();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const prueba::Abridor &a : prueba::abridores())
        benchmark::RegisterBenchmark(("Ventana/" + a.nombre).toStdString().c_str(),
                                     [a](benchmark::State &s) { Abre(s, a); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
