/*
 * Checks that toCurrency stores euros as whole ten-thousandths, and that roundedToCents and
 * roundHalfAway round halves away from zero. For example, 1.005 gives 10050 and then 10100 in
 * cents, -0.005 gives -50 and then -100, and 0.1 + 0.2 gives exactly 3000.
 */
#include <gtest/gtest.h>

#include "platform/db/Currency.h"

using db::Currency;

TEST(Moneda, RedondeoMitadLejosDelCero)
{
    struct Caso {
        double euros;
        qint64 diezmilesimas;
        qint64 centimos;  // roundedToCents, in ten-thousandths
    } casos[] = {
        {1.005, 10050, 10100},   {2.675, 26750, 26800},     {-2.675, -26750, -26800},
        {0.00005, 1, 0},         {-0.00005, -1, 0},         {12345678.9049, 123456789049, 123456789000},
        {0.1 + 0.2, 3000, 3000}, {19.99, 199900, 199900},   {-0.005, -50, -100},
    };
    for (const Caso &c : casos) {
        const Currency m = db::toCurrency(c.euros);
        EXPECT_EQ(m.value, c.diezmilesimas) << c.euros;
        EXPECT_EQ(m.roundedToCents().value, c.centimos) << c.euros;
    }
    EXPECT_DOUBLE_EQ(db::roundHalfAway(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(db::roundHalfAway(-1.005, 2), -1.01);
}
