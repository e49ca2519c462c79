// The scheduler's model without widgets: repetition against python3-dateutil, and the
// list exports re-read by independent readers.
#include "platform/ui/Appointment.h"
#include "platform/ui/ICalendar.h"
#include "platform/ui/SchedulerExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/BasesDePrueba.h"

namespace {

// Path to the Python reader script, built by joining the source-tree root macro with the script's
// path at compile time.
const char *const kLectores = ASOC_DIR_FUENTES "/tests/platform/ui/agenda_lectores.py";

// Parses minute-precision ISO text with a literal T. Text that does not fit the pattern gives an
// invalid QDateTime, not an exception, so a mistyped case shows up as a failed comparison.
QDateTime dt(const char *iso) { return QDateTime::fromString(QLatin1String(iso), QStringLiteral("yyyy-MM-dd'T'HH:mm")); }
// Writes a date as "yyyy-MM-dd HH:mm", the form compared against the reader's output lines.
QString texto(const QDateTime &d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// Runs the reader with python3, passing the script path and then the mode and its arguments. A
// non-zero exit is a non-fatal failure that prints what was captured. The captured text is still
// split into non-empty lines and returned.
QStringList lector(const QStringList &args)
{
    QString salida;
    const int rc = prueba::ejecuta(QStringLiteral("/usr/bin/python3"), QStringList{QLatin1String(kLectores)} + args, &salida);
    EXPECT_EQ(rc, 0) << salida.toStdString();
    return salida.split(u'\n', Qt::SkipEmptyParts);
}

// One repetition case: the name becomes the test's suffix, then the series start, the rule text,
// and the range sent both to our expansion and to the reader.
struct CasoSerie {
    const char *nombre;
    const char *inicio;
    const char *regla;
    const char *desde;
    const char *hasta;
};

class RepeticionTest : public ::testing::TestWithParam<CasoSerie> {};

// The series' starts in a range, as dateutil gives them; then one occurrence deleted and
// another moved, and the expansion shows the rest with the moved one in its place.
TEST_P(RepeticionTest, TheOccurrencesAreThoseOfDateutilWithTheExceptionsApplied)
{
    const CasoSerie &c = GetParam();
    // parse throws std::runtime_error on a rule it refuses (see the tests below), so a bad case
    // fails here.
    const ui::RecurrenceRule regla = ui::RecurrenceRule::parse(QLatin1String(c.regla));
    EXPECT_EQ(ui::RecurrenceRule::parse(regla.toString()), regla) << "the written rule reads back the same";
    const QDateTime desde = dt(c.desde), hasta = dt(c.hasta);
    QStringList nuestras;
    // Only the starts are compared with the reader; the indexes are used further down.
    for (const ui::OccurrenceStart &o : ui::occurrenceStarts(regla, dt(c.inicio), desde, hasta))
        nuestras << texto(o.start);
    const QStringList esperadas = lector({QStringLiteral("rrule"), QLatin1String(c.inicio), QLatin1String(c.regla),
                                          QLatin1String(c.desde), QLatin1String(c.hasta)});
    // At least four, so that deleting the second and moving the third still leaves untouched
    // occurrences before and after them.
    ASSERT_GE(esperadas.size(), 4) << "a case shows at least four occurrences";
    EXPECT_EQ(nuestras, esperadas);

    std::vector<ui::Appointment> filas;
    ui::Appointment serie;
    serie.id = 7;
    serie.type = ui::AppointmentType::Pattern;
    serie.start = dt(c.inicio);
    serie.finish = serie.start.addSecs(3600);
    serie.caption = QStringLiteral("Reunión de junta");
    serie.recurrence = QLatin1String(c.regla);
    // Fills actualStart and actualFinish from the rule, as
    // ASeriesRangeRunsFromItsFirstToItsLastOccurrenceOrNeverEnds checks.
    ui::updateActualRange(serie);
    filas.push_back(serie);
    // Indexes count from the series' start, so the range's first ones may be later.
    const QList<ui::OccurrenceStart> enRango = ui::occurrenceStarts(regla, serie.start, desde, hasta);
    // The exception rows start as copies of the series and are tied to it only by parentId 7 and a
    // recurrenceIndex.
    ui::Appointment borrada = serie, cambiada = serie;
    borrada.id = 8;
    borrada.type = ui::AppointmentType::DeletedOccurrence;
    borrada.parentId = 7;
    borrada.recurrenceIndex = enRango[1].index;
    cambiada.id = 9;
    cambiada.type = ui::AppointmentType::ChangedOccurrence;
    cambiada.parentId = 7;
    cambiada.recurrenceIndex = enRango[2].index;
    // The moved occurrence is two hours later and lasts 30 minutes. In SemanalDosDiasConCuenta the
    // occurrences are 3, 5, 10 and 12 March, so 10 March 09:00 becomes 11:00.
    cambiada.start = enRango[2].start.addSecs(2 * 3600);
    cambiada.finish = cambiada.start.addSecs(1800);
    cambiada.caption = QStringLiteral("Reunión aplazada");
    filas.push_back(borrada);
    filas.push_back(cambiada);

    QStringList vistas, previstas;
    for (const ui::Appointment &a : ui::expandRange(filas, desde, hasta))
        vistas << texto(a.start) + QLatin1Char(' ') + a.caption;
    // The expected list is the reader's list without index 1 and with index 2 replaced.
    // Occurrences in every case are at least a day apart, so a move of two hours keeps the moved
    // one in third place.
    for (int i = 0; i < esperadas.size(); ++i) {
        if (i == 1)
            continue;
        previstas << (i == 2 ? texto(cambiada.start) + QStringLiteral(" Reunión aplazada")
                             : esperadas[i] + QStringLiteral(" Reunión de junta"));
    }
    EXPECT_EQ(vistas, previstas);
    // Index and start are inverse mappings, both counted from the series start rather than from
    // the range.
    EXPECT_EQ(ui::occurrenceIndex(regla, serie.start, enRango[2].start), enRango[2].index);
    EXPECT_EQ(ui::occurrenceStart(regla, serie.start, enRango[2].index), enRango[2].start);
}

// Each case's nombre becomes its test name through the lambda at the end. Two cases use a
// date-only UNTIL.
INSTANTIATE_TEST_SUITE_P(
    Series, RepeticionTest,
    ::testing::Values(
        CasoSerie{"SemanalDosDiasConCuenta", "2025-03-03T09:00", "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=7", "2025-01-01T00:00", "2026-01-01T00:00"},
        CasoSerie{"MensualSegundoMartes", "2025-01-14T10:30", "FREQ=MONTHLY;BYDAY=2TU", "2025-04-01T00:00", "2025-12-01T00:00"},
        CasoSerie{"AnualVeintinueveDeFebrero", "2024-02-29T12:00", "FREQ=YEARLY", "2024-01-01T00:00", "2041-01-01T00:00"},
        CasoSerie{"CadaDosSemanasHastaUnaFecha", "2025-03-04T16:00", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;UNTIL=20250603T160000",
                  "2025-01-01T00:00", "2026-01-01T00:00"},
        CasoSerie{"MensualUltimoDiaDelMes", "2025-01-31T18:00", "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=12", "2025-01-01T00:00", "2026-01-01T00:00"},
        // Far ends, ranges years after the start: only the range shown is built.
        CasoSerie{"DiariaHastaElFinDelCalendario", "2025-03-03T08:00", "FREQ=DAILY;UNTIL=99991231", "2031-06-02T00:00", "2031-06-09T00:00"},
        CasoSerie{"CadaTresDiasSinFin", "2025-03-04T08:00", "FREQ=DAILY;INTERVAL=3", "2033-02-01T00:00", "2033-03-01T00:00"},
        CasoSerie{"CadaDosSemanasDosDiasHastaMuyLejos", "2025-03-05T17:00", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;UNTIL=99991231T000000",
                  "2032-01-01T00:00", "2032-03-01T00:00"}),
    [](const ::testing::TestParamInfo<CasoSerie> &i) { return std::string(i.param.nombre); });

TEST(ReglaRepeticionTest, ASeriesRangeRunsFromItsFirstToItsLastOccurrenceOrNeverEnds)
{
    ui::Appointment a;
    a.type = ui::AppointmentType::Pattern;
    a.start = dt("2025-03-05T09:00");  // a Wednesday: the first Monday-or-Wednesday
    a.finish = a.start.addSecs(5400);
    a.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4");
    // actualFinish is the last start plus the 5400-second length: 17 March 09:00 plus 1h30 gives
    // 10:30.
    ui::updateActualRange(a);
    EXPECT_EQ(a.actualStart, dt("2025-03-05T09:00"));
    EXPECT_EQ(a.actualFinish, dt("2025-03-17T10:30"));  // 5, 10, 12 and 17 March
    a.recurrence = QStringLiteral("FREQ=DAILY");
    ui::updateActualRange(a);
    // A rule with neither COUNT nor UNTIL ends at endlessFinish.
    EXPECT_EQ(a.actualFinish, ui::endlessFinish());
    EXPECT_EQ(a.actualFinish.date(), QDate(9999, 12, 31));
    // An end date as far as the calendar goes is not walked day by day to find the last one:
    // the range ends no earlier than it, so the series shows wherever one looks.
    a.recurrence = QStringLiteral("FREQ=DAILY;UNTIL=99991231");
    ui::updateActualRange(a);
    EXPECT_EQ(a.actualStart, dt("2025-03-05T09:00"));
    EXPECT_GE(a.actualFinish, ui::endlessFinish());
    // One ending within the walk keeps its exact last occurrence.
    a.recurrence = QStringLiteral("FREQ=DAILY;UNTIL=20250310");
    // A date-only UNTIL still includes that day's 09:00 occurrence, so the range ends at 10 March
    // 10:30.
    ui::updateActualRange(a);
    EXPECT_EQ(a.actualFinish, dt("2025-03-10T10:30"));
}

TEST(ReglaRepeticionTest, AValueOutsideTheRuleIsRefused)
{
    // Each of these throws: an empty rule, no FREQ, an hourly frequency, an unknown day code,
    // month day 32, interval zero, and BYSETPOS.
    for (const char *mala : {"", "BYDAY=MO", "FREQ=HOURLY", "FREQ=WEEKLY;BYDAY=XX", "FREQ=MONTHLY;BYMONTHDAY=32",
                             "FREQ=WEEKLY;INTERVAL=0", "FREQ=WEEKLY;BYSETPOS=1"})
        EXPECT_THROW(ui::RecurrenceRule::parse(QLatin1String(mala)), std::runtime_error) << mala;
    // describe renders the rule as Spanish text for display.
    EXPECT_EQ(ui::RecurrenceRule::parse(QStringLiteral("FREQ=MONTHLY;BYDAY=2TU;COUNT=10")).describe(),
              QStringLiteral("Cada mes: el segundo martes, 10 veces"));
}

// Rules of calendars sent from elsewhere that ask for what cannot occur, or for more than
// the agenda can show, are refused on reading (they froze the window for seconds); those
// that can occur are read as before.
TEST(ReglaRepeticionTest, ARuleBeyondWhatCanOccurIsRefused)
{
    // The limits show up against the accepted list below. COUNT 999 passes but 1000 fails. -5FR
    // passes in a month but -6FR fails. 53MO passes in a year but 54MO fails. An ordinal day in
    // weekly or daily rules fails.
    for (const char *mala : {"FREQ=DAILY;COUNT=2147483647", "FREQ=DAILY;COUNT=1000", "FREQ=MONTHLY;BYDAY=-6FR",
                             "FREQ=MONTHLY;BYDAY=6MO", "FREQ=WEEKLY;BYDAY=2MO", "FREQ=DAILY;BYDAY=1FR",
                             "FREQ=YEARLY;BYMONTH=3;BYDAY=-6FR", "FREQ=YEARLY;BYDAY=54MO"})
        EXPECT_THROW(ui::RecurrenceRule::parse(QLatin1String(mala)), std::runtime_error) << mala;
    for (const char *buena : {"FREQ=DAILY;COUNT=999", "FREQ=MONTHLY;BYDAY=-5FR", "FREQ=YEARLY;BYDAY=53MO",
                              "FREQ=YEARLY;BYMONTH=3;BYDAY=-1FR", "FREQ=WEEKLY;BYDAY=MO,FR"})
        EXPECT_NO_THROW(ui::RecurrenceRule::parse(QLatin1String(buena))) << buena;
}

// February 30 and April 31 never come, so reading must throw. Five Fridays in February or a 29
// February do occur, so the single event must be read.
TEST(ReglaRepeticionTest, ACalendarWithASeriesThatNeverOccursIsRefusedInSpanish)
{
    QTemporaryDir carpeta;
    struct Caso {
        const char *regla;
        bool ocurre;
    } const casos[] = {
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", false},
        {"FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31", false},
        {"FREQ=MONTHLY;BYMONTH=2;BYDAY=5FR", true},  // a February of five Fridays comes
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.regla);
        // Each case rewrites the same file, and Truncate drops the previous case's longer content.
        const QString fichero = carpeta.filePath(QStringLiteral("regla.ics"));
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A minimal calendar with CRLF line ends, one event and the rule under test.
        f.write(QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nSUMMARY:Junta\r\n"
                           "DTSTART:20250301T100000\r\nDTEND:20250301T110000\r\nRRULE:")
                + c.regla + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        f.close();
        try {
            EXPECT_EQ(ui::readIcsEvents(fichero).size(), 1u);
            EXPECT_TRUE(c.ocurre) << "read";
        } catch (const std::runtime_error &e) {
            EXPECT_FALSE(c.ocurre) << e.what();
            // The message quotes the rule as toString writes it, so the expected text re-parses
            // the case's rule instead of using it verbatim.
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("La regla de repetición \"%1\" del evento \"Junta\" no da ninguna fecha")
                          .arg(ui::RecurrenceRule::parse(QLatin1String(c.regla)).toString()));
        }
    }
}

// Four stored rows: a single appointment, a weekly series, a deleted occurrence of that series and
// an all-day holiday. The single appointment's caption holds quotes and angle brackets and its
// message a tab, which test escaping.
class ExportacionAgendaTest : public ::testing::Test {
protected:
    ExportacionAgendaTest()
    {
        ui::Appointment a;
        a.id = 1;
        a.start = dt("2025-05-06T10:00");
        a.finish = dt("2025-05-06T10:30");
        a.caption = QStringLiteral("Visita a la asociación \"El Olivo\" <junta>");
        a.location = QStringLiteral("VISITA");
        a.message = QStringLiteral("Llevar el libro de actas\tfirmado");
        citas.push_back(a);
        // The series copies the first appointment, so its location "VISITA" carries over into the
        // expected row.
        ui::Appointment s = a;
        s.id = 2;
        s.type = ui::AppointmentType::Pattern;
        s.start = dt("2025-05-05T09:00");
        s.finish = dt("2025-05-05T10:00");
        s.caption = QStringLiteral("Reunión semanal");
        s.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
        // The expected row reads "Provisional" for this state, and the cleared message leaves its
        // last cell empty.
        s.state = 1;
        s.message.clear();
        citas.push_back(s);
        ui::Appointment d = s;
        d.id = 3;
        d.type = ui::AppointmentType::DeletedOccurrence;
        d.parentId = 2;
        // Deletes the series' second occurrence; the exports must not list this row.
        d.recurrenceIndex = 1;
        citas.push_back(d);
        ui::Appointment t;
        t.id = 4;
        t.start = dt("2025-05-09T00:00");
        t.finish = dt("2025-05-10T00:00");
        // Midnight to midnight as an all-day event; the expected export shows 09/05/2025 for both
        // start and finish with no time.
        t.setAllDay(true);
        t.caption = QStringLiteral("Fiesta local");
        citas.push_back(t);
    }
    // Builds a path inside the temporary folder, which QTemporaryDir removes when the fixture is
    // destroyed.
    QString fichero(const char *nombre) const { return QDir(dir.path()).filePath(QLatin1String(nombre)); }

    QTemporaryDir dir;
    std::vector<ui::Appointment> citas;
};

TEST_F(ExportacionAgendaTest, TheFourFilesListEveryStoredAppointmentAndReadBack)
{
    const QStringList cabecera = ui::appointmentListColumns();
    // The expected rows put the series (5 May) first, the single appointment (6 May) second and
    // the holiday (9 May) third. So rows follow start time, and "Event N" counts rows, not ids.
    const QStringList primera{QStringLiteral("Event 1"), QStringLiteral("Reunión semanal"), QStringLiteral("05/05/2025 09:00"),
                              QStringLiteral("05/05/2025 10:00"), QStringLiteral("No"), QStringLiteral("VISITA"),
                              QStringLiteral("Provisional"), QStringLiteral("Cada semana: lunes"), QString()};
    // Only the start is fixed, since later cells are not checked.
    const QString ultima = QStringLiteral("Event 3\tFiesta local\t09/05/2025\t09/05/2025\tSí");

    ui::exportAppointments(citas, fichero("a.xlsx"), ui::ListExportFormat::Xlsx);
    const QStringList xlsx = lector({QStringLiteral("xlsx"), fichero("a.xlsx")});
    ASSERT_EQ(xlsx.size(), 4) << "the title row and three appointments; the deleted occurrence is none";
    EXPECT_EQ(xlsx[0], cabecera.join(u'\t'));
    EXPECT_EQ(xlsx[1], primera.join(u'\t'));
    EXPECT_TRUE(xlsx[3].startsWith(ultima)) << xlsx[3].toStdString();

    ui::exportAppointments(citas, fichero("a.txt"), ui::ListExportFormat::Text);
    QFile t(fichero("a.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The text export is UTF-8 with CRLF line ends.
    const QStringList lineas = QString::fromUtf8(t.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4);
    EXPECT_EQ(lineas[1], primera.join(u'\t'));
    // The expected ending has a space where the message had a tab, so the tab cannot split the row
    // into an extra cell.
    EXPECT_TRUE(lineas[2].endsWith(QStringLiteral("Llevar el libro de actas firmado"))) << "a tab in a text stays in its cell";
    EXPECT_TRUE(lineas[3].startsWith(ultima));

    ui::exportAppointments(citas, fichero("a.html"), ui::ListExportFormat::Html);
    QFile h(fichero("a.html"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(h.readAll());
    // One table row for the titles plus one per listed appointment.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 4);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Visita a la asociación &quot;El Olivo&quot; &lt;junta&gt;</td>")));

    ui::exportAppointments(citas, fichero("a.xml"), ui::ListExportFormat::Xml);
    QFile x(fichero("a.xml"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // Reads the XML back, collecting the text of every Nombre and Asunto element in document
    // order.
    QXmlStreamReader r(&x);
    QStringList nombres, asuntos;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Nombre"))
            nombres << r.readElementText();
        else if (r.isStartElement() && r.name() == QLatin1String("Asunto"))
            asuntos << r.readElementText();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("Event 1"), QStringLiteral("Event 2"), QStringLiteral("Event 3")}));
    // The second Asunto is the single appointment's, so quotes and brackets must survive escaping
    // unchanged.
    EXPECT_EQ(asuntos[1], citas[0].caption);
    // xmllint with --noout prints nothing and exits with 0 only when the file is well-formed.
    EXPECT_EQ(prueba::ejecuta(QStringLiteral("xmllint"), {QStringLiteral("--noout"), fichero("a.xml")}), 0);
}

TEST_F(ExportacionAgendaTest, AWriteThatCannotBeDoneRaisesAndLeavesNoFile)
{
    // A folder under a plain file cannot exist, whoever runs the test.
    QFile llano(fichero("llano"));
    ASSERT_TRUE(llano.open(QIODevice::WriteOnly));
    llano.close();
    // The same unwritable destination is tried with each of the four formats.
    for (auto formato : {ui::ListExportFormat::Xlsx, ui::ListExportFormat::Text, ui::ListExportFormat::Html,
                         ui::ListExportFormat::Xml}) {
        const QString destino = fichero("llano/sub/agenda.out");
        EXPECT_THROW(ui::exportAppointments(citas, destino, formato), std::runtime_error);
        EXPECT_FALSE(QFile::exists(destino));
        // Neither the target nor a leftover with the .part suffix may remain.
        EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".part")));
    }
    // After all four failures, the only file left in the folder is the plain file made above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("llano")});
}

}  // namespace
