// "Extracto bancario" (the bank statement listing) over 50,000 movements of 50 accounts:
// its statement opened, read through QueryDataset and laid out with
// informes/aso_movimientoCuentas.fr3 to PDF; beside it the same rows from a TableDataset
// through the same layout. The query's run should stay within 1.3 times the table's. Each
// reports its time, its pages and the process's peak memory above what it held before
// (the query's rows read are in its peak; the table's rows, made before, in filas_MB).
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <memory>

#include "accounting/ListadosContables.h"
#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayout.h"
#include "support/ConexionPrueba.h"

namespace {

// Fifty associations, codes 1..50, with names padded to three digits: I = 6 gives 'ASOCIACION
// 007'.
const char *const kComunidades =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) %1 SELECT I + 1, 'ASOCIACION ' || LPAD(CAST(I + 1 AS INTEGER), 3, '0') "
    "FROM N WHERE I < 50";
// One account per association: account I + 1 belongs to association I + 1.
const char *const kCuentas =
    "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, "
    "CUENTA3, SUFIJO) %1 SELECT I + 1, I + 1, 'ES91', '2100', '0418', '45', LPAD(CAST(I + 1 AS INTEGER), 10, '0'), "
    "'0000', '0000', LPAD(CAST(I + 1 AS INTEGER), 4, '0'), '001' FROM N WHERE I < 50";
// 1,000 movements an account (the opening one is made with the account).
const char *const kMovimientos =
    "INSERT INTO COMUN_CUENTASCLIENTEMVTO (CODIGO, CODCUENTACLIENTE, TIPOMVTO, IMPORTE, FECHAMVTO, REFRECIBO, "
    "SALDO_MOVIMIENTO, REFERENCIA, CODIGOORDEN) %1 SELECT I + 1000, MOD(I, 50) + 1, "
    "DECODE(MOD(I, 3), 0, 'COBRO RECIBO', 1, 'GASTO', 'INGRESO'), DECODE(MOD(I, 3), 1, -12.5, 42.5), "
    "CAST('01.01.2026' AS DATE) + MOD(I, 330), 'REF ' || I, 0, 'MOVIMIENTO NÚMERO ' || I || ' DEL EXTRACTO', 1 FROM N";

prueba::ConexionPrueba &conexion()
{
    // Filled and committed once, on the first call. Both benchmarks then read the same rows
    // through this connection.
    static std::unique_ptr<prueba::ConexionPrueba> con = [] {
        auto c = std::make_unique<prueba::ConexionPrueba>();
        const QString digitos = QLatin1String(bench::kDigitos);
        c->ejecuta(QString::fromLatin1(kComunidades).arg(digitos));
        c->ejecuta(QString::fromLatin1(kCuentas).arg(digitos));
        c->ejecuta(QString::fromUtf8(kMovimientos).arg(digitos));
        c->transaccion().commitRetaining();
        return c;
    }();
    return *con;
}

// Finds the line "campo:" and divides its first number (kB) by 1024: "VmHWM:  204800 kB" gives
// 200. Returns 0 when the file cannot be opened or the line is missing.
double memoriaMb(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The colon keeps "VmRSS" from matching any longer field name that starts the same way.
    const QByteArray prefijo = QByteArray(campo) + ':';
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith(prefijo))
            return linea.mid(prefijo.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void reiniciaPico()
{
    // On Linux, writing 5 to clear_refs resets the peak (VmHWM) to the current resident size. If
    // the open fails, the peak keeps whatever came earlier.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

report::ReportLayout Diseno()
{
    return report::ReportLayout::load(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_movimientoCuentas.fr3"));
}

// Lays the layout out to PDF over `datos` and the firm; the pages.
int Imprime(const report::ReportLayout &l, report::ReportDataset &datos, report::ReportDataset &empresa,
            const QString &pdf)
{
    // Data sources are named case-insensitively: fsDatosZZ gets the rows and fsEmpresa the firm.
    // Any other name gets no dataset.
    const report::PageStream paginas = report::layOutPages(l, [&](const QString &n) -> report::ReportDataset * {
        if (n.compare(QLatin1String("fsDatosZZ"), Qt::CaseInsensitive) == 0)
            return &datos;
        if (n.compare(QLatin1String("fsEmpresa"), Qt::CaseInsensitive) == 0)
            return &empresa;
        return nullptr;
    });
    report::exportPdf(paginas, pdf);
    return paginas.pageCount;
}

// The one-row firm dataset used for the layout's header.
report::TableDataset Empresa()
{
    report::TableDataset e({"NOMBRE", "DIRECCION", "CODPOSTAL", "MUNICIPIO", "PROVINCIA", "CIF"});
    e.addRow({QStringLiteral("ADMINISTRACIONES DEL SUR, S.L."), QStringLiteral("CALLE MAYOR, 12"), QStringLiteral("41001"),
              QStringLiteral("SEVILLA"), QStringLiteral("SEVILLA"), QStringLiteral("B41234567")});
    return e;
}

// With Iterations(1), segundos and paginas come from the single run. pico_MB is the peak minus the
// resident size measured just before the loop.
void Contadores(benchmark::State &state, double segundos, int paginas, double antes)
{
    state.counters["segundos"] = segundos;
    state.counters["paginas"] = paginas;
    state.counters["pico_MB"] = memoriaMb("VmHWM") - antes;
}

void BM_ExtractoDesdeLaConsulta(benchmark::State &state)
{
    db::Database &bd = conexion().datos();
    const report::ReportLayout l = Diseno();
    report::TableDataset empresa = Empresa();
    QTemporaryDir dir;
    // Returning freed heap to the system first, then resetting the peak, then reading RSS means
    // the peak starts from this trimmed baseline.
    malloc_trim(0);
    reiniciaPico();
    const double antes = memoriaMb("VmRSS");
    double segundos = 0;
    int paginas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const CondicionSql s = SqlListadoMovimientosCuentas(FiltroContable{});
        // The query is prepared and opened inside the timed loop, so reading its rows counts in
        // both the time and the peak. It is declared before the dataset, so it outlives it.
        db::Query q(&bd, &conexion().transaccion());
        q.setSql(s.texto);
        s.PonParametros(q);
        q.open();
        report::QueryDataset datos(&q);
        paginas = Imprime(l, datos, empresa, dir.filePath(QStringLiteral("consulta.pdf")));
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Contadores(state, segundos, paginas, antes);
}
BENCHMARK(BM_ExtractoDesdeLaConsulta)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ExtractoDesdeUnaTabla(benchmark::State &state)
{
    // The same rows, read beforehand into memory (what they take is reported apart).
    malloc_trim(0);
    const double sinFilas = memoriaMb("VmRSS");
    const CondicionSql s = SqlListadoMovimientosCuentas(FiltroContable{});
    db::Query q(&conexion().datos(), &conexion().transaccion());
    q.setSql(s.texto);
    s.PonParametros(q);
    q.open();
    report::TableDataset datos(q.fieldNames());
    for (; !q.eof(); q.next()) {
        QVariantList fila;
        for (int c = 0; c < q.fieldCount(); ++c)
            fila << q.field(c).value();
        datos.addRow(fila);
    }
    // After closing and trimming, filas_MB holds only what the in-memory rows take.
    q.close();
    malloc_trim(0);
    state.counters["filas_MB"] = memoriaMb("VmRSS") - sinFilas;
    const report::ReportLayout l = Diseno();
    report::TableDataset empresa = Empresa();
    QTemporaryDir dir;
    // The same trim, reset and baseline order as the query run, so this peak leaves out the table
    // built above.
    malloc_trim(0);
    reiniciaPico();
    const double antes = memoriaMb("VmRSS");
    double segundos = 0;
    int paginas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        paginas = Imprime(l, datos, empresa, dir.filePath(QStringLiteral("tabla.pdf")));
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Contadores(state, segundos, paginas, antes);
}
BENCHMARK(BM_ExtractoDesdeUnaTabla)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
