// "Pagos" of a remittance: DARCOBRODOMI on a remittance of 1,000 domiciled receipts (each
// with its two accounting lines), as the payments of earlier remittances pile up. The
// argument is the number of remittances already applied before the timed one; the time
// per receipt must stay flat as it grows (each is the twin of the one with no history).
// The timed remittance is rolled back, so every repetition sees the same history.
#include <benchmark/benchmark.h>

#include <QDate>

#include "bench/MainBench.h"
#include "database/Escenario.h"
#include "support/ConexionPrueba.h"

namespace {

constexpr int kSocios = 1000;

struct Base {
    Base()
    {
        auto &bd = con.datos();
        prueba::ciclo::creaAsociacion(bd);
        prueba::ciclo::sql(bd, QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 103"));
        prueba::ciclo::sql(bd, QStringLiteral(
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, "
            "PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
            "CUENTACONTA, EUROCUOTA, REGIMENIVA) "
            "WITH RECURSIVE N AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99), "
            "S AS (SELECT CAST(A.X * 100 + B.X + 1 AS INTEGER) I FROM N A CROSS JOIN N B) "
            "SELECT 1000 + I, 1, CAST(I + 3 AS INTEGER), 'SOCIO ' || I, '12345678Z', 'CL', 'MAYOR', I, 'SEVILLA', "
            "'41001', 'SEVILLA', 'ESPAÑA', 1, 'ES24', '2100', '3000', '1612', '3456', '7890', '16', '1234567890', "
            "CAST(4301000 + I AS INTEGER), 0, 2 FROM S WHERE I <= %1").arg(kSocios - 2));
        prueba::ciclo::ejecuta(bd, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        prueba::ciclo::sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 30 WHERE CODCONCEPTO = 1"));
        prueba::ciclo::sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 12.5 WHERE CODCONCEPTO = 2"));
        con.transaccion().commitRetaining();
    }
    // Applies remittances until `historia` of them are applied, committed.
    void hasta(int historia)
    {
        auto &bd = con.datos();
        for (; aplicadas < historia; ++aplicadas) {
            const QDate mes = QDate(2015, 1, 5).addMonths(aplicadas);
            const int remesa = prueba::ciclo::generaRemesa(bd, 1, mes, mes.addDays(5));
            prueba::ciclo::ejecuta(bd, "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
            con.transaccion().commitRetaining();
        }
    }
    prueba::ConexionPrueba con;
    int aplicadas = 0;
};

Base &base()
{
    static Base b;
    return b;
}

void BM_PagosRemesa(benchmark::State &state)
{
    Base &b = base();
    b.hasta(static_cast<int>(state.range(0)));
    auto &bd = b.con.datos();
    for (auto _ : state) {
        state.PauseTiming();
        const QDate mes(2026, 6, 5);
        const int remesa = prueba::ciclo::generaRemesa(bd, 1, mes, mes.addDays(5));
        state.ResumeTiming();
        prueba::ciclo::ejecuta(bd, "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
        state.PauseTiming();
        b.con.transaccion().rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSocios);
    state.counters["historia_recibos"] = static_cast<double>(b.aplicadas) * kSocios;
}

BENCHMARK(BM_PagosRemesa)->Arg(0)->Arg(4)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<>(argc, argv);
}
