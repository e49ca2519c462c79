// The template tables of the assembly notices and minutes, on the templates database.
#include "members/frmPlantillasAsamblea.h"

#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"
#include "support/Ventana.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Each test gets its own data module, including the templates database, so the templates it saves
// or deletes do not reach other tests.
class PlantillasAsambleaTest : public ::testing::Test {
protected:
    // Reads one value from the templates database rather than the main one.
    QVariant informes(const QString &sql) { return m.valorInformes(sql); }
    prueba::Ventana<TfrmPlantillaConvocatoria> Convocatorias()
    {
        auto w = prueba::abre<TfrmPlantillaConvocatoria>();
        w->qryDatos.open();
        // The dialog's query is opened and the list tab shown, which leaves tab 1 current as the
        // first test checks.
        w->MuestraListado();
        return w;
    }
    // "Nuevo", the code and the name, "Grabar" answered Si when `confirma`.
    void Nueva(prueba::Conductor &w, const char *codigo, const char *nombre, bool confirma = true)
    {
        w.pulsa("btnInsert");
        w.campo("NOMBRECORTO").teclea(QString::fromUtf8(codigo));
        w.campo("DESCRIP").teclea(QString::fromUtf8(nombre));
        // Without `confirma` no save question is announced, so a test expecting a refusal
        // announces its own message first.
        if (confirma)
            guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
    }

    ModuloDatosPrueba m;
    Guion guion;
};

TEST_F(PlantillasAsambleaTest, UnaPlantillaNuevaCopiaElDocumentoDeLaSemilla)
{
    auto w = Convocatorias();
    EXPECT_EQ(w->windowTitle(), "Diseño de plantillas de CONVOCATORIAS");
    EXPECT_EQ(w->PageControl1->tabText(1), "Listado de plantillas de convocatorias");
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(w->qryDatos.recordCount(), 1) << "only the notices' seed";
    Nueva(w, "conv2", "convocatoria breve");
    // The short code is typed in lower case but is looked up in upper case.
    const int codigo = informes("SELECT CODLISTADO FROM LIST_INFORME WHERE NOMBRECORTO = 'CONV2'").toInt();
    EXPECT_GT(codigo, 3);
    // The columns are concatenated into one string: the new row takes source 46, "S", "N", theme
    // 1, and the name upper-cased.
    EXPECT_EQ(informes(QStringLiteral("SELECT CODFUENTE || COMPARTIDO || PLANTILLA || CODTEMA || DESCRIP FROM LIST_INFORME "
                                      "WHERE CODLISTADO = %1").arg(codigo)).toString(),
              "46SN11CONVOCATORIA BREVE");
    // The seed's document is over 1000 bytes, so the next comparison can't pass with two empty
    // values; the new row must hold a byte-identical copy.
    const QByteArray semilla = informes("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = 1").toByteArray();
    EXPECT_GT(semilla.size(), 1000);
    EXPECT_EQ(informes(QStringLiteral("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = %1").arg(codigo)).toByteArray(),
              semilla);
}

TEST_F(PlantillasAsambleaTest, ElCodigoYElNombreNoSeRepitenEnNingunaFuente)
{
    struct Caso {
        const char *codigo, *nombre, *mensaje;
    };
    // The last two cases clash with templates of sources 49 and 47, so uniqueness is checked
    // across all three sources, not only this dialog's.
    const Caso casos[] = {
        {"", "X", "Debe indicar el código"},
        {"X", "  ", "Debe indicar la descripción de la plantilla"},
        {"vota", "OTRA", "El código de plantilla ya existe"},           // the votes template, source 49
        {"NUEVA", "acta de asamblea", "El nombre de plantilla ya existe"},  // the minutes' seed, source 47
    };
    auto w = Convocatorias();
    for (const Caso &c : casos) {
        guion.espera(QString::fromUtf8(c.mensaje), mtInformation, mbOK, mrOk);
        Nueva(w, c.codigo, c.nombre, false);
        // After each refusal the row is still being inserted, and it is cancelled so the next case
        // starts from browsing.
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert) << c.mensaje;
        guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
        w.pulsa("btncancel");
    }
    // Still the three seeds, so no refused case was saved.
    EXPECT_EQ(informes("SELECT COUNT(*) FROM LIST_INFORME WHERE CODFUENTE IN (46, 47, 49)").toInt(), 3);

    // A changed row is checked for emptiness only: its own code stays.
    w->qryDatos.first();
    // Saving the seed with only its name changed is accepted: its own code does not count as a
    // repeat.
    w.campo("DESCRIP").reemplaza(QStringLiteral("CONVOCATORIA GENERAL"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(informes("SELECT DESCRIP FROM LIST_INFORME WHERE CODLISTADO = 1").toString(), "CONVOCATORIA GENERAL");
}

TEST_F(PlantillasAsambleaTest, LaSemillaNoSeBorraLasDemasSi)
{
    {
        auto w = prueba::abre<TfrmPlantillaActa>();
        w->qryDatos.open();
        EXPECT_EQ(w->windowTitle(), "Diseño de plantillas de ACTAS");
        guion.espera(QStringLiteral("Esta plantilla no se puede eliminar"), mtInformation, mbOK, mrOk);
        // The seed refuses deletion before any confirmation is asked.
        w.pulsa("btnDelete");
        Nueva(w, "ACTA2", "ACTA BREVE");
        // A template made in the minutes dialog is saved under source 47, and unlike the seed it
        // can be deleted after confirmation.
        EXPECT_EQ(informes("SELECT CODFUENTE FROM LIST_INFORME WHERE NOMBRECORTO = 'ACTA2'").toInt(), 47);
        guion.espera(QString::fromUtf8(kEliminarRegistro), mrYes);
        w.pulsa("btnDelete");
    }
    EXPECT_EQ(informes("SELECT COUNT(*) FROM LIST_INFORME WHERE NOMBRECORTO = 'ACTA2'").toInt(), 0);
    EXPECT_EQ(informes("SELECT COUNT(*) FROM LIST_INFORME WHERE CODLISTADO = 3").toInt(), 1);
}

TEST_F(PlantillasAsambleaTest, UnaGrabacionRechazadaLoDiceYDejaElCambioPendiente)
{
    // An exception and a trigger that raises it on every insert; each is committed so the dialog's
    // later insert meets the trigger.
    for (const char *ddl : {"CREATE EXCEPTION E_PRUEBA 'plantilla rechazada'",
                            "CREATE TRIGGER LIST_INFORME_PRUEBA FOR LIST_INFORME BEFORE INSERT AS BEGIN EXCEPTION E_PRUEBA; END"}) {
        m.ejecutaInformes(QString::fromLatin1(ddl));
        dm->transacion.commitRetaining();
    }
    auto w = Convocatorias();
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    // Matches a message that contains this text, so the database's own wording, checked at 467,
    // can follow it.
    guion.esperaQueContenga(QStringLiteral("No se ha podido grabar la plantilla: "));
    Nueva(w, "CONV2", "OTRA CONVOCATORIA", false);
    EXPECT_TRUE(guion.mensajes().back().contains(QStringLiteral("plantilla rechazada")));
    // The refused insert is kept pending in the dataset and nothing reached the table, so the
    // clerk can still correct or cancel it.
    EXPECT_TRUE(w->qryDatos.updatesPending());
    EXPECT_EQ(informes("SELECT COUNT(*) FROM LIST_INFORME WHERE NOMBRECORTO = 'CONV2'").toInt(), 0);
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
}

TEST_F(PlantillasAsambleaTest, DisenarPlantillaAbreElEditorDeEsaPlantilla)
{
    auto w = Convocatorias();
    QString texto;
    // The editor is closed from the handler after its plain text is read, so the press at 483
    // returns.
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        texto = d.findChild<QTextEdit *>(QStringLiteral("vista"))->toPlainText();
        prueba::conduce<QDialog>(d).pulsa("bCerrar");
    });
    w->PageControl1->setCurrentIndex(0);
    w.pulsa("bDisenar");
    EXPECT_TRUE(texto.contains(QStringLiteral("CONVOCATORIA DE ASAMBLEA"))) << texto.toStdString();
}

// `disena` is replaced to record the code it gets instead of opening the editor, so the test sees
// exactly when a design is started.
TEST_F(PlantillasAsambleaTest, SinGrabarNoSeDisena)
{
    FamiliaPlantillas f = FamiliaConvocatorias();
    QStringList disenadas;
    f.disena = [&](const QString &c) { disenadas << c; };
    auto w = prueba::abre<TfrmPlantillasInforme>(f);
    w->qryDatos.open();
    // Typing puts the row in editing, so the first design press is refused; after cancelling, the
    // second reaches disena with the seed's short code.
    w.campo("DESCRIP").teclea(QStringLiteral("X"));
    guion.espera(QStringLiteral("Antes de diseñar la plantilla debe grabar los cambios"), mtWarning, mbOK, mrOk);
    w.pulsa("bDisenar");
    guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
    w.pulsa("btncancel");
    w.pulsa("bDisenar");
    EXPECT_EQ(disenadas, QStringList{"CONVOCA"});
}

}  // namespace
