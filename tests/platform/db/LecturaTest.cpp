// Query on results larger than one batch: what it reads and when, and every operation
// that needs rows beyond the ones read.
#include <QSet>
#include <functional>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "support/ConexionPrueba.h"
#include <gtest/gtest.h>

using namespace db;

namespace {

// 300 rows at 100 per batch, so a freshly opened query holds rows 0 to 99 and needs two more
// batches for the rest.
constexpr int kFilas = 300;
constexpr int kLote = 100;

// Table L with 300 rows, ID 1..300, NOMBRE 'N<ID>', IMPORTE ID * 1.25 (the second half
// in GRUPO 2), committed; and D, 250 rows for L's row 1 and 5 for row 2.
class PorLotes : public ::testing::Test {
protected:
    // Builds L and D on a new test connection for each test. One EXECUTE BLOCK inserts every row;
    // for example, I = 151 gives L (151, 'N151', 188.75, 2), a D row for LID 1, and no D row for
    // LID 2 because I > 5.
    void SetUp() override
    {
        con = std::make_unique<prueba::ConexionPrueba>();
        con->ejecuta("CREATE TABLE L (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20), "
                     "IMPORTE NUMERIC(15,2), GRUPO INTEGER)");
        con->ejecuta("CREATE TABLE D (LID INTEGER, N INTEGER)");
        con->transaccion().commitRetaining();
        con->ejecuta(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                    "INSERT INTO L VALUES (:I, 'N' || :I, :I * 1.25, IIF(:I > 150, 2, 1)); "
                                    "IF (I <= 250) THEN INSERT INTO D VALUES (1, :I); "
                                    "IF (I <= 5) THEN INSERT INTO D VALUES (2, :I); I = I + 1; END END")
                         .arg(kFilas));
        con->transaccion().commitRetaining();
    }

    // A query on L ordered by ID, reading 100 rows a batch.
    void abre(Query &q, const QString &sql = QStringLiteral("SELECT ID, NOMBRE, IMPORTE FROM L ORDER BY ID"))
    {
        q.setDatabase(&con->datos());
        q.setBatchSize(kLote);
        q.setSql(sql);
        q.open();
    }

    int id(Query &q) { return q.fieldByName("ID").asInteger(); }
    QVariant valor(const QString &sql) { return con->valor(sql); }

    std::unique_ptr<prueba::ConexionPrueba> con;
};

TEST_F(PorLotes, AbrirLeeUnLoteYMoverseLeeLoQueHaceFalta)
{
    Query q;
    QStringList leidas;
    // Logs each later batch as "start+count". The batch read by open is not reported, as the
    // expectation below shows.
    q.rowsFetched.add([&](Query &, int desde, int n) { leidas << QStringLiteral("%1+%2").arg(desde).arg(n); });
    abre(q);
    EXPECT_EQ(q.fetchedCount(), kLote);
    EXPECT_FALSE(q.allFetched());
    // Moving 150 from row 0 reaches row 150 (ID 151), which needs the second batch, so 200 rows
    // are read. moveBy returns how many rows it actually moved.
    EXPECT_EQ(q.moveBy(150), 150);
    EXPECT_EQ(id(q), 151);
    EXPECT_EQ(q.fetchedCount(), 200);
    EXPECT_EQ(leidas, QStringList{"100+100"});

    // To the end one row at a time, and back.
    int vistas = 1;
    // Calling next past the last row sets eof and leaves the cursor on ID 300, so vistas ends one
    // past the count.
    for (q.first(); !q.eof(); q.next())
        EXPECT_EQ(id(q), vistas++);
    EXPECT_EQ(vistas, kFilas + 1);
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(id(q), kFilas);
    for (q.last(); !q.bof(); q.prior())
        --vistas;
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(id(q), 1);

    q.close();
    abre(q);
    // last on a fresh query reads the remaining rows itself, and eof is set afterwards.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(id(q), kFilas);
    q.close();
    abre(q);
    // A row number past the end stops on the last row.
    q.setRecNo(1000);
    EXPECT_EQ(id(q), kFilas);
    q.close();
    abre(q);
    EXPECT_EQ(q.recordCount(), kFilas);
}

TEST_F(PorLotes, LocalizarYMarcadorMasAllaDelPrimerLote)
{
    Query q;
    abre(q);
    ASSERT_TRUE(q.locate("NOMBRE", "N250"));
    EXPECT_EQ(q.recNo(), 249);
    const Query::Bookmark b = q.bookmark();
    q.first();
    q.gotoBookmark(b);
    EXPECT_EQ(id(q), 250);
    // A failed search reads to the end but leaves the cursor where it was, and the bookmark still
    // works.
    EXPECT_FALSE(q.locate("NOMBRE", "N999"));
    EXPECT_EQ(id(q), 250);
    EXPECT_TRUE(q.bookmarkValid(b));

    // Refreshed, it reads on until the same record comes again.
    con->ejecuta("UPDATE L SET NOMBRE = 'X' WHERE ID = 1");
    // refresh reads the data again and lands on ID 250 again. value(0, 1) reads row 0's NOMBRE
    // without moving the cursor, showing the server's change.
    q.refresh();
    EXPECT_EQ(id(q), 250);
    EXPECT_EQ(q.field(0).value().toInt(), 250);
    EXPECT_EQ(q.value(0, 1).toString(), "X");
}

TEST_F(PorLotes, CambiosEnCacheMasAllaDelPrimerLoteSeAplican)
{
    Query q;
    UpdateSql u;
    u.setInsertSql("INSERT INTO L (ID, NOMBRE, IMPORTE) VALUES (:ID, :NOMBRE, :IMPORTE)");
    u.setModifySql("UPDATE L SET NOMBRE = :NOMBRE, IMPORTE = :IMPORTE WHERE ID = :OLD_ID");
    u.setDeleteSql("DELETE FROM L WHERE ID = :OLD_ID");
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    abre(q);
    q.setRecNo(249);
    q.edit();
    q.fieldByName("NOMBRE").setValue("CAMBIADO");
    q.post();
    ASSERT_TRUE(q.locate("ID", 260));
    q.deleteRecord();
    q.first();
    q.append();  // at the very end, after the rows still on the cursor
    q.fieldByName("ID").setValue(kFilas + 1);
    q.fieldByName("NOMBRE").setValue("NUEVO");
    q.post();
    // 300 rows, minus the deleted ID 260, plus the new row, gives 300, with the new row last at
    // index 299.
    EXPECT_EQ(q.recNo(), kFilas - 1);
    q.applyUpdates();
    EXPECT_FALSE(q.updatesPending());

    EXPECT_EQ(valor("SELECT NOMBRE FROM L WHERE ID = 250").toString(), "CAMBIADO");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM L WHERE ID = 260").toInt(), 0);
    EXPECT_EQ(valor("SELECT NOMBRE FROM L WHERE ID = 301").toString(), "NUEVO");
    // Every row once: none lost, none read twice.
    QSet<int> ids;
    for (int r = 0; r < q.recordCount(); ++r)
        ids << q.value(r, 0).toInt();
    EXPECT_EQ(q.recordCount(), kFilas);
    EXPECT_EQ(ids.size(), kFilas);
}

// A direct post whose UPDATE gives the row a new ID first reads every remaining row, so the moved
// row is not met again in a later batch, and the count stays 300.
TEST_F(PorLotes, UnaGrabacionSinCacheLeeAntesElResto)
{
    Query q;
    UpdateSql u;
    u.setModifySql("UPDATE L SET ID = :ID + 1000 WHERE ID = :OLD_ID");
    q.setUpdateObject(&u);
    abre(q);
    q.edit();
    q.fieldByName("NOMBRE").setValue("MOVIDA");
    q.post();  // the row moves to the end of the order on the server
    EXPECT_TRUE(q.allFetched());
    EXPECT_EQ(q.recordCount(), kFilas);
}

TEST_F(PorLotes, ElCursorSigueValidoAlTerminarLaTransaccion)
{
    struct Caso {
        const char *nombre;
        std::function<void(Transaction &)> termina;
        bool conservaElCursor;
    } casos[] = {
        {"commitRetaining", [](Transaction &t) { t.commitRetaining(); }, true},
        {"rollbackRetaining", [](Transaction &t) { t.rollbackRetaining(); }, true},
        {"commit", [](Transaction &t) { t.commit(); }, false},
        {"rollback", [](Transaction &t) { t.rollback(); }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Query q;
        abre(q);
        c.termina(con->transaccion());
        // The retaining forms keep the cursor: nothing read yet. The others read it first.
        EXPECT_EQ(q.fetchedCount(), c.conservaElCursor ? kLote : kFilas);
        q.last();
        EXPECT_EQ(id(q), kFilas);
        EXPECT_EQ(q.recordCount(), kFilas);
        q.close();
        // commit and rollback end the transaction, so it is started again for the next case.
        con->transaccion().ensureStarted();
    }
}

TEST_F(PorLotes, MaestroMovidoConSuDetalleMasAllaDelPrimerLote)
{
    Query maestro, detalle(&con->datos());
    abre(maestro);
    detalle.setBatchSize(kLote);
    detalle.setSql("SELECT N FROM D WHERE LID = :ID ORDER BY N");
    detalle.setMasterSource(&maestro);
    detalle.open();
    EXPECT_EQ(detalle.fetchedCount(), kLote);
    detalle.setRecNo(199);
    EXPECT_EQ(detalle.field(0).asInteger(), 200);
    maestro.next();
    EXPECT_EQ(detalle.recordCount(), 5);
    maestro.prior();
    // Back on ID 1, the detail starts over at row 0 with one batch read, although recordCount
    // still gives 250.
    EXPECT_EQ(detalle.recNo(), 0);
    EXPECT_EQ(detalle.fetchedCount(), kLote);
    EXPECT_EQ(detalle.recordCount(), 250);
    detalle.last();
    EXPECT_EQ(detalle.field(0).asInteger(), 250);
}

TEST_F(PorLotes, LaCuentaEsExactaSinLeerCadaFila)
{
    Query q;
    abre(q, "SELECT ID, IMPORTE * 2, ID FROM L WHERE GRUPO = :GRUPO ORDER BY 1");
    q.close();
    q.paramByName("GRUPO").setValue(2);
    q.open();
    // GRUPO 2 holds IDs 151 to 300, so the count is 150 while only 100 rows have been read.
    EXPECT_EQ(q.countRows(), 150);
    EXPECT_EQ(q.fetchedCount(), kLote);  // the server counted

    // With a change pending the rows here count.
    Query c;
    UpdateSql u;
    c.setCachedUpdates(true);
    c.setUpdateObject(&u);
    abre(c);
    c.append();
    c.fieldByName("ID").setValue(kFilas + 1);
    c.post();
    EXPECT_EQ(c.countRows(), kFilas + 1);
}

}  // namespace
