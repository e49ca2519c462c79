// The template engine on the data database: a 1,000-row repeat block in a table with a
// total, and a master run of 500 copies (one detail each), written to a .docx. The repeat
// block's twin copies the same table row 1,000 times with pugixml and saves the document.
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "correspondence/InformePersonalizado.h"
#include "correspondence/InformePersonalizadoUi.h"
#include "platform/db/Query.h"
#include "platform/word/Document.h"
#include "support/ConexionPrueba.h"
#include "support/DocxPrueba.h"
#include "bench/MainBench.h"

using namespace prueba;

namespace {

// Progress sink whose every method does nothing; Entorno's creaProgreso hands one out, so a report
// run shows no progress and never waits on it.
class SinProgreso : public ProgresoInforme {
public:
    void muestra() override {}
    void ponMaximo(int) override {}
    void ponPosicion(int) override {}
    void ponTexto2(const QString &) override {}
};

// Rows inserted into BENCH_FILAS, and the value of the "filas" counter in both the repeat block
// benchmark and its pugixml twin.
constexpr int kFilas = 1000;
// The master statement keeps CODIGO 1 to 500; each row has CODCOMUNIDAD equal to its CODIGO, so
// the detail condition finds exactly one row per copy.
constexpr int kMaestros = 500;

// One connection for every run: the rows and both templates are stored once.
struct Entorno {
    ConexionPrueba cx;
    // Path the abreDocumento callback last received; mide reads its size and borraUltimo deletes
    // it.
    QString ultimo;
    // Kept after storing so Copia1000FilasConPugixml starts from the same bytes the engine reads
    // as template 901.
    QByteArray plantillaBloque;

    Entorno()
    {
        // The default locale is set once, before any report runs, so every run formats with the
        // same locale.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        InterfazInforme i;
        // Any message the engine raises is answered with 1 at once, so a run never blocks on a
        // question.
        i.mensaje = [](const QString &, int, int) { return 1; };
        i.creaProgreso = [] { return std::unique_ptr<ProgresoInforme>(new SinProgreso); };
        // The document is not opened: its path is only recorded, and mide treats an empty path as
        // no document written.
        i.abreDocumento = [this](const QString &d) { ultimo = d; };
        ponInterfazInforme(i);
        conexionesInforme() = {&cx.datos(), &cx.informes(), nullptr};

        cx.ejecuta(QStringLiteral("CREATE TABLE BENCH_FILAS (CODIGO INTEGER NOT NULL PRIMARY KEY, CODCOMUNIDAD INTEGER, "
                                  "NOMBRE VARCHAR(60), DIRECCION VARCHAR(80), IMPORTE NUMERIC(15,2), FECHA DATE)"));
        // The table is committed before the block inserts into it. Example row: I = 4 gives
        // CODCOMUNIDAD 4, IMPORTE 5.00 and FECHA 1 January 2024 plus 4 days.
        cx.transaccion().commitRetaining();
        cx.ejecuta(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO BENCH_FILAS VALUES (:I, :I, 'NOMBRE Y APELLIDOS DEL SOCIO ' || :I, "
            "'CALLE DE LA ASOCIACION NUMERO ' || :I, :I * 1.25, CAST('01.01.2024' AS DATE) + MOD(:I, 365)); "
            "I = I + 1; END END").arg(kFilas));
        cx.transaccion().commitRetaining();

        const QString sql = QStringLiteral("select * from BENCH_FILAS");
        // Three-row table: header, a middle row spanned by #$Repetir# ... #$Fin Repetir#, and a
        // total row. Copia1000FilasConPugixml copies that middle w:tr.
        plantillaBloque = docx(
            parrafo(QStringLiteral("Relación de socios a #FECHA,L#: #$TotalReg# filas"))
            + tabla({{QStringLiteral("Nº"), QStringLiteral("Socio"), QStringLiteral("Importe")},
                     {QStringLiteral("#$Repetir##$NumReg#"), QStringLiteral("#NOMBRE#, #DIRECCION#"),
                      QStringLiteral("#IMPORTE,2##$Total(IMPORTE)##$Fin Repetir#")},
                     {QString(), QStringLiteral("Total"), QStringLiteral("#$TOTAL(IMPORTE,2)#")}}));
        // Codes 1 and 2 become source and report 901 and 902; both reports share the same
        // statement.
        guarda(1, QStringLiteral("BLOQUE"), plantillaBloque, sql);
        guarda(2, QStringLiteral("CARTA"), docx(
            parrafo(QStringLiteral("Estimado #NOMBREM#:"))
            + parrafo(QStringLiteral("Le comunicamos que el recibo de #IMPORTE,2# euros, con fecha #FECHA,C#, "
                                     "se cargará en su cuenta. #NOMBRE#, #DIRECCION#."))
            + parrafo(QStringLiteral("Página #$NumReg# de #$TotalReg#"))), sql);
    }

    // Upserts the data source (codfuente 900 + codigo) and then inserts the report under the same
    // number, pointing at that source. Only the source uses update or insert; the list_informe
    // insert is a plain insert.
    void guarda(int codigo, const QString &nombre, const QByteArray &documento, const QString &sql)
    {
        db::Query f(&cx.informes());
        f.setSql(QStringLiteral("update or insert into list_fuentes (codfuente, query, descrip) values (:f, :q, 'Banco') matching (codfuente)"));
        f.paramByName(QStringLiteral("f")).setValue(900 + codigo);
        f.paramByName(QStringLiteral("q")).setValue(sql);
        f.execSql();
        db::Query q(&cx.informes());
        q.setSql(QStringLiteral("insert into list_informe (codlistado, codfuente, descrip, nombrecorto, documento, codtema) "
                                "values (:c, :f, :d, :n, :doc, 11)"));
        q.paramByName(QStringLiteral("c")).setValue(900 + codigo);
        q.paramByName(QStringLiteral("f")).setValue(900 + codigo);
        q.paramByName(QStringLiteral("d")).setValue(nombre);
        q.paramByName(QStringLiteral("n")).setValue(nombre);
        q.paramByName(QStringLiteral("doc")).setValue(QVariant(documento));
        q.execSql();
    }

    // Clearing the path lets the next iteration's check tell whether that run wrote a new
    // document.
    void borraUltimo()
    {
        if (!ultimo.isEmpty())
            QFile::remove(ultimo);
        ultimo.clear();
    }
};

Entorno &entorno()
{
    // Built on first use. mide and the pugixml twin both call it before their loops, so creating
    // the table and templates stays outside the timing.
    static std::unique_ptr<Entorno> e;
    if (!e)
        e = std::make_unique<Entorno>();
    return *e;
}

// Times `corrida` per iteration; the written document is measured and removed outside the clock.
template <typename F>
void mide(benchmark::State &state, F corrida)
{
    Entorno &e = entorno();
    qint64 bytes = 0;
    for (auto _ : state) {
        corrida();
        // Measuring the file's size and deleting it happen with the clock paused, so only the
        // report run is timed.
        state.PauseTiming();
        if (e.ultimo.isEmpty())
            state.SkipWithError("no document written");
        bytes = QFile(e.ultimo).size();
        e.borraUltimo();
        state.ResumeTiming();
    }
    // Size of the document from the last iteration.
    state.counters["bytes_docx"] = static_cast<double>(bytes);
}

void BloqueRepetido1000Filas(benchmark::State &state)
{
    mide(state, [] { EjecutarInformePersonalizado(QStringLiteral("BLOQUE"), QStringLiteral("order by codigo"), false); });
    state.counters["filas"] = kFilas;
}
BENCHMARK(BloqueRepetido1000Filas)->Unit(benchmark::kMillisecond)->Iterations(10);

// The twin: the same template opened, its repeat row copied 1,000 times with pugixml (no
// filling), and the document saved.
void Copia1000FilasConPugixml(benchmark::State &state)
{
    const QByteArray plantilla = entorno().plantillaBloque;
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("copia.docx"));
    qint64 bytes = 0;
    for (auto _ : state) {
        word::Document d = word::Document::fromPackage(word::Package::fromBytes(plantilla));
        // The first table's second w:tr, the repeat row; the first w:tr is the header.
        const pugi::xml_node fila = d.body().child("w:tbl").child("w:tr").next_sibling("w:tr");
        pugi::xml_node despues = fila;
        // Each copy goes after the previous copy, keeping the rows in order. The table ends with
        // 1,001 repeat rows between the header and the total.
        for (int i = 0; i < kFilas; ++i)
            despues = fila.parent().insert_copy_after(fila, despues);
        // Saving is timed like the engine's own write; only the size read is paused.
        d.save(destino);
        state.PauseTiming();
        bytes = QFile(destino).size();
        state.ResumeTiming();
    }
    state.counters["bytes_docx"] = static_cast<double>(bytes);
    state.counters["filas"] = kFilas;
}
BENCHMARK(Copia1000FilasConPugixml)->Unit(benchmark::kMillisecond)->Iterations(20);

void Maestro500Copias(benchmark::State &state)
{
    // NOMBRE is renamed NOMBREM so the letter's #NOMBREM# takes the master's name while #NOMBRE#
    // comes from the detail row.
    const QString maestro = QStringLiteral("select CODCOMUNIDAD, NOMBRE as NOMBREM from BENCH_FILAS where CODIGO <= %1 order by CODIGO").arg(kMaestros);
    mide(state, [&] {
        EjecutarInformePersonalizadoMaestro(QStringLiteral("CARTA"), maestro, QStringLiteral("where CODCOMUNIDAD = :CODCOMUNIDAD"), false);
    });
    state.counters["copias"] = kMaestros;
}
BENCHMARK(Maestro500Copias)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Runs the benchmarks under a QApplication.
int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
