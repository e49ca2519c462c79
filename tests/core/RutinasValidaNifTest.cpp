/*
 * Tests ValidaNif against a table of identity numbers. For each it checks the verdict, the check
 * character, the padded body in Relleno1, Relleno2 as that body followed by the check character,
 * the family code and the description. A second test shows that only the first nine characters are
 * read.
 */
#include "core/ValidaNif.h"

#include <gtest/gtest.h>

namespace {

// One expected result per input. control is the check character ValidaNif computes even when the
// input's own one is wrong.
struct CasoNif {
    const char *texto;
    bool valido;
    const char *control;
    const char *relleno1;
    const char *familia;
    const char *descripcion;
};

// A seven-digit DNI is padded with a leading zero, so 1234567L gives 01234567. An entity's body
// too short for the check gives ? and ERR. NIF. K, L, passports and empty input are valid with no
// check character. Lower case is read as an unknown document.
const CasoNif kCasos[] = {
    {"12345678Z", true, "Z", "12345678", "PF", "Español con DNI"},
    {"12345678A", false, "Z", "12345678", "PF", "Español con DNI"},
    {"1234567L", true, "L", "01234567", "PF", "Español con DNI"},  // seven digits
    {"  12345678Z  ", true, "Z", "12345678", "PF", "Español con DNI"},
    {"X1234567L", true, "L", "X1234567", "PF", "Extranjero residente en España"},
    {"X1234567A", false, "L", "X1234567", "PF", "Extranjero residente en España"},
    // Y and Z stand for 1 and 2 in the check: real NIEs issued today.
    {"Y1234567X", true, "X", "Y1234567", "PF", "Extranjero residente en España"},
    {"Z1234567R", true, "R", "Z1234567", "PF", "Extranjero residente en España"},
    {"Y1234567L", false, "X", "Y1234567", "PF", "Extranjero residente en España"},
    {"M1234567L", true, "L", "M1234567", "PF", "Extranjero no residente en España"},
    {"A12345674", true, "4", "A1234567", "PJ", "Entidad Juridica Nacional"},
    {"A12345675", false, "4", "A1234567", "PJ", "Entidad Juridica Nacional"},
    {"B1234567D", true, "D", "B1234567", "PJ", "Entidad Juridica Extranjera"},
    {"H1234567D", true, "D", "H1234567", "PJ", "Entidad Juridica Nacional ó Extranjera"},
    {"P1234567D", true, "D", "P1234567", "PJ", "Entidad Juridica Nacional y Extranjera"},
    {"Q1234567D", true, "D", "Q1234567", "PJ", "Organismos Admon y religiosos"},
    {"S1234567D", true, "D", "S1234567", "PJ", "Organos de Estado"},
    {"B12345", false, "?", "ERR. NIF", "PJ", "Entidad Juridica Nacional"},  // too few digits
    {"A1000009", true, "9", "A1000009", "PJ", "Entidad Juridica Nacional"},  // seven digits: the last is the check
    {"B4123456", false, "8", "B4123456", "PJ", "Entidad Juridica Nacional"},
    // N, U, V and W are none of the kinds: read as an unknown document, checked as a person's.
    {"U12345674", false, "X", "12345674", "PF", "Documento desconocido"},
    {"V1234567D", false, "L", "01234567", "PF", "Documento desconocido"},
    {"V12345675", false, "B", "12345675", "PF", "Documento desconocido"},
    {"N1234567D", false, "L", "01234567", "PF", "Documento desconocido"},
    {"W1234567D", false, "L", "01234567", "PF", "Documento desconocido"},
    {"W12345674", false, "X", "12345674", "PF", "Documento desconocido"},
    {"K1234567L", true, "", "00000000", "", "Español menor de 14 años sin DNI"},
    {"L1234567L", true, "", "00000000", "", "Español sin DNI no residente en España"},
    {"", true, "", "00000000", "MM", "Menor sin DNI"},
    {"AB1234567", true, "", "AB123456", "XX", "Pasaporte Extranjero"},
    {"x1234567l", false, "L", "01234567", "PF", "Documento desconocido"},  // lower case
};

}  // namespace

TEST(RutinasValidaNif, TablaDeCasos)
{
    for (const CasoNif &c : kCasos) {
        // Tags each failure with its input, as the loop runs every row under one test.
        SCOPED_TRACE(c.texto);
        const TRegistro r = ValidaNif(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.lVuelta, c.valido);
        EXPECT_EQ(r.cDcNew, QString::fromUtf8(c.control));
        EXPECT_EQ(r.Relleno1, QString::fromUtf8(c.relleno1));
        EXPECT_EQ(r.Relleno2, QString::fromUtf8(c.relleno1) + QString::fromUtf8(c.control));
        EXPECT_EQ(r.cTipoCalc, QString::fromUtf8(c.familia));
        EXPECT_EQ(r.cTipoNif, QString::fromUtf8(c.descripcion));
    }
}

// Characters past the ninth are ignored: 12345678Z999 validates as 12345678Z.
TEST(RutinasValidaNif, SoloLeeLosNuevePrimeros)
{
    const TRegistro r = ValidaNif(QStringLiteral("12345678Z999"));
    EXPECT_TRUE(r.lVuelta);
    EXPECT_EQ(r.Relleno2, QStringLiteral("12345678Z"));
}
