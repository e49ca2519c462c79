// "Generar fichero" of the direct-debit file window for a remittance of 10,000 domiciled
// receipts (the modality dialog accepted and the save dialog answered by the scripted
// person), against the file writer alone over the same rows held in memory. The window may
// take at most 3 times as long.
//
// History (8-core machine shared, medians of 3): first version 1,581 ms against 36 ms, 43
// times; the pending condition's whole cents written out, the check for earlier files in
// one statement and each bank code looked up once: 589 ms against 29 ms, 20 times; one
// read of the receipts for the totals and the file, the record in lists of keys: 410-417
// ms against 31-33 ms, 13 times.
// Now: the blocks come from the receipts read (no pass of their own), the BIC check is one
// pass for the debtor and the creditor banks, and a record none of whose receipts is in a
// file yet is one insert per list. Load 4-5, rounds committed (below), five runs back to
// back with the code before: window 291-425 ms against 31-41 ms, 9-12.5 times (CPU 15-18
// times; 297-302 ms, 9 times, in the quieter runs), the code before 406-607 ms against
// 28-40 ms, 13-18 times (CPU 23-29 times). What is left, one run's sections: BIC check
// 36-40 ms (one pass; the bank test's TRIM under the accent-insensitive collation 16 ms of
// it, the GROUP BY 14), the check for earlier files 30 ms (collecting the rows the previous
// round forgot; 2 ms on a clean table), reading 92-99 ms (the engine's fetch about 57, the
// conversions 17, the transactions built 7), writing 30 ms, recording 10,000 receipts 90
// ms (one insert each; the foreign key's check against VOLUNTA is 70-85 ms of it). Three
// times the writer is 90-100 ms: the record alone.
// Against its required work as bare statements (BM_VentanaContraSusSentencias, load 24):
// 1,329 ms against 995 ms, 1.34 times (target 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "database/Escenario.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmDiscoDomi.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

constexpr int kRecibos = 10000;

const char *const kRemesa =
    "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, CODCOMUNIDAD, APLICADO_DOMI) "
    "VALUES (1, 'CUOTAS MARZO 2025', '05.03.2025', '10.03.2025', '05.03.2025', 1, 'N')";
const char *const kRecibosSql =
    "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, DEPARTAMENTO, "
    "CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, REFDOMICI, FECHAEMISION, "
    "FECHACARGO, CODREMESAS, EUROPRINCIPAL, EUROIMPORTE) %1 "
    "SELECT I + 1, 101, 'PEÑA ÍÑIGUEZ, JOSÉ ' || CAST(I AS INTEGER), 1, 'ASOCIACION DE PRUEBA', "
    "CAST(I AS INTEGER), 1, 'ES24', '2100', '3000', '16', '1234567890', '1612', '3456', '7890', "
    "'M' || CAST(I AS INTEGER), '05.03.2025', '10.03.2025', 1, 42.5, 42.5 + MOD(I, 7) FROM N WHERE I < %2";

struct Base {
    Base()
    {
        prueba::ciclo::creaAsociacion(dm->datos);
        m.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES SL', 'B12345674')"));
        m.ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXABANK', 'CAIXESBBXXX')"));
        m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET PRESENTADOR_NIF = 'B12345674', PRESENTADOR_NOMBRE = "
                                 "'ADMINISTRACIONES SL', PRESENTADOR_SUFIJO = '000' WHERE CODIGO = 1"));
        m.ejecuta(QLatin1String(kRemesa));
        m.ejecuta(QString::fromLatin1(kRecibosSql).arg(QLatin1String(bench::kDigitos)).arg(kRecibos));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    QTemporaryDir dir;
};

Base &base()
{
    static Base b;
    return b;
}

// The rows of the remittance's file, read once, replayed from memory.
class OrigenEnMemoria : public OrigenSepa {
public:
    explicit OrigenEnMemoria(OrigenSepa &desde)
    {
        desde.recorre([&](const BloqueSepa &b) { bloques_.push_back({b, {}}); },
                      [&](const TransaccionSepa &t) { bloques_.back().second.push_back(t); });
    }
    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override
    {
        for (const auto &[b, ts] : bloques_) {
            bloque(b);
            for (const TransaccionSepa &t : ts)
                transaccion(t);
        }
    }

private:
    std::vector<std::pair<BloqueSepa, std::vector<TransaccionSepa>>> bloques_;
};

// "Generar fichero" pressed, the modality dialog accepted and the file saved as `fichero`.
void GeneraPorLaVentana(Base &b, prueba::Ventana<TfrmDiscoDomi> &w, const QString &fichero)
{
    b.guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
        prueba::conduce<TfrmModSepa>(d).pulsa(QStringLiteral("bAceptar"));
    });
    b.guion.fichero(fichero);
    b.guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
    w.pulsa(QStringLiteral("bGenerarFichero"));
}

// Every round writes a remittance no file holds yet (no question about a second file).
// The forgotten record is committed, not committed retaining: under commit-retaining its
// deleted rows stay uncollected, so the same 10,000 keys forgotten and recorded again every
// round (as no real remittance's receipts are) made each round slower than the one before
// (the check for earlier files 2 ms, then 42, 48 ... 354 ms by the 19th round).
void OlvidaElFichero(benchmark::State &state)
{
    state.PauseTiming();
    OlvidaFicheroDeRemesa(1);
    dm->transacion.commit();
    state.ResumeTiming();
}

prueba::Ventana<TfrmDiscoDomi> AbreVentana()
{
    auto w = prueba::abre<TfrmDiscoDomi>();
    w->cCodComunidad = 1;
    w->Abre();
    return w;
}

void BM_VentanaGeneraFichero(benchmark::State &state)
{
    Base &b = base();
    auto w = AbreVentana();
    const QString fichero = b.dir.filePath(QStringLiteral("ventana"));
    for (auto _ : state) {
        GeneraPorLaVentana(b, w, fichero);
        OlvidaElFichero(state);
    }
    if (b.guion.pendientes() != 0)
        state.SkipWithError("the scripted person was not asked what was expected");
    state.SetItemsProcessed(state.iterations() * kRecibos);
}

void BM_EscritorSoloDesdeMemoria(benchmark::State &state)
{
    Base &b = base();
    OrigenSepaRemesas bd(SeleccionSepa::Remesa, 1, QStringLiteral("CUOTA MARZO"));
    const CabeceraSepa cabecera = bd.cabecera();
    OrigenEnMemoria origen(bd);
    const QString fichero = b.dir.filePath(QStringLiteral("memoria"));
    int transacciones = 0;
    for (auto _ : state)
        transacciones = EscribeFicheroSepa(fichero, cabecera, origen).transacciones;
    if (transacciones != kRecibos)
        state.SkipWithError("the file does not hold every receipt");
    state.SetItemsProcessed(state.iterations() * kRecibos);
}

// The window's "Generar fichero" against the work it must do, as bare statements: the
// remittance's receipts read, the file written by the writer, the written receipts recorded.
// The same rows, the two timed in turn each round, so the machine's changing load falls on
// both. Counters: each one's time and their ratio (target: within 1.5x).
void BM_VentanaContraSusSentencias(benchmark::State &state)
{
    Base &b = base();
    auto w = AbreVentana();
    const QString ventana = b.dir.filePath(QStringLiteral("ventana"));
    const QString sentencias = b.dir.filePath(QStringLiteral("sentencias"));
    double tVentana = 0, tSentencias = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        GeneraPorLaVentana(b, w, ventana);
        tVentana += double(t.nsecsElapsed()) / 1e6;
        OlvidaElFichero(state);

        t.start();
        OrigenSepaRemesas origen(SeleccionSepa::Remesa, 1, QStringLiteral("CUOTA MARZO"));
        const ResultadoSepa r = EscribeFicheroSepa(sentencias, origen.cabecera(), origen);
        RegistraFicheroSepa(r.fichero, origen.recibos());
        tSentencias += double(t.nsecsElapsed()) / 1e6;
        if (r.transacciones != kRecibos)
            state.SkipWithError("the file does not hold every receipt");
        OlvidaElFichero(state);
    }
    if (b.guion.pendientes() != 0)
        state.SkipWithError("the scripted person was not asked what was expected");
    const double n = double(state.iterations());
    state.counters["ventana_ms"] = tVentana / n;
    state.counters["sentencias_ms"] = tSentencias / n;
    state.counters["razon"] = tVentana / tSentencias;
}

BENCHMARK(BM_VentanaGeneraFichero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentanaContraSusSentencias)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EscritorSoloDesdeMemoria)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
