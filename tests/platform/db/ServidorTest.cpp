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

// The location as a firm writes it by hand: the host in lower case, with the port.
TEST(ServidorLocal, LeeLoQueEscribioElEmbebidoAlCerrar)
{
    prueba::BasesDePrueba bases;
    const QString fichero = escribeEnEmbebido(bases);
    prueba::ServidorFirebird &s = prueba::ServidorFirebird::compartido();
    Database bd;
    s.configura(bd, fichero);
    bd.setDatabaseName(QStringLiteral("localhost/%1:%2").arg(s.puerto()).arg(fichero));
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
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("El servidor de datos ha rechazado el usuario o la contraseña")))
            << e.text().toStdString();
    }
    EXPECT_FALSE(mala.isOpen());
}

// Runs statements as SYSDBA through the server, committed.
void comoSysdba(const QString &fichero, const QStringList &sentencias)
{
    Database bd;
    Transaction tr;
    prueba::ServidorFirebird::compartido().configura(bd, fichero);
    bd.setDefaultTransaction(&tr);
    bd.open();
    for (const QString &s : sentencias)
        prueba::ejecutaSql(bd, s);
    bd.close();
}

// A server user of the office, not SYSDBA, attached as a workstation attaches.
void comoOficina(Database &bd, const QString &fichero)
{
    prueba::ServidorFirebird::compartido().configura(bd, fichero);
    bd.setUser(QStringLiteral("OFICINA"));
    bd.setPassword(QStringLiteral("clave de oficina"));
}

TEST(ServidorLocal, UnUsuarioDeOficinaConElPapelDelProgramaTrabajaSinSerSysdba)
{
    prueba::BasesDePrueba bases;
    // Users are the server's; what each may do is held in each database, fresh here.
    comoSysdba(bases.ficheroDatos(), {QStringLiteral("CREATE OR ALTER USER OFICINA PASSWORD 'clave de oficina'")});
    {
        Database sin;
        Transaction tr;
        comoOficina(sin, bases.ficheroDatos());
        sin.setDefaultTransaction(&tr);
        sin.open();
        try {
            prueba::primerValor(sin, QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
            ADD_FAILURE() << "without the role nothing is readable";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("El usuario de la base de datos no tiene permiso para esta "
                                                           "operación: el administrador debe concederle el papel "
                                                           "PUESTO_ASOCIACIONES.\n")))
                << e.text().toStdString();
        }
    }
    comoSysdba(bases.ficheroDatos(), {QStringLiteral("GRANT PUESTO_ASOCIACIONES TO OFICINA")});
    comoSysdba(bases.ficheroInformes(), {QStringLiteral("GRANT PUESTO_ASOCIACIONES TO OFICINA")});
    for (const QString &fichero : {bases.ficheroDatos(), bases.ficheroInformes()}) {
        Database bd;
        Transaction tr;
        comoOficina(bd, fichero);
        bd.setDefaultTransaction(&tr);
        bd.open();
        if (fichero == bases.ficheroDatos()) {
            // Reads, writes through a generator and a procedure, as the windows do.
            EXPECT_EQ(prueba::primerValor(bd, QStringLiteral("SELECT CURRENT_USER || '/' || CURRENT_ROLE FROM RDB$DATABASE"))
                          .toString().trimmed(),
                      QStringLiteral("OFICINA/PUESTO_ASOCIACIONES"));
            prueba::primerValor(bd, QStringLiteral("SELECT COUNT(*) FROM USUARIOS"));
            prueba::ejecutaSql(bd, QStringLiteral("INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('PUESTO2', 'x')"));
            EXPECT_GT(prueba::primerValor(bd, QStringLiteral("SELECT GEN_ID(GEN_REMESAS, 1) FROM RDB$DATABASE")).toDouble(), 0);
            EXPECT_EQ(prueba::primerValor(bd, QStringLiteral("SELECT CENTIMOS(12.345) FROM RDB$DATABASE")).toDouble(), 1235);
        } else {
            prueba::primerValor(bd, QStringLiteral("SELECT COUNT(*) FROM LIST_INFORME"));
        }
        bd.close();
    }
}

// What a clerk reads when the workstation cannot reach its data: Spanish first, the
// client library's own text on the lines after it.
TEST(ServidorLocal, CadaErrorDeConexionSeExplicaEnCastellano)
{
    prueba::BasesDePrueba bases;
    prueba::ServidorFirebird &s = prueba::ServidorFirebird::compartido();
    struct Caso {
        const char *nombre;
        QString ubicacion;
        const char *empieza;
    };
    int libre = 0;
    for (int p = 46999; p > 46000 && !libre; --p)
        if (prueba::puertoLibre(p))
            libre = p;
    const Caso casos[] = {
        {"sin servidor", QStringLiteral("localhost/%1:%2").arg(libre).arg(bases.ficheroDatos()),
         "No se puede conectar con el servidor de datos"},
        {"fichero que el servidor no puede abrir", s.ubicacion(bases.ubicacion() + QStringLiteral("/DATOS/NOESTA.IB")),
         "El servidor de datos no puede abrir el fichero de la base de datos"},
    };
    for (const Caso &c : casos) {
        Database bd;
        s.configura(bd, bases.ficheroDatos());
        bd.setDatabaseName(c.ubicacion);
        try {
            bd.open();
            ADD_FAILURE() << c.nombre << ": it must not attach";
        } catch (const DbError &e) {
            const QStringList lineas = e.text().split(QLatin1Char('\n'));
            EXPECT_TRUE(lineas.first().startsWith(QString::fromUtf8(c.empieza))) << c.nombre << ": " << e.text().toStdString();
            EXPECT_GE(lineas.size(), 2) << c.nombre << ": the library's text follows on its own line";
        }
    }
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
