/*
 * Exercises the database layer's queries: named parameters rewritten to placeholders, a repeated
 * parameter sharing its value, fields read with their types, UTF-8 text and large blobs stored and
 * read back, and texts too long for their column or the protocol refused with a message. The
 * BdTest tests run once for each batch size given to the instantiation below.
 */
#include <QDateTime>

#include "Apoyo.h"
#include "platform/db/SqlText.h"

using namespace db;
using prueba::BdTest;

// Every test of the fixture, in this program's files, in both batch sizes.
INSTANTIATE_TEST_SUITE_P(Lotes, BdTest, ::testing::Values(prueba::kLoteHabitual, prueba::kFilaAFila),
                         prueba::nombreLote);

// Each named parameter becomes ?, and positions lists its name once per occurrence in upper case,
// so :b gives B. Colons inside quotes, double-quoted names and comments are left alone. Execute
// block and procedure text keep their colon names and get no parameters.
TEST(TextoSql, ParametrosPorNombreFueraDeComillasYComentarios)
{
    struct Caso {
        const char *sql;
        const char *esperado;
        QStringList posiciones;
    } casos[] = {
        {"select * from t where a = :A and b = :b", "select * from t where a = ? and b = ?", {"A", "B"}},
        {"where a = :X or c = :X", "where a = ? or c = ?", {"X", "X"}},
        {"where a = ':NO' and b = :SI", "where a = ':NO' and b = ?", {"SI"}},
        {"where a = 'it''s :NO' and b = :SI", "where a = 'it''s :NO' and b = ?", {"SI"}},
        {"select \"A:B\" from t -- :NO\nwhere x = :SI /* :NO */", "select \"A:B\" from t -- :NO\nwhere x = ? /* :NO */", {"SI"}},
        {"where d = :FECHA_1$", "where d = ?", {"FECHA_1$"}},
        {" execute block as declare i int = 0; begin i = :i + 1; end", " execute block as declare i int = 0; begin i = :i + 1; end", {}},
        {"CREATE OR ALTER PROCEDURE P AS BEGIN X = :Y; END", "CREATE OR ALTER PROCEDURE P AS BEGIN X = :Y; END", {}},
    };
    for (const Caso &c : casos) {
        const auto r = db::detail::parseParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.sql, QString::fromUtf8(c.esperado)) << c.sql;
        EXPECT_EQ(r.positions, c.posiciones) << c.sql;
    }
    // names holds each parameter once, in order of first appearance, while positions keeps every
    // occurrence.
    EXPECT_EQ(db::detail::parseParams(QStringLiteral(":A :B :A")).names, QStringList({"A", "B"}));
}

TEST_P(BdTest, ParametroRepetidoTomaElMismoValor)
{
    Query q(&bd());
    // Both :N take the value 2, giving IDs 2 and 3, while ':N' is plain text; the lower-case name
    // set below still finds N.
    q.setSql(QStringLiteral("SELECT ID FROM T WHERE ID = :N OR ID = :N + 1 OR NOMBRE = ':N' ORDER BY ID"));
    q.paramByName(QStringLiteral("n")).setValue(2);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 2);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).asInteger(), 3);
}

// The CHAR(5) value comes back trimmed, NUMERIC(15,2) reads as Float, and the dialect-1 DATE keeps
// its time. Row 3's null IMPORTE reads 0.0 through asDouble, and after last() eof is already true.
TEST_P(BdTest, CamposTipados)
{
    Query q(&bd());
    q.setSql(QStringLiteral("SELECT ID, NOMBRE, CODIGO, IMPORTE, FECHA, NOTAS FROM T ORDER BY ID"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ID")).type(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOMBRE")).size(), 40);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("A1"));  // CHAR trimmed
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).size(), 5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("IMPORTE")).type(), FieldType::Float);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("IMPORTE")).asDouble(), 10.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHA")).type(), FieldType::DateTime);  // dialect-1 DATE
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHA")).asDateTime(), QDateTime(QDate(2024, 2, 1), QTime(10, 30)));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("NOTAS")).isNull());
    q.last();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("IMPORTE")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("IMPORTE")).asDouble(), 0.0);
    EXPECT_TRUE(q.eof());
}

TEST_P(BdTest, TextosUtf8YBlobsIdaYVuelta)
{
    Query ins(&bd());
    ins.setSql(QStringLiteral("INSERT INTO T (ID, NOMBRE, CODIGO, FECHA, NOTAS) VALUES (:ID, :NOMBRE, :CODIGO, :FECHA, :NOTAS)"));
    ins.paramByName(QStringLiteral("ID")).setValue(10);
    ins.paramByName(QStringLiteral("NOMBRE")).setValue(QStringLiteral("Peñón, €, çà"));
    ins.paramByName(QStringLiteral("CODIGO")).setValue(QStringLiteral("Ñ"));
    ins.paramByName(QStringLiteral("FECHA")).setValue(QDate(2023, 12, 31));
    // 70000 letters plus ñ make a blob longer than 65535 characters, and it must come back whole
    // at 70001. The date given without a time reads back at midnight.
    ins.paramByName(QStringLiteral("NOTAS")).setValue(QString(70000, QLatin1Char('x')) + QStringLiteral("ñ"));
    EXPECT_EQ(ins.execSql(), 1);
    Query q(&bd());
    q.setSql(QStringLiteral("SELECT NOMBRE, CODIGO, FECHA, NOTAS FROM T WHERE ID = 10"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("Peñón, €, çà"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("Ñ"));
    EXPECT_EQ(q.field(2).asDateTime(), QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    EXPECT_EQ(q.field(3).asString().size(), 70001);
    EXPECT_TRUE(q.field(3).asString().endsWith(QStringLiteral("ñ")));
}

// A text longer than its parameter's column, or than the protocol carries, is refused by
// the layer with a Spanish text the caller can show; never cut to its low 16 bits (which
// would read "A1" followed by 65,536 nines as "A1") nor sent to crash the client.
TEST_P(BdTest, UnTextoMasLargoQueSuCampoOQueElProtocoloSeRechazaSinCortarlo)
{
    struct Caso {
        const char *nombre;
        const char *sql;
        QString texto;
        const char *mensaje;  // nullptr: accepted
    } const casos[] = {
        {"cuarenta letras en un campo de 40", "SELECT COUNT(*) FROM T WHERE NOMBRE = :X", QString(40, QChar(0xF1)), nullptr},
        {"41 letras en un campo de 40", "SELECT COUNT(*) FROM T WHERE NOMBRE = :X", QString(41, QLatin1Char('a')),
         "Un texto de 41 caracteres no cabe en un campo de 40"},
        {"blancos al final sobran", "SELECT COUNT(*) FROM T WHERE CODIGO = :X", QStringLiteral("A1") + QString(20, QLatin1Char(' ')),
         nullptr},
        {"seis en un CHAR(5)", "SELECT COUNT(*) FROM T WHERE CODIGO = :X", QStringLiteral("ABCDEF"),
         "Un texto de 6 caracteres no cabe en un campo de 5"},
        {"A1 y 65536 nueves", "SELECT COUNT(*) FROM T WHERE CODIGO = :X", QStringLiteral("A1") + QString(65536, QLatin1Char('9')),
         "Un texto de 65538 bytes es demasiado largo para la base de datos (máximo 32767)"},
        {"32768 cifras en un entero", "SELECT COUNT(*) FROM T WHERE ID = :X", QString(32768, QLatin1Char('1')),
         "Un texto de 32768 bytes es demasiado largo para la base de datos (máximo 32767)"},
    };
    // Forty ñ fit a 40 column though each takes two bytes in UTF-8, so length is counted in
    // characters, and trailing blanks do not count. Past 32767 bytes the protocol limit is
    // reported instead, whatever the column, even for an integer.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Query q(&bd(), &tr());
        q.setSql(QString::fromLatin1(c.sql));
        q.paramByName(QStringLiteral("X")).setValue(c.texto);
        if (!c.mensaje) {
            EXPECT_NO_THROW(q.open());
            continue;
        }
        // open must throw DbError carrying the case's message; if it returns instead, the count it
        // read is printed with the failure.
        try {
            q.open();
            ADD_FAILURE() << "accepted: " << q.field(0).asInteger();
        } catch (const DbError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.mensaje));
        }
    }
    // After the refusals, the same attachment and transaction still run a plain query.
    Query bien(&bd(), &tr());
    bien.setSql(QStringLiteral("SELECT NOMBRE FROM T WHERE ID = 1"));
    bien.open();
    EXPECT_EQ(bien.field(0).asString(), "uno") << "the attachment still serves";
}
