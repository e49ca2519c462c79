// The receipts control window opened on an association with 50,000 receipts (the first
// rows read and painted, the sums under the grid summed by the server), then its list
// reopened as other windows reopen it; against the bare statements it runs, twice: the
// list opened (its first batch) and the sums statement. ListaSolaDosVeces reads the list
// to the end twice, what the window once did for its sums.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <functional>
#include <memory>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "database/Escenario.h"
#include "platform/db/Query.h"
#include "platform/ui/ServerSums.h"
#include "receipts/frmControlCaja.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

namespace {

// Ten remittances of 5,000 receipts each; two thirds paid, every third domiciled.
const char *const kRemesas =
    "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, CODCOMUNIDAD) %1 "
    "SELECT I + 1, 'REMESA ' || CAST(I + 1 AS INTEGER), CAST('01.01.2025' AS DATE) + 30 * I, "
    "CAST('05.01.2025' AS DATE) + 30 * I, 1 FROM N WHERE I < 10";
const char *const kRecibos =
    "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, POBLACION, CODPOSTAL, "
    "PROVINCIA, CODCOMUNIDAD, DESCOMUNIDAD, DEPARTAMENTO, CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, "
    "CUENTA3, FECHAEMISION, FECHACARGO, CODREMESAS, EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE) %1 "
    "SELECT I + 1, 101, 'SOCIO ' || CAST(I AS INTEGER), '12345678Z', 'CL', 'MAYOR', '1', 'SEVILLA', '41001', "
    "'SEVILLA', 1, 'ASOCIACION DE PRUEBA', CAST(MOD(I, 5000) AS INTEGER), 1, "
    "IIF(MOD(I, 3) = 0, 'ES24', ''), IIF(MOD(I, 3) = 0, '2100', ''), IIF(MOD(I, 3) = 0, '3000', ''), "
    "IIF(MOD(I, 3) = 0, '1612', ''), IIF(MOD(I, 3) = 0, '3456', ''), IIF(MOD(I, 3) = 0, '7890', ''), "
    "CAST('01.01.2025' AS DATE) + 30 * CAST((I - MOD(I, 5000)) / 5000 AS INTEGER), "
    "CAST('05.01.2025' AS DATE) + 30 * CAST((I - MOD(I, 5000)) / 5000 AS INTEGER), "
    "CAST((I - MOD(I, 5000)) / 5000 AS INTEGER) + 1, 42.5, 42.5, IIF(MOD(I, 3) = 2, 0, 42.5) FROM N";

struct Base {
    Base()
    {
        prueba::ciclo::creaAsociacion(dm->datos);
        const QString digitos = QLatin1String(bench::kDigitos);
        m.ejecuta(QString::fromLatin1(kRemesas).arg(digitos));
        m.ejecuta(QString::fromLatin1(kRecibos).arg(digitos));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
};

Base &base()
{
    static Base b;
    return b;
}

void BM_ControlCajaAbreYReabre(benchmark::State &state)
{
    base();
    qint64 filas = 0;
    for (auto _ : state) {
        auto w = std::make_unique<TfrmControlCaja>();
        w->resize(1280, 800);
        w->show();
        w->AbreAsociacion(1);
        QApplication::processEvents();  // painted, the footer's sums included
        w->qryDatos.close();            // as another window reopens it
        w->qryDatos.open();
        QApplication::processEvents();
        filas += w->qryDatos.fetchedCount();
        w->setFreeOnClose(false);
        w->close();
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

// The list statement opened twice, each time followed by what the window needs of it.
void ListaDosVeces(benchmark::State &state, const std::function<void(db::Query &)> &despues)
{
    base();
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(TfrmControlCaja::kSqlBase));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
    qint64 filas = 0;
    for (auto _ : state) {
        for (int vez = 0; vez < 2; ++vez) {
            q.close();
            q.open();
            despues(q);
        }
        filas += q.fetchedCount();
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void BM_ListaYSumasDosVeces(benchmark::State &state)
{
    ListaDosVeces(state, [](db::Query &q) {
        benchmark::DoNotOptimize(ui::sumOnServer(q, {q.fieldByName(QStringLiteral("EUROIMPORTE")).index(),
                                                     q.fieldByName(QStringLiteral("AEUROIMPORTE")).index()}));
    });
}

void BM_ListaSolaDosVeces(benchmark::State &state)
{
    ListaDosVeces(state, [](db::Query &q) { q.fetchAll(); });
}

BENCHMARK(BM_ControlCajaAbreYReabre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaYSumasDosVeces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListaSolaDosVeces)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
