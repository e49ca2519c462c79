#pragma once
// A fresh attachment with the fichas tables (FichasPrueba.h) and the query a window edits
// them with: cached updates through the fichas' statements, and the data source its
// controls and grids bind to. The query's statement is the test's to set.
//
//     class Rejilla : public ::testing::Test, protected prueba::ListaFichas { ... };
//     qryDatos.setSql(prueba::kFichasSelect); qryDatos.open();
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataSource.h"
#include "support/ConexionPrueba.h"
#include "support/FichasPrueba.h"

namespace prueba {

struct ListaFichas {
    ListaFichas()
    {
        qryDatos.setCachedUpdates(true);
        qryDatos.setUpdateObject(&upd);
    }

    ConexionPrueba con;
    FichasPrueba bd{con.datos(), con.transaccion()};
    db::UpdateSql upd{kFichasInsert, kFichasModify, kFichasDelete, kFichasRefresh};
    db::Query qryDatos{&con.datos()};
    ui::DataSource dsDatos{&qryDatos};
};

}  // namespace prueba
