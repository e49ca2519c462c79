// Everyday work on a firm's database at its real size (bench/FirmaBench.h: ten years of
// monthly remittances, their payments, returns and closings), each against its twin:
//   VentanaSocios/ConsultaSocios   the members window of the largest association (2,000
//                                  members) opened, against its statement alone;
//   SaldoPendiente/SaldoCuenta      an association's pending figure and its collection
//                                  account's balance, each a sum of its rows;
//   BuscaSocio                      a name typed across the whole firm, first screen;
//   ControlRecibos/ListaRecibos     the receipts control window opened on the largest
//                                   association (ten years of receipts) and painted, against
//                                   the bare statements it runs: its list opened with the
//                                   first screen read, and the sums under the grid;
//                                   ListaRecibosEntera reads that list to the end, as the
//                                   window did before its sums came from the server;
//   Remesa/Pagos/Cierre             a batch on the largest association (ten years of
//                                  history, argument 1) against the same batch on an
//                                  association of the same members with no history
//                                  (argument 9999): a remittance of 2,000 receipts
//                                  generated, its direct debits collected, the year closed;
//   Csb43                           a bank statement of 5,000 movements posted (an expense or
//                                   income each, paid through the collection account) on
//                                   the same two associations; the posting commits its own
//                                   work, so it runs on a copy of the fixture made before
//                                   anything else opens it.
// Every batch is rolled back, so the kept fixture stays as it was built.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/FirmaBench.h"
#include "bench/MainBench.h"
#include "core/Ajustes.h"
#include "core/Tdm.h"
#include "database/Escenario.h"
#include "members/frmSocios.h"
#include "platform/ui/ServerSums.h"
#include "receipts/SoporteCsb43.h"
#include "receipts/frmControlCaja.h"
#include "support/ModuloDatosPrueba.h"

namespace {

const char *const kSelectSocios =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.APEYNOM";
const char *const kBusca =
    "SELECT FIRST 100 CODIGOSOCIO, NIF, APEYNOM, CODIGO, NOMBRE_COMERCIAL, POB FROM CLIENTES "
    "WHERE APEYNOM STARTING WITH :T ORDER BY APEYNOM";

// The data module on the fixture's files, connected as the program connects.
struct Modulo {
    Modulo()
    {
        const bench::Firma &f = bench::firma();
        UbicacionBD = f.carpeta;
        RutaCompartida = DerivaRutaCompartida(UbicacionBD);
        dm->Conecta();
        // Open as the main window keeps it, so the shared transaction never commits by
        // itself when a statement ends: every batch is rolled back, the fixture stays.
        empresa = std::make_unique<db::Query>(&dm->datos, &dm->transacion);
        empresa->setSql(QStringLiteral("SELECT * FROM EMPRESA"));
        empresa->open();
    }
    prueba::ModuloDatosPrueba m{false, false};
    std::unique_ptr<db::Query> empresa;
};

Modulo &modulo()
{
    static std::unique_ptr<Modulo> m = std::make_unique<Modulo>();
    return *m;
}

db::Database &bd() { return modulo(), dm->datos; }

void BM_VentanaSocios(benchmark::State &state)
{
    modulo();
    for (auto _ : state) {
        auto w = std::make_unique<TfrmSocios>();
        w->setFreeOnClose(false);
        w->Abre(bench::kMayor);
        w->show();
        benchmark::DoNotOptimize(w->qryDatos.recordCount());
    }
}

void BM_ConsultaSocios(benchmark::State &state)
{
    modulo();
    for (auto _ : state) {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(QLatin1String(kSelectSocios));
        q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(bench::kMayor);
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}

void BM_BuscaSocio(benchmark::State &state)
{
    modulo();
    const QString palabra = QStringLiteral("APELLIDO12");
    for (auto _ : state) {
        for (int n = 1; n <= palabra.size(); ++n) {
            db::Query q(&dm->datos, &dm->transacion);
            q.setSql(QLatin1String(kBusca));
            q.paramByName(QStringLiteral("T")).setValue(palabra.left(n));
            q.open();
            benchmark::DoNotOptimize(q.recordCount());
        }
    }
    state.counters["teclas"] = double(palabra.size());
}

void Cifra(benchmark::State &state, const QString &sql, const QString &filas)
{
    modulo();
    for (auto _ : state)
        benchmark::DoNotOptimize(prueba::ciclo::valor(bd(), sql));
    state.counters["filas_sumadas"] = prueba::ciclo::valor(bd(), filas).toDouble();
}

void BM_SaldoPendiente(benchmark::State &state)
{
    Cifra(state, QStringLiteral("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = %1").arg(bench::kMayor),
          QStringLiteral("SELECT COUNT(*) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = %1").arg(bench::kMayor));
}

void BM_SaldoCuenta(benchmark::State &state)
{
    Cifra(state, QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = %1").arg(bench::kMayor),
          QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = %1").arg(bench::kMayor));
}

void BM_ControlRecibos(benchmark::State &state)
{
    modulo();
    qint64 filas = 0;
    for (auto _ : state) {
        auto w = std::make_unique<TfrmControlCaja>();
        w->setFreeOnClose(false);
        w->resize(1280, 800);
        w->show();
        w->AbreAsociacion(bench::kMayor);
        QApplication::processEvents();  // painted, its footer's sums included
        filas += w->qryDatos.fetchedCount();
        w->close();
    }
    state.counters["filas_leidas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void AbreLista(db::Query &q)
{
    q.setSql(QLatin1String(TfrmControlCaja::kSqlBase));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(bench::kMayor);
    q.open();  // the first batch: more than a screen
}

void BM_ListaRecibos(benchmark::State &state)
{
    modulo();
    qint64 filas = 0;
    for (auto _ : state) {
        db::Query q(&dm->datos, &dm->transacion);
        AbreLista(q);
        const auto sumas = ui::sumOnServer(q, {q.fieldByName(QStringLiteral("EUROIMPORTE")).index(),
                                               q.fieldByName(QStringLiteral("AEUROIMPORTE")).index()});
        benchmark::DoNotOptimize(sumas);
        filas += q.fetchedCount();
    }
    state.counters["filas_leidas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void BM_ListaRecibosEntera(benchmark::State &state)
{
    modulo();
    qint64 filas = 0;
    for (auto _ : state) {
        db::Query q(&dm->datos, &dm->transacion);
        AbreLista(q);
        q.fetchAll();
        filas += q.fetchedCount();
    }
    state.counters["filas_leidas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

const QDate kMes(2026, 1, 5);

// What a batch needs before it: nothing, the remittance, or the remittance collected.
enum class Lote { Remesa, Pagos, Cierre };

void Batch(benchmark::State &state, Lote lote)
{
    modulo();
    const int asociacion = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        int remesa = 0;
        if (lote != Lote::Remesa)
            remesa = prueba::ciclo::generaRemesa(bd(), asociacion, kMes, kMes.addDays(5));
        if (lote == Lote::Cierre)
            prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
        state.ResumeTiming();
        switch (lote) {
        case Lote::Remesa:
            prueba::ciclo::generaRemesa(bd(), asociacion, kMes, kMes.addDays(5));
            break;
        case Lote::Pagos:
            prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
            break;
        case Lote::Cierre:
            prueba::ciclo::ejecuta(bd(), "SPLIQUIDACION",
                                   {{"CODCOMUNIDAD", asociacion}, {"FECHAINICIO", QDate(2026, 1, 1)},
                                    {"FECHAFIN", QDate(2026, 12, 31)}, {"CERRADA", QStringLiteral("S")},
                                    {"FECHACREACION", QDate(2027, 1, 15)}, {"MAQUINA", QStringLiteral("BENCH")},
                                    {"INDIVIDUALIZADO", QStringLiteral("N")}});
            break;
        }
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * bench::kSociosMayor);
}

// The fixture's data file copied while nothing holds it open, with its own connection.
struct Copia {
    Copia()
    {
        const bench::Firma &f = bench::firma();
        QFile::copy(f.carpeta + QStringLiteral("/DATOS/DataSP78.IB"), dir.filePath(QStringLiteral("DataSP78.IB")));
        bd = std::make_unique<db::Database>(dir.filePath(QStringLiteral("DataSP78.IB")));
        bd->setDefaultTransaction(&tr);
        bd->open();
        tr.start();
    }
    QTemporaryDir dir{QStringLiteral(ASOC_DIR_BINARIOS "/bench_firma/copia-XXXXXX")};
    db::Transaction tr;
    std::unique_ptr<db::Database> bd;
};

Copia &copia()
{
    static Copia c;
    return c;
}

void BM_Csb43(benchmark::State &state)
{
    Copia &c = copia();
    const int asociacion = int(state.range(0));
    std::vector<MovimientoContaCsb43> movimientos;
    for (int i = 0; i < 5000; ++i)
        movimientos.push_back({QDate(2026, 1, 1).addDays(i % 28), QDate(2026, 1, 2).addDays(i % 28),
                               QStringLiteral("RECIBO LUZ ENERO %1").arg(i), QString::number(i),
                               QStringLiteral("7590001"), db::toCurrency(i % 2 ? 12.34 : 0),
                               db::toCurrency(i % 2 ? 0 : 56.78)});
    static int cabecera = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++cabecera;
        bench::detalle::sql(*c.bd, QStringLiteral("INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, CONTABILIZADO) "
                                         "VALUES (%1, %2, 'N')").arg(cabecera).arg(asociacion));
        c.tr.commitRetaining();
        state.ResumeTiming();
        ContabilizaSoporteCsb43(*c.bd, c.tr, cabecera, asociacion, asociacion, movimientos);
    }
    state.SetItemsProcessed(state.iterations() * qint64(movimientos.size()));
}

void BM_Remesa(benchmark::State &state) { Batch(state, Lote::Remesa); }
void BM_Pagos(benchmark::State &state) { Batch(state, Lote::Pagos); }
void BM_Cierre(benchmark::State &state) { Batch(state, Lote::Cierre); }

// First: its copy is made before any other benchmark opens the fixture.
BENCHMARK(BM_Csb43)->Arg(bench::kMayor)->Arg(bench::kNueva)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VentanaSocios)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConsultaSocios)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuscaSocio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ControlRecibos)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ListaRecibos)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ListaRecibosEntera)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaldoPendiente)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaldoCuenta)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Remesa)->Arg(bench::kMayor)->Arg(bench::kNueva)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pagos)->Arg(bench::kMayor)->Arg(bench::kNueva)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Cierre)->Arg(bench::kMayor)->Arg(bench::kNueva)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
