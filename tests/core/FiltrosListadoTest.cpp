// The name ranges and date literals of the listings' filters, run on the database so the
// names compare as it compares them.
#include "core/FiltrosListado.h"

#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"

#include <gtest/gtest.h>

namespace {

struct CasoRango {
    const char *nombre, *desde, *hasta, *esperados;
};

class RangoNombresTest : public ::testing::TestWithParam<CasoRango> {
protected:
    // One copy of the database for every case: they only read.
    static void SetUpTestSuite() { con_ = new prueba::ConexionPrueba; }
    static void TearDownTestSuite()
    {
        delete con_;
        con_ = nullptr;
    }
    static inline prueba::ConexionPrueba *con_ = nullptr;

    static QString Nombres(const CondicionSql &c, prueba::ConexionPrueba &con)
    {
        QString sql = QStringLiteral(
            "SELECT N FROM (SELECT CAST('ALBA' AS VARCHAR(40)) N FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('BARRIO' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('CUMBRE' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('PINGÜINO' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('PING' AS VARCHAR(40)) FROM RDB$DATABASE "
            "UNION ALL SELECT CAST('ZOCO' AS VARCHAR(40)) FROM RDB$DATABASE) X");
        if (!c.texto.isEmpty())
            sql += QStringLiteral(" WHERE ") + c.texto;
        sql += QStringLiteral(" ORDER BY N");
        db::Query q(&con.datos(), &con.transaccion());
        q.setSql(sql);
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
    const CondicionSql r = RangoNombres("N", QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta),
                                        "DESDE", "HASTA", 40);
    EXPECT_EQ(Nombres(r, *con_), QString::fromUtf8(c.esperados)) << r.texto.toStdString();
}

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
    const CondicionSql c = RangoNombres("APEYNOM", "ABCDEFG", "", "D", "H", 3);
    EXPECT_EQ(c.texto, "APEYNOM >= :D");
    ASSERT_EQ(c.parametros.size(), 1);
    EXPECT_EQ(c.parametros[0].second.toString(), "ABC");
    EXPECT_TRUE(RangoNombres("APEYNOM", " ", "", "D", "H", 3).texto.isEmpty());
}

TEST(LiteralesFecha, EmptyDatesGiveTheWidestRange)
{
    const QDate hoy(2026, 3, 1);
    EXPECT_EQ(LiteralFechaDesde(QDate()), "'01.01.1900'");
    EXPECT_EQ(LiteralFechaDesde(QDate(1900, 4, 8)), "'01.01.1900'");  // before day 100
    EXPECT_EQ(LiteralFechaDesde(QDate(1900, 4, 9)), "'09.04.1900'");
    EXPECT_EQ(LiteralFechaHasta(QDate(), hoy), "'" + hoy.addDays(18250).toString("dd.MM.yyyy") + "'");
    EXPECT_EQ(LiteralFechaHasta(QDate(2024, 2, 5), hoy), "'05.02.2024'");
}

}  // namespace
