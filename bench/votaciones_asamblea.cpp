// The results page of an agenda item with 2,000 attending members, as the assemblies
// window shows it: the vote list opened, its totals read, the grid scrolled from the
// first row to the last. ConsultaDesnuda is its twin: the same vote list on a plain
// query, every row fetched. The window should stay within twice the plain fetch.
#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "members/frmAsambleas.h"
#include "platform/ui/DatasetModel.h"
#include "support/ModuloDatosPrueba.h"

namespace {

const char *const kSocios = R"(INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, POB,
  PROVINCIA, PAIS, REGIMENIVA, ACCIONES)
%1 SELECT I + 1, 1, CAST(I + 1 AS INTEGER), 'SOCIO ' || LPAD(CAST(I + 1 AS INTEGER), 5, '0'), 'C', 'MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA', 2, 1.25
FROM N WHERE I < 2000)";

struct Base {
    prueba::ModuloDatosPrueba m;
    Base()
    {
        m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'ASOCIACION GRANDE')"));
        m.ejecuta(QString::fromUtf8(kSocios).arg(QLatin1String(bench::kDigitos)));
        m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1) "
                                 "VALUES (1, 1, 'ORDINARIA', '01.06.2025', 'SALON', '18:00')"));
        m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S' WHERE CODASAMBLEA = 1"));
        m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE) "
                                 "VALUES (1, 1, 1, 'CUENTAS')"));
        m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_VOTOS SET VOTO = IIF(MOD(CODVOTO, 3) = 0, 'S', 'N')"));
        dm->transacion.commitRetaining();
    }
};

Base &base()
{
    static std::unique_ptr<Base> b = std::make_unique<Base>();
    return *b;
}

void BM_PaginaDeResultados(benchmark::State &state)
{
    base();
    TfrmAsambleas w;
    w.Abre(1, 1);
    w.show();
    QApplication::processEvents();
    qint64 filas = 0;
    for (auto _ : state) {
        w.PageControl2->setCurrentIndex(0);
        w.PageControl2->setCurrentIndex(2);  // the vote list reopened, its totals read
        w.grVotos->scrollToTop();
        QApplication::processEvents();
        w.qryVotos.last();
        w.grVotos->scrollToBottom();
        QApplication::processEvents();
        filas += w.qryVotos.recordCount();
        benchmark::DoNotOptimize(w.Totales().votosFavor);
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void BM_ConsultaDesnuda(benchmark::State &state)
{
    base();
    TfrmAsambleas w;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(w.qryVotos.sql());
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
    q.paramByName(QStringLiteral("CODASAMBLEA")).setValue(1);
    q.paramByName(QStringLiteral("CODVOTACION")).setValue(1);
    qint64 filas = 0;
    for (auto _ : state) {
        q.close();
        q.open();
        q.fetchAll();
        filas += q.recordCount();
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_PaginaDeResultados)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsultaDesnuda)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
