// The assemblies window driven as a person would: checks, agenda items, attendance,
// votes with their totals, the signature sheet.
#include "members/frmAsambleas.h"

#include "FixturaSocios.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/RichTextEditor.h"
#include "core/Ajustes.h"
#include "core/frmBuscaComunidad.h"
#include "core/frmMensajes.h"
#include "support/Guion.h"
#include "support/Ventana.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// Each test starts from a fresh data module with the sample associations and members loaded by
// CreaSociosPrueba. `guion` lines up the messages and dialogs a test expects and the answers it
// gives to them.
class AsambleasTest : public ::testing::Test {
protected:
    AsambleasTest() { CreaSociosPrueba(m); }

    // A saved assembly of association 1 with `puntos` agenda items; its code.
    int Asamblea(int puntos, const char *fecha = "01.06.2025")
    {
        // The code is drawn from GEN_ASAMBLEA, the same generator a new window takes its code
        // from, so each call moves the generator on by one.
        const int codigo = m.valor(QStringLiteral("SELECT GEN_ID(GEN_ASAMBLEA, 1) FROM RDB$DATABASE")).toInt();
        // `fecha` goes straight into the SQL text in day.month.year form. The default 01.06.2025
        // is what the signature sheet later shows as 01/06/2025.
        m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1, HORA2) "
                                 "VALUES (1, %1, 'ORDINARIA', '%2', 'SALON SOCIAL', '18:00', '18:30')")
                      .arg(codigo)
                      .arg(QLatin1String(fecha)));
        // Items are numbered 1 to `puntos` and named "PUNTO n"; with 0 none are inserted. The
        // attendance and vote rows that later tests update are not inserted here.
        for (int p = 1; p <= puntos; ++p)
            m.ejecuta(QStringLiteral("INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE) "
                                     "VALUES (1, %1, %2, 'PUNTO %2')")
                          .arg(codigo)
                          .arg(p));
        return codigo;
    }
    // With 0 the window is opened and its main dataset put into Insert, as for a new assembly. Any
    // other code opens that saved assembly of association 1.
    prueba::Ventana<TfrmAsambleas> Abre(int codAsamblea)
    {
        auto w = prueba::abre<TfrmAsambleas>();
        w->Abre(1, codAsamblea);
        if (codAsamblea == 0)
            w->qryDatos.insert();
        return w;
    }
    // Reads the first column of a one-value query, mostly a COUNT(*), as an int.
    int entero(const QString &sql) { return m.valor(sql).toInt(); }

    ModuloDatosPrueba m;
    Guion guion;
};

// Association 1 is BARRIO ALTO in the sample data. Exit and print stay disabled while the new row
// is unsaved.
TEST_F(AsambleasTest, LaComprobacionPideFechaLugarYHoraEnEseOrden)
{
    auto w = Abre(0);
    EXPECT_EQ(w->windowTitle(), "Asambleas de la asociacion: BARRIO ALTO");
    EXPECT_EQ(w->cbTipo->currentText(), "ORDINARIA");
    EXPECT_EQ(w->edFecha->date(), QDate::currentDate());
    EXPECT_FALSE(w->edCodigo->text().isEmpty()) << "the code comes from GEN_ASAMBLEA";
    EXPECT_FALSE(w.habilitado("bsalir"));
    EXPECT_FALSE(w.habilitado("bimprimir"));
    EXPECT_TRUE(w.habilitado("btnpost"));

    // Each case leaves exactly one of the three required fields empty. A place of only blanks
    // counts as missing, so the window trims before checking.
    struct Caso {
        const char *fecha, *lugar, *hora, *mensaje;
    } casos[] = {
        {"", "SALON", "18:00", "Debe indicar la fecha de la asamblea"},
        {"01/06/2025", "   ", "18:00", "Debe indicar el lugar de la asamblea"},
        {"01/06/2025", "SALON", "", "Debe indicar la hora de la asamblea"},
    };
    for (const Caso &c : casos) {
        w.campo("FECHA").reemplaza(QLatin1String(c.fecha));
        w.campo("LUGAR").reemplaza(QLatin1String(c.lugar));
        w.campo("HORA1").reemplaza(QLatin1String(c.hora));
        // The error is expected before the click, with an OK button answered with Ok.
        guion.espera(QString::fromUtf8(c.mensaje), mtError, mbOK, mrOk);
        w.pulsa("btnpost");
        // A refused save leaves the row in Insert, so the next case edits the same new row.
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert) << c.mensaje;
    }
    // Three refusals store nothing.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA")), 0);
    w.campo("HORA1").reemplaza(QStringLiteral("19:00"));
    // With all fields filled, the save asks kGrabarCambios; answering Yes stores the row.
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA WHERE LUGAR = 'SALON' AND TIPO = 'ORDINARIA'")), 1);
    // Saving a new assembly builds its attendance list, one row for each of the three sample
    // members.
    EXPECT_EQ(w->qryAsistencias.recordCount(), 3) << "the attendance list of a new assembly";
    EXPECT_TRUE(w.habilitado("bsalir"));
}

// Opening an agenda item on an unsaved assembly first tries to save it. Here the place is missing,
// so the save is refused and no item opens.
TEST_F(AsambleasTest, UnPuntoEnUnaAsambleaNuevaPrimeroLaGraba)
{
    auto w = Abre(0);
    guion.espera(QStringLiteral("Debe indicar el lugar de la asamblea"), mtError, mbOK, mrOk);
    w->navVotaciones->click(ui::DbNavigator::Insert);
    EXPECT_EQ(w->qryVotaciones.state(), db::DatasetState::Browse);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA")), 0);

    // Typed in lower case, the place is stored upper-cased as SALON.
    w.campo("LUGAR").teclea(QStringLiteral("salon"));
    w.campo("HORA1").teclea(QStringLiteral("18:00"));
    w->navVotaciones->click(ui::DbNavigator::Insert);
    const int codigo = w->CodAsamblea();
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA WHERE CODIGO = %1 AND LUGAR = 'SALON'").arg(codigo)), 1);
    ASSERT_EQ(w->qryVotaciones.state(), db::DatasetState::Insert);
    // Items of an assembly are numbered from 1; the next insert takes 2.
    EXPECT_EQ(w->qryVotaciones.fieldByName("CODVOTACION").asInteger(), 1);
    w.control("edNombreVotacion").teclea(QStringLiteral("cuentas del ejercicio"));
    w->navVotaciones->click(ui::DbNavigator::Post);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_VOTACIONES WHERE CODASAMBLEA = %1 AND CODVOTACION = 1 "
                                    "AND NOMBRE = 'CUENTAS DEL EJERCICIO'")
                         .arg(codigo)),
              1);
    // Posting an item adds one vote row for each of the three members.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1").arg(codigo)), 3);
    w->navVotaciones->click(ui::DbNavigator::Insert);
    EXPECT_EQ(w->qryVotaciones.fieldByName("CODVOTACION").asInteger(), 2);
}

TEST_F(AsambleasTest, DisenarVotacionesGrabaLaAsambleaYAbreElEditorDeLaPlantillaVota)
{
    auto w = Abre(0);
    guion.espera(QStringLiteral("Debe indicar el lugar de la asamblea"), mtError, mbOK, mrOk);
    // With the place missing, the save check refuses and no editor opens.
    w.pulsa("bDisenaVotaciones");   // the window's common start refuses: no editor
    w.campo("LUGAR").teclea(QStringLiteral("salon"));
    w.campo("HORA1").teclea(QStringLiteral("18:00"));
    QString titulo;
    // When the FormEditarWord dialog opens, its title is kept and it is closed with bCerrar.
    guion.alAbrir(QStringLiteral("FormEditarWord"), [&](QDialog &d) {
        titulo = d.windowTitle();
        prueba::conduce<QDialog>(d).pulsa("bCerrar");
    });
    w.pulsa("bDisenaVotaciones");
    EXPECT_EQ(titulo, "Editando plantilla de Word");
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA WHERE LUGAR = 'SALON'")), 1);
}

// The vote list comes by the members' order numbers read as numbers: 2 before 10.
TEST_F(AsambleasTest, LaListaDeVotosVienePorNumeroDeOrdenLeidoComoNumero)
{
    const int codigo = Asamblea(1);
    // DEPARTAMENTO is text: member 1 gets '10', member 2 '9', member 3 '2'. Sorted as text they
    // would come "10", "2", "9".
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_VOTOS SET DEPARTAMENTO = IIF(CODCLIENTE = 1, '10', IIF(CODCLIENTE = 2, '9', '2'))"));
    // Every member attends; only members who attend appear in the vote list.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S'"));
    auto w = Abre(codigo);
    // Index 2 of PageControl2 is the vote page, index 1 attendance and index 3 the minutes.
    w->PageControl2->setCurrentIndex(2);
    QStringList orden;
    for (w->qryVotos.first(); !w->qryVotos.eof(); w->qryVotos.next())
        orden << w->qryVotos.fieldByName("DEPARTAMENTO").asString().trimmed();
    EXPECT_EQ(orden, (QStringList{"2", "9", "10"}));
}

TEST_F(AsambleasTest, PonerTodosAYLosTotalesDeLaVotacion)
{
    const int codigo = Asamblea(1);
    // Only member 1 carries a coefficient, 12.349; the other two have 0.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_VOTOS SET COEFICIENTE = IIF(CODCLIENTE = 1, 12.349, 0)"));
    auto w = Abre(codigo);
    w->PageControl2->setCurrentIndex(1);
    // The box works as a one-shot "all attend" command: it sets ASISTE to 'S' on every row, then
    // unticks itself.
    w->cbAsisteSi->setChecked(true);
    EXPECT_FALSE(w->cbAsisteSi->isChecked()) << "cleared again";
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND ASISTE = 'S'")
                         .arg(codigo)),
              3);
    // After marking everyone the attendance list is back on its first record.
    EXPECT_EQ(w->qryAsistencias.recNo(), 0);

    w->PageControl2->setCurrentIndex(2);
    ASSERT_EQ(w->qryVotos.recordCount(), 3);
    EXPECT_EQ(w->Totales().votosFavor, 0) << "nobody has voted";
    // Results are shown with a comma as the decimal sign.
    EXPECT_EQ(w->lbResulVotos->text(), "0,00");
    // This box marks every vote as 'S' in the database.
    w->cbVotoSi->setChecked(true);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_VOTOS WHERE CODASAMBLEA = %1 AND VOTO = 'S'").arg(codigo)), 3);
    EXPECT_EQ(w->Totales().votosFavor, 3);
    // The coefficient total is cut, not rounded: 12.349 shows as 12,34.
    EXPECT_EQ(w->lbCoefFavor->text(), "12,34") << "12.349 truncated";

    // One member against: two of three in favour.
    w->qryVotos.locate("CODCLIENTE", 2);
    w->qryVotos.edit();
    w->qryVotos.fieldByName("VOTO").setValue("N");
    w->navVotos->click(ui::DbNavigator::Post);
    EXPECT_EQ(w->lbVotosFavor->text(), "2");
    EXPECT_EQ(w->lbVotosContra->text(), "1");
    // The result is the share in favour as a rounded percentage: 2 of 3 is 66.666…, shown 66,67.
    EXPECT_EQ(w->lbResulVotos->text(), "66,67");

    // A member whose attendance is cleared leaves the list and the totals.
    w->PageControl2->setCurrentIndex(1);
    w->qryAsistencias.locate("CODCLIENTE", 2);
    w->qryAsistencias.edit();
    w->qryAsistencias.fieldByName("ASISTE").setValue("N");
    w->navAsistencias->click(ui::DbNavigator::Post);
    w->PageControl2->setCurrentIndex(2);
    // With member 2 no longer attending, two rows remain, both in favour, so 2 of 2 gives 100,00.
    EXPECT_EQ(w->qryVotos.recordCount(), 2);
    EXPECT_EQ(w->lbVotosContra->text(), "0");
    EXPECT_EQ(w->lbResulVotos->text(), "100,00");
}

TEST_F(AsambleasTest, ElTextoDelActaSeGuardaEnRtf)
{
    const int codigo = Asamblea(0);
    auto w = Abre(codigo);
    w->PageControl2->setCurrentIndex(3);
    // Keys go to the editor widget inside reActa, as a person typing in it.
    w->reActa->editor()->setFocus();
    QTest::keyClicks(w->reActa->editor(), QStringLiteral("Se aprueba todo."));
    EXPECT_TRUE(w.habilitado("btnpost")) << "the first keystroke edits the assembly";
    EXPECT_FALSE(w.habilitado("bsalir"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    const QString acta = m.valor(QStringLiteral("SELECT ACTA FROM ASAMBLEA WHERE CODIGO = %1").arg(codigo)).toString();
    // The minutes are stored as RTF text, with the typed sentence readable inside it.
    EXPECT_TRUE(acta.startsWith(QStringLiteral("{\\rtf"))) << acta.toStdString();
    EXPECT_TRUE(acta.contains(QStringLiteral("Se aprueba todo."))) << acta.toStdString();
}

TEST_F(AsambleasTest, F2YF10NoHacenNada)
{
    const int codigo = Asamblea(1);
    auto w = Abre(codigo);
    // These navigation and search buttons are hidden in this window.
    for (const char *oculto : {"btnInsert", "btnDelete", "banterior", "bsiguiente", "bBuscar"})
        EXPECT_FALSE(w.elemento(oculto)->isVisible()) << oculto;
    w.tecla(Qt::Key_F2);
    w.tecla(Qt::Key_F10);
    // After F2 and F10 the assembly is still in Browse, no row is added and `guion` has received
    // no request.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Browse);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA")), 1);
    EXPECT_TRUE(guion.peticiones().isEmpty());
}

TEST_F(AsambleasTest, UnaAsambleaNuevaCanceladaDevuelveUnCodigoVacio)
{
    // The assembly is started through NuevaAsamblea, which opens the association picker and then
    // the assemblies window. Each dialog is driven by its handler below.
    UltimaComunidad = "1";
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    guion.alAbrir("frmAsambleas", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmAsambleas>(d);
        EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
        // Closing with the new row unsaved asks kDatosPendientes, matched without its "\r\n".
        // Answering Yes leaves nothing stored, and NuevaAsamblea returns an empty string.
        guion.espera(QString::fromUtf8(kDatosPendientes).remove(QStringLiteral("\r\n")), mrYes);
        w.cierra();
    });
    EXPECT_EQ(NuevaAsamblea(), QString());
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA")), 0);

    // The second run saves and exits, and the returned code is that of the one stored assembly.
    guion.alAbrir("frmBuscaComu", [](QDialog &d) { prueba::conduce<TfrmBuscaComu>(d).pulsa("FlatButton1"); });
    guion.alAbrir("frmAsambleas", [&](QDialog &d) {
        auto w = prueba::conduce<TfrmAsambleas>(d);
        w.campo("LUGAR").teclea(QStringLiteral("SALON"));
        w.campo("HORA1").teclea(QStringLiteral("18:00"));
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa("btnpost");
        w.pulsa("bsalir");
    });
    const QString codigo = NuevaAsamblea();
    EXPECT_EQ(codigo, m.valor(QStringLiteral("SELECT CODIGO FROM ASAMBLEA")).toString());
}

TEST_F(AsambleasTest, ElListadoDeFirmasTraeATodosLosSocios)
{
    // The temporary folder holds the reports folder prepared by PreparaInformes. The signature
    // template is copied into it from the sources.
    QTemporaryDir dir;
    PreparaInformes(dir.path());
    QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_FirmasAsamblea.fr3"),
                dir.path() + QStringLiteral("/informes/aso_FirmasAsamblea.fr3"));
    const int codigo = Asamblea(0);
    // Member 2 attends through the representative PEDRO RUIZ; the other two have no attendance
    // marked.
    m.ejecuta(QStringLiteral("UPDATE ASAMBLEA_ASISTENCIAS SET ASISTE = 'S', REPRESENTANTE = 'PEDRO RUIZ' WHERE CODCLIENTE = 2"));
    auto w = Abre(codigo);
    // textoDelPrevio gathers the text of the preview shown while print is pressed. All three
    // members are listed, attending or not, with their total.
    const QString texto = guion.textoDelPrevio([&] { w.pulsa("bimprimir"); });
    for (const char *t : {"LISTADO DE FIRMAS DE LA ASAMBLEA ORDINARIA", "BARRIO ALTO", "SALON SOCIAL", "01/06/2025",
                          "ALONSO PEREZ, ANA", "BRAVO RUIZ, LUIS", "CASTRO GIL, EVA", "PEDRO RUIZ", "Total socios: 3",
                          "GESTORIA DEL SUR"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
}

}  // namespace
