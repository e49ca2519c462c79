// The member search as the user types, on 50,000 members of 50 associations, one
// benchmark per keystroke: a word typed (GARCIA in the name, 123 in the member number)
// letter by letter, then the text emptied. For each text, as TfrmBuscaContri does it:
//   PrimeraPantalla  the search run, the query open on its first batch of rows (what the
//                    grid shows first);
//   Cuenta           the exact row count under the grid, run once typing pauses;
//   ConsultaDesnuda  its twin: the same statement on a bare prepared statement, executed
//                    and its first 100 rows read, every column.
// And BM_BuscaSocio*: the whole word typed and emptied per iteration (the first screen of
// each keystroke); s_por_tecla is the time of one keystroke, filas_por_tecla the rows read.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "core/RutinasBusqueda.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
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

struct Caso {
    const char *nombre;
    const char *sql;
    const char *campo;
    const char *palabra;
};
const Caso kCasos[] = {
    {"Todas", kTodos, "APEYNOM", "GARCIA"},
    {"DeUnaAsociacion", kDeUna, "APEYNOM", "GARCIA"},
    {"PorNumero", kTodos, "CODIGOSOCIO", "123"},
};

// The dialog's query, open on the full list as the dialog shows it first.
struct Busqueda {
    db::Query q{&conexion().datos()};
    PartesSql partes;
    explicit Busqueda(const Caso &c)
    {
        q.setSql(QString::fromLatin1(c.sql));
        q.open();
        partes = SeparaOrden(q.sql());
    }
};

void PrimeraPantalla(benchmark::State &state, const Caso &c, const QString &texto)
{
    Busqueda b(c);
    for (auto _ : state) {
        Localiza(b.q, b.partes, QLatin1String(c.campo), texto, true);
        benchmark::DoNotOptimize(b.q.value(0, 0));
    }
    state.counters["filas_leidas"] = b.q.fetchedCount();
}

void Cuenta(benchmark::State &state, const Caso &c, const QString &texto)
{
    Busqueda b(c);
    Localiza(b.q, b.partes, QLatin1String(c.campo), texto, true);
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = b.q.countRows());
    state.counters["filas"] = n;
}

void ConsultaDesnuda(benchmark::State &state, const Caso &c, const QString &texto)
{
    Busqueda b(c);
    const ConsultaBusqueda cb =
        SqlBusqueda(b.partes, DescribeCampoBusqueda(b.q.fieldByName(QLatin1String(c.campo))), texto, true);
    db::detail::StatementHandle s(&conexion().datos(), &conexion().transaccion());
    s.prepare(db::detail::parseParams(cb.sql).sql);
    for (auto _ : state) {
        if (cb.conCondicion)
            s.bindInput(0, cb.patron);
        s.execute();
        for (int fila = 0; fila < 100 && s.fetch(); ++fila)
            for (int i = 0; i < s.columnCount(); ++i)
                benchmark::DoNotOptimize(s.value(i));
        s.closeCursor();
    }
}

void Teclea(benchmark::State &state, const Caso &c)
{
    Busqueda b(c);
    const QString palabra = QString::fromLatin1(c.palabra);
    const int teclas = int(palabra.size()) + 1;
    qint64 filas = 0;
    for (auto _ : state) {
        for (int n = 1; n <= teclas; ++n) {
            Localiza(b.q, b.partes, QLatin1String(c.campo), palabra.left(n % teclas), true);
            filas += b.q.fetchedCount();
        }
    }
    state.counters["s_por_tecla"] =
        benchmark::Counter(teclas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["filas_por_tecla"] = benchmark::Counter(double(filas) / teclas, benchmark::Counter::kAvgIterations);
}

// Each keystroke's text: one more letter each time, then the text emptied.
void Registra()
{
    for (const Caso &c : kCasos) {
        benchmark::RegisterBenchmark((std::string("BM_BuscaSocio") + c.nombre).c_str(),
                                     [&c](benchmark::State &s) { Teclea(s, c); })
            ->Unit(benchmark::kMillisecond);
        const QString palabra = QString::fromLatin1(c.palabra);
        for (qsizetype n = 1; n <= palabra.size() + 1; ++n) {
            const QString texto = palabra.left(n % (palabra.size() + 1));
            const std::string sufijo = std::string(c.nombre) + "/" + (texto.isEmpty() ? "vacio" : texto.toStdString());
            benchmark::RegisterBenchmark(("PrimeraPantalla/" + sufijo).c_str(),
                                         [&c, texto](benchmark::State &s) { PrimeraPantalla(s, c, texto); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("ConsultaDesnuda/" + sufijo).c_str(),
                                         [&c, texto](benchmark::State &s) { ConsultaDesnuda(s, c, texto); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Cuenta/" + sufijo).c_str(),
                                         [&c, texto](benchmark::State &s) { Cuenta(s, c, texto); })
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    Registra();
    return bench::CorreBenchmarks(argc, argv);
}
