// The task browser's search over 50,000 tasks of 200 associations as a person gets it: the
// list open on its first rows, its row count in the footer, both counts by type and by entry,
// the grid model and both charts; against reading every row of the list query alone.
#include <benchmark/benchmark.h>
#include <memory>

#include <QSpinBox>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "members/FiltrosGestiones.h"
#include "members/Gestiones.h"
#include "members/frmListadoGestiones.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"
#include "support/ModuloDatosPrueba.h"

namespace {

const char *const kComunidades =
    "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) %1 SELECT I + 1, 'ASOCIACION ' || CAST(I + 1 AS INTEGER) FROM N WHERE I < 200";
const char *const kTipos[] = {
    "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (1, 'AVERIA')",
    "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (2, 'QUEJA')",
    "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (3, 'PETICION')",
    "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (4, 'ACUERDO')",
    "INSERT INTO GESTIONES_TIPO (CODIGO, DESCRIPCION) VALUES (5, 'OTROS')",
};
// 250 tasks per association over six years; every entry kind; one in five pending; one in
// fifty without a type.
const char *const kGestiones = R"(INSERT INTO GESTIONES (CODCOMUNIDAD, CODIGO, INICIO_LLAMADA, ACCION, ORIGEN, TEL,
  GESTION, TIPO, REALIZADO)
%1 SELECT MOD(I, 200) + 1, CAST((I - MOD(I, 200)) / 200 AS INTEGER) + 1, CAST('01.01.2021' AS DATE) + MOD(I, 2100),
  DECODE(MOD(I, 6), 0, 'Ha llamado', 1, 'Ha venido', 2, 'Ha enviado Fax', 3, 'Ha enviado EMail',
         4, 'Por correspondencia', 'Por acuerdo en Junta'),
  'SOCIO ' || I, '954000000', 'MOTIVO DE LA GESTION ' || I,
  DECODE(MOD(I, 50), 0, NULL, MOD(I, 5) + 1), DECODE(MOD(I, 5), 0, 'N', 'S')
FROM N)";

prueba::ModuloDatosPrueba &modulo()
{
    static std::unique_ptr<prueba::ModuloDatosPrueba> m = [] {
        auto p = std::make_unique<prueba::ModuloDatosPrueba>();
        const QString digitos = QLatin1String(bench::kDigitos);
        p->ejecuta(QString::fromLatin1(kComunidades).arg(digitos));
        for (const char *s : kTipos)
            p->ejecuta(QString::fromLatin1(s));
        p->ejecuta(QString::fromLatin1(kGestiones).arg(digitos));
        dm->transacion.commitRetaining();
        return p;
    }();
    return *m;
}

FiltroGestiones Todas()
{
    FiltroGestiones f;
    f.anio = 1970;
    return f;
}

void BM_ListaGestionesSola(benchmark::State &state)
{
    modulo();
    const CondicionSql c = SqlGestiones(Todas());
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(c.texto);
    c.PonParametros(q);
    qint64 filas = 0;
    for (auto _ : state) {
        q.close();
        q.open();
        filas += q.recordCount();
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

void BM_BusquedaNavegadorGestiones(benchmark::State &state)
{
    modulo();
    TfrmListadoGestiones w;
    w.resize(1280, 700);
    w.show();
    w.filtros->edAnio->setValue(1970);
    qint64 filas = 0;
    for (auto _ : state) {
        w.RealizarConsulta();
        QCoreApplication::processEvents();
        filas += w.cxGrid1->footerCountText().section(QLatin1Char(' '), 0, 0).toInt();
        benchmark::DoNotOptimize(w.cxGrid1->datasetModel()->rowCount());
    }
    state.counters["filas"] = benchmark::Counter(double(filas), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ListaGestionesSola)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaNavegadorGestiones)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
