// The signature date of a direct-debit mandate: recorded on the day the program makes the
// mandate's reference, and kept, so that every file of that mandate writes the same date.
#include "CicloTest.h"
#include "support/Calendario.h"

using prueba::CicloTest;

namespace {

// A NULL column gives an invalid QDate, so a mandate with no date tests as !isValid(); otherwise
// only the date part of the timestamp is kept, so comparisons with prueba::hoy() ignore the time
// of day.
QDate Fecha(const QVariant &v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

// Adds to the cycle fixture two readers of one member's row in CLIENTES, keyed by CODIGO.
class Mandato : public CicloTest {
protected:
    QDate fechaSocio(int socio)
    {
        return Fecha(valor(QStringLiteral("SELECT FECHA_MANDATO FROM CLIENTES WHERE CODIGO = %1").arg(socio)));
    }
    // COALESCE turns a NULL REFDOMICI into an empty string, so a member with no reference yet
    // reads as isEmpty() rather than as a null value.
    QString referenciaSocio(int socio)
    {
        return texto(QStringLiteral("SELECT COALESCE(REFDOMICI, '') FROM CLIENTES WHERE CODIGO = %1").arg(socio));
    }
};

// Member 104 is created with every part of its account, and by the time it exists it must carry
// both a reference and today's date.
TEST_F(Mandato, UnSocioNuevoConCuentaFirmaHoySuMandato)
{
    prueba::ciclo::creaSocio(bd(), 104, 1, QStringLiteral("4"), QStringLiteral("CANO GIL, EVA"), QStringLiteral("34567890V"),
                     "ES91", "2100", "0418", "4502", "0005", "1332");
    EXPECT_FALSE(referenciaSocio(104).isEmpty());
    EXPECT_EQ(fechaSocio(104), prueba::hoy());
}

TEST_F(Mandato, UnSocioSinCuentaQueLaRecibeFirmaEseDia)
{
    // Member 103 of the fixture's data starts with neither reference nor date, which the test
    // asserts before giving it an account.
    ASSERT_TRUE(referenciaSocio(103).isEmpty());
    EXPECT_FALSE(fechaSocio(103).isValid());
    // Filling in the account parts with a plain UPDATE must be enough for the reference and the
    // date to appear.
    sql(QStringLiteral("UPDATE CLIENTES SET IBAN = 'ES91', BANCO = '2100', SUCURSAL = '0418', CUENTA1 = '4502', "
                       "CUENTA2 = '0005', CUENTA3 = '1332', DC = '45', CUENTA = '0200051332' WHERE CODIGO = 103"));
    EXPECT_FALSE(referenciaSocio(103).isEmpty());
    EXPECT_EQ(fechaSocio(103), prueba::hoy());
}

TEST_F(Mandato, LaFechaQueTraeElSocioSeRespetaYNoCambiaConOtrosDatos)
{
    // As the sample data brings its members: the mandate's date with the account.
    sql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOSOCIO, FECHAALTA, APEYNOM, NIF, DIRSIGLA, DIR, "
                       "DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, CODTIPOSOCIO, IBAN, BANCO, SUCURSAL, CUENTA1, "
                       "CUENTA2, CUENTA3, DC, CUENTA, TITULAR, CUENTACONTA, EUROCUOTA, REGIMENIVA, FECHA_MANDATO) "
                       "VALUES (105, 1, '5', '15.01.2020', 'DIAZ MORA, JUAN', '45678901G', 'CL', 'MAYOR', '5', '', '', "
                       "'SEVILLA', '41001', 'SEVILLA', 'ESPAÑA', 1, 'ES91', '2100', '0418', '4502', '0005', '1332', '45', "
                       "'0200051332', '', '4300105', 0, 2, '15.01.2020')"));
    // Member 105 comes in with a date already set, and that date is kept instead of today's.
    EXPECT_EQ(fechaSocio(105), QDate(2020, 1, 15));
    // Changing columns other than the account must leave the date as it was.
    sql(QStringLiteral("UPDATE CLIENTES SET DIR = 'FERIA', TEL = '954111222' WHERE CODIGO = 105"));
    EXPECT_EQ(fechaSocio(105), QDate(2020, 1, 15));
    // An explicit date written on member 101 is kept, and the name change that follows must not
    // replace it with today.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHA_MANDATO = '01.02.2021' WHERE CODIGO = 101"));
    sql(QStringLiteral("UPDATE CLIENTES SET APEYNOM = 'ALONSO PEREZ, ANA MARIA' WHERE CODIGO = 101"));
    EXPECT_EQ(fechaSocio(101), QDate(2021, 2, 1));
}

TEST_F(Mandato, ElReciboQueCambiaDeCuentaFirmaHoySuPropioMandato)
{
    // A past date on the member lets the receipt's own date, set later, be told apart from the
    // member's.
    sql(QStringLiteral("UPDATE CLIENTES SET FECHA_MANDATO = '01.02.2021' WHERE CODIGO = 101"));
    const int r = recibo(101, generaRemesa());
    // The receipt starts with no date of its own, so it goes under the member's mandate.
    EXPECT_FALSE(Fecha(valor(QStringLiteral("SELECT FECHA_MANDATO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r)))
                     .isValid());  // the member's mandate
    // The debit-account dialog: a new reference for the receipt's new account.
    const QString nueva = ejecuta("REFDOMICI")->paramByName(QStringLiteral("REFDOMICI")).asString();
    // Giving the receipt a new account together with the new reference must date the receipt
    // today, while member 101 keeps 01.02.2021.
    sql(QStringLiteral("UPDATE VOLUNTA SET IBAN = 'ES79', BANCO = '2100', SUCURSAL = '0813', CUENTA1 = '6101', "
                       "CUENTA2 = '2345', CUENTA3 = '6789', DC = '61', CUENTA = '0123456789', TITULAR = '', "
                       "REFDOMICI = '%1' WHERE CODRECAUDACION = %2").arg(nueva).arg(r));
    EXPECT_EQ(Fecha(valor(QStringLiteral("SELECT FECHA_MANDATO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r))),
              prueba::hoy());
    EXPECT_EQ(fechaSocio(101), QDate(2021, 2, 1));
    // Anything else changed on the receipt leaves its date.
    sql(QStringLiteral("UPDATE VOLUNTA SET FECHA_MANDATO = '03.03.2022' WHERE CODRECAUDACION = %1").arg(r));
    // With the receipt's date set to 03.03.2022 just before, changing only TITULAR must keep that
    // date.
    sql(QStringLiteral("UPDATE VOLUNTA SET TITULAR = 'OTRO' WHERE CODRECAUDACION = %1").arg(r));
    EXPECT_EQ(Fecha(valor(QStringLiteral("SELECT FECHA_MANDATO FROM VOLUNTA WHERE CODRECAUDACION = %1").arg(r))),
              QDate(2022, 3, 3));
}

}  // namespace
