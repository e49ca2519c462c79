// The attendance and vote rows the database gives an assembly, and its debtors.
#include "CicloTest.h"

using prueba::CicloTest;

namespace {

// Adds helpers to the collection-cycle fixture that create an assembly and its voting items with
// plain SQL and read back the rows the database derives from them.
class AsambleaTest : public CicloTest {
protected:
    // An assembly of association 1 on that date; its code.
    int asamblea(const QString &fecha)
    {
        // The code is taken from the generator first so the helper can return it; the attendance
        // and vote rows the tests check are not written here but appear once this row and the
        // items are inserted.
        const int codigo = entero(QStringLiteral("SELECT GEN_ID(GEN_ASAMBLEA, 1) FROM RDB$DATABASE"));
        sql(QStringLiteral("INSERT INTO ASAMBLEA (CODCOMUNIDAD, CODIGO, TIPO, FECHA, LUGAR, HORA1) "
                           "VALUES (1, %1, 'ORDINARIA', '%2', 'SALON', '18:00')")
                .arg(codigo)
                .arg(fecha));
        return codigo;
    }
    void punto(int asamblea, int numero)
    {
        sql(QStringLiteral("INSERT INTO ASAMBLEA_VOTACIONES (CODCOMUNIDAD, CODASAMBLEA, CODVOTACION, NOMBRE) "
                           "VALUES (1, %1, %2, 'CUENTAS')")
                .arg(asamblea)
                .arg(numero));
    }
    // "member:property:weight" per vote row of the item, in row-number order.
    QString votos(int asamblea, int numero)
    {
        db::Query q(&bd());
        // Besides building the text, each row is checked: CODVOTO runs 1, 2, 3 in order, VOTO is
        // still "-", and PROPIETARIO is filled in.
        q.setSql(QStringLiteral("SELECT CODVOTO, CODCLIENTE, TRIM(DEPARTAMENTO), COEFICIENTE, VOTO, PROPIETARIO "
                                "FROM ASAMBLEA_VOTOS WHERE CODCOMUNIDAD = 1 AND CODASAMBLEA = %1 AND CODVOTACION = %2 "
                                "ORDER BY CODVOTO")
                     .arg(asamblea)
                     .arg(numero));
        QStringList l;
        int esperado = 1;
        for (q.open(); !q.eof(); q.next()) {
            EXPECT_EQ(q.field(0).asInteger(), esperado++) << "numbered from 1";
            EXPECT_EQ(q.field(4).asString(), "-");
            EXPECT_FALSE(q.field(5).asString().isEmpty());
            // The weight goes through QString::arg(double), so 3.25 prints as "3.25" and 0 as "0".
            l << QStringLiteral("%1:%2:%3").arg(q.field(1).asInteger()).arg(q.field(2).asString()).arg(q.field(3).asDouble());
        }
        // Sorting makes the text independent of which member received which vote number.
        l.sort();
        return l.join(' ');
    }
    int asistencias(int asamblea)
    {
        // Counts every attendance row of the assembly, with no association filter.
        return entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1").arg(asamblea));
    }
    QString deudores(int asamblea)
    {
        db::Query q(&bd());
        q.setSql(QStringLiteral("SELECT APEYNOM, SALDO_PENDIENTE FROM ASAMBLEA_PENDIENTES "
                                "WHERE CODASAMBLEA = %1 AND CODCOMUNIDAD = 1 ORDER BY APEYNOM")
                     .arg(asamblea));
        QStringList l;
        // Names are trimmed and rows are joined with "; "; no rows give an empty string.
        for (q.open(); !q.eof(); q.next())
            l << QStringLiteral("%1=%2").arg(q.field(0).asString().trimmed()).arg(q.field(1).asDouble());
        return l.join(QStringLiteral("; "));
    }
    void rellenaPendientes(int asamblea, const QDate &fecha)
    {
        // Each call refills the debtor list of the assembly up to fecha; the last test shows that
        // repeated calls replace the rows.
        ejecuta("RELLENA_ASAMPEND", {{"CODASAMBLEA", asamblea}, {"CODCOMUNIDAD", 1}, {"FECHA", fecha}});
    }
};

TEST_F(AsambleaTest, UnaAsambleaNuevaListaACadaSocioSinAsistirConSusAcciones)
{
    sql(QStringLiteral("UPDATE CLIENTES SET ACCIONES = 2.5 WHERE CODIGO = 101"));
    const int a = asamblea(QStringLiteral("01.03.2020"));
    // All three members of the association are listed, every one absent and without a
    // representative.
    EXPECT_EQ(asistencias(a), 3);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND ASISTE = 'N' "
                                    "AND REPRESENTANTE IS NULL")
                         .arg(a)),
              3);
    // The weight is the member's shares: the 2.5 set just above for 101.
    EXPECT_EQ(valor(QStringLiteral("SELECT COEFICIENTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 101")
                        .arg(a))
                  .toDouble(),
              2.5);
    EXPECT_EQ(valor(QStringLiteral("SELECT COEFICIENTE FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 102")
                        .arg(a))
                  .toDouble(),
              0.0)
        << "no shares: weight 0";
    EXPECT_EQ(texto(QStringLiteral("SELECT NIF FROM ASAMBLEA_ASISTENCIAS WHERE CODASAMBLEA = %1 AND CODCLIENTE = 103").arg(a)),
              "34567890V");
}

TEST_F(AsambleaTest, UnPuntoNuevoDaUnVotoPorPropiedadOUnoPorSocioSinPropiedades)
{
    sql(QStringLiteral("UPDATE CLIENTES SET ACCIONES = 4 WHERE CODIGO = 103"));
    sql(QStringLiteral("INSERT INTO INMUEBLES (CODIGO, CODCLIENTE, CODCOMUNIDAD, DEPARTAMENTO, COEFICIENTE) "
                       "VALUES (1, 101, 1, '1A', 3.25)"));
    sql(QStringLiteral("INSERT INTO INMUEBLES (CODIGO, CODCLIENTE, CODCOMUNIDAD, DEPARTAMENTO, COEFICIENTE) "
                       "VALUES (2, 101, 1, 'LOCAL 2', 1.5)"));
    const int a = asamblea(QStringLiteral("01.03.2020"));
    punto(a, 1);
    // 101 owns two properties and gets one row for each, with that property's department and
    // coefficient; 102 and 103 own none and get one row each, weighted by their shares: 4 for 103
    // and 0 for 102.
    EXPECT_EQ(votos(a, 1), "101:1A:3.25 101:LOCAL 2:1.5 102:2:0 103:3:4");
    punto(a, 2);
    EXPECT_EQ(votos(a, 2), votos(a, 1)) << "every item numbers its own rows from 1";
}

TEST_F(AsambleaTest, ElSocioQueEntraSeApuntaALasAsambleasFuturasNoALasPasadas)
{
    const int pasada = asamblea(QStringLiteral("01.03.2020"));
    punto(pasada, 1);
    // An assembly dated today does not count as past: the new member joins it, giving 4 rows,
    // while the 2020 one keeps 3.
    const int hoy = asamblea(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    const int futura = asamblea(QDate::currentDate().addDays(30).toString(QStringLiteral("dd.MM.yyyy")));
    punto(futura, 1);
    punto(futura, 2);
    prueba::ciclo::creaSocio(bd(), 104, 1, QStringLiteral("4"), QStringLiteral("DIAZ SOLA, PEDRO"),
                             QStringLiteral("45678901G"), "", "", "", "", "", "");
    EXPECT_EQ(asistencias(pasada), 3);
    EXPECT_EQ(asistencias(hoy), 4);
    EXPECT_EQ(asistencias(futura), 4);
    // The new member gets a row on every item of the future assembly, item 2 included, with the
    // text "4" passed to creaSocio in the department place.
    EXPECT_EQ(votos(futura, 2), "101:1:0 102:2:0 103:3:0 104:4:0");
    EXPECT_EQ(votos(pasada, 1), "101:1:0 102:2:0 103:3:0");

    // Leaving and coming back does not list the member twice.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHABAJA = '30.06.2025' WHERE CODIGO = 104"));
    sql(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 104"));
    sql(QStringLiteral("UPDATE CLIENTES_H SET FECHABAJA = NULL WHERE CODIGO = 104"));
    sql(QStringLiteral("DELETE FROM CLIENTES_H WHERE CODIGO = 104"));
    // Neither the leave, the deletion nor clearing the leave in CLIENTES_H adds or removes a row:
    // the count is still 4 and 104 appears once.
    EXPECT_EQ(asistencias(futura), 4);
    EXPECT_EQ(votos(futura, 1), "101:1:0 102:2:0 103:3:0 104:4:0");
}

TEST_F(AsambleaTest, BorrarUnaAsambleaNoDejaNada)
{
    // A remittance is needed so that RELLENA_ASAMPEND has receipts to list before the delete.
    generaRemesa();
    const int a = asamblea(QStringLiteral("01.04.2025"));
    punto(a, 1);
    rellenaPendientes(a, QDate(2025, 4, 1));
    // sql returns the number of rows affected, so 1 means only the assembly row itself was
    // deleted.
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM ASAMBLEA WHERE CODIGO = %1").arg(a)), 1);
    for (const char *tabla : {"ASAMBLEA_VOTACIONES", "ASAMBLEA_VOTOS", "ASAMBLEA_PENDIENTES"})
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODASAMBLEA = %2").arg(tabla).arg(a)), 0) << tabla;
    EXPECT_EQ(asistencias(a), 0);
}

TEST_F(AsambleaTest, LosDeudoresSonLosRecibosPendientesHastaLaFechaYRellenarDosVecesDaLoMismo)
{
    const int remesa = generaRemesa();  // issued 05.03.2025: 42.50, 42.50 and 30
    cobraAMano(recibo(101, remesa), 42.5, QDate(2025, 3, 20));           // paid
    cobraAMano(recibo(102, remesa), 10, QDate(2025, 3, 20));             // 32.50 left
    // Dropping 103's receipt on the assembly date keeps it off the list, which leaves only the
    // partly paid receipt: 42.50 − 10 = 32.5.
    sql(QStringLiteral("UPDATE VOLUNTA SET FECHABAJA = '01.04.2025', MOTIVOBAJA = 'X' WHERE CODCLIENTE = 103"));
    const int a = asamblea(QStringLiteral("01.04.2025"));

    rellenaPendientes(a, QDate(2025, 4, 1));
    EXPECT_EQ(deudores(a), "BENITEZ RUIZ, LUIS=32.5");
    rellenaPendientes(a, QDate(2025, 4, 1));
    EXPECT_EQ(deudores(a), "BENITEZ RUIZ, LUIS=32.5") << "replaced, not added";

    // A receipt issued later than the date does not count; one issued that day does.
    rellenaPendientes(a, QDate(2025, 3, 4));
    // 04.03.2025 is the day before the remittance was issued, so no receipt qualifies yet.
    EXPECT_EQ(deudores(a), "");
    rellenaPendientes(a, QDate(2025, 3, 5));
    // On 05.03.2025 itself the receipt counts, so the date bound is inclusive.
    EXPECT_EQ(deudores(a), "BENITEZ RUIZ, LUIS=32.5");
}

}  // namespace
