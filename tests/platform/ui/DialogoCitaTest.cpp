// The appointment dialog's repetition as a person reads it: each set of radio buttons in a
// box of its own, so that one box never shows two of them checked, and nothing cut.
#include "platform/ui/SchedulerDialogs.h"

#include "support/TextosCortados.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMap>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct CasoRepeticion {
    const char *caso;
    const char *regla;  // the series shown
    int marcados;       // checked choices: the day (monthly, yearly) and the end of the series
};

void PrintTo(const CasoRepeticion &c, std::ostream *os) { *os << c.caso; }

class RepeticionCitaTest : public ::testing::TestWithParam<CasoRepeticion> {};

TEST_P(RepeticionCitaTest, EachBoxOfTheRepetitionShowsOneCheckedChoiceAndNothingCut)
{
    const CasoRepeticion &c = GetParam();
    ui::Appointment a;
    a.start = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    a.finish = QDateTime(QDate(2026, 5, 4), QTime(10, 30));
    a.caption = QStringLiteral("Junta de la Asociación Cumbre Nevada");
    a.type = ui::AppointmentType::Pattern;
    a.recurrence = QLatin1String(c.regla);
    ui::EventDialog d;
    d.setAppointment(a, true);
    d.show();
    QCoreApplication::processEvents();

    int marcados = 0;
    QMap<QGroupBox *, int> porCaja;
    for (QRadioButton *b : d.findChildren<QRadioButton *>()) {
        if (!b->isVisibleTo(&d) || !b->isChecked())
            continue;
        ++marcados;
        QWidget *p = b->parentWidget();
        while (p && !qobject_cast<QGroupBox *>(p))
            p = p->parentWidget();
        auto *caja = qobject_cast<QGroupBox *>(p);
        ASSERT_TRUE(caja) << b->objectName().toStdString();
        EXPECT_FALSE(caja->title().isEmpty());
        ++porCaja[caja];
    }
    EXPECT_EQ(marcados, c.marcados);
    for (auto it = porCaja.cbegin(); it != porCaja.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key()->title().toStdString();
    EXPECT_EQ(prueba::textosCortados(&d), QStringList());
    prueba::guardaCaptura(&d, QStringLiteral("cita_%1").arg(QLatin1String(c.caso)));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RepeticionCitaTest,
    ::testing::Values(CasoRepeticion{"CadaSemanaLosLunesYJuevesSinFin", "FREQ=WEEKLY;BYDAY=MO,TH", 1},
                      CasoRepeticion{"CadaMesElDiaCuatroSinFin", "FREQ=MONTHLY;BYMONTHDAY=4", 2},
                      CasoRepeticion{"CadaMesElPrimerLunesDiezVeces", "FREQ=MONTHLY;BYDAY=1MO;COUNT=10", 2},
                      CasoRepeticion{"CadaAnoElCuatroDeMayoHastaUnaFecha",
                                     "FREQ=YEARLY;BYMONTHDAY=4;BYMONTH=5;UNTIL=20300504T235959", 2}),
    [](const ::testing::TestParamInfo<CasoRepeticion> &i) { return std::string(i.param.caso); });

}  // namespace
