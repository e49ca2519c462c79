// The members window on an association of 10,000 members and 10,000 former members:
//   VentanaYNuevo    the window created and shown on the association (its query, the list
//                    grid) and "Nuevo" pressed (the new row with the next member number,
//                    which reads every number of the members and former members);
//   ConsultaSocios   its twin: the window's members statement on a plain db::Query, every
//                    row fetched.
// Target: VentanaYNuevo at most twice ConsultaSocios.
#include <QAction>
#include <benchmark/benchmark.h>
#include <memory>

#include "members/frmSocios.h"
#include "platform/db/Query.h"
#include "support/ModuloDatosPrueba.h"
#include "bench/MainBench.h"
#include "bench/NumerosBench.h"

namespace {

const char *const kSocios = R"(INSERT INTO %2 (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF,
  DIRSIGLA, DIR, POB, PROVINCIA, PAIS, REGIMENIVA, CODTIPOSOCIO, FECHAALTA, BANCO, IBAN, SUCURSAL, CUENTA1, CUENTA2, CUENTA3)
%1 SELECT I + 1 + %3, 1, CAST(I + 1 + %3 AS INTEGER),
  DECODE(MOD(I, 12), 0, 'GARCIA', 1, 'MARTINEZ', 2, 'LOPEZ', 3, 'SANCHEZ', 4, 'GONZALEZ', 5, 'PEREZ',
                     6, 'RODRIGUEZ', 7, 'FERNANDEZ', 8, 'GOMEZ', 9, 'MARTIN', 10, 'JIMENEZ', 'RUIZ') || ', SOCIO ' || I,
  LPAD(I, 8, '0') || 'X', 'CL', 'MAYOR', 'MADRID', 'MADRID', 'ESPAÑA', 2, 1, CAST('01.01.2000' AS DATE) + MOD(I, 9000),
  '2100', 'ES12', '0418', '1234', '5678', '9012'
FROM N WHERE I < 10000)";
const char *const kSelect =
    "SELECT C.*, T.DESCRIPCION AS DESCATEGORIA FROM CLIENTES C LEFT JOIN TIPO_CATEGORIA T ON T.CODIGO = "
    "C.CODTIPO_CATEGORIA WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY C.APEYNOM";

prueba::ModuloDatosPrueba &modulo()
{
    static std::unique_ptr<prueba::ModuloDatosPrueba> m = [] {
        auto p = std::make_unique<prueba::ModuloDatosPrueba>();
        const QString digitos = QLatin1String(bench::kDigitos);
        p->ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'ASOCIACION GRANDE')"));
        p->ejecuta(QString::fromUtf8(kSocios).arg(digitos, QStringLiteral("CLIENTES"), QStringLiteral("0")));
        p->ejecuta(QString::fromUtf8(kSocios).arg(digitos, QStringLiteral("CLIENTES_H"), QStringLiteral("10000")));
        p->ejecuta(QStringLiteral("SET GENERATOR GEN_CLIENTES TO 20000"));
        p->modulo().transacion.commitRetaining();
        return p;
    }();
    return *m;
}

void BM_VentanaYNuevo(benchmark::State &state)
{
    modulo();
    for (auto _ : state) {
        auto w = std::make_unique<TfrmSocios>();
        w->setFreeOnClose(false);
        w->Abre(1);
        w->show();
        w->btnInsert->trigger();
        benchmark::DoNotOptimize(w->qryDatos.fieldByName(QStringLiteral("CODIGOSOCIO")).asString());
        w->qryDatos.cancel();
    }
}
BENCHMARK(BM_VentanaYNuevo)->Unit(benchmark::kMillisecond);

void BM_ConsultaSocios(benchmark::State &state)
{
    prueba::ModuloDatosPrueba &m = modulo();
    for (auto _ : state) {
        db::Query q(&m.modulo().datos, &m.modulo().transacion);
        q.setSql(QLatin1String(kSelect));
        q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_ConsultaSocios)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
