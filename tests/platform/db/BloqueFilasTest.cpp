// Rows sent in blocks (db::RowBlock): one statement a block, the rows in order, an error
// undoing its whole block and no other, outputs and shared inputs reaching each row, and
// a block cut to what one statement can carry.
#include "Apoyo.h"

#include "platform/db/RoundTrips.h"
#include "platform/db/RowBlock.h"

using namespace db;
using prueba::BdTest;

namespace {

// This is the per-row statement. Its parameters are the columns Entradas declares, in the order
// that add passes the values.
const char *const kInserta = "INSERT INTO T (ID, NOMBRE, IMPORTE) VALUES (:ID, :NOMBRE, :IMPORTE);";

std::vector<BlockColumn> Entradas()
{
    return {{"ID", "INTEGER"}, {"NOMBRE", "VARCHAR(40)"}, {"IMPORTE", "NUMERIC(15,2)"}};
}

}  // namespace

// A block of 100 is sent each time it fills, so 1000 rows make 10 executions. onBlock gets the
// running total of rows sent, 1000 last. Row 7's null name and 0.01 × 123 = 1.23 arrive as given,
// and T ends with 3 + 1000 rows.
TEST_P(BdTest, AThousandRowsInBlocksOfAHundredAreTenStatementsAndEveryRowArrivesAsGiven)
{
    RowBlock b(bd(), tr(), Entradas(), QString::fromLatin1(kInserta), {}, {}, 100);
    ASSERT_EQ(b.rowsPerBlock(), 100);
    QList<int> enviadas;
    b.onBlock = [&](int n) { enviadas << n; };
    const RoundTrips antes = roundTrips();
    for (int i = 0; i < 1000; ++i)
        b.add({100 + i, i == 7 ? QVariant() : QVariant(QStringLiteral("peñón %1").arg(i)), 0.01 * i});
    b.flush();
    EXPECT_EQ((roundTrips() - antes).executions, 10);
    EXPECT_EQ(enviadas.size(), 10);
    EXPECT_EQ(enviadas.last(), 1000);
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T").toInt(), 1003);
    EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 100 + 999").toString(), QStringLiteral("peñón 999"));
    EXPECT_TRUE(valor("SELECT NOMBRE FROM T WHERE ID = 107").isNull());
    EXPECT_EQ(valor("SELECT CAST(IMPORTE * 100 AS INTEGER) FROM T WHERE ID = 100 + 123").toInt(), 123);
}

// Rows 1 to 10 fill and send the first block. Rows 11 to 19 and the duplicate fill the second
// block, which is sent on that add. The add throws and undoes all ten of the second block's rows,
// while the first block and row 2 stay.
TEST_P(BdTest, AnErrorUndoesItsWholeBlockAndKeepsTheBlocksBeforeIt)
{
    RowBlock b(bd(), tr(), Entradas(), QString::fromLatin1(kInserta), {}, {}, 10);
    for (int i = 0; i < 10; ++i)
        b.add({100 + i, QStringLiteral("primero"), 1});
    for (int i = 0; i < 9; ++i)
        b.add({200 + i, QStringLiteral("segundo"), 1});
    EXPECT_THROW(b.add({2, QStringLiteral("repetido"), 1}), DbError);  // ID 2 exists: the second block fails
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T WHERE NOMBRE = 'primero'").toInt(), 10);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T WHERE NOMBRE = 'segundo'").toInt(), 0);
    EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 2").toString(), QStringLiteral("dos"));
}

TEST_P(BdTest, EachRowsOutputsComeBackInOrderWithTheInputsTheBlockShares)
{
    RowBlock b(bd(), tr(), {{"ID", "INTEGER"}},
               QStringLiteral("SELECT NOMBRE FROM T WHERE ID = :ID INTO :NOMBRE;\n"
                              "TEXTO = :PREFIJO || COALESCE(NOMBRE, '-');"),
               QStringLiteral("DECLARE NOMBRE VARCHAR(40);"), {{"TEXTO", "VARCHAR(60)"}});
    QStringList leidas;
    b.onRow = [&](const QVariantList &v) { leidas << v[0].toString(); };
    b.setShared({{"PREFIJO", "VARCHAR(10)"}}, {QStringLiteral("a:")});
    // Each row's output reaches onRow in input order, with the prefix shared at the time. ID 9 has
    // no row, so its name is null and shows as '-'.
    for (int id : {3, 9, 1})
        b.add({id});
    b.flush();
    b.setShared({{"PREFIJO", "VARCHAR(10)"}}, {QStringLiteral("b:")});
    b.add({2});
    b.flush();
    EXPECT_EQ(leidas, QStringList({"a:tres", "a:-", "a:uno", "b:dos"}));
    // More rows than a statement has streams for selects (256), in one block.
    leidas.clear();
    // There are 300 rows of ID i % 4. Since 298 % 4 = 2 and 299 % 4 = 3, the last two read dos and
    // tres, still with the prefix b:.
    for (int i = 0; i < 300; ++i)
        b.add({i % 4});
    b.flush();
    ASSERT_EQ(leidas.size(), 300);
    EXPECT_EQ(leidas[298], QStringLiteral("b:dos"));
    EXPECT_EQ(leidas[299], QStringLiteral("b:tres"));
}

TEST_P(BdTest, RowsTooWideForOneStatementGoInSmallerBlocks)
{
    RowBlock b(bd(), tr(), {{"ID", "INTEGER"}, {"TEXTO", "VARCHAR(4000)"}},
               QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (:ID, SUBSTRING(:TEXTO FROM 1 FOR 40));"));
    // 4000-character rows leave room for fewer than ten per statement, yet at least one. The 25
    // rows then take several blocks, and all are inserted cut to 40 characters.
    EXPECT_LT(b.rowsPerBlock(), 10);
    EXPECT_GT(b.rowsPerBlock(), 0);
    for (int i = 0; i < 25; ++i)
        b.add({100 + i, QString(4000, QLatin1Char('x'))});
    b.flush();
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T WHERE NOMBRE = '" + QString(40, QLatin1Char('x')) + "'").toInt(), 25);
}
