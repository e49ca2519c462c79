// Transactions across attachments, stored procedures, master/detail and bad input.
#include "Apoyo.h"

using namespace db;
using prueba::BdTest;

namespace {

// A second workstation on the same file: its own attachment and transaction.
struct OtroPuesto {
    // A separate attachment with its own transaction tr, so its reads stand apart from the
    // fixture's uncommitted work.
    Database bd;
    Transaction tr;
    explicit OtroPuesto(const QString &fichero) : bd(fichero)
    {
        bd.setDefaultTransaction(&tr);
        bd.open();
    }
    // Returns the first column of the first row. When no row matches it returns a null QVariant,
    // which toString turns into an empty string.
    QVariant valor(const QString &sql)
    {
        Query q(&bd);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }
};

}  // namespace

// Before commitRetaining the other workstation still reads the original 'uno'. After it the change
// is visible and tr stays active, so the same transaction writes and commits a second time.
TEST_P(BdTest, CommitRetainingLoVeOtraConexion)
{
    OtroPuesto otro(con->bases().ficheroDatos());
    con->ejecuta("UPDATE T SET NOMBRE = 'cambiado' WHERE ID = 1");
    EXPECT_EQ(otro.valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "uno");
    tr().commitRetaining();
    EXPECT_TRUE(tr().isActive());
    EXPECT_EQ(otro.valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "cambiado");
    // The same transaction goes on writing.
    con->ejecuta("UPDATE T SET NOMBRE = 'otra vez' WHERE ID = 1");
    tr().commitRetaining();
    EXPECT_EQ(otro.valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "otra vez");
}

// Cached updates keep the edit inside the query until applyUpdates, so the conflict on row 1
// surfaces there at once. The pending edit and its value survive, and the retry goes through once
// the first side commits.
TEST_P(BdTest, ConflictoSinEsperaSeAvisaEnElActoYNoSePierdeNada)
{
    OtroPuesto otro(con->bases().ficheroDatos());
    con->ejecuta("UPDATE T SET IMPORTE = 99 WHERE ID = 1");  // holds row 1, not committed

    Query q(&otro.bd);
    UpdateSql u;
    u.setModifySql("UPDATE T SET NOMBRE = :NOMBRE WHERE ID = :OLD_ID");
    q.setSql("SELECT ID, NOMBRE FROM T ORDER BY ID");
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    q.open();
    q.edit();
    q.fieldByName("NOMBRE").setValue("desde el otro");
    q.post();
    try {
        q.applyUpdates();
        FAIL() << "the lock conflict should raise";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.gdsCode();
        EXPECT_TRUE(e.text().contains("update conflicts with concurrent update")) << e.text().toStdString();
    }
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.fieldByName("NOMBRE").asString(), "desde el otro");

    // The commit releases row 1, so the retry passes. The row ends with IMPORTE 99 from the
    // fixture and NOMBRE from the other workstation, neither change overwriting the other.
    tr().commitRetaining();  // the first side keeps its change
    q.applyUpdates();        // and now the second goes through
    otro.tr.commit();
    EXPECT_DOUBLE_EQ(valor("SELECT IMPORTE FROM T WHERE ID = 1").toDouble(), 99.0);
    EXPECT_EQ(valor("SELECT NOMBRE FROM T WHERE ID = 1").toString(), "desde el otro");
}

// Closing with work pending commits it, closes the query still open on the database and ends the
// transaction; a new attachment then reads the committed name.
TEST_P(BdTest, CerrarLaConexionConfirmaLoPendiente)
{
    con->ejecuta("UPDATE T SET NOMBRE = 'al cerrar' WHERE ID = 2");
    Query abierta(&bd());
    abierta.setSql("SELECT ID FROM T");
    abierta.open();
    con->informes().close();
    bd().close();
    EXPECT_FALSE(abierta.isOpen());
    EXPECT_FALSE(tr().isActive());
    OtroPuesto otro(con->bases().ficheroDatos());
    EXPECT_EQ(otro.valor("SELECT NOMBRE FROM T WHERE ID = 2").toString(), "al cerrar");
}

TEST_P(BdTest, ProcedimientoConParametrosPorNombre)
{
    con->ejecuta(
        "CREATE PROCEDURE CALCULA (A INTEGER, IMPORTE NUMERIC(9,2), CUOTA DOUBLE PRECISION, NOTA VARCHAR(20) = 'por defecto') "
        "RETURNS (CODIGO INTEGER, DOBLE NUMERIC(9,2), CUOTA2 DOUBLE PRECISION, TEXTO VARCHAR(40)) AS "
        "BEGIN CODIGO = COALESCE(A, -1); DOBLE = IMPORTE * 2; CUOTA2 = CUOTA; TEXTO = NOTA; END");
    tr().commitRetaining();
    // Created unquoted, the procedure is stored as CALCULA, and the lower-case name given here
    // still finds it.
    StoredProc sp(&bd(), "calcula");
    EXPECT_EQ(sp.inputNames(), QStringList());  // read on first use
    sp.paramByName("IMPORTE").setValue(toCurrency(2.675));  // exact: 2.68, half away from zero
    // CUOTA is DOUBLE PRECISION, so CUOTA2 reading back 10.1235 shows that toCurrency itself
    // rounded 10.12345 to four decimals.
    sp.paramByName("CUOTA").setValue(toCurrency(10.12345));
    sp.execProc();
    EXPECT_EQ(sp.inputNames(), QStringList({"A", "IMPORTE", "CUOTA", "NOTA"}));
    EXPECT_EQ(sp.paramByName("CODIGO").asInteger(), -1);  // A missing: NULL
    // The rounded IMPORTE, 2.68, doubled by the procedure gives 5.36.
    EXPECT_DOUBLE_EQ(sp.paramByName("DOBLE").asDouble(), 5.36);
    EXPECT_DOUBLE_EQ(sp.paramByName("CUOTA2").asDouble(), 10.1235);
    EXPECT_EQ(sp.paramByName("TEXTO").asString(), "por defecto");  // trailing default
    // With A and NOTA now set, COALESCE returns 7 instead of -1, and TEXTO takes the given note
    // over the default.
    sp.paramByName("A").setValue(7);
    sp.paramByName("NOTA").setValue("dada");
    sp.execProc();
    EXPECT_EQ(sp.paramByName("CODIGO").asInteger(), 7);
    EXPECT_EQ(sp.paramByName("TEXTO").asString(), "dada");
    EXPECT_THROW(sp.paramByName("NOEXISTE"), DbError);
    // An unknown procedure is accepted at construction and fails only when execProc runs.
    StoredProc falta(&bd(), "NO_HAY_TAL");
    EXPECT_THROW(falta.execProc(), DbError);
}

// The detail's :ID follows the master's current ID. D holds two rows for ID 1, none for 2 and one
// for 3, so moving the master gives 2 rows, then an open but empty detail, then 'c'. Closing the
// master closes the detail too.
TEST_P(BdTest, ElDetalleSigueAlMaestro)
{
    con->ejecuta("CREATE TABLE D (TID INTEGER, TEXTO VARCHAR(20))");
    // The new table is committed before rows are inserted into it.
    tr().commitRetaining();
    con->ejecuta("INSERT INTO D VALUES (1, 'a')");
    con->ejecuta("INSERT INTO D VALUES (1, 'b')");
    con->ejecuta("INSERT INTO D VALUES (3, 'c')");
    Query maestro(&bd()), detalle(&bd());
    maestro.setSql("SELECT ID, NOMBRE FROM T ORDER BY ID");
    detalle.setSql("SELECT TEXTO FROM D WHERE TID = :ID ORDER BY TEXTO");
    detalle.setMasterSource(&maestro);
    maestro.open();
    detalle.open();
    EXPECT_EQ(detalle.recordCount(), 2);
    maestro.next();
    EXPECT_TRUE(detalle.isOpen());
    EXPECT_TRUE(detalle.isEmpty());
    maestro.last();
    ASSERT_EQ(detalle.recordCount(), 1);
    EXPECT_EQ(detalle.fieldByName("TEXTO").asString(), "c");
    maestro.close();
    EXPECT_FALSE(detalle.isOpen());
}

TEST_P(BdTest, EntradasErroneasDanUnErrorClaro)
{
    // A path under a missing folder. The error must name the path and carry a nonzero engine code,
    // and the database stays closed.
    Database nada(con->bases().ubicacion() + "/NOEXISTE/DATOS/DataSP78.IB");
    try {
        nada.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("NOEXISTE/DATOS/DataSP78.IB")) << e.text().toStdString();
        EXPECT_NE(e.gdsCode(), 0);
    }
    EXPECT_FALSE(nada.isOpen());

    Query q(&bd());
    q.setSql("SELEC ID FROM T");
    try {
        q.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("Token unknown")) << e.text().toStdString();
        EXPECT_EQ(e.sqlCode(), -104);
    }
    // A parameter the statement lacks is reported as soon as it is asked for, before the query is
    // opened.
    q.setSql("SELECT ID FROM T WHERE ID = :ID");
    try {
        q.paramByName("CODIGO");
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("El parámetro «CODIGO» no existe en la sentencia"));
    }
    q.open();
    // Once the query is open, a column outside the select list raises, and so does writing a field
    // without editing.
    EXPECT_THROW(q.fieldByName("NOMBRE"), DbError);
    EXPECT_THROW(q.fieldByName("ID").setValue(1), DbError);
}

// With commitWhenIdle, the transaction commits itself when the last query open on it closes.
// Closing a leaves b open and the transaction active; closing b commits and ends it, and another
// attachment sees the update.
TEST_P(BdTest, ConfirmaSolaAlCerrarLaUltimaConsulta)
{
    tr().commit();
    tr().setCommitWhenIdle(true);
    Query a(&bd()), b(&bd());
    a.setSql("SELECT ID FROM T");
    b.setSql("SELECT ID FROM T");
    a.open();  // starts it again
    EXPECT_TRUE(tr().isActive());
    b.open();
    con->ejecuta("UPDATE T SET NOMBRE = 'sola' WHERE ID = 3");
    a.close();
    EXPECT_TRUE(tr().isActive());
    b.close();
    EXPECT_FALSE(tr().isActive());
    OtroPuesto otro(con->bases().ficheroDatos());
    EXPECT_EQ(otro.valor("SELECT NOMBRE FROM T WHERE ID = 3").toString(), "sola");
}
