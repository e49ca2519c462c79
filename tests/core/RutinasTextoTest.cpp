/*
 * Tests the text and validation routines with small tables of inputs and expected outputs. They
 * cover padding, number and date parsing, SQL clause insertion, color names, account check digits
 * and e-mail addresses.
 */
#include "core/RutinasTexto.h"
#include "platform/ui/Formats.h"
#include "core/RutinasValidacion.h"

#include <gtest/gtest.h>

// Both padding routines trim blanks first and then cut to the width, keeping the leading
// characters, so "  abcdefg " to 4 gives abcd. An empty input is padded in full.
TEST(RutinasTexto, Rellenos)
{
    EXPECT_EQ(RellenaIzquierda(QStringLiteral("123"), 5, QLatin1Char('0')), QStringLiteral("00123"));
    EXPECT_EQ(RellenaIzquierda(QStringLiteral("  abcdefg "), 4, QLatin1Char('0')), QStringLiteral("abcd"));
    EXPECT_EQ(RellenaIzquierda(QString(), 2, QLatin1Char('0')), QStringLiteral("00"));
    EXPECT_EQ(RellenaDerecha(QStringLiteral("AB"), 4, QLatin1Char('*')), QStringLiteral("AB**"));
    EXPECT_EQ(RellenaDerecha(QStringLiteral(" abcdefg"), 4, QLatin1Char('*')), QStringLiteral("abcd"));
    // Only the ends are trimmed before counting, so "ab c" counts 4.
    EXPECT_EQ(LongitudSinEspacios(QStringLiteral("  ab c ")), 4);
    EXPECT_EQ(Espacios(3), QStringLiteral("   "));
    EXPECT_EQ(Espacios(0), QString());
    QString t = QStringLiteral("di `hola` y \"adios\"");
    // Each backquote and double quote becomes a blank, so the length never changes.
    QuitaComillas(t);
    EXPECT_EQ(t, QStringLiteral("di  hola  y  adios "));
}

// EsNumero accepts signed whole numbers that fit in 64 bits: 9223372036854775807 passes, and one
// more fails.
TEST(RutinasTexto, NumerosYFechas)
{
    struct {
        const char *texto;
        bool numero;
    } numeros[] = {{"0", true}, {"-12", true}, {"9223372036854775807", true},
                   {"9223372036854775808", false}, {"", false}, {"12a", false}, {"1.5", false}};
    for (const auto &n : numeros)
        EXPECT_EQ(EsNumero(QString::fromLatin1(n.texto)), n.numero) << n.texto;

    // Dates are day, month and year with one separator, slash, dot or dash, used on both sides.
    // The day must exist, so 29/02/2023 and 31/04/2024 fail, as do a three-digit year and ISO
    // order.
    struct {
        const char *texto;
        QDate fecha;
    } fechas[] = {{"31/01/2024", QDate(2024, 1, 31)}, {"1/2/2025", QDate(2025, 2, 1)},
                  {"29/02/2024", QDate(2024, 2, 29)}, {"29/02/2023", QDate()},
                  {"31/04/2024", QDate()},            {"2024-01-31", QDate()},
                  {"", QDate()},                      {"hoy", QDate()},
                  {"01/01/202", QDate()},             {"17.12.2026", QDate(2026, 12, 17)},
                  {"17-12-2026", QDate(2026, 12, 17)}, {"17.12-2026", QDate()}};
    for (const auto &f : fechas) {
        // TextoAFecha gives no value exactly where EsFecha is false.
        EXPECT_EQ(EsFecha(QString::fromLatin1(f.texto)), f.fecha.isValid()) << f.texto;
        EXPECT_EQ(TextoAFecha(QString::fromLatin1(f.texto)).value_or(QDate()), f.fecha) << f.texto;
    }
    // Two-digit years fall where the date edits put them, whatever the day.
    const int anyo = QDate::currentDate().year();
    // Two-digit years are compared with ui::parseDate, so TextoAFecha must follow the same century
    // rule, and the current year's last two digits give the current year.
    EXPECT_EQ(TextoAFecha(QStringLiteral("1/1/%1").arg(anyo % 100, 2, 10, QLatin1Char('0')))->year(), anyo);
    for (const char *texto : {"15/05/65", "18/12/26", "01/01/46", "01/01/99", "29/02/00"}) {
        bool ok = false;
        const QDate d = ui::parseDate(QString::fromLatin1(texto), &ok);
        EXPECT_EQ(TextoAFecha(QString::fromLatin1(texto)).value_or(QDate()), d) << texto;
    }
}

TEST(RutinasTexto, TextoSql)
{
    // The clause goes in front of the order by with a blank added, leaving two blanks after A=1.
    // With no order by it is appended after one blank.
    EXPECT_EQ(InsertaAntesOrder(QStringLiteral("SELECT * FROM SOCIOS WHERE A=1 order by NOMBRE"),
                                QStringLiteral("AND B=2")),
              QStringLiteral("SELECT * FROM SOCIOS WHERE A=1  AND B=2 order by NOMBRE"));
    EXPECT_EQ(InsertaAntesOrder(QStringLiteral("SELECT * FROM SOCIOS"), QStringLiteral("WHERE B=2")),
              QStringLiteral("SELECT * FROM SOCIOS WHERE B=2"));
    EXPECT_TRUE(ContieneWhere(QStringLiteral("select 1 from x wHeRe y")));
    EXPECT_FALSE(ContieneWhere(QStringLiteral("select 1 from x")));
}

// NombreColor gives Automatic for an invalid color and a name for some exact colors. Any other
// color comes out in $00BBGGRR form: 0x12, 0x34, 0x56 gives $00563412.
TEST(RutinasTexto, NombresDeColor)
{
    EXPECT_EQ(NombreColor(QColor()), QStringLiteral("Automatic"));
    EXPECT_EQ(NombreColor(QColor(0x80, 0, 0)), QStringLiteral("Maroon"));
    EXPECT_EQ(NombreColor(QColor(Qt::white)), QStringLiteral("White"));
    EXPECT_EQ(NombreColor(QColor(0, 0, 0x80)), QStringLiteral("Navy"));
    EXPECT_EQ(NombreColor(QColor(0x12, 0x34, 0x56)), QStringLiteral("$00563412"));
}

// CalculaDcCcc returns the two check digits, or an empty string for letters, the cash placeholder
// or a three-digit branch.
TEST(RutinasValidacion, DigitosDeControlCcc)
{
    struct {
        const char *banco, *sucursal, *cuenta, *dc;
    } casos[] = {
        {"2100", "0418", "0200051332", "45"},  // a correctly written account gives its own digits
        {"0049", "1500", "0512345678", "01"},
        {"CAJA", "OFIC", "0000000000", ""},    // the cash placeholder
        {"2100", "0418", "02000513A2", ""},    // a letter in the account
        {"2100", "041", "0200051332", ""},     // short branch
    };
    for (const auto &c : casos) {
        EXPECT_EQ(CalculaDcCcc(QLatin1String(c.banco), QLatin1String(c.sucursal), QLatin1String(c.cuenta)),
                  QLatin1String(c.dc))
            << c.banco << c.sucursal << c.cuenta;
    }
}

// An address needs one @, a non-empty name and a dotted domain with no empty part. Blanks, commas,
// apostrophes and ñ fail.
TEST(RutinasValidacion, Emails)
{
    struct {
        const char *direccion;
        bool valida;
    } casos[] = {
        {"ana.perez@correo.es", true}, {"a@b.co", true},        {"ana@.es", false},
        {"@correo.es", false},         {"ana@correo.", false},  {"ana perez@correo.es", false},
        {"ana@@correo.es", false},     {"ana@co@rreo.es", false}, {"ana@correo", false},
        {"", false},                   {"año@correo.es", false}, {"ana,b@correo.es", false},
        {"ana@correo.es@", false},     {"o'neil@correo.es", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.direccion)), c.valida) << c.direccion;

    // ValidaEmails splits on semicolons, trims each part and needs every part valid. A trailing
    // semicolon leaves an empty part that fails, while an empty string passes.
    EXPECT_TRUE(ValidaEmails(QStringLiteral("ana@correo.es; luis@correo.es")));
    EXPECT_FALSE(ValidaEmails(QStringLiteral("ana@correo.es;")));
    EXPECT_TRUE(ValidaEmails(QString()));
    EXPECT_FALSE(ValidaEmails(QStringLiteral("   ")));  // blanks alone are one empty part
    EXPECT_FALSE(ValidaEmails(QStringLiteral("\t")));
    EXPECT_FALSE(ValidaEmails(QStringLiteral("ana@correo.es luis@correo.es")));  // blanks do not separate
}
