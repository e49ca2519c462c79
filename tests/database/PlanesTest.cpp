// The plans of the statements inside the shipped procedures, functions and triggers: a
// statement that runs once for every row of a long run (inside a loop, in a trigger, or in
// a procedure that is itself called row by row) must reach its tables by an index, or the
// run slows down as the firm's history grows.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "support/ConexionPrueba.h"
#include "support/SentenciasPsql.h"

namespace {

// Procedures the windows call once per receipt or member of a long run.
const QSet<QString> kLlamadasPorFilaDeLasVentanas = {
    QStringLiteral("VOLUNTA_I"),     QStringLiteral("DARCOBRO"),       QStringLiteral("ELIMINACOBRO"),
    QStringLiteral("SPVOLUNTA_HIST"), QStringLiteral("DAMEDATOS"),     QStringLiteral("SPGASTO_DEVOLUCION"),
    QStringLiteral("EJECUTA_COMPENSACION2")};

// Tables of one row per association, account, budget or closing (and the engine's
// one-row table): reading them whole costs the same at any age of the firm.
const QSet<QString> kTablasPequenas = {
    QStringLiteral("RDB$DATABASE"),  QStringLiteral("COMUNIDAD"),   QStringLiteral("COMUN_CUENTASCLIENTE"),
    QStringLiteral("PRESUPUESTOS"),  QStringLiteral("LIQUIDACIONES"), QStringLiteral("EMPRESA"),
    QStringLiteral("TIPO_FINCA"),    QStringLiteral("CONTA_CUENTAS")};

struct Catalogo {
    std::vector<prueba::SentenciaPsql> sentencias;
    std::vector<prueba::LlamadaPsql> llamadas;
    QSet<QString> procedimientos;  // every procedure's name (a selectable one is read "NATURAL")
};

const Catalogo &catalogo()
{
    static const Catalogo c = [] {
        Catalogo r;
        prueba::ConexionPrueba con;
        r.sentencias = prueba::SentenciasPsql(con.datos(), &r.llamadas);
        for (const prueba::SentenciaPsql &s : r.sentencias)
            if (s.objeto.startsWith(QLatin1String("PROCEDURE ")))
                r.procedimientos.insert(s.objeto.mid(10));
        for (const prueba::LlamadaPsql &l : r.llamadas)
            r.procedimientos.insert(l.procedimiento);
        return r;
    }();
    return c;
}

// The procedures run once per row: called from a loop or a trigger, by the windows row by
// row, or from any of those (the calls followed to the end).
QSet<QString> ProcedimientosPorFila(const Catalogo &c)
{
    QSet<QString> r = kLlamadasPorFilaDeLasVentanas;
    bool crece = true;
    while (crece) {
        crece = false;
        for (const prueba::LlamadaPsql &l : c.llamadas) {
            const bool llamadorPorFila = l.desde.startsWith(QLatin1String("TRIGGER ")) ||
                                         (l.desde.startsWith(QLatin1String("PROCEDURE ")) && r.contains(l.desde.mid(10)));
            if ((l.enBucle || llamadorPorFila) && !r.contains(l.procedimiento)) {
                r.insert(l.procedimiento);
                crece = true;
            }
        }
    }
    return r;
}

bool PorFila(const prueba::SentenciaPsql &s, const QSet<QString> &procedimientos)
{
    return s.enBucle || s.objeto.startsWith(QLatin1String("TRIGGER ")) ||
           (s.objeto.startsWith(QLatin1String("PROCEDURE ")) && procedimientos.contains(s.objeto.mid(10))) ||
           s.objeto.startsWith(QLatin1String("FUNCTION "));
}

}  // namespace

TEST(Planes, EveryStatementOfTheShippedProceduresAndTriggersPreparesOnItsOwn)
{
    const Catalogo &c = catalogo();
    ASSERT_GT(c.sentencias.size(), 100u) << "the statements were not found";
    QStringList fallos;
    for (const prueba::SentenciaPsql &s : c.sentencias)
        if (!s.error.isEmpty())
            fallos << s.objeto + QStringLiteral(": ") + s.texto + QStringLiteral("\n    ") + s.error.left(300);
    EXPECT_TRUE(fallos.isEmpty()) << qPrintable(fallos.join(u'\n'));
}

TEST(Planes, EveryStatementThatRunsOncePerRowReachesItsTablesByAnIndex)
{
    const Catalogo &c = catalogo();
    const QSet<QString> porFila = ProcedimientosPorFila(c);
    ASSERT_TRUE(porFila.contains(QStringLiteral("REGISTRA_COBRO"))) << "the payment of each receipt runs per row";
    QStringList fallos;
    int vistas = 0;
    for (const prueba::SentenciaPsql &s : c.sentencias) {
        if (!PorFila(s, porFila) || !s.error.isEmpty())
            continue;
        ++vistas;
        QStringList enteras;
        for (const QString &t : prueba::TablasSinIndice(s.plan, s.texto))
            if (!kTablasPequenas.contains(t) && !c.procedimientos.contains(t))
                enteras << t;
        if (!enteras.isEmpty())
            fallos << s.objeto + QStringLiteral(" reads ") + enteras.join(QStringLiteral(", ")) +
                          QStringLiteral(" whole:\n    ") + s.texto + QStringLiteral("\n    ") + s.plan;
    }
    EXPECT_GT(vistas, 40);
    EXPECT_TRUE(fallos.isEmpty()) << qPrintable(fallos.join(u'\n'));
}

struct CasoExtraccion {
    const char *nombre;
    const char *cuerpo;
    std::vector<std::pair<QString, bool>> esperadas;  // statement text, inside a loop
};

class ExtraccionDeSentencias : public ::testing::TestWithParam<CasoExtraccion> {};

TEST_P(ExtraccionDeSentencias, EachStatementComesAloneWithItsVariablesTyped)
{
    const CasoExtraccion &c = GetParam();
    const auto r = prueba::ExtraeSentencias(QString::fromUtf8(c.cuerpo), {{QStringLiteral("RECIBO"), QStringLiteral("INTEGER")}});
    std::vector<std::pair<QString, bool>> obtenidas;
    for (const auto &s : r)
        obtenidas.emplace_back(s.texto, s.enBucle);
    EXPECT_EQ(obtenidas, c.esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    Cuerpos, ExtraccionDeSentencias,
    ::testing::Values(
        CasoExtraccion{"AnIntoListAndADeclaredVariable",
                       "DECLARE N DOUBLE PRECISION = 0; BEGIN SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = "
                       ":RECIBO AND EUROIMPORTE > :N INTO :N; END",
                       {{"SELECT COUNT(*) FROM COBRO_BASE WHERE CODRECAUDACION = CAST(? AS INTEGER) AND EUROIMPORTE > "
                         "CAST(? AS DOUBLE PRECISION)",
                         false}}},
        CasoExtraccion{"ALoopHeadAndItsBodyWithoutBegin",
                       "DECLARE VARIABLE C INTEGER; BEGIN FOR SELECT CODCOBROBASE FROM COBRO_BASE WHERE CODRECAUDACION "
                       "= :RECIBO INTO :C DO DELETE FROM COBRO_BASE_MVTO WHERE CODCOBROBASE = :C; "
                       "UPDATE VOLUNTA SET AEUROIMPORTE = 0.0 WHERE CODRECAUDACION = :RECIBO; END",
                       {{"SELECT CODCOBROBASE FROM COBRO_BASE WHERE CODRECAUDACION = CAST(? AS INTEGER)", false},
                        {"DELETE FROM COBRO_BASE_MVTO WHERE CODCOBROBASE = CAST(? AS INTEGER)", true},
                        {"UPDATE VOLUNTA SET AEUROIMPORTE = 0.0 WHERE CODRECAUDACION = CAST(? AS INTEGER)", false}}},
        CasoExtraccion{"AConditionsSubqueryInsideABlockLoop",
                       "DECLARE A INTEGER; BEGIN WHILE (A < 3) DO BEGIN IF (EXISTS (SELECT 1 FROM VOLUNTA /* x */ WHERE "
                       "CODRECAUDACION = :A)) THEN A = A + 1; ELSE EXIT; END INSERT INTO T (X) VALUES ('a;b') RETURNING "
                       "X INTO :A; END",
                       {{"INSERT INTO T (X) VALUES ('a;b')", false},
                        {"SELECT 1 FROM VOLUNTA WHERE CODRECAUDACION = CAST(? AS INTEGER)", true}}}),
    [](const ::testing::TestParamInfo<CasoExtraccion> &i) { return std::string(i.param.nombre); });
