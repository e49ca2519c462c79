// The search statement of the list and search windows: split, condition, parameter, and
// the rows it finds on a real database.
#include "core/RutinasBusqueda.h"

#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/ConexionPrueba.h"

namespace {

QString S(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(BuscaSql, SeparaOrden)
{
    struct {
        const char *sql, *antes, *orden;
    } casos[] = {
        {"SELECT * FROM T ORDER BY NOMBRE", "SELECT * FROM T ", "ORDER BY NOMBRE"},
        {"select * from t order by 2 desc", "select * from t ", "order by 2 desc"},
        {"SELECT * FROM T", "SELECT * FROM T", ""},
        // The first ORDER, wherever it stands.
        {"SELECT CODORDERS FROM T ORDER BY 1", "SELECT COD", "ORDERS FROM T ORDER BY 1"},
    };
    for (const auto &c : casos) {
        const PartesSql p = SeparaOrden(S(c.sql));
        EXPECT_EQ(p.CadenaSql, S(c.antes)) << c.sql;
        EXPECT_EQ(p.CadenaOrden, S(c.orden)) << c.sql;
    }
}

TEST(BuscaSql, WhereDeLaPropiaConsulta)
{
    struct {
        const char *sql;
        bool where;
    } casos[] = {
        {"SELECT * FROM T WHERE A = 1", true},
        {"select * from t\nwhere a = 1", true},
        {"SELECT * FROM T", false},
        {"SELECT (SELECT COUNT(*) FROM R WHERE R.T = T.ID) AS N FROM T", false},
        {"SELECT * FROM T WHERE ID IN (SELECT T FROM R WHERE X = 1)", true},
        {"SELECT 'WHERE' AS W FROM T", false},
        {"SELECT \"WHERE\" FROM T", false},
        {"SELECT NOWHERE, WHERE_ FROM T", false},
        {"SELECT * FROM T -- WHERE\n", false},
        {"SELECT * FROM T /* WHERE */", false},
        {"SELECT 'it''s (' FROM T WHERE A = 1", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TieneWherePropio(S(c.sql)), c.where) << c.sql;
}

TEST(BuscaSql, Condicion)
{
    const PartesSql conOrden{S("SELECT * FROM T "), S("ORDER BY NOMBRE")};
    const PartesSql conWhere{S("SELECT * FROM T WHERE ID > :DESDE "), S("ORDER BY NOMBRE")};
    const PartesSql sinOrden{S("SELECT * FROM T"), QString()};
    const CampoBusqueda nombre{S("NOMBRE"), 40};
    const CampoBusqueda id{S("ID"), 0};
    const CampoBusqueda codigo{S("ID"), 0, CampoBusqueda::Numero::Entero};
    const CampoBusqueda importe{S("N"), 0, CampoBusqueda::Numero::Decimal};
    struct {
        const PartesSql *partes;
        const CampoBusqueda *campo;
        const char *texto;
        bool sinTexto;
        const char *sql;
        const char *patron;  // nullptr: no condition
    } casos[] = {
        {&conOrden, &nombre, "de", false,
         "SELECT * FROM T  WHERE NOMBRE like CAST(:TEXTOBUSCADO AS VARCHAR(42)) ORDER BY NOMBRE", "%DE%"},
        {&conWhere, &nombre, " de ", false,
         "SELECT * FROM T WHERE ID > :DESDE  AND NOMBRE like CAST(:TEXTOBUSCADO AS VARCHAR(42)) ORDER BY NOMBRE",
         "%DE%"},
        {&conOrden, &id, "12", false,
         "SELECT * FROM T  WHERE ID like CAST(:TEXTOBUSCADO AS VARCHAR(32)) ORDER BY NOMBRE", "12%"},
        {&sinOrden, &nombre, "x", false, "SELECT * FROM T WHERE NOMBRE like CAST(:TEXTOBUSCADO AS VARCHAR(42)) ",
         "%X%"},
        {&conOrden, &nombre, "o'neil", false,
         "SELECT * FROM T  WHERE NOMBRE like CAST(:TEXTOBUSCADO AS VARCHAR(42)) ORDER BY NOMBRE", "%O'NEIL%"},
        // An empty text gives the query's own text back.
        {&conOrden, &nombre, "  ", false, "SELECT * FROM T  ORDER BY NOMBRE", nullptr},
        {&conWhere, &id, "", true, "SELECT * FROM T WHERE ID > :DESDE  ORDER BY NOMBRE", nullptr},
        // ... except for a text field of the search dialogs.
        {&conOrden, &nombre, "", true,
         "SELECT * FROM T  WHERE NOMBRE like CAST(:TEXTOBUSCADO AS VARCHAR(42)) ORDER BY NOMBRE", "%%"},
        // A number field takes digits (a fractional one, one point too); anything else
        // finds nothing, and the text never reaches the database.
        {&conOrden, &codigo, " 12 ", false,
         "SELECT * FROM T  WHERE ID like CAST(:TEXTOBUSCADO AS VARCHAR(32)) ORDER BY NOMBRE", "12%"},
        {&conOrden, &codigo, "1a", false, "SELECT * FROM T  WHERE 1 = 0 ORDER BY NOMBRE", nullptr},
        {&conWhere, &codigo, "ñ", false, "SELECT * FROM T WHERE ID > :DESDE  AND 1 = 0 ORDER BY NOMBRE", nullptr},
        {&conOrden, &codigo, "1.5", false, "SELECT * FROM T  WHERE 1 = 0 ORDER BY NOMBRE", nullptr},
        {&conOrden, &codigo, "-1", false, "SELECT * FROM T  WHERE 1 = 0 ORDER BY NOMBRE", nullptr},
        {&conOrden, &importe, "1.5", false,
         "SELECT * FROM T  WHERE N like CAST(:TEXTOBUSCADO AS VARCHAR(32)) ORDER BY NOMBRE", "1.5%"},
        {&conOrden, &importe, "1.5.0", false, "SELECT * FROM T  WHERE 1 = 0 ORDER BY NOMBRE", nullptr},
        {&sinOrden, &importe, "1,5", false, "SELECT * FROM T WHERE 1 = 0 ", nullptr},
        {&conOrden, &codigo, "", true, "SELECT * FROM T  ORDER BY NOMBRE", nullptr},
    };
    for (const auto &c : casos) {
        const ConsultaBusqueda r = SqlBusqueda(*c.partes, *c.campo, S(c.texto), c.sinTexto);
        EXPECT_EQ(r.sql, S(c.sql)) << c.texto;
        EXPECT_EQ(r.conCondicion, c.patron != nullptr) << c.texto;
        if (c.patron) {
            EXPECT_EQ(r.patron, S(c.patron)) << c.texto;
        }
    }
    // A pattern longer than the column (upper-casing can lengthen it) widens the cast.
    EXPECT_TRUE(SqlBusqueda(conOrden, {S("NOMBRE"), 3}, S("straße")).sql.contains(S("VARCHAR(9)")));
}

TEST(BuscaSql, TeclasDeUnCampoEntero)
{
    for (QChar c : S("0123456789\b\r"))
        EXPECT_EQ(FiltraTeclaEntera(c), c);
    for (QChar c : S("a-., +%'\t\x16"))
        EXPECT_EQ(FiltraTeclaEntera(c), QChar(u'\b')) << int(c.unicode());
}

// The search on a real query.
class BuscaSqlBd : public ::testing::Test {
protected:
    void SetUp() override
    {
        con = std::make_unique<prueba::ConexionPrueba>();
        con->ejecuta(S("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(8), ALTA DATE, "
                       "N DOUBLE PRECISION, GRUPO INTEGER)"));
        con->transaccion().commit();
        const char *filas[] = {
            "1, 'O''NEIL', '01.02.2024', 1.5, 1", "12, 'ADELA', NULL, NULL, 1", "120, 'DEDOS', NULL, NULL, 2",
            "3, 'PEDRO', NULL, NULL, 1",          "4, NULL, NULL, NULL, 1",     "5, 'ONEIL', NULL, NULL, 1",
        };
        for (const char *f : filas)
            con->ejecuta(S("INSERT INTO T VALUES (%1)").arg(S(f)));
        con->transaccion().commitRetaining();
    }

    QStringList ids(db::Query &q)
    {
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(S("ID")).asString();
        return r;
    }

    std::unique_ptr<prueba::ConexionPrueba> con;
};

TEST_F(BuscaSqlBd, FilasEncontradas)
{
    db::Query q(&con->datos());
    q.setSql(S("SELECT * FROM T WHERE GRUPO = :GRUPO ORDER BY ID"));
    q.paramByName(S("GRUPO")).setValue(1);
    q.open();
    const PartesSql partes = SeparaOrden(q.sql());
    struct {
        const char *campo, *texto;
        bool sinTexto;
        const char *ids;
    } casos[] = {
        {"NOMBRE", "de", false, "12"},  // DEDOS is of the other group
        {"NOMBRE", "o'neil", false, "1"},
        {"NOMBRE", "'", false, "1"},
        {"NOMBRE", "adela", false, "12"},  // as long as the column
        {"NOMBRE", "adelaida0", false, ""},  // longer than the column
        {"ID", "1", false, "1,12"},
        {"ID", "", false, "1,3,4,5,12"},
        {"NOMBRE", "", true, "1,3,5,12"},  // the empty name is left out
        {"NOMBRE", "", false, "1,3,4,5,12"},
        {"N", "1.", false, "1"},
        // Typed SQL is only text to look for: it finds nothing and runs nothing.
        {"NOMBRE", "x' or '1'='1", false, ""},
        {"NOMBRE", "'; DELETE FROM T; --", false, ""},
        {"ID", "1 or 1=1", false, ""},
        {"ID", "123456789012", false, ""},  // as long as the field takes
        // Longer than the field reads as text (the first field of a list has no limit).
        {"ID", "1234567890123456789012345678901234567890", false, ""},
        {"N", "1.5000000000000000000000000000000000000000000000000", false, ""},
        {"ALTA", "01.02.2024 00:00:00.0000 00000000000000000000000000000", false, ""},
        // A number field given a text that is no number: no rows, and no error from the
        // database ("ñ" cannot even be compared with a number there).
        {"ID", "ñ", false, ""},
        {"ID", "1a", false, ""},
        {"GRUPO", "uno", false, ""},
        {"N", "ñ", false, ""},
        {"N", "1.5", false, "1"},
    };
    for (const auto &c : casos) {
        Localiza(q, partes, S(c.campo), S(c.texto), c.sinTexto);
        EXPECT_EQ(q.recNo(), q.isEmpty() ? -1 : 0);
        EXPECT_EQ(ids(q).join(u','), S(c.ids)) << c.campo << " " << c.texto;
        EXPECT_EQ(q.paramByName(S("GRUPO")).asInteger(), 1);
    }
    // The query's own text comes back once the text is empty.
    Localiza(q, partes, S("NOMBRE"), QString());
    EXPECT_EQ(q.sql(), partes.CadenaSql + u' ' + partes.CadenaOrden);
    EXPECT_EQ(ids(q).size(), 5);
}

TEST_F(BuscaSqlBd, SubselectEnLasColumnas)
{
    db::Query q(&con->datos());
    q.setSql(S("SELECT T.ID, (SELECT COUNT(*) FROM T X WHERE X.GRUPO = T.GRUPO) AS CUANTOS FROM T ORDER BY T.ID"));
    q.open();
    Localiza(q, SeparaOrden(q.sql()), S("ID"), S("3"));
    EXPECT_EQ(ids(q), QStringList{S("3")});
    EXPECT_EQ(q.fieldByName(S("CUANTOS")).asInteger(), 5);
}

TEST_F(BuscaSqlBd, CampoQueNoEstaEnLaConsulta)
{
    db::Query q(&con->datos());
    q.setSql(S("SELECT ID, NOMBRE FROM T ORDER BY ID"));
    q.open();
    EXPECT_THROW(Localiza(q, SeparaOrden(q.sql()), S("POB"), S("x")), db::DbError);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 6);
}

TEST_F(BuscaSqlBd, LongitudYTipoDelCampo)
{
    db::Query q(&con->datos());
    q.setSql(S("SELECT * FROM T"));
    q.prepare();
    EXPECT_EQ(LongitudBusqueda(q.fieldByName(S("ID"))), 12);
    EXPECT_EQ(LongitudBusqueda(q.fieldByName(S("NOMBRE"))), 8);
    EXPECT_EQ(LongitudBusqueda(q.fieldByName(S("ALTA"))), 0);
    EXPECT_EQ(LongitudBusqueda(q.fieldByName(S("N"))), 0);
    EXPECT_TRUE(EsCampoEntero(q.fieldByName(S("GRUPO"))));
    EXPECT_FALSE(EsCampoEntero(q.fieldByName(S("N"))));
}

}  // namespace
