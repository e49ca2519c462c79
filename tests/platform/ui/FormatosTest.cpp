// The text forms of numbers and dates that the controls and grids show and read.
#include "platform/ui/Formats.h"

#include <gtest/gtest.h>

namespace {

TEST(Formatos, Numeros)
{
    struct Caso {
        double valor;
        int decimales;
        bool miles;
        const char *texto;
    };
    // 2.675 gives "2,68", rounding half up. -0.5 with no decimals gives "-1", rounding away from
    // zero. 0.004 gives "0,00", with no minus sign.
    const Caso casos[] = {
        {1234.5, 2, true, "1.234,50"}, {1234.5, 2, false, "1234,50"}, {-1234567.891, 2, true, "-1.234.567,89"},
        {2.675, 2, true, "2,68"},      {0.004, 2, true, "0,00"},      {999, 0, true, "999"},
        {1000, 0, true, "1.000"},      {-0.5, 0, true, "-1"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ui::formatNumber(c.valor, c.decimales, c.miles), QString::fromUtf8(c.texto)) << c.valor;
}

TEST(Formatos, LecturaDeNumeros)
{
    struct Caso {
        const char *texto;
        bool ok;
        double valor;
    };
    const Caso casos[] = {
        {"1.234,56", true, 1234.56}, {" 12,5 ", true, 12.5}, {"-3", true, -3},  {"12.5", false, 0},
        {"", false, 0},              {",", false, 0},       {"1,2,3", false, 0}, {"1e5", false, 0},
        {"inf", false, 0},           {"--1", false, 0},
        // A thousands point must group the whole part in threes, or a typed decimal point
        // would make the amount a hundred times larger.
        {"1500.50", false, 0},       {"1.234.567", true, 1234567}, {"-1.234,5", true, -1234.5},
        {"1234.567", false, 0},      {".500", false, 0},    {"1.234,5.6", false, 0}, {"0,5", true, 0.5},
    };
    for (const Caso &c : casos) {
        // ok starts opposite to the expected result, so a parseNumber that never sets it fails the
        // check. A rejected text must give 0.
        bool ok = !c.ok;
        const double v = ui::parseNumber(QString::fromUtf8(c.texto), &ok);
        EXPECT_EQ(ok, c.ok) << c.texto;
        EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
    }
}

// A year typed with two digits: one rule for every date, the hundred years that end twenty
// years from today. Counted from a fixed day, so no case ages.
TEST(Formatos, UnAnioDeDosCifrasTomaElSigloQueTieneSentido)
{
    // With this fixed day, the window of a hundred years ends in 2046. 46 therefore gives 2046, 47
    // gives 1947, and 30 gives 2030. 29/02/25 fails because 2025 has no 29 February.
    const QDate hoy(2026, 12, 17);
    struct Caso {
        const char *texto;
        QDate fecha;
    };
    const Caso casos[] = {
        {"15/05/65", QDate(1965, 5, 15)}, {"05/02/27", QDate(2027, 2, 5)},  {"01/01/46", QDate(2046, 1, 1)},
        {"01/01/47", QDate(1947, 1, 1)},  {"15/05/30", QDate(2030, 5, 15)}, {"17/12/26", QDate(2026, 12, 17)},
        {"18/12/26", QDate(2026, 12, 18)}, {"29/02/24", QDate(2024, 2, 29)}, {"29/02/25", QDate()},
        {"31/02/65", QDate()},            {"18.12.26", QDate(2026, 12, 18)}, {"18-12-26", QDate(2026, 12, 18)},
    };
    for (const Caso &c : casos) {
        bool ok = false;
        EXPECT_EQ(ui::parseDate(QString::fromLatin1(c.texto), &ok, hoy), c.fecha) << c.texto;
        EXPECT_EQ(ok, c.fecha.isValid()) << c.texto;
    }
}

TEST(Formatos, Fechas)
{
    struct Caso {
        const char *texto;
        QDate fecha;
    };
    // Day and month may have one or two digits, and the year two or four (never three). Separators
    // may be '/', '.' or '-', but a date must use only one kind. ISO order, a sign and a number
    // like "1.250" are all rejected.
    const Caso casos[] = {
        {"01/02/2024", QDate(2024, 2, 1)}, {"1/2/2024", QDate(2024, 2, 1)}, {"29/02/24", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},           {"01/02", QDate()},             {"01/02/202", QDate()},
        {"", QDate()},                     {"aa/bb/cccc", QDate()},         {"17.12.2026", QDate(2026, 12, 17)},
        {"17-12-2026", QDate(2026, 12, 17)}, {"17.12/2026", QDate()},       {"05/13/2026", QDate()},
        {"31/02/2026", QDate()},           {"1.250", QDate()},              {"2026-12-17", QDate()},
        {"+1/2/2024", QDate()},
    };
    for (const Caso &c : casos) {
        bool ok = false;
        EXPECT_EQ(ui::parseDate(c.texto, &ok), c.fecha) << c.texto;
        EXPECT_EQ(ok, c.fecha.isValid()) << c.texto;
    }
    EXPECT_EQ(ui::formatDate(QDate(2024, 2, 1)), "01/02/2024");
    EXPECT_EQ(ui::formatDate(QDate()), "");
    EXPECT_EQ(ui::formatDateTime(QDateTime(QDate(2024, 2, 1), QTime(9, 5))), "01/02/2024 09:05:00");
    // A date-time at midnight is written as the date alone. Any other time is written with its
    // seconds.
    EXPECT_EQ(ui::formatDateTime(QDateTime(QDate(2024, 2, 1), QTime(0, 0))), "01/02/2024");
}

}  // namespace
