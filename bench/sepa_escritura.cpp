// Writing a SEPA direct-debit file of 10,000 and 50,000 transactions: time and peak memory,
// against its twin, the same bytes written through the same file class (QSaveFile, in the
// writer's 64 KiB blocks). Peak memory is the process's peak resident set, reset before each
// run; it must not grow with the number of transactions.
#include "core/Iban.h"
#include "receipts/SepaDomiciliaciones.h"

#include "bench/MainBench.h"
#include "sepa_memoria.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Generates its rows as it is walked: nothing held per transaction.
class OrigenGenerado : public OrigenSepa {
public:
    OrigenGenerado(int transacciones, int bloques) : n_(transacciones), bloques_(bloques) {}
    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override
    {
        for (int b = 0; b < bloques_; ++b) {
            const QString ccc = QStringLiteral("2100041845%1").arg(b, 10, 10, QLatin1Char('0'));
            bloque({ccc.right(10), QDate(2025, 3, 10), QStringLiteral("ASOCIACIÓN Nº %1 & CÍA").arg(b),
                    CalculaIBAN(ccc, QStringLiteral("ES")), QStringLiteral("CAIXESBBXXX"),
                    IdentificadorAcreedor(QStringLiteral("001"), QStringLiteral("G12345678"))});
            for (int i = b; i < n_; i += bloques_) {
                const QString ref = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
                transaccion({ref, db::Currency::fromRaw(100000 + 125 * (i % 997)), ref + QLatin1Char('0'),
                             QDate(2020, 5, 31), QStringLiteral("BSCHESMMXXX"),
                             QStringLiteral("PEÑA ÍÑIGUEZ, JOSÉ %1").arg(i), QStringLiteral("ES6000491500051234567892"),
                             QStringLiteral("CUOTA 1º TRIM.")});
            }
        }
    }

private:
    int n_;
    int bloques_;
};

CabeceraSepa cabecera()
{
    return {DameMsgId(), QDate::currentDate(), QStringLiteral("ADMINISTRACIONES SL"),
            IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B12345674"))};
}

void BM_FicheroSepa(benchmark::State &state)
{
    QTemporaryDir dir;
    const CabeceraSepa c = cabecera();
    const int n = int(state.range(0));
    OrigenGenerado origen(n, 20);
    memoria::reiniciaPico();
    const long base = memoria::campo("VmRSS:");
    qint64 bytes = 0;
    for (auto _ : state) {
        const ResultadoSepa r = EscribeFicheroSepa(dir.filePath(QStringLiteral("remesa")), c, origen);
        benchmark::DoNotOptimize(r.transacciones);
        bytes = QFile(r.fichero).size();
    }
    state.counters["pico_MiB"] = double(memoria::campo("VmHWM:")) / 1024.0;
    state.counters["pico_sobre_inicio_MiB"] = double(memoria::campo("VmHWM:") - base) / 1024.0;
    state.counters["fichero_MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * n);
}

// The twin: the bytes of the same file, held in memory beforehand, written the way the writer
// writes them (one QSaveFile, 64 KiB blocks, flush, commit).
void BM_MismosBytesConQSaveFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = int(state.range(0));
    OrigenGenerado origen(n, 20);
    QByteArray bytes;
    {
        const ResultadoSepa r = EscribeFicheroSepa(dir.filePath(QStringLiteral("modelo")), cabecera(), origen);
        QFile f(r.fichero);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the model file cannot be read");
            return;
        }
        bytes = f.readAll();
    }
    constexpr qsizetype kBloque = 1 << 16;
    for (auto _ : state) {
        QSaveFile f(dir.filePath(QStringLiteral("remesa.xml")));
        bool bien = f.open(QIODevice::WriteOnly);
        for (qsizetype i = 0; bien && i < bytes.size(); i += kBloque) {
            const qsizetype largo = std::min(kBloque, bytes.size() - i);
            bien = f.write(bytes.constData() + i, largo) == largo;
        }
        if (!bien || !f.flush() || !f.commit())
            state.SkipWithError("the file cannot be written");
    }
    state.counters["fichero_MiB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_FicheroSepa)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MismosBytesConQSaveFile)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
