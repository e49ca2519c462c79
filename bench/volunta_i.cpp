// Receipt generation: VOLUNTA_I for the 10,000 members of one association in one
// transaction (priced from two active concepts, with their lines), against 10,000
// plain inserts of the same VOLUNTA rows, and against the remittances window writing the
// same receipts (key chunks, savepoint, counter and message loop included).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QList>

#include "bench/MainBench.h"
#include "core/Tdm.h"
#include "database/Escenario.h"
#include "receipts/frmRemesa.h"
#include "support/ModuloDatosPrueba.h"

namespace {

const QDate kEmision(2025, 3, 5);
const QDate kCargo(2025, 3, 10);

// The association of the scenarios with 10,000 members more, half of them domiciled,
// each with its fee rows; committed, so that every run starts from it. On the data
// module's database, which the window uses.
struct Base {
    Base()
    {
        auto &bd = dm->datos;
        prueba::ciclo::creaAsociacion(bd);
        prueba::ciclo::sql(bd, QStringLiteral(
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, POB, CP, "
            "PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, "
            "CUENTACONTA, EUROCUOTA, REGIMENIVA) "
            "WITH RECURSIVE N AS (SELECT 0 X FROM RDB$DATABASE UNION ALL SELECT X + 1 FROM N WHERE X < 99), "
            "S AS (SELECT CAST(A.X * 100 + B.X + 1 AS INTEGER) I FROM N A CROSS JOIN N B) "
            "SELECT 1000 + I, 1, CAST(I + 3 AS INTEGER), 'SOCIO ' || I, '12345678Z', 'CL', 'MAYOR', I, 'SEVILLA', '41001', "
            "'SEVILLA', 'ESPAÑA', 1, "
            "IIF(MOD(I, 2) = 0, 'ES24', ''), IIF(MOD(I, 2) = 0, '2100', ''), IIF(MOD(I, 2) = 0, '3000', ''), "
            "IIF(MOD(I, 2) = 0, '1612', ''), IIF(MOD(I, 2) = 0, '3456', ''), IIF(MOD(I, 2) = 0, '7890', ''), "
            "IIF(MOD(I, 2) = 0, '16', ''), IIF(MOD(I, 2) = 0, '1234567890', ''), CAST(4301000 + I AS INTEGER), 0, 2 FROM S"));
        prueba::ciclo::ejecuta(bd, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
        prueba::ciclo::sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 30 WHERE CODCONCEPTO = 1"));
        prueba::ciclo::sql(bd, QStringLiteral("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 12.5 WHERE CODCONCEPTO = 2"));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
};

Base &base()
{
    static Base b;
    return b;
}

int nuevaRemesa(db::Database &bd)
{
    const int remesa = prueba::ciclo::ejecuta(bd, "CODREMESAS")->paramByName(QStringLiteral("CODIGO")).asInteger();
    prueba::ciclo::sql(bd, QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, "
                                          "CODCOMUNIDAD) VALUES (%1, 'BENCH', '05.03.2025', '10.03.2025', 1)")
                               .arg(remesa));
    return remesa;
}

std::unique_ptr<db::Query> socios(db::Database &bd)
{
    auto q = std::make_unique<db::Query>(&bd);
    q->setSql(QString::fromLatin1(prueba::ciclo::kSociosACobrar) + QStringLiteral(" ROWS 4 TO 10003"));
    q->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(1);
    q->open();
    return q;
}

void BM_VoluntaI(benchmark::State &state)
{
    base();
    auto &bd = dm->datos;
    auto lista = socios(bd);
    db::StoredProc sp(&bd, QStringLiteral("VOLUNTA_I"));
    sp.prepare();
    for (auto _ : state) {
        const int remesa = nuevaRemesa(bd);
        for (lista->first(); !lista->eof(); lista->next())
            prueba::ciclo::escribeRecibo(sp, *lista, remesa, kEmision, kCargo);
        prueba::ciclo::ejecuta(bd, "ACTUREMESAS", {{"ICODREMESAS", remesa}});
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lista->recordCount());
}

void BM_InsertVolunta(benchmark::State &state)
{
    base();
    auto &bd = dm->datos;
    auto lista = socios(bd);
    db::Query ins(&bd);
    ins.setSql(QStringLiteral(
        "INSERT INTO VOLUNTA (CODCLIENTE, APEYNOM, NIF, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, PAIS, PROVINCIA, "
        "POBLACION, CODPOSTAL, CODCOMUNIDAD, DEPARTAMENTO, CODCUENTACOBRO, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
        "CUENTA2, CUENTA3, TITULAR, REFDOMICI, DCREFDOMI, FECHAEMISION, FECHACARGO, CODREMESAS, MESEMISION, "
        "ANOEMISION, DESCOMUNIDAD, IBAN, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) VALUES (:CODCLIENTE, :APEYNOM, :NIF, "
        ":DIRSIGLA, :DIR, :DIRNUM, :DIRPISO, :DIRLETRA, 'ESPAÑA', :PROVINCIA, :POB, :CP, :CODCOMUNIDAD, "
        ":CODIGOSOCIO, :CODCUENTACOBRO, :BANCO, :SUCURSAL, :DC, :CUENTA, :CUENTA1, :CUENTA2, :CUENTA3, :TITULAR, "
        ":REFDOMICI, :DCREFDOMI, :E, :C, :R, 3, 2025, :DESCOMUNIDAD, :IBAN, 42.5, 0, 42.5)"));
    const char *const copiados[] = {"CODCLIENTE", "APEYNOM", "NIF", "DIRSIGLA", "DIR", "DIRNUM", "DIRPISO",
                                    "DIRLETRA", "PROVINCIA", "POB", "CP", "CODCOMUNIDAD", "CODIGOSOCIO",
                                    "CODCUENTACOBRO", "BANCO", "SUCURSAL", "DC", "CUENTA", "CUENTA1", "CUENTA2",
                                    "CUENTA3", "TITULAR", "REFDOMICI", "DCREFDOMI", "DESCOMUNIDAD", "IBAN"};
    for (auto _ : state) {
        const int remesa = nuevaRemesa(bd);
        ins.paramByName(QStringLiteral("E")).setValue(kEmision);
        ins.paramByName(QStringLiteral("C")).setValue(kCargo);
        ins.paramByName(QStringLiteral("R")).setValue(remesa);
        for (lista->first(); !lista->eof(); lista->next()) {
            for (const char *campo : copiados)
                ins.paramByName(QString::fromLatin1(campo)).setValue(lista->fieldByName(QString::fromLatin1(campo)).value());
            ins.execSql();
        }
        state.PauseTiming();
        dm->transacion.rollbackRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lista->recordCount());
}

// The window's GrabaRecibos on a new remittance of the same 10,000 members, ticked.
void BM_GeneraRecibosVentana(benchmark::State &state)
{
    base();
    auto &bd = dm->datos;
    auto lista = socios(bd);
    QList<int> claves;
    for (lista->first(); !lista->eof(); lista->next())
        claves.append(lista->fieldByName(QStringLiteral("CODCLIENTE")).asInteger());
    TfrmRemesa w;
    w.cCodComunidad = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const int remesa = nuevaRemesa(bd);
        dm->transacion.commitRetaining();
        w.Abre();  // newest first: the new remittance is the current row
        state.ResumeTiming();
        w.GrabaRecibos(claves);
        state.PauseTiming();
        prueba::ciclo::sql(bd, QStringLiteral("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(remesa));
        dm->transacion.commitRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * claves.size());
}

BENCHMARK(BM_VoluntaI)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GeneraRecibosVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertVolunta)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
