// A 1,000-page listing of 50,000 rows rendered and written to PDF: time of each step and
// the peak memory of the process.
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "bench/MainBench.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

const char *const kListado = R"(<report>
  <page size="A4" left="10" top="10" right="10" bottom="10"/>
  <font family="DejaVu Sans" size="8"/>
  <page-header height="8">
    <text x="0" y="0" w="20" h="6" bold="true">Código</text>
    <text x="22" y="0" w="80" h="6" bold="true">Socio</text>
    <text x="104" y="0" w="30" h="6" bold="true">Fecha</text>
    <text x="136" y="0" w="54" h="6" bold="true" align="right">Importe</text>
    <line x1="0" y1="7" x2="190" y2="7" width="0.3"/>
  </page-header>
  <page-footer height="8"><text x="0" y="2" w="190" h="5" align="center">Página [PAGE] de [TOTALPAGES]</text></page-footer>
  <data dataset="fsDatos">
    <band height="5.22">
      <text x="0" y="0" w="20" h="5">[fsDatos."CODIGO"]</text>
      <text x="22" y="0" w="80" h="5">[fsDatos."NOMBRE"]</text>
      <text x="104" y="0" w="30" h="5" format="dd/mm/yyyy">[fsDatos."FECHA"]</text>
      <text x="136" y="0" w="54" h="5" align="right" format="#.##0,00">[fsDatos."IMPORTE"]</text>
    </band>
  </data>
  <summary height="8"><text x="136" y="1" w="54" h="5" bold="true" align="right" format="#.##0,00">[SUM(fsDatos."IMPORTE")]</text></summary>
</report>)";

long picoMemoriaKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void ListadoPdf(benchmark::State &state)
{
    report::TableDataset datos({"CODIGO", "NOMBRE", "FECHA", "IMPORTE"});
    for (int i = 1; i <= 50000; ++i)
        datos.addRow({qlonglong(i), QStringLiteral("SOCIO NÚMERO %1 DE LA ASOCIACIÓN").arg(i), QDate(2024, 1, 1).addDays(i % 365),
                      (i % 1000) * 1.25});
    auto reg = report::registerDataset(QStringLiteral("fsDatos"), &datos);
    const report::ReportLayout l = report::ReportLayout::fromXml(kListado, QStringLiteral("listado"));
    QTemporaryDir dir;
    int paginas = 0;
    double prepara = 0, escribe = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const report::PreparedReport r =
            report::prepareReport(l, [](const QString &n) { return report::DatasetRegistry::global().find(n); });
        const auto t1 = std::chrono::steady_clock::now();
        report::exportPdf(r, dir.filePath(QStringLiteral("listado.pdf")));
        const auto t2 = std::chrono::steady_clock::now();
        paginas = r.pageCount();
        prepara = std::chrono::duration<double>(t1 - t0).count();
        escribe = std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["paginas"] = paginas;
    state.counters["prepara_s"] = prepara;
    state.counters["pdf_s"] = escribe;
    state.counters["pico_MB"] = double(picoMemoriaKb()) / 1024.0;
}
BENCHMARK(ListadoPdf)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
