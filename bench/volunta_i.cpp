// Receipt generation: VOLUNTA_I for the 10,000 members of one association in one
// transaction (priced from two active concepts, with their lines), against two twins:
// 10,000 plain inserts of the VOLUNTA rows alone (BM_InsertVolunta), and plain inserts
// of every row VOLUNTA_I writes, receipt, concept and expense lines and pending row
// (BM_InsertFilasDelRecibo, which first checks that both leave the same rows); and the
// remittances window writing the same receipts (key chunks, savepoint, counter and
// message loop included).
//
// Medians of three runs (each the median of 3 repetitions x 3 iterations), 8-core
// machine shared with other builds, load 4.0-6.0; "before" is the same benchmark on the
// database layer that looked every input up by name on every call and turned every
// date into a local date-time:
//
//   benchmark                 before    after     ratio (median of the runs' ratios)
//   BM_VoluntaI               1,291 ms  1,019 ms
//   BM_InsertVolunta            637 ms    493 ms   VOLUNTA_I / it: 2.02x -> 2.14x
//   BM_InsertFilasDelRecibo   1,301 ms  1,100 ms   VOLUNTA_I / it: 0.99x -> 0.93x
//   BM_GeneraRecibosVentana   1,505 ms  1,259 ms   it / VOLUNTA_I: 1.17x -> 1.13x
//
// The window writes its receipts in blocks of members (each read and written by VOLUNTA_I
// on the server): 37 round trips for the 10,000 (one a receipt before). Load 23-30 (the
// machine shared by eight builds, every figure several times its quiet value), per
// iteration: embedded 14.1 s against BM_VoluntaI's 13.1 s (1.08x); through the loopback
// server 15.7 s, at 2 ms a round trip 13.5 s (the load's noise, not the network).
//
// Against the VOLUNTA rows alone the ratio is the server's: in isql, the procedure over
// the same 10,000 members costs 2.2x the plain VOLUNTA inserts, the two concept lines and
// their two expense lines being most of the difference.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include <QApplication>
#include <QList>
#include <QStringList>

#include "bench/MainBench.h"
#include "bench/Red.h"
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
        empresa = bench::ConectaModulo(m.bases().ubicacion());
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
    prueba::ModuloDatosPrueba m{false, false};
    std::unique_ptr<db::Query> empresa;  // through the network when asked for (bench/Red.h)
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

// One member's receipt lines as VOLUNTA_I prices them: active concepts of a non-zero
// amount, in concept order, in whole cents.
struct Linea {
    int concepto;
    QString descripcion;
    QString cuenta;
    double centimos;
};

std::unordered_map<int, std::vector<Linea>> lineasPorSocio(db::Database &bd)
{
    db::Query q(&bd);
    q.setSql(QStringLiteral(
        "SELECT I.CODSOCIO, K.CODIGO, K.DESCONCEPTO, K.CUENTACONTABLE, ROUND(COALESCE(I.EUROCONCEPTO, 0) * 100, 0) "
        "FROM COMUNIDAD_CONCEPTOS K JOIN COMUNIDAD_CONCEPTO_IMPORTES I ON I.CODCOMUNIDAD = K.CODCOMUNIDAD "
        "AND I.CODCONCEPTO = K.CODIGO WHERE K.CODCOMUNIDAD = 1 AND K.ACTIVO = 'S' "
        "AND ROUND(COALESCE(I.EUROCONCEPTO, 0) * 100, 0) <> 0 ORDER BY I.CODSOCIO, K.CODIGO"));
    q.open();
    std::unordered_map<int, std::vector<Linea>> r;
    for (; !q.eof(); q.next())
        r[q.field(0).asInteger()].push_back(
            {q.field(1).asInteger(), q.field(2).asString(), q.field(3).asString(), q.field(4).asDouble()});
    return r;
}

// The rows VOLUNTA_I writes for a receipt, written as plain prepared inserts from the
// client: the receipt, per line its concept line and its expense line, and the pending
// row. The keys come from the same generators; GEN_ID(..., 0) reads the one just taken,
// which holds on this single attachment.
class FilasDelRecibo {
public:
    explicit FilasDelRecibo(db::Database &bd) : recibo_(&bd), linea_(&bd), gasto_(&bd), pendiente_(&bd)
    {
        QStringList columnas, valores;
        for (const char *campo : prueba::ciclo::kEntradasRecibo) {
            columnas << QString::fromLatin1(campo);
            valores << QLatin1Char(':') + QString::fromLatin1(campo);
        }
        recibo_.setSql(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, %1, EUROPRINCIPAL, EUROIVA, EUROIMPORTE) "
                                      "VALUES (GEN_ID(GEN_VOLUNTA, 1), %2, :TOTAL, 0, :TOTAL)")
                           .arg(columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
        linea_.setSql(QStringLiteral("INSERT INTO ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, CODCONCEPTO, DESCONCEPTO, "
                                     "EUROIMPORTE) VALUES (GEN_ID(GEN_ATRIVAR_R, 1), GEN_ID(GEN_VOLUNTA, 0), "
                                     ":CONCEPTO, :DESCRIPCION, :IMPORTE)"));
        gasto_.setSql(QStringLiteral("INSERT INTO ATRIVAR_GASTOS (CODTRIVAR_R, CODGASTO, CUENTACONTABLE, DESCRIPCION, "
                                     "EUROIMPORTE) VALUES (GEN_ID(GEN_ATRIVAR_R, 0), 1, :CUENTA, :DESCRIPCION, :IMPORTE)"));
        pendiente_.setSql(QStringLiteral("INSERT INTO SALDO_PENDIENTE_MVTO (CODIGO, CODCOMUNIDAD, IMPORTE) "
                                         "VALUES (GEN_ID(GEN_SALDO_PENDIENTE_MVTO, 1), :CODCOMUNIDAD, :IMPORTE)"));
    }

    void escribe(db::Query &socio, int remesa, const std::vector<Linea> &lineas)
    {
        double total = 0;
        for (const Linea &l : lineas)
            total += l.centimos;  // whole cents: exact
        const auto valores = prueba::ciclo::entradasRecibo(socio, remesa, kEmision, kCargo);
        for (int i = 0; i < prueba::ciclo::kNumEntradasRecibo; ++i)
            recibo_.paramByName(QString::fromLatin1(prueba::ciclo::kEntradasRecibo[i])).setValue(valores[size_t(i)]);
        recibo_.paramByName(QStringLiteral("TOTAL")).setValue(total / 100.0);
        recibo_.execSql();
        for (const Linea &l : lineas) {
            linea_.paramByName(QStringLiteral("CONCEPTO")).setValue(l.concepto);
            linea_.paramByName(QStringLiteral("DESCRIPCION")).setValue(l.descripcion);
            linea_.paramByName(QStringLiteral("IMPORTE")).setValue(l.centimos / 100.0);
            linea_.execSql();
            gasto_.paramByName(QStringLiteral("CUENTA")).setValue(l.cuenta);
            gasto_.paramByName(QStringLiteral("DESCRIPCION")).setValue(l.descripcion);
            gasto_.paramByName(QStringLiteral("IMPORTE")).setValue(l.centimos / 100.0);
            gasto_.execSql();
        }
        if (total != 0) {
            pendiente_.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(socio.fieldByName(QStringLiteral("CODCOMUNIDAD")).value());
            pendiente_.paramByName(QStringLiteral("IMPORTE")).setValue(total / 100.0);
            pendiente_.execSql();
        }
    }

private:
    db::Query recibo_, linea_, gasto_, pendiente_;
};

const std::vector<Linea> kSinLineas;

const std::vector<Linea> &lineasDe(const std::unordered_map<int, std::vector<Linea>> &lineas, db::Query &socio)
{
    const auto it = lineas.find(socio.fieldByName(QStringLiteral("CODCLIENTE")).asInteger());
    return it == lineas.end() ? kSinLineas : it->second;
}

// The rows of a remittance without the generated keys (receipt and line keys, the
// receipt's reference), each as one text, sorted; the pending rows taken after a
// generator value.
QStringList filasSinClaves(db::Database &bd, int remesa, int pendienteDesde)
{
    QStringList r;
    auto lee = [&](const QString &tabla, const QString &texto, const QStringList &fuera) {
        db::Query q(&bd);
        q.setSql(texto);
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList fila{tabla};
            for (int i = 0; i < q.fieldCount(); ++i)
                if (!fuera.contains(q.field(i).name()))
                    fila << q.field(i).name() + QLatin1Char('=') +
                                (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
            r << fila.join(QLatin1Char('|'));
        }
    };
    const QString de = QString::number(remesa);
    lee(QStringLiteral("VOLUNTA"), QStringLiteral("SELECT * FROM VOLUNTA WHERE CODREMESAS = ") + de,
        {QStringLiteral("CODRECAUDACION"), QStringLiteral("CODREMESAS"), QStringLiteral("REFRECIBO"),
         QStringLiteral("DCREFRECI")});
    lee(QStringLiteral("ATRIVAR_R"),
        QStringLiteral("SELECT V.CODCLIENTE AS SOCIO, R.* FROM ATRIVAR_R R JOIN VOLUNTA V "
                       "ON V.CODRECAUDACION = R.CODRECAUDACION WHERE V.CODREMESAS = ") + de,
        {QStringLiteral("CODTRIVAR_R"), QStringLiteral("CODRECAUDACION")});
    lee(QStringLiteral("ATRIVAR_GASTOS"),
        QStringLiteral("SELECT V.CODCLIENTE AS SOCIO, R.CODCONCEPTO AS CONCEPTO, G.* FROM ATRIVAR_GASTOS G "
                       "JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R JOIN VOLUNTA V "
                       "ON V.CODRECAUDACION = R.CODRECAUDACION WHERE V.CODREMESAS = ") + de,
        {QStringLiteral("CODTRIVAR_R")});
    lee(QStringLiteral("SALDO_PENDIENTE_MVTO"),
        QStringLiteral("SELECT * FROM SALDO_PENDIENTE_MVTO WHERE CODIGO > %1").arg(pendienteDesde),
        {QStringLiteral("CODIGO")});
    r.sort();
    return r;
}

int generador(db::Database &bd, const char *nombre)
{
    return prueba::ciclo::valor(bd, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(QLatin1String(nombre)))
        .toInt();
}

// Empty when VOLUNTA_I and the plain inserts leave the same rows for the 10,000 members;
// otherwise the first rows that differ.
QString diferenciaConVoluntaI(db::Database &bd, db::Query &lista,
                              const std::unordered_map<int, std::vector<Linea>> &lineas)
{
    db::StoredProc sp(&bd, QStringLiteral("VOLUNTA_I"));
    const int antesA = generador(bd, "GEN_SALDO_PENDIENTE_MVTO");
    const int a = nuevaRemesa(bd);
    for (lista.first(); !lista.eof(); lista.next())
        prueba::ciclo::escribeRecibo(sp, lista, a, kEmision, kCargo);
    const QStringList porProcedimiento = filasSinClaves(bd, a, antesA);
    const int antesB = generador(bd, "GEN_SALDO_PENDIENTE_MVTO");
    const int b = nuevaRemesa(bd);
    FilasDelRecibo filas(bd);
    for (lista.first(); !lista.eof(); lista.next())
        filas.escribe(lista, b, lineasDe(lineas, lista));
    const QStringList porInserciones = filasSinClaves(bd, b, antesB);
    dm->transacion.rollbackRetaining();
    if (porProcedimiento.size() != porInserciones.size())
        return QStringLiteral("%1 filas por VOLUNTA_I, %2 por inserciones").arg(porProcedimiento.size()).arg(porInserciones.size());
    for (qsizetype i = 0; i < porProcedimiento.size(); ++i)
        if (porProcedimiento[i] != porInserciones[i])
            return porProcedimiento[i] + QStringLiteral("\n") + porInserciones[i];
    return QString();
}

// The same rows VOLUNTA_I writes (receipt, concept and expense lines, pending row), as
// plain prepared inserts from the client, the lines priced beforehand. Checks first that
// both leave the same rows.
void BM_InsertFilasDelRecibo(benchmark::State &state)
{
    base();
    auto &bd = dm->datos;
    auto lista = socios(bd);
    const auto lineas = lineasPorSocio(bd);
    const QString diferencia = diferenciaConVoluntaI(bd, *lista, lineas);
    if (!diferencia.isEmpty()) {
        state.SkipWithError(("no son las mismas filas: " + diferencia.toStdString()).c_str());
        return;
    }
    FilasDelRecibo filas(bd);
    for (auto _ : state) {
        const int remesa = nuevaRemesa(bd);
        for (lista->first(); !lista->eof(); lista->next())
            filas.escribe(*lista, remesa, lineasDe(lineas, *lista));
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
    bench::Viajes viajes;
    for (auto _ : state) {
        state.PauseTiming();
        const int remesa = nuevaRemesa(bd);
        dm->transacion.commitRetaining();
        w.Abre();  // newest first: the new remittance is the current row
        state.ResumeTiming();
        viajes.reinicia();
        w.GrabaRecibos(claves);
        viajes.suma();
        state.PauseTiming();
        prueba::ciclo::sql(bd, QStringLiteral("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(remesa));
        dm->transacion.commitRetaining();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * claves.size());
    viajes.informa(state, claves.size());
}

BENCHMARK(BM_VoluntaI)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GeneraRecibosVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertVolunta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertFilasDelRecibo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
