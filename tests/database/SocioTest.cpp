// Members leaving and coming back, the fee table, and the opening of a bank account.
#include "CicloTest.h"

using prueba::CicloTest;

// A member who leaves moves with their data to CLIENTES_H while their receipts stay. Clearing the
// date and deleting from CLIENTES_H brings them back. Deleting from CLIENTES_H with the date still
// set removes them for good.
TEST_F(CicloTest, ElSocioQueSeVaPasaAlHistoricoConSusRecibosYVuelve)
{
    const int remesa = generaRemesa();
    // A section link is added, to show whether it survives leaving and coming back.
    sql(QStringLiteral("INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '1', 'SENDERISMO')"));
    sql(QStringLiteral("INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (101, 1)"));
    // The concatenation captures the member's name, tax ID, bank data, mandate reference and
    // accounting account as one string to compare after each move.
    const QString antes = texto(QStringLiteral("SELECT APEYNOM || NIF || BANCO || CUENTA || REFDOMICI || CUENTACONTA "
                                               "FROM CLIENTES WHERE CODIGO = 101"));

    // Leaving, as the members window does it: the date, then the delete.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHABAJA = '30.06.2025' WHERE CODIGO = 101"));
    // The delete reports one row, yet the data is kept in CLIENTES_H, as the next checks show.
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 101")), 1);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 101")), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT APEYNOM || NIF || BANCO || CUENTA || REFDOMICI || CUENTACONTA "
                                   "FROM CLIENTES_H WHERE CODIGO = 101")),
              antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT FECHABAJA FROM CLIENTES_H WHERE CODIGO = 101")).toDateTime().date(),
              QDate(2025, 6, 30));
    // The member's single receipt from the remittance is still there after they leave.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA WHERE CODCLIENTE = 101")), 1) << "receipts stay";
    EXPECT_EQ(recibo(101, remesa) > 0, true);

    // The fee table forgets the member at its next update; the receipts are not touched.
    ejecuta("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    // After the update, the member has no rows left in the fee table.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODSOCIO = 101")), 0);

    // Restoring, as the former-members window does it.
    sql(QStringLiteral("UPDATE CLIENTES_H SET FECHABAJA = NULL WHERE CODIGO = 101"));
    sql(QStringLiteral("DELETE FROM CLIENTES_H WHERE CODIGO = 101"));
    EXPECT_EQ(texto(QStringLiteral("SELECT APEYNOM || NIF || BANCO || CUENTA || REFDOMICI || CUENTACONTA "
                                   "FROM CLIENTES WHERE CODIGO = 101")),
              antes);
    EXPECT_TRUE(valor(QStringLiteral("SELECT FECHABAJA FROM CLIENTES WHERE CODIGO = 101")).isNull());
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_H")), 0);
    // The section link was kept while the member was away.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_SECCIONES WHERE CODCLIENTE = 101")), 1);

    // Leaving again: while the former member has a receipt, the delete for good is refused
    // and says so; once the receipt is gone, it takes the sections too.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHABAJA = '01.07.2025' WHERE CODIGO = 101"));
    sql(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 101"));
    // The refusal counts the receipts still pending: here 1.
    EXPECT_TRUE(errorDe([&] { sql(QStringLiteral("DELETE FROM CLIENTES_H WHERE CODIGO = 101")); })
                    .contains(QStringLiteral("El antiguo socio tiene 1 recibo pendiente")));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_H WHERE CODIGO = 101")), 1);
    sql(QStringLiteral("DELETE FROM VOLUNTA WHERE CODCLIENTE = 101"));
    sql(QStringLiteral("DELETE FROM CLIENTES_H WHERE CODIGO = 101"));
    // The member is not put back into CLIENTES, because the leaving date was still set.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 101")), 0);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES_SECCIONES")), 0);
}

// A former member whose category was deleted meanwhile can still be restored. They come back with
// a null category.
TEST_F(CicloTest, RecuperarUnSocioCuyaCategoriaYaNoExiste)
{
    sql(QStringLiteral("INSERT INTO TIPO_CATEGORIA (CODIGO, DESCRIPCION) VALUES (5, 'JUVENIL')"));
    // Member 103 gets category 5 and a leaving date, so the delete moves them to CLIENTES_H with
    // that category.
    sql(QStringLiteral("UPDATE CLIENTES SET CODTIPO_CATEGORIA = 5, FECHABAJA = '30.06.2025' WHERE CODIGO = 103"));
    sql(QStringLiteral("DELETE FROM CLIENTES WHERE CODIGO = 103"));
    // Category 5 is deleted while its only member sits in CLIENTES_H.
    sql(QStringLiteral("DELETE FROM TIPO_CATEGORIA WHERE CODIGO = 5"));
    sql(QStringLiteral("UPDATE CLIENTES_H SET FECHABAJA = NULL WHERE CODIGO = 103"));
    sql(QStringLiteral("DELETE FROM CLIENTES_H WHERE CODIGO = 103"));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 103")), 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODTIPO_CATEGORIA FROM CLIENTES WHERE CODIGO = 103")).isNull());
}

TEST_F(CicloTest, LaTablaDeImportesYLaCuotaDeCadaSocio)
{
    // One row per member and concept; a new member gets rows at 0.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTO_IMPORTES")), 9);
    prueba::ciclo::creaSocio(bd(), 104, 1, QStringLiteral("4"), QStringLiteral("DIAZ ROS, PAU"), QStringLiteral("45678901G"),
                             "", "", "", "", "", "");
    // Running the update twice checks it adds nothing a second time: 12 rows, not 15.
    ejecuta("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    ejecuta("ACTUALIZA_TABLAIMP", {{"CODCOMUNIDAD", 1}});
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTO_IMPORTES")), 12);
    EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(EUROCONCEPTO) FROM COMUNIDAD_CONCEPTO_IMPORTES WHERE CODSOCIO = 104")), 0);

    // The member's fee is the sum over the active concepts.
    ejecuta("GRABA_CUOTA_365", {{"CODCOMUNIDAD", 1}});
    struct Caso {
        int socio;
        qint64 cuota;
    } casos[] = {{101, 4250}, {102, 4250}, {103, 3000}, {104, 0}};
    for (const Caso &c : casos)
        EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM CLIENTES WHERE CODIGO = %1").arg(c.socio)), c.cuota)
            << c.socio;
    // With concept 2 inactive, member 101's fee drops from 4250 to 3000.
    sql(QStringLiteral("UPDATE COMUNIDAD_CONCEPTOS SET ACTIVO = 'N' WHERE CODIGO = 2"));
    ejecuta("GRABA_CUOTA_365", {{"CODCOMUNIDAD", 1}});
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM CLIENTES WHERE CODIGO = 101")), 3000);

    // A deleted concept takes its rows with it.
    sql(QStringLiteral("DELETE FROM COMUNIDAD_CONCEPTOS WHERE CODIGO = 3"));
    // Deleting concept 3 removes its four rows, one per member: 12 goes down to 8.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUNIDAD_CONCEPTO_IMPORTES")), 8);
    // The procedure returns the next concept code in its CODIGO parameter. With concepts 1 and 2
    // left, it gives 3 again.
    auto nuevo = ejecuta("CODCOMUNIDAD_CONCEPTOS", {{"CODCOMUNIDAD", 1}});
    EXPECT_EQ(nuevo->paramByName(QStringLiteral("CODIGO")).asInteger(), 3);
}

// Creating an account writes its opening movement and an opening journal entry, and the sign of
// the balance chooses the column.
TEST_F(CicloTest, UnaCuentaNuevaAbreConSuMovimientoYSuAsiento)
{
    struct Caso {
        int cuenta;
        double saldo;
        qint64 debe, haber;
    } casos[] = {{11, -150, -15000, 0}, {12, 150, 0, 15000}, {13, 0, 0, 0}};
    for (const Caso &c : casos) {
        db::Query q(&bd());
        q.setSql(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SALDO_INICIAL) "
                                "VALUES (:C, 1, 'CAJA', 'CAJA', :S)"));
        q.paramByName(QStringLiteral("C")).setValue(c.cuenta);
        q.paramByName(QStringLiteral("S")).setValue(c.saldo);
        q.execSql();
        const QString donde = QStringLiteral(" WHERE CODCUENTACLIENTE = %1").arg(c.cuenta);
        EXPECT_EQ(texto(QStringLiteral("SELECT TIPOMVTO || '/' || REFRECIBO FROM COMUN_CUENTASCLIENTEMVTO") + donde),
                  "SALDO INICIAL/INICIO");
        // -150 * 100 is exactly -15000, so the conversion to whole cents loses nothing.
        EXPECT_EQ(centimos(QStringLiteral("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO") + donde),
                  qint64(c.saldo * 100));
        EXPECT_EQ(texto(QStringLiteral("SELECT CUENTACONTABLE || '/' || DESCRIPCION FROM CONTA_DIARIO") + donde),
                  "7510001/APERTURA INICIAL");
        EXPECT_EQ(centimos(QStringLiteral("SELECT DEBE FROM CONTA_DIARIO") + donde), c.debe);
        EXPECT_EQ(centimos(QStringLiteral("SELECT HABER FROM CONTA_DIARIO") + donde), c.haber);
    }
    // The opening balance edited later: the recomputation follows it.
    sql(QStringLiteral("UPDATE COMUN_CUENTASCLIENTEMVTO SET IMPORTE = 75 WHERE CODCUENTACLIENTE = 13"));
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 13")), "N");
    ejecuta("ACTUALIZA_CUENTAS", {{"CODCUENTACLIENTE", 13}});
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 13")), 7500);
    EXPECT_EQ(texto(QStringLiteral("SELECT ACTUALIZADA FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 13")), "S");
}

// The association's bank balance follows its accounts' movements: receipts do not change it, and
// adding or deleting an unused account does.
TEST_F(CicloTest, ElSaldoEnBancosDeLaAsociacionSigueASusCuentas)
{
    auto saldoEnBancos = [&] {
        return centimos(QStringLiteral("SELECT SALDOCUENTA FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1"));
    };
    // The bank balance is the accounts' movements, recomputed or not, before any receipt.
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});
    EXPECT_EQ(saldoEnBancos(), 10000);
    // Generating receipts changes what is pending, not what is in the bank.
    const int remesa = generaRemesa();
    EXPECT_EQ(saldoEnBancos(), 10000);
    EXPECT_EQ(saldoPendiente(), 11500);

    // A second account never used: deleting it takes it out of the bank balance.
    sql(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SALDO_INICIAL) "
                       "VALUES (2, 1, 'CAJA', 'CAJA', 50)"));
    // The new account's 50 euros bring the bank balance to 15000 cents, and deleting it takes them
    // off again.
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 2}});
    EXPECT_EQ(saldoEnBancos(), 15000);
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 2")), 1);
    EXPECT_EQ(saldoEnBancos(), 10000);

    // An account that has carried a payment keeps its movements.
    cobraAMano(recibo(101, remesa), 10, kEmision);
    // The refusal counts the account's movements.
    EXPECT_TRUE(errorDe([&] { sql(QStringLiteral("DELETE FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")); })
                    .contains(QStringLiteral("La cuenta tiene 1 movimiento, ")));
    // Both movements stay: the opening one and the payment.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE CODCUENTACLIENTE = 1")), 2);
}

// An association with receipts, payments and an advance delivery cannot be deleted, and the
// refused delete leaves every table as it was.
TEST_F(CicloTest, BorrarLaAsociacionConRecibosCobrosYEntregasSeRehusaYNoBorraNada)
{
    const int remesa = generaRemesa();
    cobraAMano(recibo(101, remesa), 10, kEmision);
    sql(QStringLiteral("INSERT INTO COMPENSACIONES (CODCOMUNIDAD, CODPROPIETARIO, FECHAENTREGA, IMPORTEENTREGA, COMENTARIO) "
                       "VALUES (1, 102, '01.01.2025', 50, 'ENTREGA')"));
    // Of member 102's 50 euro delivery, 42.5 is applied to their receipt through account 1.
    ejecuta("EJECUTA_COMPENSACION2", {{"CCODRECAUDACION", recibo(102, remesa)}, {"CODCUENTACOBRO", 1},
                                      {"SALDO", prueba::ciclo::euros(50)}, {"IMPORTE", prueba::ciclo::euros(42.5)}});
    const QString tablas[] = {"CLIENTES", "REMESAS", "VOLUNTA", "COBRO_BASE", "COMPENSACIONES", "COMPENSACIONES_DETALLE",
                              "COMUN_CUENTASCLIENTE", "COMUN_CUENTASCLIENTEMVTO", "COMUNIDAD_CONCEPTO_IMPORTES"};
    QList<int> antes;
    // Row counts are taken before the delete, so the refused delete can be shown to remove
    // nothing.
    for (const QString &t : tablas)
        antes << entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    // The third line of the error text carries the counts of what blocks the delete.
    EXPECT_EQ(errorDe([&] { sql(QStringLiteral("DELETE FROM COMUNIDAD WHERE CODIGO = 1")); }).section(QLatin1Char('\n'), 2, 2),
              QStringLiteral("La asociación tiene 3 recibos, 1 movimiento bancario y 1 entrega a cuenta: no se puede eliminar"));
    for (int i = 0; i < antes.size(); ++i)
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tablas[i])), antes[i]) << tablas[i].toStdString();
}

// An association with no money is deleted along with everything that depends on it.
TEST_F(CicloTest, BorrarLaAsociacionSinDineroSeLlevaLoQueDependeDeElla)
{
    // A remittance without receipts, a section, an empty second account: all the
    // association's own; a member with a leaving date who has not been deleted yet goes
    // with it, not into its former members.
    sql(QStringLiteral("INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, CODCOMUNIDAD, NUMERORECIBOS) VALUES (77, 'VACIA', 1, 0)"));
    sql(QStringLiteral("INSERT INTO SECCIONES (CODIGO, CUENTA, DESCRIPCION) VALUES (1, '1', 'SENDERISMO')"));
    sql(QStringLiteral("INSERT INTO CLIENTES_SECCIONES (CODCLIENTE, CODSECCION) VALUES (101, 1)"));
    sql(QStringLiteral("INSERT INTO COMUN_CUENTASCLIENTE (CODIGO, CODCOMUNIDAD, IBAN, BANCO, SALDO_INICIAL) "
                       "VALUES (2, 1, 'CAJA', 'CAJA', 0)"));
    // Member 103 has a leaving date but is still in CLIENTES.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHABAJA = '31.03.2025' WHERE CODIGO = 103"));
    // One association row is deleted.
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM COMUNIDAD WHERE CODIGO = 1")), 1);
    // CLIENTES_H is among the tables checked empty, so member 103 was removed rather than moved to
    // the former members.
    for (const char *tabla : {"CLIENTES", "CLIENTES_H", "CLIENTES_SECCIONES", "REMESAS", "COMUN_CUENTASCLIENTE",
                              "COMUN_CUENTASCLIENTEMVTO", "COMUN_CUENTASCLIENTE_CAMBIOS", "CONTA_DIARIO",
                              "COMUNIDAD_CONCEPTOS", "COMUNIDAD_CONCEPTO_IMPORTES", "CUENTAS_COMUNIDAD",
                              "SALDO_PENDIENTE_MVTO"})
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabla))), 0) << tabla;
}
