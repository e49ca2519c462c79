// CSB 43 statements stored for an association and posted as its expenses and incomes:
// loading through the window (all of a file or nothing), the posting window's refusals,
// the expenses and incomes it writes, and a posting that fails or meets another
// workstation's, which writes nothing.
#include "receipts/SoporteCsb43.h"
#include "receipts/frmCSB43.h"
#include "receipts/frmCsb43Conta.h"

#include "FixturaRecibos.h"
#include "PdfRecibos.h"
#include "accounting/frmGastos.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/db/DbError.h"
#include "platform/ui/Formats.h"
#include "support/Ventana.h"

#include <QFile>

namespace {

using prueba::OtroPuesto;
using prueba::ciclo::sql;

// Statement file read by most tests below. Loading it gives two headers, one per account, and four
// detail rows, three of them under the first header.
const QString kDosCuentas = QStringLiteral(ASOC_DIR_FUENTES "/tests/receipts/datos/csb43_dos_cuentas.txt");

// Each test starts from the receipts fixture. The constructor adds two ledger accounts and a
// second bank account for association 1, then commits them so that other connections (OtroPuesto)
// see them too.
class Csb43VentanaTest : public prueba::FixturaRecibos {
protected:
    Csb43VentanaTest()
    {
        // 6280001 is the expense account that PonCuentas and movimientos() give the first or every
        // line.
        sql(bd(), "INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (9301, '6280001', 'SUMINISTROS')");
        sql(bd(), "INSERT INTO CONTA_CUENTAS (CODIGO, CUENTA, DESCRIPCION) VALUES (9302, '4300001', 'SOCIOS')");
        // The statement's second account is the association's too.
        sql(bd(), "INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                  "CUENTA2, CUENTA3, SUFIJO, SALDO_INICIAL) VALUES (9, 1, 'ES12', '0049', '1500', '05', '0512345678', "
                  "'0505', '1234', '5678', '001', 0)");
        // commitRetaining makes the inserted rows durable while the fixture's transaction stays
        // open for the test.
        dm->transacion.commitRetaining();
        // Every test starts with UltimaComunidad empty; tests that open the association picker set
        // it first.
        UltimaComunidad.clear();
    }
    // Reads one value through durable(), which the tests contrast with m.valorSinConfirmar for
    // uncommitted values. It is used for counts and for MIN(CODIGO).
    int cuenta(const QString &sql) { return durable(sql).toInt(); }
    // Writes the given bytes to a new file in the temporary folder and returns its path, so a test
    // can load an altered copy of the statement.
    QString fichero(const QByteArray &contenido)
    {
        // Pre-incrementing ficheros_ gives each call its own name (extracto1.txt, extracto2.txt,
        // …), so files written in one test never overwrite each other.
        QFile f(carpeta.fichero(QStringLiteral("extracto%1.txt").arg(++ficheros_)));
        // A failed open is only reported; the write still runs and the name is still returned.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return f.fileName();
    }
    // The statements window of association 1.
    prueba::Ventana<TfrmCSB43> Ventana()
    {
        auto w = prueba::abre<TfrmCSB43>();
        // AbreComunidad(1) loads association 1's headers into qryCabecera and sets the window
        // title with its name.
        w->AbreComunidad(1);
        return w;
    }
    // The first header loaded (the list shows the newest first) and its movements.
    int primeraCabecera() { return cuenta("SELECT MIN(CODIGO) FROM CSB43_CABECERA"); }
    // Builds the posting list from a header's stored detail rows in CODIGO order, the order they
    // were loaded. Every line gets account 6280001 and both amounts are converted from double to
    // Currency. It lets tests call ContabilizaSoporteCsb43 directly, without the posting window.
    std::vector<MovimientoContaCsb43> movimientos(int cabecera)
    {
        // Runs on the fixture's own transaction, so rows not yet committed by that transaction are
        // read as well.
        db::Query q(&bd(), &dm->transacion);
        q.setSql(QStringLiteral("SELECT * FROM CSB43_DETALLE WHERE CODCABECERA = %1 ORDER BY CODIGO").arg(cabecera));
        std::vector<MovimientoContaCsb43> v;
        // eof() is checked before each next(); a header with no rows gives an empty vector.
        for (q.open(); !q.eof(); q.next())
            v.push_back({q.fieldByName("FECHAOPERACION").asDate(), q.fieldByName("FECHAVALOR").asDate(),
                         q.fieldByName("DESCONCEPTO").asString(), q.fieldByName("NUMDOC").asString(), QStringLiteral("6280001"),
                         db::toCurrency(q.fieldByName("IMPORTE_DEBE").asDouble()),
                         db::toCurrency(q.fieldByName("IMPORTE_HABER").asDouble())});
        return v;
    }

    // A test trigger: inserting a row of the table dated 10.02.2024 (the third movement of
    // the first account) fails with "fallo de prueba".
    void FallaAlInsertar(const char *tabla, const char *fecha)
    {
        // The DDL runs on a separate connection and is committed there, so the exception and
        // trigger exist for the fixture's connection afterwards.
        OtroPuesto otro(m.bases().ficheroDatos());
        sql(otro.bd, "CREATE EXCEPTION E_PRUEBA 'fallo de prueba'");
        // The exception is committed and the transaction restarted before the trigger that raises
        // it is created.
        otro.tr.commit();
        otro.tr.start();
        // The trigger is never dropped, so it stays for the rest of the test. In the load test the
        // failing row is the third detail insert; in the posting tests it is the expense or income
        // of that movement.
        sql(otro.bd, QStringLiteral("CREATE TRIGGER PRUEBA_FALLO FOR %1 BEFORE INSERT AS BEGIN "
                                    "IF (NEW.%2 = '10.02.2024') THEN EXCEPTION E_PRUEBA; END").arg(QLatin1String(tabla), QLatin1String(fecha)));
        otro.tr.commit();
    }

    // The clerk gives each movement of the posting window its account.
    static void PonCuentas(db::Query &q)
    {
        // Accounts are given by position: row 0 gets 6280001 and rows 1 and 2 get 7590001. In the
        // loaded statement that is the 50.00 debit as an expense and the two credits as incomes.
        const char *const cuentas[] = {"6280001", "7590001", "7590001"};
        for (int fila = 0; fila < q.recordCount(); ++fila) {
            // Each row is selected, edited and posted by itself, as a grid edit would be, so the
            // window's query holds every account before posting.
            q.setRecNo(fila);
            q.edit();
            q.fieldByName("CUENTACONTA").setValue(QString::fromLatin1(cuentas[fila]));
            q.post();
        }
    }

    // Holds the files written by fichero() for the length of a test.
    prueba::CarpetaTemporal carpeta;
    int ficheros_ = 0;
};

TEST_F(Csb43VentanaTest, UnExtractoSeCargaEnteroConSusDosCuentas)
{
    auto w = Ventana();
    // The title carries the name of association 1, opened by Ventana().
    EXPECT_EQ(w->windowTitle(), "Ficheros CSB 43 de la comunidad ASOCIACION DE PRUEBA");
    guion.fichero(kDosCuentas);
    // guion.fichero above answers the file dialog that bImportar opens with the statement's path.
    w.pulsa("bImportar");
    EXPECT_EQ(w->NombreFichero, kDosCuentas);
    // One header per account block of the file.
    EXPECT_EQ(w->qryCabecera.recordCount(), 2);
    EXPECT_EQ(w->qryCabecera.fieldByName("NOMBRE_CLIENTE").asString().trimmed(), "CLUB RIBERA");  // newest first

    // The lowest code is the first block stored, the 2100-0418 account.
    const int a = primeraCabecera();
    // The first header as stored: bank, branch and account; the period 31 Jan to 29 Feb 2024; the
    // debit and credit balances; association 1; and 'N', not yet posted.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT BANCO || SUCURSAL || CUENTA || '|' || CAST(FECHAINICIO AS DATE) || '|' || "
                                          "CAST(FECHAFIN AS DATE) || '|' || SALDO_DEBE || '|' || SALDO_HABER || '|' || "
                                          "CODCOMUNIDAD || CONTABILIZADO FROM CSB43_CABECERA WHERE CODIGO = %1").arg(a)),
              "210004180200051332|31-JAN-2024|29-FEB-2024|0.000000000000000|7.500000000000000|1N");
    // Relies on the second block's header getting the next code after the first's.
    EXPECT_EQ(centimosDurables(QStringLiteral("SELECT SALDO_DEBE FROM CSB43_CABECERA WHERE CODIGO = %1").arg(a + 1)),
              3000000000LL);  // above 32 bits of cents
    // Expected detail rows in CODIGO order; debe and haber are in cents, so 5000 is 50.00 and the
    // 1 of the third row is 0.01.
    struct Movimiento {
        const char *concepto;
        qint64 debe, haber;
        const char *operacion, *valor;
    } const esperados[] = {
        {"RECIBO LUZ ENERO", 5000, 0, "01-FEB-2024", "02-FEB-2024"},  // its first record 23
        {"TRANSFER SOCIO", 0, 7500, "05-FEB-2024", "05-FEB-2024"},    // no record 23: the second reference
        {"", 0, 1, "10-FEB-2024", "11-FEB-2024"},
        {"SUBVENCION ANUAL", 0, 2500000000LL, "15-MAR-2024", "16-MAR-2024"},
    };
    // Four rows in all: three for the first header and one for the second.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE"), int(std::size(esperados)));
    // Loading ticks every row for posting.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE WHERE CONTABILIZAR = 'S'"), int(std::size(esperados)));
    int i = 0;
    for (const Movimiento &m : esperados) {
        // ROWS n TO n selects the n-th row (counted from 1) in CODIGO order; ++i makes the first
        // pass use row 1.
        const QString fila = QStringLiteral("FROM CSB43_DETALLE ORDER BY CODIGO ROWS %1 TO %1").arg(++i);
        // The third movement's concept is empty, so its trace label is empty too.
        SCOPED_TRACE(m.concepto);
        EXPECT_EQ(textoDurable("SELECT TRIM(DESCONCEPTO) || '|' || CAST(FECHAOPERACION AS DATE) || '|' || "
                               "CAST(FECHAVALOR AS DATE) " + fila),
                  QStringLiteral("%1|%2|%3").arg(QLatin1String(m.concepto), QLatin1String(m.operacion), QLatin1String(m.valor)));
        EXPECT_EQ(centimosDurables("SELECT IMPORTE_DEBE " + fila), m.debe);
        EXPECT_EQ(centimosDurables("SELECT IMPORTE_HABER " + fila), m.haber);
    }
    // The first header owns the first three rows, leaving only the large credit for the second
    // header.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CSB43_DETALLE WHERE CODCABECERA = %1").arg(a)), 3);

    // Loading it again adds it again once the clerk says so.
    guion.fichero(kDosCuentas);
    // Each block already stored asks its own question, so two answers are scripted, one per
    // account.
    guion.esperaQueContenga(QStringLiteral("Este fichero ya se cargó el "), mrYes);
    guion.esperaQueContenga(QStringLiteral("Este fichero ya se cargó el "), mrYes);
    w.pulsa("bImportar");
    // Both headers and all four rows are stored again, doubling each count.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 4);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE"), 8);
    // No scripted dialog is left unconsumed.
    EXPECT_EQ(guion.pendientes(), 0);
}

// The question that a block of the statement loaded before asks.
QString YaCargado(const QString &cuando, const char *cuenta, const char *periodo, const char *estado)
{
    // Builds the repeat-load question exactly as the window words it: load date and time, account
    // in dashed groups, period, and whether the header is posted. fromUtf8 keeps the accented
    // letters.
    return QStringLiteral("Este fichero ya se cargó el %1 (cuenta %2, del %3) y %4. ¿Desea cargarlo otra vez?")
        .arg(cuando, QLatin1String(cuenta), QString::fromUtf8(periodo), QString::fromUtf8(estado));
}

TEST_F(Csb43VentanaTest, UnExtractoCargadoDosVecesPreguntaCuandoSeCargoYSiSeContabilizo)
{
    auto w = Ventana();
    guion.fichero(kDosCuentas);
    w.pulsa("bImportar");
    const int a = primeraCabecera();
    // FECHACARGA holds the load timestamp that the question quotes.
    const QDateTime cargado = durable(QStringLiteral("SELECT FECHACARGA FROM CSB43_CABECERA WHERE CODIGO = %1").arg(a))
                                  .toDateTime();
    ASSERT_TRUE(cargado.isValid());
    // The question's "when" is the formatted date, " a las ", then the time as HH:mm.
    const QString cuando = ui::formatDate(cargado.date()) + QStringLiteral(" a las ") +
                           cargado.time().toString(QStringLiteral("HH:mm"));
    // The first block's account is written in bank, branch and account groups, for example
    // 2100-0418-0200051332.
    const QString primera = YaCargado(cuando, "2100-0418-0200051332", "31/01/2024 al 29/02/2024", "no está contabilizado");

    // Answered "No": nothing more is stored.
    guion.fichero(kDosCuentas);
    // A single "No" is scripted, and afterwards no header or row of the file has been added.
    guion.espera(primera, mtConfirmation, mbYesNo, mrNo);
    w.pulsa("bImportar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE"), 4);

    // Once posted, the question says so.
    sql(bd(), QStringLiteral("UPDATE CSB43_CABECERA SET CONTABILIZADO = 'S' WHERE CODIGO = %1").arg(a));
    // The commit makes the new state durable before the file is loaded again.
    dm->transacion.commitRetaining();
    guion.fichero(kDosCuentas);
    guion.espera(YaCargado(cuando, "2100-0418-0200051332", "31/01/2024 al 29/02/2024", "ya está contabilizado"),
                 mtConfirmation, mbYesNo, mrNo);
    w.pulsa("bImportar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 2);

    // A statement of the same account and period with other movements is another statement.
    QFile f(kDosCuentas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray otro = f.readAll();
    otro[int(otro.indexOf("\n22") + 1 + 41)] = '9';  // the first movement's last cent
    guion.fichero(fichero(otro));
    // The altered block no longer matches what is stored, so it counts as a new statement and asks
    // nothing.
    guion.esperaQueContenga(QStringLiteral("cuenta 0049-1500-0512345678"), mrNo);  // only the untouched block asks
    w.pulsa("bImportar");
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(Csb43VentanaTest, UnExtractoDeUnaCuentaAjenaPreguntaAntesDeCargarse)
{
    // With bank account 9 removed, the second block's 0049-1500 account no longer belongs to
    // association 1.
    sql(bd(), "DELETE FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 9");
    dm->transacion.commitRetaining();
    auto w = Ventana();
    const QString pregunta = QString::fromUtf8("La cuenta 0049-1500-0512345678 del fichero no es ninguna de las cuentas "
                                               "de la asociación. ¿Desea cargarlo de todos modos?");
    guion.fichero(kDosCuentas);
    // Answering "No" stores neither block, not even the first one, whose account is still the
    // association's.
    guion.espera(pregunta, mtConfirmation, mbYesNo, mrNo);
    w.pulsa("bImportar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 0);
    guion.fichero(kDosCuentas);
    // Answering "Yes" stores both blocks.
    guion.espera(pregunta, mtConfirmation, mbYesNo, mrYes);
    w.pulsa("bImportar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 2);
    EXPECT_EQ(guion.pendientes(), 0);
}

TEST_F(Csb43VentanaTest, UnFicheroErroneoNoDejaNadaCargado)
{
    QFile f(kDosCuentas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // bueno is the untouched file; each case below is built from it.
    const QByteArray bueno = f.readAll();
    QByteArray importeMalo = bueno;
    importeMalo[int(bueno.indexOf("\n22") + 1 + 30)] = 'A';  // the first movement's amount
    struct Caso {
        const char *nombre;
        QByteArray contenido;
        QString mensaje;
        int tipo;
    } const casos[] = {
        {"una primera línea 00", "00" + bueno.mid(2), QStringLiteral("El fichero no tiene el formato CSB 43"), mtInformation},
        {"un importe erróneo", importeMalo,
         QStringLiteral("Error en la línea 2 del fichero CSB 43: el importe «00A00000005000» no es numérico"), mtError},
    };
    auto w = Ventana();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case is written to its own file before it is loaded.
        guion.fichero(fichero(c.contenido));
        guion.espera(c.mensaje, c.tipo, mbOK, mrOk);
        w.pulsa("bImportar");
        // Nothing is stored for either case.
        EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 0);
    }

    // A database error at the third movement removes the rows stored before it.
    FallaAlInsertar("CSB43_DETALLE", "FECHAOPERACION");
    guion.fichero(kDosCuentas);
    // The message shown contains the trigger's exception text.
    guion.esperaQueContenga("fallo de prueba");
    w.pulsa("bImportar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE"), 0);
    // The count is zero even when read uncommitted, so the rows stored before the failure were
    // removed, not just left uncommitted.
    EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM CSB43_DETALLE").toInt(), 0);
    EXPECT_EQ(guion.pendientes(), 0);
}

// The window's refusals, then the posting of header 1: debit 50 and credit 75 posted, the
// 0.01 credit unticked and left out.
TEST_F(Csb43VentanaTest, ElSoporteSeContabilizaComoGastosEIngresosPagados)
{
    // Loads the statement for association 1 without the window.
    CargaFicheroCsb43(kDosCuentas, 1);
    const int a = primeraCabecera();
    // The 50.00 debit gets a long lower-case concept and a document number to check how they are
    // written into the expense.
    sql(bd(), QStringLiteral("UPDATE CSB43_DETALLE SET DESCONCEPTO = 'recibo de la luz de enero del local social anexo', "
                             "NUMDOC = 'fra-2024/1' WHERE CODCABECERA = %1 AND IMPORTE_DEBE = 50").arg(a));
    dm->transacion.commitRetaining();
    // The posting refreshes the open expenses window, so a main form is set, and the association
    // picker is scripted to accept association 1.
    Tmainform principal;
    mainform = &principal;
    UltimaComunidad = "1";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    FicheroGastosIngresos();
    auto *gastos = qobject_cast<TfrmGastos *>(DameFormularioAbierto("frmGastos"));
    ASSERT_TRUE(gastos);
    // Row count before posting, compared after it to see the window reloaded.
    const int antes = gastos->qryDatos.recordCount();

    auto w = Ventana();
    // Selects header a so that bContabilizar posts it.
    ASSERT_TRUE(w->qryCabecera.locate("CODIGO", a));
    // The handler drives the posting dialog modally while bContabilizar waits for it.
    guion.alAbrir("frmCsb43Conta", [&](QDialog &d) {
        auto c = prueba::conduce<TfrmCsb43Conta>(d);
        EXPECT_TRUE(c.habilitado("bEntregas"));
        EXPECT_TRUE(c.habilitado("bFicheros"));
        db::Query &q = c->qryDetalle;
        // The dialog lists only header a's three movements.
        ASSERT_EQ(q.recordCount(), 3);
        auto pon = [&](int fila, const char *campo, const char *valor) {
            q.setRecNo(fila);
            q.edit();
            q.fieldByName(QString::fromLatin1(campo)).setValue(QString::fromLatin1(valor));
            q.post();
        };
        pon(0, "CUENTACONTA", "6280001");
        pon(1, "CUENTACONTA", "7590001");
        // With the third row still without an account, posting is refused.
        guion.espera("Existen 1 movimientos sin cuenta contable asignada, el proceso no se puede realizar hasta que "
                     "no asigne las cuentas", mtWarning, mbOK, mrOk);
        c.pulsa("bContabilizar");
        pon(2, "CUENTACONTA", "4300001");
        // Once every row has an account, an unknown ledger account stops the posting before
        // anything is written.
        guion.espera("La cuenta 4300001 no existe, el proceso no puede continuar", mtWarning, mbOK, mrOk);
        c.pulsa("bContabilizar");
        EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM GASTOSINGRESOS").toInt(), 0);
        // Unticking the third row leaves it out, so its account is no longer checked.
        pon(2, "CONTABILIZAR", "N");
        // The first confirmation is answered "No", which posts nothing; the second "Yes" posts and
        // reports success.
        guion.espera("¿Está seguro de continuar?", mtConfirmation, mbYesNo, mrNo);
        c.pulsa("bContabilizar");
        guion.espera("¿Está seguro de continuar?", mtConfirmation, mbYesNo, mrYes);
        guion.espera("El soporte ha sido contabilizado correctamente", mtInformation, mbOK, mrOk);
        c.pulsa("bContabilizar");
    });
    w.pulsa("bContabilizar");
    EXPECT_EQ(guion.pendientes(), 0);

    // The header is marked posted and committed, and the window's own query shows it too.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT CONTABILIZADO FROM CSB43_CABECERA WHERE CODIGO = %1").arg(a)), "S");
    EXPECT_EQ(w->qryCabecera.fieldByName("CONTABILIZADO").asString(), "S");
    // The fields compared for each posted row, joined with '|'; COALESCE turns a missing
    // remittance into 0.
    const char *const campos = "TRIM(TIPO) || '|' || DESCRIPCION || '|' || NUMFACTURA || '|' || CAST(FECHAALTA AS DATE) || "
                               "'|' || CAST(FECHACOBRO AS DATE) || '|' || CUENTACONTABLE || '|' || CODCOMUNIDAD || '|' || "
                               "CODCUENTACOBRO || '|' || COALESCE(REMESA, 0)";
    // The expense takes the concept upper-cased and cut to 40 characters, the document number
    // upper-cased, the operation date as registration date, the value date as payment date,
    // association 1 and collection account 1.
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT %1 FROM GASTOSINGRESOS WHERE TIPO = 'GASTO'").arg(campos)),
              "GASTO|RECIBO DE LA LUZ DE ENERO DEL LOCAL SOCI|FRA-2024/1|01-FEB-2024|02-FEB-2024|6280001|1|1|0");
    EXPECT_EQ(textoDurable(QStringLiteral("SELECT %1 FROM GASTOSINGRESOS WHERE TIPO = 'INGRESO'").arg(campos)),
              "INGRESO|TRANSFER SOCIO|0000000002|05-FEB-2024|05-FEB-2024|7590001|1|1|0");
    // Only the two ticked movements become rows; the 0.01 credit is not written.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GASTOSINGRESOS"), 2);
    // Each fully paid through the collection account.
    EXPECT_EQ(centimosDurables("SELECT SUM(EUROIMPORTE) FROM GASTOSINGRESOS WHERE TIPO = 'GASTO' AND AEUROIMPORTE = 50"), 5000);
    EXPECT_EQ(centimosDurables("SELECT SUM(EUROIMPORTE) FROM GASTOSINGRESOS WHERE TIPO = 'INGRESO' AND AEUROIMPORTE = 75"), 7500);
    // Account 1 gets one movement per row, on its value date: the expense as -50.00 and the income
    // as +75.00.
    EXPECT_EQ(textoDurable("SELECT LIST(CAST(IMPORTE AS NUMERIC(9,2)) || '@' || CAST(FECHAMVTO AS DATE), ' ') FROM "
                           "(SELECT IMPORTE, FECHAMVTO FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1 "
                           "AND TIPOMVTO IN ('GASTO', 'INGRESO') ORDER BY FECHAMVTO)"),
              "-50.00@02-FEB-2024 75.00@05-FEB-2024");
    EXPECT_EQ(gastos->qryDatos.recordCount(), antes + 2);  // the open expenses window reloaded
    // The 0.01 left unticked is written back when the window closes (durable at the next commit).
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM CSB43_DETALLE WHERE CODCABECERA = %1 AND "
                                                 "CONTABILIZAR = 'N'").arg(a)).toInt(), 1);

    // Posting a header already posted is refused by the main window before any dialog opens.
    guion.espera("El soporte ya ha sido contabilizado", mtWarning, mbOK, mrOk);
    w.pulsa("bContabilizar");
    EXPECT_EQ(guion.pendientes(), 0);
    // principal is a local, so the global pointer is cleared before it is destroyed.
    mainform = nullptr;
}

TEST_F(Csb43VentanaTest, UnFalloAMitadDeLaContabilizacionNoDejaNada)
{
    CargaFicheroCsb43(kDosCuentas, 1);
    const int a = primeraCabecera();
    // Account 1's balance before the failed posting, to show it is unchanged afterwards.
    const qint64 saldo = centimosDurables("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1");
    // Makes the expense or income for the 10.02.2024 movement fail, after the first two rows are
    // written.
    FallaAlInsertar("GASTOSINGRESOS", "FECHAALTA");
    // movimientos() ticks all three movements, so the third one is reached and the call throws.
    EXPECT_THROW(ContabilizaSoporteCsb43(a, 1, 1, movimientos(a)), db::DbError);
    EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM GASTOSINGRESOS").toInt(), 0);
    // The header is still not posted, even in the uncommitted view.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT CONTABILIZADO FROM CSB43_CABECERA WHERE CODIGO = %1").arg(a)).toString(), "N");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GASTOSINGRESOS"), 0);
    // The account balance is as before, so the movements already booked in this posting were
    // undone as well.
    EXPECT_EQ(centimosDurables("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1"), saldo);
}

// The second workstation, meeting the first one's posting of the header, reads it in
// Spanish, as a receipt being paid elsewhere is said, and nothing is written.
TEST_F(Csb43VentanaTest, ElSegundoPuestoQueContabilizaUnSoporteOcupadoLoLeeEnCastellano)
{
    CargaFicheroCsb43(kDosCuentas, 1);
    const int a = primeraCabecera();
    // Commits the loaded statement so the second workstation's connection can read and lock the
    // header.
    dm->transacion.commitRetaining();
    Tmainform principal;
    mainform = &principal;
    UltimaComunidad = "1";
    OtroPuesto otro(m.bases().ficheroDatos());
    // The uncommitted update keeps the header row locked by the other connection while this
    // workstation posts.
    prueba::ciclo::sql(otro.bd, QStringLiteral("UPDATE CSB43_CABECERA SET CONTABILIZADO = 'N' WHERE CODIGO = %1").arg(a));  // the first workstation's posting, not committed yet
    auto w = Ventana();
    ASSERT_TRUE(w->qryCabecera.locate("CODIGO", a));
    guion.alAbrir("frmCsb43Conta", [&](QDialog &d) {
        auto c = prueba::conduce<TfrmCsb43Conta>(d);
        // Every row gets an account so that the posting reaches the locked header.
        PonCuentas(c->qryDetalle);
        guion.espera("¿Está seguro de continuar?", mtConfirmation, mbYesNo, mrYes);
        // The lock is reported with the kSoporteOcupado text as information, after the
        // confirmation has been answered.
        guion.espera(QString::fromUtf8(kSoporteOcupado), mtInformation, mbOK, mrOk);
        c.pulsa("bContabilizar");
        // The dialog is closed by hand, because this posting did not finish.
        c.pulsa("bSalir");
    });
    w.pulsa("bContabilizar");
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GASTOSINGRESOS"), 0);
}

// Two workstations post one header: while the first one's posting is open the second meets
// its lock; once it is committed the header is posted. Either way the second writes nothing.
TEST_F(Csb43VentanaTest, DosPuestosContabilizanUnSoporteUnaSolaVez)
{
    CargaFicheroCsb43(kDosCuentas, 1);
    const int a = primeraCabecera();
    const std::vector<MovimientoContaCsb43> mv = movimientos(a);
    bool visto = false;
    // The callback gets the number of movements done; at 2 the first posting is half written and
    // still uncommitted.
    ContabilizaSoporteCsb43(a, 1, 1, mv, [&](int hechos) {
        if (hechos != 2)
            return;
        OtroPuesto otro(m.bases().ficheroDatos());
        try {
            // The second workstation posts the same header on its own connection and transaction.
            ContabilizaSoporteCsb43(otro.bd, otro.tr, a, 1, 1, mv);
            ADD_FAILURE() << "posted twice";
        } catch (const db::DbError &e) {
            // Only a lock conflict counts as the expected refusal; any other database error fails
            // the test with its text.
            visto = e.isLockConflict();
            EXPECT_TRUE(visto) << e.text().toStdString();
        }
        // The second connection sees none of the first one's uncommitted rows, and none of its
        // own.
        EXPECT_EQ(prueba::ciclo::valor(otro.bd, "SELECT COUNT(*) FROM GASTOSINGRESOS").toInt(), 0);
    });
    // Fails if the callback never reached two movements or the conflict was not seen.
    EXPECT_TRUE(visto);
    {
        OtroPuesto otro(m.bases().ficheroDatos());
        // After the first posting has finished, a new attempt from another workstation is refused
        // as already posted.
        EXPECT_THROW(ContabilizaSoporteCsb43(otro.bd, otro.tr, a, 1, 1, mv), ErrorYaContabilizado);
    }
    // Three rows, because movimientos() ticks all three movements of the header.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM GASTOSINGRESOS"), 3);  // the first one's alone
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO IN ('GASTO', 'INGRESO')"), 3);
}

// The remittance's "Pagos" booked its collection on account 1 on the charge date; the bank's
// statement then brings that credit. Which statement lines match a collection already booked.
struct CasoYaAnotado {
    // nombre names the test instance; mismoImporte and mismaFecha choose whether the credit line
    // matches the collection's amount and charge date; coincide is the expected result.
    const char *nombre;
    bool mismoImporte, mismaFecha;
    const char *concepto;
    bool coincide;
};

// Runs the fixture once for each CasoYaAnotado listed below.
class Csb43YaAnotadoTest : public Csb43VentanaTest, public ::testing::WithParamInterface<CasoYaAnotado> {};

TEST_P(Csb43YaAnotadoTest, ALineMatchingACollectionAlreadyBookedIsNamedBeforePosting)
{
    const CasoYaAnotado &c = GetParam();
    // Books the fixture's remittance as collected, which adds a 'COBRO REMESA' movement to account
    // 1.
    prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    const db::Currency cobrado = db::toCurrency(
        prueba::ciclo::valor(bd(), "SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'COBRO REMESA'").toDouble());
    // The credit line takes the collection's amount and charge date, or a value date three days
    // later and an amount one unit more, as the case says.
    MovimientoContaCsb43 linea{kCargo, c.mismaFecha ? kCargo : kCargo.addDays(3), QString::fromUtf8(c.concepto),
                               QString(), QStringLiteral("7590001"), db::Currency{},
                               c.mismoImporte ? cobrado : cobrado + db::toCurrency(1)};
    MovimientoContaCsb43 gasto{kCargo, kCargo, QStringLiteral("COMISION"), QString(), QStringLiteral("6280001"),
                               cobrado, db::Currency{}};  // a debit of the same amount and day is no collection
    // The debit is passed first, so a match must come from the credit line alone.
    const QStringList anotados = CobrosYaAnotadosCsb43(1, {gasto, linea});
    // A match is reported as the line's value date, its amount with two decimals, then the booked
    // collection's description and date.
    if (c.coincide)
        EXPECT_EQ(anotados, QStringList{QStringLiteral("%1 %2: COBRO REMESA CUOTAS DE PRUEBA del 10/03/2025")
                                            .arg(ui::formatDate(linea.fechaValor),
                                                 ui::formatNumber(linea.importeHaber.toDouble(), 2))});
    else
        EXPECT_TRUE(anotados.isEmpty()) << anotados.join(" | ").toStdString();
    // Account 9 belongs to association 1 but holds no collection, so the same line matches nothing
    // there.
    EXPECT_TRUE(CobrosYaAnotadosCsb43(9, {linea}).isEmpty()) << "another account of the association holds no collection";
}

// The concept naming the remittance matches even with another amount and date; the same amount on
// another day and the same day with another amount do not.
INSTANTIATE_TEST_SUITE_P(
    Lineas, Csb43YaAnotadoTest,
    ::testing::Values(CasoYaAnotado{"mismo_importe_y_fecha_valor", true, true, "ABONO ADEUDOS SEPA", true},
                      CasoYaAnotado{"la_referencia_de_la_remesa", false, false, "REMESA cuotas de prueba 2025", true},
                      CasoYaAnotado{"mismo_importe_otro_dia", true, false, "TRANSFERENCIA", false},
                      CasoYaAnotado{"misma_fecha_otro_importe", false, true, "TRANSFERENCIA", false}),
    [](const ::testing::TestParamInfo<CasoYaAnotado> &i) { return std::string(i.param.nombre); });

// The clerk posting the statement is told, and answers: "No" posts nothing; "Sí" posts it.
TEST_F(Csb43VentanaTest, AStatementLineAlreadyBookedIsPostedOnlyOnTheClerksWord)
{
    prueba::ciclo::ejecuta(bd(), "DARCOBRODOMI", {{"CODREMESA", remesa}, {"DEVOLUCION", QStringLiteral("N")}});
    dm->transacion.commitRetaining();
    // Amount of the collection booked by the remittance, in cents.
    const qint64 cobrado = centimosDurables("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'COBRO REMESA'");
    CargaFicheroCsb43(kDosCuentas, 1);
    const int a = primeraCabecera();
    // The statement's credit of 75,00 becomes the bank's credit of the remittance.
    sql(bd(), QStringLiteral("UPDATE CSB43_DETALLE SET IMPORTE_HABER = %1, FECHAVALOR = '10.03.2025' "
                             "WHERE CODCABECERA = %2 AND IMPORTE_HABER = 75").arg(cobrado / 100.0, 0, 'f', 2).arg(a));
    // Unticks the 0.01 credit so it does not become a second income.
    sql(bd(), QStringLiteral("UPDATE CSB43_DETALLE SET CONTABILIZAR = 'N' WHERE CODCABECERA = %1 AND IMPORTE_HABER < 1").arg(a));
    dm->transacion.commitRetaining();
    Tmainform principal;
    mainform = &principal;
    UltimaComunidad = "1";
    // The warning lists each matching line as date, amount and the collection it matches, then
    // asks whether to post anyway.
    const QString aviso = QStringLiteral("Estos movimientos del extracto coinciden con cobros ya anotados en la cuenta: "
                                         "10/03/2025 %1: COBRO REMESA CUOTAS DE PRUEBA del 10/03/2025. Si se contabilizan "
                                         "como ingresos, la cuenta y el cierre contarán ese dinero dos veces. ¿Desea "
                                         "contabilizarlos igualmente?")
                              .arg(ui::formatNumber(cobrado / 100.0, 2));
    auto w = Ventana();
    ASSERT_TRUE(w->qryCabecera.locate("CODIGO", a));
    guion.alAbrir("frmCsb43Conta", [&](QDialog &d) {
        auto c = prueba::conduce<TfrmCsb43Conta>(d);
        PonCuentas(c->qryDetalle);
        // "No" to the warning posts nothing, not even the expense.
        guion.espera(aviso, mtWarning, mbYesNo, mrNo);
        c.pulsa("bContabilizar");
        EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM GASTOSINGRESOS").toInt(), 0);
        // Answering "Yes" then leads to the usual confirmation and the success message.
        guion.espera(aviso, mtWarning, mbYesNo, mrYes);
        guion.espera("¿Está seguro de continuar?", mtConfirmation, mbYesNo, mrYes);
        guion.espera("El soporte ha sido contabilizado correctamente", mtInformation, mbOK, mrOk);
        c.pulsa("bContabilizar");
    });
    w.pulsa("bContabilizar");
    EXPECT_EQ(guion.pendientes(), 0);
    // The only income is the line that matched the collection, for the same amount.
    EXPECT_EQ(centimosDurables("SELECT SUM(EUROIMPORTE) FROM GASTOSINGRESOS WHERE TIPO = 'INGRESO'"), cobrado);
    mainform = nullptr;
}

}  // namespace

namespace {

TEST_F(Csb43VentanaTest, SeExportanLosMovimientosYSeEliminaElSoporte)
{
    CargaFicheroCsb43(kDosCuentas, 1);
    auto w = Ventana();
    // Exports are made from the current header, the first one loaded.
    ASSERT_TRUE(w->qryCabecera.locate("CODIGO", primeraCabecera()));
    w.pulsa("bHtml");
    w.pulsa("bExcel");
    // guion.abiertos() records each generated file handed to the desktop to open: the HTML first,
    // then the spreadsheet.
    ASSERT_EQ(guion.abiertos().size(), 2);
    EXPECT_TRUE(guion.abiertos()[0].endsWith(".html"));
    QFile html(guion.abiertos()[0]);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(html.readAll());
    EXPECT_EQ(texto.count("<tr>"), 4);  // the captions and three movements
    EXPECT_TRUE(texto.contains("<td>RECIBO LUZ ENERO")) << texto.toStdString();
    EXPECT_TRUE(guion.abiertos()[1].endsWith(".xlsx"));
    // From here no desktop program is available, so the window reports where the file was saved
    // instead of opening it.
    guion.sinProgramaDeEscritorio();
    guion.esperaQueContenga("No se ha podido abrir el fichero generado. El fichero se ha guardado en ");
    w.pulsa("bHtml");

    guion.espera("¿Está seguro de eliminar el soporte actual?", mtConfirmation, mbYesNo, mrNo);
    // Answering "No" deletes nothing.
    w.pulsa("bEliminar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 2);
    guion.espera("¿Está seguro de eliminar el soporte actual?", mtConfirmation, mbYesNo, mrYes);
    // "Yes" deletes the current header with its movements.
    w.pulsa("bEliminar");
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_DETALLE"), 1);  // the current one's three went with it
    // The window's list now holds only the remaining header.
    EXPECT_EQ(w->qryCabecera.recordCount(), 1);
    // Removes the exported files, which were written outside the temporary folder.
    for (const QString &f : guion.abiertos())
        QFile::remove(f);
}

}  // namespace

namespace {

TEST_F(Csb43VentanaTest, OtraAsociacionTieneSusPropiosExtractos)
{
    // A second association, with none of the fixture's bank accounts.
    sql(bd(), "INSERT INTO COMUNIDAD (CODIGO, NOMBRE, DIRSIGLA, DIR, TIPOFACTURACION, TIPOLIQUIDACION, RETENCIONES) "
              "VALUES (2, 'CLUB NAUTICO', 'CL', 'PUERTO', 3, 6, 'N')");
    dm->transacion.commitRetaining();
    CargaFicheroCsb43(kDosCuentas, 1);
    auto w = Ventana();
    // Association 1's two headers are listed.
    EXPECT_EQ(w->qryCabecera.recordCount(), 2);
    // The scripted picker accepts the association that UltimaComunidad names, so bCambiar switches
    // the window to association 2.
    UltimaComunidad = "2";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    w.pulsa("bCambiar");
    EXPECT_EQ(w->windowTitle(), "Ficheros CSB 43 de la comunidad CLUB NAUTICO");
    EXPECT_EQ(w->qryCabecera.recordCount(), 0);
    // With no header to post, the window refuses before opening the posting dialog.
    guion.espera("Antes debe cargar el soporte", mtWarning, mbOK, mrOk);
    w.pulsa("bContabilizar");
    // Its accounts are the other association's: each is asked about, and loaded on purpose. The
    // statement loaded for association 1 is not this one's.
    guion.fichero(kDosCuentas);
    // Neither account of the file belongs to association 2, so each block asks and is loaded on
    // "Yes".
    guion.esperaQueContenga(QStringLiteral("cuenta 2100-0418-0200051332 del fichero no es ninguna"), mrYes);
    guion.esperaQueContenga(QStringLiteral("cuenta 0049-1500-0512345678 del fichero no es ninguna"), mrYes);
    w.pulsa("bImportar");
    EXPECT_EQ(w->qryCabecera.recordCount(), 2);
    // The new headers belong to association 2; association 1's earlier headers are still not
    // listed.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM CSB43_CABECERA WHERE CODCOMUNIDAD = 2"), 2);
    EXPECT_EQ(guion.pendientes(), 0);
}

}  // namespace
