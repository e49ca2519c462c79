// The bulk-letter filter on an association of 10,000 members with 20,000 receipts: the
// window's whole filter (unmark the association, mark the members under "Solo a los
// domiciliados" and "Solo a los que tienen deudas", list them) against one UPDATE that marks
// the same rows. Target: within 3x. Measured on a loaded 8-core machine: 1.8x when the
// filter runs again (3.6x to 4x from every member marked, when it also unmarks 8,334 rows),
// from 3.6x when every member was unmarked and the filter's members marked in two passes.
#include <benchmark/benchmark.h>

#include "bench/MainBench.h"
#include "core/Tdm.h"
#include "correspondence/FiltroCartas.h"
#include "platform/db/Query.h"
#include "support/ModuloDatosPrueba.h"

namespace {

struct Base {
    Base()
    {
        m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'ASOCIACION GRANDE')"));
        // Members I = 1..10,000: every other one domiciled; receipts 2I and 2I+1, the second
        // pending for every third member.
        m.ejecuta(QStringLiteral(
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, PAIS, "
            "REGIMENIVA, BANCO, MAIL) "
            "WITH RECURSIVE N AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99), "
            "S AS (SELECT CAST(A.X * 100 + B.X + 1 AS INTEGER) I FROM N A CROSS JOIN N B) "
            "SELECT I, 1, I, 'SOCIO ' || LPAD(I, 5, '0'), 'CL', 'MAYOR', 'SEVILLA', 'SEVILLA', 'ESPAÑA', 2, "
            "IIF(MOD(I, 2) = 0, '2100', NULL), 'socio' || I || '@correo.es' FROM S"));
        m.ejecuta(QStringLiteral(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, EUROIMPORTE, AEUROIMPORTE) "
            "SELECT 2 * CODIGO, CODIGO, 1, 'ASOCIACION GRANDE', 20, 20 FROM CLIENTES"));
        m.ejecuta(QStringLiteral(
            "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, CODCOMUNIDAD, DESCOMUNIDAD, EUROIMPORTE, AEUROIMPORTE) "
            "SELECT 2 * CODIGO + 1, CODIGO, 1, 'ASOCIACION GRANDE', 20, IIF(MOD(CODIGO, 3) = 0, 0, 20) FROM CLIENTES"));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
};

Base &base()
{
    static Base b;
    return b;
}

FiltroCartas Filtro()
{
    FiltroCartas f;
    f.domiciliados = true;
    f.deudas = true;
    return f;
}

// desdeTodos: every member marked before each run, as the window opens ("A todos los
// socios"), so the run unmarks 8,334 members; otherwise the same filter is run again.
void Creafiltro(benchmark::State &state, bool desdeTodos)
{
    base();
    const FiltroCartas f = Filtro();
    for (auto _ : state) {
        if (desdeTodos) {
            state.PauseTiming();
            MarcaFiltroCartas(dm->datos, dm->transacion, 1, {});
            state.ResumeTiming();
        }
        MarcaFiltroCartas(dm->datos, dm->transacion, 1, f);
        db::Query q(&dm->datos, &dm->transacion);
        q.setSql(SqlSociosFiltroCartas(f));
        q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
        q.open();
        q.fetchAll();
        if (q.recordCount() != 1666)
            state.SkipWithError("not the expected members");
    }
}

void BM_Creafiltro(benchmark::State &state) { Creafiltro(state, false); }
void BM_CreafiltroDesdeTodos(benchmark::State &state) { Creafiltro(state, true); }

void BM_UnUpdate(benchmark::State &state)
{
    auto &m = base().m;
    for (auto _ : state) {
        m.ejecuta(QStringLiteral("UPDATE CLIENTES C SET C.MARCA = 'S' WHERE C.CODCOMUNIDAD = 1") + CondicionFiltroCartas(Filtro()));
        dm->transacion.commitRetaining();
    }
}

BENCHMARK(BM_UnUpdate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Creafiltro)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CreafiltroDesdeTodos)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
