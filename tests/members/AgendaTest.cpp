// The agenda windows driven as a person would, against a real database: each user's
// appointments, new ones and their visit type, the settings, series stored and read back,
// the printed agenda, the exports and the calendar exchange, and the views.
#include "members/AjustesAgenda.h"
#include "members/frmAgenda.h"
#include "members/frmConfiguraAgenda.h"
#include "members/frmListAgenda.h"
#include "members/frmTiposVisitas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "FixturaSocios.h"
#include "core/Ajustes.h"
#include "core/frmMensajes.h"
#include "core/mainform.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ICalendar.h"
#include "platform/ui/Interaction.h"
#include "support/BasesDePrueba.h"
#include "support/Calendario.h"
#include "support/Guion.h"
#include "support/TextosCortados.h"
#include "support/Ventana.h"

using prueba::Guion;
using prueba::ModuloDatosPrueba;

namespace {

// A Python script that reads back the exported workbook and calendar files, so the tests check
// what another program would read.
const char *const kLectores = ASOC_DIR_FUENTES "/tests/platform/ui/agenda_lectores.py";
const char *const kSinRegistros = "No existen registros para esta consulta.";

// Parses "yyyy-MM-ddTHH:mm" as local time. Text in any other shape gives an invalid QDateTime.
QDateTime dt(const char *iso) { return QDateTime::fromString(QLatin1String(iso), QStringLiteral("yyyy-MM-dd'T'HH:mm")); }

// Each test gets a temporary folder with the reports, a company, three visit types and a main
// window, with ANA as the current user.
class AgendaTest : public ::testing::Test {
protected:
    AgendaTest()
    {
        PreparaInformes(carpeta.ruta());
        // The agenda report template is copied next to the prepared reports, so printing can find
        // it.
        QFile::copy(QStringLiteral(ASOC_DIR_FUENTES "/data/informes/aso_agendax.fr3"),
                    carpeta.ruta() + QStringLiteral("/informes/aso_agendax.fr3"));
        m.ejecuta(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOMBRE) VALUES (1, 'GESTORIA LOPEZ')"));
        for (const char *t : {"INSERT INTO TIPOS_VISITAS (CODIGO, DESCRIPCION) VALUES (1, 'VISITA A LA ASOCIACIÓN')",
                              "INSERT INTO TIPOS_VISITAS (CODIGO, DESCRIPCION) VALUES (2, 'ASAMBLEA GENERAL')",
                              "INSERT INTO TIPOS_VISITAS (CODIGO, DESCRIPCION) VALUES (3, 'LLAMADA TELEFÓNICA')"})
            m.ejecuta(QString::fromUtf8(t));
        // The visit types were inserted with explicit codes 1 to 3. The generator is moved past
        // them so the next type takes code 4.
        m.valorSinConfirmar(QStringLiteral("SELECT GEN_ID(GEN_TIPOS_VISITAS, 3) FROM RDB$DATABASE"));
        // The main window is owned here but published through the global mainform, where the
        // Mostrar functions open their MDI windows.
        principal = std::make_unique<Tmainform>();
        mainform = principal.get();
        UsuarioActual = QStringLiteral("ANA");
    }
    // The agenda is closed before the main window is destroyed. The globals are then cleared so
    // the next test starts from nothing.
    ~AgendaTest() override
    {
        if (TfrmAgenda *a = AgendaAbierta())
            a->close();
        principal.reset();
        mainform = nullptr;
        UsuarioActual.clear();
    }

    // An appointment stored as another program session left it.
    int cita(const char *usuario, const char *inicio, int minutos, const char *asunto, const char *lugar = "",
             const char *regla = nullptr)
    {
        // For a series, the appointment type becomes Pattern and the rule text is kept.
        // updateActualRange then fills actualStart and actualFinish, which are stored alongside.
        ui::Appointment a;
        a.start = dt(inicio);
        a.finish = a.start.addSecs(minutos * 60);
        if (regla) {
            a.type = ui::AppointmentType::Pattern;
            a.recurrence = QLatin1String(regla);
        }
        ui::updateActualRange(a);
        db::Query q(&dm->datos, &dm->transacion);
        // The id is taken from GEN_AGENDAX, the same generator the agenda uses, so later
        // appointments made through the window do not collide with it.
        q.setSql(QStringLiteral("SELECT GEN_ID(GEN_AGENDAX, 1) FROM RDB$DATABASE"));
        q.open();
        const int id = q.field(0).asInteger();
        q.close();
        q.setSql(QStringLiteral(
            "INSERT INTO AGENDAX (ID, TIPE, INICIO, FINISH, OPTIONS, CAPTION, LOCATION, STATE, LABELCOLOR, RECURRENCEINFO,"
            " ACTUALSTART, ACTUALFINISH, CODUSUARIO) VALUES (:ID, :TIPE, :INICIO, :FINISH, 0, :CAPTION, :LOCATION, 2, 0,"
            " :REGLA, :ACTUALSTART, :ACTUALFINISH, :USUARIO)"));
        q.paramByName(QStringLiteral("ID")).setValue(id);
        q.paramByName(QStringLiteral("TIPE")).setValue(int(a.type));
        q.paramByName(QStringLiteral("INICIO")).setValue(a.start);
        q.paramByName(QStringLiteral("FINISH")).setValue(a.finish);
        q.paramByName(QStringLiteral("CAPTION")).setValue(QString::fromUtf8(asunto));
        q.paramByName(QStringLiteral("LOCATION")).setValue(QString::fromUtf8(lugar));
        // A single appointment stores a null rule.
        q.paramByName(QStringLiteral("REGLA")).setValue(regla ? QVariant(QByteArray(regla)) : QVariant());
        q.paramByName(QStringLiteral("ACTUALSTART")).setValue(a.actualStart);
        q.paramByName(QStringLiteral("ACTUALFINISH")).setValue(a.actualFinish);
        q.paramByName(QStringLiteral("USUARIO")).setValue(QString::fromUtf8(usuario));
        q.execSql();
        dm->transacion.commitRetaining();  // there already, as another workstation wrote it
        return id;
    }
    TfrmAgenda *abreAgenda()
    {
        MostrarAgenda();
        TfrmAgenda *a = AgendaAbierta();
        EXPECT_TRUE(a);
        return a;
    }
    // Captions are sorted, so comparisons do not depend on the order storage returns them in.
    static QStringList asuntos(const TfrmAgenda &a)
    {
        QStringList s;
        for (const ui::Appointment &c : a.storage.appointments())
            s << c.caption;
        s.sort();
        return s;
    }
    int valor(const QString &sql) { return m.valor(sql).toInt(); }
    QString texto(const QString &sql) { return m.valor(sql).toString(); }
    // Export and import files live in the test's temporary folder, which is removed with the
    // fixture.
    QString fichero(const char *nombre) const { return QDir(carpeta.ruta()).filePath(QLatin1String(nombre)); }

    ModuloDatosPrueba m;
    prueba::CarpetaTemporal carpeta;
    std::unique_ptr<Tmainform> principal;
    // guion answers the dialogs and messages a test has scripted. pendientes() counts the expected
    // ones that never appeared.
    Guion guion;
};

TEST_F(AgendaTest, EachUserSeesOnlyTheirAppointmentsAndAChangeOfUserShowsTheNewOnes)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto");
    cita("ANA", "2026-05-06T12:00", 60, "Junta de Cumbre Nevada");
    cita("LUIS", "2026-05-05T09:00", 30, "Llamar al banco");
    cita("TODOS", "2026-05-07T11:00", 30, "Revisión de cuotas");
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->windowTitle(), "Fichero de Agendas");
    EXPECT_EQ(asuntos(*a), (QStringList{QStringLiteral("Junta de Cumbre Nevada"), QStringLiteral("Visita a Barrio Alto")}));
    // Asking for the agenda again brings up the open one instead of opening a second.
    MostrarAgenda();
    EXPECT_EQ(principal->Mdi->subWindowList().size(), 1) << "one agenda at a time";

    // The backstage change of user: with no users defined, the login gives "TODOS".
    principal->dxRibbonBackstageViewGalleryControl2ItemClick(1);
    ASSERT_EQ(UsuarioActual, QStringLiteral("TODOS"));
    EXPECT_EQ(AgendaAbierta(), a);
    EXPECT_EQ(asuntos(*a), QStringList{QStringLiteral("Revisión de cuotas")}) << "the open agenda is the new user's";

    a->Scheduler->selectTime(dt("2026-05-08T09:00"), dt("2026-05-08T09:30"));
    guion.alAbrir(QStringLiteral("frmEditorCita"), [](QDialog &d) {
        static_cast<ui::EventDialog &>(d).edAsunto->setText(QStringLiteral("Preparar asamblea"));
        d.accept();
    });
    a->Scheduler->newAppointment(false);
    EXPECT_EQ(texto(QStringLiteral("SELECT CODUSUARIO FROM AGENDAX WHERE CAPTION = 'Preparar asamblea'")), "TODOS");

    UsuarioActual = QStringLiteral("LUIS");
    // UsuarioCambiado reloads the open agenda with LUIS's appointment only.
    UsuarioCambiado();
    EXPECT_EQ(asuntos(*a), QStringList{QStringLiteral("Llamar al banco")});
}

// A 15-minute selection at 10:00 proposes an end at 10:30 from INTERVALO_CITAS 30. The stored row
// takes the next generator value, the trimmed user and the visit type as LOCATION.
TEST_F(AgendaTest, ANewAppointmentLastsTheSettingsLengthTakesItsCodeAndStoresTheVisitType)
{
    m.ejecuta(QStringLiteral("UPDATE AGENDA_CONFIGURACION SET INTERVALO = 15, INTERVALO_CITAS = 30"));
    // The user has blanks around the name. The stored CODUSUARIO is "ANA".
    UsuarioActual = QStringLiteral("  ANA ");
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    // GEN_ID with step 0 reads the current value, so the new appointment's ID must be one above
    // it.
    const int siguiente = valor(QStringLiteral("SELECT GEN_ID(GEN_AGENDAX, 0) FROM RDB$DATABASE")) + 1;
    a->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::Day);
    a->Scheduler->selectTime(dt("2026-05-04T10:00"), dt("2026-05-04T10:15"));
    QString titulo, etiqueta;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        auto &e = static_cast<ui::EventDialog &>(d);
        titulo = e.windowTitle();
        etiqueta = e.lblLugar->text();
        EXPECT_EQ(e.tmFin->time(), QTime(10, 30));
        // The three visit types inserted by the fixture.
        EXPECT_EQ(e.cbLugar->count(), 3);
        EXPECT_FALSE(e.cbLugar->isEditable()) << "a fixed list of the visit types";
        e.edAsunto->setText(QStringLiteral("Visita al Zoco Viejo"));
        prueba::conduce<QDialog>(d).control(QStringLiteral("cbLugar")).elige(QStringLiteral("VISITA A LA ASOCIACIÓN"));
        EXPECT_TRUE(e.modified());
        d.accept();
    });
    a->Scheduler->newAppointment(false);
    EXPECT_EQ(titulo, "Alta y modificaciones de citas");
    EXPECT_EQ(etiqueta, "&Tipo Gestion:");
    const QString donde = QStringLiteral(" FROM AGENDAX WHERE CAPTION = 'Visita al Zoco Viejo'");
    EXPECT_EQ(valor(QStringLiteral("SELECT ID") + donde), siguiente);
    EXPECT_EQ(texto(QStringLiteral("SELECT CODUSUARIO") + donde), "ANA");
    EXPECT_EQ(texto(QStringLiteral("SELECT LOCATION") + donde), "VISITA A LA ASOCIACIÓN") << "read by a second attachment";
    EXPECT_EQ(m.valor(QStringLiteral("SELECT FINISH") + donde).toDateTime(), dt("2026-05-04T10:30"));
    // TIPE 0 is a single appointment, not a series.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPE") + donde), 0);

    // An appointment stored with the type's text in another case opens on that type.
    const int otra = cita("ANA", "2026-05-04T12:00", 30, "Asamblea de socios", "asamblea general ");
    a->abrirAgenda();
    const ui::Appointment *guardada = a->storage.find(otra);
    ASSERT_TRUE(guardada);
    // -2 differs from -1 (no selection), so a dialog that never opened shows up as a failure.
    int posicion = -2;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        posicion = static_cast<ui::EventDialog &>(d).cbLugar->currentIndex();
        d.reject();
    });
    a->Scheduler->editAppointment(*guardada);
    // Sorted by description, the types are ASAMBLEA GENERAL, LLAMADA TELEFÓNICA, VISITA A LA
    // ASOCIACIÓN.
    EXPECT_EQ(posicion, 0) << "ASAMBLEA GENERAL comes first by description";
}

// dias lists the expected work days as Qt day numbers, 1 for Monday to 7 for Sunday.
struct CasoDias {
    const char *nombre;
    const char *sabado, *domingo, *miercoles;
    QList<int> dias;
};

class DiasLaborablesTest : public AgendaTest, public ::testing::WithParamInterface<CasoDias> {};

// Only Saturday and Sunday change the work days. Marking Sunday alone leaves the days from the
// earlier opening. Clearing Wednesday removes nothing.
TEST_P(DiasLaborablesTest, TheWorkingDaysFollowSaturdayAndSundayOnly)
{
    const CasoDias &c = GetParam();
    // An earlier opening with Saturday marked.
    m.ejecuta(QStringLiteral("UPDATE AGENDA_CONFIGURACION SET SABADO = 'S', DOMINGO = 'N'"));
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    // The settings change after the agenda is open. The second MostrarAgenda must apply them to
    // that same window.
    m.ejecuta(QStringLiteral("UPDATE AGENDA_CONFIGURACION SET SABADO = '%1', DOMINGO = '%2', MIERCOLES = '%3'")
                  .arg(QLatin1String(c.sabado), QLatin1String(c.domingo), QLatin1String(c.miercoles)));
    MostrarAgenda();
    EXPECT_EQ(a->Scheduler->workDays(), c.dias);
}

// Each case is named by its nombre, so a failure says which settings row broke.
INSTANTIATE_TEST_SUITE_P(
    Ajustes, DiasLaborablesTest,
    ::testing::Values(CasoDias{"LaFilaDeFabrica", "N", "N", "S", {1, 2, 3, 4, 5}},
                      CasoDias{"Sabado", "S", "N", "S", {1, 2, 3, 4, 5, 6}},
                      CasoDias{"SabadoYDomingo", "S", "S", "S", {1, 2, 3, 4, 5, 6, 7}},
                      CasoDias{"SinMiercolesSigueDeLunesAViernes", "N", "N", "N", {1, 2, 3, 4, 5}},
                      CasoDias{"SoloDomingoDejaLosDeAntes", "N", "S", "S", {1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<CasoDias> &i) { return std::string(i.param.nombre); });

// A date typed in an appointment is exactly that date; a text that is no date is refused
// and the dialog stays open.
TEST_F(AgendaTest, AnAppointmentsDateIsTakenExactlyAsTypedOrRefused)
{
    UsuarioActual = QStringLiteral("ANA");
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    a->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::Day);
    a->Scheduler->selectTime(dt("2026-05-04T10:00"), dt("2026-05-04T10:15"));
    QDate inicio;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        auto &e = static_cast<ui::EventDialog &>(d);
        auto c = prueba::conduce<QDialog>(d);
        // 31 February does not exist. The refusal is scripted before "Aceptar" is pressed, and the
        // dialog must stay open afterwards.
        c.control(QStringLiteral("edInicio")).reemplaza(QStringLiteral("31/02/2026"));
        guion.esperaQueContenga(QStringLiteral("«31/02/2026» no es una fecha válida"), mrOk);
        c.pulsa(QStringLiteral("bAceptar"));
        EXPECT_TRUE(d.isVisible());
        // 05/02/2027 is read day first, so it must become 5 February 2027, not 2 May.
        c.control(QStringLiteral("edInicio")).reemplaza(QStringLiteral("05/02/2027"));
        c.control(QStringLiteral("edFin")).reemplaza(QStringLiteral("05/02/2027"));
        // The start is read from the dialog before rejecting it, so nothing is stored.
        inicio = e.appointment().start.date();
        d.reject();
    });
    a->Scheduler->newAppointment(false);
    EXPECT_EQ(inicio, QDate(2027, 2, 5));
}

// The end of an appointment as a clerk types it over the proposed 10:00-10:30 (the end
// time selected whole, the new one typed): one before the start is refused in Spanish with
// the dialog still open and nothing stored, as is a time that is no time; a later one is
// stored as typed.
struct CasoFinCita {
    const char *caso;
    const char *fecha;     // typed in "Fin" (empty: the proposed day)
    const char *hora;      // typed in the end time
    const char *mensaje;   // the refusal; empty: stored
    const char *guardado;  // the stored end
    bool todoElDia = false;
};

// Lets gtest print a failing case by its name.
void PrintTo(const CasoFinCita &c, std::ostream *os) { *os << c.caso; }

class FinCitaTest : public AgendaTest, public ::testing::WithParamInterface<CasoFinCita> {};

TEST_P(FinCitaTest, AnEndBeforeTheStartIsRefusedAndALaterOneStoredAsTyped)
{
    const CasoFinCita &c = GetParam();
    // The 15-minute selection at 10:00 proposes 10:00 to 10:30, so every end typed below is
    // compared against a 10:00 start.
    m.ejecuta(QStringLiteral("UPDATE AGENDA_CONFIGURACION SET INTERVALO = 15, INTERVALO_CITAS = 30"));
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    a->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::Day);
    a->Scheduler->selectTime(dt("2026-05-04T10:00"), dt("2026-05-04T10:15"));
    bool siguioAbierto = false;
    QString foco;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        auto e = prueba::conduce<QDialog>(d);
        e.control(QStringLiteral("edAsunto")).teclea(QStringLiteral("Visita al Zoco Viejo"));
        if (c.todoElDia)
            e.control(QStringLiteral("chTodoElDia")).pulsa();
        // An empty field means the proposed value is kept.
        if (*c.fecha)
            e.control(QStringLiteral("edFin")).reemplaza(QString::fromUtf8(c.fecha));
        if (*c.hora)
            e.control(QStringLiteral("tmFin")).reemplaza(QString::fromUtf8(c.hora));
        // The expected message must be scripted before the press that raises it.
        if (*c.mensaje)
            guion.espera(QString::fromUtf8(c.mensaje), mrOk);
        e.pulsa(QStringLiteral("bAceptar"));
        // Visibility is read right after the press: a refused end keeps the dialog open, a stored
        // one closes it.
        siguioAbierto = d.isVisible();
        if (QApplication::focusWidget())
            foco = QApplication::focusWidget()->objectName();
        if (siguioAbierto)
            d.reject();
    });
    a->Scheduler->newAppointment(false);
    // No scripted message is left waiting, so each refusal did appear.
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(siguioAbierto, *c.mensaje != 0);
    const QString donde = QStringLiteral(" FROM AGENDAX WHERE CAPTION = 'Visita al Zoco Viejo'");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*)") + donde), *c.mensaje ? 0 : 1);
    if (!*c.mensaje) {
        // An all-day appointment starts at midnight of its day.
        EXPECT_EQ(m.valor(QStringLiteral("SELECT INICIO") + donde).toDateTime(),
                  dt(c.todoElDia ? "2026-05-04T00:00" : "2026-05-04T10:00"));
        EXPECT_EQ(m.valor(QStringLiteral("SELECT FINISH") + donde).toDateTime(), dt(c.guardado));
    } else if (QString::fromUtf8(c.mensaje).contains(QStringLiteral("hora válida"))) {
        EXPECT_EQ(foco, QStringLiteral("tmFin"));
    }
}

const char *const kFinAntes = "La fecha de fin no puede ser anterior a la de inicio.";

// Cases include "0959" without a colon, read as 09:59 and refused. "11.15" with a dot is stored as
// 11:15. An all-day appointment on a single day is stored ending at the next midnight,
// 2026-05-05T00:00.
INSTANTIATE_TEST_SUITE_P(
    Casos, FinCitaTest,
    ::testing::Values(CasoFinCita{"LasNueveParaUnaCitaDeLasDiez", "", "09:00", kFinAntes, ""},
                      CasoFinCita{"LasNueveSinElCero", "", "9:00", kFinAntes, ""},
                      CasoFinCita{"LasNueveYCincuentaYNueveSinPuntos", "", "0959", kFinAntes, ""},
                      CasoFinCita{"LasDiezYMediaDelDiaAnterior", "03/05/2026", "10:30", kFinAntes, ""},
                      CasoFinCita{"UnaHoraQueNoExiste", "", "25:00", "«25:00» no es una hora válida en «Hora de fin»", ""},
                      CasoFinCita{"LasOnce", "", "11:00", "", "2026-05-04T11:00"},
                      CasoFinCita{"LasOnceConPunto", "", "11.15", "", "2026-05-04T11:15"},
                      CasoFinCita{"LasNueveDelDiaSiguiente", "05/05/2026", "09:00", "", "2026-05-05T09:00"},
                      CasoFinCita{"TodoElDiaAcabandoElDiaAnterior", "03/05/2026", "", kFinAntes, "", true},
                      CasoFinCita{"TodoElDiaDeUnSoloDia", "04/05/2026", "", "", "2026-05-05T00:00", true}),
    [](const ::testing::TestParamInfo<CasoFinCita> &i) { return std::string(i.param.caso); });

// The repetition of a new appointment of Monday 4 May 2026 as a clerk chooses it: a day
// that no month of the choice has is refused on "Aceptar" in Spanish, the dialog still open
// and nothing stored; one that occurs, if only in leap years, is stored as chosen.
struct CasoRepeticionCita {
    const char *caso;
    const char *repeticion;  // "Mensual" or "Anual"
    const char *dia;         // typed in "El día"
    const char *mes;         // chosen in the month (yearly)
    const char *mensaje;     // the refusal; empty: stored
    const char *regla;       // the stored rule
};

void PrintTo(const CasoRepeticionCita &c, std::ostream *os) { *os << c.caso; }

class RepeticionNuevaCitaTest : public AgendaTest, public ::testing::WithParamInterface<CasoRepeticionCita> {};

// A day no chosen month ever has is refused. 29 February is stored because leap years have it, and
// day 31 monthly is stored because some months have it.
TEST_P(RepeticionNuevaCitaTest, ARepetitionThatNeverOccursIsRefusedAndOneThatDoesStored)
{
    const CasoRepeticionCita &c = GetParam();
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    a->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::Day);
    a->Scheduler->selectTime(dt("2026-05-04T10:00"), dt("2026-05-04T10:30"));
    bool siguioAbierto = false;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        auto e = prueba::conduce<QDialog>(d);
        e.control(QStringLiteral("edAsunto")).teclea(QStringLiteral("Cuota anual de Cumbre Nevada"));
        e.control(QStringLiteral("cbRepeticion")).elige(QString::fromUtf8(c.repeticion));
        e.control(QStringLiteral("rbDiaMes")).pulsa();
        // "El día" is chosen first, so the typed day goes into the day-of-month field.
        e.control(QStringLiteral("spDiaMes")).reemplaza(QString::fromUtf8(c.dia));
        if (*c.mes)
            e.control(QStringLiteral("cbMes")).elige(QString::fromUtf8(c.mes));
        if (*c.mensaje)
            guion.espera(QString::fromUtf8(c.mensaje), mrOk);
        e.pulsa(QStringLiteral("bAceptar"));
        siguioAbierto = d.isVisible();
        if (siguioAbierto)
            d.reject();
    });
    a->Scheduler->newAppointment(false);
    EXPECT_EQ(guion.pendientes(), 0);
    EXPECT_EQ(siguioAbierto, *c.mensaje != 0);
    const QString donde = QStringLiteral(" FROM AGENDAX WHERE CAPTION = 'Cuota anual de Cumbre Nevada'");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*)") + donde), *c.mensaje ? 0 : 1);
    // The stored rule carries the chosen day and, for a yearly repetition, the month number.
    if (!*c.mensaje)
        EXPECT_EQ(texto(QStringLiteral("SELECT RECURRENCEINFO") + donde), QString::fromUtf8(c.regla));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RepeticionNuevaCitaTest,
    ::testing::Values(
        CasoRepeticionCita{"ElTreintaYUnoDeFebreroCadaAno", "Anual", "31", "de febrero",
                           "La repetición «Cada año: el día 31 de febrero» no da ninguna fecha.", ""},
        CasoRepeticionCita{"ElTreintaDeFebreroCadaAno", "Anual", "30", "de febrero",
                           "La repetición «Cada año: el día 30 de febrero» no da ninguna fecha.", ""},
        CasoRepeticionCita{"ElTreintaYUnoDeAbrilCadaAno", "Anual", "31", "de abril",
                           "La repetición «Cada año: el día 31 de abril» no da ninguna fecha.", ""},
        CasoRepeticionCita{"ElVeintinueveDeFebreroCadaAnoLosBisiestos", "Anual", "29", "de febrero", "",
                           "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"},
        CasoRepeticionCita{"ElTreintaYUnoCadaMesLosQueLoTienen", "Mensual", "31", "", "", "FREQ=MONTHLY;BYMONTHDAY=31"},
        CasoRepeticionCita{"ElCuatroDeMayoCadaAno", "Anual", "4", "de mayo", "", "FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=5"}),
    [](const ::testing::TestParamInfo<CasoRepeticionCita> &i) { return std::string(i.param.caso); });

// An end before the start is refused on saving, and cancelling keeps nothing. Saved settings reach
// the open agenda without reopening it.
TEST_F(AgendaTest, TheSettingsRefuseAStartNotBeforeTheEndAndApplySavedOnesAtOnce)
{
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    guion.alAbrir(QStringLiteral("frmConfiguraAgenda"), [this](QDialog &d) {
        auto w = prueba::conduce<TfrmConfiguraAgenda>(d);
        EXPECT_EQ(w->windowTitle(), "Configuración de la Agenda");
        for (const char *oculto : {"btnInsert", "btnDelete", "banterior", "bsiguiente"})
            EXPECT_FALSE(w.habilitado(QLatin1String(oculto))) << oculto;
        // Quarter hours from 06:00 to 23:45: 71 steps plus the first gives 72 items.
        EXPECT_EQ(w->cbHoraInicio->count(), 72);
        EXPECT_EQ(w->cbHoraInicio->itemText(0), "06:00");
        EXPECT_EQ(w->cbHoraInicio->itemText(71), "23:45");
        w.control(QStringLiteral("cbHoraFin")).elige(QStringLiteral("09:00"));
        guion.espera(QString::fromUtf8(kHoraInicioAnterior), mtError, mbOK, mrOk);
        w.pulsa(QStringLiteral("btnpost"));
        // Cancelling asks for confirmation. Yes discards the refused end.
        guion.espera(QString::fromUtf8(kCancelarCambios), mrYes);
        w.pulsa(QStringLiteral("btncancel"));
        w.pulsa(QStringLiteral("bsalir"));
    });
    MostrarConfiguraAgenda();
    EXPECT_EQ(texto(QStringLiteral("SELECT HORAFIN FROM AGENDA_CONFIGURACION")), "18:00") << "nothing saved";

    guion.alAbrir(QStringLiteral("frmConfiguraAgenda"), [this](QDialog &d) {
        auto w = prueba::conduce<TfrmConfiguraAgenda>(d);
        w.control(QStringLiteral("cbHoraInicio")).elige(QStringLiteral("08:00"));
        w.control(QStringLiteral("cbHoraFin")).elige(QStringLiteral("14:30"));
        w->edIntervalo->setValue(15);
        w->edIntervaloCitas->setValue(45);
        guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
        w.pulsa(QStringLiteral("btnpost"));
        w.pulsa(QStringLiteral("bsalir"));
    });
    MostrarConfiguraAgenda();
    EXPECT_EQ(texto(QStringLiteral("SELECT HORAINICIO || '-' || HORAFIN FROM AGENDA_CONFIGURACION")), "08:00-14:30");
    // The open agenda takes the saved work hours, the 15-minute scale and the 45-minute
    // appointment length at once.
    EXPECT_EQ(a->Scheduler->workStart(), QTime(8, 0)) << "the open agenda shows the saved settings";
    EXPECT_EQ(a->Scheduler->workFinish(), QTime(14, 30));
    EXPECT_EQ(a->Scheduler->timeScale(), 15);
    EXPECT_EQ(a->IntervaloCitas, 45);
}

TEST_F(AgendaTest, AStoredHourThatIsNoTimeShowsItsErrorAndTheAgendaDoesNotOpen)
{
    m.ejecuta(QStringLiteral("UPDATE AGENDA_CONFIGURACION SET HORAINICIO = '25:00'"));
    // ui::guarded shows the error the open raises. The test expects it through guion and then
    // checks that no window stayed open.
    guion.esperaErrorQueContenga(QStringLiteral("'25:00' no es una hora válida"));
    ui::guarded(MostrarAgenda);
    EXPECT_FALSE(AgendaAbierta());
    EXPECT_TRUE(principal->Mdi->subWindowList().isEmpty());
}

TEST_F(AgendaTest, SeriesWithTheirExceptionsAreStoredAndReadBackEqual)
{
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    // The cases are a counted weekly series, a monthly "second Tuesday" one, a yearly one from 29
    // February 2028, and a fortnightly one with an end date.
    const QList<QPair<const char *, const char *>> series{
        {"2026-03-02T09:00", "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=7"},
        {"2026-01-13T10:30", "FREQ=MONTHLY;BYDAY=2TU"},
        {"2028-02-29T12:00", "FREQ=YEARLY"},
        {"2026-03-03T16:00", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;UNTIL=20260602T160000"}};
    for (const auto &s : series) {
        ui::Appointment p;
        p.type = ui::AppointmentType::Pattern;
        p.start = dt(s.first);
        p.finish = p.start.addSecs(3600);
        p.caption = QLatin1String(s.second);
        p.recurrence = QLatin1String(s.second);
        a->storage.post(p);
        // One occurrence deleted and one moved by two hours.
        std::vector<ui::Appointment> dos;
        // The series is expanded over nine years, so even the yearly one from a leap day gives at
        // least three occurrences.
        ui::expandPattern(p, {}, p.start, p.start.addYears(9), dos);
        ASSERT_GE(dos.size(), 3u);
        // The second occurrence is deleted and the third moved two hours later. Each series ends
        // up with one deleted and one changed occurrence row.
        a->storage.deleteOccurrence(dos[1]);
        ui::Appointment movida = dos[2];
        movida.start = movida.start.addSecs(7200);
        movida.finish = movida.finish.addSecs(7200);
        a->storage.changeOccurrence(movida);
    }
    const std::vector<ui::Appointment> antes = a->storage.appointments();
    const QDateTime desde = dt("2026-01-01T00:00"), hasta = dt("2036-01-01T00:00");
    const std::vector<ui::Appointment> vistasAntes = a->storage.inRange(desde, hasta);
    // Closing and reopening reads everything back from the database, not from memory.
    a->close();
    TfrmAgenda *b = abreAgenda();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->storage.appointments().size(), antes.size());
    EXPECT_EQ(antes.size(), 12u) << "four series, each with a deleted and a changed occurrence";
    for (size_t i = 0; i < antes.size(); ++i) {
        const ui::Appointment &x = antes[i];
        const ui::Appointment *y = b->storage.find(x.id);
        ASSERT_TRUE(y);
        EXPECT_EQ(y->type, x.type);
        EXPECT_EQ(y->recurrence, x.recurrence);
        EXPECT_EQ(y->start, x.start);
        EXPECT_EQ(y->finish, x.finish);
        // The parent id is compared as an integer, so a null on both sides and the same number
        // both match.
        EXPECT_EQ(y->parentId.toInt(), x.parentId.toInt());
        EXPECT_EQ(y->recurrenceIndex, x.recurrenceIndex);
        EXPECT_EQ(y->actualStart, x.actualStart);
        EXPECT_EQ(y->actualFinish, x.actualFinish);
    }
    const std::vector<ui::Appointment> vistas = b->storage.inRange(desde, hasta);
    ASSERT_EQ(vistas.size(), vistasAntes.size());
    for (size_t i = 0; i < vistas.size(); ++i)
        EXPECT_EQ(vistas[i].start, vistasAntes[i].start) << i;
    // Only the monthly and yearly series have no COUNT or UNTIL, so only they are stored with the
    // far-off end date.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE ACTUALFINISH = '31.12.9999'")), 2)
        << "the monthly and yearly series never end";

    // Deleting a series deletes its occurrence rows.
    const ui::Appointment serie = *b->storage.find(antes.front().id);
    b->storage.remove(serie);
    // Deleting the series removes its own row and every occurrence row that points to it.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE ID = %1 OR PARENTID = %1").arg(serie.id.toInt())), 0);
}

TEST_F(AgendaTest, ThePrintedAgendaListsEveryOccurrenceInItsRange)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto", "VISITA A LA ASOCIACIÓN");
    cita("ANA", "2030-01-10T09:00", 60, "Cierre del ejercicio");
    cita("LUIS", "2026-05-05T09:00", 30, "Llamar al banco");
    cita("ANA", "2026-05-04T18:00", 60, "Reunión semanal de junta", "", "FREQ=WEEKLY;BYDAY=MO");

    report::TableDataset ds;
    // Between 1 and 28 May: the visit on 4 May and the Mondays 4, 11, 18 and 25. LUIS's call and
    // the 2030 appointment are out.
    EXPECT_EQ(LlenaAgendaImpresa(ds, QStringLiteral("ANA"), QDate(2026, 5, 1), QDate(2026, 5, 28)), 5)
        << "the visit and four Mondays of the weekly meeting";
    // A range of 11 May alone gives the second Monday of the series.
    EXPECT_EQ(LlenaAgendaImpresa(ds, QStringLiteral("ANA"), QDate(2026, 5, 11), QDate(2026, 5, 11)), 1)
        << "an occurrence that is not the first";

    guion.alAbrir(QStringLiteral("frmListAgenda"), [this](QDialog &d) {
        auto w = prueba::conduce<TfrmListAgenda>(d);
        EXPECT_EQ(d.windowTitle(), "Impresión de la Agenda");
        EXPECT_EQ(QApplication::focusWidget(), w->edFechaInicio);
        w.control(QStringLiteral("edFechaInicio")).teclea(QStringLiteral("10/05/2026"));
        w.control(QStringLiteral("edFechaFin")).teclea(QStringLiteral("01/05/2026"));
        guion.espera(QString::fromUtf8(kFechaInicioMayor), mtError, mbOK, mrOk);
        w.pulsa(QStringLiteral("bImprimir"));

        // 1 June 2027 is a Tuesday and 2 June a Wednesday, so the Monday series has nothing in
        // range and the window says so.
        w.control(QStringLiteral("edFechaInicio")).reemplaza(QStringLiteral("01/06/2027"));
        w.control(QStringLiteral("edFechaFin")).reemplaza(QStringLiteral("02/06/2027"));
        guion.espera(QString::fromUtf8(kSinRegistros), mtConfirmation, mbOK, mrOk);
        w.pulsa(QStringLiteral("bImprimir"));

        // Both dates empty: every appointment of the user, the series to today + 18250 days.
        w.control(QStringLiteral("edFechaInicio")).reemplaza(QString());
        w.control(QStringLiteral("edFechaFin")).reemplaza(QString());
        const QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("bImprimir")); });
        EXPECT_TRUE(texto.contains(QStringLiteral("GESTORIA LOPEZ")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Visita a Barrio Alto")));
        EXPECT_TRUE(texto.contains(QStringLiteral("VISITA A LA ASOCIACIÓN")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Cierre del ejercicio")));
        EXPECT_TRUE(texto.contains(QStringLiteral("04/05/2026")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Llamar al banco")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Reunión semanal de junta")));
        w.pulsa(QStringLiteral("bCerrar"));
    });
    MostrarImprimirAgenda();
    // Mondays from 4 May 2026 up to today plus 18250 days: whole weeks between the dates plus the
    // first Monday.
    const int lunes = int(QDate(2026, 5, 4).daysTo(QDate::currentDate().addDays(18250)) / 7) + 1;
    // Besides the Mondays come the visit and the 2030 closing of the year.
    EXPECT_EQ(LlenaAgendaImpresa(ds, QStringLiteral("ANA"), QDate(1900, 1, 1), QDate::currentDate().addDays(18250)),
              2 + lunes);
}

TEST_F(AgendaTest, ASeriesWithoutEndIsPrintedToTheEndOfNextYearAndTheListingSaysSo)
{
    const QDate primero = prueba::delAnio(0, 1, 1);
    const auto iso = [](const QDate &d, const char *hora) { return (d.toString(Qt::ISODate) + QLatin1Char('T') + QLatin1String(hora)).toUtf8(); };
    cita("ANA", iso(primero, "08:00").constData(), 15, "Revisar el correo", "", "FREQ=DAILY");
    cita("ANA", iso(prueba::delAnio(3, 6, 1), "10:00").constData(), 60, "Renovar el seguro", "", "FREQ=YEARLY;COUNT=2");
    // The daily series runs from the first of this year to 31 December of next year, both days
    // included.
    const int diarias = int(primero.daysTo(QDate(prueba::anio(1), 12, 31))) + 1;
    const QString aviso = QStringLiteral("Las citas periódicas sin fecha de fin se listan hasta el 31/12/%1.").arg(prueba::anio(1));

    guion.alAbrir(QStringLiteral("frmListAgenda"), [&](QDialog &d) {
        auto w = prueba::conduce<TfrmListAgenda>(d);
        // Both dates empty: the daily series to the end of next year, the series that ends whole.
        QString texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("bImprimir")); });
        // The daily occurrences plus both years of the insurance. A series with a COUNT is listed
        // whole, even past next year.
        EXPECT_TRUE(texto.contains(QStringLiteral("Total citas: %1").arg(diarias + 2))) << texto.right(300).toStdString();
        EXPECT_TRUE(texto.contains(aviso)) << texto.right(300).toStdString();
        EXPECT_TRUE(texto.contains(prueba::tecleada(prueba::delAnio(4, 6, 1)))) << "the second year of the insurance";

        // An end date given: up to it, nothing cut.
        w.control(QStringLiteral("edFechaFin")).teclea(prueba::tecleada(prueba::delAnio(0, 1, 10)));
        texto = guion.textoDelPrevio([&] { w.pulsa(QStringLiteral("bImprimir")); });
        EXPECT_TRUE(texto.contains(QStringLiteral("Total citas: 10"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("sin fecha de fin")));
        w.pulsa(QStringLiteral("bCerrar"));
    });
    MostrarImprimirAgenda();
}

TEST_F(AgendaTest, TheDayOptionsStartWithOnlyTheMinutesShownAndTheViewFollowsThem)
{
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    struct Caso {
        QAction *casilla;
        // A pointer to the matching option, so each check can be compared with the scheduler's
        // options and toggled.
        bool ui::SchedulerOptions::*opcion;
        bool alEmpezar;
    };
    const Caso casos[] = {
        {a->oTodoElDia, &ui::SchedulerOptions::dayAllDayArea, false},
        {a->oSiempreTiempo, &ui::SchedulerOptions::dayAlwaysShowTime, false},
        {a->oSoloTrabajo, &ui::SchedulerOptions::dayWorkTimeOnly, false},
        {a->oMinutos, &ui::SchedulerOptions::dayShowMinutes, true},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(c.casilla->isChecked(), c.alEmpezar) << c.casilla->text().toStdString();
        EXPECT_EQ(a->Scheduler->options().*c.opcion, c.alEmpezar) << "the view as the check shows it";
        // Triggering the check flips that option in the view.
        c.casilla->trigger();
        EXPECT_EQ(a->Scheduler->options().*c.opcion, !c.alEmpezar) << c.casilla->text().toStdString();
    }
}

TEST_F(AgendaTest, TheExportsWriteWhereAskedAndAFailedOneLeavesNoFile)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto", "VISITA A LA ASOCIACIÓN");
    cita("ANA", "2026-05-04T18:00", 60, "Reunión semanal", "", "FREQ=WEEKLY;BYDAY=MO;COUNT=4");
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    // guion.fichero sets the path the save dialog returns. An empty path behaves as a cancelled
    // dialog.
    guion.fichero(fichero("agenda.xlsx"));
    a->mExcel->trigger();
    QString salida;
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"), {QLatin1String(kLectores), QStringLiteral("xlsx"), fichero("agenda.xlsx")}, &salida), 0);
    // Two events: the visit and the weekly series, which is exported as one row.
    EXPECT_EQ(salida.count(QStringLiteral("Event ")), 2);
    EXPECT_TRUE(salida.contains(QStringLiteral("Event 1\tVisita a Barrio Alto\t04/05/2026 10:00"))) << salida.toStdString();

    // llano is a plain file, so llano/sub cannot be created and the export must fail without
    // leaving a file.
    QFile llano(fichero("llano"));
    ASSERT_TRUE(llano.open(QIODevice::WriteOnly));
    llano.close();
    guion.fichero(fichero("llano/sub/agenda.xml"));
    guion.esperaErrorQueContenga(QStringLiteral("No se puede escribir el fichero"));
    a->mXml->trigger();
    EXPECT_FALSE(QFile::exists(fichero("llano/sub/agenda.xml")));
    guion.fichero(QString());
    a->mText->trigger();  // cancelled: nothing written
    // Only the workbook and the plain file are left: neither the failed XML export nor the
    // cancelled text export wrote anything.
    EXPECT_EQ(QDir(carpeta.ruta()).entryList(QDir::Files), (QStringList{QStringLiteral("agenda.xlsx"), QStringLiteral("llano")}));
}

TEST_F(AgendaTest, TheCalendarExchangePairsByUidAddsAndDeletesNothing)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto", "VISITA A LA ASOCIACIÓN");
    cita("ANA", "2026-05-04T18:00", 60, "Reunión semanal", "", "FREQ=WEEKLY;BYDAY=MO;COUNT=4");
    TfrmAgenda *a = abreAgenda();
    ASSERT_TRUE(a);
    // A deleted occurrence travels as an EXDATE.
    std::vector<ui::Appointment> ocurrencias;
    const ui::Appointment serie = *std::find_if(a->storage.appointments().begin(), a->storage.appointments().end(),
                                                [](const ui::Appointment &x) { return x.type == ui::AppointmentType::Pattern; });
    // Over 30 days the Mondays are 4, 11 and 18 May. The third, 18 May, is deleted and must travel
    // as an EXDATE at 18:00.
    ui::expandPattern(serie, {}, serie.start, serie.start.addDays(30), ocurrencias);
    a->storage.deleteOccurrence(ocurrencias[2]);

    // The file already holds someone else's event, which stays.
    QFile previo(fichero("agenda.ics"));
    ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    previo.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Otro//ES\r\nBEGIN:VEVENT\r\nUID:ajeno-1\r\n"
                 "DTSTAMP:20260101T000000Z\r\nDTSTART:20260510T080000Z\r\nDTEND:20260510T090000Z\r\n"
                 "SUMMARY:Dentista\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    previo.close();
    guion.fichero(fichero("agenda.ics"));
    a->bExportarIcs->trigger();
    // The visit and the series each get a UID on export.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE SYNCIDFIELD IS NOT NULL")), 2)
        << "each appointment got its UID";
    QString salida;
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"), {QLatin1String(kLectores), QStringLiteral("ics"), fichero("agenda.ics")}, &salida), 0)
        << salida.toStdString();
    QStringList lineas = salida.split(u'\n', Qt::SkipEmptyParts);
    lineas.sort();
    // Three events: the two exported ones and the one already in the file.
    ASSERT_EQ(lineas.size(), 3) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("\tVisita a Barrio Alto\t2026-05-04 10:00\t2026-05-04 10:30\t\t\t")));
    EXPECT_TRUE(salida.contains(QStringLiteral("\tReunión semanal\t2026-05-04 18:00\t2026-05-04 19:00\tFREQ=WEEKLY;COUNT=4;BYDAY=MO\t2026-05-18 18:00\t")))
        << "the reader writes the rule's parts in its own order";
    EXPECT_TRUE(salida.contains(QStringLiteral("ajeno-1\tDentista\t")));

    // An edited copy: the visit renamed and a new event; the meeting left out of the file.
    QFile f(fichero("agenda.ics"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString ics = QString::fromUtf8(f.readAll());
    f.close();
    ics.replace(QStringLiteral("SUMMARY:Visita a Barrio Alto"), QStringLiteral("SUMMARY:Visita a Barrio Alto (aplazada)"));
    const int serieInicio = int(ics.indexOf(QStringLiteral("SUMMARY:Reunión semanal")));
    const int eventoInicio = int(ics.lastIndexOf(QStringLiteral("BEGIN:VEVENT"), serieInicio));
    // 12 is the length of "END:VEVENT\r\n", so the whole VEVENT block of the series is cut out.
    const int eventoFin = int(ics.indexOf(QStringLiteral("END:VEVENT\r\n"), serieInicio)) + 12;
    ics.remove(eventoInicio, eventoFin - eventoInicio);
    ics.replace(QStringLiteral("END:VCALENDAR"),
                QStringLiteral("BEGIN:VEVENT\r\nUID:nuevo-7\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Madrid:20260512T170000\r\n"
                               "DTEND;TZID=Europe/Madrid:20260512T173000\r\nSUMMARY:Firma en el notario\r\nEND:VEVENT\r\nEND:VCALENDAR"));
    QFile copia(fichero("editado.ics"));
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write(ics.toUtf8());
    copia.close();
    // Rows before loading, so the +2 below counts only what the file adds.
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX"));
    guion.fichero(fichero("editado.ics"));
    a->bCargarIcs->trigger();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE CAPTION = 'Visita a Barrio Alto (aplazada)'")), 1);
    // The series is missing from the edited file but is still stored as a pattern (TIPE 1).
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE CAPTION = 'Reunión semanal' AND TIPE = 1")), 1)
        << "nothing deleted";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE CAPTION = 'Firma en el notario' AND CODUSUARIO = 'ANA'"
                                   " AND SYNCIDFIELD = 'nuevo-7'")),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX")), antes + 2) << "the new event and the file's other one";
    // 17:00 in Madrid is converted to local time, which is how the stored start must read.
    const QDateTime madrid = QDateTime(QDate(2026, 5, 12), QTime(17, 0), QTimeZone("Europe/Madrid")).toLocalTime();
    EXPECT_EQ(m.valor(QStringLiteral("SELECT INICIO FROM AGENDAX WHERE SYNCIDFIELD = 'nuevo-7'")).toDateTime(), madrid);
    EXPECT_TRUE(asuntos(*a).contains(QStringLiteral("Firma en el notario"))) << "the agenda reopened with the loaded rows";

}

TEST_F(AgendaTest, AKnownWeeksAppointmentsStandOnTheirDaysInEveryView)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto", "VISITA A LA ASOCIACIÓN");
    cita("ANA", "2026-05-06T12:00", 90, "Junta de Cumbre Nevada", "REUNIÓN DE JUNTA DIRECTIVA");
    cita("ANA", "2026-05-06T12:30", 30, "Llamada del presidente", "LLAMADA TELEFÓNICA");
    cita("ANA", "2026-05-08T16:00", 60, "Banco: firma de la póliza", "GESTIÓN EN EL BANCO");
    cita("ANA", "2026-05-04T17:00", 60, "Reunión semanal", "", "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8");
    // The visit is turned into an all-day appointment (OPTIONS 1) on 7 May, so it moves off
    // Monday.
    m.ejecuta(QStringLiteral(
        "UPDATE AGENDAX SET OPTIONS = 1, INICIO = '07.05.2026', FINISH = '08.05.2026' WHERE CAPTION = 'Visita a Barrio Alto'"));
    auto a = prueba::abre<TfrmAgenda>();
    a->abrirAgenda();
    a->resize(1280, 800);
    const QDate lunes(2026, 5, 4);
    const QList<QPair<ui::SchedulerViewType, const char *>> vistas{
        {ui::SchedulerViewType::Day, "diario"},          {ui::SchedulerViewType::WorkWeek, "trabajo_semanal"},
        {ui::SchedulerViewType::Week, "semana"},        {ui::SchedulerViewType::Month, "mes"},
        {ui::SchedulerViewType::Timeline, "tiempo"},    {ui::SchedulerViewType::Year, "anual"}};
    // In every view, each item lies on a day inside its appointment and inside that day's
    // rectangle, with its centre in the view area. This week's appointments all appear.
    for (const auto &v : vistas) {
        SCOPED_TRACE(v.second);
        a->Scheduler->goToDate(lunes, v.first);
        QApplication::processEvents();
        const QList<QDate> dias = a->Scheduler->visibleDays();
        QSet<QString> vistos;
        for (const ui::Scheduler::Item &it : a->Scheduler->items()) {
            const ui::Appointment &c = it.appointment;
            EXPECT_GE(it.day, c.start.date()) << c.caption.toStdString();
            EXPECT_TRUE(it.day <= c.finish.date()) << c.caption.toStdString();
            EXPECT_TRUE(a->Scheduler->dayRect(it.day).intersects(it.rect)) << c.caption.toStdString();
            EXPECT_TRUE(a->Scheduler->viewArea()->rect().contains(it.rect.center())) << c.caption.toStdString();
            if (c.start.date() >= lunes && c.start.date() < lunes.addDays(7))
                vistos.insert(c.caption + c.start.toString(QStringLiteral(" dd")));
        }
        QSet<QString> esperados{QStringLiteral("Junta de Cumbre Nevada 06"), QStringLiteral("Llamada del presidente 06"),
                                QStringLiteral("Banco: firma de la póliza 08"), QStringLiteral("Reunión semanal 04"),
                                QStringLiteral("Reunión semanal 07"), QStringLiteral("Visita a Barrio Alto 07")};
        // The day view shows only Monday 4, where only the meeting remains after the visit moved
        // to the 7th.
        if (v.first == ui::SchedulerViewType::Day)
            esperados = {QStringLiteral("Reunión semanal 04")};
        EXPECT_EQ(vistos, esperados);
        // No label or item text may be cut off in the view.
        EXPECT_EQ(prueba::textosCortados(a.get()).join(u'\n').toStdString(), "");
        // The screenshots are saved as pictures for the manual.
        prueba::guardaCaptura(a.get(), QStringLiteral("agenda_") + QLatin1String(v.second));
    }
    // One occurrence of the series: the person chooses the series, which opens with its rule.
    a->Scheduler->goToDate(lunes, ui::SchedulerViewType::WorkWeek);
    const auto repeticion = std::find_if(a->Scheduler->items().begin(), a->Scheduler->items().end(),
                                         [](const ui::Scheduler::Item &it) { return it.appointment.isOccurrence(); });
    ASSERT_NE(repeticion, a->Scheduler->items().end());
    guion.alAbrir(QStringLiteral("frmRepeticion"), [](QDialog &d) {
        prueba::guardaCaptura(&d, QStringLiteral("agenda_repeticion"));
        EXPECT_EQ(prueba::textosCortados(&d).join(u'\n').toStdString(), "");
        prueba::conduce<QDialog>(d).control(QStringLiteral("rbSerie")).pulsa();
        d.accept();
    });
    QString regla;
    guion.alAbrir(QStringLiteral("frmEditorCita"), [&](QDialog &d) {
        auto &e = static_cast<ui::EventDialog &>(d);
        e.resize(720, 560);
        prueba::guardaCaptura(&e, QStringLiteral("agenda_serie"));
        EXPECT_EQ(prueba::textosCortados(&e).join(u'\n').toStdString(), "");
        regla = e.appointment().recurrence;
        d.reject();
    });
    // A double click on an occurrence asks first whether to open the occurrence or the series.
    // Choosing the series opens the editor with the series rule.
    QTest::mouseDClick(a->Scheduler->viewArea(), Qt::LeftButton, {}, repeticion->rect.center());
    EXPECT_EQ(regla, "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8");

    // "Ir a una Fecha": the chosen day in the chosen view.
    guion.alAbrir(QStringLiteral("frmIrAFecha"), [](QDialog &d) {
        auto &g = static_cast<ui::GoToDateDialog &>(d);
        // The dialog opens on the day selected in the agenda.
        EXPECT_EQ(g.date(), QDate(2026, 5, 4)) << "it starts on the selected day";
        g.set(QDate(2026, 9, 17), ui::SchedulerViewType::Month);
        prueba::guardaCaptura(&d, QStringLiteral("agenda_ir_a_fecha"));
        EXPECT_EQ(prueba::textosCortados(&d).join(u'\n').toStdString(), "");
        d.accept();
    });
    a->bIrFecha->trigger();
    EXPECT_EQ(a->Scheduler->view(), ui::SchedulerViewType::Month);
    EXPECT_EQ(a->Scheduler->firstSelectedDay(), QDate(2026, 9, 17));
}

TEST_F(AgendaTest, TheVisitTypesTakeTheirCodeAndOpenOnce)
{
    auto v = prueba::abre<TfrmTiposVisitas>();
    v->qryDatos.open();
    EXPECT_EQ(v->windowTitle(), "Tabla tipos de gestiones en la agenda");
    EXPECT_EQ(v.rejilla(QStringLiteral("cxGrid1")).celda(0, 0), "ASAMBLEA GENERAL");
    v.pulsa(QStringLiteral("btnInsert"));
    v.rejilla(QStringLiteral("cxGrid1")).escribe(v->qryDatos.recNo(), 0, QStringLiteral("CONSULTA JURÍDICA"));
    guion.espera(QString::fromUtf8(kGrabarCambios), mrYes);
    v.pulsa(QStringLiteral("btnpost"));
    // Code 4 comes from the generator that the fixture moved past the three inserted types.
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO FROM TIPOS_VISITAS WHERE DESCRIPCION = 'CONSULTA JURÍDICA'")), 4);
    EXPECT_EQ(v.rejilla(QStringLiteral("cxGrid1")).celda(1, 0), "CONSULTA JURÍDICA") << "sorted again after the save";
    EXPECT_EQ(prueba::textosCortados(v.get()).join(u'\n').toStdString(), "");
    prueba::guardaCaptura(v.get(), QStringLiteral("agenda_tipos"));
    v.cierra();
    MostrarTiposVisitas();
    // Opening twice keeps one window, which is then closed by name.
    MostrarTiposVisitas();
    EXPECT_EQ(principal->Mdi->subWindowList().size(), 1) << "the open window is brought up again";
    DameFormularioAbierto(QStringLiteral("frmTiposVisitas"))->close();
}

}  // namespace

namespace {

// Deleting asks for confirmation first, and No keeps the row. On an occurrence, the default choice
// removes just that day and "rbSerie" removes the whole series.
TEST_F(AgendaTest, DeleteAsksFirstAndOnAnOccurrenceTheChoiceDecidesWhatGoes)
{
    cita("ANA", "2026-05-04T10:00", 30, "Visita a Barrio Alto");
    const int serie = cita("ANA", "2026-05-04T17:00", 60, "Reunión semanal", "", "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8");
    auto a = prueba::abre<TfrmAgenda>();
    a->abrirAgenda();
    a->Scheduler->goToDate(QDate(2026, 5, 4), ui::SchedulerViewType::WorkWeek);
    // Clicks the item of the given caption on the given day and presses Delete. It fails the test
    // if that item is not shown.
    auto suprime = [&](const char *asunto, int dia) {
        for (const ui::Scheduler::Item &it : a->Scheduler->items())
            if (it.appointment.caption == QString::fromUtf8(asunto) && it.day.day() == dia) {
                QTest::mouseClick(a->Scheduler->viewArea(), Qt::LeftButton, {}, it.rect.center());
                QTest::keyClick(a->Scheduler->viewArea(), Qt::Key_Delete);
                return;
            }
        ADD_FAILURE() << asunto << " no se ve el día " << dia;
    };
    const QString visita = QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE CAPTION = 'Visita a Barrio Alto'");
    guion.espera(QStringLiteral("¿Desea eliminar la cita «Visita a Barrio Alto»?"), mtConfirmation, mbYesNo, mrNo);
    suprime("Visita a Barrio Alto", 4);
    EXPECT_EQ(valor(visita), 1);
    guion.espera(QStringLiteral("¿Desea eliminar la cita «Visita a Barrio Alto»?"), mrYes);
    suprime("Visita a Barrio Alto", 4);
    EXPECT_EQ(valor(visita), 0);

    // Accepting without a choice deletes only this occurrence.
    guion.alAbrir(QStringLiteral("frmRepeticion"), [](QDialog &d) { d.accept(); });  // this occurrence
    suprime("Reunión semanal", 7);
    // The Thursday is the series' second occurrence: Monday 4 is index 0 and Thursday 7 is index
    // 1. It is kept as a deleted-occurrence row (TIPE 3).
    EXPECT_EQ(valor(QStringLiteral("SELECT RECURRENCEINDEX FROM AGENDAX WHERE TIPE = 3 AND PARENTID = %1").arg(serie)), 1);
    QStringList dias;
    for (const ui::Scheduler::Item &it : a->Scheduler->items())
        dias << QString::number(it.day.day());
    EXPECT_EQ(dias, QStringList{QStringLiteral("4")}) << "Thursday's meeting is gone, Monday's stays";

    guion.alAbrir(QStringLiteral("frmRepeticion"), [](QDialog &d) {
        prueba::conduce<QDialog>(d).control(QStringLiteral("rbSerie")).pulsa();
        d.accept();
    });
    suprime("Reunión semanal", 4);
    // With the series chosen, its row and every occurrence row go.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AGENDAX WHERE ID = %1 OR PARENTID = %1").arg(serie)), 0);
    EXPECT_TRUE(a->Scheduler->items().isEmpty());
}

}  // namespace
