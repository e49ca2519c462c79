// The one-off receipt of a member: its checks, what one "&Aceptar" writes (remittance,
// receipt with the member's data, concept lines and their accounting split, the pending
// figure) and that a failure part-way leaves nothing behind.
#include "receipts/frmGeneraRecibo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <ostream>

#include "FixturaRecibos.h"
#include "core/frmMensajes.h"
#include "platform/ui/DataControls.h"
#include "support/Ventana.h"

using prueba::FixturaRecibos;

namespace {

// Decodes as UTF-8 because the expected messages and names contain characters such as "¿", "á" and
// "Ñ".
QString Q(const char *t) { return QString::fromUtf8(t); }

// One of the dialog's four concept lines. An empty `concepto` means `rellena` leaves the whole
// line untouched, and an empty `cuenta` leaves the account unfilled.
struct Linea {
    const char *concepto = "";
    const char *importe = "";
    const char *cuenta = "";
};

class GeneraReciboTest : public FixturaRecibos {
protected:
    // Member 101's NIF is twelve characters long, so the receipt test can check that only the
    // first nine are carried onto the receipt.
    GeneraReciboTest()
    {
        // 101 domiciled without a holder, 102 domiciled with one, 103 pays at the office.
        m.ejecuta("UPDATE CLIENTES SET NIF = '12345678ZXYZ', REFDOMICI = '00000000101', TITULAR = NULL "
                  "WHERE CODIGO = 101");
        m.ejecuta("UPDATE CLIENTES SET TITULAR = 'BENITEZ E HIJOS SL' WHERE CODIGO = 102");
        // Commits the member changes, keeping the transaction open, before any dialog is opened.
        dm->transacion.commitRetaining();
    }

    // Fills the public fields a caller would set, reading the name in the program's own
    // transaction. It fixes the date at 15/04/2025, which is why the receipt's MESEMISION is
    // expected to be 4.
    prueba::Ventana<TfrmGeneraRecibo> abre(int socio)
    {
        auto w = prueba::abre<TfrmGeneraRecibo>();
        w->CodCliente = socio;
        w->NombreCliente = m.valorSinConfirmar(QStringLiteral("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = %1").arg(socio)).toString();
        w->edFecha->setText(QStringLiteral("15/04/2025"));
        return w;
    }
    // Fills a line's amount and account only when its concept is typed, because an empty concept
    // keeps them disabled. The amount uses `reemplaza` rather than `teclea`, so any text already
    // in the field is replaced instead of appended to.
    static void rellena(prueba::Ventana<TfrmGeneraRecibo> &w, const char *remesa, const std::array<Linea, 4> &lineas)
    {
        if (*remesa)
            w.control("edRemesa").teclea(Q(remesa));
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            if (!*lineas[i].concepto)
                continue;
            w.control("edConcepto" + n).teclea(Q(lineas[i].concepto));
            w.control("edImporte" + n).reemplaza(Q(lineas[i].importe));
            if (*lineas[i].cuenta)
                w.control("edCuenta" + n).teclea(Q(lineas[i].cuenta));
        }
    }
    qint64 pendiente() { return prueba::ciclo::centimos(bd(), "SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"); }
    // What the dialog wrote, in the program's transaction (the dialog leaves the commit to its caller).
    int nuevas()
    {
        // Leaving out the fixture's own remittance counts only what the dialog created: 0 means
        // nothing was written, 1 means one remittance.
        return m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS <> %1").arg(remesa)).toInt();
    }
    QVariant nuevo(const char *columna)
    {
        // Reads a column of the receipt in any remittance other than the fixture's. It is used
        // only after `nuevas()` has been asserted to be 1.
        return m.valorSinConfirmar(QStringLiteral("SELECT %1 FROM VOLUNTA WHERE CODREMESAS <> %2").arg(QLatin1String(columna)).arg(remesa));
    }
};

struct CasoRecibo {
    const char *nombre;
    int socio;
    const char *remesa;
    std::array<Linea, 4> lineas;
    const char *gastos;     // CODGASTO of the lines written, in order
    qint64 centimos;        // the receipt's total
    const char *total;      // as the dialog shows it
    // The expected holder on the receipt. In the cases below, 101 has no holder yet gets its own
    // name, 102 gets its holder, and 103, who pays at the office, gets an empty one.
    const char *titular;
    // The remittance text as stored and read back trimmed. The sixty-character case shows it cut
    // to the first fifty characters.
    const char *textoRemesa;
};

// Makes gtest print a failing case by its name instead of a byte dump of the struct.
void PrintTo(const CasoRecibo &c, std::ostream *os) { *os << c.nombre; }

class LineasReciboTest : public GeneraReciboTest, public ::testing::WithParamInterface<CasoRecibo> {};

TEST_P(LineasReciboTest, OneAcceptWritesTheReceiptOfTheLinesWithTheMembersData)
{
    const CasoRecibo &c = GetParam();
    const qint64 antes = pendiente();
    auto w = abre(c.socio);
    rellena(w, c.remesa, c.lineas);
    // The total is checked as the dialog formats it, before anything is accepted.
    EXPECT_EQ(w->edTotal->text(), Q(c.total));
    // The script answers the confirmation with Yes and then the success notice, in that order. The
    // confirmation text embeds the member's name and the formatted total.
    guion.espera(Q("¿Está seguro que desea generar un recibo a ") + w->NombreCliente + " por importe de " + Q(c.total) +
                     " Euros?",
                 mtConfirmation, mbYesNo, mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mtInformation, mbOK, mrOk);
    w.pulsa("bAceptar");
    EXPECT_FALSE(w.abierta());
    // Nothing committed by the dialog: another workstation sees it after the next commit.
    EXPECT_EQ(durable(QStringLiteral("SELECT COUNT(*) FROM REMESAS WHERE CODREMESAS <> %1").arg(remesa)).toInt(), 0);

    ASSERT_EQ(nuevas(), 1);
    const QString sql = QStringLiteral("SELECT %1 FROM REMESAS WHERE CODREMESAS <> %2");
    EXPECT_EQ(m.valorSinConfirmar(sql.arg("TRIM(TEXTOREMESA)").arg(remesa)).toString(), Q(c.textoRemesa));
    EXPECT_EQ(m.valorSinConfirmar(sql.arg("NUMERORECIBOS").arg(remesa)).toInt(), 1);
    // The remittance total, the receipt amount and the rise in the pending figure must all equal
    // the sum of the lines.
    EXPECT_EQ(prueba::ciclo::centimos(bd(), sql.arg("EUROTOTAL").arg(remesa)), c.centimos);
    EXPECT_EQ(prueba::ciclo::centimos(bd(), QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODREMESAS <> %1").arg(remesa)),
              c.centimos);
    EXPECT_EQ(pendiente() - antes, c.centimos);

    // The member's data as the receipt carries them.
    const QString socio = QStringLiteral("SELECT %1 FROM CLIENTES WHERE CODIGO = %2");
    EXPECT_EQ(nuevo("CODCLIENTE").toInt(), c.socio);
    // The receipt carries only the first nine characters of the member's NIF.
    EXPECT_EQ(nuevo("NIF").toString(), m.valorSinConfirmar(socio.arg("NIF").arg(c.socio)).toString().left(9));
    EXPECT_EQ(nuevo("PAIS").toString(), Q("ESPAÑA"));
    EXPECT_EQ(nuevo("DEPARTAMENTO").toString(), m.valorSinConfirmar(socio.arg("CODIGOSOCIO").arg(c.socio)).toString());
    EXPECT_EQ(nuevo("COALESCE(TITULAR, '')").toString(), Q(c.titular));
    EXPECT_EQ(nuevo("COALESCE(BANCO, '')").toString(), m.valorSinConfirmar(socio.arg("COALESCE(BANCO, '')").arg(c.socio)).toString());
    EXPECT_EQ(nuevo("COALESCE(REFDOMICI, '')").toString(),
              m.valorSinConfirmar(socio.arg("COALESCE(REFDOMICI, '')").arg(c.socio)).toString());
    EXPECT_EQ(nuevo("POBLACION").toString(), "SEVILLA");
    EXPECT_EQ(nuevo("CODCUENTACOBRO").toInt(), 1);
    // The month is 4 because `abre` sets the date to 15/04/2025.
    EXPECT_EQ(nuevo("MESEMISION").toInt(), 4);
    EXPECT_FALSE(nuevo("REFRECIBO").toString().trimmed().isEmpty());

    // One concept line and one accounting line per amount, numbered by the dialog's line.
    const QString lineas = QStringLiteral(
        "SELECT LIST(G.CODGASTO, ' ') FROM (SELECT G.CODGASTO FROM ATRIVAR_GASTOS G JOIN ATRIVAR_R R "
        "ON R.CODTRIVAR_R = G.CODTRIVAR_R JOIN VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION "
        "WHERE V.CODREMESAS <> %1 AND G.EUROIMPORTE = R.EUROIMPORTE AND G.DESCRIPCION = R.DESCONCEPTO "
        "ORDER BY G.CODGASTO) G").arg(remesa);
    EXPECT_EQ(m.valorSinConfirmar(lineas).toString(), Q(c.gastos));
}

// Sixty characters; the remittance keeps the first fifty, ending at "TEJADO".
const char *const kSesenta = "CUOTA EXTRAORDINARIA PARA LA REPARACION DEL TEJADO DEL LOCAL";

// Worked cases: 50 and -10 give 40,00 (4000 cents); "1234,5" is shown as "1.234,50" (123450
// cents); "12.5" typed with a point is read as 12,50 (1250 cents).
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasReciboTest,
    ::testing::Values(
        CasoRecibo{"ConceptosUnoYTres", 101, "RECIBO SUELTO",
                   {{{"CUOTA EXTRA", "25", "7210001"}, {}, {"MATERIAL", "15", "7590001"}, {}}},
                   "1 3", 4000, "40,00", "ALONSO PEREZ, ANA", "RECIBO SUELTO"},
        CasoRecibo{"CincuentaYMenosDiez", 102, "AJUSTE",
                   {{{"CUOTA", "50", "7210001"}, {"DESCUENTO", "-10", "7210001"}, {}, {}}},
                   "1 2", 4000, "40,00", "BENITEZ E HIJOS SL", "AJUSTE"},
        CasoRecibo{"ConceptoConCuentaYCero", 103, "VARIOS",
                   {{{"CUOTA", "30", "7210001"}, {"REGALO", "0", "7590001"}, {}, {}}},
                   "1", 3000, "30,00", "", "VARIOS"},
        CasoRecibo{"RemesaDeSesentaCaracteres", 101, kSesenta, {{{"DERRAMA", "20", "7210001"}, {}, {}, {}}}, "1", 2000,
                   "20,00", "ALONSO PEREZ, ANA", "CUOTA EXTRAORDINARIA PARA LA REPARACION DEL TEJADO"},
        CasoRecibo{"MilDoscientosTreintaYCuatroConCincuenta", 103, "OBRAS",
                   {{{"DERRAMA", "1234,5", "7210001"}, {}, {}, {}}}, "1", 123450, "1.234,50", "", "OBRAS"},
        CasoRecibo{"UnPuntoTecleadoEsLaComaDecimal", 103, "OBRAS",
                   {{{"DERRAMA", "12.5", "7210001"}, {}, {}, {}}}, "1", 1250, "12,50", "", "OBRAS"}),
    [](const ::testing::TestParamInfo<CasoRecibo> &i) { return std::string(i.param.nombre); });

struct CasoCheck {
    const char *nombre;
    const char *fecha;
    const char *remesa;
    std::array<Linea, 4> lineas;
    const char *mensaje;
    int tipo;
};

void PrintTo(const CasoCheck &c, std::ostream *os) { *os << c.nombre; }

class ChecksReciboTest : public GeneraReciboTest, public ::testing::WithParamInterface<CasoCheck> {};

// For every check the scripted message must appear with its type, the dialog stays open, and no
// remittance is written.
TEST_P(ChecksReciboTest, EachCheckStopsWithItsMessageAndWritesNothing)
{
    const CasoCheck &c = GetParam();
    auto w = abre(101);
    w->edFecha->setText(Q(c.fecha));
    rellena(w, c.remesa, c.lineas);
    guion.espera(Q(c.mensaje), c.tipo, mbOK, mrOk);
    w.pulsa("bAceptar");
    EXPECT_TRUE(w.abierta());
    EXPECT_EQ(nuevas(), 0);
}

const Linea kConCuenta{"CUOTA", "10", "7210001"};
const Linea kSinCuenta{"CUOTA", "10", ""};

// When both the first and second lines lack an account, the message names the first line, so the
// first failing line is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Casos, ChecksReciboTest,
    ::testing::Values(
        CasoCheck{"SinFecha", "", "R", {{kConCuenta, {}, {}, {}}}, "Debe introducir la fecha del recibo", mtError},
        CasoCheck{"TotalCero", "15/04/2025", "R", {{{"CUOTA", "10", "7210001"}, {"DTO", "-10", "7210001"}, {}, {}}},
                  "El recibo debe tener importe", mtInformation},
        CasoCheck{"SinRemesa", "15/04/2025", "", {{kConCuenta, {}, {}, {}}}, "Debe indicar el texto de la remesa",
                  mtInformation},
        CasoCheck{"SinCuentaPrimero", "15/04/2025", "R", {{kSinCuenta, kSinCuenta, {}, {}}},
                  "Debe indicar la cuenta contable del primer concepto", mtInformation},
        CasoCheck{"SinCuentaSegundo", "15/04/2025", "R", {{kConCuenta, kSinCuenta, {}, {}}},
                  "Debe indicar la cuenta contable del segundo concepto", mtInformation},
        CasoCheck{"SinCuentaTercero", "15/04/2025", "R", {{kConCuenta, {}, kSinCuenta, {}}},
                  "Debe indicar la cuenta contable del tercer concepto", mtInformation},
        CasoCheck{"SinCuentaCuarto", "15/04/2025", "R", {{kConCuenta, {}, {}, kSinCuenta}},
                  "Debe indicar la cuenta contable del  cuarto concepto", mtInformation},
        CasoCheck{"UnaCuentaTecleadaQueNoEstaEnElPlan", "15/04/2025", "R", {{{"CUOTA", "10", "62999999"}, {}, {}, {}}},
                  "La cuenta contable del primer concepto no está dada de alta en el plan contable", mtError},
        CasoCheck{"UnaCuentaConLetras", "15/04/2025", "R", {{kConCuenta, {"MATERIAL", "5", "759OOO1"}, {}, {}}},
                  "La cuenta contable del segundo concepto no está dada de alta en el plan contable", mtError},
        CasoCheck{"LaCuartaCuentaSinUnDigito", "15/04/2025", "R", {{kConCuenta, {}, {}, {"MATERIAL", "5", "759000"}}},
                  "La cuenta contable del cuarto concepto no está dada de alta en el plan contable", mtError},
        CasoCheck{"UnImporteDeLineaQueNoSeLee", "15/04/2025", "R", {{kConCuenta, {"MATERIAL", "1,2,3", "7210001"}, {}, {}}},
                  "«1,2,3» no es un número válido en «Importe del concepto 2»", mtError},
        CasoCheck{"UnaFechaImposible", "31/02/2025", "R", {{kConCuenta, {}, {}, {}}},
                  "«31/02/2025» no es una fecha válida en «Fecha»", mtError}),
    [](const ::testing::TestParamInfo<CasoCheck> &i) { return std::string(i.param.nombre); });

// After the rejected account, focus lands on the first line's account field. Correcting it and
// accepting again on the same window writes exactly one remittance, and every scripted message is
// used up.
TEST_F(GeneraReciboTest, AnAccountNotInTheChartIsFocusedToBeCorrectedAndThenTheReceiptIsWritten)
{
    auto w = abre(101);
    rellena(w, "R", {{{"CUOTA", "10", "62999999"}, {}, {}, {}}});
    guion.espera(Q("La cuenta contable del primer concepto no está dada de alta en el plan contable"), mrOk);
    w.pulsa("bAceptar");
    EXPECT_EQ(QApplication::focusWidget(), w->edCuenta[0]);
    EXPECT_EQ(nuevas(), 0);
    w.control("edCuenta1").reemplaza("7210001");
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mrOk);
    w.pulsa("bAceptar");
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(nuevas(), 1);
}

// The second line starts disabled. Emptying its concept disables the amount and the account
// button, clears the account, and drops the total from 12,50 back to 0,00.
TEST_F(GeneraReciboTest, EmptyingAConceptClearsAndDisablesItsAmountAndAccount)
{
    auto w = abre(101);
    EXPECT_FALSE(w->edImporte[1]->isEnabled());
    w.control("edConcepto2").teclea("CUOTA");
    w.control("edImporte2").reemplaza("12,5");
    w.control("edCuenta2").teclea("7210001");
    EXPECT_TRUE(w->edCuenta[1]->isEnabled());
    EXPECT_EQ(w->edTotal->text(), "12,50");
    EXPECT_EQ(w->edConcepto[1]->text(), "CUOTA");
    w.control("edConcepto2").reemplaza("");
    EXPECT_FALSE(w->edImporte[1]->isEnabled());
    EXPECT_FALSE(w->bCuenta[1]->isEnabled());
    EXPECT_EQ(w->edCuenta[1]->text(), "");
    EXPECT_EQ(w->edTotal->text(), "0,00");
}

// Answering No keeps the dialog open with nothing written.
TEST_F(GeneraReciboTest, NoAtTheConfirmationWritesNothing)
{
    auto w = abre(101);
    rellena(w, "R", {{kConCuenta, {}, {}, {}}});
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrNo);
    w.pulsa("bAceptar");
    EXPECT_TRUE(w.abierta());
    EXPECT_EQ(nuevas(), 0);
}

TEST_F(GeneraReciboTest, AFailurePartWayLeavesNothingAndASecondAcceptWritesOneReceipt)
{
    // The trigger makes every insert into ATRIVAR_GASTOS fail, so the write stops after the
    // remittance, receipt and concept rows may already have gone in. The checks below require all
    // of them, and the pending figure, to be unchanged.
    m.ejecuta("CREATE EXCEPTION E_PRUEBA_REPARTO 'reparto rechazado'");
    m.ejecuta("CREATE TRIGGER PRUEBA_ATRIVAR_GASTOS FOR ATRIVAR_GASTOS ACTIVE BEFORE INSERT AS "
              "BEGIN EXCEPTION E_PRUEBA_REPARTO; END");
    dm->transacion.commitRetaining();
    const qint64 antes = pendiente();
    auto w = abre(101);
    rellena(w, "R", {{kConCuenta, {}, {}, {}}});
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrYes);
    guion.esperaQueContenga(Q("Ha ocurrido el siguente error: "), mrOk);
    w.pulsa("bAceptar");
    EXPECT_TRUE(w.abierta());
    EXPECT_EQ(nuevas(), 0);
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS <> %1").arg(remesa)).toInt(), 0);
    // '15.04.2025' is the date that `abre` typed, so this finds any concept line of a receipt for
    // 101 from this attempt.
    EXPECT_EQ(m.valorSinConfirmar("SELECT COUNT(*) FROM ATRIVAR_R R JOIN VOLUNTA V ON V.CODRECAUDACION = R.CODRECAUDACION "
                      "WHERE V.CODCLIENTE = 101 AND V.FECHAEMISION = '15.04.2025'").toInt(), 0);
    EXPECT_EQ(pendiente(), antes);

    // Once the trigger is dropped, a second accept on the same window writes one remittance and
    // one receipt, and the pending figure rises by 1000 cents.
    m.ejecuta("DROP TRIGGER PRUEBA_ATRIVAR_GASTOS");
    dm->transacion.commitRetaining();
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mrOk);
    w.pulsa("bAceptar");
    EXPECT_EQ(nuevas(), 1);
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODREMESAS <> %1").arg(remesa)).toInt(), 1);
    EXPECT_EQ(pendiente() - antes, 1000);
}

// While the receipt's step is open nothing else of the program runs: another window's
// commit in between would end the step's savepoint, and a failure after it would then
// leave half a receipt.
TEST_F(GeneraReciboTest, NothingElseOfTheProgramRunsWhileTheReceiptIsBeingWritten)
{
    auto w = abre(101);
    rellena(w, "R", {{kConCuenta, {}, {}, {}}});
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mrOk);
    bool dentroDelPaso = false;
    QTimer otraVentana;
    otraVentana.setInterval(0);
    // An interval of zero fires whenever the event loop gets control, so a savepoint seen open
    // during any such turn sets the flag, and the test fails.
    QObject::connect(&otraVentana, &QTimer::timeout, [&] { dentroDelPaso = dentroDelPaso || dm->transacion.inSavepoint(); });
    otraVentana.start();
    w.pulsa("bAceptar");
    otraVentana.stop();
    EXPECT_FALSE(dentroDelPaso);
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(nuevas(), 1);
}

TEST_F(GeneraReciboTest, AnAssociationWithoutAFiguresRowStillGetsThePendingAmount)
{
    m.ejecuta("DELETE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1");
    // With the figures row deleted, the baseline is summed straight from the association's pending
    // movements.
    const qint64 antes = prueba::ciclo::centimos(bd(), "SELECT SUM(IMPORTE) FROM SALDO_PENDIENTE_MVTO WHERE CODCOMUNIDAD = 1");
    auto w = abre(101);
    rellena(w, "R", {{kConCuenta, {}, {}, {}}});
    guion.espera(Q("¿Está seguro que desea generar un recibo a ALONSO PEREZ, ANA por importe de 10,00 Euros?"), mrYes);
    guion.espera(Q("El recibo se ha generado correctamente"), mrOk);
    w.pulsa("bAceptar");
    // The figure is the sum of the association's movements: a figures row made later shows it.
    m.ejecuta("INSERT INTO CUENTAS_COMUNIDAD (CODCOMUNIDAD) VALUES (1)");
    EXPECT_EQ(pendiente() - antes, 1000);
}

}  // namespace
