/*
 * Checks the IBAN and SEPA helpers with fixed inputs: left padding, amount formatting, IBAN check
 * digits for Spanish and German accounts, the check of a Spanish IBAN given in separate parts, and
 * the message and creditor identifiers.
 */
#include "core/Iban.h"

#include <gtest/gtest.h>

TEST(Iban, RellenoYFormatoDeImportes)
{
    // Padding also cuts: a string longer than the width keeps only its leftmost characters
    // ("12345" at width 4 gives "1234"), and an empty string becomes pure padding.
    EXPECT_EQ(RellenaIzquierdaIban(QStringLiteral("12345"), 4, QLatin1Char('0')), QStringLiteral("1234"));
    EXPECT_EQ(RellenaIzquierdaIban(QStringLiteral("7"), 4, QLatin1Char('0')), QStringLiteral("0007"));
    EXPECT_EQ(RellenaIzquierdaIban(QString(), 2, QLatin1Char('0')), QStringLiteral("00"));
    struct {
        const char *antes, *despues;
    } importes[] = {{"12", "12.00"}, {"12.5", "12.50"}, {"3.456", "3.456"}, {"0.05", "0.05"}, {"7.", "7."}};
    for (const auto &i : importes) {
        QString t = QLatin1String(i.antes);
        FormateaImporte(t);
        EXPECT_EQ(t, QLatin1String(i.despues)) << i.antes;
    }
}

TEST(Iban, DigitosDeControl)
{
    EXPECT_EQ(DigitosControlIBAN(QStringLiteral("21000418450200051332"), QStringLiteral("ES")), QStringLiteral("91"));
    // CalculaIBAN trims the account number and puts the country and the two check digits in front
    // of it.
    EXPECT_EQ(CalculaIBAN(QStringLiteral(" 21000418450200051332 "), QStringLiteral("ES")),
              QStringLiteral("ES9121000418450200051332"));
    EXPECT_EQ(DigitosControlIBAN(QStringLiteral("370400440532013000"), QStringLiteral("DE")), QStringLiteral("89"));
    // Below 10 the digits carry a leading zero.
    EXPECT_EQ(DigitosControlIBAN(QStringLiteral("21000418450000000001"), QStringLiteral("ES")), QStringLiteral("04"));
    // Inputs that are not a whole account of digits (19 digits here, or an inner space below) give
    // an empty string instead of digits.
    EXPECT_EQ(CalculaIBAN(QStringLiteral("2100041845020005133"), QStringLiteral("ES")), QString());  // 19 digits
    EXPECT_EQ(DigitosControlIBAN(QStringLiteral("2100 0418"), QStringLiteral("ES")), QString());
}

TEST(Iban, IbanEspanol)
{
    EXPECT_TRUE(IbanEspanolCorrecto(QStringLiteral("ES91"), QStringLiteral("2100"), QStringLiteral("0418"),
                                    QStringLiteral("45"), QStringLiteral("0200051332")));
    // Each part is trimmed before the check, so spaces around the parts do not make the IBAN fail.
    EXPECT_TRUE(IbanEspanolCorrecto(QStringLiteral(" ES91 "), QStringLiteral("2100 "), QStringLiteral("0418"),
                                    QStringLiteral("45"), QStringLiteral(" 0200051332")));
    EXPECT_FALSE(IbanEspanolCorrecto(QStringLiteral("ES92"), QStringLiteral("2100"), QStringLiteral("0418"),
                                     QStringLiteral("45"), QStringLiteral("0200051332")));
    EXPECT_FALSE(IbanEspanolCorrecto(QStringLiteral("ES91"), QStringLiteral("2100"), QStringLiteral("0418"),
                                     QStringLiteral("45"), QStringLiteral("020005133")));
}

TEST(Iban, IdentificadoresSepa)
{
    // The expected text is "PRE", the 14-digit date and time, twelve zeros, then the time again: 3
    // + 14 + 12 + 6 = 35 characters.
    EXPECT_EQ(DameMsgId(QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7))),
              QStringLiteral("PRE20250203090507000000000000090507"));
    // Without an argument the current time is used, and the length is still 35.
    EXPECT_EQ(DameMsgId().size(), 35);
    // The business code does not take part in the check digits; the NIF is upper-cased.
    EXPECT_EQ(IdentificadorAcreedor(QStringLiteral(" 000 "), QStringLiteral(" b12345674 ")),
              QStringLiteral("ES") + IdentificadorAcreedor(QStringLiteral("999"), QStringLiteral("B12345674")).mid(2, 2)
                  + QStringLiteral("000B12345674"));
    // The first four characters are "ES" and the two check digits worked out from this NIF.
    EXPECT_EQ(IdentificadorAcreedor(QStringLiteral("000"), QStringLiteral("B12345674")).left(4), QStringLiteral("ES11"));
}
