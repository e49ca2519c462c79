// The name ranges and date literals of the listings' filters, run on the database so the
// names compare as it compares them.
#include "core/FiltrosListado.h"

#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"

#include <gtest/gtest.h>

namespace {

// One name-range case: the test name, the typed bounds, and the names expected, comma-joined in
// the database's order.
struct CasoRango {
    const char *nombre, *desde, *hasta, *esperados;
};

class RangoNombresTest : public ::testing::TestWithParam<CasoRango> {
protected:
    // One copy of the database for every case: they only read.
    static void SetUpTestSuite() { con_ = new prueba::ConexionPrueba; }
    // Frees the connection that all cases share.
    static void TearDownTestSuite()
    {
        delete con_;
        con_ = nullptr;
    }
    static inline prueba::ConexionPrueba *con_ = nullptr;

    // Filters six fixed names from a derived table over RDB$DATABASE, using the condition and its
    // parameters. Returns the matches comma-joined in order.
    static QString Nombres(const CondicionSql &c, prueba::ConexionPrueba &con)
    {
        QString sql = QStringLiteral(
            "SELECT N FROM (SELECT CAST('ALBA' AS VARCHAR(40)) N FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('BARRIO' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('CUMBRE' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('PINGÜINO' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('PING' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('ZOCO' AS VARCHAR(40)) FROM RDB$DATABASE) X");
        // An empty condition means no filter, so no WHERE is added.
        if (!c.texto.isEmpty())
            sql += QStringLiteral(" WHERE ") + c.texto;
        sql += QStringLiteral(" ORDER BY N");
        db::Query q(&con.datos(), &con.transaccion());
        q.setSql(sql);
        // The bounds are bound as parameters, not pasted into the SQL text.
        c.PonParametros(q);
        q.open();
        QStringList n;
        for (; !q.eof(); q.next())
            n << q.field(0).asString();
        return n.join(',');
    }
};

TEST_P(RangoNombresTest, TakesTheNamesBetweenTheBounds)
{
    const CasoRango &c = GetParam();
    // Width 40 matches the VARCHAR(40) that the names are cast to.
    const CondicionSql r = RangoNombres("N", QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta),
                                        "DESDE", "HASTA", 40);
    EXPECT_EQ(Nombres(r, *con_), QString::fromUtf8(c.esperados)) << r.texto.toStdString();
}

// Blank bounds count as empty. An upper bound also takes names that begin with it, so "C" takes
// CUMBRE and "PING" takes PINGÜINO. Blanks around a bound are ignored. A quote inside a bound is
// matched as a character and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, RangoNombresTest,
    ::testing::Values(CasoRango{"AmbosVaciosTomanTodo", "", "  ", "ALBA,BARRIO,CUMBRE,PING,PINGÜINO,ZOCO"},
                      CasoRango{"BHastaCTomaLasQueEmpiezanPorBoC", "B", "C", "BARRIO,CUMBRE"},
                      CasoRango{"HastaPingTomaPinguino", "", "PING", "ALBA,BARRIO,CUMBRE,PING,PINGÜINO"},
                      CasoRango{"LimitesIgualesTomanEseNombreYLosQueEmpiezanPorEl", "PING", "PING ", "PING,PINGÜINO"},
                      CasoRango{"SoloDesde", " CUMBRE ", "", "CUMBRE,PING,PINGÜINO,ZOCO"},
                      CasoRango{"ComillasComoValorNoComoSql", "O'NEIL", "O'NEIL", ""}),
    [](const ::testing::TestParamInfo<CasoRango> &i) { return std::string(i.param.nombre); });

TEST(RangoNombres, BoundsAreCutToTheColumnWidthAndGoAsParameters)
{
    // Width 3 cuts ABCDEFG to ABC. With no upper bound, only the >= clause on :D is made.
    const CondicionSql c = RangoNombres("APEYNOM", "ABCDEFG", "", "D", "H", 3);
    EXPECT_EQ(c.texto, "APEYNOM >= :D");
    ASSERT_EQ(c.parametros.size(), 1);
    EXPECT_EQ(c.parametros[0].second.toString(), "ABC");
    // A lower bound of only a blank plus an empty upper bound give no condition.
    EXPECT_TRUE(RangoNombres("APEYNOM", " ", "", "D", "H", 3).texto.isEmpty());
}

TEST(LiteralesFecha, EmptyDatesGiveTheWidestRange)
{
    const QDate hoy(2026, 3, 1);
    // An empty start becomes 01.01.1900.
    EXPECT_EQ(LiteralFechaDesde(QDate()), "'01.01.1900'");
    EXPECT_EQ(LiteralFechaDesde(QDate(1900, 4, 8)), "'01.01.1900'");  // before day 100
    // From 09.04.1900 on, the date is kept as given, written dd.MM.yyyy.
    EXPECT_EQ(LiteralFechaDesde(QDate(1900, 4, 9)), "'09.04.1900'");
    // An empty end becomes today plus 18250 days.
    EXPECT_EQ(LiteralFechaHasta(QDate(), hoy), "'" + hoy.addDays(18250).toString("dd.MM.yyyy") + "'");
    EXPECT_EQ(LiteralFechaHasta(QDate(2024, 2, 5), hoy), "'05.02.2024'");
}

// One ordering case: the two dates and whether FechasEnOrden must accept them.
struct CasoFechas {
    const char *nombre;
    QDate desde, hasta;
    bool enOrden;
};

class FechasEnOrdenTest : public ::testing::TestWithParam<CasoFechas> {};

TEST_P(FechasEnOrdenTest, OnlyAnEndBeforeItsStartIsOutOfOrder)
{
    EXPECT_EQ(FechasEnOrden(GetParam().desde, GetParam().hasta), GetParam().enOrden);
}

// Only an end before its start is refused. An end as early as 05.01.1900 counts as empty, so it
// passes.
INSTANTIATE_TEST_SUITE_P(
    Casos, FechasEnOrdenTest,
    ::testing::Values(CasoFechas{"AmbasVacias", QDate(), QDate(), true},
                      CasoFechas{"SoloDesde", QDate(2024, 5, 1), QDate(), true},
                      CasoFechas{"SoloHasta", QDate(), QDate(2024, 5, 1), true},
                      CasoFechas{"MismoDia", QDate(2024, 5, 1), QDate(2024, 5, 1), true},
                      CasoFechas{"HastaAntesQueDesde", QDate(2024, 5, 2), QDate(2024, 5, 1), false},
                      CasoFechas{"HastaAnteriorAlDia100CuentaComoVacia", QDate(2024, 5, 2), QDate(1900, 1, 5), true}),
    [](const ::testing::TestParamInfo<CasoFechas> &i) { return std::string(i.param.nombre); });

// The account and date ranges run on the database, over a few accounts and dates.
class RangosTest : public ::testing::Test {
protected:
    // One connection for the whole suite, since the cases only read.
    static void SetUpTestSuite() { con_ = new prueba::ConexionPrueba; }
    static void TearDownTestSuite()
    {
        delete con_;
        con_ = nullptr;
    }
    static inline prueba::ConexionPrueba *con_ = nullptr;

    // Runs the condition over a derived table in which column V is filtered and column T is shown,
    // sorted by T.
    static QString Filas(const QString &valores, const CondicionSql &c)
    {
        db::Query q(&con_->datos(), &con_->transaccion());
        q.setSql(QStringLiteral("SELECT T FROM (") + valores + QStringLiteral(") X WHERE ") + c.texto +
                 QStringLiteral(" ORDER BY T"));
        c.PonParametros(q);
        q.open();
        QStringList n;
        for (; !q.eof(); q.next())
            n << q.field(0).asString();
        return n.join(',');
    }
    // Five seven-digit accounts, with the same value in V and T, lying on both sides of the 43
    // range.
    static QString Cuentas(const CondicionSql &c)
    {
        return Filas(QStringLiteral("SELECT CAST('4300001' AS VARCHAR(7)) V, CAST('4300001' AS VARCHAR(7)) T FROM RDB$DATABASE "
                                    "UNION ALL SELECT '4399999', '4399999' FROM RDB$DATABASE "
                                    "UNION ALL SELECT '4400000', '4400000' FROM RDB$DATABASE "
                                    "UNION ALL SELECT '6290001', '6290001' FROM RDB$DATABASE "
                                    "UNION ALL SELECT '4299999', '4299999' FROM RDB$DATABASE"),
                     c);
    }
};

TEST_F(RangosTest, AnAccountRangeTakesEveryAccountThatBeginsWithItsBounds)
{
    // The lower bound " 43 " is trimmed and padded with blanks to "43     ". The upper bound "43"
    // is padded with nines to "4399999". So 4300001 and 4399999 are in, while 4299999 and 4400000
    // are out.
    const CondicionSql c = RangoCuentas("V", " 43 ", "43", "D", "H");
    ASSERT_EQ(c.parametros.size(), 2);
    EXPECT_EQ(c.parametros[0].second.toString(), "43     ");
    EXPECT_EQ(c.parametros[1].second.toString(), "4399999");
    EXPECT_EQ(Cuentas(c), "4300001,4399999");
    // Both bounds empty take every account.
    EXPECT_EQ(Cuentas(RangoCuentas("V", "", "", "D", "H")), "4299999,4300001,4399999,4400000,6290001");
    // A lower bound of 44 alone takes 4400000 and everything after it.
    EXPECT_EQ(Cuentas(RangoCuentas("V", "44", "", "D", "H")), "4400000,6290001");
}

TEST_F(RangosTest, ADateRangeTakesBothEndDaysWhateverTheTimeOfDay)
{
    // Times set on the edge days: a just before the range, b at its first instant, c late on its
    // last day, and d at the start of the day after.
    const QString fechas = QStringLiteral(
        "SELECT CAST('30.04.2024 23:59' AS DATE) V, CAST('a' AS VARCHAR(10)) T FROM RDB$DATABASE "
        "UNION ALL SELECT CAST('01.05.2024 00:00' AS DATE), 'b' FROM RDB$DATABASE "
        "UNION ALL SELECT CAST('31.05.2024 18:30' AS DATE), 'c' FROM RDB$DATABASE "
        "UNION ALL SELECT CAST('01.06.2024 00:00' AS DATE), 'd' FROM RDB$DATABASE "
        "UNION ALL SELECT CAST('01.01.1900' AS DATE), 'e' FROM RDB$DATABASE");
    auto dias = [&](const CondicionSql &c) { return Filas(fechas, c); };
    const QDate hoy(2026, 3, 1);
    // 1 May to 31 May takes b and c whatever their time of day, and leaves out a and d.
    EXPECT_EQ(dias(RangoFechas("V", QDate(2024, 5, 1), QDate(2024, 5, 31), "D", "H", hoy)), "b,c");
    // Empty dates take every row, including 01.01.1900.
    EXPECT_EQ(dias(RangoFechas("V", QDate(), QDate(), "D", "H", hoy)), "a,b,c,d,e");
    // An end before the start is not swapped, so no rows come back.
    EXPECT_TRUE(dias(RangoFechas("V", QDate(2024, 6, 2), QDate(2024, 5, 1), "D", "H", hoy)).isEmpty());
}

}  // namespace
