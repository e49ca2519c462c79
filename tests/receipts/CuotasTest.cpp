// The fee table of an association and the concept dialog, driven with scripted answers.
#include "receipts/frmAltaConceptos.h"
#include "receipts/frmCuota.h"
#include "receipts/ReglasRemesas.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <functional>
#include <utility>

#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"

#include "FixturaRemesas.h"
#include "support/Ventana.h"

namespace {

// The confirmation that bAsignar asks before writing fees. Tests queue it on guion together with
// the answer to give.
const char *const kAsignar = "¿Está seguro de asignar el importe al tipo de socio?";
const char *const kFinalizado = "El proceso ha finalizado correctamente";

class CuotasTest : public FixturaRemesas {
protected:
    // The association code is set before Abre, so the window loads association 1, the one whose
    // name appears in its title.
    prueba::Ventana<TfrmCuota> Abre()
    {
        auto w = prueba::abre<TfrmCuota>();
        w->cCodcomunidad = 1;
        w->Abre();
        return w;
    }
    // The stored fee of one member in one concept of association 1, in cents, so "15,5" typed
    // comes back as 1550.
    qint64 cuota(int socio, int concepto)
    {
        return centimos(QStringLiteral("SELECT EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODCOMUNIDAD = 1 "
                                       "AND CODSOCIO = %1 AND CODCONCEPTO = %2").arg(socio).arg(concepto));
    }
    // Drives the third page (index 2): concept 2, ACTIVIDADES, a member type and an amount, then
    // bAsignar. Any message this raises must already be queued on guion.
    void asigna(prueba::Ventana<TfrmCuota> &w, const char *tipo, const char *importe)
    {
        w->PageControl1->setCurrentIndex(2);
        w.control("cbConcepto2").elige(TextoConcepto(2, QStringLiteral("ACTIVIDADES")));
        w.control("cbTipoSocio").elige(QString::fromUtf8(tipo));
        w.control("edImporte").reemplaza(QString::fromUtf8(importe));
        w.pulsa("bAsignar");
    }
};

// The code is left-justified to five characters before "- ". CodigoConcepto reads the leading
// number back, and an empty text gives no value.
TEST(ReglasConceptosTest, AChooserEntryCarriesItsCodePaddedToFiveAndReadsBack)
{
    EXPECT_EQ(TextoConcepto(7, QStringLiteral("CUOTA")), "7    - CUOTA");
    EXPECT_EQ(TextoConcepto(12345, QStringLiteral("X")), "12345- X");
    EXPECT_EQ(CodigoConcepto(QStringLiteral("7    - CUOTA")), 7);
    EXPECT_EQ(CodigoConcepto(QStringLiteral("12345- X")), 12345);
    EXPECT_FALSE(CodigoConcepto(QString()).has_value());
}

TEST_F(CuotasTest, TheWindowListsTheConceptsAndTheFeesOfTheChosenOne)
{
    auto w = Abre();
    EXPECT_EQ(w->windowTitle(), "Cuotas a pagar por cada Propiedad COMUNIDAD : ASOCIACION DE PRUEBA");
    // The fixture has three concepts, and the fee grid shows five rows for the first concept
    // chosen.
    EXPECT_EQ(w.rejilla("grConceptos").filas(), 3);
    ASSERT_EQ(w->cbConcepto->count(), 3);
    EXPECT_EQ(w->cbConcepto->currentText(), "1    - CUOTA");
    EXPECT_EQ(w.rejilla("grCuotas").filas(), 5);
    w.control("cbConcepto").elige("2    - ACTIVIDADES");
    // Choosing another concept in the combo reloads qryCuotas with that concept's fees.
    EXPECT_EQ(w->qryCuotas.fieldByName("CODCONCEPTO").asInteger(), 2);
}

TEST_F(CuotasTest, FeeEditsInTheGridAreDurableOnceTheWindowCloses)
{
    {
        // Scoped so that the window is closed and gone before another workstation reads the fee.
        auto w = Abre();
        auto g = w.rejilla("grCuotas");
        ASSERT_TRUE(w->qryCuotas.locate("CODSOCIO", 103));
        // Column 2 holds the amount, written with a decimal comma: "33,75" is stored as 3375
        // cents.
        g.escribe(w->qryCuotas.recNo(), 2, "33,75");
        w.cierra();
    }
    // Another workstation reads it: nothing of the test commits for the window.
    EXPECT_EQ(centimosDeOtroPuesto(QStringLiteral("SELECT EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE "
                                                  "CODCOMUNIDAD = 1 AND CODSOCIO = 103 AND CODCONCEPTO = 1")),
              3375);
}

TEST_F(CuotasTest, TheBulkAmountGoesToTheFirstTypeOfThatDescriptionOnly)
{
    // A second type described as "JUVENIL", later in description order's ties: its
    // member 103 keeps its fee.
    ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 3, 'JUVENIL')");
    ejecuta("UPDATE CLIENTES SET CODTIPOSOCIO = 3 WHERE CODIGO = 103");
    // Committed before the window opens, so the new type and member 103's move to it are what the
    // window loads.
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.espera(QString::fromUtf8(kAsignar), mrYes);
    guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
    asigna(w, "JUVENIL", "15,5");
    // Both types are described as JUVENIL, so which comes first is the database's tie order. The
    // ASSERT below pins this premise to type 2.
    const int primero = m.valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND "
                                               "DESCRIPCION = 'JUVENIL' ORDER BY DESCRIPCION")).toInt();
    ASSERT_EQ(primero, 2) << "the database's first of the two";
    // Members 104 and 105 get 15,50, while 103, now of type 3, keeps zero. Member 101, of another
    // type, keeps its 12,50.
    EXPECT_EQ(cuota(104, 2), 1550);
    EXPECT_EQ(cuota(105, 2), 1550);
    EXPECT_EQ(cuota(103, 2), 0);
    EXPECT_EQ(cuota(101, 2), 1250);
    EXPECT_EQ(cuota(104, 1), 2000) << "another concept's fee";
}

TEST_F(CuotasTest, ZeroIsAssignedANegativeAmountOrNoConceptIsRefused)
{
    auto w = Abre();
    guion.espera("Debe indicar el importe a pagar", mtWarning, mbOK, mrOk);
    // A negative amount is refused with a warning before any confirmation, and 101's fee is
    // untouched.
    asigna(w, "NUMERARIO", "-0,01");
    EXPECT_EQ(cuota(101, 2), 1250);
    guion.espera(QString::fromUtf8(kAsignar), mrYes);
    guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
    // Zero is a valid amount and overwrites 101's 12,50 with zero.
    asigna(w, "NUMERARIO", "0");
    EXPECT_EQ(cuota(101, 2), 0);
    EXPECT_EQ(cuota(104, 2), 0);

    // An association without concepts: nothing to assign to.
    ejecuta("DELETE FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1");
    // Committed so that the window opened next finds no concepts, and the concept chooser on the
    // assign page comes up empty.
    dm->transacion.commitRetaining();
    auto v = Abre();
    EXPECT_EQ(v->cbConcepto2->count(), 0);
    v->PageControl1->setCurrentIndex(2);
    v.control("edImporte").reemplaza("10");
    guion.espera("Debe indicar el concepto del recibo", mtWarning, mbOK, mrOk);
    // With an amount typed but no concept to choose, bAsignar warns and assigns nothing.
    v.pulsa("bAsignar");
}

TEST_F(CuotasTest, AConceptEditedInTheGridKeepsTheDialogsRules)
{
    // Column 1 of the concepts grid is the account, and column 2 is the description.
    struct Caso {
        int columna;
        const char *tecleado;
        const char *mensaje;      // the refusal of the row, empty: stored
        const char *descripcion;  // what another workstation reads of concept 1
    };
    // Read before the edits, so each case can check that the stored account is unchanged.
    const QString cuenta = texto("SELECT CUENTACONTABLE FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 1");
    const Caso casos[] = {
        {1, "9999999", "La cuenta no está dada de alta", "CUOTA"},
        {2, "cuota anual", "", "CUOTA ANUAL"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        auto w = Abre();
        ASSERT_TRUE(w->qryConceptos.locate("CODIGO", 1));
        // The error is queued before typing, because the grid posts the row as soon as the cell is
        // left.
        if (*c.mensaje)
            guion.esperaError(QString::fromUtf8(c.mensaje));  // the grid writes the row as the cell is left
        w.rejilla("grConceptos").escribe(w->qryConceptos.recNo(), c.columna, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(guion.pendientes(), 0);
        if (*c.mensaje) {
            // A refused row stays in Edit, so the window keeps what was typed until it is
            // cancelled.
            EXPECT_EQ(w->qryConceptos.state(), db::DatasetState::Edit);
            w->qryConceptos.cancel();  // Esc: what was typed goes
        }
        w.cierra();
        EXPECT_EQ(guion.pendientes(), 0);
        const QString guardada = QStringLiteral("SELECT TRIM(CUENTACONTABLE) || '|' || TRIM(DESCONCEPTO) FROM "
                                                "COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 1");
        // Read after closing: the refused account leaves "CUOTA" as it was, and the accepted
        // description is stored uppercased as "CUOTA ANUAL".
        EXPECT_EQ(m.valorDeOtroPuesto(guardada).toString(), cuenta + "|" + QString::fromUtf8(c.descripcion));
    }
}

TEST_F(CuotasTest, ANewConceptNeedsAnAccountOfTheChart)
{
    auto w = Abre();
    // The handler runs when the dialog named frmAltaConceptos opens, and drives it through its
    // controls.
    guion.alAbrir("frmAltaConceptos", [this](QDialog &d) {
        auto c = prueba::conduce<TfrmAltaConceptos>(d);
        EXPECT_EQ(c->windowTitle(), "Conceptos de cobro");
        // A new concept starts as active ("S").
        EXPECT_EQ(c.control("chActivo").texto(), "S");
        // Typed with spaces and in lower case, and stored as "EXCURSION", as the query below
        // shows.
        c.campo("DESCONCEPTO").teclea("  excursion ");
        guion.espera("La cuenta no está dada de alta", mtError, mbOK, mrOk);
        c.campo("CUENTACONTABLE").teclea("7777777");
        // Moving the focus off the account field is what runs the check. The unknown account is
        // refused and its text cleared.
        c.control("edConcepto").widget()->setFocus();  // leaving the account
        EXPECT_TRUE(c->edCuentaContable->text().isEmpty());
        guion.espera("Debe indicar la cuenta contable", mtError, mbOK, mrOk);
        // Saving with the account empty is refused. Saving again with an account of the chart
        // stores the concept.
        c.pulsa("FlaTcxButton2");
        c.campo("CUENTACONTABLE").teclea("7590001");
        c.pulsa("FlaTcxButton2");
    });
    w.pulsa("bAltaConcepto");
    // The new concept takes code 4, after the fixture's three.
    EXPECT_EQ(texto(QStringLiteral("SELECT DESCONCEPTO || '/' || CUENTACONTABLE || '/' || ACTIVO FROM "
                                   "COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 4")),
              "EXCURSION/7590001/S");
    // The concept chooser is reloaded with the new concept.
    EXPECT_EQ(w->cbConcepto->count(), 4);
}

TEST_F(CuotasTest, AFeeTypedInTheGridSurvivesDeletingAConcept)
{
    auto w = Abre();
    w->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(w->qryCuotas.locate("CODSOCIO", 103));
    // A fee typed on the fee page (index 1) for member 103 in concept 1. The test then goes back
    // to the concepts page to delete concept 3.
    w.rejilla("grCuotas").escribe(w->qryCuotas.recNo(), 2, "33,75");
    w->PageControl1->setCurrentIndex(0);
    w.rejilla("grConceptos").selecciona(2);  // DERRAMA
    // The question counts the fees of the concept being deleted and gives their total.
    guion.espera(QStringLiteral("El concepto tiene 3 cuotas de socios (300,00 €), que se eliminarán con él. "
                                "¿Está seguro de eliminar el concepto seleccionado?"),
                 mrYes);
    w.pulsa("bEliminaConcepto");
    // Applied at once; the window commits when it closes.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 3"))
                  .toInt(),
              0);
    // Member 103's fee in another concept survives the delete, both in the table and in the grid.
    EXPECT_EQ(enCentimos(m.valorSinConfirmar(QStringLiteral("SELECT EUROCONCEPTO FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE "
                                                            "CODCOMUNIDAD = 1 AND CODSOCIO = 103 AND CODCONCEPTO = 1"))),
              3375);
    ASSERT_TRUE(w->qryCuotas.locate("CODSOCIO", 103));
    EXPECT_EQ(w.rejilla("grCuotas").celda(w->qryCuotas.recNo(), 2), "33,75");
}

// The delete question says how many members' fees go with the concept (what was just
// typed counted); no keeps the concept and its fees.
TEST_F(CuotasTest, DeletingAConceptSaysHowManyFeesGoWithItAndNoKeepsThem)
{
    // Row of the concepts grid, concept code and the exact question that row must produce.
    const struct {
        int fila;
        int concepto;
        const char *pregunta;
    } casos[] = {
        {1, 2, "El concepto tiene 3 cuotas de socios (37,50 €), que se eliminarán con él. "
               "¿Está seguro de eliminar el concepto seleccionado?"},
        {2, 3, "El concepto tiene 3 cuotas de socios (300,00 €), que se eliminarán con él. "
               "¿Está seguro de eliminar el concepto seleccionado?"},
    };
    auto w = Abre();
    // A fee typed for member 103 in ACTIVIDADES (which it did not pay), not yet applied.
    w.control("cbConcepto").elige("2    - ACTIVIDADES");
    // Member 103's 12,50 typed in concept 2 must be counted, which turns that concept's question
    // into three fees totalling 37,50.
    ASSERT_TRUE(w->qryCuotas.locate("CODSOCIO", 103));
    w.rejilla("grCuotas").escribe(w->qryCuotas.recNo(), 2, "12,50");
    for (const auto &c : casos) {
        w.rejilla("grConceptos").selecciona(c.fila);
        // Answering No must keep both the concept and its fees.
        guion.espera(QString::fromUtf8(c.pregunta), mtConfirmation, mbYesNo, mrNo);
        w.pulsa("bEliminaConcepto");
        EXPECT_EQ(guion.pendientes(), 0);
        // The typed fee is applied but left to the window's commit on closing.
        EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE "
                                                     "CODCOMUNIDAD = 1 AND CODCONCEPTO = %1 AND EUROCONCEPTO <> 0")
                                          .arg(c.concepto))
                      .toInt(),
                  3)
            << c.concepto;
    }
    // Read from another workstation after both No answers, so the three concepts were never
    // deleted and committed.
    EXPECT_EQ(m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1")).toInt(),
              3);
}

// Declared ahead so that OrdenConceptos can hold actions that take this fixture.
class EdicionConceptosTest;

// One parameter: a name for the test and an action, run after a description is typed in the
// concepts grid, that reopens the list.
struct OrdenConceptos {
    const char *nombre;
    std::function<void(EdicionConceptosTest &, prueba::Ventana<TfrmCuota> &)> ordena;
};

// Makes gtest print the parameter by its name.
void PrintTo(const OrdenConceptos &c, std::ostream *os)
{
    *os << c.nombre;
}

// The using declarations make asigna and guion public, so the parameter lambdas, which live
// outside the class, can call them.
class EdicionConceptosTest : public CuotasTest, public ::testing::WithParamInterface<OrdenConceptos> {
public:
    using CuotasTest::asigna;
    using CuotasTest::guion;
};

TEST_P(EdicionConceptosTest, WhatIsTypedInTheConceptsGridIsKeptByACommandThatReopensTheList)
{
    auto w = Abre();
    // Row 0, column 2 is concept 1's description.
    w.rejilla("grConceptos").escribe(0, 2, "CUOTA ANUAL");
    GetParam().ordena(*this, w);
    const QString sql = QStringLiteral("SELECT DESCONCEPTO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 1");
    // Applied at once; the window commits when it closes.
    EXPECT_EQ(m.valorSinConfirmar(sql).toString().trimmed(), "CUOTA ANUAL");
    // After the list is reopened, both the dataset and the chooser show the typed description.
    ASSERT_TRUE(w->qryConceptos.locate("CODIGO", 1));
    EXPECT_EQ(w->qryConceptos.fieldByName("DESCONCEPTO").asString(), "CUOTA ANUAL");
    EXPECT_EQ(w->cbConcepto->itemText(0), "1    - CUOTA ANUAL");
    w.cierra();
    // Once the window closes, the description is committed.
    EXPECT_EQ(texto(sql), "CUOTA ANUAL");
}

INSTANTIATE_TEST_SUITE_P(
    Ordenes, EdicionConceptosTest,
    ::testing::Values(
        OrdenConceptos{"AltaNuevoConceptoLeftWithCerrar",
                       [](EdicionConceptosTest &t, prueba::Ventana<TfrmCuota> &w) {
                           // The dialog is closed through FlaTcxButton3 without entering anything.
                           // The test only needs the list to be reopened.
                           t.guion.alAbrir(
                               "frmAltaConceptos",
                               [](QDialog &d) { prueba::conduce<TfrmAltaConceptos>(d).pulsa("FlaTcxButton3"); });
                           w.pulsa("bAltaConcepto");
                       }},
        OrdenConceptos{"ModificarElConceptoOnAnotherRow",
                       [](EdicionConceptosTest &t, prueba::Ventana<TfrmCuota> &w) {
                           t.guion.alAbrir(
                               "frmAltaConceptos",
                               [](QDialog &d) { prueba::conduce<TfrmAltaConceptos>(d).pulsa("FlaTcxButton3"); });
                           // A different row is selected before bModificaConcepto is pressed, so
                           // the edited row is left.
                           w.rejilla("grConceptos").selecciona(1);
                           w.pulsa("bModificaConcepto");
                       }},
        OrdenConceptos{"AsignarOnAnotherConcept",
                       [](EdicionConceptosTest &t, prueba::Ventana<TfrmCuota> &w) {
                           t.guion.espera(QString::fromUtf8(kAsignar), mrYes);
                           t.guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
                           t.asigna(w, "NUMERARIO", "10");
                       }}),
    [](const ::testing::TestParamInfo<OrdenConceptos> &i) { return std::string(i.param.nombre); });

TEST_F(CuotasTest, UntickingActivoIsKeptWhenANewConceptIsAdded)
{
    auto w = Abre();
    // Concept 1 starts active.
    ASSERT_EQ(w->qryConceptos.fieldByName("ACTIVO").asString(), "S");
    w->qryConceptos.first();
    w->qryConceptos.edit();
    w->qryConceptos.fieldByName("ACTIVO").setValue("N");
    // The change is posted directly, as the check box does when the focus moves on.
    w->qryConceptos.post();  // as the check box does, by moving on
    guion.alAbrir("frmAltaConceptos",
                  [](QDialog &d) { prueba::conduce<TfrmAltaConceptos>(d).pulsa("FlaTcxButton3"); });
    w.pulsa("bAltaConcepto");
    // Applied at once; the window commits when it closes.
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT ACTIVO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 1"))
                  .toString()
                  .trimmed(),
              "N");
    w.cierra();
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTIVO FROM COMUNIDAD_CONCEPTOS WHERE CODCOMUNIDAD = 1 AND CODIGO = 1")), "N");
}

TEST_F(CuotasTest, AssigningByTypeToAConceptJustCreatedStoresTheFees)
{
    auto w = Abre();
    guion.alAbrir("frmAltaConceptos", [](QDialog &d) {
        auto c = prueba::conduce<TfrmAltaConceptos>(d);
        c.campo("DESCONCEPTO").teclea("excursion");
        c.campo("CUENTACONTABLE").teclea("7590001");
        c.pulsa("FlaTcxButton2");
    });
    w.pulsa("bAltaConcepto");
    // The new concept takes code 4, and this is its text in the choosers.
    const QString nuevo = TextoConcepto(4, QStringLiteral("EXCURSION"));
    w->PageControl1->setCurrentIndex(2);
    w.control("cbConcepto2").elige(nuevo);
    // Two assignments in a row. The concept picked once must still be selected for the second one.
    for (const auto &[tipo, importe] : {std::pair{"NUMERARIO", "15,00"}, std::pair{"JUVENIL", "7,50"}}) {
        EXPECT_EQ(w->cbConcepto2->currentText(), nuevo) << "the concept chosen stays chosen";
        guion.espera(QString::fromUtf8(kAsignar), mrYes);
        guion.espera(QString::fromUtf8(kFinalizado), mtInformation, mbOK, mrOk);
        w.control("cbTipoSocio").elige(QString::fromUtf8(tipo));
        w.control("edImporte").reemplaza(QString::fromUtf8(importe));
        w.pulsa("bAsignar");
    }
    // By the fixture's types, 101 and 103 get 15,00, and 104 and 105 get 7,50.
    EXPECT_EQ(cuota(101, 4), 1500);
    EXPECT_EQ(cuota(103, 4), 1500);
    EXPECT_EQ(cuota(104, 4), 750);
    EXPECT_EQ(cuota(105, 4), 750);
    w.control("cbConcepto").elige(nuevo);
    // The fee grid of the new concept lists all five rows.
    EXPECT_EQ(w.rejilla("grCuotas").filas(), 5);
}

TEST_F(CuotasTest, AssigningToATypeWithoutMembersSaysNothingWasAssigned)
{
    // A type with no members: after confirming, a warning replaces the success message.
    ejecuta("INSERT INTO TIPO_FINCA (CODCOMUNIDAD, CODIGO, DESCRIPCION) VALUES (1, 3, 'HONORARIO')");
    dm->transacion.commitRetaining();
    auto w = Abre();
    guion.espera(QString::fromUtf8(kAsignar), mrYes);
    guion.espera(QString::fromUtf8("Ningún socio del tipo «HONORARIO» tiene cuota en el concepto: no se ha asignado "
                                   "ningún importe"),
                 mtWarning, mbOK, mrOk);
    asigna(w, "HONORARIO", "15");
    EXPECT_EQ(guion.pendientes(), 0);
}

}  // namespace
