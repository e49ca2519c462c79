// The account rules of the association accounts window: blank groups in their order with
// their messages, padding of Spanish accounts, DC and account number from the groups.
#include "receipts/frmCuentasCliReglas.h"

#include <gtest/gtest.h>

TEST(CuentasReglas, BlankGroupsAreReportedInOrder)
{
    // A complete account that passes the check. Each case blanks one group of a copy, so the
    // message and field reported can come only from that group.
    const CuentaTecleada completa{"ES91", "2100", "0418", "4502", "0005", "1332", "001"};
    struct Caso {
        // Pointer to the member of CuentaTecleada that the case blanks. This lets one loop cover
        // all seven groups.
        QString CuentaTecleada::*grupo;
        const char *mensaje, *campo;
    } const casos[] = {
        {&CuentaTecleada::iban, "Debe rellenar el código iban", "IBAN"},
        {&CuentaTecleada::banco, "Debe rellenar el banco", "BANCO"},
        {&CuentaTecleada::sucursal, "Debe rellenar la sucursal bancria", "SUCURSAL"},
        {&CuentaTecleada::cuenta1, "El dígito de control no es correcto", "CUENTA1"},
        {&CuentaTecleada::cuenta2, "Debe rellenar el número de cuenta", "CUENTA2"},
        {&CuentaTecleada::cuenta3, "Debe rellenar el número de cuenta", "CUENTA3"},
        {&CuentaTecleada::sufijo, "Debe rellenar el sufijo, por defecto es 001", "SUFIJO"},
    };
    for (const Caso &c : casos) {
        CuentaTecleada t = completa;
        // Two spaces rather than an empty string, so a group holding only spaces must count as
        // blank. The trimming shown in the next test bears this out.
        t.*c.grupo = QStringLiteral("  ");
        const FalloCuenta f = CompruebaCuentaCli(t);
        EXPECT_EQ(f.mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(f.campo, QLatin1String(c.campo));
    }
    // All blank: the IBAN comes first.
    CuentaTecleada vacia;
    // A default CuentaTecleada has every group empty, and the check stops at the first group in
    // its order.
    EXPECT_EQ(CompruebaCuentaCli(vacia).campo, "IBAN");
    CuentaTecleada t = completa;
    EXPECT_TRUE(CompruebaCuentaCli(t).mensaje.isEmpty());
}

TEST(CuentasReglas, SpanishGroupsArePaddedOthersOnlyTrimmed)
{
    // The check rewrites its argument in place. For an ES IBAN it pads the bank and the branch
    // with zeros to four digits, so "49" becomes "0049" and "1" becomes "0001".
    CuentaTecleada es{"ES68", "49", "1", "0012", "3456", "7890", "1"};
    ASSERT_TRUE(CompruebaCuentaCli(es).mensaje.isEmpty());
    EXPECT_EQ(es.banco, "0049");
    EXPECT_EQ(es.sucursal, "0001");
    QString dc, cuenta;
    // The DC is the first two digits of cuenta1. The account is the rest of cuenta1 followed by
    // cuenta2 and cuenta3: "0012" gives DC "00", then "12"+"3456"+"7890".
    DerivaDcCuenta(es, dc, cuenta);
    EXPECT_EQ(dc, "00");
    EXPECT_EQ(cuenta, "1234567890");

    // A German IBAN is only trimmed. " DE89" becomes "DE89", and cuenta3 stays two digits with no
    // padding.
    CuentaTecleada de{" DE89", "3704 ", "0044", "0532", "0130", "00", "001"};
    ASSERT_TRUE(CompruebaCuentaCli(de).mensaje.isEmpty());
    EXPECT_EQ(de.iban, "DE89");
    EXPECT_EQ(de.banco, "3704");
    EXPECT_EQ(de.cuenta3, "00");
}

TEST(CuentasReglas, CalculatorResultIsSplitIntoTheThreeGroups)
{
    QString c1, c2, c3;
    PartesCuenta("45", "0200051332", c1, c2, c3);
    EXPECT_EQ(c1 + "|" + c2 + "|" + c3, "4502|0005|1332");
    CuentaTecleada t{"ES91", "2100", "0418", c1, c2, c3, "001"};
    QString dc, cuenta;
    DerivaDcCuenta(t, dc, cuenta);
    EXPECT_EQ(dc + cuenta, "450200051332");
}
