// A bank's returns file applied on a firm's database at its real size (bench/FirmaBench.h),
// through the returns window ("Fichero de Devoluciones": its preview, then "Aplicar las
// devoluciones", the scripted person answering its message), against its twin:
//   Devoluciones/<association>/<returns>
//     the largest association (ten years of history, argument 1) against an association of
//     the same 2,000 members with no history (argument 9999): a remittance of every member
//     generated and collected ("Pagos", untimed), then a pain.002 report returning 100 (one
//     in twenty) or 1,000 of its receipts, applied (timed). Counters: the preview's share
//     of the time, and the returns applied.
// The apply commits its work, so every repetition runs on its own copy of the fixture's
// files, made while nothing holds them open; the kept fixture stays as it was built.
// Repetitions interleaved at random keep the machine's changing load out of the ratio.
//
// Measured (fixture 0.05, medians of 5, load 5): 100 returns 41.6 ms against 42.9 ms, 1,000
// returns 262 ms against 253 ms. Before, 793 / 775 ms and 8.1 / 8.1 s (medians of 3): each
// reference's look-up walked the receipts' key index in order to the newest (every receipt
// of the firm, so the twin paid it too), and some ten statements were prepared a receipt.
//
// Over a network (bench/Red.h; fixture 0.05, load 29): 1,000 returns, preview and apply,
// 10 round trips (11,016 before, eleven a return), 1.30 s through the loopback server and
// 1.33 s at 2 ms a round trip; 100 returns 5 round trips, 405 and 378 ms.
//
//   VentanaReenvio/ListaReenvio
//     the re-sending window of returned receipts opened on the largest association, against
//     its two statements alone. Measured (fixture 0.05, medians of 3, load 4): 203 ms against
//     151 ms. Before, its list asked every remittance of the firm for a returned receipt of
//     the association, and each asking read the association's receipt index whole (4.2 s for
//     the statement, 5.2 s the window).
//
//     build/bench/firma_devoluciones --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/CopiaFirma.h"
#include "bench/FirmaBench.h"
#include "bench/MainBench.h"
#include "bench/Red.h"
#include "core/Ajustes.h"
#include "core/RutinasDatos.h"
#include "core/Tdm.h"
#include "database/Escenario.h"
#include "receipts/frmDevoluciones.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

const QDate kMes(2026, 1, 5);

// The program's data module (not connected: each repetition connects to its copy) and the
// person at the screen.
struct Puesto {
    prueba::ModuloDatosPrueba m{false, false};
    prueba::Guion guion;
};

Puesto &puesto()
{
    static Puesto p;
    return p;
}

// A bank's pain.002 status report rejecting these receipts, as the banks send it.
void EscribeInforme(const QString &fichero, const QStringList &referencias)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.002.001.03\">\n  <CstmrPmtStsRpt>\n"
        "    <GrpHdr><MsgId>DEV20260112000001</MsgId><CreDtTm>2026-01-12T09:12:44</CreDtTm></GrpHdr>\n"
        "    <OrgnlGrpInfAndSts><OrgnlMsgId>PRE20260105</OrgnlMsgId><OrgnlMsgNmId>pain.008.001.02</OrgnlMsgNmId>"
        "<GrpSts>PART</GrpSts></OrgnlGrpInfAndSts>\n    <OrgnlPmtInfAndSts>\n"
        "      <OrgnlPmtInfId>202601100200051332</OrgnlPmtInfId>\n");
    int n = 0;
    for (const QString &r : referencias)
        xml += QStringLiteral("      <TxInfAndSts><StsId>%1</StsId><OrgnlEndToEndId>%2</OrgnlEndToEndId>"
                              "<TxSts>RJCT</TxSts><StsRsnInf><Rsn><Cd>AM04</Cd></Rsn></StsRsnInf></TxInfAndSts>\n")
                   .arg(++n)
                   .arg(r);
    xml += QStringLiteral("    </OrgnlPmtInfAndSts>\n  </CstmrPmtStsRpt>\n</Document>\n");
    QFile f(fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0)
        throw std::runtime_error("cannot write the returns file");
}

// `cuantas` of the remittance's collected receipts, spread evenly over it.
QStringList Devueltas(int remesa, int cuantas)
{
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QStringLiteral("SELECT REFRECIBO FROM VOLUNTA WHERE CODREMESAS = :R AND AEUROIMPORTE > 0 "
                            "ORDER BY CODRECAUDACION"));
    q.paramByName(QStringLiteral("R")).setValue(remesa);
    q.open();
    QStringList cobradas;
    for (; !q.eof(); q.next())
        cobradas << q.field(0).asString().trimmed();
    QStringList elegidas;
    for (int i = 0; i < cuantas && i < cobradas.size(); ++i)
        elegidas << cobradas[int(qint64(i) * cobradas.size() / cuantas)];
    return elegidas;
}

void BM_Devoluciones(benchmark::State &state)
{
    Puesto &p = puesto();
    const int asociacion = int(state.range(0));
    const int cuantas = int(state.range(1));
    double previa = 0;
    bench::Viajes viajes;
    for (auto _ : state) {
        state.PauseTiming();
        auto copia = std::make_unique<bench::Copia>();
        // The month's remittance, collected as the direct-debit window's "Pagos" does.
        const int remesa = prueba::ciclo::generaRemesa(dm->datos, asociacion, kMes, kMes.addDays(5));
        prueba::ciclo::ejecuta(dm->datos, "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
        ConsolidaSaldoPendiente(asociacion);
        dm->transacion.commitRetaining();
        const QStringList referencias = Devueltas(remesa, cuantas);
        const QString fichero = copia->fichero(QStringLiteral("devoluciones.xml"));
        EscribeInforme(fichero, referencias);
        p.guion.espera(QStringLiteral("Las devoluciones se han aplicado correctamente. Aplicadas: %1. "
                                      "No encontradas: 0.").arg(referencias.size()));
        state.ResumeTiming();

        {
            QElapsedTimer t;
            t.start();
            viajes.reinicia();
            auto w = prueba::abre<TfrmDevoluciones>();
            w->Fichero = fichero;
            w->Previa();
            previa += double(t.elapsed());
            w.pulsa(QStringLiteral("btnAplica"));
            viajes.suma();
        }

        state.PauseTiming();
        const int devueltos = prueba::ciclo::valor(dm->datos, QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE "
                                                                             "CODREMESAS = %1 AND DEVUELTO = 'S'")
                                                                  .arg(remesa))
                                  .toInt();
        if (referencias.size() != cuantas || devueltos != cuantas || p.guion.pendientes() != 0)
            state.SkipWithError("the returns were not all applied");
        copia.reset();
        state.ResumeTiming();
    }
    state.counters["previa_ms"] = benchmark::Counter(previa, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * cuantas);
    viajes.informa(state, cuantas);
}

// The re-sending window ("Reenvio de recibos domiciliados DEVUELTOS") opened on the largest
// association and shown, against the two statements it runs read to the end: its
// remittances with returned receipts, and the first one's receipts. Rolled back each time
// (opening marks the listed receipts to be sent).
void BM_VentanaReenvio(benchmark::State &state)
{
    puesto();
    bench::Copia copia;
    for (auto _ : state) {
        auto w = prueba::abre<TfrmDiscoDevolucion>();
        w->cCodComunidad = bench::kMayor;
        w->Abre();
        benchmark::DoNotOptimize(w->qryDatos.recordCount() + w->qryRecibos.recordCount());
        state.PauseTiming();
        w->close();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
}

void BM_ListaReenvio(benchmark::State &state)
{
    puesto();
    bench::Copia copia;
    QString remesas, recibos;
    int primera = 0;
    {
        auto w = prueba::abre<TfrmDiscoDevolucion>();
        w->cCodComunidad = bench::kMayor;
        w->Abre();
        remesas = w->qryDatos.sql();
        recibos = w->qryRecibos.sql();
        primera = w->qryDatos.fieldByName(QStringLiteral("CODREMESAS")).asInteger();
        w->close();
        dm->transacion.rollbackRetaining();
    }
    for (auto _ : state) {
        db::Query r(&dm->datos, &dm->transacion);
        r.setSql(remesas);
        r.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(bench::kMayor);
        r.open();
        db::Query v(&dm->datos, &dm->transacion);
        v.setSql(recibos);
        v.paramByName(QStringLiteral("CODREMESAS")).setValue(primera);
        v.open();
        benchmark::DoNotOptimize(r.recordCount() + v.recordCount());
    }
}

BENCHMARK(BM_VentanaReenvio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListaReenvio)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Devoluciones)
    ->ArgNames({"asociacion", "devoluciones"})
    ->Args({bench::kMayor, 100})
    ->Args({bench::kNueva, 100})
    ->Args({bench::kMayor, 1000})
    ->Args({bench::kNueva, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
