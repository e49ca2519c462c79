// Savepoints: undone unless released, released work committed with the transaction, and
// no commit while one is open (a commit would end it and a later undo would fail).
#include "Apoyo.h"

#include "platform/db/Savepoint.h"

using namespace db;
using prueba::BdTest;

TEST_P(BdTest, SavepointNotReleasedUndoesOnlyWhatCameAfterIt)
{
    con->ejecuta("UPDATE T SET NOMBRE = 'antes' WHERE ID = 1");
    {
        Savepoint sp(bd(), tr());
        con->ejecuta("UPDATE T SET NOMBRE = 'dentro' WHERE ID = 1");
        con->ejecuta("DELETE FROM T WHERE ID = 2");
        EXPECT_TRUE(sp.isOpen());
    }
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "antes");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T").toInt(), 3);
}

TEST_P(BdTest, SavepointReleasedKeepsItsWorkForTheCommit)
{
    {
        Savepoint sp(bd(), tr());
        con->ejecuta("DELETE FROM T WHERE ID = 2");
        sp.release();
        EXPECT_FALSE(sp.isOpen());
    }
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T").toInt(), 2);
}

TEST_P(BdTest, NoCommitWhileASavepointIsOpen)
{
    Savepoint sp(bd(), tr());
    con->ejecuta("DELETE FROM T WHERE ID = 3");
    EXPECT_THROW(tr().commitRetaining(), DbError);
    EXPECT_THROW(tr().commit(), DbError);
    EXPECT_TRUE(tr().isActive());
    sp.rollback();
    tr().commitRetaining();  // allowed again, and nothing was deleted
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T").toInt(), 3);
}

TEST_P(BdTest, SavepointOutlivedByARollbackHasNothingToUndo)
{
    {
        Savepoint sp(bd(), tr());
        con->ejecuta("DELETE FROM T WHERE ID = 3");
        tr().rollbackRetaining();
        EXPECT_FALSE(sp.isOpen());
        con->ejecuta("DELETE FROM T WHERE ID = 1");
        tr().commitRetaining();  // the ended savepoint no longer holds commits back
    }  // and its end does not fail
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T").toInt(), 2);
}

TEST_P(BdTest, AnInnerSavepointUndoneLeavesTheOutersWork)
{
    {
        Savepoint fuera(bd(), tr());
        con->ejecuta("DELETE FROM T WHERE ID = 1");
        {
            Savepoint dentro(bd(), tr());
            con->ejecuta("DELETE FROM T WHERE ID = 2");
        }  // undone
        EXPECT_TRUE(fuera.isOpen());
        fuera.release();
    }
    tr().commitRetaining();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T WHERE ID = 1").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM T WHERE ID = 2").toInt(), 1);
}
