/*
 * Loads CSB 43 bank statements for an association into CSB43_CABECERA and CSB43_DETALLE, checks a
 * file against statements loaded before, and posts stored movements as the association's expenses
 * and incomes paid through a collection account. Each public function has two overloads: one uses
 * the data module's database and transaction, the other takes them as arguments. Loading and
 * posting each run inside a db::Savepoint that is released only once every row block is flushed,
 * and then commit-retain the shared transaction. The duplicate check compares movement signatures
 * that Firma builds from the file and from CSB43_DETALLE, so both sides must be normalized the
 * same way.
 */
#include "receipts/SoporteCsb43.h"

#include <QStringList>
#include <vector>

#include "core/Tdm.h"
#include "platform/ui/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/RowBlock.h"
#include "platform/db/Savepoint.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "receipts/Csb43.h"

namespace {

// Each header row's key is bound from COD_CSB43CABECERA before the insert. CONTABILIZADO starts as
// 'N', so kMarcaContabilizado can later succeed on it a single time.
const char *const kCabecera =
    "INSERT INTO CSB43_CABECERA (CODIGO, CODCOMUNIDAD, BANCO, SUCURSAL, CUENTA, FECHAINICIO, FECHAFIN, SALDO_DEBE, "
    "SALDO_HABER, NOMBRE_CLIENTE, CONTABILIZADO, FECHACARGA) VALUES (:CODIGO, :CODCOMUNIDAD, :BANCO, :SUCURSAL, "
    ":CUENTA, :FECHAINICIO, :FECHAFIN, :SALDO_DEBE, :SALDO_HABER, :NOMBRE_CLIENTE, 'N', CAST('NOW' AS DATE))";
// The movement's key comes from the generator COD_CSB43DETALLE reads, in the insert itself;
// the movements are sent in blocks of rows.
const std::vector<db::BlockColumn> kEntradasDetalle = {
    {"CODCABECERA", "INTEGER"},          {"BANCO", "CHAR(4)"},          {"FECHAOPERACION", "DATE"},
    {"FECHAVALOR", "DATE"},              {"CODCONCEPTO", "CHAR(2)"},    {"DESCONCEPTO", "CHAR(50)"},
    {"IMPORTE_DEBE", "DOUBLE PRECISION"}, {"IMPORTE_HABER", "DOUBLE PRECISION"}, {"NUMDOC", "CHAR(10)"},
    {"REFERENCIA1", "CHAR(12)"},         {"REFERENCIA2", "CHAR(16)"}};
// Every movement is stored with CONTABILIZAR 'S'. The named parameters are filled per row from
// kEntradasDetalle's columns, in that order.
const char *const kDetalle =
    "INSERT INTO CSB43_DETALLE (CODIGO, CODCABECERA, BANCO, FECHAOPERACION, FECHAVALOR, CODCONCEPTO, DESCONCEPTO, "
    "IMPORTE_DEBE, IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2, CONTABILIZAR) VALUES "
    "(GEN_ID(GEN_CSB43DETALLE, 1), :CODCABECERA, :BANCO, :FECHAOPERACION, :FECHAVALOR, :CODCONCEPTO, :DESCONCEPTO, "
    ":IMPORTE_DEBE, :IMPORTE_HABER, :NUMDOC, :REFERENCIA1, :REFERENCIA2, 'S');";

// This changes a row only while the header is not yet posted, and a NULL flag counts as 'N'. So
// execSql returning 0 means the header was posted before, or that no header has that CODIGO.
const char *const kMarcaContabilizado =
    "UPDATE CSB43_CABECERA SET CONTABILIZADO = 'S' WHERE CODIGO = :CODIGO AND COALESCE(CONTABILIZADO, 'N') <> 'S'";
// One movement posted: its expense or income, then its payment through the collection account.
const std::vector<db::BlockColumn> kEntradasGasto = {
    {"TIPO", "VARCHAR(7)"},           {"DESCRIPCION", "VARCHAR(40)"}, {"NUMFACTURA", "VARCHAR(20)"},
    {"IMPORTE", "DOUBLE PRECISION"},  {"FECHAALTA", "DATE"},          {"FECHACOBRO", "DATE"},
    {"CODCOMUNIDAD", "INTEGER"},      {"CODCUENTACOBRO", "INTEGER"},  {"CUENTACONTABLE", "VARCHAR(7)"}};
// Runs once per row. CODIGO is the local that the RowBlock declares; COD_GASTOINGRESO fills it,
// and it is then used both as the new row's key and for DARCOBROGASTO. The whole amount goes to
// EUROIMPORTE and EUROPRINCIPAL with zero VAT and IRPF, and the same amount is paid on FECHACOBRO.
const char *const kGastoPagado =
    "EXECUTE PROCEDURE COD_GASTOINGRESO RETURNING_VALUES :CODIGO;\n"
    "INSERT INTO GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, NUMFACTURA, EUROIMPORTE, EUROPRINCIPAL, EUROIVA, EUROIRPF, "
    "AEUROIMPORTE, FECHAALTA, FECHACOBRO, CODCOMUNIDAD, CODCUENTACOBRO, REMESA, CUENTACONTABLE) VALUES (:CODIGO, "
    ":TIPO, :DESCRIPCION, :NUMFACTURA, :IMPORTE, :IMPORTE, 0, 0, 0, :FECHAALTA, :FECHACOBRO, :CODCOMUNIDAD, "
    ":CODCUENTACOBRO, NULL, :CUENTACONTABLE);\n"
    "EXECUTE PROCEDURE DARCOBROGASTO :CODIGO, :FECHACOBRO, :IMPORTE, :CODCUENTACOBRO;";

// Sets the progress step for loading: avance is called only when the stored count crosses a
// multiple of 500. With blocks ending at 300, 700 and 1200, it is called with 700 and then 1200.
constexpr int kAvanceCada = 500;

// Counts the association's accounts whose trimmed bank, branch and account equal the file
// header's. A count of zero raises the "not one of the association's accounts" question.
const char *const kCuentaDeLaAsociacion =
    "SELECT COUNT(*) FROM COMUN_CUENTASCLIENTE WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND TRIM(BANCO) = :BANCO "
    "AND TRIM(SUCURSAL) = :SUCURSAL AND TRIM(CUENTA) = :CUENTA";
// Finds earlier loads of the same association, account and period. The dates are cast so that
// times are ignored, and the ORDER BY makes the oldest matching load the one that gets reported.
const char *const kCargadasAntes =
    "SELECT CODIGO, FECHACARGA, CONTABILIZADO FROM CSB43_CABECERA WHERE CODCOMUNIDAD = :CODCOMUNIDAD "
    "AND BANCO = :BANCO AND SUCURSAL = :SUCURSAL AND CUENTA = :CUENTA AND CAST(FECHAINICIO AS DATE) = :FECHAINICIO "
    "AND CAST(FECHAFIN AS DATE) = :FECHAFIN ORDER BY CODIGO";
// Returns the stored movements of one earlier header in key order. The comparison with the file's
// list is order-sensitive, so the same movements in another order do not count as a match.
const char *const kMovimientosCargados =
    "SELECT FECHAOPERACION, FECHAVALOR, CODCONCEPTO, IMPORTE_DEBE, IMPORTE_HABER, NUMDOC, REFERENCIA1, REFERENCIA2 "
    "FROM CSB43_DETALLE WHERE CODCABECERA = :CODCABECERA ORDER BY CODIGO";

// What tells one movement from another, as the file gives it and as it was stored.
QString Firma(const QDate &operacion, const QDate &valor, const QString &concepto, db::Currency debe,
              db::Currency haber, const QString &documento, const QString &referencia1, const QString &referencia2)
{
    // Dates are in ISO form, amounts are the value rounded to cents and texts are trimmed. This
    // way a movement read back from the table, with padded texts and DOUBLE PRECISION amounts,
    // gives the same string as the same movement read from the file. The fields are joined with
    // '|'.
    return QStringList{operacion.toString(Qt::ISODate), valor.toString(Qt::ISODate), concepto.trimmed(),
                       QString::number(debe.roundedToCents().value), QString::number(haber.roundedToCents().value),
                       documento.trimmed(), referencia1.trimmed(), referencia2.trimmed()}
        .join(QLatin1Char('|'));
}

// Holds one block of the file: its header and the signatures of its movements, in file order.
struct BloqueCsb43 {
    CabeceraCsb43 cabecera;
    QStringList movimientos;
};

// Formats the account as the user sees it: bank, branch and account joined with '-'.
QString TextoCuenta(const CabeceraCsb43 &c) { return c.banco + u'-' + c.sucursal + u'-' + c.cuenta; }

}  // namespace

// Uses the data module's shared database and transaction.
QStringList PreguntasCargaCsb43(const QString &fichero, int codComunidad)
{
    return PreguntasCargaCsb43(dm->datos, dm->transacion, fichero, codComunidad);
}

QStringList PreguntasCargaCsb43(db::Database &bd, db::Transaction &tr, const QString &fichero, int codComunidad)
{
    // The whole file is read first, keeping one entry per header; the queries below then run once
    // per block.
    std::vector<BloqueCsb43> bloques;
    LeeCsb43(
        fichero, [&](const CabeceraCsb43 &c) { bloques.push_back({c, {}}); },
        [&](const MovimientoCsb43 &m) {
            // A movement that comes before any header has no block to belong to, so it is skipped.
            if (!bloques.empty())
                bloques.back().movimientos << Firma(m.fechaOperacion, m.fechaValor, m.codConcepto, m.importeDebe,
                                                    m.importeHaber, m.numDoc, m.referencia1, m.referencia2);
        });

    QStringList preguntas;
    // Two blocks can raise the same question, for instance the same account twice; each text is
    // asked only once.
    auto anade = [&](const QString &p) {
        if (!preguntas.contains(p))
            preguntas << p;
    };
    // Each query is set up once and then reused: close, rebind the parameters and open again for
    // every block or earlier header.
    db::Query cuenta(&bd, &tr), cargadas(&bd, &tr), movimientos(&bd, &tr);
    cuenta.setSql(QString::fromLatin1(kCuentaDeLaAsociacion));
    cargadas.setSql(QString::fromLatin1(kCargadasAntes));
    movimientos.setSql(QString::fromLatin1(kMovimientosCargados));
    for (const BloqueCsb43 &b : bloques) {
        const CabeceraCsb43 &c = b.cabecera;
        cuenta.close();
        cuenta.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
        cuenta.paramByName(QStringLiteral("BANCO")).setValue(c.banco);
        cuenta.paramByName(QStringLiteral("SUCURSAL")).setValue(c.sucursal);
        cuenta.paramByName(QStringLiteral("CUENTA")).setValue(c.cuenta);
        cuenta.open();
        // COUNT(*) always returns one row, so field 0 can be read even when nothing matches.
        if (cuenta.field(0).asInteger() == 0)
            anade(QStringLiteral("La cuenta %1 del fichero no es ninguna de las cuentas de la asociación. "
                                 "¿Desea cargarlo de todos modos?").arg(TextoCuenta(c)));

        cargadas.close();
        cargadas.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
        cargadas.paramByName(QStringLiteral("BANCO")).setValue(c.banco);
        cargadas.paramByName(QStringLiteral("SUCURSAL")).setValue(c.sucursal);
        cargadas.paramByName(QStringLiteral("CUENTA")).setValue(c.cuenta);
        cargadas.paramByName(QStringLiteral("FECHAINICIO")).setValue(c.fechaInicio);
        cargadas.paramByName(QStringLiteral("FECHAFIN")).setValue(c.fechaFin);
        // Every earlier load of the same account and period is checked. Only one whose stored
        // movements equal the file block's list item by item, with the same count and order,
        // raises the question.
        for (cargadas.open(); !cargadas.eof(); cargadas.next()) {
            movimientos.close();
            movimientos.paramByName(QStringLiteral("CODCABECERA")).setValue(cargadas.field(0).value());
            QStringList guardados;
            for (movimientos.open(); !movimientos.eof(); movimientos.next())
                guardados << Firma(movimientos.field(0).asDate(), movimientos.field(1).asDate(),
                                   movimientos.field(2).asString(), db::toCurrency(movimientos.field(3).asDouble()),
                                   db::toCurrency(movimientos.field(4).asDouble()), movimientos.field(5).asString(),
                                   movimientos.field(6).asString(), movimientos.field(7).asString());
            if (guardados != b.movimientos)
                continue;
            // FECHACARGA may be NULL; the message then gives no date or time.
            const db::Field &cuando = cargadas.field(1);
            const QString cargado =
                cuando.isNull() ? QStringLiteral("Este fichero ya se cargó antes")
                                : QStringLiteral("Este fichero ya se cargó el %1 a las %2")
                                      .arg(ui::formatDate(cuando.asDateTime().date()),
                                           cuando.asDateTime().time().toString(QStringLiteral("HH:mm")));
            // The value is trimmed so that padding cannot hide an 'S'.
            const bool contabilizado = cargadas.field(2).asString().trimmed() == QLatin1String("S");
            anade(cargado + QStringLiteral(" (cuenta %1, del %2 al %3) y %4. ¿Desea cargarlo otra vez?")
                                .arg(TextoCuenta(c), ui::formatDate(c.fechaInicio), ui::formatDate(c.fechaFin),
                                     contabilizado ? QStringLiteral("ya está contabilizado")
                                                   : QStringLiteral("no está contabilizado")));
            // One question per block is enough, so later matching loads of the same block are not
            // looked at.
            break;
        }
    }
    return preguntas;
}

ErrorYaContabilizado::ErrorYaContabilizado() : std::runtime_error("El soporte ya ha sido contabilizado") {}

CargaCsb43 CargaFicheroCsb43(const QString &fichero, int codComunidad, const std::function<void(int)> &avance)
{
    return CargaFicheroCsb43(dm->datos, dm->transacion, fichero, codComunidad, avance);
}

CargaCsb43 CargaFicheroCsb43(db::Database &bd, db::Transaction &tr, const QString &fichero, int codComunidad,
                             const std::function<void(int)> &avance)
{
    // The check pass: a format error stops here, before anything is stored.
    LeeCsb43(fichero, [](const CabeceraCsb43 &) {}, [](const MovimientoCsb43 &) {});

    // These counters go back to the caller and are filled only during the storing pass.
    CargaCsb43 carga;
    {
        // release() at the end of this scope is reached only after every header is inserted and
        // the last block is flushed. Any exception thrown on the way leaves the step unreleased.
        db::Savepoint paso(bd, tr);
        // Executed once per header to draw its CODIGO.
        db::StoredProc clave(&bd, QStringLiteral("COD_CSB43CABECERA"));
        clave.setTransaction(&tr);
        db::Query cabecera(&bd, &tr);
        cabecera.setSql(QString::fromLatin1(kCabecera));
        db::RowBlock detalle(bd, tr, kEntradasDetalle, QString::fromLatin1(kDetalle));
        // Holds the count at the previous block, so a multiple of kAvanceCada crossed between two
        // blocks is reported once, with the newer count.
        int avisados = 0;
        detalle.onBlock = [&](int guardados) {
            if (avance && guardados / kAvanceCada > avisados / kAvanceCada)
                avance(guardados);
            avisados = guardados;
        };
        // Each header callback sets this and the movement callback reads it, so each movement is
        // stored under the last header before it in the file.
        int codCabecera = 0;
        LeeCsb43(
            fichero,
            [&](const CabeceraCsb43 &c) {
                clave.execProc();
                codCabecera = clave.paramByName(QStringLiteral("CODIGO")).asInteger();
                // Shorthand for the header insert's named parameters.
                auto p = [&](const char *n) -> db::Param & { return cabecera.paramByName(QString::fromLatin1(n)); };
                p("CODIGO").setValue(codCabecera);
                p("CODCOMUNIDAD").setValue(codComunidad);
                p("BANCO").setValue(c.banco);
                p("SUCURSAL").setValue(c.sucursal);
                p("CUENTA").setValue(c.cuenta);
                p("FECHAINICIO").setValue(c.fechaInicio);
                p("FECHAFIN").setValue(c.fechaFin);
                p("SALDO_DEBE").setValue(c.saldoDebe);
                p("SALDO_HABER").setValue(c.saldoHaber);
                p("NOMBRE_CLIENTE").setValue(c.nombreCliente);
                cabecera.execSql();
                // Counted only after the insert succeeds.
                ++carga.cabeceras;
            },
            [&](const MovimientoCsb43 &m) {
                // The values follow kEntradasDetalle's column order. The description is cut to 50
                // characters to fit CHAR(50).
                detalle.add({codCabecera, m.banco, m.fechaOperacion, m.fechaValor, m.codConcepto,
                             m.desConcepto.left(50), QVariant::fromValue(m.importeDebe),
                             QVariant::fromValue(m.importeHaber), m.numDoc, m.referencia1, m.referencia2});
                ++carga.movimientos;
            });
        // Sends the last, partly filled block, so its rows are written, and any error is thrown,
        // inside the step.
        detalle.flush();
        paso.release();
    }
    // Runs only after the step is released. It commits while keeping the shared transaction open.
    tr.commitRetaining();
    return carga;
}

QStringList CobrosYaAnotadosCsb43(int codCuentaCobro, const std::vector<MovimientoContaCsb43> &movimientos)
{
    return CobrosYaAnotadosCsb43(dm->datos, dm->transacion, codCuentaCobro, movimientos);
}

QStringList CobrosYaAnotadosCsb43(db::Database &bd, db::Transaction &tr, int codCuentaCobro,
                                  const std::vector<MovimientoContaCsb43> &movimientos)
{
    QStringList l;
    // Prepared once, then executed once per credit movement.
    db::StoredProc sp(&bd, QStringLiteral("CSB43_COBRO_ANOTADO"));
    sp.setTransaction(&tr);
    sp.prepare();
    for (const MovimientoContaCsb43 &m : movimientos) {
        // Only credits of at least one cent after rounding are checked; debits and zero lines
        // never produce a warning.
        if (m.importeHaber.roundedToCents().value <= 0)
            continue;
        // Builds the search text: the description, the document number and both references, each
        // trimmed, joined with blanks and cut to 100 characters.
        const QString texto = QStringList{m.desConcepto.trimmed(), m.numDoc.trimmed(), m.referencia1.trimmed(),
                                          m.referencia2.trimmed()}
                                  .join(QLatin1Char(' '))
                                  .left(100);
        sp.paramByName(QStringLiteral("CODCUENTACLI")).setValue(codCuentaCobro);
        sp.paramByName(QStringLiteral("IMPORTE")).setValue(m.importeHaber);
        sp.paramByName(QStringLiteral("FECHAVALOR")).setValue(m.fechaValor);
        sp.paramByName(QStringLiteral("TEXTO")).setValue(texto);
        sp.execProc();
        // A NULL CODMVTO means the procedure found no matching collection for this credit.
        if (sp.paramByName(QStringLiteral("CODMVTO")).isNull())
            continue;
        const QDate fecha = sp.paramByName(QStringLiteral("FECHA")).asDateTime().date();
        // Adds one line per match: the value date, the amount with two decimals, then the matched
        // entry's TIPO, its REFERENCIA and its FECHA.
        l << QStringLiteral("%1 %2: %3 %4 del %5")
                 .arg(ui::formatDate(m.fechaValor), ui::formatNumber(m.importeHaber.toDouble(), 2),
                      sp.paramByName(QStringLiteral("TIPO")).asString().trimmed(),
                      sp.paramByName(QStringLiteral("REFERENCIA")).asString().trimmed(), ui::formatDate(fecha));
    }
    return l;
}

void ContabilizaSoporteCsb43(int codCabecera, int codComunidad, int codCuentaCobro,
                             const std::vector<MovimientoContaCsb43> &movimientos, const std::function<void(int)> &avance)
{
    ContabilizaSoporteCsb43(dm->datos, dm->transacion, codCabecera, codComunidad, codCuentaCobro, movimientos, avance);
}

void ContabilizaSoporteCsb43(db::Database &bd, db::Transaction &tr, int codCabecera, int codComunidad,
                             int codCuentaCobro, const std::vector<MovimientoContaCsb43> &movimientos,
                             const std::function<void(int)> &avance)
{
    {
        // Everything below, from marking the header to the last block, shares one step. release()
        // is reached only if all of it succeeds.
        db::Savepoint paso(bd, tr);
        db::Query marca(&bd, &tr);
        marca.setSql(QString::fromLatin1(kMarcaContabilizado));
        marca.paramByName(QStringLiteral("CODIGO")).setValue(codCabecera);
        // The mark comes before any row is written. A header that was already posted and committed
        // therefore stops the posting here, before a single expense or income is added.
        if (marca.execSql() == 0)
            throw ErrorYaContabilizado();

        // Each movement's expense or income, its key from COD_GASTOINGRESO, paid through
        // DARCOBROGASTO: sent in blocks of rows, the order kept.
        db::RowBlock filas(bd, tr, kEntradasGasto, QString::fromLatin1(kGastoPagado),
                           QStringLiteral("DECLARE CODIGO INTEGER;"));
        int enviados = 0;
        // onBlock receives the running total written so far, and avance is called once per
        // movement. For example, a first block of 100 calls avance(1) through avance(100).
        filas.onBlock = [&](int hechos) {
            while (avance && enviados < hechos)
                avance(++enviados);
        };
        for (const MovimientoContaCsb43 &m : movimientos) {
            // Any line whose credit is not positive (compared unrounded) becomes an expense for
            // its debit; otherwise it becomes an income for its credit and its debit is ignored.
            // For example, debe 12.50 with haber 0 gives GASTO 12.50, and debe 5 with haber 30
            // gives INGRESO 30.
            const bool esGasto = m.importeHaber.value <= 0;
            const db::Currency importe = esGasto ? m.importeDebe : m.importeHaber;
            // The values follow kEntradasGasto's column order. The description and the document
            // are cut to 40 and 20 characters and upper-cased. The operation date becomes the
            // entry date and the value date the payment date.
            filas.add({esGasto ? QStringLiteral("GASTO") : QStringLiteral("INGRESO"), m.desConcepto.left(40).toUpper(),
                       m.numDoc.left(20).toUpper(), QVariant::fromValue(importe), m.fechaOperacion, m.fechaValor,
                       codComunidad, codCuentaCobro, m.cuentaConta.trimmed()});
        }
        // Writes the final partial block inside the step.
        filas.flush();
        paso.release();
    }
    // Runs once the step is released; the shared transaction stays open.
    tr.commitRetaining();
}
