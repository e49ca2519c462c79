/*
 * Tests the data routines against a test database held in the fixture's prueba::ModuloDatosPrueba.
 * The routines covered are community and member lookups, fee text by billing type and month,
 * remittance creation inside the open transaction, query refresh that keeps the current row, and
 * SWIFT lookup. The fixture helpers insert rows with plain SQL through m, so each test builds only
 * the rows it reads. The tests written with TEST need no database: they cover IBAN checks and
 * messaging links scripted through prueba::Guion, and amount rounding and formatting.
 */
#include "core/RutinasDatos.h"
#include "core/RutinasFicheros.h"
#include "core/RutinasImporte.h"
#include "platform/db/Query.h"
#include "platform/ui/Formats.h"
#include "core/Iban.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The helpers format values straight into SQL text. comunidad quotes the name itself but not the
// billing type. socio does not quote the mandate date. Those arguments must therefore carry their
// own quotes or be the word NULL.
class RutinasDatos : public ::testing::Test {
protected:
    void comunidad(int codigo, const QString &nombre, const QString &tipo)
    {
        m.ejecuta(QStringLiteral("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, TIPOFACTURACION) VALUES (%1, '%2', %3)")
                      .arg(codigo).arg(nombre, tipo));
    }
    // Every member goes into community 1 with fixed address and VAT-regime values; only the code
    // and the mandate date change between calls.
    void socio(int codigo, const QString &mandato)
    {
        m.ejecuta(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, APEYNOM, DIRSIGLA, DIR, POB, PROVINCIA, "
                                 "PAIS, REGIMENIVA, FECHA_MANDATO) VALUES (%1, 1, 'SOCIO', 'C', 'MAYOR', 'LEON', 'LEON', "
                                 "'ESPAÑA', 0, %2)")
                      .arg(codigo).arg(mandato));
    }
    // Test database whose modulo() gives the connection (datos) and the transaction (transacion)
    // that the tests query through.
    prueba::ModuloDatosPrueba m;
};

}  // namespace

// DameNombreComunidad trims the stored name and gives an empty string for an unknown code.
// DameFechaMandato returns the stored date minus one day, so 2024-03-15 gives 2024-03-14. It falls
// back to today for a NULL date, a missing member, or a date too close to its lower limit.
TEST_F(RutinasDatos, NombreYFechaDeMandato)
{
    comunidad(1, QStringLiteral("  EL PINAR  "), QStringLiteral("NULL"));
    socio(1, QStringLiteral("'2024-03-15'"));
    socio(2, QStringLiteral("NULL"));
    socio(3, QStringLiteral("'1900-04-09'"));  // the day before falls below the limit
    EXPECT_EQ(DameNombreComunidad(1), QStringLiteral("EL PINAR"));
    EXPECT_EQ(DameNombreComunidad(99), QString());
    EXPECT_EQ(DameFechaMandato(1), QDate(2024, 3, 14));
    EXPECT_EQ(DameFechaMandato(2), QDate::currentDate());
    EXPECT_EQ(DameFechaMandato(3), QDate::currentDate());
    EXPECT_EQ(DameFechaMandato(99), QDate::currentDate());
}

// Billing types 1 to 6 give month, two-month, quarter, four-month, half-year and whole-year texts.
// Each is traced on day 28 of every month of 2025: type 3 in May gives the second quarter, and
// type 6 gives the year in any month.
TEST_F(RutinasDatos, TextoDeLaCuotaParaCadaFacturacionYMes)
{
    for (int tipo = 1; tipo <= 6; ++tipo)
        comunidad(tipo, QStringLiteral("A%1").arg(tipo), QString::number(tipo));
    comunidad(7, QStringLiteral("SIN TIPO"), QStringLiteral("NULL"));
    const char *const esperados[6][12] = {
        {"CUOTA ENERO", "CUOTA FEBRERO", "CUOTA MARZO", "CUOTA ABRIL", "CUOTA MAYO", "CUOTA JUNIO", "CUOTA JULIO",
         "CUOTA AGOSTO", "CUOTA SEPTIEMBRE", "CUOTA OCTUBRE", "CUOTA NOVIEMBRE", "CUOTA DICIEMBRE"},
        {"ENERO-FEBRERO", "ENERO-FEBRERO", "MARZO-ABRIL", "MARZO-ABRIL", "MAYO-JUNIO", "MAYO-JUNIO", "JULIO-AGOSTO",
         "JULIO-AGOSTO", "SEPT.-OCTUBRE", "SEPT.-OCTUBRE", "NOV.-DICIEMBRE", "NOV.-DICIEMBRE"},
        {"CUOTA 1º TRIM.", "CUOTA 1º TRIM.", "CUOTA 1º TRIM.", "CUOTA 2º TRIM.", "CUOTA 2º TRIM.", "CUOTA 2º TRIM.",
         "CUOTA 3º TRIM.", "CUOTA 3º TRIM.", "CUOTA 3º TRIM.", "CUOTA 4º TRIM.", "CUOTA 4º TRIM.", "CUOTA 4º TRIM."},
        {"CUOTA 1º CUATRIM.", "CUOTA 1º CUATRIM.", "CUOTA 1º CUATRIM.", "CUOTA 1º CUATRIM.", "CUOTA 2º CUATRIM.",
         "CUOTA 2º CUATRIM.", "CUOTA 2º CUATRIM.", "CUOTA 2º CUATRIM.", "CUOTA 3º CUATRIM.", "CUOTA 3º CUATRIM.",
         "CUOTA 3º CUATRIM.", "CUOTA 3º CUATRIM."},
        {"CUOTA 1º SEMESTRE", "CUOTA 1º SEMESTRE", "CUOTA 1º SEMESTRE", "CUOTA 1º SEMESTRE", "CUOTA 1º SEMESTRE",
         "CUOTA 1º SEMESTRE", "CUOTA 2º SEMESTRE", "CUOTA 2º SEMESTRE", "CUOTA 2º SEMESTRE", "CUOTA 2º SEMESTRE",
         "CUOTA 2º SEMESTRE", "CUOTA 2º SEMESTRE"},
        {"CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025",
         "CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025", "CUOTA 2025"},
    };
    for (int tipo = 1; tipo <= 6; ++tipo) {
        // Only the month and year of the date choose the text, so the day is the same for every
        // call.
        for (int mes = 1; mes <= 12; ++mes)
            EXPECT_EQ(DameTextoCuota(tipo, QDate(2025, mes, 28)), QString::fromUtf8(esperados[tipo - 1][mes - 1]))
                << tipo << "/" << mes;
    }
    // Community 7 exists with no billing type and gets an empty text, while code 0, which has no
    // row, gets the bare word.
    EXPECT_EQ(DameTextoCuota(7, QDate(2025, 8, 1)), QString());
    EXPECT_EQ(DameTextoCuota(0, QDate(2025, 8, 1)), QStringLiteral("CUOTA"));
}

// CreaRemesa returns a new code on each call and stores the first date as FECHACARGO and the
// second as FECHAEMISION. It writes zero receipts and total and today as FALTA. With N the second
// argument becomes the text; with S the sixth does, cut to 50 characters.
TEST_F(RutinasDatos, CreaRemesaEscribeLaFilaSinConfirmar)
{
    comunidad(1, QStringLiteral("EL PINAR"), QStringLiteral("1"));
    // Commits the community row but keeps the transaction open, so the rollback further down
    // removes only the remittances.
    m.modulo().transacion.commitRetaining();
    // Sixty characters, ten more than the text read back for b.
    const QString largo = QString(60, QLatin1Char('X'));
    const int a = CreaRemesa(1, QStringLiteral("REMESA MARZO"), QDate(2025, 3, 10), QDate(2025, 3, 1), QStringLiteral("N"), largo);
    const int b = CreaRemesa(1, QStringLiteral("NO SE USA"), QDate(2025, 4, 5), QDate(2025, 4, 5), QStringLiteral("S"), largo);
    EXPECT_NE(a, b);

    db::Query q(&m.modulo().datos, &m.modulo().transacion);
    q.setSql(QStringLiteral("SELECT TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA, CODCOMUNIDAD, "
                            "APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = :C"));
    q.paramByName(QStringLiteral("C")).setValue(a);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldByName(QStringLiteral("TEXTOREMESA")).asString(), QStringLiteral("REMESA MARZO"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHAEMISION")).asDate(), QDate(2025, 3, 1));
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHACARGO")).asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERORECIBOS")).asInteger(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("EUROTOTAL")).asDouble(), 0.0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FALTA")).asDate(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODCOMUNIDAD")).asInteger(), 1);
    q.close();
    q.paramByName(QStringLiteral("C")).setValue(b);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("TEXTOREMESA")).asString(), QString(50, QLatin1Char('X')));
    q.close();

    // Nothing committed: another transaction does not see them, a rollback takes them away.
    db::Transaction otra;
    otra.addDatabase(&m.modulo().datos);
    otra.start();
    db::Query fuera(&m.modulo().datos, &otra);
    fuera.setSql(QStringLiteral("SELECT COUNT(*) FROM REMESAS"));
    fuera.open();
    EXPECT_EQ(fuera.field(0).asInteger(), 0);
    fuera.close();
    otra.commit();
    // Undoes both remittances while keeping the transaction open for the count that follows.
    m.modulo().transacion.rollbackRetaining();
    EXPECT_EQ(m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM REMESAS")).toInt(), 0);
}

// RefrescaQuery rereads the rows and returns to the same record number, leaving controls enabled
// and notifying dataSetChanged once. RefrescaQueryCampo instead finds the row again by the value
// of the named field.
TEST_F(RutinasDatos, RefrescosVuelvenALaFila)
{
    for (int i = 1; i <= 4; ++i)
        comunidad(i, QStringLiteral("C%1").arg(i), QStringLiteral("NULL"));
    db::Query q(&m.modulo().datos, &m.modulo().transacion);
    q.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY CODIGO"));
    q.open();
    // Record numbers count from zero here: record 2 is code 3, the row renamed below, so reading
    // NUEVO afterwards proves the same position was reread.
    q.setRecNo(2);
    m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET NOMBRE = 'NUEVO' WHERE CODIGO = 3"));
    int avisos = 0;
    // The handler is added after setRecNo, so only the refresh's notices are counted.
    q.dataSetChanged.add([&](db::Query &) { ++avisos; });
    RefrescaQuery(q);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOMBRE")).asString(), QStringLiteral("NUEVO"));
    EXPECT_FALSE(q.controlsDisabled());
    EXPECT_EQ(avisos, 1);  // the controls saw one change, at the end

    // By field: the row moved in the order, the value is found again.
    q.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM COMUNIDAD ORDER BY NOMBRE"));
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("NOMBRE"), QStringLiteral("C2")));
    // Renaming code 4 to A reorders the rows as A, C1, C2, NUEVO. C2 moves from index 1 to index
    // 2. Returning to the old record number would land on C1, so code 2 shows the row was found by
    // its name.
    m.ejecuta(QStringLiteral("UPDATE COMUNIDAD SET NOMBRE = 'A' WHERE CODIGO = 4"));
    RefrescaQueryCampo(q, QStringLiteral("NOMBRE"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    EXPECT_FALSE(q.controlsDisabled());

    // A failure: RefrescaQuery goes on, RefrescaQueryCampo lets it through; both let go.
    q.setSql(QStringLiteral("SELECT CODIGO FROM NO_EXISTE"));
    EXPECT_NO_THROW(RefrescaQuery(q));
    EXPECT_FALSE(q.controlsDisabled());
    // Opened on a real table first, so the query has a current NOMBRE value before the SQL is
    // switched to the missing table.
    q.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM COMUNIDAD"));
    q.open();
    q.setSql(QStringLiteral("SELECT CODIGO, NOMBRE FROM NO_EXISTE"));
    EXPECT_ANY_THROW(RefrescaQueryCampo(q, QStringLiteral("NOMBRE")));
    EXPECT_FALSE(q.controlsDisabled());
}

// DameSwift gives the stored SWIFT code for a bank code, and an empty string both when the bank
// has no SWIFT value and when the code has no row.
TEST_F(RutinasDatos, BicDelBanco)
{
    m.ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SWIFT) VALUES ('2100', 'CAIXABANK', 'CAIXESBBXXX')"));
    m.ejecuta(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('0049', 'SANTANDER')"));
    EXPECT_EQ(DameSwift(QStringLiteral("2100")), QStringLiteral("CAIXESBBXXX"));
    EXPECT_EQ(DameSwift(QStringLiteral("0049")), QString());
    EXPECT_EQ(DameSwift(QStringLiteral("9999")), QString());
}

// The Guion stands in for message boxes and link opening: espera sets the message the next call
// must show, and abiertos lists what was opened.
TEST(RutinasMensajes, ValidaIbanYMensajeria)
{
    prueba::Guion guion;
    const QString b = QStringLiteral("2100"), s = QStringLiteral("0418"), dc = QStringLiteral("45"),
                  c = QStringLiteral("0200051332");
    EXPECT_TRUE(ValidaIBAN(QStringLiteral("CAJA"), b, s, dc, c));  // no message
    // Only the check digits differ between these calls: ES91 agrees with the account and ES90 does
    // not, and a nine-digit account fails even with ES91.
    EXPECT_TRUE(ValidaIBAN(QStringLiteral("ES91"), b, s, dc, c));
    EXPECT_FALSE(ValidaIBAN(QStringLiteral("ES90"), b, s, dc, c));
    EXPECT_FALSE(ValidaIBAN(QStringLiteral("ES91"), b, s, dc, c.left(9)));
    // A foreign prefix is accepted without checking the account, after the warning. The same
    // happens for an empty prefix two calls on.
    guion.espera(QStringLiteral("IBAN no español, no se verificará dicha cuenta"), 2, 4, 1);
    EXPECT_TRUE(ValidaIBAN(QStringLiteral("DE89"), QStringLiteral("3704"), QStringLiteral("0044"), QString(), QStringLiteral("0532013000")));
    guion.espera(QStringLiteral("IBAN no español, no se verificará dicha cuenta"), 2, 4, 1);
    EXPECT_TRUE(ValidaIBAN(QString(), b, s, dc, c));

    // Blanks, dashes and dots are dropped, and 34 is put in front of a number with no plus sign.
    // So " 600 12-34.56 " gives 34600123456, while +351 keeps its own code. A blank number shows
    // the message and opens nothing.
    AbreMensajeria(QStringLiteral(" 600 12-34.56 "));
    AbreMensajeria(QStringLiteral("+351 912-345 678"));
    AbreMensajeria(QStringLiteral("600&text=hola"));
    guion.espera(QStringLiteral("Debe indicar el número de movil"), 2, 4, 1);
    AbreMensajeria(QStringLiteral("   "));
    const QStringList &enlaces = guion.abiertos();
    // Three links for four calls: the blank number opened none.
    ASSERT_EQ(enlaces.size(), 3);
    EXPECT_EQ(QUrl(enlaces[0]).toString(), QStringLiteral("https://api.whatsapp.com/send?phone=34600123456"));
    EXPECT_EQ(QUrl(enlaces[1]).toString(), QStringLiteral("https://api.whatsapp.com/send?phone=351912345678"));
    // Whatever else the number holds stays inside the phone value.
    EXPECT_EQ(QUrl(enlaces[2], QUrl::StrictMode).query(QUrl::FullyEncoded), QStringLiteral("phone=34600%26text%3Dhola"));
}

// Redondea rounds half away from zero to the given decimals and returns ten-thousandths. For
// example, 2.675 at two decimals gives 2.68, stored as 26800, and -2.675 gives -26800. The last
// cases need more than 32 bits in the result.
TEST(RutinasImporte, RedondeoMedioHaciaFuera)
{
    struct {
        int decimales;
        double valor;
        qint64 diezmilesimas;
    } casos[] = {
        {2, 0.125, 1300},         {2, -0.125, -1300},         {0, 2.5, 30000},         {2, 2.675, 26800},
        {2, -2.675, -26800},      {2, 1.005, 10100},          {2, 0.124, 1200},        {2, 0, 0},
        {2, 21474836.475, 214748364800}, {2, 98765432.105, 987654321100},  // beyond 32 bits
        {2, -98765432.105, -987654321100}, {1, 0.05, 1000}, {4, 1.23456, 12346},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Redondea(c.decimales, c.valor).value, c.diezmilesimas) << c.decimales << " " << c.valor;
}

// TextoMoneda pads on the left to 15 characters with dot thousands, a comma and two decimals, then
// adds a blank and the symbol. TextoMonedaSimple drops thousands and trailing zero decimals, so 0
// gives 0 and 1234.5 gives 1234,5.
TEST(RutinasImporte, AmountsReadAsTheBudgetPrintShowsThem)
{
    // The symbol lives in the global formats, so it is cleared before the last check and stays
    // cleared for other tests.
    ui::formats().currencyString = QStringLiteral("€");
    const struct {
        double importe;
        const char *moneda, *simple;
    } casos[] = {
        {1700.04, "     1.700,04 €", "1700,04"}, {0, "         0,00 €", "0"},      {-0.04, "        -0,04 €", "-0,04"},
        {1234.5, "     1.234,50 €", "1234,5"},   {21474836.48, "21.474.836,48 €", "21474836,48"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TextoMoneda(db::toCurrency(c.importe)), QString::fromUtf8(c.moneda)) << c.importe;
        EXPECT_EQ(TextoMonedaSimple(db::toCurrency(c.importe)), QLatin1String(c.simple)) << c.importe;
    }
    ui::formats().currencyString.clear();
    // With no symbol the amount alone still fills 15 characters: ten blanks and 12,50.
    EXPECT_EQ(TextoMoneda(db::toCurrency(12.5)), QStringLiteral("          12,50"));
}
