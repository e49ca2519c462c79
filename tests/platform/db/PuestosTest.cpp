// Two workstations on the firm's server: each a program of its own, with its attachment
// through the test server on loopback and its transaction, saving one row of T.
#include <QDateTime>

#include "Apoyo.h"
#include "support/ServidorFirebird.h"

using namespace db;

namespace {

const char *const kSelect = "SELECT ID, NOMBRE, MOVIL, MAIL, IMPORTE, FECHA, NOTAS FROM T WHERE ID = 1";
const char *const kModify =
    "UPDATE T SET NOMBRE = :NOMBRE, MOVIL = :MOVIL, MAIL = :MAIL, IMPORTE = :IMPORTE, FECHA = :FECHA, "
    "NOTAS = :NOTAS WHERE ID = :OLD_ID";

prueba::ServidorFirebird &servidor() { return prueba::ServidorFirebird::compartido(); }

// An attachment through the server with a transaction of its own, committed as it ends.
struct Tercero {
    explicit Tercero(const QString &fichero)
    {
        servidor().configura(bd, fichero);
        bd.setDefaultTransaction(&tr);
        bd.open();
    }
    ~Tercero()
    {
        try {
            bd.close();
        } catch (...) {
        }
    }
    Database bd;
    Transaction tr;
};

// A workstation with row 1 of T open for editing, as a window holds it.
struct Puesto {
    explicit Puesto(const QString &fichero) : q(&bd, &tr)
    {
        servidor().configura(bd, fichero);
        bd.setDefaultTransaction(&tr);
        bd.open();
        u.setModifySql(QString::fromLatin1(kModify));
        q.setSql(QString::fromLatin1(kSelect));
        q.setCachedUpdates(true);
        q.setUpdateObject(&u);
        q.open();
    }
    // Types a value into a field, as a control does, and posts it.
    void teclea(const char *campo, const QVariant &v)
    {
        q.edit();
        q.fieldByName(QString::fromLatin1(campo)).setValue(v);
        q.post();
    }
    void graba()
    {
        q.applyUpdates();
        tr.commitRetaining();
    }
    QString texto(const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); }

    Database bd;
    Transaction tr;
    UpdateSql u;
    Query q;
};

class DosPuestos : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database bd(bases.ficheroDatos());
        Transaction tr;
        bd.setDefaultTransaction(&tr);
        bd.open();
        prueba::ejecutaSql(bd, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(40), "
                                              "MOVIL VARCHAR(15), MAIL VARCHAR(60), IMPORTE NUMERIC(15,2), "
                                              "FECHA DATE, NOTAS BLOB SUB_TYPE TEXT)"));
        tr.commit();
        prueba::ejecutaSql(bd, QStringLiteral("INSERT INTO T (ID, NOMBRE, IMPORTE, FECHA, NOTAS) "
                                              "VALUES (1, 'ANA', 42.5, '01.02.2024', 'socia fundadora')"));
        bd.close();  // commits; from now on only the server opens the file
    }

    // What a third workstation, attached now, reads.
    QVariant leido(const QString &columna)
    {
        Tercero t(bases.ficheroDatos());
        return prueba::primerValor(t.bd, QStringLiteral("SELECT %1 FROM T WHERE ID = 1").arg(columna));
    }

    prueba::BasesDePrueba bases;
};

TEST_F(DosPuestos, ElSegundoQueCambiaLaMismaColumnaEsAvisadoNoPisaAlPrimeroYPuedeRepetir)
{
    Puesto a(bases.ficheroDatos()), b(bases.ficheroDatos());
    a.teclea("MAIL", QStringLiteral("ana@olivar.es"));
    a.teclea("NOMBRE", QStringLiteral("ANA MARÍA"));
    a.graba();
    b.teclea("MAIL", QStringLiteral("ana.b@olivar.es"));
    try {
        b.graba();
        FAIL() << "the second save must be refused";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isRowChanged());
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("El registro ha sido modificado en otro puesto"))) << e.text().toStdString();
    }
    EXPECT_EQ(leido("MAIL").toString(), QStringLiteral("ana@olivar.es"));
    // The row read again: what the other wrote is shown, what this one typed stays.
    EXPECT_EQ(b.texto("NOMBRE"), QStringLiteral("ANA MARÍA"));
    EXPECT_EQ(b.texto("MAIL"), QStringLiteral("ana.b@olivar.es"));
    EXPECT_TRUE(b.q.updatesPending());
    // Saved again, knowingly: it is written over.
    b.graba();
    EXPECT_EQ(leido("MAIL").toString(), QStringLiteral("ana.b@olivar.es"));
    EXPECT_EQ(leido("NOMBRE").toString(), QStringLiteral("ANA MARÍA"));
}

TEST_F(DosPuestos, CambiosEnColumnasDistintasDeUnaFilaSeGuardanLosDos)
{
    Puesto a(bases.ficheroDatos()), b(bases.ficheroDatos());
    a.teclea("MOVIL", QStringLiteral("600111222"));
    b.teclea("MAIL", QStringLiteral("ana@olivar.es"));
    a.graba();
    b.graba();
    EXPECT_EQ(leido("MOVIL").toString(), QStringLiteral("600111222"));
    EXPECT_EQ(leido("MAIL").toString(), QStringLiteral("ana@olivar.es"));
    EXPECT_EQ(leido("NOMBRE").toString(), QStringLiteral("ANA"));
}

// Each kind of column is checked against what was read: an empty one, a number, a date,
// a text blob.
struct CasoColumna {
    const char *nombre;
    const char *columna;
    const char *delOtro;  // what the other workstation wrote, as SQL
    QVariant tecleado;
};
void PrintTo(const CasoColumna &c, std::ostream *os) { *os << c.nombre; }

class ColumnaCambiadaEnOtroPuesto : public DosPuestos, public ::testing::WithParamInterface<CasoColumna> {};

TEST_P(ColumnaCambiadaEnOtroPuesto, NoSeGrabaEncimaSinAvisar)
{
    const CasoColumna &c = GetParam();
    Puesto b(bases.ficheroDatos());
    {
        Tercero otro(bases.ficheroDatos());
        prueba::ejecutaSql(otro.bd, QStringLiteral("UPDATE T SET %1 = %2 WHERE ID = 1").arg(c.columna, c.delOtro));
    }
    const QVariant delOtro = leido(c.columna);
    b.teclea(c.columna, c.tecleado);
    EXPECT_THROW(b.graba(), DbError);
    EXPECT_EQ(leido(c.columna), delOtro);
    b.graba();
    EXPECT_NE(leido(c.columna), delOtro);
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, ColumnaCambiadaEnOtroPuesto,
    ::testing::Values(CasoColumna{"UnaVaciaQueOtroRellena", "MOVIL", "'600111222'", QStringLiteral("699000000")},
                      CasoColumna{"UnImporte", "IMPORTE", "50", 45.25},
                      CasoColumna{"UnaFecha", "FECHA", "'15.03.2024'", QDateTime(QDate(2024, 4, 1), QTime())},
                      CasoColumna{"UnTextoLargo", "NOTAS", "'socia de honor'", QStringLiteral("socia desde 2024")},
                      CasoColumna{"UnaQueOtroVacia", "NOMBRE", "NULL", QStringLiteral("ANA MARÍA")}),
    [](const ::testing::TestParamInfo<CasoColumna> &i) { return std::string(i.param.nombre); });

TEST_F(DosPuestos, UnaEdicionAbiertaSeGrabaCuandoElServidorVuelve)
{
    Puesto a(bases.ficheroDatos());
    a.q.edit();
    a.q.fieldByName("MOVIL").setValue(QStringLiteral("600111222"));
    servidor().detiene();
    a.q.post();
    for (int intento = 0; intento < 2; ++intento) {  // while it is down, every try says so
        try {
            a.q.applyUpdates();
            FAIL() << "nothing can be written with the server down";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost());
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Se ha perdido la conexión con el servidor de datos")))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1Char('\n'))) << "the library's text on a line of its own";
        }
        EXPECT_EQ(a.texto("MOVIL"), QStringLiteral("600111222"));
        EXPECT_TRUE(a.q.updatesPending());
    }
    servidor().sigue();
    a.graba();
    EXPECT_EQ(leido("MOVIL").toString(), QStringLiteral("600111222"));
    // Other commands work again too, on the same attachment.
    Query otra(&a.bd, &a.tr);
    otra.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    otra.open();
    EXPECT_EQ(otra.field(0).asInteger(), 1);
}

TEST_F(DosPuestos, LoEscritoSinConfirmarVuelveAQuedarPendienteSiElServidorSeVa)
{
    Puesto a(bases.ficheroDatos());
    a.teclea("MOVIL", QStringLiteral("600111222"));
    a.q.applyUpdates();  // written in the transaction, not committed yet
    EXPECT_FALSE(a.q.updatesPending());
    servidor().detiene();
    EXPECT_THROW(a.tr.commitRetaining(), DbError);
    EXPECT_TRUE(a.q.updatesPending());
    servidor().sigue();
    EXPECT_TRUE(leido("MOVIL").isNull());  // the server rolled it back
    a.graba();
    EXPECT_EQ(leido("MOVIL").toString(), QStringLiteral("600111222"));
}

}  // namespace
