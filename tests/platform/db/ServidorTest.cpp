// Through the TCP server on loopback.
#include <QFile>
#include <cstdlib>

#include "Apoyo.h"
#include "support/ServidorFirebird.h"

using namespace db;

namespace {

// Writes through the embedded engine and closes, as one workstation does.
QString escribeEnEmbebido(prueba::BasesDePrueba &bases)
{
    Database bd(bases.ficheroDatos());
    Transaction tr;
    bd.setDefaultTransaction(&tr);
    bd.open();
    Query q(&bd);
    q.setSql("CREATE TABLE PUESTO (CODIGO INTEGER, NOMBRE VARCHAR(30))");
    q.execSql();
    tr.commit();
    q.setSql("INSERT INTO PUESTO (CODIGO, NOMBRE) VALUES (:CODIGO, :NOMBRE)");
    q.paramByName("CODIGO").setValue(7);
    q.paramByName("NOMBRE").setValue(QStringLiteral("MARÍA"));
    q.execSql();
    bd.close();  // commits
    return bases.ficheroDatos();
}

QString leeUsuario(Database &bd)
{
    Transaction tr;
    bd.setDefaultTransaction(&tr);
    bd.open();
    Query q(&bd);
    q.setSql("SELECT NOMBRE FROM PUESTO WHERE CODIGO = 7");
    q.open();
    const QString r = q.fieldByName("NOMBRE").asString();
    bd.close();
    return r;
}

}  // namespace

TEST(ServidorLocal, LeeLoQueEscribioElEmbebidoAlCerrar)
{
    prueba::BasesDePrueba bases;
    const QString fichero = escribeEnEmbebido(bases);
    prueba::ServidorFirebird *s = prueba::ServidorFirebird::enPuertoPorDefecto();
    if (!s)
        GTEST_SKIP() << "port 3050 is taken";
    Database bd;
    s->configura(bd, fichero);
    ASSERT_TRUE(bd.databaseName().startsWith("LOCALHOST:/"));
    EXPECT_EQ(leeUsuario(bd), QStringLiteral("MARÍA"));
}

TEST(ServidorLocal, PorPuertoPropioYConClaveErronea)
{
    prueba::BasesDePrueba bases;
    const QString fichero = escribeEnEmbebido(bases);
    prueba::ServidorFirebird &s = prueba::ServidorFirebird::compartido();
    EXPECT_TRUE(QFile::exists(s.ficheroClave()));
    Database bd;
    s.configura(bd, fichero);
    EXPECT_TRUE(bd.databaseName().startsWith(QStringLiteral("LOCALHOST/%1:").arg(s.puerto())));
    EXPECT_EQ(leeUsuario(bd), QStringLiteral("MARÍA"));

    Database mala;
    s.configura(mala, fichero);
    mala.setPassword("no es la clave");
    try {
        mala.open();
        FAIL() << "a wrong password must not attach";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains("user name and password are not defined")) << e.text().toStdString();
    }
    EXPECT_FALSE(mala.isOpen());
}

// Both servers started, in the order that once made the exit handler stop one of them a
// second time (a crash after every test had passed, which ctest never saw).
TEST(ServidorLocal, ElProgramaTerminaLimpioConLosDosServidores)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh program, not a copy of this one
    EXPECT_EXIT(
        {
            prueba::ServidorFirebird::enPuertoPorDefecto();
            prueba::ServidorFirebird::compartido();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
