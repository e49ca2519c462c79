// The member types, categories, sections and former members windows driven as a person
// would, with scripted answers.
#include "members/frmSecciones.h"
#include "members/frmSociosHistorico.h"
#include "members/frmTipoSocio.h"
#include "members/frmTiposcategoria.h"

#include "FixturaSocios.h"
#include "core/frmBuscaContri.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QDialog>
#include <functional>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <ostream>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Message texts handed to the script as the prompts the windows are expected to raise; kNoEliminar
// is also what the former members window shows when a restore is refused.
const char *const kDescripcion = "Debe indicar la descripción";
const char *const kNoEliminar = "Imposible eliminar el registro porque está incluido en otras tablas";
// This is the second question of a delete in the former members window. Yes moves the member back
// into CLIENTES, and No removes it for good.
const char *const kRecuperar = "¿Desea recuperarlo y grabarlo en el fichero de socios?";

// Each test gets its own ModuloDatosPrueba, filled by CreaSociosPrueba in the constructor, and a
// Guion on which each answer is queued before the press that raises its prompt.
class VentanasSociosTest : public ::testing::Test {
protected:
    VentanasSociosTest() { CreaSociosPrueba(m); }

    // Codcomunidad is assigned before Abre, and the window's title then names that association.
    prueba::Ventana<TfrmTipoSocio> Tipos(const char *comunidad)
    {
        auto w = prueba::abre<TfrmTipoSocio>();
        w->Codcomunidad = comunidad;
        w->Abre();
        return w;
    }
    // "Nuevo", the description, "Grabar" answered Si.
    void NuevoTipo(prueba::Conductor &w, const char *descripcion)
    {
        w.pulsa("btnInsert");
        w.campo("DESCRIPCION").teclea(descripcion);
        // The answer is queued before btnpost is pressed because the save question comes up during
        // the press.
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
    }
    int valor(const char *sql) { return m.valor(QString::fromUtf8(sql)).toInt(); }

    ModuloDatosPrueba m;
    Guion guion;
};

// Codes count within each association. Association 4 starts empty, so its first two types get 1
// and 2. Association 1 holds 1, 2 and 7, so its next type gets 8, one past the highest rather than
// the gap at 3. Descriptions typed in lower case are found in upper case.
TEST_F(VentanasSociosTest, TypeCodesCountWithinTheirAssociation)
{
    {
        // The window lives only in this block, so the queries below run after it is gone.
        auto w = Tipos("4");
        EXPECT_EQ(w->windowTitle(), "Tipo de Socios NUEVA SIN TIPOS");
        EXPECT_EQ(w->PageControl1->currentIndex(), 1);  // opens on the list
        NuevoTipo(w, "numerario");
        NuevoTipo(w, "juvenil");
    }
    EXPECT_EQ(valor("SELECT CODIGO FROM TIPO_FINCA WHERE CODCOMUNIDAD = 4 AND DESCRIPCION = 'NUMERARIO'"), 1);
    EXPECT_EQ(valor("SELECT CODIGO FROM TIPO_FINCA WHERE CODCOMUNIDAD = 4 AND DESCRIPCION = 'JUVENIL'"), 2);
    auto w = Tipos("1");  // holds 1, 2 and 7
    NuevoTipo(w, "protector");
    EXPECT_EQ(valor("SELECT CODIGO FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1 AND DESCRIPCION = 'PROTECTOR'"), 8);
}

TEST_F(VentanasSociosTest, AnEmptyDescriptionIsRefusedAndTheListTabStaysLockedWhileEditing)
{
    auto w = Tipos("1");
    w.pulsa("btnInsert");
    // Nuevo moves to the edit page, and while the record is being inserted any attempt to show the
    // list page is turned back.
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    // Blanks alone count as no description. The information box comes up and the record stays in
    // Insert until cancelled, leaving association 1 with its three types.
    w.campo("DESCRIPCION").teclea("   ");
    guion.espera(QString::fromUtf8(kDescripcion), mtInformation, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TIPO_FINCA WHERE CODCOMUNIDAD = 1"), 3);

    // An edit typed into an existing type locks the tabs as well.
    w->PageControl1->setCurrentIndex(0);
    w.campo("DESCRIPCION").teclea("X");
    w->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
}

// The new category gets code 3. Saving with no description asks with a confirmation-type box here,
// unlike the information box of the types window. Category 1 is held by two members, so its delete
// is refused with that count in the message, and the row and cursor stay on code 1.
TEST_F(VentanasSociosTest, CategoriesTakeTheProceduresCodeAndOneInUseCannotBeDeleted)
{
    auto w = prueba::abre<TfrmTiposcategoria>();
    w->qryDatos.open();
    EXPECT_EQ(w->windowTitle(), "Tipos de categorias de los socios");
    w.pulsa("btnInsert");
    guion.espera(QString::fromUtf8(kDescripcion), mtConfirmation, mbOK, mrOk);
    w.pulsa("btnpost");  // nothing typed
    w.campo("DESCRIPCION").teclea("bronce");
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(valor("SELECT CODIGO FROM TIPO_CATEGORIA WHERE DESCRIPCION = 'BRONCE'"), 3);

    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 1));  // ORO, members 1's and 4's
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(QStringLiteral("La categoría la tienen 2 socios: no se puede eliminar"), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TIPO_CATEGORIA WHERE CODIGO = 1"), 1);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);
}

TEST_F(VentanasSociosTest, TheSectionsPickerReturnsTheChosenRowOrZero)
{
    // The handler drives the frmSecciones dialog once MostrarSecciones shows it. Choosing the row
    // at index 1 and closing makes the call return that section's code, 2.
    guion.alAbrir("frmSecciones", [](QDialog &d) {
        auto s = prueba::conduce<TfrmSecciones>(d);
        EXPECT_EQ(s->windowTitle(), "Secciones");
        s.rejilla("cxGrid1").selecciona(1);
        s.cierra();
    });
    EXPECT_EQ(MostrarSecciones(), 2);
    guion.alAbrir("frmSecciones", [](QDialog &d) { prueba::conduce<TfrmSecciones>(d).cierra(); });
    EXPECT_EQ(MostrarSecciones(), 0);  // nothing chosen: no section

    // With both tables emptied the picker has no rows, and closing it still gives 0.
    m.ejecuta("DELETE FROM CLIENTES_SECCIONES");
    m.ejecuta("DELETE FROM SECCIONES");
    guion.alAbrir("frmSecciones", [](QDialog &d) { prueba::conduce<TfrmSecciones>(d).cierra(); });
    EXPECT_EQ(MostrarSecciones(), 0);
}

// Each value is one way of leaving the picker: the name of the generated test, the action done on
// the dialog, and the value MostrarSecciones must then return.
struct CierreSelector {
    const char *nombre;
    std::function<void(prueba::Conductor &)> actua;
    int devuelve;
};

// Lets googletest print a parameter by its name instead of its raw bytes.
void PrintTo(const CierreSelector &c, std::ostream *os)
{
    *os << c.nombre;
}

class SelectorSeccionesTest : public VentanasSociosTest, public ::testing::WithParamInterface<CierreSelector> {};

TEST_P(SelectorSeccionesTest, ThePickerGivesTheSectionThePersonChoseAndNoneOtherwise)
{
    guion.alAbrir("frmSecciones", [](QDialog &d) {
        auto s = prueba::conduce<TfrmSecciones>(d);
        GetParam().actua(s);
        // bsalir and Escape close the dialog themselves; any action that leaves it open is
        // followed by a close.
        if (s->isVisible())
            s.cierra();
    });
    EXPECT_EQ(MostrarSecciones(), GetParam().devuelve);
}

// Rows 0 and 2 give 1 and 3, since each section's code in the sample data is one more than its
// row. Escape after a click discards the choice and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cierres, SelectorSeccionesTest,
    ::testing::Values(
        CierreSelector{"ClosedWithCerrarWithoutChoosing", [](prueba::Conductor &s) { s.pulsa("bsalir"); }, 0},
        CierreSelector{"ClosedWithEscWithoutChoosing", [](prueba::Conductor &s) { s.tecla(Qt::Key_Escape); }, 0},
        CierreSelector{"TheFirstRowClickedIsChosen", [](prueba::Conductor &s) { s.rejilla("cxGrid1").selecciona(0); }, 1},
        CierreSelector{"TheThirdRowClickedIsChosen", [](prueba::Conductor &s) { s.rejilla("cxGrid1").selecciona(2); }, 3},
        CierreSelector{"ARowClickedThenEscIsNoChoice",
                       [](prueba::Conductor &s) {
                           s.rejilla("cxGrid1").selecciona(2);
                           s.tecla(Qt::Key_Escape);
                       },
                       0}),
    [](const ::testing::TestParamInfo<CierreSelector> &i) { return std::string(i.param.nombre); });

// Pressing Nuevo fills CODIGO at once, with 4 for the sample data.
TEST_F(VentanasSociosTest, ANewSectionTakesTheProceduresCode)
{
    auto w = prueba::abre<TfrmSecciones>();
    w->qryDatos.open();
    w.pulsa("btnInsert");
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 4);
}

class SociosHistoricoTest : public VentanasSociosTest {
protected:
    prueba::Ventana<TfrmSociosHistorico> Abre()
    {
        auto w = prueba::abre<TfrmSociosHistorico>();
        w->Abre(1);
        return w;
    }
};

// Bank and branch come through as descriptions, and the notes appear in their own text editor.
// Typing into a field leaves the dataset in Browse, and pulsa returns false for each of insert,
// post and cancel.
TEST_F(SociosHistoricoTest, ShowsEveryFieldReadOnlyWithItsBankAndNotes)
{
    auto w = Abre();
    EXPECT_EQ(w->windowTitle(), "Socios BARRIO ALTO");
    EXPECT_EQ(w.campo("APEYNOM").texto(), "GOMEZ VIDAL, MARTA");
    EXPECT_EQ(w.campo("DESBANCO").texto(), "CAIXABANK");
    EXPECT_EQ(w.campo("DESSUCUR").texto(), "SEVILLA CENTRO");
    EXPECT_EQ(w->edObservaciones->toPlainText(), QString::fromUtf8("Se mudó a Madrid."));
    w.campo("APEYNOM").teclea("X");
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    for (const char *n : {"btnInsert", "btnpost", "btncancel"})
        EXPECT_FALSE(w.pulsa(n)) << n;
}

TEST_F(SociosHistoricoTest, BothAnswersYesRestoreTheMember)
{
    auto w = Abre();
    // The long form also checks that both questions are Yes/No confirmations.
    guion.espera(QString::fromUtf8(kEliminarRegistro), mtConfirmation, mbYesNo, mrYes);
    guion.espera(QString::fromUtf8(kRecuperar), mtConfirmation, mbYesNo, mrYes);
    w.pulsa("btnDelete");
    // Yes to both empties the window and CLIENTES_H, and puts member 7 back in CLIENTES with no
    // leaving date; the section links then number 3.
    EXPECT_TRUE(w->qryDatos.isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES_H"), 0);
    EXPECT_EQ(m.valor("SELECT APEYNOM FROM CLIENTES WHERE CODIGO = 7 AND FECHABAJA IS NULL").toString(),
              "GOMEZ VIDAL, MARTA");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES_SECCIONES"), 3);
}

TEST_F(SociosHistoricoTest, NoToTheSecondQuestionDeletesForGood)
{
    auto w = Abre();
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(QString::fromUtf8(kRecuperar), mrNo);
    // No to the second question removes the row from CLIENTES_H and puts nothing in CLIENTES.
    w.pulsa("btnDelete");
    EXPECT_TRUE(w->qryDatos.isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES_H"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 7"), 0);
}

TEST_F(SociosHistoricoTest, ARefusedRestoreLeavesTheFormerMemberAsItWas)
{
    // CLIENTES does not take a member without a name.
    m.ejecuta("INSERT INTO CLIENTES_H (CODIGO, CODCOMUNIDAD, APEYNOM, FECHABAJA) VALUES (8, 1, NULL, '15.02.2024')");
    auto w = Abre();
    ASSERT_TRUE(w->qryDatos.locate("CODIGO", 8));
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(QString::fromUtf8(kRecuperar), mrYes);
    // The restore fails on the missing name, and the refusal is shown as an information box.
    guion.espera(QString::fromUtf8(kNoEliminar), mtInformation, mbOK, mrOk);
    w.pulsa("btnDelete");
    // The row stays current, keeps its leaving date and has no cached change left to apply.
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 8);
    EXPECT_FALSE(w->qryDatos.fieldByName("FECHABAJA").isNull());
    EXPECT_FALSE(w->qryDatos.updatesPending());
    // After a commit: still a former member, with the leaving date.
    EXPECT_EQ(m.valor("SELECT FECHABAJA FROM CLIENTES_H WHERE CODIGO = 8").toDateTime().date(), QDate(2024, 2, 15));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 8"), 0);

    // And a delete for good still deletes it.
    guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
    guion.espera(QString::fromUtf8(kRecuperar), mrNo);
    w.pulsa("btnDelete");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 8"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 8"), 0);
}

TEST_F(SociosHistoricoTest, SearchMovesToTheChosenFormerMember)
{
    // Former member 8 sorts before 7 by name, ARIAS before GOMEZ, so the window opens on 8.
    m.ejecuta("INSERT INTO CLIENTES_H (CODIGO, CODCOMUNIDAD, APEYNOM, FECHABAJA) VALUES (8, 1, 'ARIAS LEON, JOSE', '15.02.2024')");
    auto w = Abre();
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 8);  // by name
    // In the search dialog, locating code 7 and pressing FlatButton1 picks that former member, and
    // the window moves to it.
    guion.alAbrir("frmBuscaContri", [](QDialog &d) {
        auto b = prueba::conduce<TfrmBuscaContri>(d);
        ASSERT_TRUE(b->qrybuscar.locate("CODIGO", 7));
        b.pulsa("FlatButton1");
    });
    w.pulsa("bBuscar");
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 7);
}

}  // namespace
