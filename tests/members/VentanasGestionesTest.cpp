// The task window, its action and follow-up editors, the task browser and its report
// dialogs, driven as a person would with scripted answers.
#include "members/FiltrosGestiones.h"
#include "members/frmGestiones.h"
#include "members/frmListadoGestiones.h"
#include "members/frmListarGestiones.h"
#include "members/frmTareas.h"

#include "FixturaGestiones.h"
#include "core/Ajustes.h"
#include "core/frmBuscaContri.h"
#include "core/frmHijoM.h"
#include "core/frmMensajes.h"
#include "correspondence/frmEscaner.h"
#include "platform/ui/DatasetModel.h"
#include "core/CarpetasAdjuntos.h"
#include "platform/ui/FolderView.h"
#include "support/Calendario.h"
#include "support/Guion.h"
#include "support/HojaPrueba.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QBarSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include "platform/report/PreparedReport.h"
#include <gtest/gtest.h>
#include <ostream>
#include <optional>

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

const char *const kGuardarAntes = "Debe guardar previamente los datos";
const char *const kEliminarGestion = "¿Está seguro de eliminar la gestión actual? ";

// Fixture shared by the window tests: each test gets its own data module filled with the task
// data, a temporary folder holding the report layouts, and the shared path pointed inside that
// folder, so task folders never touch a real share. The globals it changes are put back on
// destruction.
class VentanasGestionesTest : public ::testing::Test {
protected:
    VentanasGestionesTest()
    {
        // The data is created before any window opens, since every window reads it while it is
        // being built.
        CreaGestionesPrueba(m);
        CopiaInformes(carpeta.ruta());
        UltimaComunidad.clear();
        // Attachment folders are built from RutaCompartida, so pointing it here makes Tareas() and
        // the folder checks look inside the temporary folder.
        RutaCompartida = carpeta.ruta() + "/red";
    }
    ~VentanasGestionesTest() override
    {
        RutaDatos = rutaAnterior;
        RutaCompartida = compartidaAnterior;
        // Cleared here as well as at start, so a browser opened by a later test does not preselect
        // an association that this test chose.
        UltimaComunidad.clear();
    }
    // Root of the task folders. For example, task 4 of association 1 lives in Tareas() +
    // "0001-0004".
    QString Tareas() const { return carpeta.ruta() + "/red/AARCHIVOS/GESTIONES/"; }
    // Creates any missing parent folders before writing. The ASSERT inside this void helper only
    // leaves the helper, so a failed open still lets the calling test go on.
    static void Escribe(const QString &fichero, const char *texto)
    {
        QDir().mkpath(QFileInfo(fichero).absolutePath());
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // Gives an empty array for a missing or unreadable file, so a content comparison fails with a
    // visible difference.
    static QByteArray Lee(const QString &fichero)
    {
        QFile f(fichero);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A code of -1 opens a blank task. With the fixture's three tasks of association 1, the window
    // proposes number 4.
    prueba::Ventana<TfrmGestiones> Gestion(int comunidad, int codigo)
    {
        auto w = prueba::abre<TfrmGestiones>();
        w->Abre(comunidad, codigo);
        return w;
    }
    // A new task of association 1 with every field the check asks for.
    prueba::Ventana<TfrmGestiones> NuevaCompleta()
    {
        auto w = Gestion(1, -1);
        w.campo("ACCION").elige("Ha venido");
        w.campo("TIPO").elige("QUEJA");
        // Typed in lower case; the stored ORIGEN comes out upper-cased, as the save check of the
        // new task shows.
        w.campo("ORIGEN").teclea("ana");
        w.campo("GESTION").teclea("Ruido en la sala");
        return w;
    }
    // Integer shortcut for the single-value COUNT queries.
    int valor(const QString &sql) { return m.valor(sql).toInt(); }
    // Each bound control carries its field name in the "dataField" property. Reading it from the
    // focused widget tells which field a failed save left focused, and gives an empty string when
    // nothing has focus.
    QString CampoEnfocado() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->property("dataField").toString() : QString();
    }

    // Declared first, so the data exists before the temporary folder and the scripted answers are
    // built.
    ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    // Captured at construction, before the constructor body changes any global.
    QString rutaAnterior = RutaDatos;
    QString compartidaAnterior = RutaCompartida;
    // Scripted answers: expected messages with their replies, files to return from file dialogs,
    // and handlers run when a named dialog opens.
    Guion guion;
};

// ---------------------------------------------------------------- the task window

struct CasoVentana {
    // Readable case name, used as the gtest parameter name.
    const char *nombre;
    // Undoes one field of an otherwise complete new task.
    std::function<void(prueba::Conductor &)> rompe;
    // The message the save must show.
    const char *mensaje;
    // The dataField expected to hold focus after the save stops.
    const char *campo;
};

class CompruebaVentanaTest : public VentanasGestionesTest, public ::testing::WithParamInterface<CasoVentana> {};

// Each case breaks one rule and checks three things: focus lands on the offending field, the
// record stays in Insert, and association 1 still has only its three fixture tasks.
TEST_P(CompruebaVentanaTest, TheSaveStopsAtTheRuleWithItsFocusAndWritesNothing)
{
    auto w = NuevaCompleta();
    GetParam().rompe(w);
    guion.espera(QString::fromUtf8(GetParam().mensaje), mtInformation, mbOK, mrOk);
    w.pulsa("btnpost");
    EXPECT_EQ(CampoEnfocado(), GetParam().campo);
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Insert);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES WHERE CODCOMUNIDAD = 1"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Reglas, CompruebaVentanaTest,
    ::testing::Values(
        CasoVentana{"sin_entrada", [](prueba::Conductor &w) { w.campo("ACCION").widget()->setProperty("x", 0);
                        static_cast<TfrmGestiones *>(w.ventana())->qryDatos.fieldByName("ACCION").clear(); },
                    "Debe indicar el tipo de entrada", "ACCION"},
        CasoVentana{"sin_tipo", [](prueba::Conductor &w) {
                        static_cast<TfrmGestiones *>(w.ventana())->qryDatos.fieldByName("TIPO").clear(); },
                    "Debe indicar el tipo de gestión", "TIPO"},
        CasoVentana{"el_31_12_1979", [](prueba::Conductor &w) { w.campo("INICIO_LLAMADA").reemplaza("31/12/1979"); },
                    "Debe indicar una fecha de alta correcta", "INICIO_LLAMADA"},
        CasoVentana{"origen_en_blanco", [](prueba::Conductor &w) { w.campo("ORIGEN").reemplaza("   "); },
                    "Debe indicar el origen de la gestión", "ORIGEN"},
        CasoVentana{"motivo_en_blanco", [](prueba::Conductor &w) { w.campo("GESTION").reemplaza(""); },
                    "Debe indicar el motivo de la gestión", "GESTION"}),
    [](const ::testing::TestParamInfo<CasoVentana> &i) { return std::string(i.param.nombre); });

TEST_F(VentanasGestionesTest, ANewTaskTakesTheNextNumberAndTheFirstDayOf1980IsAccepted)
{
    auto w = NuevaCompleta();
    // The title joins the association's code and name inside the parentheses.
    EXPECT_EQ(w->windowTitle(), "Fichero de Gestiones ( 1 - BARRIO ALTO )");
    EXPECT_EQ(w.campo("CODIGO").texto(), "4");
    EXPECT_EQ(w.campo("NOMBRE").texto(), "BARRIO ALTO");
    EXPECT_TRUE(w->btnpost->isVisible());
    w.campo("INICIO_LLAMADA").reemplaza("01/01/1980");
    // A valid task asks for confirmation; answering yes stores it and hides the save button.
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    w.pulsa("btnpost");
    EXPECT_FALSE(w->btnpost->isVisible());
    // The stored row holds ORIGEN upper-cased, REALIZADO defaulted to N, and type code 2 for the
    // QUEJA chosen in NuevaCompleta.
    EXPECT_EQ(m.valor("SELECT ORIGEN || '|' || REALIZADO || '|' || TIPO FROM GESTIONES WHERE CODCOMUNIDAD = 1 "
                      "AND CODIGO = 4").toString(),
              "ANA|N|2");
    EXPECT_EQ(m.valor("SELECT INICIO_LLAMADA FROM GESTIONES WHERE CODCOMUNIDAD = 1 AND CODIGO = 4").toDateTime().date(),
              QDate(1980, 1, 1));
}

TEST_F(VentanasGestionesTest, TwoWorkstationsStartingATaskOfOneAssociationSaveTwoNumbers)
{
    // Commits the fixture while keeping the transaction open, so a second connection can see its
    // rows.
    dm->transacion.commitRetaining();  // the fixture, for the second workstation
    prueba::OtroModuloDatos segundo(m);
    auto a = NuevaCompleta();
    std::optional<prueba::Ventana<TfrmGestiones>> b;
    // The second window is built inside segundo.en so that it works through the second data
    // module. The optional lets it be constructed there and destroyed there.
    segundo.en([&] { b.emplace(NuevaCompleta()); });
    // Neither window has saved yet, so both propose number 4.
    ASSERT_EQ(b->campo("CODIGO").texto(), "4");  // both took 4 as they started
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    // The first workstation stores number 4.
    a.pulsa("btnpost");
    segundo.en([&] {
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        // The second save finds 4 taken, stores the task as 5 and says so.
        guion.espera("La gestión se ha grabado con el número 5", mtInformation, mbOK, mrOk);
        b->pulsa("btnpost");
        EXPECT_EQ((*b)->qryDatos.fieldByName("CODIGO").asInteger(), 5);
        EXPECT_FALSE((*b)->qryDatos.updatesPending());
        // Destroyed while the second module is current, so the window closes on the connection
        // that opened it.
        b.reset();
    });
    // Read through the other workstation's connection to prove that both rows were committed.
    EXPECT_EQ(m.valorDeOtroPuesto("SELECT COUNT(*) FROM GESTIONES WHERE CODCOMUNIDAD = 1 AND CODIGO IN (4, 5)").toInt(), 2);
    // Every scripted answer was consumed, including the renumbering notice.
    EXPECT_EQ(guion.pendientes(), 0);
    // The folder follows the number; the first task's stays where it is.
    EXPECT_TRUE(QFileInfo(Tareas() + "0001-0005").isDir());
    EXPECT_TRUE(QFileInfo(Tareas() + "0001-0004").isDir());
}

// Association code, task code, and the folder name expected for them.
struct CasoCarpeta {
    const char *nombre;
    qint64 comunidad, tarea;
    const char *carpeta;
};

// Needs no data, because the folder name is computed from the two codes and RutaCompartida alone.
class CarpetaTareaTest : public ::testing::TestWithParam<CasoCarpeta> {};

TEST_P(CarpetaTareaTest, NoCodeIsCutInTheFolderName)
{
    const QString anterior = RutaCompartida;
    RutaCompartida = "/srv/compartida";
    // A failing EXPECT does not abort the test, so the path restore on the next line always runs.
    EXPECT_EQ(CarpetaTarea(GetParam().comunidad, GetParam().tarea),
              QStringLiteral("/srv/compartida/AARCHIVOS/GESTIONES/%1/").arg(QLatin1String(GetParam().carpeta)));
    RutaCompartida = anterior;
}

// The cases show each code padded to four digits, to six once it needs five or six (12345 becomes
// 012345, 10000 becomes 010000), and left as is at seven digits or more.
INSTANTIATE_TEST_SUITE_P(
    Nombres, CarpetaTareaTest,
    ::testing::Values(CasoCarpeta{"tarea_7_de_la_12", 12, 7, "0012-0007"},
                      CasoCarpeta{"tarea_7_de_la_12345", 12345, 7, "012345-0007"},
                      CasoCarpeta{"tarea_7_de_la_12346", 12346, 7, "012346-0007"},
                      CasoCarpeta{"tarea_10000_de_la_12", 12, 10000, "0012-010000"},
                      CasoCarpeta{"tarea_10009_de_la_12", 12, 10009, "0012-010009"},
                      CasoCarpeta{"codigos_largos_enteros", 1234567, 12345678, "1234567-12345678"}),
    [](const ::testing::TestParamInfo<CasoCarpeta> &i) { return std::string(i.param.nombre); });

TEST_F(VentanasGestionesTest, AttachingAFileNeverOverwritesOneOfItsName)
{
    auto w = Gestion(1, 1);
    const QString carpetaTarea = Tareas() + "0001-0001/";
    // Showing task 1 is enough to create its folder.
    EXPECT_TRUE(QFileInfo(carpetaTarea).isDir());  // made as the task is shown
    Escribe(carpetaTarea + "acta.txt", "la del primer dia");
    // A file outside the task folder that shares its name with one already inside.
    Escribe(carpeta.ruta() + "/fuera/acta.txt", "otra");
    Escribe(carpeta.ruta() + "/fuera/presupuesto.txt", "500 euros");
    // The third tab holds the folder view, and it lists files only after a refresh.
    w->PageControl2->setCurrentIndex(2);
    w.pulsa("bRefrescar");
    EXPECT_EQ(w->WebBrowser1->fileNames(), QStringList{"acta.txt"});
    // Scripts the answer of the next file dialog.
    guion.fichero(carpeta.ruta() + "/fuera/acta.txt");
    w.pulsa("bBuscarFichero");
    // The copy with the same name leaves the earlier content in place.
    EXPECT_EQ(Lee(carpetaTarea + "acta.txt"), "la del primer dia");
    guion.fichero(carpeta.ruta() + "/fuera/presupuesto.txt");
    w.pulsa("bBuscarFichero");
    // A new name is copied in with its content.
    EXPECT_EQ(Lee(carpetaTarea + "presupuesto.txt"), "500 euros");
    EXPECT_EQ(w->WebBrowser1->fileNames(), (QStringList{"acta.txt", "presupuesto.txt"}));

    // A scanned document joins them the same way.
    QTemporaryDir sane;
    // A SANE configuration that lists only the test backend lets the scanner dialog open without
    // any hardware attached.
    QFile conf(sane.filePath("dll.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("test\n");
    conf.close();
    qputenv("SANE_CONFIG_DIR", sane.path().toLocal8Bit());
    guion.alAbrir("frmEscaner", [&](QDialog &d) {
        auto e = prueba::conduce<TfrmEscaner>(d);
        QImage pagina(60, 80, QImage::Format_RGB888);
        pagina.fill(Qt::white);
        // Hands a white page straight to the dialog as if it had been scanned.
        e->TwainAcquire(pagina);
        // The save dialog's answer. The PDF ends up in the task folder under that file's name, as
        // the check below shows.
        guion.fichero(carpeta.ruta() + "/fuera/escrito.pdf");
        e.pulsa("bGuardar");
        e.pulsa("bCerrar");
    });
    ASSERT_TRUE(w.pulsa("bEscanear"));
    EXPECT_TRUE(QFileInfo(carpetaTarea + "escrito.pdf").isFile());
    // The view lists the files sorted by name.
    EXPECT_EQ(w->WebBrowser1->fileNames(), (QStringList{"acta.txt", "escrito.pdf", "presupuesto.txt"}));
}

TEST_F(VentanasGestionesTest, TheMemberLookupFillsOriginAndThePhoneOrElseTheFax)
{
    // A name as long as the column holds fits ORIGEN whole.
    m.ejecuta(QString::fromUtf8("UPDATE CLIENTES SET APEYNOM = '%1', TEL = NULL WHERE CODIGO = 2")
                  .arg(QString(50, QLatin1Char('B'))));
    auto w = Gestion(1, 1);
    // Scripts the member lookup to move to the given member code and accept it, then presses
    // bOrigen, which opens that lookup.
    auto elige = [&](int socio) {
        guion.alAbrir("frmBuscaContri", [socio](QDialog &d) {
            auto b = prueba::conduce<TfrmBuscaContri>(d);
            ASSERT_TRUE(b->qrybuscar.locate("CODIGO", socio));
            b.pulsa("FlatButton1");
        });
        w.pulsa("bOrigen");
    };
    elige(1);
    // Picking a member puts the task into Edit without saving it.
    EXPECT_EQ(w->qryDatos.state(), db::DatasetState::Edit);
    EXPECT_EQ(w->qryDatos.fieldByName("ORIGEN").asString(), "ALONSO PEREZ, ANA");
    EXPECT_EQ(w->qryDatos.fieldByName("TEL").asString(), "954000001");
    elige(2);
    EXPECT_EQ(w->qryDatos.fieldByName("ORIGEN").asString(), QString(50, QLatin1Char('B')));
    // Member 2's phone was cleared above, so TEL takes the other number stored for that member.
    EXPECT_EQ(w->qryDatos.fieldByName("TEL").asString(), "600000002");
}

TEST_F(VentanasGestionesTest, ActionsWaitUntilTheTaskIsSaved)
{
    auto w = NuevaCompleta();
    // All three action buttons refuse the same way on a new task that has not been stored.
    for (const char *b : {"bNuevaTarea", "bEditaTarea", "bEliminaTarea"}) {
        guion.espera(kGuardarAntes, mtInformation, mbOK, mrOk);
        w.pulsa(b);
    }
    // No action was written for the unsaved number 4.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES_DETALLE WHERE CODCOMUNIDAD = 1 AND CODIGOGESTION = 4"), 0);
}

TEST_F(VentanasGestionesTest, TheActionEditorChecksItsDateAndOrderThenSaves)
{
    auto w = Gestion(1, 1);
    // Fixture task 1 starts with two actions.
    EXPECT_EQ(w->qryTareas.recordCount(), 2);
    guion.alAbrir("frmtareas", [&](QDialog &d) {
        auto t = prueba::conduce<Tfrmtareas>(d);
        EXPECT_EQ(t->windowTitle(), "Gestión de tareas");
        // The editor proposes today's date.
        EXPECT_EQ(t.campo("FECHAGESTION").texto(), QDate::currentDate().toString("dd/MM/yyyy"));
        t.campo("FECHAGESTION").reemplaza("");
        guion.espera("Debe indicar la fecha de la gestión", mtInformation, mbOK, mrOk);
        // An empty date is caught first; the missing action text is reported only once a date is
        // present.
        t.pulsa("bGrabar");
        t.campo("FECHAGESTION").teclea(prueba::tecleada(prueba::delAnio(0, 1, 20)));
        guion.espera("Debe indicar la gestión a realizar", mtInformation, mbOK, mrOk);
        t.pulsa("bGrabar");
        // The supplier is chosen by its shown name, and its code 3 is what gets stored.
        t.campo("CODPROVEEDOR").elige("IMPRENTA NORTE");
        t.campo("GESTION_ENCARGADA").teclea("Imprimir avisos");
        guion.espera("¿Está seguro de grabar los cambios?", mtConfirmation, mbYesNo, mrYes);
        t.pulsa("bGrabar");
    });
    w.pulsa("bNuevaTarea");
    // The new action shows in the task's grid without reopening the task.
    EXPECT_EQ(w->qryTareas.recordCount(), 3);
    // The fixture holds five actions in all, so the new one gets code 6, with CONTRATO and
    // REALIZADO defaulted to N.
    EXPECT_EQ(m.valor("SELECT CODPROVEEDOR || '|' || CONTRATO || '|' || REALIZADO || '|' || GESTION_ENCARGADA FROM "
                      "GESTIONES_DETALLE WHERE CODIGO = 6")
                  .toString(),
              "3|N|N|Imprimir avisos");

    // "&Cerrar" drops an edit.
    ASSERT_TRUE(w->qryTareas.locate("CODIGO", 6));
    guion.alAbrir("frmtareas", [](QDialog &d) {
        auto t = prueba::conduce<Tfrmtareas>(d);
        t.campo("GESTION_ENCARGADA").teclea(" y carteles");
        t.pulsa("bCerrar");
    });
    // The text appended in the editor is dropped on bCerrar, so the stored value does not change.
    w.pulsa("bEditaTarea");
    EXPECT_EQ(m.valor("SELECT GESTION_ENCARGADA FROM GESTIONES_DETALLE WHERE CODIGO = 6").toString(), "Imprimir avisos");
}

TEST_F(VentanasGestionesTest, AFollowUpNeedsItsDescriptionAndTheDeleteAlwaysAsks)
{
    auto w = Gestion(1, 1);
    // The second tab holds the follow-ups.
    w->PageControl2->setCurrentIndex(1);
    guion.alAbrir("frmGestionSegui", [&](QDialog &d) {
        auto s = prueba::conduce<TfrmGestionSegui>(d);
        EXPECT_EQ(s.campo("FECHAPASO").texto(), QDate::currentDate().toString("dd/MM/yyyy"));
        guion.espera("Debe indicar la descripción del seguimiento", mtInformation, mbOK, mrOk);
        // With today's date still in place, the missing description is reported first; the date is
        // checked only after the description is filled.
        s.pulsa("bAceptar");
        s.campo("FECHAPASO").reemplaza("");
        s.campo("DESPASO").teclea("Presupuesto aceptado");
        guion.espera("Debe indicar la fecha de seguimiento", mtInformation, mbOK, mrOk);
        s.pulsa("bAceptar");
        s.campo("FECHAPASO").teclea(prueba::tecleada(prueba::delAnio(0, 1, 14)));
        s.pulsa("bAceptar");
    });
    w.pulsa("bNuevoSeguimiento");
    EXPECT_EQ(w->qrySeguimiento.fieldByName("DESPASO").asString(), "Presupuesto aceptado");  // newest first
    // Task 1 had two fixture follow-ups and now has three.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES_SEGUIMIENTO WHERE CODCOMUNIDAD = 1 AND CODGESTION = 1"), 3);

    auto v = Gestion(1, 3);  // no follow-ups
    v->PageControl2->setCurrentIndex(1);
    // Confirmation is still asked even though task 3 has no follow-up to delete.
    guion.espera("¿Está seguro de eliminar el registro actual?", mtConfirmation, mbYesNo, mrYes);
    v.pulsa("bEliminaSeguimiento");
}

TEST_F(VentanasGestionesTest, TheTaskReportShowsTheActionsSupplier)
{
    auto w = Gestion(1, 1);
    // Collects the text of the preview produced by the click.
    const QString t = guion.textoDelPrevio([&] { w.pulsa("bimprimir"); });
    // Besides the task's own fields, the report carries each action's supplier, encargo and
    // notification type.
    for (const char *s : {"FICHA DE LA GESTIÓN", "BARRIO ALTO", "ORIGEN 1-1", "REPARACIONES SUR", "ENCARGO 1", "CARTA",
                          "AVERIA", "VIENE EL LUNES"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
}

// ---------------------------------------------------------------- the browser

TEST_F(VentanasGestionesTest, AFirstOpeningListsTheTasksSinceTheFirstOfJanuaryOfLastYear)
{
    // The browser is shown without blocking, so the test drives it directly.
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    // The year filter starts on last year.
    EXPECT_EQ(w->filtros->edAnio->value(), prueba::anio(-1));
    // Five tasks across all associations fall in that span.
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    EXPECT_EQ(w->PageControl1->currentIndex(), 0);
    // Adds the first value of each bar set, which gives the number of tasks charted by type.
    int barras = 0;
    for (QBarSet *s : w->serieTipos->barSets())
        barras += int(s->at(0));
    EXPECT_EQ(barras, 5);
    EXPECT_EQ(w->serieTipos->count(), 2);  // the two AVERIA types make one bar
    EXPECT_EQ(int(w->serieEntradas->sum()), 6);  // the task without a type too

    // A pending row's colour comes from the model.
    ui::DatasetModel *mod = w->cxGrid1->datasetModel();
    // The located values follow the key order CODIGO then CODCOMUNIDAD, so {3, 2} is task 3 of
    // association 2.
    ASSERT_TRUE(w->qryDatos.locate("CODIGO;CODCOMUNIDAD", QVariantList{3, 2}));
    const int fila = w->qryDatos.recNo();
    // A pending row gets this background, plus a different colour while selected.
    EXPECT_EQ(mod->index(fila, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(217, 234, 247));
    EXPECT_EQ(mod->rowColors(fila).selectedBackground, QColor(204, 216, 247));
    // The row preview shows the task's ORIGEN.
    EXPECT_EQ(mod->previewText(fila), "ORIGEN 2-3");
    EXPECT_EQ(w->cxGrid1->footerCountText(), "5 registros");
    ASSERT_TRUE(w->qryDatos.locate("CODIGO;CODCOMUNIDAD", QVariantList{1, 2}));
    // A finished task has no background colour of its own.
    EXPECT_FALSE(mod->index(w->qryDatos.recNo(), 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(VentanasGestionesTest, TheLastAssociationChosenFillsBothNames)
{
    // The stored last association preselects association 2 and fills its name into the filter.
    UltimaComunidad = "2";
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    EXPECT_EQ(w->filtros->edDesde->text(), "CUMBRE NEVADA");
    EXPECT_EQ(w->qryDatos.recordCount(), 2);
    // Clearing the filters brings back all five tasks.
    c.pulsa("bLimpiar");
    EXPECT_TRUE(w->filtros->edDesde->text().isEmpty());
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
}

TEST_F(VentanasGestionesTest, ADoubleClickOpensTheTaskAndComesBackOnItsRowWithEveryState)
{
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    // With the pending filter applied, three tasks remain.
    c.control("cbEstado").elige("Pendientes");
    c.pulsa("bConsulta");
    EXPECT_EQ(w->qryDatos.recordCount(), 3);
    ASSERT_TRUE(w->qryDatos.locate("CODIGO;CODCOMUNIDAD", QVariantList{1, 1}));
    guion.alAbrir("frmGestiones", [](QDialog &d) {
        auto g = prueba::conduce<TfrmGestiones>(d);
        EXPECT_EQ(g->qryDatos.fieldByName("ORIGEN").asString(), "ORIGEN 1-1");
        g.cierra();
    });
    // Emits the double click directly on the current row, and the scripted handler closes the task
    // window.
    emit w->cxGrid1->doubleClicked(w->cxGrid1->currentIndex());
    // On return the state filter resets to Todas, the list reloads with all five tasks, and the
    // cursor goes back to the task that was opened.
    EXPECT_EQ(w->filtros->cbEstado->currentText(), "Todas");
    EXPECT_EQ(w->qryDatos.recordCount(), 5);
    EXPECT_EQ(w->qryDatos.fieldByName("CODIGO").asInteger(), 1);
    EXPECT_EQ(w->qryDatos.fieldByName("CODCOMUNIDAD").asInteger(), 1);
}

TEST_F(VentanasGestionesTest, ATaskDeletedFromTheBrowserTakesItsActionsAndFollowUps)
{
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    ASSERT_TRUE(w->qryDatos.locate("CODIGO;CODCOMUNIDAD", QVariantList{1, 1}));
    guion.espera(QString::fromUtf8(kEliminarGestion), mtConfirmation, mbYesNo, mrYes);
    c.pulsa("bEliminar");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES WHERE CODCOMUNIDAD = 1 AND CODIGO = 1"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES_DETALLE WHERE CODCOMUNIDAD = 1 AND CODIGOGESTION = 1"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES_SEGUIMIENTO WHERE CODCOMUNIDAD = 1 AND CODGESTION = 1"), 0);
    // Of the five fixture actions, only task 1's two are gone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GESTIONES_DETALLE"), 3);
    // The entry chart is rebuilt, dropping from six to five.
    EXPECT_EQ(int(w->serieEntradas->sum()), 5);
}

TEST_F(VentanasGestionesTest, TheListGoesToASpreadsheetOrSaysNoProgramOpensIt)
{
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    // The script records the file the browser asks the desktop to open instead of opening it.
    c.pulsa("bExcel");
    ASSERT_EQ(guion.abiertos().size(), 1);
    const QString hoja = guion.abiertos().front();
    EXPECT_TRUE(hoja.endsWith(".xlsx"));
    const QList<QVariantList> filas = prueba::leeHojaXlsx(hoja);
    // One header row plus one row per task.
    ASSERT_EQ(filas.size(), 6);
    EXPECT_EQ(filas[0], (QVariantList{"Fecha Gestión", "Asociacion", "Tipo Gestion", "Entrada", "Realizado"}));
    EXPECT_EQ(filas[1].value(0).toDate(), prueba::delAnio(0, 7, 7));  // number 3 of CUMBRE NEVADA
    EXPECT_EQ(filas[1].value(1), "CUMBRE NEVADA");
    EXPECT_EQ(filas[1].value(3), "Por acuerdo en Junta");
    QFile::remove(hoja);

    // Makes the desktop open fail, which shows the message below.
    guion.sinProgramaDeEscritorio();
    // Matched by its start only, because the message ends with the file's path.
    guion.esperaQueContenga("No se ha podido iniciar, debe tener instalado Microsoft Excel. El fichero se ha guardado en ");
    c.pulsa("bExcel");
    // Even when no program opens it, the file is still written and recorded.
    QFile::remove(guion.abiertos().back());
}

TEST_F(VentanasGestionesTest, ThePendingListLoadsItsOwnLayout)
{
    guion.alAbrir("frmListarGestiones", [&](QDialog &d) {
        auto l = prueba::conduce<TfrmListarGestiones>(d);
        EXPECT_EQ(l->filtros->edAnio->value(), prueba::anio(-1));
        l.control("cbEstado").elige("Pendientes");
        const QString t = guion.textoDelPrevio([&] { l.pulsa("bImprimir"); });
        EXPECT_TRUE(t.contains("LISTADO DE GESTIONES PENDIENTES")) << t.toStdString();
        EXPECT_TRUE(t.contains("Total gestiones: 3")) << t.toStdString();
        // No tasks exist next year, so printing reports an empty query.
        l.control("edAnio").widget()->setProperty("value", prueba::anio(1));
        guion.espera("No existen registros para esta consulta.", mtConfirmation, mbOK, mrOk);
        l.pulsa("bImprimir");
        l.pulsa("bCerrar");
    });
    // The report dialog is modal, so the scripted handler runs inside this call.
    MostrarInformeGestiones(QString::number(prueba::anio(-1)));
}

// A long reason prints whole in the task listings: its row grows with it, the separator
// below it.
struct CasoListadoMotivo {
    const char *nombre;
    bool proveedor;      // the supplier report; otherwise the task list
    const char *estado;  // as chosen in its list
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const CasoListadoMotivo &c, std::ostream *os)
{
    *os << c.nombre;
}

class ListadoMotivoTest : public VentanasGestionesTest, public ::testing::WithParamInterface<CasoListadoMotivo> {};

TEST_P(ListadoMotivoTest, ALongReasonPrintsWholeInItsRow)
{
    const CasoListadoMotivo &c = GetParam();
    const QString motivo = QStringLiteral("REVISAR LA FACTURA DEL ASCENSOR DE MARZO, QUE COBRA DOS VECES LA REVISION "
                                          "ANUAL, Y PEDIR AL PROVEEDOR EL ABONO DE LA DIFERENCIA");
    // The UPDATE has no WHERE clause, so every task gets the long reason and whichever rows a
    // state keeps carry it.
    m.ejecuta(QStringLiteral("UPDATE GESTIONES SET GESTION = '%1'").arg(motivo));
    report::PreparedReport informe;
    guion.alAbrir(c.proveedor ? "frmGestionesProveedor" : "frmListarGestiones", [&](QDialog &d) {
        // Driven as a plain dialog, because both report dialogs share the cbEstado, bImprimir and
        // bCerrar controls.
        auto l = prueba::conduce<QDialog>(d);
        if (c.proveedor) {
            auto *cb = static_cast<TfrmGestionesProveedor &>(d).cbProveedor;
            // The supplier is chosen by its code 1.
            cb->setCurrentIndex(cb->findData(1));
        }
        l.control("cbEstado").elige(QString::fromUtf8(c.estado));
        // Keeps the prepared pages, with their item geometry, instead of only their text.
        informe = guion.previo([&] { l.pulsa("bImprimir"); });
        l.pulsa("bCerrar");
    });
    if (c.proveedor)
        MostrarInformeGestionesProveedor();
    else
        MostrarInformeGestiones(QString::number(prueba::anio(-1)));
    int vistos = 0;
    for (const report::Page &p : informe.pages) {
        for (const report::PageItem &i : p.items) {
            // A wrapped item holds line breaks, so they are turned into spaces before the text is
            // compared with the reason.
            if (i.kind != report::PageItem::Text || QString(i.text).replace(u'\n', u' ') != motivo)
                continue;
            ++vistos;
            // On failure, the item's width in millimetres is printed.
            EXPECT_FALSE(i.overflows) << i.rect.width() << " mm";
            // A separator of its row runs under the whole reason.
            bool debajo = false;
            // A rect or line wider than 200 mm whose vertical span covers the text's top and
            // bottom counts; 1e-6 absorbs rounding in the coordinates.
            for (const report::PageItem &r : p.items)
                if ((r.kind == report::PageItem::Rect || r.kind == report::PageItem::Line) && r.rect.width() > 200
                    && r.rect.top() <= i.rect.top() + 1e-6 && r.rect.bottom() >= i.rect.bottom() - 1e-6)
                    debajo = true;
            EXPECT_TRUE(debajo);
        }
    }
    EXPECT_GT(vistos, 0);
    // An optional image of the first page, written only when ASOC_CAPTURAS names a folder.
    if (!qEnvironmentVariableIsEmpty("ASOC_CAPTURAS") && !informe.pages.isEmpty()) {
        QImage hoja(1123, 794, QImage::Format_RGB32);  // A4 landscape at the image's 96 dpi
        hoja.fill(Qt::white);
        QPainter pintor(&hoja);
        report::paintPage(pintor, informe, 0);
        pintor.end();
        hoja.save(qEnvironmentVariable("ASOC_CAPTURAS") + QStringLiteral("/listado_motivo_%1.png").arg(QLatin1String(c.nombre)));
    }
}

// Both reports, each with its three states.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListadoMotivoTest,
    ::testing::Values(CasoListadoMotivo{"EveryTask", false, "Todas"}, CasoListadoMotivo{"PendingTasks", false, "Pendientes"},
                      CasoListadoMotivo{"DoneTasks", false, "Realizadas"},
                      CasoListadoMotivo{"ASuppliersTasks", true, "Todas"},
                      CasoListadoMotivo{"ASuppliersPendingTasks", true, "Pendientes"},
                      CasoListadoMotivo{"ASuppliersDoneTasks", true, "Realizadas"}),
    [](const ::testing::TestParamInfo<CasoListadoMotivo> &i) { return std::string(i.param.nombre); });

TEST_F(VentanasGestionesTest, TheSupplierReportGroupsByAssociationAndListsEachAction)
{
    guion.alAbrir("frmGestionesProveedor", [&](QDialog &d) {
        auto p = prueba::conduce<TfrmGestionesProveedor>(d);
        // Printing without a supplier is refused.
        guion.espera("Debe indicar el proveedor", mtInformation, mbOK, mrOk);
        p.pulsa("bImprimir");
        // The first of the two suppliers of one name, by its code.
        auto *cb = p->cbProveedor;
        cb->setCurrentIndex(cb->findData(1));
        QString t = guion.textoDelPrevio([&] { p.pulsa("bImprimir"); });
        // Supplier 1 has three actions in all.
        EXPECT_TRUE(t.contains("Total líneas: 3")) << t.toStdString();
        // Associations print grouped, BARRIO ALTO before CUMBRE NEVADA.
        EXPECT_LT(t.indexOf("BARRIO ALTO"), t.indexOf("CUMBRE NEVADA"));
        // Task 1-1 appears once for each of its two actions with this supplier.
        EXPECT_EQ(t.count("ORIGEN 1-1"), 2);
        EXPECT_FALSE(t.contains("ORIGEN 1-2"));  // the other supplier's
        p.control("cbEstado").elige("Pendientes");
        t = guion.textoDelPrevio([&] { p.pulsa("bImprimir"); });
        EXPECT_TRUE(t.contains("GESTIONES POR PROVEEDOR PENDIENTES")) << t.toStdString();
        // Two of those three actions are pending.
        EXPECT_TRUE(t.contains("Total líneas: 2"));
        p.pulsa("bCerrar");
    });
    MostrarInformeGestionesProveedor();
}

TEST_F(VentanasGestionesTest, EqualNamesTakeThatAssociationAloneAndNotOneWhoseNameBeginsLikeIt)
{
    // A fifth association whose name begins with CUMBRE NEVADA, given a pending task and an action
    // with supplier 1, so that any prefix match would pull them in.
    m.ejecuta("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, POB) VALUES (5, 'CUMBRE NEVADA ALTA', 'GRANADA')");
    m.ejecuta(QStringLiteral("INSERT INTO GESTIONES (CODCOMUNIDAD, CODIGO, INICIO_LLAMADA, ACCION, ORIGEN, GESTION, TIPO, "
                             "REALIZADO) VALUES (5, 1, '%1', 'Ha llamado', 'ORIGEN 5-1', 'MOTIVO 5-1', 1, 'N')")
                  .arg(prueba::enSql(prueba::delAnio(0, 3, 3))));
    m.ejecuta(QStringLiteral("INSERT INTO GESTIONES_DETALLE (CODIGO, CODIGOGESTION, CODCOMUNIDAD, FECHAGESTION, CODPROVEEDOR, "
                             "TIPONOTIFICACION, GESTION_ENCARGADA, CONTRATO, REALIZADO) VALUES (6, 1, 5, '%1', 1, 2, "
                             "'ENCARGO 6', 'N', 'N')")
                  .arg(prueba::enSql(prueba::delAnio(0, 3, 4))));

    // The browser opens on the last association chosen.
    UltimaComunidad = "2";
    auto *w = MostrarListadoGestiones();
    prueba::Conductor c(w, true);
    EXPECT_EQ(w->qryDatos.recordCount(), 2) << "CUMBRE NEVADA's two tasks of this year, not CUMBRE NEVADA ALTA's";
    w->close();

    guion.alAbrir("frmListarGestiones", [&](QDialog &d) {
        auto l = prueba::conduce<TfrmListarGestiones>(d);
        // Equal from and to names must select association 2 alone.
        l->filtros->edDesde->setText("CUMBRE NEVADA");
        l->filtros->edHasta->setText("CUMBRE NEVADA");
        const QString t = guion.textoDelPrevio([&] { l.pulsa("bImprimir"); });
        EXPECT_TRUE(t.contains("ORIGEN 2-1")) << t.toStdString();
        EXPECT_FALSE(t.contains("ORIGEN 5-1"));
        l.pulsa("bCerrar");
    });
    MostrarInformeGestiones(QString::number(prueba::anio(0)));

    guion.alAbrir("frmGestionesProveedor", [&](QDialog &d) {
        auto p = prueba::conduce<TfrmGestionesProveedor>(d);
        p->cbProveedor->setCurrentIndex(p->cbProveedor->findData(1));
        p->edDesde->setText("CUMBRE NEVADA");
        p->edHasta->setText("CUMBRE NEVADA");
        const QString t = guion.textoDelPrevio([&] { p.pulsa("bImprimir"); });
        // Only association 2's single action with supplier 1 is counted.
        EXPECT_TRUE(t.contains("Total líneas: 1")) << t.toStdString();
        EXPECT_FALSE(t.contains("ORIGEN 5-1"));
        p.pulsa("bCerrar");
    });
    MostrarInformeGestionesProveedor();
}

TEST_F(VentanasGestionesTest, TheSupplierReportWritesTheTypedAssociationNamesInUpperCase)
{
    guion.alAbrir("frmGestionesProveedor", [&](QDialog &d) {
        auto p = prueba::conduce<TfrmGestionesProveedor>(d);
        p->cbProveedor->setCurrentIndex(p->cbProveedor->findData(1));
        // Typed in lower case, and the fields turn the text to upper case as it is entered.
        p.control("edDesde").teclea("barrio alto");
        p.control("edHasta").teclea("barrio alto");
        EXPECT_EQ(p->edDesde->text(), "BARRIO ALTO");
        EXPECT_EQ(p->edHasta->text(), "BARRIO ALTO");
        const QString t = guion.textoDelPrevio([&] { p.pulsa("bImprimir"); });
        // BARRIO ALTO's two actions with supplier 1 are found through the upper-cased names.
        EXPECT_TRUE(t.contains("Total líneas: 2")) << t.toStdString();
        p.pulsa("bCerrar");
    });
    MostrarInformeGestionesProveedor();
}

}  // namespace
