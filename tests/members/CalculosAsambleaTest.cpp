// The vote totals, the list lines of the assembly documents and the browser's filter.
#include "members/CalculosAsamblea.h"
#include "members/ReglasAsamblea.h"

#include "FixturaSocios.h"
#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"

#include <gtest/gtest.h>

namespace {

// One vote set: rows as member, vote and weight, then the expected counts, weight sums and the two
// percentages.
struct CasoTotales {
    const char *nombre;
    std::vector<FilaVoto> filas;
    int favor, contra, abs;
    // The expected values are written as doubles and converted in the test with db::toCurrency, so
    // they are compared in the totals' own type.
    double coefFavor, coefContra, coefAbs, resulVotos, resulCoef;
};

// Needs no set-up: CalculaTotales works on the rows alone.
class TotalesTest : public ::testing::TestWithParam<CasoTotales> {};

TEST_P(TotalesTest, CuentanSociosYSumanPesos)
{
    const CasoTotales &c = GetParam();
    const TotalesVotacion t = CalculaTotales(c.filas);
    EXPECT_EQ(t.votosFavor, c.favor);
    EXPECT_EQ(t.votosContra, c.contra);
    EXPECT_EQ(t.votosAbs, c.abs);
    EXPECT_EQ(t.coefFavor, db::toCurrency(c.coefFavor));
    EXPECT_EQ(t.coefContra, db::toCurrency(c.coefContra));
    EXPECT_EQ(t.coefAbs, db::toCurrency(c.coefAbs));
    EXPECT_EQ(t.resulVotos, db::toCurrency(c.resulVotos));
    EXPECT_EQ(t.resulCoef, db::toCurrency(c.resulCoef));
}

// Worked cases. Votes marked '-' are not counted, and an empty list gives zeros without dividing
// by zero. In the 12.349 and 0.005 case, the weights become 12.34 and 0.00, so the weight result
// is 12.34/12.34 = 100 while the vote result is 1 of 2 = 50. Two rows of member 1 (2.5 and 1.25)
// count as one vote but add both weights to 3.75, so the weight result is 3.75/4.75 = 78.947,
// shown as 78.95. Percentages are rounded to cents, and weight sums are cut.
INSTANTIATE_TEST_SUITE_P(
    Casos, TotalesTest,
    ::testing::Values(
        CasoTotales{"TodosNoVotanDaCeros", {{1, u'-', 3}, {2, u'-', 4}}, 0, 0, 0, 0, 0, 0, 0, 0},
        CasoTotales{"NingunaFilaDaCeros", {}, 0, 0, 0, 0, 0, 0, 0, 0},
        CasoTotales{"ElPesoSeTruncaADosDecimales", {{1, u'S', 12.349}, {2, u'N', 0.005}}, 1, 1, 0, 12.34, 0, 0, 50, 100},
        CasoTotales{"DosDeTresAFavorRedondeaA6667", {{1, u'S', 1}, {2, u'S', 1}, {3, u'N', 1}}, 2, 1, 0, 2, 1, 0, 66.67, 66.67},
        CasoTotales{"DosFilasDeUnSocioCuentanUnaVezConAmbosPesos", {{1, u'S', 2.5}, {1, u'S', 1.25}, {2, u'A', 1}}, 1, 0, 1,
                    3.75, 0, 1, 50, 78.95},
        // The exact sum is cut to cents: no weight is rounded first.
        CasoTotales{"TresDecimalesSeTruncan", {{1, u'S', 1.005}, {2, u'N', 2.004}}, 1, 1, 0, 1, 2, 0, 50, 33.33},
        CasoTotales{"CincoDecimalesNoSubenAlCentimo", {{1, u'S', 12.34999}}, 1, 0, 0, 12.34, 0, 0, 100, 100},
        CasoTotales{"CincoDecimalesSumadosSiguenPorDebajoDelCentimo", {{1, u'A', 0.00499}, {2, u'A', 0.00499}, {3, u'S', 1}},
                    1, 0, 2, 1, 0, 0, 33.33, 100},
        CasoTotales{"NueveDecimalesSumanLaUnidadExacta",
                    {{1, u'S', 0.333333333}, {2, u'S', 0.333333333}, {3, u'S', 0.333333334}}, 3, 0, 0, 1, 0, 0, 100, 100}),
    [](const ::testing::TestParamInfo<CasoTotales> &i) { return std::string(i.param.nombre); });

// Debtor and weight lines are padded to 10 columns and end in a carriage return; amounts are
// rounded to two decimals without trailing zeros (12.345 becomes 12.35). Names are trimmed, padded
// to the given width and cut at it (70 becomes 65). The weight sum rounds, so 7.125 becomes 7.13.
// An agenda line is the number, a space and the trimmed title.
TEST(LineasAsamblea, DeudoresImportesYPesos)
{
    EXPECT_EQ(LineaImporteDeudor(1234.5), "1234.5    \r");
    EXPECT_EQ(LineaImporteDeudor(12.345), "12.35     \r");
    EXPECT_EQ(LineaImporteDeudor(30), "30        \r");
    EXPECT_EQ(LineaDeudor(QStringLiteral("  PEÑA, JOSE "), 67), QStringLiteral("PEÑA, JOSE").leftJustified(67) + u'\r');
    EXPECT_EQ(LineaDeudor(QString(70, u'X'), 65), QString(65, u'X') + u'\r');
    EXPECT_EQ(LineaCoeficiente(2.5), "2.5       \r");
    EXPECT_EQ(TextoSumaCoeficientes(db::toCurrency(7.125)), "7.13");
    EXPECT_EQ(TextoSumaCoeficientes(db::toCurrency(12.5)), "12.5");
    EXPECT_EQ(LineaOrdenDelDia(2, QStringLiteral(" RUEGOS Y PREGUNTAS ")), "2 RUEGOS Y PREGUNTAS");
}

// With a representative, the line is the trimmed name plus the *Rep.Por mark, padded to 75 columns
// and cut there whatever the flag. Without one, the name is padded to 50 columns, followed by the
// document when the flag is true and by nothing when it is false. The last check gives 75 columns
// plus the carriage return.
TEST(LineasAsamblea, LasTresFormasDeUnAsistente)
{
    const QString ana = QStringLiteral("ALONSO PEREZ, ANA ");
    EXPECT_EQ(LineaAsistente(ana, QStringLiteral(" LUIS "), QStringLiteral("1Z"), true),
              QStringLiteral("ALONSO PEREZ, ANA *Rep.Por(LUIS)").leftJustified(75) + u'\r');
    EXPECT_EQ(LineaAsistente(ana, QStringLiteral("  "), QStringLiteral(" 12345678Z"), true),
              QStringLiteral("ALONSO PEREZ, ANA").leftJustified(50) + QStringLiteral(" 12345678Z\r"));
    EXPECT_EQ(LineaAsistente(ana, QString(), QStringLiteral("12345678Z"), false),
              QStringLiteral("ALONSO PEREZ, ANA").leftJustified(50) + u'\r');
    EXPECT_EQ(LineaAsistente(QString(60, u'N'), QString(30, u'R'), QString(), false).size(), 76) << "cut at 75";
}

// The browser's name range on the database: equal names take that name alone.
struct CasoNombres {
    // desde and hasta are the raw bounds, spaces included; esperados lists the matching names
    // joined by commas, in ORDER BY N order.
    const char *nombre, *desde, *hasta, *esperados;
};

class NombresListadoTest : public ::testing::TestWithParam<CasoNombres> {
protected:
    // One connection is shared by every case of the suite, created before the first case and
    // deleted after the last.
    static void SetUpTestSuite() { con_ = new prueba::ConexionPrueba; }
    static void TearDownTestSuite()
    {
        delete con_;
        con_ = nullptr;
    }
    static inline prueba::ConexionPrueba *con_ = nullptr;
};

TEST_P(NombresListadoTest, ElRangoDelListadoDeAsambleas)
{
    const CasoNombres &c = GetParam();
    // The 40 matches the VARCHAR(40) width of the built column N; the condition uses DESDE and
    // HASTA as parameter names.
    const CondicionSql r = RangoNombres(QStringLiteral("N"), QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta),
                                        QStringLiteral("DESDE"), QStringLiteral("HASTA"), 40, true);
    QStringList union_;
    // An inline table of eight names, one SELECT per name from RDB$DATABASE, the Firebird table
    // that always has exactly one row.
    for (const char *n : {"A", "AB", "B", "BA", "C", "PING", "PINGÜINO", "ÜBEDA"})
        union_ << QStringLiteral("SELECT CAST('%1' AS VARCHAR(40)) N FROM RDB$DATABASE").arg(QString::fromUtf8(n));
    QString sql = QStringLiteral("SELECT N FROM (") + union_.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") X");
    // An empty condition adds no WHERE, as in the case with blank bounds.
    if (!r.texto.isEmpty())
        sql += QStringLiteral(" WHERE ") + r.texto;
    db::Query q(&con_->datos(), &con_->transaccion());
    q.setSql(sql + QStringLiteral(" ORDER BY N"));
    // Parameters are bound after setSql, because the query only knows :DESDE and :HASTA once it
    // has its text.
    r.PonParametros(q);
    QStringList n;
    for (q.open(); !q.eof(); q.next())
        n << q.field(0).asString();
    EXPECT_EQ(n.join(u','), QString::fromUtf8(c.esperados)) << r.texto.toStdString();
}

// A to " A " gives only A: the bounds are trimmed, and equal bounds exclude AB. A to B reaches BA,
// and an upper bound of PING reaches PINGÜINO, because an upper bound takes every name that begins
// with it. Blank bounds filter nothing.
INSTANTIATE_TEST_SUITE_P(
    Casos, NombresListadoTest,
    ::testing::Values(CasoNombres{"AHastaASoloA", "A", " A ", "A"},
                      CasoNombres{"AHastaBLlegaALasQueEmpiezanPorB", "A", "B", "A,AB,B,BA"},
                      CasoNombres{"HastaPingTomaPinguino", "", "PING", "A,AB,B,BA,C,PING,PINGÜINO"},
                      CasoNombres{"LimitesVaciosTomanUbeda", " ", "", "A,AB,B,BA,C,PING,PINGÜINO,ÜBEDA"},
                      CasoNombres{"DesdeCTomaUbeda", "C", "", "C,PING,PINGÜINO,ÜBEDA"}),
    [](const ::testing::TestParamInfo<CasoNombres> &i) { return std::string(i.param.nombre); });

TEST(ListadoAsambleas, FechasYTipoEnLaConsulta)
{
    FiltroAsambleas f;
    f.tipo = QStringLiteral("TODOS");
    CondicionSql c = ConsultaListadoAsambleas(f);
    EXPECT_TRUE(c.texto.contains("A.FECHA >= '01.01.1950' AND A.FECHA < '02.01.9000'")) << c.texto.toStdString();
    EXPECT_FALSE(c.texto.contains(":TIPO"));
    EXPECT_TRUE(c.parametros.isEmpty());
    f.fechaDesde = QDate(2025, 3, 1);
    f.fechaHasta = QDate(2025, 3, 31);
    f.tipo = QStringLiteral("EXTRAORDINARIA");
    f.desde = f.hasta = QStringLiteral("O'NEIL");
    c = ConsultaListadoAsambleas(f);
    EXPECT_TRUE(c.texto.contains("A.FECHA >= '01.03.2025' AND A.FECHA < '01.04.2025' AND CO.NOMBRE = :DESDE "
                                 "AND A.TIPO = :TIPO ORDER BY A.FECHA DESC"))
        << c.texto.toStdString();
    EXPECT_EQ(c.parametros.size(), 2);
}

// A weight total reads as every other figure of the program: thousands point, decimal comma.
TEST(TotalesAsamblea, UnTotalDePesosSeEscribeComoLasCifrasDelPrograma)
{
    // TextoTotal always writes two decimals (12.5 gives 12,50) and keeps the minus sign;
    // TextoSumaCoeficientes instead writes 12.5.
    const struct {
        double valor;
        const char *texto;
    } casos[] = {{0, "0,00"}, {12.34, "12,34"}, {1234.5, "1.234,50"}, {1234567.89, "1.234.567,89"}, {-12.5, "-12,50"}};
    for (const auto &c : casos)
        EXPECT_EQ(TextoTotal(db::toCurrency(c.valor)).toStdString(), c.texto);
}

}  // namespace
