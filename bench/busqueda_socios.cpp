// The member search as the user types, on 50,000 members of 50 associations: one
// iteration types a word (GARCIA in the name, 123 in the member number) and empties the
// text again, each keystroke reading the rows again as TfrmBuscaContri does; s_por_tecla
// is the time of one keystroke.
#include <benchmark/benchmark.h>
#include <memory>

#include "core/RutinasBusqueda.h"
#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"
#include "bench/MainBench.h"
#include "bench/NumerosBench.h"

namespace {

const char *const kTodos = "SELECT CODIGOSOCIO,NIF,APEYNOM,CODIGO,NOMBRE_COMERCIAL,POB FROM CLIENTES ORDER BY APEYNOM";
const char *const kDeUna =
    " SELECT CODIGOSOCIO,NIF,APEYNOM,CODIGO,NOMBRE_COMERCIAL,POB FROM CLIENTES  WHERE CODCOMUNIDAD = 7 ORDER BY APEYNOM ";

// 50 associations of 1,000 members with Spanish-looking names; the numbers 0..49,999 come
// from five digits crossed. Dialect 1 computes sums and quotients in floating point, so
// the whole numbers are cast back before they become text.
const char *const kComunidades =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) %1 SELECT I + 1, 'ASOCIACION ' || CAST(I + 1 AS INTEGER) FROM N WHERE I < 50";
const char *const kSocios = R"(INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF,
  NOMBRE_COMERCIAL, DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA)
%1 SELECT I + 1, MOD(I, 50) + 1, CAST(CAST((I - MOD(I, 50)) / 50 AS INTEGER) + 1 AS INTEGER),
  DECODE(MOD(I, 12), 0, 'GARCIA', 1, 'MARTINEZ', 2, 'LOPEZ', 3, 'SANCHEZ', 4, 'GONZALEZ', 5, 'PEREZ',
                     6, 'RODRIGUEZ', 7, 'FERNANDEZ', 8, 'GOMEZ', 9, 'MARTIN', 10, 'JIMENEZ', 'RUIZ') || ' ' ||
  DECODE(MOD(CAST((I - MOD(I, 12)) / 12 AS INTEGER), 10), 0, 'NAVARRO', 1, 'TORRES', 2, 'DOMINGUEZ',
         3, 'GARRIDO', 4, 'VAZQUEZ', 5, 'RAMOS', 6, 'GIL', 7, 'SERRANO', 8, 'BLANCO', 'MOLINA') || ', ' ||
  DECODE(MOD(CAST((I - MOD(I, 120)) / 120 AS INTEGER), 8), 0, 'ANA', 1, 'JOSE', 2, 'MARIA', 3, 'ANTONIO',
         4, 'CARMEN', 5, 'MANUEL', 6, 'LAURA', 'JAVIER') || ' ' || I,
  LPAD(I, 8, '0') || 'X', 'COMERCIAL ' || MOD(I, 97), 'C', 'MAYOR', 'MADRID', 'MADRID', 'ESPAÑA', 0
FROM N)";

prueba::ConexionPrueba &conexion()
{
    static std::unique_ptr<prueba::ConexionPrueba> con = [] {
        auto c = std::make_unique<prueba::ConexionPrueba>();
        c->ejecuta(QString::fromLatin1(kComunidades).arg(QLatin1String(bench::kDigitos)));
        c->ejecuta(QString::fromUtf8(kSocios).arg(QLatin1String(bench::kDigitos)));
        c->transaccion().commitRetaining();
        return c;
    }();
    return *con;
}

void Teclea(benchmark::State &state, const char *sql, const char *campo, const char *texto)
{
    db::Query q(&conexion().datos());
    q.setSql(QString::fromLatin1(sql));
    q.open();
    const PartesSql partes = SeparaOrden(q.sql());
    const QString palabra = QString::fromLatin1(texto);
    const int teclas = int(palabra.size()) + 1;
    qint64 filas = 0;
    for (auto _ : state) {
        // One more letter each time, then the text emptied.
        for (int n = 1; n <= teclas; ++n) {
            Localiza(q, partes, QLatin1String(campo), palabra.left(n % teclas), true);
            filas += q.recordCount();
        }
    }
    state.counters["s_por_tecla"] =
        benchmark::Counter(teclas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["filas_por_tecla"] = benchmark::Counter(double(filas) / teclas, benchmark::Counter::kAvgIterations);
}

void BM_BuscaSocioTodas(benchmark::State &state)
{
    Teclea(state, kTodos, "APEYNOM", "GARCIA");
}
void BM_BuscaSocioDeUnaAsociacion(benchmark::State &state)
{
    Teclea(state, kDeUna, "APEYNOM", "GARCIA");
}
void BM_BuscaSocioPorNumero(benchmark::State &state)
{
    Teclea(state, kTodos, "CODIGOSOCIO", "123");
}

BENCHMARK(BM_BuscaSocioTodas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscaSocioDeUnaAsociacion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscaSocioPorNumero)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
