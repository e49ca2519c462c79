// The associations window driven as a person would, with scripted answers.
#include "members/frmAsociacion.h"
#include "receipts/frmRecibosSocio.h"
#include "core/Ajustes.h"
#include "core/CarpetasAdjuntos.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/FolderView.h"
#include "platform/ui/RichTextEditor.h"

#include "FixturaSocios.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Shown when an association is saved without a collection account.
const char *const kSinCuenta = "Debe indicar cuenta bancaria";

class AsociacionTest : public ::testing::Test {
protected:
    AsociacionTest()
    {
        CreaSociosPrueba(m);
        // Accounts 5 and 3 of association 1 (the lowest is 3); association 2 has none.
        m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                  "CUENTA2, CUENTA3, SUFIJO) VALUES (5, 1, 'ES91', '2100', '1500', '12', '3456789012', '1234', '5678', "
                  "'9012', '001')");
        m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                  "CUENTA2, CUENTA3, SUFIJO) VALUES (3, 1, 'ES12', '0049', '0001', '11', '2222222222', '1122', '2222', "
                  "'2222', '001')");
        // Association 1 collects from account 5 and uses the fee method IMPORTE MANUAL;
        // association 2 has no collection account.
        m.ejecuta("UPDATE COMUNIDAD SET PROVINCIA = 'SEVILLA', CODCUENTACOBRO = 5, ORDENANZA = 'IMPORTE MANUAL' "
                  "WHERE CODIGO = 1");
        m.ejecuta("UPDATE COMUNIDAD SET PROVINCIA = 'GRANADA' WHERE CODIGO = 2");
        // With the generator at 4, the next association takes code 5.
        m.ejecuta("SET GENERATOR GEN_COMUNIDAD TO 4");
    }

    // All associations are loaded and the current row moved to `codigo`. A code that is not found
    // fails the test, but the window is still returned.
    prueba::Ventana<TfrmAsociacion> Abre(int codigo = 1)
    {
        auto w = prueba::abre<TfrmAsociacion>();
        w->Abre();
        EXPECT_TRUE(w->qryDatos.locate("CODIGO", codigo));
        return w;
    }
    QVariant valor(const char *sql) { return m.valor(QString::fromUtf8(sql)); }
    // Expects the kGrabarCambios question, answers Yes and presses save.
    void graba(prueba::Conductor &w)
    {
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
    }

    // Temporary folder used for the reports and the attachments.
    prueba::CarpetaTemporal carpeta;
    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(AsociacionTest, ANewAssociationTakesTheNextCodeAndItsDefaults)
{
    auto w = Abre();
    w->PageControl1->setCurrentIndex(1);
    // Inserting jumps back to the first page and puts the focus on the name.
    w.pulsa("btnInsert");
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w->edNombre));
    auto &q = w->qryDatos;
    // 5 follows the generator set to 4 in the fixture.
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 5);
    EXPECT_EQ(q.fieldByName("RETENCIONES").asString(), "N");
    EXPECT_EQ(q.fieldByName("FECHAINICIO").asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName("TIPOFACTURACION").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("TIPOLIQUIDACION").asInteger(), 6);
    EXPECT_EQ(q.fieldByName("ORDENANZA").asString(), "IMPORTE MANUAL");

    // Page changes are refused while the new row is open.
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
}

// Each missing field stops the save with its message and the focus on that field.
struct CasoValidacion {
    const char *nombre;
    const char *limpia;   // the column emptied
    const char *mensaje;
    const char *foco;     // object name of the focused edit
};

// Runs each CasoValidacion through the fixture of AsociacionTest.
class ValidacionAsociacionTest : public AsociacionTest, public ::testing::WithParamInterface<CasoValidacion> {};

TEST_P(ValidacionAsociacionTest, AMissingFieldShowsItsMessageAndFocusesIt)
{
    const CasoValidacion &c = GetParam();
    auto w = Abre();
    w->qryDatos.edit();
    // Only one column is emptied, so the message shown is that of this field.
    w->qryDatos.fieldByName(QLatin1String(c.limpia)).setValue(QString());
    // These messages are of the information type with an OK button.
    guion.espera(QString::fromUtf8(c.mensaje), mtInformation, mbOK, mrOk);
    w.pulsa("btnpost");
    // The refused save keeps the row in Edit, and the focus goes to the edit named in the case.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.foco);
}

// The three address columns share one message and differ only in the focused edit. `nombre`
// becomes the name of each test.
INSTANTIATE_TEST_SUITE_P(
    Campos, ValidacionAsociacionTest,
    ::testing::Values(CasoValidacion{"SinNombre", "NOMBRE", "Debe indicar el nombre de la Asociación", "edNombre"},
                      CasoValidacion{"SinSigla", "DIRSIGLA", "Debe indicar la dirección de la Asociación ( Sigla,via y número )", "edSigla"},
                      CasoValidacion{"SinVia", "DIR", "Debe indicar la dirección de la Asociación ( Sigla,via y número )", "edDir"},
                      CasoValidacion{"SinNumero", "DIRNUM", "Debe indicar la dirección de la Asociación ( Sigla,via y número )", "edNumero"},
                      CasoValidacion{"SinMunicipio", "POB", "Debe indicar el municipio de la Asociación", "edPob"},
                      CasoValidacion{"SinProvincia", "PROVINCIA", "Debe indicar la provincia de la Asociación", "edProvincia"}),
    [](const auto &info) { return std::string(info.param.nombre); });

TEST_F(AsociacionTest, WithoutACollectionAccountThePickerOpensAndCancellingTakesTheLowestOrZero)
{
    // Without a collection account the save cannot pass its account check.
    m.ejecuta("UPDATE COMUNIDAD SET CODCUENTACOBRO = NULL");
    auto w = Abre();
    // The amount is typed with a comma and read as 120.5.
    w.campo("HONORARIOS").reemplaza("120,50");
    guion.espera(QString::fromUtf8(kSinCuenta), mtInformation, mbOK, mrOk);
    guion.alAbrir("frmCuentasCli", [](QDialog &d) { prueba::conduce<QDialog>(d).cierra(); });
    // The save shows kSinCuenta, then opens the frmCuentasCli picker, which is closed without a
    // choice. Association 1 has accounts 5 and 3, so 3 is taken.
    w.pulsa("btnpost");
    // The edit was posted before the picker, and the lowest account is taken.
    EXPECT_DOUBLE_EQ(valor("SELECT HONORARIOS FROM COMUNIDAD WHERE CODIGO = 1").toDouble(), 120.5);
    EXPECT_EQ(w->qryDatos.fieldByName("CODCUENTACOBRO").asInteger(), 3);
    graba(w);
    EXPECT_EQ(valor("SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = 1").toInt(), 3);

    // Without accounts it becomes 0, which counts as none for a receipt.
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 2));
    guion.alAbrir("frmCuentasCli", [](QDialog &d) { prueba::conduce<QDialog>(d).cierra(); });
    // bCuentaCobro opens the same picker directly. Association 2 has no accounts, so closing it
    // sets 0.
    w.pulsa("bCuentaCobro");
    EXPECT_EQ(w->qryDatos.fieldByName("CODCUENTACOBRO").asInteger(), 0);
    graba(w);
    EXPECT_EQ(valor("SELECT CODCUENTACOBRO FROM COMUNIDAD WHERE CODIGO = 2").toInt(), 0);
    w->PageControl2->setCurrentIndex(1);
    // A receipt for the first member of an association whose account is 0 is refused with this
    // message.
    w.rejilla("grSocios").selecciona(0);
    guion.espera(QStringLiteral("Debe indicar la cuenta bancaria de la asociación"), mtInformation, mbOK, mrOk);
    w->bGeneraReciboClick();
}

// What the clerk saves in an association: a CIF with a wrong check digit, or a collection
// account that another association has too, is asked about (and not saved on No); a
// stored one is not asked about again.
struct CasoAsociacion {
    const char *nombre;
    int asociacion;
    const char *cif;       // typed; nullptr: left as stored
    int cuenta;            // the collection account chosen; 0: left as stored
    const char *pregunta;  // nullptr: saved without a question
    int respuesta;
    const char *guardado;  // NIF|CODCUENTACOBRO in the database afterwards
};

// gtest prints a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const CasoAsociacion &c, std::ostream *os)
{
    *os << c.nombre;
}

class GrabaAsociacionTest : public AsociacionTest, public ::testing::WithParamInterface<CasoAsociacion> {
protected:
    GrabaAsociacionTest()
    {
        // Account 7 of association 2 is account 5 of association 1 again; 8 is its own.
        m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                  "CUENTA2, CUENTA3, SUFIJO) VALUES (7, 2, 'ES91', '2100', '1500', '12', '3456789012', '1234', '5678', "
                  "'9012', '001')");
        m.ejecuta("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SUCURSAL, DC, CUENTA, CUENTA1, "
                  "CUENTA2, CUENTA3, SUFIJO) VALUES (8, 2, 'ES12', '0049', '0001', '11', '3333333333', '1133', '3333', "
                  "'3333', '001')");
        // Association 2 collects from its own account 8.
        m.ejecuta("UPDATE COMUNIDAD SET CODCUENTACOBRO = 8 WHERE CODIGO = 2");
    }
};

TEST_P(GrabaAsociacionTest, AWrongCifOrASharedAccountIsAskedAboutBeforeSaving)
{
    const CasoAsociacion &c = GetParam();
    auto w = Abre(c.asociacion);
    w->qryDatos.edit();
    if (c.cif)
        w->qryDatos.fieldByName("NIF").setValue(QString::fromUtf8(c.cif));
    if (c.cuenta)
        w->qryDatos.fieldByName("CODCUENTACOBRO").setValue(c.cuenta);
    // Changing HONORARIOS makes sure there is always something to save, whatever the case leaves
    // alone.
    w->qryDatos.fieldByName("HONORARIOS").setValue(99.0);
    // The case's question comes first. The save question follows only when there is no question or
    // it is answered Yes.
    if (c.pregunta)
        guion.espera(QString::fromUtf8(c.pregunta), mtWarning, mbYesNo, c.respuesta);
    if (!c.pregunta || c.respuesta == mrYes)
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    // No expected message is left unanswered, and none extra was asked.
    EXPECT_EQ(guion.pendientes(), 0);
    // NIF and account are read back as "NIF|account"; a null NIF reads as empty and a null account
    // as 0.
    const QString guardado =
        valor(QStringLiteral("SELECT TRIM(COALESCE(NIF, '')) || '|' || COALESCE(CODCUENTACOBRO, 0) FROM COMUNIDAD "
                             "WHERE CODIGO = %1").arg(c.asociacion).toUtf8().constData()).toString();
    EXPECT_EQ(guardado.toStdString(), c.guardado);
    // Answering No keeps the edit open, with the typed values still unsaved.
    if (c.pregunta && c.respuesta == mrNo)
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
}

// The sample data store G41000001 for association 1 and G18000002 for association 2. Account 7 of
// association 2 has the same numbers as account 5 of association 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, GrabaAsociacionTest,
    ::testing::Values(
        CasoAsociacion{"ACifWithAWrongDigitAnsweredNoSavesNothing", 1, "G41000002", 0,
                       "El CIF G41000002 no es correcto: su dígito de control es 1. ¿Desea grabarlo así?", mrNo,
                       "G41000001|5"},
        CasoAsociacion{"ACifWithAWrongDigitAnsweredYesIsSaved", 1, "G41000002", 0,
                       "El CIF G41000002 no es correcto: su dígito de control es 1. ¿Desea grabarlo así?", mrYes,
                       "G41000002|5"},
        CasoAsociacion{"ARightCifIsSavedWithoutAQuestion", 1, "G41000001", 0, nullptr, 0, "G41000001|5"},
        CasoAsociacion{"AStoredWrongCifIsNotAskedAboutAgain", 2, nullptr, 0, nullptr, 0, "G18000002|8"},
        CasoAsociacion{"AnAccountAnotherAssociationHasAnsweredNoSavesNothing", 2, nullptr, 7,
                       "La cuenta bancaria ES91 2100 1500 1234 5678 9012 es también de la asociación BARRIO ALTO. "
                       "¿Desea grabarla?",
                       mrNo, "G18000002|8"},
        CasoAsociacion{"AnAccountAnotherAssociationHasAnsweredYesIsSaved", 2, nullptr, 7,
                       "La cuenta bancaria ES91 2100 1500 1234 5678 9012 es también de la asociación BARRIO ALTO. "
                       "¿Desea grabarla?",
                       mrYes, "G18000002|7"},
        CasoAsociacion{"AStoredSharedAccountIsNotAskedAboutAgain", 1, nullptr, 0, nullptr, 0, "G41000001|5"},
        CasoAsociacion{"AnAccountOfItsOwnIsSavedWithoutAQuestion", 1, nullptr, 3, nullptr, 0, "G41000001|3"}),
    [](const ::testing::TestParamInfo<CasoAsociacion> &i) { return std::string(i.param.nombre); });

TEST_F(AsociacionTest, GeneraReciboIndividualOpensTheReceiptsOfTheMemberMarked)
{
    auto w = Abre();
    w->PageControl2->setCurrentIndex(1);
    auto socios = w.rejilla("grSocios");
    ASSERT_GE(socios.filas(), 2);
    // Marks the second row of the members grid. The receipt window must open for that member, by
    // title and by member code.
    socios.selecciona(1);
    const QString nombre = w->qryPropietarios.fieldByName("APEYNOM").asString();
    const int codigo = w->qryPropietarios.fieldByName("CODIGO").asInteger();
    guion.alAbrir("frmRecibosInmueble", [&](QDialog &d) {
        auto r = prueba::conduce<TfrmRecibosInmueble>(d);
        EXPECT_EQ(r->windowTitle(), "Listado de Recibos del socio: " + nombre);
        EXPECT_EQ(r->codigocliente, codigo);
        r.cierra();
    });
    EXPECT_TRUE(w.control("bGeneraRecibo").widget()->isEnabled());
    w.control("bGeneraRecibo").pulsa();
}

TEST_F(AsociacionTest, StoredRtfNotesOpenAsRichTextAndAreSavedBackAsHtml)
{
    // The notes are stored as RTF with a bold word.
    m.ejecuta("UPDATE COMUNIDAD SET OBSERVACIONES = '{\\rtf1\\ansi Junta en {\\b marzo}.}' WHERE CODIGO = 1");
    auto w = Abre();
    // Opened, they read as plain text without the RTF codes.
    EXPECT_EQ(w->edObservaciones->editor()->toPlainText(), "Junta en marzo.");
    w->edObservaciones->editor()->setFocus();
    QTest::keyClicks(w->edObservaciones->editor(), " Hola");
    // The first key in the notes puts the association into Edit.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit) << "a key in the notes starts the edit";
    graba(w);
    const QString guardado = valor("SELECT OBSERVACIONES FROM COMUNIDAD WHERE CODIGO = 1").toString();
    // Saved back as HTML, with the bold run kept as a font-weight style and no RTF braces.
    EXPECT_TRUE(guardado.contains("<html")) << guardado.toStdString();
    EXPECT_FALSE(guardado.contains("{\\"));
    EXPECT_TRUE(guardado.contains("font-weight")) << "the bold run is kept";
    EXPECT_TRUE(w->edObservaciones->editor()->toPlainText().contains("Hola"));
}

TEST_F(AsociacionTest, NotesTypedBeforeTheAccountPickerReachTheDatabase)
{
    auto w = Abre();
    w->edObservaciones->editor()->setFocus();
    QTest::keyClicks(w->edObservaciones->editor(), "Notas nuevas");
    guion.alAbrir("frmCuentasCli", [](QDialog &d) { prueba::conduce<QDialog>(d).cierra(); });
    // Opening the account picker first posts the notes typed so far. After the refresh the editor
    // still shows them.
    w.pulsa("bCuentaCobro");
    EXPECT_TRUE(valor("SELECT OBSERVACIONES FROM COMUNIDAD WHERE CODIGO = 1").toString().contains("Notas nuevas"));
    EXPECT_EQ(w->edObservaciones->editor()->toPlainText(), "Notas nuevas") << "the refresh kept the typed text";
}

TEST_F(AsociacionTest, AddingMembersBringsTheFeesUpToDate)
{
    // One active fee concept, with 33.25 set for member 2.
    m.ejecuta("INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
              "VALUES (1, 1, 'CUOTA', '7210001', 'S')");
    m.ejecuta("INSERT INTO COMUNIDAD_CONCEPTO_IMPORTES (CODCOMUNIDAD, CODCONCEPTO, CODSOCIO, EUROCONCEPTO) "
              "VALUES (1, 1, 2, 33.25)");
    auto w = Abre();
    w->PageControl2->setCurrentIndex(1);
    // bAnadirSocios opens frmSocios; once it is closed, the members grid is read again.
    guion.alAbrir("frmSocios", [](QDialog &d) { prueba::conduce<QDialog>(d).cierra(); });
    w.pulsa("bAnadirSocios");
    auto socios = w.rejilla("grSocios");
    ASSERT_EQ(socios.filas(), 3);
    // Column 1 holds the name, column 3 the bank account (empty for member 2) and column 4 the
    // fee.
    EXPECT_EQ(socios.celda(1, 1), "BRAVO RUIZ, LUIS");
    EXPECT_EQ(socios.celda(1, 4), "33,25");
    EXPECT_EQ(socios.celda(0, 3), "ES91 2100 1500 1234 5678 9012345678");
    EXPECT_EQ(socios.celda(1, 3), "");
}

TEST_F(AsociacionTest, LoadingTheFeeTableOpensItThenShowsTheFeesAsTheProcedureLeftThem)
{
    m.ejecuta("INSERT INTO COMUNIDAD_CONCEPTOS (CODCOMUNIDAD, CODIGO, DESCONCEPTO, CUENTACONTABLE, ACTIVO) "
              "VALUES (1, 1, 'CUOTA', '7210001', 'S')");
    m.ejecuta("INSERT INTO COMUNIDAD_CONCEPTO_IMPORTES (CODCOMUNIDAD, CODCONCEPTO, CODSOCIO, EUROCONCEPTO) "
              "VALUES (1, 1, 2, 33.25)");
    auto w = Abre();
    w->PageControl2->setCurrentIndex(2);
    bool abierta = false;
    // The handler changes member 2's amount in the database, as the fee table would, then rejects
    // the dialog.
    guion.alAbrir("frmCuota", [this, &abierta](QDialog &d) {
        abierta = true;  // an amount changed in the fee table
        m.ejecuta("UPDATE COMUNIDAD_CONCEPTO_IMPORTES SET EUROCONCEPTO = 40.10 WHERE CODSOCIO = 2");
        d.reject();
    });
    ASSERT_TRUE(w.pulsa("bCargarImportes"));
    w->PageControl2->setCurrentIndex(1);
    EXPECT_TRUE(abierta);
    auto socios = w.rejilla("grSocios");
    ASSERT_EQ(socios.filas(), 3);
    // Although the dialog was rejected, the grid shows the amount as the handler left it.
    EXPECT_EQ(socios.celda(1, 4), "40,10");
    // "Calcular las cuotas de los socios" shows the same fee to pay, now and once reopened.
    w->PageControl2->setCurrentIndex(2);
    // The fee grid shows the same 40,10 in column 3, and so does a window opened again afterwards.
    EXPECT_EQ(w.rejilla("grImportes").celda(1, 3), "40,10");
    w.cierra();
    auto otra = Abre();
    EXPECT_EQ(otra.rejilla("grImportes").celda(1, 3), "40,10");
}

TEST_F(AsociacionTest, TheFeeTableShowsTheMembersOnlyForTheManualMethod)
{
    m.ejecuta("UPDATE COMUNIDAD SET ORDENANZA = 'OTRO' WHERE CODIGO = 2");
    auto w = Abre();
    // The fee table lists members only under IMPORTE MANUAL: three rows for association 1, none
    // for association 2 under OTRO.
    EXPECT_EQ(w.rejilla("grImportes").filas(), 3);
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 2));
    EXPECT_EQ(w.rejilla("grImportes").filas(), 0);
}

TEST_F(AsociacionTest, ChoosingTheFeeMethodDropsTheBudgetAndSaves)
{
    // Association 2 starts under OTRO with budget 5, and account 0 so no account question comes
    // up.
    m.ejecuta("UPDATE COMUNIDAD SET ORDENANZA = 'OTRO', CODPRESUPUESTO = 5, CODCUENTACOBRO = 0 WHERE CODIGO = 2");
    auto w = Abre(2);
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    // Picking a different method clears the budget and saves at once, after the kGrabarCambios
    // question.
    w.control("cbOrdenanza").elige("IMPORTE MANUAL");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(valor("SELECT ORDENANZA FROM COMUNIDAD WHERE CODIGO = 2").toString(), "IMPORTE MANUAL");
    EXPECT_TRUE(valor("SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = 2").isNull());
    // Under IMPORTE MANUAL the fee table now lists the members of association 2.
    EXPECT_EQ(w.rejilla("grImportes").filas(), 2) << "the fee table shows the members now";
}

TEST_F(AsociacionTest, ChoosingTheSameFeeMethodAgainKeepsTheBudget)
{
    m.ejecuta("UPDATE COMUNIDAD SET CODPRESUPUESTO = 5 WHERE CODIGO = 1");
    auto w = Abre(1);
    // Picking the method already stored changes nothing, so there is no question and the budget
    // stays.
    w.control("cbOrdenanza").elige("IMPORTE MANUAL");  // no question: nothing to save
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(valor("SELECT CODPRESUPUESTO FROM COMUNIDAD WHERE CODIGO = 1").toInt(), 5);

    // While the name is being typed: the edit stays open with the name, the budget with it.
    w.campo("NOMBRE").teclea(" NORTE");
    // With the name being edited, the same pick leaves the edit open, keeping the typed name and
    // the budget.
    w.control("cbOrdenanza").elige("IMPORTE MANUAL");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_EQ(w->qryDatos.fieldByName("CODPRESUPUESTO").asInteger(), 5);
    EXPECT_TRUE(w->qryDatos.fieldByName("NOMBRE").asString().endsWith(" NORTE"));
}

TEST_F(AsociacionTest, TheDetailReportHoldsTheMembersAndTheQueryComesBackOnEveryAssociation)
{
    auto w = Abre();
    PreparaInformes(carpeta.ruta());
    // Print opens the pmImprimir menu, where the detail entry is pressed.
    w.pulsa("bimprimir");
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("mnDetalleAsociacion"); });
    w->pmImprimir->hide();
    EXPECT_TRUE(texto.contains("BARRIO ALTO"));
    EXPECT_TRUE(texto.contains("BRAVO RUIZ, LUIS"));
    EXPECT_TRUE(texto.contains("ES91 2100 1500 1234 5678 9012345678"));
    // The detail holds only the current association, not the others.
    EXPECT_FALSE(texto.contains("CUMBRE NEVADA"));
    // After the report, the associations query again holds all four associations and is back on
    // association 1.
    EXPECT_EQ(w->qryDatos.recordCount(), 4);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);
}

TEST_F(AsociacionTest, AttachmentsLiveInTheAssociationsFolderAndACopyNeverOverwrites)
{
    // Attachments live under RutaCompartida in AARCHIVOS/ASOCIACION/, with the code padded to four
    // digits.
    RutaCompartida = carpeta.ruta();
    m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE) VALUES (7, 'SIETE')");
    auto w = Abre(7);
    const QString raiz = carpeta.ruta() + QStringLiteral("/AARCHIVOS/ASOCIACION/0007/");
    EXPECT_TRUE(QDir(raiz).exists()) << "made when the association became current";
    EXPECT_EQ(CarpetaAsociacion(7), raiz);
    w->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(w->lbAdjuntos->text(), QStringLiteral("Documentación adjunta a la asociación SIETE"));

    auto escribe = [](const QString &f, const char *texto) {
        QFile a(f);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(texto);
    };
    QDir().mkpath(carpeta.fichero("origen"));
    const QString acta = carpeta.fichero("origen/acta.pdf");
    escribe(acta, "primera");
    // `guion.fichero` gives the file the chooser returns when bBuscarFichero is pressed.
    guion.fichero(acta);
    w.pulsa("bBuscarFichero");
    EXPECT_EQ(w->WebBrowser1->fileNames(), QStringList{"acta.pdf"});
    // The source is rewritten and copied again under the same name. The stored copy still holds
    // the first text.
    escribe(acta, "segunda");
    guion.fichero(acta);
    w.pulsa("bBuscarFichero");
    QFile copia(raiz + QStringLiteral("acta.pdf"));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), "primera");
}

TEST_F(AsociacionTest, DeletingAsksTwiceAndTakesTheMembersAlong)
{
    // Association 3 is deleted after a confirmation and then the kEliminarRegistro question. Its
    // CLIENTES rows go with it.
    auto w = Abre(3);
    guion.espera(QStringLiteral("ATENCION: Está a punto de eliminar una Asociación y todos los registros que dependen "
                                "de esta, ¿Está seguro que desea continuar?"),
                 mtConfirmation, mbYesNo, mrYes);
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMUNIDAD WHERE CODIGO = 3").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODCOMUNIDAD = 3").toInt(), 0);
}

TEST(AsociacionVistaTest, ShownWholeAt1280x800WithTheSampleData)
{
    // Built with `true`, the module holds the sample data, and no scripted answers are queued.
    // MiraPaginas runs over both tab controls, each under its own name.
    ModuloDatosPrueba muestra(true);
    Guion guion;
    auto w = prueba::abre<TfrmAsociacion>();
    w->Abre();
    MiraPaginas(w.get(), w->PageControl2, QStringLiteral("asociacion"));
    MiraPaginas(w.get(), w->PageControl1, QStringLiteral("asociacion_fuera"));
}

}  // namespace

TEST_F(AsociacionTest, TheBudgetDetailPrintsTheFirstBudgetOrSaysThereIsNone)
{
    auto w = Abre();
    PreparaInformes(carpeta.ruta());
    QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_presupuesto.fr3"),
                carpeta.ruta() + QStringLiteral("/informes/aso_presupuesto.fr3"));
    ASSERT_TRUE(w->mnDetallePresupuesto->isEnabled());
    // With no budget, the detail entry warns instead of printing.
    guion.espera(QStringLiteral("Esta asociación no tiene ningún presupuesto cargado"), mtWarning, mbOK, mrOk);
    w->mnDetallePresupuesto->trigger();
    m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTOS (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN) VALUES (9201, 1, '01.01.2026', '31.12.2026')"));
    guion.espera(QStringLiteral("Esta asociación no tiene ningún presupuesto cargado"), mtWarning, mbOK, mrOk);
    // A budget row alone still counts as none.
    w->mnDetallePresupuesto->trigger();  // a budget without groups is none
    // Once the budget has a concept, the report prints with the association name and the budget
    // dates in day/month/year form.
    m.ejecuta(QStringLiteral("INSERT INTO PRESUPUESTO_CONCEPTO (CODCOMUNIDAD, CODIGO, CODPRESUPUESTO, DESCRIPCION, COEFICIENTE, IMPORTE)"
                             " VALUES (1, 1, 9201, 'LIMPIEZA', 'N', 0)"));
    const QString texto = guion.textoDelPrevio([&] { w->mnDetallePresupuesto->trigger(); });
    EXPECT_TRUE(texto.contains("PRESUPUESTO BARRIO ALTO(01/01/2026 - 31/12/2026)")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("LIMPIEZA")) << qPrintable(texto);
    EXPECT_EQ(guion.pendientes(), 0);
}
