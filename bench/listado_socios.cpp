// The member listing's statement on 50,000 members of 50 associations, every row fetched:
// with every filter as the dialog starts, and with the member type, section and category
// chosen (a tenth of the rows). The filtered one must not take longer.
#include <benchmark/benchmark.h>
#include <memory>

#include "members/ListadoSocios.h"
#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"
#include "bench/MainBench.h"
#include "bench/NumerosBench.h"

namespace {

const char *const kComunidades =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) %1 SELECT I + 1, 'ASOCIACION ' || CAST(I + 1 AS INTEGER) FROM N WHERE I < 50";
// Two member types in every association.
const char *const kTipos =
    "INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) %1 SELECT MOD(I, 50) + 1, CAST((I - MOD(I, 50)) / 50 AS INTEGER) + 1, "
    "DECODE(CAST((I - MOD(I, 50)) / 50 AS INTEGER), 0, 'NUMERARIO', 'JUVENIL') FROM N WHERE I < 100";
// Every member below gets category 1 (ORO); the sections are coded 1 to 5.
const char *const kFijos[] = {
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (1, 'ORO')",
    "INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (2, 'PLATA')",
    "INSERT INTO SECCIONES (CODIGO, DESCRIPCION) VALUES (1, 'FUTBOL')",
    "INSERT INTO SECCIONES (CODIGO, DESCRIPCION) VALUES (2, 'BALONCESTO')",
    "INSERT INTO SECCIONES (CODIGO, DESCRIPCION) VALUES (3, 'AJEDREZ')",
    "INSERT INTO SECCIONES (CODIGO, DESCRIPCION) VALUES (4, 'NATACION')",
    "INSERT INTO SECCIONES (CODIGO, DESCRIPCION) VALUES (5, 'TENIS')",
};
// Type 1 or 2 by the last bit; category ORO; one of the five sections by the next digit.
const char *const kSocios = R"(INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF,
  DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA, CODTIPOSOCIO, CODTIPO_CATEGORIA, FECHAALTA, FECHANACIMIENTO, BANCO)
%1 SELECT I + 1, MOD(I, 50) + 1, CAST(CAST((I - MOD(I, 50)) / 50 AS INTEGER) + 1 AS INTEGER),
  DECODE(MOD(I, 12), 0, 'GARCIA', 1, 'MARTINEZ', 2, 'LOPEZ', 3, 'SANCHEZ', 4, 'GONZALEZ', 5, 'PEREZ',
                     6, 'RODRIGUEZ', 7, 'FERNANDEZ', 8, 'GOMEZ', 9, 'MARTIN', 10, 'JIMENEZ', 'RUIZ') || ', SOCIO ' || I,
  LPAD(I, 8, '0') || 'X', 'CL', 'MAYOR', 'MADRID', 'MADRID', 'ESPAÑA', 0, MOD(I, 2) + 1, 1,
  CAST('01.01.2000' AS DATE) + MOD(I, 9000), CAST('01.01.1940' AS DATE) + MOD(I, 25000), DECODE(MOD(I, 3), 0, NULL, '2100')
FROM N)";
const char *const kSecciones =
    "INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) %1 SELECT I + 1, MOD(CAST((I - MOD(I, 2)) / 2 AS INTEGER), 5) + 1 FROM N";

prueba::ConexionPrueba &conexion()
{
    // Filled once, by the first caller; Lista calls it before its loop, so the inserts are never
    // timed.
    static std::unique_ptr<prueba::ConexionPrueba> con = [] {
        auto c = std::make_unique<prueba::ConexionPrueba>();
        const QString digitos = QLatin1String(bench::kDigitos);
        c->ejecuta(QString::fromLatin1(kComunidades).arg(digitos));
        c->ejecuta(QString::fromLatin1(kTipos).arg(digitos));
        for (const char *s : kFijos)
            c->ejecuta(QString::fromLatin1(s));
        // Read as UTF-8 because the statement holds 'ESPAÑA'.
        c->ejecuta(QString::fromUtf8(kSocios).arg(digitos));
        c->ejecuta(QString::fromLatin1(kSecciones).arg(digitos));
        // Committed retaining, so the benchmark queries see the rows on the same transaction.
        c->transaccion().commitRetaining();
        return c;
    }();
    return *con;
}

// The statement and its parameters are built once. Each iteration reopens the query, and "filas"
// reports the rows per iteration.
void Lista(benchmark::State &state, const FiltroSocios &f)
{
    const CondicionSql c = SqlListadoSocios(f);
    db::Query q(&conexion().datos(), &conexion().transaccion());
    q.setSql(c.texto);
    c.PonParametros(q);
    qint64 filas = 0;
    for (auto _ : state) {
        // Closed first because the same query is reopened every iteration.
        q.close();
        q.open();
        filas += q.recordCount();
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void BM_ListadoSociosSinFiltros(benchmark::State &state)
{
    Lista(state, FiltroSocios{});
}

void BM_ListadoSociosTipoSeccionCategoria(benchmark::State &state)
{
    FiltroSocios f;
    // Descriptions of seeded rows: type 1, section 3 and category 1. These select a tenth of the
    // members.
    f.tipoSocio = QStringLiteral("NUMERARIO");
    f.seccion = QStringLiteral("AJEDREZ");
    f.categoria = QStringLiteral("ORO");
    Lista(state, f);
}

BENCHMARK(BM_ListadoSociosSinFiltros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListadoSociosTipoSeccionCategoria)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs without the QApplication that the report benchmarks pass.
int main(int argc, char **argv)
{
    return bench::CorreBenchmarks(argc, argv);
}
