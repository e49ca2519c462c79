// Amounts in words, Spanish and Catalan.
#include "correspondence/ImporteEnLetra.h"
#include "support/BasesDePrueba.h"
#include "support/DocxPrueba.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ImporteEnLetras, Casos)
{
    struct Caso {
        int idioma, genero;
        double importe;
        const char *esperado;
    };
    // Each case gives language, gender, amount and expected text: 1 and 2 are the Spanish and
    // Catalan cases, and gender 2 yields feminine forms (UNA, DOSCIENTAS) for units and hundreds
    // but leaves MILLONES masculine. Cents follow CON or AMB. An amount of 10^12 or more, a
    // negative one, language 3 or gender 0 gives "ERROR EN ARGUMENTOS".
    const Caso casos[] = {
        {1, 1, 1, "UNO"}, {1, 1, 16, "DIECISEIS"}, {1, 1, 21, "VEINTIUNO"}, {1, 1, 35, "TREINTA Y CINCO"},
        {1, 1, 100, "CIEN"}, {1, 1, 101, "CIENTO UNO"}, {1, 1, 1000, "MIL"},
        {1, 1, 2500.50, "DOS MIL QUINIENTOS CON CINCUENTA"}, {1, 1, 1000000, "UN MILLON"},
        {1, 1, 2001000, "DOS MILLONES MIL"}, {1, 1, 1000000000, "MIL MILLONES"}, {1, 1, 0.05, "CERO CON CINCO"},
        {1, 1, 0, "CERO"}, {1, 1, 20, "VEINTE"}, {1, 1, 10, "DIEZ"},
        // A group of thousands ending in one takes the short form before MIL.
        {1, 1, 21000, "VEINTIUN MIL"}, {1, 1, 101000, "CIENTO UN MIL"}, {1, 1, 31000, "TREINTA Y UN MIL"},
        {1, 1, 21000000, "VEINTIUN MILLONES"}, {1, 1, 21021, "VEINTIUN MIL VEINTIUNO"},
        {1, 1, 1001, "MIL UNO"}, {1, 1, 1234567.89, "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE CON OCHENTA Y NUEVE"},
        {1, 1, 999999999999.99, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
                                "NOVECIENTOS NOVENTA Y NUEVE CON NOVENTA Y NUEVE"},
        // Rounded to cents first: never "CIEN" cents.
        {1, 1, 1.999, "DOS"}, {1, 1, 2.675, "DOS CON SESENTA Y OCHO"}, {1, 1, 0.004, "CERO"},
        {1, 2, 200, "DOSCIENTAS"}, {1, 2, 1, "UNA"}, {1, 2, 200000, "DOSCIENTAS MIL"}, {1, 2, 200000000, "DOSCIENTOS MILLONES"},
        {2, 1, 35, "TRENTA-CINC"}, {2, 1, 22, "VINT-I-DOS"}, {2, 1, 200, "DOS-CENTS"}, {2, 1, 21, "VINT-I-UN"},
        {2, 1, 21000, "VINT-I-UN MIL"}, {2, 2, 1, "UNA"}, {2, 1, 1000000, "UN MILIO"}, {2, 1, 0.5, "ZERO AMB CINQUANTA"},
        {2, 2, 300, "TRES-CENTES"}, {2, 1, 2, "DOS"}, {2, 2, 2, "DUES"},
        {1, 1, 1000000000000.0, "ERROR EN ARGUMENTOS"}, {1, 1, -0.01, "ERROR EN ARGUMENTOS"},
        {3, 1, 1, "ERROR EN ARGUMENTOS"}, {1, 0, 1, "ERROR EN ARGUMENTOS"},
    };
    for (const Caso &c : casos) {
        QString r;
        // This overload writes its result into r; the num2words test uses the one that returns the
        // text.
        ImporteEnLetras(c.idioma, c.genero, r, c.importe);
        EXPECT_EQ(r, QString::fromLatin1(c.esperado)) << c.idioma << "/" << c.genero << " " << c.importe;
    }
}

// Debian's num2words spells the same cardinals, with accents and lower case, and keeps the
// long "veintiuno mil" that documents do not use: those numbers are left out of the comparison.
TEST(ImporteEnLetras, CardinalesComoNum2words)
{
    QList<qint64> numeros;
    for (qint64 n = 0; n <= 2100; ++n)
        numeros << n;
    // After every number from 0 to 2100, the sequence n·7 + 12345 samples larger amounts below
    // 10^11: 2100, 27045, 201660, and so on.
    for (qint64 n = 2100; n < 100000000000LL; n = n * 7 + 12345)
        numeros << n;
    numeros << 1000000 << 2000000 << 1000000000 << 999999999999LL;
    QStringList lista;
    for (qint64 n : numeros)
        lista << QString::number(n);
    // The script prints "n=TEXT" per number in upper case, with accents removed by NFD
    // decomposition and dropping the combining marks, so the text compares with ours directly.
    const QString script = QStringLiteral(
        "import sys, unicodedata\nfrom num2words import num2words\n"
        "for n in sys.argv[1].split(','):\n"
        "    t = num2words(int(n), lang='es').upper()\n"
        "    t = ''.join(c for c in unicodedata.normalize('NFD', t) if unicodedata.category(c) != 'Mn')\n"
        "    print(n + '=' + t)\n");
    prueba::CarpetaTemporal dir;
    QFile f(dir.fichero(QStringLiteral("n.py")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.toUtf8());
    f.close();
    QString salida;
    // Needs python3 with num2words installed; a nonzero exit fails the test with the script's
    // output.
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("/usr/bin/python3"), {f.fileName(), lista.join(QLatin1Char(','))}, &salida), 0)
        << salida.toStdString();
    int comparados = 0;
    for (const QString &linea : salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qint64 n = linea.section(QLatin1Char('='), 0, 0).toLongLong();
        const QString suyo = linea.section(QLatin1Char('='), 1);
        const qint64 miles = (n / 1000) % 1000, milesMillones = (n / 1000000000) % 1000;
        // Skips numbers whose thousands group or thousands-of-millions group ends in one but is
        // neither 11 nor exactly 1: 21000 (miles 21) is skipped, while 1000 and 11000 are
        // compared.
        if ((miles % 10 == 1 && miles % 100 != 11 && miles != 1) || (milesMillones % 10 == 1 && milesMillones % 100 != 11 && milesMillones != 1))
            continue;
        EXPECT_EQ(ImporteEnLetras(1, 1, static_cast<double>(n)), suyo) << n;
        ++comparados;
    }
    // 0 to 2100 alone give 2101 compared numbers, since none has a skipped group, so a count above
    // 2000 shows the script's output was actually read.
    EXPECT_GT(comparados, 2000);
}
