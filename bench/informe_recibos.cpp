// "Informe de Recibos" over 50,000 receipts (about 1,300 pages) to PDF: its statement and
// layout on the database, against the same rows from a TableDataset through the same
// layout. Target: within 1.3x. Times and the process's peak memory as counters.
// Measured (loaded 8-core machine): 5.5x without the index on association and member name,
// 3.1x with it (11.8 s against 3.9 s; reading the statement's rows alone takes 1.0 s), peak
// 290 MiB: the target is not met; the time goes in walking the query's rows in the report.
// With a warm-up run before the timing (the side timed first paid the fonts' first loading):
// 5.4 s against 2.35 s (2.3x). With the rows read to the end before the report: 4.3 s against
// 2.3 s, the read 0.5 s; the rest goes largely in page faults on the memory the query's rows
// take as they arrive, which the table had taken before the timing.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>

#include "bench/MainBench.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataset.h"
#include "platform/report/Report.h"
#include "receipts/ListadosRecibos.h"
#include "sepa_memoria.h"
#include "support/ModuloDatosPrueba.h"

namespace {

const QString kFormato = QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_Recibos.fr3");

struct Base {
    Base()
    {
        m.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES DEL SUR, S.L.', 'B41234567')"));
        m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, TIPOFACTURACION, TIPOLIQUIDACION, "
                                 "RETENCIONES) VALUES (1, 'ASOCIACION GRANDE', 'CL', 'MAYOR', 3, 6, 'N')"));
        m.ejecuta(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, CODCOMUNIDAD) "
                                 "VALUES (1, 'CUOTAS 2024', '01.03.2024', 1)"));
        // 50,000 receipts of 20 associations, a quarter domiciled, a third paid.
        m.ejecuta(QStringLiteral(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, DEPARTAMENTO, "
            "REFRECIBO, FECHAEMISION, CODREMESAS, EUROPRINCIPAL, EUROIMPORTE, AEUROIMPORTE, BANCO, SUCURSAL, IBAN) "
            "WITH RECURSIVE N AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 249), "
            "S AS (SELECT CAST(A.X * 250 + B.X AS INTEGER) I FROM N A CROSS JOIN N B WHERE A.X < 200) "
            "SELECT I + 1, I, 'SOCIO NUMERO ' || I, 1, 'ASOCIACION ' || LPAD(CAST(MOD(I, 20) AS INTEGER), 2, '0'), "
            "'PISO ' || CAST(MOD(I, 40) AS INTEGER), LPAD(I, 10, '0'), DATEADD(MOD(I, 365) DAY TO CAST('01.01.2024' AS DATE)), "
            "1, 42.5, 42.5, IIF(MOD(I, 3) = 0, 42.5, 0), IIF(MOD(I, 4) = 0, '2100', ''), IIF(MOD(I, 4) = 0, '0418', ''), "
            "IIF(MOD(I, 4) = 0, 'ES91', '') FROM S"));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
};

Base &base()
{
    static Base b;
    return b;
}

double segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

void BM_InformeRecibos(benchmark::State &state)
{
    base();
    QTemporaryDir dir;
    db::Query empresa(&dm->datos, &dm->transacion);
    empresa.setSql(QStringLiteral("SELECT * FROM EMPRESA"));
    empresa.open();
    report::QueryDataset fsEmpresa(&empresa);
    const CondicionSql sentencia = SqlInformeRecibos({});

    // The same rows in memory, read once before the timing.
    report::TableDataset tabla;
    {
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(sentencia.texto);
        sentencia.PonParametros(q);
        q.open();
        tabla.setFields(q.fieldNames());
        for (; !q.eof(); q.next()) {
            QVariantList fila;
            for (int i = 0; i < q.fieldCount(); ++i)
                fila << q.field(i).value();
            tabla.addRow(fila);
        }
    }
    double lectura = 0;
    {
        const auto t0 = std::chrono::steady_clock::now();
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(sentencia.texto);
        sentencia.PonParametros(q);
        q.open();
        q.fetchAll();
        lectura = segundos(t0);
    }
    // One run before the timing, so that neither side pays the fonts' and the layout's first
    // loading (the side timed first paid it all).
    {
        report::Report r;
        r.setDataset(QStringLiteral("fsDatos"), &tabla);
        r.setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
        r.loadFromFile(kFormato);
        r.exportTo(QStringLiteral("pdf"), dir.filePath(QStringLiteral("previo.pdf")));
    }
    double consulta = 0, enMemoria = 0;
    long pico = 0;
    for (auto _ : state) {
        memoria::reiniciaPico();
        auto t0 = std::chrono::steady_clock::now();
        {
            db::Query q(&dm->datos, &dm->transacion);
            q.setSql(sentencia.texto);
            sentencia.PonParametros(q);
            q.open();
            report::QueryDataset fsDatos(&q);
            report::Report r;
            r.setDataset(QStringLiteral("fsDatos"), &fsDatos);
            r.setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
            r.loadFromFile(kFormato);
            r.exportTo(QStringLiteral("pdf"), dir.filePath(QStringLiteral("consulta.pdf")));
        }
        consulta = segundos(t0);
        pico = memoria::campo("VmHWM:");
        t0 = std::chrono::steady_clock::now();
        {
            report::Report r;
            r.setDataset(QStringLiteral("fsDatos"), &tabla);
            r.setDataset(QStringLiteral("fsEmpresa"), &fsEmpresa);
            r.loadFromFile(kFormato);
            r.exportTo(QStringLiteral("pdf"), dir.filePath(QStringLiteral("tabla.pdf")));
        }
        enMemoria = segundos(t0);
    }
    state.counters["lectura_s"] = lectura;  // the statement's rows alone, read from the database
    state.counters["consulta_s"] = consulta;
    state.counters["tabla_s"] = enMemoria;
    state.counters["razon"] = consulta / enMemoria;
    state.counters["filas"] = tabla.rowCount();
    state.counters["pico_MiB"] = double(pico) / 1024.0;
}
BENCHMARK(BM_InformeRecibos)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
