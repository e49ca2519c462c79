// The agenda: a user's 20,000 appointments (beside 20,000 of another user) opened into the
// month view, against fetching those rows through the query alone; and 1,000 weekly series
// expanded over a year, against filling a report table with as many rows. Each pair within
// three times.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "members/AjustesAgenda.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDataset.h"
#include "platform/ui/Scheduler.h"
#include "platform/ui/SchedulerStorage.h"
#include "support/ConexionPrueba.h"

namespace {

// Two users taking turns; each one's appointments spread over 2026, half an hour each.
const char *const kCitas = R"(INSERT INTO AGENDAX (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, LOCATION, STATE,
  LABELCOLOR, ACTUALSTART, ACTUALFINISH, CODUSUARIO)
%1 SELECT I + 1, 0, CAST('01.01.2026 09:00' AS DATE) + CAST((I - MOD(I, 2)) / 2 AS INTEGER) / 55.0,
  CAST('01.01.2026 09:30' AS DATE) + CAST((I - MOD(I, 2)) / 2 AS INTEGER) / 55.0, 0, 'CITA ' || I,
  'VISITA A LA ASOCIACION', 2, 0, CAST('01.01.2026 09:00' AS DATE) + CAST((I - MOD(I, 2)) / 2 AS INTEGER) / 55.0,
  CAST('01.01.2026 09:30' AS DATE) + CAST((I - MOD(I, 2)) / 2 AS INTEGER) / 55.0, DECODE(MOD(I, 2), 0, 'ANA', 'LUIS')
FROM N WHERE I < 40000)";
const char *const kSelect = "select * from AGENDAX where codusuario = :codusuario";
// Used both as the number of weekly series to expand and as the base of the report table's row
// count (kSeries * 52).
const int kSeries = 1000;

// One connection for the whole program, built on first use: it fills AGENDAX once and commits with
// commitRetaining, so the rows are committed while the same transaction stays open for every
// benchmark that later reads through it.
prueba::ConexionPrueba &conexion()
{
    static std::unique_ptr<prueba::ConexionPrueba> con = [] {
        auto c = std::make_unique<prueba::ConexionPrueba>();
        // kDigitos goes into %1, putting the WITH clause that defines N right before the INSERT's
        // SELECT.
        c->ejecuta(QString::fromLatin1(kCitas).arg(QLatin1String(bench::kDigitos)));
        c->transaccion().commitRetaining();
        return c;
    }();
    return *con;
}

// Closes first so the same query can be reopened on every iteration, then binds the user again
// before opening.
void Abre(db::Query &q)
{
    q.close();
    q.setSql(QLatin1String(kSelect));
    q.paramByName(QStringLiteral("codusuario")).setValue(QStringLiteral("ANA"));
    q.open();
}

// The baseline for the month view: the same query fetched to the end, with no view work; "filas"
// is what the last iteration fetched.
void BM_AgendaSoloLaConsulta(benchmark::State &state)
{
    db::Query q(&conexion().datos(), &conexion().transaccion());
    for (auto _ : state) {
        Abre(q);
        q.fetchAll();
        benchmark::DoNotOptimize(q.fetchedCount());
    }
    state.counters["filas"] = double(q.fetchedCount());
}

// The view is sized, shown, given its events and moved to June 2026 before it gets the storage, so
// the timed loop only reopens the query and reloads it into the view.
void BM_AgendaAbiertaEnLaVistaMensual(benchmark::State &state)
{
    db::Query q(&conexion().datos(), &conexion().transaccion());
    ui::SchedulerStorage storage(q, MapaCamposAgenda());
    ui::Scheduler s;
    s.resize(1200, 700);
    s.show();
    QApplication::processEvents();
    s.goToDate(QDate(2026, 6, 15), ui::SchedulerViewType::Month);
    s.setStorage(&storage);
    for (auto _ : state) {
        Abre(q);
        storage.load();  // the month view reads and lays out what it shows
        benchmark::DoNotOptimize(s.items().size());
    }
    // "citas" counts every appointment loaded; "en_el_mes" counts only what the month view holds
    // as items.
    state.counters["citas"] = double(storage.appointments().size());
    state.counters["en_el_mes"] = double(s.items().size());
}

// Day and hour cycle separately: i = 10 starts on 2026-01-08 (5 + 10 % 7 days) at 11:00 (9 + 10 %
// 8), and each occurrence lasts an hour.
std::vector<ui::Appointment> Series()
{
    std::vector<ui::Appointment> v;
    for (int i = 0; i < kSeries; ++i) {
        ui::Appointment a;
        a.id = i + 1;
        a.type = ui::AppointmentType::Pattern;
        a.start = QDateTime(QDate(2026, 1, 5).addDays(i % 7), QTime(9 + i % 8, 0));
        a.finish = a.start.addSecs(3600);
        a.caption = QStringLiteral("REUNION %1").arg(i);
        a.location = QStringLiteral("VISITA A LA ASOCIACION");
        a.recurrence = QStringLiteral("FREQ=WEEKLY");
        ui::updateActualRange(a);
        v.push_back(a);
    }
    return v;
}

// The year 2026 runs from desde up to hasta; "ocurrencias" reports the size of the last expansion.
void BM_SeriesSemanalesExpandidasUnAno(benchmark::State &state)
{
    const std::vector<ui::Appointment> series = Series();
    const QDateTime desde(QDate(2026, 1, 1), QTime(0, 0)), hasta(QDate(2027, 1, 1), QTime(0, 0));
    size_t n = 0;
    for (auto _ : state) {
        const std::vector<ui::Appointment> v = ui::expandRange(series, desde, hasta);
        n = v.size();
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["ocurrencias"] = double(n);
}

// Builds 52,000 rows (1000 * 52), which is about as many occurrences as 1000 weekly series have
// over a year. The dataset is rebuilt inside each iteration, so its construction is timed too.
void BM_TablaDeInformeConTantasFilas(benchmark::State &state)
{
    const QDateTime inicio(QDate(2026, 1, 5), QTime(9, 0));
    const int filas = kSeries * 52;
    for (auto _ : state) {
        report::TableDataset ds({QStringLiteral("INICIO"), QStringLiteral("FIN"), QStringLiteral("MOTIVO"),
                                 QStringLiteral("TIPO_VISITA")});
        for (int i = 0; i < filas; ++i) {
            const QDateTime d = inicio.addDays(i % 364);
            ds.addRow({d, d.addSecs(3600), QStringLiteral("REUNION %1").arg(i % kSeries),
                       QStringLiteral("VISITA A LA ASOCIACION")});
        }
        benchmark::DoNotOptimize(ds.rowCount());
    }
    state.counters["filas"] = double(filas);
}

BENCHMARK(BM_AgendaSoloLaConsulta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgendaAbiertaEnLaVistaMensual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesSemanalesExpandidasUnAno)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablaDeInformeConTantasFilas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
