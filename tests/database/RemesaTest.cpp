// Generating a remittance's receipts and deleting a remittance.
#include <QSet>
#include <string>

#include "CicloTest.h"

using prueba::CicloTest;

// Generating a remittance gives members 101 to 103 one receipt each. The receipts are 4250 + 4250
// + 3000 cents, so the remittance total is 11500, the figure checked below.
TEST_F(CicloTest, GenerarRemesaEscribeUnReciboPorSocioConSusLineas)
{
    const int remesa = generaRemesa();

    // Three receipts, one per member of the fixture. No member is left out and none gets two.
    EXPECT_EQ(entero(QStringLiteral("SELECT NUMERORECIBOS FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 3);
    EXPECT_EQ(centimos(QStringLiteral("SELECT EUROTOTAL FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 11500);
    EXPECT_EQ(texto(QStringLiteral("SELECT APLICADO_DOMI FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), "N")
        << "inserted with NULL";

    // Priced from the active concepts only: 30 + 12.50, or 30 where the second is 0.
    struct Caso {
        int socio;
        qint64 importe;
        int lineas;
    } casos[] = {{101, 4250, 2}, {102, 4250, 2}, {103, 3000, 1}};
    // Each receipt has amount and principal equal, nothing paid, one ATRIVAR_R line per concept
    // that gets a price, and an account split that adds back to the receipt amount.
    for (const Caso &c : casos) {
        const int r = recibo(c.socio, remesa);
        ASSERT_GT(r, 0) << c.socio;
        EXPECT_EQ(centimos(QStringLiteral("SELECT EUROIMPORTE FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), c.importe);
        EXPECT_EQ(centimos(QStringLiteral("SELECT EUROPRINCIPAL FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)), c.importe);
        EXPECT_EQ(pagado(r), 0);
        // Members 101 and 102 get two lines (30 + 12.50). Member 103's second concept is 0, so it
        // writes no line and leaves one.
        EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODRECAUDACION = %1").arg(r)), c.lineas);
        EXPECT_EQ(centimos(QStringLiteral("SELECT SUM(G.EUROIMPORTE) FROM ATRIVAR_GASTOS G "
                                          "JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R WHERE R.CODRECAUDACION = %1")
                               .arg(r)),
                  c.importe)
            << "the split by account adds up to the receipt";
    }
    // Member 101's line for concept 2 goes to account 7590001, described as ACTIVIDADES.
    const int r101 = recibo(101, remesa);
    EXPECT_EQ(texto(QStringLiteral("SELECT G.CUENTACONTABLE || '/' || G.DESCRIPCION FROM ATRIVAR_GASTOS G "
                                   "JOIN ATRIVAR_R R ON R.CODTRIVAR_R = G.CODTRIVAR_R "
                                   "WHERE R.CODRECAUDACION = %1 AND R.CODCONCEPTO = 2").arg(r101)),
              "7590001/ACTIVIDADES");
    // Concept 3 is inactive, so no receipt of the remittance has a line for it.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM ATRIVAR_R WHERE CODCONCEPTO = 3")), 0) << "inactive concept";

    // The member's data as they were, with the remittance's dates.
    db::Query q(&bd());
    // Member 101's receipt is read whole through a bound parameter, so every copied field can be
    // compared by name below.
    q.setSql(QStringLiteral("SELECT * FROM VOLUNTA WHERE CODRECAUDACION = :R"));
    q.paramByName(QStringLiteral("R")).setValue(r101);
    q.open();
    // The mandate reference is read from the member rather than written out here. The test only
    // needs the receipt to carry the same value.
    const QString refMandato = texto(QStringLiteral("SELECT REFDOMICI FROM CLIENTES WHERE CODIGO = 101"));
    EXPECT_FALSE(refMandato.isEmpty()) << "a domiciled member gets a mandate reference";
    // The expected values are compared as strings, so CODCUENTACOBRO 1 and MESEMISION 3 match
    // their text forms. Month 3 and year 2025 come from the remittance's emission date.
    const std::pair<const char *, QVariant> copiados[] = {
        {"APEYNOM", "ALONSO PEREZ, ANA"}, {"NIF", "12345678Z"}, {"DIR", "MAYOR"}, {"POBLACION", "SEVILLA"},
        {"CODPOSTAL", "41001"}, {"PAIS", "ESPAÑA"}, {"DEPARTAMENTO", "1"}, {"DESCOMUNIDAD", "ASOCIACION DE PRUEBA"},
        {"CODCUENTACOBRO", 1}, {"IBAN", "ES24"}, {"BANCO", "2100"}, {"SUCURSAL", "3000"}, {"DC", "16"},
        {"CUENTA", "1234567890"}, {"CUENTA3", "7890"}, {"TITULAR", "ALONSO PEREZ, ANA"}, {"REFDOMICI", refMandato},
        {"MESEMISION", 3}, {"ANOEMISION", 2025}, {"DEVUELTO", "N"},
    };
    for (const auto &[campo, esperado] : copiados)
        EXPECT_EQ(q.fieldByName(QString::fromLatin1(campo)).asString(), esperado.toString()) << campo;
    // The charge date on the receipt is the fixture's kCargo, not today's date.
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHACARGO")).asDate(), kCargo);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("TITULAR")).asString().size() > 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT TITULAR FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(recibo(103, remesa))), "")
        << "no holder without a bank";

    // What the receipts owe is pending in the association's figures, once: a receipt
    // written directly (the one-off receipt raises the figure itself) adds nothing.
    EXPECT_EQ(saldoPendiente(), 11500);
    sql(QStringLiteral("INSERT INTO VOLUNTA (CODCLIENTE, CODCOMUNIDAD, CODREMESAS, EUROIMPORTE) VALUES (103, 1, %1, 50)")
            .arg(remesa));
    // Still 11500 and not 16500, which is what adding the directly written receipt's 50 euros
    // (5000 cents) would give.
    EXPECT_EQ(saldoPendiente(), 11500);
}

// Two remittances give six receipts. Every reference is ten digits, fits a signed 32-bit integer,
// carries its mod 97 check and differs from the other five.
TEST_F(CicloTest, LasReferenciasSonNumericasUnicasYConSuControl)
{
    generaRemesa();
    generaRemesa();
    db::Query q(&bd());
    q.setSql(QStringLiteral("SELECT REFRECIBO, DCREFRECI FROM VOLUNTA"));
    q.open();
    ASSERT_EQ(q.recordCount(), 6);
    QSet<QString> vistas;
    for (; !q.eof(); q.next()) {
        const QString ref = q.field(0).asString();
        bool numero = false;
        const qint64 n = ref.toLongLong(&numero);
        EXPECT_TRUE(numero && ref.size() == 10) << qPrintable(ref);
        EXPECT_LE(n, 2147483647LL) << "fits the 32-bit conversion of the receipt print";
        // For 1000000027 the check works out to 12, as the next test lists. n stays under 2^31, so
        // n * 100 cannot overflow a 64-bit integer.
        const qint64 control = 98 - (n * 100) % 97;
        // A check below 10 is padded with a leading zero, so 2 is stored as "02".
        EXPECT_EQ(q.field(1).asString(), QStringLiteral("%1").arg(control, 2, 10, QLatin1Char('0')));
        vistas.insert(ref);
    }
    // Six distinct strings in the set means no reference repeats across the two remittances.
    EXPECT_EQ(vistas.size(), 6);
}

// 98 - (x mod 97) ranges from 2 to 98. The cases reach every one-digit result, so padding to two
// digits is exercised.
TEST_F(CicloTest, ElControlDeLaReferenciaSiempreTieneDosCifras)
{
    // References whose mod 97-10 check is each value from 02 to 11, and a few above.
    const struct {
        qint64 referencia;
        const char *control;
    } casos[] = {{1000000027, "12"}, {1000000028, "09"}, {1000000029, "06"}, {1000000030, "03"},
                 {1000000031, "97"}, {1000000059, "13"}, {1000000060, "10"}, {1000000061, "07"},
                 {1000000062, "04"}, {1000000063, "98"}, {1000000079, "50"}, {1000000092, "11"},
                 {1000000093, "08"}, {1000000094, "05"}, {1000000095, "02"}};
    db::Query q(&bd());
    q.setSql(QStringLiteral("SELECT REFRECIBO, DCREFRECI FROM VOLUNTA WHERE CODRECAUDACION = :R"));
    for (const auto &c : casos) {
        // The next reference VOLUNTA_BI takes is the one of the case.
        const qint64 actual = valor(QStringLiteral("SELECT GEN_ID(GEN_REFRECIBO, 0) FROM RDB$DATABASE")).toLongLong();
        // The generator is moved to one below the case's offset from 1000000000. For example, from
        // 5 toward 1000000027 it moves by 21 to 26, so the insert's single step yields 27.
        valor(QStringLiteral("SELECT GEN_ID(GEN_REFRECIBO, %1) FROM RDB$DATABASE").arg(c.referencia - 1000000000 - actual - 1));
        // CODRECAUDACION is given the same offset, so the row can be found again by that number.
        sql(QStringLiteral("INSERT INTO VOLUNTA (CODRECAUDACION, CODCOMUNIDAD, APEYNOM) VALUES (%1, 1, 'SUELTO')")
                .arg(c.referencia - 1000000000));
        q.paramByName(QStringLiteral("R")).setValue(int(c.referencia - 1000000000));
        q.open();
        EXPECT_EQ(q.field(0).asString().toStdString(), std::to_string(c.referencia));
        const QString control = q.field(1).asString();
        EXPECT_EQ(control.toStdString(), c.control) << c.referencia;
        // Appending the two check digits to the reference must leave remainder 1 mod 97. For
        // example, 100000002712 mod 97 is 1.
        EXPECT_EQ((c.referencia * 100 + control.toInt()) % 97, 1) << c.referencia << " " << qPrintable(control);
        // The query is closed so the next case's open runs again with the new parameter.
        q.close();
    }
}

// Deleting a remittance must take its receipts, lines and payments with it, and reverse every
// payment in the bank account.
TEST_F(CicloTest, BorrarLaRemesaSeLlevaRecibosLineasYCobros)
{
    const int remesa = generaRemesa();
    const int r = recibo(101, remesa);
    // Two manual payments, of 10 and 20, are made on different days, so member 101's receipt has
    // two payment rows.
    cobraAMano(r, 10, kEmision);
    cobraAMano(r, 20, kEmision.addDays(1));

    // The remittance window's delete: ELIMINACOBRO until nothing is paid, with a bound
    // that the procedure makes unnecessary (each call lowers what is paid or raises).
    int llamadas = 0;
    while (pagado(r) > 0 && llamadas < 10) {
        ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", r}, {"IFECHA", QDate::currentDate()}});
        ++llamadas;
    }
    // Two calls, one per payment row: each call takes back one payment.
    EXPECT_EQ(llamadas, 2);
    EXPECT_FALSE(errorDe([&] { ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", r}, {"IFECHA", QDate::currentDate()}}); })
                     .isEmpty())
        << "nothing paid any more: the call raises instead of looping";

    // A paid amount written without payment rows (by a program of old, which kept the
    // association's figures too) is cleared in one call.
    const int sinFilas = recibo(103, remesa);
    // A paid amount of 20 is set with no payment rows behind it.
    sql(QStringLiteral("UPDATE VOLUNTA SET AEUROIMPORTE = 20, AEUROPRINCIPAL = 20 WHERE CODRECAUDACION = %1").arg(sinFilas));
    // The pending figure is lowered by 20 as well, so it matches what was set as paid.
    ejecuta("SUMA_SALDO_PENDIENTE", {{"CODCOMUNIDAD", 1}, {"IMPORTE", prueba::ciclo::euros(-20)}});
    ejecuta("ELIMINACOBRO", {{"ICODRECAUDACION", sinFilas}, {"IFECHA", QDate::currentDate()}});
    EXPECT_EQ(pagado(sinFilas), 0);

    cobraAMano(recibo(102, remesa), 15, kEmision);  // a paid receipt deleted directly
    // The delete returns the number of rows it removed: the one remittance.
    EXPECT_EQ(sql(QStringLiteral("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)), 1);

    // None of these dependent tables may keep a row after the remittance goes.
    const char *const restos[] = {
        "SELECT COUNT(*) FROM VOLUNTA",
        "SELECT COUNT(*) FROM ATRIVAR_R",
        "SELECT COUNT(*) FROM ATRIVAR_GASTOS",
        "SELECT COUNT(*) FROM COBRO_BASE",
        "SELECT COUNT(*) FROM COBRO_BASE_MVTO",
        "SELECT COUNT(*) FROM VOLUNTA_HISTORICO",
    };
    for (const char *consulta : restos)
        EXPECT_EQ(entero(QString::fromLatin1(consulta)), 0) << consulta;
    EXPECT_EQ(saldoPendiente(), 0);
    // Every payment was reversed in the bank account: back to the opening balance.
    ejecuta("ACTUALIZA_CUENTAS2", {{"CODCUENTACLIENTE", 1}});
    // The opening balance of 10000 cents is back once the account is recomputed.
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 1")), 10000);
    // Three reversals: the payments of 10 and 20 on 101 and of 15 on 102. The amount written
    // without rows has no movement to reverse.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'ANULACION'")), 3);
}

// A remittance that a closed settlement refers to cannot be deleted.
TEST_F(CicloTest, NoSeBorraUnaRemesaConRecibosEnUnCierre)
{
    const int remesa = generaRemesa();
    // Settlement 1 covers all of 2025 and is marked closed ('S').
    sql(QStringLiteral("INSERT INTO LIQUIDACIONES (CODIGO, CODCOMUNIDAD, FECHAINICIO, FECHAFIN, CERRADA) "
                       "VALUES (1, 1, '01.01.2025', '31.12.2025', 'S')"));
    sql(QStringLiteral("INSERT INTO LIQUIDACIONES_VOLUNTA (CODIGOLIQUIDACION, CODRECAUDACION, CODREMESAS, EUROIMPORTE) "
                       "VALUES (1, 999, %1, 10)").arg(remesa));
    // The refusal names the year-end closing, and all three receipts remain.
    EXPECT_TRUE(errorDe([&] { sql(QStringLiteral("DELETE FROM REMESAS WHERE CODREMESAS = %1").arg(remesa)); })
                    .contains(QStringLiteral("cierre de ejercicio")));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM VOLUNTA")), 3);
}
