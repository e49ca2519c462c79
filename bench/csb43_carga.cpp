// Storing and posting a CSB 43 statement of 100,000 movements, each against a bare loop of
// the same parameterised inserts in one transaction:
// - the load (check pass, then the store pass: headers, movements, one commit) against
//   100,000 inserts of the same CSB43_DETALLE rows; target within 1.5x;
// - the posting (an expense or income per movement and its payment through DARCOBROGASTO)
//   against 100,000 inserts of the same GASTOSINGRESOS rows; target within 6x, and the
//   time per movement at 10,000 and at 100,000 within 1.3x of each other.
// Times and the process's peak memory are reported as counters. Measured on a loaded
// 8-core machine (load 10 to 13), release build: the load 1.22x and 1.32x (4.8 to 5.9 s
// against 4.2 to 4.5 s; one earlier run 1.74x, when the bare loop ran at 2.7 s), peak 55 MiB;
// the posting 3.6x at 10,000 and 3.7x at 100,000, 186 and 187 us a movement (1.01x), peak
// 58 and 78 MiB.
// Over a network (bench/Red.h), the posting of 5,000 movements, load 23-24: 33 round trips
// (6.6 a thousand movements; 20,020 before, four a movement), 2.8 s through the loopback
// server, 3.2 s at 2 ms a round trip (1.13x); the bare loop of inserts 1.6 s and 36 s.
#include <benchmark/benchmark.h>

#include <QDate>
#include <chrono>
#include <memory>

#include "ExtractoCsb43.h"
#include "bench/MainBench.h"
#include "bench/Red.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "receipts/SoporteCsb43.h"
#include "sepa_memoria.h"
#include "support/ModuloDatosPrueba.h"

namespace {

struct Base {
    Base()
    {
        empresa = bench::ConectaModulo(m.bases().ubicacion());
        m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, TIPOFACTURACION, TIPOLIQUIDACION, "
                                 "RETENCIONES) VALUES (1, 'ASOCIACION GRANDE', 'CL', 'MAYOR', 3, 6, 'N')"));
        m.ejecuta(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, BANCO, SALDO_INICIAL, ALIAS) "
                                 "VALUES (1, 1, '2100', 1000, 'CUENTA')"));
        m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET CODCUENTACOBRO = 1 WHERE CODIGO = 1"));
        m.ejecuta(QStringLiteral("INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '6280001', 'SUMINISTROS')"));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m{false, false};
    std::unique_ptr<db::Query> empresa;  // through the network when asked for (bench/Red.h)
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

const char *const kDetalleDesnudo =
    "INSERT INTO CSB43_DETALLE (CODIGO, CODCABECERA, BANCO, FECHAOPERACION, FECHAVALOR, CODCONCEPTO, DESCONCEPTO, "
    "IMPORTE_DEBE, IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2, CONTABILIZAR) VALUES (:CODIGO, :CODCABECERA, "
    ":BANCO, :FECHAOPERACION, :FECHAVALOR, :CODCONCEPTO, :DESCONCEPTO, :IMPORTE_DEBE, :IMPORTE_HABER, :NUMDOC, "
    ":REFERENCIA1, :REFERENCIA2, 'S')";

void BM_CargaCsb43(benchmark::State &state)
{
    Base &b = base();
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichero = extracto::escribe(dir, n);
    double carga = 0, desnudo = 0;
    long pico = 0;
    bench::Viajes viajes;
    for (auto _ : state) {
        memoria::reiniciaPico();
        auto t0 = std::chrono::steady_clock::now();
        viajes.reinicia();
        const CargaCsb43 c = CargaFicheroCsb43(fichero, 1);
        viajes.suma();
        carga = segundos(t0);
        pico = memoria::campo("VmHWM:");
        if (c.movimientos != n)
            state.SkipWithError("faltan movimientos");

        // The same rows, bare: one prepared insert, one transaction.
        const int cabecera = b.m.valorSinConfirmar(QStringLiteral("SELECT MAX(CODIGO) FROM CSB43_CABECERA")).toInt();
        db::Query ins(&dm->datos, &dm->transacion);
        ins.setSql(QString::fromLatin1(kDetalleDesnudo));
        ins.prepare();
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            ins.paramByName(QStringLiteral("CODIGO")).setValue(10000000 + i);
            ins.paramByName(QStringLiteral("CODCABECERA")).setValue(cabecera);
            ins.paramByName(QStringLiteral("BANCO")).setValue(QStringLiteral("0418"));
            ins.paramByName(QStringLiteral("FECHAOPERACION")).setValue(QDate(2024, 1, 15));
            ins.paramByName(QStringLiteral("FECHAVALOR")).setValue(QDate(2024, 1, 16));
            ins.paramByName(QStringLiteral("CODCONCEPTO")).setValue(QStringLiteral("02"));
            ins.paramByName(QStringLiteral("DESCONCEPTO")).setValue(QStringLiteral("RECIBO LUZ ENERO"));
            ins.paramByName(QStringLiteral("IMPORTE_DEBE")).setValue(db::toCurrency(i % 2 ? 12.34 : 0));
            ins.paramByName(QStringLiteral("IMPORTE_HABER")).setValue(db::toCurrency(i % 2 ? 0 : 12.34));
            ins.paramByName(QStringLiteral("NUMDOC")).setValue(QString::number(i));
            ins.paramByName(QStringLiteral("REFERENCIA1")).setValue(QStringLiteral("REF1AAAAAAAA"));
            ins.paramByName(QStringLiteral("REFERENCIA2")).setValue(QStringLiteral("RECIBO-0001"));
            ins.execSql();
        }
        dm->transacion.commitRetaining();
        desnudo = segundos(t0);
        state.PauseTiming();
        b.m.ejecuta(QStringLiteral("DELETE FROM CSB43_CABECERA"));
        dm->transacion.commitRetaining();
        state.ResumeTiming();
    }
    viajes.informa(state, n);
    state.counters["carga_s"] = carga;
    state.counters["inserts_s"] = desnudo;
    state.counters["razon"] = carga / desnudo;
    state.counters["pico_MiB"] = double(pico) / 1024.0;
}
BENCHMARK(BM_CargaCsb43)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

const char *const kGastoDesnudo =
    "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, NUMFACTURA, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, EUROIRPF, "
    "AEUROIMPORTE, FECHAALTA, FECHACOBRO, CODCOMUNIDAD, CODCUENTACOBRO, REMESA, CUENTACONTABLE) VALUES (:CODIGO, "
    ":TIPO, :DESCRIPCION, :NUMFACTURA, :EUROIMPORTE, :EUROPRINCIPAL, 0, 0, 0, :FECHAALTA, :FECHACOBRO, 1, 1, NULL, "
    "'6280001')";

std::vector<MovimientoContaCsb43> Movimientos(int n)
{
    std::vector<MovimientoContaCsb43> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        v.push_back({QDate(2024, 1, 1).addDays(i % 300), QDate(2024, 1, 2).addDays(i % 300),
                     QStringLiteral("RECIBO LUZ ENERO %1").arg(i), QString::number(i), QStringLiteral("6280001"),
                     db::toCurrency(i % 2 ? 12.34 : 0), db::toCurrency(i % 2 ? 0 : 56.78)});
    return v;
}

void BM_ContabilizaCsb43(benchmark::State &state)
{
    Base &b = base();
    const int n = int(state.range(0));
    const std::vector<MovimientoContaCsb43> movimientos = Movimientos(n);
    double conta = 0, desnudo = 0;
    long pico = 0;
    bench::Viajes viajes;
    for (auto _ : state) {
        state.PauseTiming();
        b.m.ejecuta(QStringLiteral("DELETE FROM CSB43_CABECERA"));
        b.m.ejecuta(QStringLiteral("INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, CONTABILIZADO) VALUES (1, 1, 'N')"));
        dm->transacion.commitRetaining();
        state.ResumeTiming();
        memoria::reiniciaPico();
        auto t0 = std::chrono::steady_clock::now();
        viajes.reinicia();
        ContabilizaSoporteCsb43(1, 1, 1, movimientos);
        viajes.suma();
        conta = segundos(t0);
        pico = memoria::campo("VmHWM:");

        db::Query ins(&dm->datos, &dm->transacion);
        ins.setSql(QString::fromLatin1(kGastoDesnudo));
        ins.prepare();
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            const MovimientoContaCsb43 &m = movimientos[size_t(i)];
            const bool gasto = m.importeHaber.value <= 0;
            ins.paramByName(QStringLiteral("CODIGO")).setValue(20000000 + i);
            ins.paramByName(QStringLiteral("TIPO")).setValue(gasto ? QStringLiteral("GASTO") : QStringLiteral("INGRESO"));
            ins.paramByName(QStringLiteral("DESCRIPCION")).setValue(m.desConcepto);
            ins.paramByName(QStringLiteral("NUMFACTURA")).setValue(m.numDoc);
            ins.paramByName(QStringLiteral("EUROIMPORTE")).setValue(gasto ? m.importeDebe : m.importeHaber);
            ins.paramByName(QStringLiteral("EUROPRINCIPAL")).setValue(gasto ? m.importeDebe : m.importeHaber);
            ins.paramByName(QStringLiteral("FECHAALTA")).setValue(m.fechaOperacion);
            ins.paramByName(QStringLiteral("FECHACOBRO")).setValue(m.fechaValor);
            ins.execSql();
        }
        dm->transacion.commitRetaining();
        desnudo = segundos(t0);
        state.PauseTiming();
        b.m.ejecuta(QStringLiteral("DELETE FROM GASTOSINGRESOS WHERE CODIGO >= 20000000"));
        dm->transacion.commitRetaining();
        state.ResumeTiming();
    }
    viajes.informa(state, n);
    state.counters["contabiliza_s"] = conta;
    state.counters["inserts_s"] = desnudo;
    state.counters["razon"] = conta / desnudo;
    state.counters["us_por_movimiento"] = conta * 1e6 / n;
    state.counters["pico_MiB"] = double(pico) / 1024.0;
}
BENCHMARK(BM_ContabilizaCsb43)->Arg(5000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<>(argc, argv);
}
