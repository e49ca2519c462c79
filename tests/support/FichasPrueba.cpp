/*
 * Creates the test tables and generator through a caller's attachment and transaction, and inserts
 * fixture rows committed with commitRetaining so the shared transaction stays active. Single
 * values are read either in that transaction or in a fresh one that sees only committed data. The
 * kFichas statements cover the select, insert, modify, delete and one-row refresh a window edits
 * the table with.
 */
#include "support/FichasPrueba.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace prueba {

// Modify and delete address the row by :OLD_CODIGO, so an edit that changes CODIGO still finds the
// stored row.
const char *const kFichasSelect =
    "SELECT CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVO, NOTAS, TIPO, FOTO FROM PRUEBA_FICHAS ORDER BY CODIGO";
const char *const kFichasInsert =
    "INSERT INTO PRUEBA_FICHAS (CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVO, NOTAS, TIPO, FOTO) "
    "VALUES (:CODIGO, :NOMBRE, :IMPORTE, :FECHA, :ACTIVO, :NOTAS, :TIPO, :FOTO)";
const char *const kFichasModify =
    "UPDATE PRUEBA_FICHAS SET CODIGO = :CODIGO, NOMBRE = :NOMBRE, IMPORTE = :IMPORTE, FECHA = :FECHA, "
    "ACTIVO = :ACTIVO, NOTAS = :NOTAS, TIPO = :TIPO, FOTO = :FOTO WHERE CODIGO = :OLD_CODIGO";
const char *const kFichasDelete = "DELETE FROM PRUEBA_FICHAS WHERE CODIGO = :OLD_CODIGO";
const char *const kFichasRefresh =
    "SELECT CODIGO, NOMBRE, IMPORTE, FECHA, ACTIVO, NOTAS, TIPO, FOTO FROM PRUEBA_FICHAS WHERE CODIGO = :CODIGO";

FichasPrueba::FichasPrueba(db::Database &datos, db::Transaction &transaccion) : datos_(datos), tr_(transaccion)
{
    ejecuta("CREATE TABLE PRUEBA_FICHAS (CODIGO INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NOT NULL, "
            "IMPORTE NUMERIC(15,2), FECHA DATE, ACTIVO CHAR(1) DEFAULT 'N', NOTAS BLOB SUB_TYPE TEXT, "
            "TIPO INTEGER, FOTO BLOB SUB_TYPE 0)");
    ejecuta("CREATE TABLE PRUEBA_USOS (CODIGO INTEGER NOT NULL PRIMARY KEY, "
            "FICHA INTEGER REFERENCES PRUEBA_FICHAS (CODIGO))");
    ejecuta("CREATE GENERATOR GEN_PRUEBA_FICHAS");
    // commitRetaining commits the tables and generator yet keeps tr_ active for the caller; the
    // generator is set only after that commit.
    tr_.commitRetaining();
    ejecuta("SET GENERATOR GEN_PRUEBA_FICHAS TO 100");  // above the codes the tests give
    tr_.commitRetaining();
}

void FichasPrueba::ejecuta(const QString &sql)
{
    db::Query q(&datos_, &tr_);
    q.setSql(sql);
    q.execSql();
}

void FichasPrueba::ficha(int codigo, const QString &nombre, double importe, const QString &activo)
{
    db::Query q(&datos_, &tr_);
    q.setSql("INSERT INTO PRUEBA_FICHAS (CODIGO, NOMBRE, IMPORTE, ACTIVO) VALUES (:C, :N, :I, :A)");
    q.paramByName("C").setValue(codigo);
    q.paramByName("N").setValue(nombre);
    q.paramByName("I").setValue(importe);
    q.paramByName("A").setValue(activo);
    q.execSql();
    tr_.commitRetaining();
}

void FichasPrueba::uso(int ficha)
{
    // The use takes the ficha's own code as its key, so a second use of the same ficha fails on
    // the primary key.
    ejecuta(QStringLiteral("INSERT INTO PRUEBA_USOS (CODIGO, FICHA) VALUES (%1, %1)").arg(ficha));
    tr_.commitRetaining();
}

QString FichasPrueba::unValor(const QString &sql, bool confirmado)
{
    // For confirmed reads a new transaction on datos_ is started, so it sees only committed rows
    // and none of tr_'s pending changes. The query lives in the inner block, so it is gone before
    // that transaction commits. An empty result gives an empty string, which toInt reads as 0.
    db::Transaction otra;
    if (confirmado) {
        otra.addDatabase(&datos_);
        otra.start();
    }
    QString v;
    {
        db::Query q(&datos_, confirmado ? &otra : &tr_);
        q.setSql(sql);
        q.open();
        v = q.isEmpty() ? QString() : q.field(0).asString();
    }
    if (confirmado)
        otra.commit();
    return v;
}

QString FichasPrueba::nombre(int codigo)
{
    return unValor(QStringLiteral("SELECT NOMBRE FROM PRUEBA_FICHAS WHERE CODIGO = %1").arg(codigo), false);
}

int FichasPrueba::cuenta(const QString &where)
{
    // where is appended verbatim: cuenta("ACTIVO = 'S'") counts the active fichas, and an empty
    // where counts them all.
    return unValor("SELECT COUNT(*) FROM PRUEBA_FICHAS" + (where.isEmpty() ? QString() : " WHERE " + where), false)
        .toInt();
}

QString FichasPrueba::nombreConfirmado(int codigo)
{
    return unValor(QStringLiteral("SELECT NOMBRE FROM PRUEBA_FICHAS WHERE CODIGO = %1").arg(codigo), true);
}

int FichasPrueba::cuentaConfirmada(const QString &where)
{
    return unValor("SELECT COUNT(*) FROM PRUEBA_FICHAS" + (where.isEmpty() ? QString() : " WHERE " + where), true)
        .toInt();
}

}  // namespace prueba
