// Cross-check of the identity-number and bank-account routines against python-stdnum,
// a reference implementation written elsewhere. Where the program's rule deliberately
// differs (seven-digit DNIs, lower case, K and L, N, U, V and W, passports) the tables of the other
// tests hold instead.
#include "core/RutinasValidacion.h"
#include "core/ValidaNif.h"
#include "core/Iban.h"
#include "support/BasesDePrueba.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QList<QStringList> casosStdnum()
{
    QString salida;
    const int rc = prueba::ejecuta(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral(ASOC_DIR_FUENTES "/tests/core/RutinasStdnum.py")}, &salida);
    EXPECT_EQ(rc, 0) << salida.toStdString();
    QList<QStringList> casos;
    for (const QString &l : salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        casos << l.trimmed().split(QLatin1Char('|'));
    return casos;
}

}  // namespace

TEST(RutinasStdnum, MismosVeredictosYDigitosDeControl)
{
    const QList<QStringList> casos = casosStdnum();
    ASSERT_GE(casos.size(), 800);
    int comparados = 0;
    for (const QStringList &c : casos) {
        const QString &tipo = c[0];
        const std::string que = c.join(QLatin1Char('|')).toStdString();
        if (tipo == QLatin1String("DNI") || tipo == QLatin1String("NIE")) {
            const TRegistro r = ValidaNif(c[1]);
            EXPECT_EQ(r.lVuelta, c[2] == QLatin1String("1")) << que;
            EXPECT_EQ(r.cDcNew, c[3]) << que;
            EXPECT_EQ(r.cTipoCalc, QStringLiteral("PF")) << que;
        } else if (tipo == QLatin1String("CIF") && QStringLiteral("NUVW").contains(c[1][0])) {
            // The program's kinds have no N, U, V or W: such a number is an unknown document,
            // checked as a person's (its own table holds the details).
            EXPECT_EQ(ValidaNif(c[1] + c[3]).cTipoNif, QStringLiteral("Documento desconocido")) << que;
            EXPECT_EQ(ValidaNif(c[1] + c[2]).cTipoCalc, QStringLiteral("PF")) << que;
        } else if (tipo == QLatin1String("CIF")) {
            // A-J ending in a digit take the digit; every other form takes the letter.
            const TRegistro conDigito = ValidaNif(c[1] + c[2]);
            const bool llevaDigito = c[1][0] <= QLatin1Char('J');
            EXPECT_EQ(conDigito.cDcNew, llevaDigito ? c[2] : c[3]) << que;
            EXPECT_EQ(conDigito.lVuelta, llevaDigito) << que;
            const TRegistro conLetra = ValidaNif(c[1] + c[3]);
            EXPECT_EQ(conLetra.cDcNew, c[3]) << que;
            EXPECT_TRUE(conLetra.lVuelta) << que;
        } else if (tipo == QLatin1String("CCC")) {
            const QString dc = CalculaDcCcc(c[1].mid(0, 4), c[1].mid(4, 4), c[1].mid(10, 10));
            EXPECT_EQ(dc, c[3]) << que;
            EXPECT_EQ(dc == c[1].mid(8, 2), c[2] == QLatin1String("1")) << que;
        } else if (tipo == QLatin1String("IBAN")) {
            EXPECT_EQ(CalculaIBAN(c[1], QStringLiteral("ES")), c[2]) << que;
        } else if (tipo == QLatin1String("IBANOK")) {
            const QString &i = c[1];
            EXPECT_EQ(IbanEspanolCorrecto(i.left(4), i.mid(4, 4), i.mid(8, 4), i.mid(12, 2), i.mid(14)),
                      c[2] == QLatin1String("1")) << que;
        } else {
            ADD_FAILURE() << "caso desconocido " << que;
            continue;
        }
        ++comparados;
    }
    EXPECT_EQ(comparados, casos.size());
}
