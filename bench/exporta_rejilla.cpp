// The list export to .xlsx on 10,000 members with 18 columns, six of them hidden and written
// too (as "Exportar información a Excel" of the members window):
//   ExportaRejilla        ui::exportGridXlsx over the grid, rows already read;
//   LibxlsxwriterDirecto  its twin: the same cells (captions, numbers, dates, texts) written
//                         straight from the query's rows with libxlsxwriter.
// The ratio of the two is the export's own cost (target: at most 1.5).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <xlsxwriter.h>

#include "bench/MainBench.h"
#include "bench/NumerosBench.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GridExport.h"
#include "support/ConexionPrueba.h"

namespace {

// The one association that every member row below points at through CODCOMUNIDAD = 1, and that
// kSelect filters on.
const char *const kComunidad = "INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (1, 'ASOCIACION DE VECINOS')";
// Ten thousand members, I = 0..9,999, codes 1 to 10,000. The text put in place of %1 has to supply
// the N that the FROM reads, with its column I. Join dates spread over 1,500 days, and fees MOD(I,
// 300) + 0.5, so I = 301 gives 1.5.
const char *const kSocios = R"(INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF,
  DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3,
  EUROCUOTA, ACCIONES, REGIMENIVA)
%1 SELECT I + 1, 1, CAST(I + 1 AS INTEGER), CAST('2020-01-01' AS DATE) + MOD(I, 1500),
  'GARCIA LOPEZ, ANTONIO ' || I, LPAD(I, 8, '0') || 'X', 'C', 'MAYOR', MOD(I, 200), 'MADRID', '28001', 'MADRID',
  'ESPAÑA', '91' || LPAD(I, 7, '0'), '6' || LPAD(I, 8, '0'), 'socio' || I || '@correo.es', 'ES91', '2100', '0418',
  '45', '0200', '0510', MOD(I, 300) + 0.5, MOD(I, 7), 0
FROM N WHERE I < 10000)";
// The column order here must match kColumnas entry for entry. The direct twin reads each cell by
// index c and takes that cell's format from kColumnas[c].
const char *const kSelect =
    "SELECT CODIGO, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIR, DIRNUM, POB, CP, PROVINCIA, TEL, FAX, MAIL, IBAN, BANCO, "
    "SUCURSAL, EUROCUOTA, ACCIONES FROM CLIENTES WHERE CODCOMUNIDAD = 1 ORDER BY APEYNOM";

// One grid column: its field, its caption, how the model formats it, and whether the grid hides
// it.
struct Columna {
    const char *campo;
    const char *titulo;
    ui::DatasetModel::Format formato;
    bool oculta;
};
// Eighteen columns, six of them hidden: CODIGO, DIRNUM, CP, PROVINCIA, IBAN and BANCO.
const Columna kColumnas[] = {
    {"CODIGO", "Código", ui::DatasetModel::Integer, true},     {"CODIGOSOCIO", "Nº Socio", ui::DatasetModel::Text, false},
    {"FECHAALTA", "Fecha alta", ui::DatasetModel::Date, false}, {"APEYNOM", "Nombre", ui::DatasetModel::Text, false},
    {"NIF", "NIF", ui::DatasetModel::Text, false},              {"DIR", "Dirección", ui::DatasetModel::Text, false},
    {"DIRNUM", "Número", ui::DatasetModel::Text, true},         {"POB", "Población", ui::DatasetModel::Text, false},
    {"CP", "C.P.", ui::DatasetModel::Text, true},               {"PROVINCIA", "Provincia", ui::DatasetModel::Text, true},
    {"TEL", "Teléfono", ui::DatasetModel::Text, false},         {"FAX", "Móvil", ui::DatasetModel::Text, false},
    {"MAIL", "Correo", ui::DatasetModel::Text, false},          {"IBAN", "IBAN", ui::DatasetModel::Text, true},
    {"BANCO", "Banco", ui::DatasetModel::Text, true},           {"SUCURSAL", "Sucursal", ui::DatasetModel::Text, false},
    {"EUROCUOTA", "Cuota", ui::DatasetModel::Money, false},     {"ACCIONES", "Acciones", ui::DatasetModel::Number, false},
};

// Members are built in declaration order, so con comes before q, q before ds, and ds before grid.
// Each takes the one before it. On destruction the grid goes before the source and the query it
// shows.
struct Lista {
    prueba::ConexionPrueba con;
    db::Query q{&con.datos()};
    ui::DataSource ds{&q};
    std::unique_ptr<ui::DbGrid> grid;
    QTemporaryDir dir;

    Lista()
    {
        con.ejecuta(QString::fromLatin1(kComunidad));
        con.ejecuta(QString::fromUtf8(kSocios).arg(QLatin1String(bench::kDigitos)));
        // The inserted rows are committed before the query opens, so the select sees all 10,000 of
        // them.
        con.transaccion().commitRetaining();
        q.setSql(QString::fromLatin1(kSelect));
        q.open();
        // Every row is read here, outside any timed loop, so the export is measured on rows
        // already in memory.
        q.fetchAll();
        auto *m = new ui::DatasetModel(&ds);
        for (const Columna &c : kColumnas)
            m->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.formato);
        grid = std::make_unique<ui::DbGrid>(m);
        // Giving the grid ownership of the model means the model is deleted with the grid when the
        // static Lista ends.
        m->setParent(grid.get());
        for (int i = 0; i < int(std::size(kColumnas)); ++i)
            grid->setColumnHidden(i, kColumnas[i].oculta);
    }
};

Lista &lista()
{
    // The fixture is built once, on the first call, and shared by both benchmarks. Its setup cost
    // falls before either timed loop begins.
    static Lista l;
    return l;
}

void BM_ExportaRejilla(benchmark::State &state)
{
    Lista &l = lista();
    const QString fichero = l.dir.filePath("rejilla.xlsx");
    for (auto _ : state)
        ui::exportGridXlsx(*l.grid, fichero, true);
    state.counters["filas"] = l.q.recordCount();
}
BENCHMARK(BM_ExportaRejilla)->Unit(benchmark::kMillisecond);

void BM_LibxlsxwriterDirecto(benchmark::State &state)
{
    Lista &l = lista();
    const QByteArray fichero = QFile::encodeName(l.dir.filePath("directo.xlsx"));
    for (auto _ : state) {
        lxw_workbook_options o{};
        // In constant-memory mode libxlsxwriter writes each row out as it is finished, so cells
        // must come in increasing row order. The loops below keep that order: captions in row 0,
        // then data rows r + 1.
        o.constant_memory = LXW_TRUE;
        lxw_workbook *wb = workbook_new_opt(fichero.constData(), &o);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Hoja1");
        // Formats belong to their workbook, so both are made again for each new workbook.
        lxw_format *fecha = workbook_add_format(wb);
        format_set_num_format(fecha, "dd/mm/yyyy");
        lxw_format *importe = workbook_add_format(wb);
        format_set_num_format(importe, "#,##0.00");
        const int n = int(std::size(kColumnas));
        for (int c = 0; c < n; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), QString::fromUtf8(kColumnas[c].titulo).toUtf8().constData(), nullptr);
        for (int r = 0; r < l.q.recordCount(); ++r)
            for (int c = 0; c < n; ++c) {
                const QVariant &v = l.q.value(r, c);
                // Null cells are skipped and left blank.
                if (v.isNull())
                    continue;
                switch (kColumnas[c].formato) {
                case ui::DatasetModel::Date: {
                    const QDate d = v.toDateTime().date();
                    lxw_datetime t{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r + 1), lxw_col_t(c), &t, fecha);
                    break;
                }
                // Integer, Number and Money cells all share the one "#,##0.00" format.
                case ui::DatasetModel::Integer:
                case ui::DatasetModel::Number:
                case ui::DatasetModel::Money:
                    worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), importe);
                    break;
                default:
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
                }
            }
        // Closing writes the file out and ends the workbook, so each iteration pays for the whole
        // file.
        workbook_close(wb);
    }
}
BENCHMARK(BM_LibxlsxwriterDirecto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::CorreBenchmarks<QApplication>(argc, argv);
}
