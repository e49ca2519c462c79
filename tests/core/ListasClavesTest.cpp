// Key lists: chunks for IN lists, and the selection table.
#include "core/ListasClaves.h"

#include <gtest/gtest.h>

#include "support/ModuloDatosPrueba.h"

namespace {

// Builds the keys 3, 6, …, 3n so that no key equals its position. For example Claves(4) gives {3,
// 6, 9, 12}, and n = 0 gives an empty list.
QList<int> Claves(int n)
{
    QList<int> r;
    for (int i = 1; i <= n; ++i)
        r.append(i * 3);
    return r;
}

// One case of the chunk test. nombre becomes the test's name, claves is how many keys Claves
// makes, and tamanos lists the expected chunk sizes in order.
struct CasoTrozos {
    const char *nombre;
    int claves;
    QList<int> tamanos;
};

class TrozosClavesTest : public ::testing::TestWithParam<CasoTrozos> {};

TEST_P(TrozosClavesTest, EveryKeyGoesOnceInOrderInChunksOfAtMostAThousand)
{
    const CasoTrozos &c = GetParam();
    const QList<int> claves = Claves(c.claves);
    const QList<QList<int>> trozos = TrozosClaves(claves);
    QList<int> tamanos, juntas;
    // Joining the chunks back together must give the input list exactly. That shows no key is
    // lost, repeated or moved.
    for (const QList<int> &t : trozos) {
        tamanos.append(int(t.size()));
        juntas += t;
    }
    EXPECT_EQ(tamanos, c.tamanos);
    EXPECT_EQ(juntas, claves);
}

// The cases sit around the thousand mark. 1000 keys fit in one chunk, 1001 spills one key into a
// second chunk, and 2500 gives 1000, 1000 and 500. The lambda turns each nombre into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Casos, TrozosClavesTest,
                         ::testing::Values(CasoTrozos{"Ninguna", 0, {}}, CasoTrozos{"Una", 1, {1}},
                                           CasoTrozos{"Mil", 1000, {1000}}, CasoTrozos{"MilUna", 1001, {1000, 1}},
                                           CasoTrozos{"MilCuatrocientasNoventaYNueve", 1499, {1000, 499}},
                                           CasoTrozos{"DosMilQuinientas", 2500, {1000, 1000, 500}}),
                         [](const ::testing::TestParamInfo<CasoTrozos> &i) { return std::string(i.param.nombre); });

TEST(CondicionesClavesTest, EachChunkIsOneConditionOfDigitsAndCommas)
{
    EXPECT_EQ(CondicionClaves(QStringLiteral("c.codigo"), {7, 12, 3}), " and c.codigo in (7,12,3)");
    const QStringList conds = CondicionesClaves(QStringLiteral("c.codigo"), Claves(1500));
    ASSERT_EQ(conds.size(), 2);
    EXPECT_TRUE(conds[0].startsWith(" and c.codigo in (3,6,"));
    // The second chunk starts at the 1001st key, which is 1001 × 3 = 3003. Its 500 keys are joined
    // by 499 commas.
    EXPECT_TRUE(conds[1].startsWith(" and c.codigo in (3003,"));
    EXPECT_EQ(conds[1].count(QLatin1Char(',')), 499);
}

TEST(SeleccionClavesTest, TheTableHoldsTheKeysWhileItLivesAndIsEmptiedAfter)
{
    prueba::ModuloDatosPrueba m;
    auto cuenta = [&] {
        return m.valorSinConfirmar(QStringLiteral("SELECT COUNT(*) FROM SELECCION_CLAVES")).toInt();
    };
    {
        // The list holds 2500 distinct keys plus a second 3. Both cuantas and the table report
        // 2500, so the repeated key is stored once.
        SeleccionClaves s(dm->datos, dm->transacion, Claves(2500) + QList<int>{3});
        EXPECT_EQ(s.cuantas(), 2500);
        EXPECT_EQ(cuenta(), 2500);
        dm->transacion.commitRetaining();  // the rows belong to the attachment
        EXPECT_EQ(cuenta(), 2500);
    }
    // Once s has left its scope, the table reads empty again.
    EXPECT_EQ(cuenta(), 0);
}

}  // namespace
