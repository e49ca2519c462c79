// The remittances window driven as a person would: generating a remittance's receipts,
// deleting remittances and receipts, re-dating and printing. "Durable" values are read
// from a second attachment.
#include "receipts/frmAltaRemesa.h"
#include "receipts/frmModificaFechas.h"
#include "receipts/frmRemesa.h"
#include "receipts/ReglasRemesas.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "FixturaRemesas.h"
#include "core/Ajustes.h"
#include "database/CicloTest.h"
#include "platform/ui/DatasetModel.h"
#include "support/Ventana.h"
#include "correspondence/frmEnvioRecibos.h"
#include "correspondence/frmSelecremesas.h"

using prueba::OtroPuesto;

namespace {

// Confirmation texts that guion.espera must match exactly. The deletion tests script them in the
// order kCobrados, kAtencion, then kEliminarRemesa once the paid receipts are gone.
const char *const kEliminarRemesa = "¿Está seguro de eliminar la remesa actual?";
const char *const kCobrados = "La remesa tiene recibos cobrados, ¿Está seguro de eliminarlos?";
const char *const kAtencion = "ATENCIÓN: Si continua se eliminarán los recibos cobrados de esta remesa, ¿Desea continuar?";

// FechaComparacion keeps the day and month and puts the year 3000 in their place. It quotes the
// result as a day.month.year literal without leading zeros, and 29 February becomes the 28th.
TEST(ReglasRemesasTest, TheComparisonDateKeepsDayAndMonthInTheYear3000)
{
    EXPECT_EQ(FechaComparacion(QDate(2025, 3, 5)), "'5.3.3000'");
    EXPECT_EQ(FechaComparacion(QDate(2025, 12, 31)), "'31.12.3000'");
    EXPECT_EQ(FechaComparacion(QDate(2024, 2, 29)), "'28.2.3000'") << "the year 3000 has no 29 February";
}

// TitularRecibo gives the second argument when it is not empty and the third otherwise, but an
// all-blank first argument gives empty. TextoCuentaBancaria trims each part and joins them with
// spaces, with a dash between the third and fourth. It gives empty when a part is blank, as the
// second one is here.
TEST(ReglasRemesasTest, TheHolderAndTheAccountTextFollowTheBank)
{
    EXPECT_EQ(TitularRecibo("2100", "", "PEREZ, ANA"), "PEREZ, ANA");
    EXPECT_EQ(TitularRecibo("2100", "OTRO", "PEREZ, ANA"), "OTRO");
    EXPECT_EQ(TitularRecibo("  ", "OTRO", "PEREZ, ANA"), "");
    EXPECT_EQ(TextoCuentaBancaria("ES24 ", "2100", "3000", "1612", "3456", "7890 "), "ES24 2100 3000-1612 3456 7890");
    EXPECT_EQ(TextoCuentaBancaria("ES24", " ", "3000", "1612", "3456", "7890"), "");
}

// Helpers for the remittance tests. Abre opens the window on community 1. duradero and its two
// wrappers commit and then read through a second attachment. NuevaRemesa scripts the
// new-remittance dialog, and reciboDe finds a member's receipt in a remittance.
class RemesasTest : public FixturaRemesas {
protected:
    prueba::Ventana<TfrmRemesa> Abre()
    {
        auto w = prueba::abre<TfrmRemesa>();
        // Set before Abre is called, so the window opens on community 1, the community every query
        // here filters on.
        w->cCodComunidad = 1;
        w->Abre();
        return w;
    }
    // What another workstation reads.
    QVariant duradero(const QString &sql)
    {
        // commitRetaining makes this attachment's pending writes visible to the other attachment
        // and keeps the transaction open, so the window's datasets stay usable.
        dm->transacion.commitRetaining();
        // A fresh attachment on the same data file sees only committed rows, so a value read here
        // is one that survived the commit.
        OtroPuesto b(m.bases().ficheroDatos());
        return prueba::ciclo::valor(b.bd, sql);
    }
    int cuentaDuradera(const QString &sql) { return duradero(sql).toInt(); }
    qint64 centimosDuraderos(const QString &sql)
    {
        // Currency's raw value counts hundredths of a cent, as fromRaw(centimos * 100) in the SEPA
        // tests shows, so dividing by 100 gives cents: 20.00 euros reads back as 2000.
        return db::toCurrency(duradero(sql).toDouble()).roundedToCents().value / 100;
    }
    // "Nuevo", the dialog with its text and the members of one type ticked (and
    // `ademas` ticked by a click), "&Grabar".
    void NuevaRemesa(prueba::Ventana<TfrmRemesa> &w, const QString &tipo, QList<int> ademas = {})
    {
        // The handler is registered before the button is pressed because the dialog is modal;
        // guion runs it once the dialog named frmAltaRemesa opens.
        guion.alAbrir("frmAltaRemesa", [=](QDialog &d) {
            auto a = prueba::conduce<TfrmAltaRemesa>(d);
            a.campo("TEXTOREMESA").teclea("cuotas de marzo");
            if (!tipo.isEmpty())
                a.control("cbTipos").elige(tipo);
            for (int socio : ademas) {
                // Each extra member is located in qrySocios and then ticked through the grid's
                // model, in column 0 at its record number, as a click on the check box would tick
                // it.
                ASSERT_TRUE(a->qrySocios.locate("CODIGO", socio));
                auto *g = a->grSocios;
                g->model()->setData(g->model()->index(a->qrySocios.recNo(), 0), Qt::Checked, Qt::CheckStateRole);
            }
            // FlaTcxButton2 saves. FlaTcxButton3, pressed in the cancelling tests, closes without
            // a remittance.
            a.pulsa("FlaTcxButton2");
        });
        w.pulsa("dxBarLargeButton1");
    }
    // Relies on the new remittance receiving the highest code.
    int ultimaRemesa() { return m.valor(QStringLiteral("SELECT MAX(CODREMESAS) FROM REMESAS")).toInt(); }
    void cobra(db::Database &bd, int recibo, double importe)
    {
        prueba::ciclo::ejecuta(bd, "DARCOBRO", {{"CODRECAUDACION", recibo}, {"FECHACOBRO", QDate(2025, 3, 12)},
                                                {"EUROIMPORTE", prueba::ciclo::euros(importe)}, {"CODCUENTACLI", 1}});
    }
    int reciboDe(int socio, int remesa)
    {
        return m.valor(QStringLiteral("SELECT CODRECAUDACION FROM VOLUNTA WHERE CODCLIENTE = %1 AND CODREMESAS = %2")
                           .arg(socio).arg(remesa)).toInt();
    }
};

// The members of a new remittance come by their order numbers read as numbers: 2 before 10.
TEST_F(RemesasTest, TheNewRemittanceListsItsMembersByOrderNumberReadAsANumber)
{
    // Members 101 to 105 get order numbers whose text order (1, 10, 2, 21, 3) differs from their
    // numeric order (1, 2, 3, 10, 21).
    const QStringList numeros{"10", "2", "1", "21", "3"};
    for (int i = 0; i < numeros.size(); ++i)
        m.ejecuta(QStringLiteral("UPDATE CLIENTES SET CODIGOSOCIO = '%1' WHERE CODCOMUNIDAD = 1 AND CODIGO = %2")
                      .arg(numeros[i]).arg(101 + i));
    auto w = Abre();
    QStringList orden;
    // The handler only reads the list as loaded, then cancels so that no remittance is made.
    guion.alAbrir("frmAltaRemesa", [&](QDialog &d) {
        auto a = prueba::conduce<TfrmAltaRemesa>(d);
        for (a->qrySocios.first(); !a->qrySocios.eof(); a->qrySocios.next())
            orden << a->qrySocios.fieldByName("CODIGOSOCIO").asString().trimmed();
        a.pulsa("FlaTcxButton3");
    });
    w.pulsa("dxBarLargeButton1");
    EXPECT_EQ(orden, (QStringList{"1", "2", "3", "10", "21"}));
}

TEST_F(RemesasTest, ARemittanceForThreeOfFiveMembersChargesExactlyThemFromTheActiveConcepts)
{
    auto w = Abre();
    const qint64 saldo = saldoPendiente();
    QStringList contador;
    // A zero-interval timer fires on each pass of the event loop while the generation runs. It
    // records each distinct text the progress label shows, so the last entry is the final count.
    QTimer mira;
    mira.setInterval(0);
    QObject::connect(&mira, &QTimer::timeout, [&] {
        if (w->pnContador->isVisible() && !w->lbContador->text().isEmpty()
            && (contador.isEmpty() || contador.last() != w->lbContador->text()))
            contador << w->lbContador->text();
    });
    mira.start();
    // Type JUVENIL plus member 103 ticked by hand must give members 103, 104 and 105, as checked
    // below.
    NuevaRemesa(w, QStringLiteral("JUVENIL"), {103});
    mira.stop();
    const int remesa = ultimaRemesa();
    EXPECT_EQ(contador.last(), "Procesados: 3 de 3");
    EXPECT_FALSE(w->pnContador->isVisible());

    const QString deLaRemesa = QStringLiteral(" FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*)" + deLaRemesa), 3);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*)" + deLaRemesa + " AND CODCLIENTE IN (103, 104, 105)"), 3);
    // The three amounts add up to 7000 cents, the EUROTOTAL and the rise in pending balance
    // checked after the loop. The holders cover an empty one, the member's own name and a separate
    // holder.
    struct Caso {
        int socio;
        qint64 importe;
        int lineas;
        const char *titular;
    } casos[] = {{103, 3000, 1, ""}, {104, 2000, 1, "DIAZ MORA, PEDRO"}, {105, 2000, 1, "TITULAR PROPIO"}};
    for (const Caso &c : casos) {
        const QString del = QStringLiteral(" FROM VOLUNTA WHERE CODREMESAS = %1 AND CODCLIENTE = %2").arg(remesa).arg(c.socio);
        EXPECT_EQ(centimosDuraderos("SELECT EUROIMPORTE" + del), c.importe) << c.socio;
        EXPECT_EQ(duradero("SELECT COALESCE(TITULAR, '')" + del).toString().trimmed(), QString::fromUtf8(c.titular));
        EXPECT_EQ(duradero("SELECT PAIS" + del).toString(), "ESPAÑA");
        EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM ATRIVAR_R R JOIN VOLUNTA V ON "
                                                "V.CODRECAUDACION = R.CODRECAUDACION WHERE V.CODREMESAS = %1 AND "
                                                "V.CODCLIENTE = %2").arg(remesa).arg(c.socio)),
                  c.lineas);
    }
    EXPECT_EQ(duradero(QStringLiteral("SELECT G.CUENTACONTABLE FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R ON "
                                      "R.CODTRIVAR_R = G.CODTRIVAR_R JOIN VOLUNTA V ON V.CODRECAUDACION = "
                                      "R.CODRECAUDACION WHERE V.CODREMESAS = %1 AND V.CODCLIENTE = 104 AND "
                                      "R.DESCONCEPTO = 'CUOTA'").arg(remesa)).toString(),
              "7210001");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 3);
    EXPECT_EQ(centimosDuraderos(QStringLiteral("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 7000);
    // saldo was read before generating, so the balance must rise by exactly the remittance total.
    EXPECT_EQ(centimosDuraderos("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), saldo + 7000);

    // The lists show it, with the receipts' accounts.
    EXPECT_EQ(w->qryDatos.fieldByName("CODREMESAS").asInteger(), remesa);
    // grTabla2 lists the receipts of the current remittance, which must be the new one. Its first
    // row shows no account text and its second a formatted IBAN.
    auto recibos = w.rejilla("grTabla2");
    ASSERT_EQ(recibos.filas(), 3);
    EXPECT_EQ(recibos.celda(0, 0), "CORTES GIL, EVA");
    EXPECT_EQ(recibos.celda(0, 1), "");
    EXPECT_EQ(recibos.celda(1, 1), "ES12 0049 1500-0511 2233 4455");
}

TEST_F(RemesasTest, AMistypedDateIsRefusedNamingItsFieldAndAWholeOneIsStoredAsTyped)
{
    // Each case types one date field. A non-empty mensaje is the expected error and means no
    // remittance must be written.
    struct Caso {
        const char *campo, *tecleado;
        const char *mensaje;  // empty: written with that date
        QDate fecha;
    };
    // 31/02 is no real day and 13 is no month, so both are refused. Dots and dashes as separators
    // are accepted and stored as that day.
    const Caso casos[] = {
        {"FECHAEMISION", "31/02/2026", "«31/02/2026» no es una fecha válida en «Fecha de Emision»", {}},
        {"FECHACARGO", "05/13/2026", "«05/13/2026» no es una fecha válida en «Fecha de Cargo»", {}},
        {"FECHACARGO", "17.12.2026", "", QDate(2026, 12, 17)},
        {"FECHAEMISION", "17-12-2026", "", QDate(2026, 12, 17)},
    };
    auto w = Abre();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const int antes = cuentaDuradera("SELECT COUNT(*) FROM REMESAS");
        guion.alAbrir("frmAltaRemesa", [&](QDialog &d) {
            auto a = prueba::conduce<TfrmAltaRemesa>(d);
            a.campo("TEXTOREMESA").teclea("cuotas");
            a.campo(QLatin1String(c.campo)).reemplaza(QLatin1String(c.tecleado));
            // The error is scripted before saving. The dialog must still be open after it, and
            // FlaTcxButton3 then closes it so the window's call returns.
            if (*c.mensaje)
                guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
            a.pulsa("FlaTcxButton2");
            if (*c.mensaje) {
                EXPECT_TRUE(a.abierta());
                a.pulsa("FlaTcxButton3");
            }
        });
        w.pulsa("dxBarLargeButton1");
        // Every scripted expectation must have been used, so the error message really appeared.
        EXPECT_EQ(guion.pendientes(), 0);
        if (*c.mensaje) {
            EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS"), antes);
            continue;
        }
        const int remesa = ultimaRemesa();
        EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS"), antes + 1);
        EXPECT_EQ(duradero(QStringLiteral("SELECT %1 FROM REMESAS WHERE CODREMESAS = %2").arg(QLatin1String(c.campo)).arg(remesa))
                      .toDate(),
                  c.fecha);
        // No receipt of the remittance may hold a different date in that field, compared as a
        // dd.MM.yyyy literal.
        EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND %2 <> '%3'")
                                     .arg(remesa)
                                     .arg(QLatin1String(c.campo))
                                     .arg(c.fecha.toString(QStringLiteral("dd.MM.yyyy")))),
                  0);
    }
}

TEST_F(RemesasTest, WithoutACollectionAccountNothingIsCreated)
{
    // A collection account code of 0 must make the window refuse with the warning below, and no
    // remittance may be written.
    ejecuta("UPDATE COMUNIDAD SET CODCUENTACOBRO = 0 WHERE CODIGO = 1");
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.espera("Antes de generar recibos debe grabar la cuenta bancaria de la asociación", mtWarning, mbOK, mrOk);
    w.pulsa("dxBarLargeButton1");
    EXPECT_EQ(entero("SELECT COUNT(*) FROM REMESAS"), 0);
}

TEST_F(RemesasTest, CancellingTheDialogLeavesNoRemittanceButTheMarksOfTodos)
{
    // Every member starts unmarked. Opening the dialog marks all five members of community 1, and
    // cancelling must leave those marks in place.
    ejecuta("UPDATE CLIENTES SET MARCA = 'N'");
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.alAbrir("frmAltaRemesa", [](QDialog &d) { prueba::conduce<TfrmAltaRemesa>(d).pulsa("FlaTcxButton3"); });
    w.pulsa("dxBarLargeButton1");
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS"), 0);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = 1 AND MARCA = 'S'"), 5);
}

TEST_F(RemesasTest, AFailureHalfWayLeavesNoRemittanceNoReceiptAndNoBalanceChange)
{
    // Adds members 200 to 294, 95 more, so with the fixture's five a remittance of everyone would
    // have 100 receipts.
    ejecuta("EXECUTE BLOCK AS DECLARE I INTEGER = 200; BEGIN WHILE (I < 295) DO BEGIN "
            "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, CODTIPOSOCIO, FECHAALTA, EUROCUOTA, REGIMENIVA, "
            "DIRSIGLA, DIR, POB, PROVINCIA, PAIS) VALUES (:I, 1, :I, 'SOCIO ' || :I, 1, '01.01.2024', 0, 2, 'CL', 'MAYOR', "
            "'SEVILLA', 'SEVILLA', 'ESPAÑA'); I = I + 1; END END");
    // ACTUALIZA_TABLAIMP runs before the update below, which sets concept 1 to 10 for the rows of
    // members from 200 on.
    prueba::ciclo::ejecuta(dm->datos, "ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    ejecuta("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 10 WHERE CODCONCEPTO = 1 AND CODSOCIO >= 200");
    // The exception is created and committed before the trigger that raises it, because a trigger
    // can only name an existing exception.
    ejecuta("CREATE EXCEPTION E_PRUEBA_RECIBO 'fallo de prueba en el recibo'");
    dm->transacion.commitRetaining();
    // The trigger refuses any receipt once its remittance already holds 49, so the 50th insert
    // fails partway through the 100.
    ejecuta("CREATE TRIGGER PRUEBA_FALLA_RECIBO FOR VOLUNTA BEFORE INSERT AS BEGIN "
            "IF ((SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = NEW.CODREMESAS) >= 49) THEN "
            "EXCEPTION E_PRUEBA_RECIBO; END");
    dm->transacion.commitRetaining();
    const qint64 saldo = saldoPendiente();
    auto w = Abre();
    // The error shown to the clerk must contain the exception's text.
    guion.esperaQueContenga("fallo de prueba en el recibo", mrOk);
    NuevaRemesa(w, {});  // "Todos": the 100 members
    // Nothing of the half-made remittance may survive. There must be no remittance, no receipt and
    // no balance change, and the window must come back usable: panel hidden, button enabled, list
    // empty.
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS"), 0);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM VOLUNTA"), 0);
    EXPECT_EQ(centimosDuraderos("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"), saldo);
    EXPECT_FALSE(w->pnContador->isVisible());
    EXPECT_TRUE(w.habilitado("dxBarLargeButton1"));
    EXPECT_EQ(w->qryDatos.recordCount(), 0);
}

TEST_F(RemesasTest, ARemittanceWithAReceiptPaidInTwoPartsIsUnpaidThenDeleted)
{
    const int remesa = remesaDe({101, 102});
    const int r = reciboDe(101, remesa);
    // Member 101's receipt is paid twice, 20 and then 10 euros, so the deletion must remove both
    // payments.
    cobra(dm->datos, r, 20);
    cobra(dm->datos, r, 10);
    dm->transacion.commitRetaining();
    auto w = Abre();
    // Deleting a remittance with paid receipts asks twice, reports the payments removed, then asks
    // the usual deletion question.
    guion.espera(QString::fromUtf8(kCobrados), mrYes);
    guion.espera(QString::fromUtf8(kAtencion), mrYes);
    guion.espera("Se han eliminado todos los cobros de la remesa", mtInformation, mbOK, mrOk);
    guion.espera(QString::fromUtf8(kEliminarRemesa), mrYes);
    w.pulsa("dxBarLargeButton3");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 0);
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), 0);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM COBRO_BASE"), 0);
}

TEST_F(RemesasTest, ARemittanceInAClosingIsRefused)
{
    const int remesa = remesaDe({101});
    // A closed closing that includes member 101's receipt blocks the deletion, so the remittance
    // must still exist afterwards.
    ejecuta("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, CERRADA) VALUES (1, 1, 'S')");
    m.ejecuta(QStringLiteral("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, CODREMESAS, "
                             "CODCOMUNIDAD) VALUES (1, %1, %2, 1)").arg(reciboDe(101, remesa)).arg(remesa));
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.espera("Este remesa no se puede eliminar porque tiene recibos que están incluidos en un cierre de ejercicio",
                 mtInformation, mbOK, mrOk);
    w.pulsa("dxBarLargeButton3");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 1);
}

TEST_F(RemesasTest, APaymentAnotherWorkstationMadeAfterTheListWasReadIsNotDeletedUnseen)
{
    const int remesa = remesaDe({101, 102});
    // The window reads its lists first. Another workstation then pays receipt 102 and commits, so
    // the loaded list still shows the receipt unpaid.
    auto w = Abre();
    {
        OtroPuesto b(m.bases().ficheroDatos());
        cobra(b.bd, reciboDe(102, remesa), 42.5);
        b.tr.commit();
    }
    // The paid-receipts question must still appear, so the check reads current data rather than
    // the loaded list. Answering No keeps both receipts and the 42.50 payment, read back as 4250
    // cents.
    guion.espera(QString::fromUtf8(kCobrados), mrNo);
    w.pulsa("dxBarLargeButton3");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), 2);
    EXPECT_EQ(centimosDuraderos(QStringLiteral("SELECT AEUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1")
                                    .arg(reciboDe(102, remesa))),
              4250);
}

TEST_F(RemesasTest, DeletingKeepsAnotherWorkstationsRemittanceBeingFilledAndPurgesAnOldEmptyOne)
{
    const int remesa = remesaDe({101});
    // Remittance 900 is old and has no receipts. 901 is dated today and is created by another
    // attachment.
    ejecuta("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FALTA, CODCOMUNIDAD, NUMERORECIBOS) "
            "VALUES (900, 'VIEJA VACIA', '01.01.2024', 1, 0)");
    dm->transacion.commitRetaining();
    OtroPuesto b(m.bases().ficheroDatos());
    prueba::ciclo::sql(b.bd, QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FALTA, CODCOMUNIDAD) "
                                            "VALUES (901, 'LLENANDOSE', CAST('TODAY' AS DATE), 1)"));
    // commitRetaining keeps that attachment's transaction open, as if the remittance's receipts
    // were still being written.
    b.tr.commitRetaining();  // the row is committed, its receipts are being written
    auto w = Abre();
    ASSERT_TRUE(w->qryDatos.locate("CODREMESAS", remesa));
    guion.espera(QString::fromUtf8(kEliminarRemesa), mrYes);
    w.pulsa("dxBarLargeButton3");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 0);
    // Deleting one remittance also purges 900, but it must keep 901.
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = 900"), 0);
    EXPECT_EQ(cuentaDuradera("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS = 901"), 1);
}

TEST_F(RemesasTest, TheGridButtonDeletesAnUnpaidReceiptOnlyAndLowersThePendingBalance)
{
    const int remesa = remesaDe({101, 102});
    auto w = Abre();
    const qint64 saldo = saldoPendiente();
    // Paid meanwhile by another workstation: refused.
    ASSERT_TRUE(w->qryDatos2.locate("CODCLIENTE", 102));
    {
        OtroPuesto b(m.bases().ficheroDatos());
        cobra(b.bd, reciboDe(102, remesa), 5);
        b.tr.commit();
    }
    guion.espera("No se puede eliminar el recibo actual porque está cobrado", mtError, mbOK, mrOk);
    w.pulsa("btnBorrar2");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), 2);

    ASSERT_TRUE(w->qryDatos2.locate("CODCLIENTE", 101));
    // Deleting the unpaid receipt of 101 asks the generic confirmation and lowers NUMERORECIBOS to
    // 1.
    guion.espera("¿Está seguro de eliminar el registro actual?", mrYes);
    w.pulsa("btnBorrar2");
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), 1);
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 1);
    // The 500 is the 5 euros paid on receipt 102 after saldo was read. The 4250 is what deleting
    // receipt 101 takes off.
    EXPECT_EQ(centimosDuraderos("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"),
              saldo - 4250 - 500);
}

TEST_F(RemesasTest, ModificarFechaMovesTheRemittanceAndTheListShowsIt)
{
    const int remesa = remesaDe({101, 102});
    auto w = Abre();
    // edFechaCargo gets a new charge date. Accepting asks for confirmation and then reports
    // success.
    guion.alAbrir("frmModificaFechas", [](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFechas>(d);
        f.control("edFechaCargo").reemplaza("15/03/2025");
        f.pulsa("bAceptar");
    });
    guion.espera("¿Está seguro de grabar los datos?", mrYes);
    guion.espera("El proceso ha finalizado correctamente", mtInformation, mbOK, mrOk);
    w.pulsa("bModificarFecha");
    EXPECT_EQ(w->windowTitle(), "Remesas") << "the caption the window has, without the association";
    // The list is reread, so the current remittance shows the new date, and both of its receipts
    // carry it.
    EXPECT_EQ(w->qryDatos.fieldByName("FECHACARGO").asDate(), QDate(2025, 3, 15));
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND "
                                            "FECHACARGO = '15.03.2025'").arg(remesa)),
              2);
}

// Re-dating a remittance also re-dates its receipts already collected: the question says
// how many, before the clerk answers.
TEST_F(RemesasTest, ModificarFechaSaysHowManyCollectedReceiptsItRedates)
{
    // Two of the three receipts are paid, so the confirmation must say 2 before it is answered.
    const int remesa = remesaDe({101, 102, 103});
    cobra(dm->datos, reciboDe(101, remesa), 20);
    cobra(dm->datos, reciboDe(102, remesa), 5);
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.alAbrir("frmModificaFechas", [](QDialog &d) {
        auto f = prueba::conduce<TfrmModificaFechas>(d);
        f.control("edFechaCargo").reemplaza("15/03/2025");
        f.pulsa("bAceptar");
        // If answering No leaves the dialog open, bCancelar closes it so the window's call
        // returns.
        if (f.abierta())
            f.pulsa("bCancelar");
    });
    guion.espera("Se cambiará también la fecha de cargo de 2 recibos ya cobrados de esta remesa. "
                 "¿Está seguro de grabar los datos?",
                 mtConfirmation, mbYesNo, mrNo);
    w.pulsa("bModificarFecha");
    // 10.03.2025 is the charge date the receipts got from remesaDe, and all three must keep it.
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1 AND "
                                            "FECHACARGO = '10.03.2025'").arg(remesa)),
              3) << "answered No: nothing changes";
}

TEST_F(RemesasTest, TheRemittancePrintoutListsItsReceipts)
{
    // RutaDatos points at a temporary folder that holds only the report template, so the printout
    // uses the file copied from the sources.
    QTemporaryDir carpeta;
    RutaDatos = carpeta.path();
    QDir().mkpath(carpeta.path() + QStringLiteral("/informes"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_Padron.fr3"),
                            carpeta.path() + QStringLiteral("/informes/aso_Padron.fr3")));
    remesaDe({101, 103});
    auto w = Abre();
    // The print entry and bEnviarMail must be enabled while a remittance is listed.
    EXPECT_TRUE(w->mImprimirRecibos->isEnabled());
    EXPECT_TRUE(w.habilitado("bEnviarMail"));
    // textoDelPrevio returns the text of the preview the action opens. 72,50 is the total written
    // with a decimal comma.
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("mImprimirRemesa"); });
    EXPECT_TRUE(texto.contains("ALONSO PEREZ, ANA")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("CORTES GIL, EVA")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("72,50")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("Total recibos: 2")) << qPrintable(texto);
}

// Ticks counted by the dialog's chooser: `marcados` of the 2,000 members are of one type.
struct CasoMarcas {
    const char *nombre;
    int marcados;
};

class MarcasTest : public RemesasTest, public ::testing::WithParamInterface<CasoMarcas> {};

TEST_P(MarcasTest, ExactlyTheTickedMembersAreCharged)
{
    const int marcados = GetParam().marcados;
    // Adds members 1000 to 2999, and those below 1000 + marcados get type 7. For 1499 that is
    // codes 1000 to 2498, and the rest get type 1.
    m.ejecuta(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 3000) DO BEGIN "
                             "INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, APEYNOM, CODTIPOSOCIO, FECHAALTA, "
                             "EUROCUOTA, REGIMENIVA, DIRSIGLA, DIR, POB, PROVINCIA, PAIS) VALUES (:I, 1, :I, "
                             "'SOCIO ' || :I, IIF(:I < %1, 7, 1), '01.01.2024', 0, 2, 'CL', 'MAYOR', 'SEVILLA', "
                             "'SEVILLA', 'ESPAÑA'); I = I + 1; END END").arg(1000 + marcados));
    // Type 7 gets the description PROTECTOR so the dialog's chooser can select it by that text.
    ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 7, 'PROTECTOR')");
    dm->transacion.commitRetaining();
    auto w = Abre();
    NuevaRemesa(w, QStringLiteral("PROTECTOR"));
    const int remesa = ultimaRemesa();
    // Exactly marcados receipts must be made, and none of them for a member of another type.
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS = %1").arg(remesa)), marcados);
    EXPECT_EQ(cuentaDuradera(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
                                            "WHERE V.CODREMESAS = %1 AND C.CODTIPOSOCIO <> 7").arg(remesa)),
              0);
}

// The name generator names each instance after its case's nombre.
INSTANTIATE_TEST_SUITE_P(Casos, MarcasTest,
                         ::testing::Values(CasoMarcas{"MilCuatrocientosNoventaYNueve", 1499},
                                           CasoMarcas{"MilSeiscientos", 1600}),
                         [](const ::testing::TestParamInfo<CasoMarcas> &i) { return std::string(i.param.nombre); });

}  // namespace

TEST_F(RemesasTest, TheMailEntriesOpenTheMailingOfThisRemittanceOrOfTheChosenOnes)
{
    const int remesa = remesaDe({101, 103});
    auto w = Abre();
    // The located remittance is the one mEnviarRemesa must pass. The handler keeps str_remesas and
    // rejects so nothing is sent, and the value is the code in single quotes.
    ASSERT_TRUE(w->qryDatos.locate(QStringLiteral("CODREMESAS"), remesa));
    QString remesas;
    guion.alAbrir(QStringLiteral("frmEnvioRecibos"), [&remesas](QDialog &d) {
        remesas = static_cast<TfrmEnvioRecibos &>(d).str_remesas;
        d.reject();
    });
    w.pulsa(QStringLiteral("mEnviarRemesa"));
    EXPECT_EQ(remesas, QStringLiteral("'%1'").arg(remesa));
    // Closing the selection without accepting opens no mailing.
    guion.alAbrir(QStringLiteral("frmSelecremesas"), [](QDialog &d) { prueba::conduce<TfrmSelecremesas>(d).pulsa(QStringLiteral("bCerrar")); });
    w.pulsa(QStringLiteral("mEnviarVarias"));
}
