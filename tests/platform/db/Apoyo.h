#pragma once
// Shared by the database layer's tests: a fresh copy with a small table of our own.
#include <gtest/gtest.h>
#include <string>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "support/ConexionPrueba.h"

namespace prueba {

// Table T (ID, NOMBRE, CODIGO CHAR(5), IMPORTE NUMERIC(15,2), FECHA DATE, NOTAS text blob)
// with three rows 1 'uno', 2 'dos', 3 'tres', committed.
//
// Each test runs twice: with queries reading their rows in the usual batches (all three
// in the first) and reading one row per batch, so every result is larger than a batch.
class BdTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        db::Query::setDefaultBatchSize(GetParam());
        con = std::make_unique<ConexionPrueba>();
        con->ejecuta(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40), CODIGO CHAR(5), "
            "IMPORTE NUMERIC(15,2), FECHA DATE, NOTAS BLOB SUB_TYPE TEXT)"));
        con->transaccion().commit();
        con->ejecuta(QStringLiteral("INSERT INTO T (ID, NOMBRE, CODIGO, IMPORTE, FECHA) VALUES (1, 'uno', 'A1', 10.5, '01.02.2024 10:30:00')"));
        con->ejecuta(QStringLiteral("INSERT INTO T (ID, NOMBRE, CODIGO, IMPORTE) VALUES (2, 'dos', 'B2', 20.25)"));
        con->ejecuta(QStringLiteral("INSERT INTO T (ID, NOMBRE, CODIGO) VALUES (3, 'tres', 'C3')"));
        con->transaccion().commitRetaining();
    }

    void TearDown() override { db::Query::setDefaultBatchSize(0); }

    db::Database &bd() { return con->datos(); }
    db::Transaction &tr() { return con->transaccion(); }

    // T through a query with cached updates and its update statements.
    void preparaEdicion(db::Query &q, db::UpdateSql &u)
    {
        u.setInsertSql(QStringLiteral("INSERT INTO T (ID, NOMBRE, CODIGO, IMPORTE) VALUES (:ID, :NOMBRE, :CODIGO, :IMPORTE)"));
        u.setModifySql(QStringLiteral("UPDATE T SET ID = :ID, NOMBRE = :NOMBRE, CODIGO = :CODIGO, IMPORTE = :IMPORTE WHERE ID = :OLD_ID"));
        u.setDeleteSql(QStringLiteral("DELETE FROM T WHERE ID = :OLD_ID"));
        q.setSql(QStringLiteral("SELECT ID, NOMBRE, CODIGO, IMPORTE FROM T ORDER BY ID"));
        q.setCachedUpdates(true);
        q.setUpdateObject(&u);
        q.open();
    }

    QVariant valor(const QString &sql) { return con->valor(sql); }

    std::unique_ptr<ConexionPrueba> con;
};

// The batch sizes BdTest runs with, and their names.
inline constexpr int kLoteHabitual = 0;  // the default
inline constexpr int kFilaAFila = 1;
inline std::string nombreLote(const ::testing::TestParamInfo<int> &i)
{
    return i.param == kFilaAFila ? "FilaAFila" : "LoteHabitual";
}

}  // namespace prueba
