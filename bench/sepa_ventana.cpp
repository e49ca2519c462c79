// "Generar fichero" of the direct-debit file window for a remittance of 10,000 domiciled
// receipts (the modality dialog accepted and the save dialog answered by the scripted
// person), against the file writer alone over the same rows held in memory. The window may
// take at most 3 times as long.
//
// Measured (8-core machine shared, load about 14, medians of 3): window 804 ms, writer from
// memory 59 ms: 13.6 times (first version 1,581 ms against 36 ms, 43 times). What is left is
// reading the rows: the check, the amounts walk and the file walk each read the
// remittance's 10,000 receipts through db::Query, about 30 microseconds a row for the file
// walk's twelve columns.
// With the pending condition's whole cents written out instead of three calls of the stored
// function a row: 1,037 ms down to 641-770 ms back to back, the writer 47 ms. Of the rest,
// the BIC check takes 75 ms, the amounts walk 85 ms and the file walk 408 ms, of which the
// transaction statement's opening (its sort of the wide rows by receipt key) takes 172 ms.
// Since the check for receipts in earlier files and the record of the written file: every
// round forgets the record (untimed). Sections then, one run: BIC check 66-87 ms, the check
// for earlier files 114-142 ms (a whole file walk for the keys, then the keys' table),
// writer 326-344 ms, the record 170-190 ms. The check now reads the keys joined to the
// records in one statement (4-55 ms) and the BIC check each bank code once: window 589 ms,
// writer from memory 29 ms (20 times; CPU 572 against 17 ms), load 5-7.
// Then one read of the receipts (in key order through the remittance-and-receipt index,
// no sort) serves the totals and the file, and the record of the written receipts goes in
// lists of keys without the selection table: 573-580 ms down to 410-417 ms back to back,
// the writer 31-33 ms (13 times; CPU 395-401 against 18 ms), load 3-4. What is left, one
// run's sections: BIC check 70 ms (two passes over the receipts), reading 150 ms, writing
// 30 ms, recording 10,000 receipts 150-195 ms (one row each in RECIBOS_EN_FICHERO).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <vector>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "database/Escenario.h"
#include "receipts/RemesasSepa.h"
#include "receipts/frmDiscoDomi.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

namespace {

constexpr int kRecibos = 10000;

const char *const kRemesa =
    "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, FALTA, CODCOMUNIDAD, APLICADO_DOMI) "
    "VALUES (1, 'CUOTAS MARZO 2025', '05.03.2025', '10.03.2025', '05.03.2025', 1, 'N')";
const char *const kRecibosSql =
    "INSERT INTO VOLUNTA (CODRECAUDACION, CODCLIENTE, APEYNOM, CODCOMUNIDAD, DESCOMUNIDAD, DEPARTAMENTO, "
    "CODCUENTACOBRO, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, CUENTA2, CUENTA3, REFDOMICI, FECHAEMISION, "
    "FECHACARGO, CODREMESAS, EUROPRINCIPAL, EUROIMPORTE) %1 "
    "SELECT I + 1, 101, 'PEÑA ÍÑIGUEZ, JOSÉ ' || CAST(I AS INTEGER), 1, 'ASOCIACION DE PRUEBA', "
    "CAST(I AS INTEGER), 1, 'ES24', '2100', '3000', '16', '1234567890', '1612', '3456', '7890', "
    "'M' || CAST(I AS INTEGER), '05.03.2025', '10.03.2025', 1, 42.5, 42.5 + MOD(I, 7) FROM N WHERE I < %2";

struct Base {
    Base()
    {
        prueba::ciclo::creaAsociacion(dm->datos);
        m.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE, CIF) VALUES (1, 'ADMINISTRACIONES SL', 'B12345674')"));
        m.ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXABANK', 'CAIXESBBXXX')"));
        m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET PRESENTADOR_NIF = 'B12345674', PRESENTADOR_NOMBRE = "
                                 "'ADMINISTRACIONES SL', PRESENTADOR_SUFIJO = '000' WHERE CODIGO = 1"));
        m.ejecuta(QLatin1String(kRemesa));
        m.ejecuta(QString::fromLatin1(kRecibosSql).arg(QLatin1String(bench::kDigitos)).arg(kRecibos));
        dm->transacion.commitRetaining();
    }
    prueba::ModuloDatosPrueba m;
    prueba::Guion guion;
    QTemporaryDir dir;
};

Base &base()
{
    static Base b;
    return b;
}

// The rows of the remittance's file, read once, replayed from memory.
class OrigenEnMemoria : public OrigenSepa {
public:
    explicit OrigenEnMemoria(OrigenSepa &desde)
    {
        desde.recorre([&](const BloqueSepa &b) { bloques_.push_back({b, {}}); },
                      [&](const TransaccionSepa &t) { bloques_.back().second.push_back(t); });
    }
    void recorre(const std::function<void(const BloqueSepa &)> &bloque,
                 const std::function<void(const TransaccionSepa &)> &transaccion) override
    {
        for (const auto &[b, ts] : bloques_) {
            bloque(b);
            for (const TransaccionSepa &t : ts)
                transaccion(t);
        }
    }

private:
    std::vector<std::pair<BloqueSepa, std::vector<TransaccionSepa>>> bloques_;
};

void BM_VentanaGeneraFichero(benchmark::State &state)
{
    Base &b = base();
    auto w = prueba::abre<TfrmDiscoDomi>();
    w->cCodComunidad = 1;
    w->Abre();
    const QString fichero = b.dir.filePath(QStringLiteral("ventana"));
    for (auto _ : state) {
        b.guion.alAbrir(QStringLiteral("frmModSepa"), [](QDialog &d) {
            prueba::conduce<TfrmModSepa>(d).pulsa(QStringLiteral("bAceptar"));
        });
        b.guion.fichero(fichero);
        b.guion.espera(QStringLiteral("El fichero se ha generado en ") + fichero + QStringLiteral(".xml"));
        w.pulsa(QStringLiteral("bGenerarFichero"));
        // Every round writes a remittance no file holds yet (no question about a second file).
        state.PauseTiming();
        OlvidaFicheroDeRemesa(1);
        dm->transacion.commitRetaining();
        state.ResumeTiming();
    }
    if (b.guion.pendientes() != 0)
        state.SkipWithError("the scripted person was not asked what was expected");
    state.SetItemsProcessed(state.iterations() * kRecibos);
}

void BM_EscritorSoloDesdeMemoria(benchmark::State &state)
{
    Base &b = base();
    OrigenSepaRemesas bd(SeleccionSepa::Remesa, 1, QStringLiteral("CUOTA MARZO"));
    const CabeceraSepa cabecera = bd.cabecera();
    OrigenEnMemoria origen(bd);
    const QString fichero = b.dir.filePath(QStringLiteral("memoria"));
    int transacciones = 0;
    for (auto _ : state)
        transacciones = EscribeFicheroSepa(fichero, cabecera, origen).transacciones;
    if (transacciones != kRecibos)
        state.SkipWithError("the file does not hold every receipt");
    state.SetItemsProcessed(state.iterations() * kRecibos);
}

BENCHMARK(BM_VentanaGeneraFichero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscritorSoloDesdeMemoria)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
