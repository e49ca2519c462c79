// A listing of 50 rows a page written to PDF, at 100 and at 1,000 pages: the time of each
// pass, the time per page, and the process's peak memory above what it held before the rows
// were made, beside the memory of the rows themselves (so the growth from 100 to 1,000 pages
// can be told apart from the dataset's own).
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "bench/MainBench.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

constexpr int kFilasPorPagina = 50;

// A line of /proc/self/status in MB: "VmRSS" (now) or "VmHWM" (the peak since the last reset).
double memoriaMb(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefijo = QByteArray(campo) + ':';
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(prefijo))
            return linea.mid(prefijo.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The peak starts again from what the process holds now (Linux: clear_refs 5).
void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void ListadoPdf(benchmark::State &state)
{
    const int paginas = int(state.range(0));
    malloc_trim(0);
    reiniciaPico();
    const double antes = memoriaMb("VmRSS");
    double datosMb = 0;
    int hechas = 0;
    double cuenta = 0, escribe = 0;
    {
        report::TableDataset datos({"CODIGO", "NOMBRE", "FECHA", "IMPORTE"});
        for (int i = 1; i <= paginas * kFilasPorPagina; ++i)
            datos.addRow({qlonglong(i), QStringLiteral("SOCIO NÚMERO %1 DE LA ASOCIACIÓN").arg(i),
                          QDate(2024, 1, 1).addDays(i % 365), (i % 1000) * 1.25});
        datosMb = memoriaMb("VmRSS") - antes;
        auto reg = report::registerDataset(QStringLiteral("fsDatos"), &datos);
        const report::ReportLayout l = report::ReportLayout::fromXml(kListado, QStringLiteral("listado"));
        QTemporaryDir dir;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            const report::PageStream paginasDelInforme =
                report::layOutPages(l, [](const QString &n) { return report::DatasetRegistry::global().find(n); });
            const auto t1 = std::chrono::steady_clock::now();
            report::exportPdf(paginasDelInforme, dir.filePath(QStringLiteral("listado.pdf")));
            const auto t2 = std::chrono::steady_clock::now();
            hechas = paginasDelInforme.pageCount;
            cuenta = std::chrono::duration<double>(t1 - t0).count();
            escribe = std::chrono::duration<double>(t2 - t1).count();
        }
    }
    const double picoMb = memoriaMb("VmHWM") - antes;
    state.counters["paginas"] = hechas;
    state.counters["cuenta_s"] = cuenta;    // the pass that counts the pages
    state.counters["pdf_s"] = escribe;      // the pass that lays each page out again and draws it
    state.counters["ms_por_pagina"] = (cuenta + escribe) * 1000.0 / std::max(1, hechas);
    state.counters["datos_MB"] = datosMb;
    state.counters["pico_MB"] = picoMb;
    state.counters["pico_sin_datos_MB"] = picoMb - datosMb;
}
BENCHMARK(ListadoPdf)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
