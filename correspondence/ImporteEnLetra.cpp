/*
 * Writes a euro amount in capital words: ImporteEnLetras checks the arguments, takes a copy of the
 * Spanish or Catalan table adapted to the gender, splits the amount into whole euros and cents,
 * and has Numero spell each part. The two parts are joined by the table's "with" word, and the
 * zero word stands in when there are no whole euros. Numero walks twelve padded digits from the
 * left as four groups of three, choosing each word by the digit's position.
 */
#include "correspondence/ImporteEnLetra.h"

#include <array>
#include <cmath>

namespace {

using Fila = std::array<const char *, 10>;
using Tabla = std::array<Fila, 6>;

// Per language: units (then the short one), eleven to nineteen, tens (then the twenties prefix),
// feminine hundreds (then 100 before more digits), masculine hundreds, and the group words,
// zero, "and", masculine one and two and "with".
const Tabla kEspanol = {{
    {"UNA ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE ", "UN "},
    {"ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ", "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ", "DIECINUEVE ", ""},
    {"DIEZ ", "VEINTE ", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA ", "VEINTI"},
    {"CIEN ", "DOSCIENTAS ", "TRESCIENTAS ", "CUATROCIENTAS ", "QUINIENTAS ", "SEISCIENTAS ", "SETECIENTAS ", "OCHOCIENTAS ", "NOVECIENTAS ", "CIENTO "},
    {"CIEN ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ", "NOVECIENTOS ", "CIENTO "},
    {"MIL ", "MILLON ", "MILLONES ", "CERO ", "Y ", "UNO ", "DOS ", "CON ", "", ""},
}};
const Tabla kCatalan = {{
    {"UNA ", "DUES ", "TRES ", "QUATRE ", "CINC ", "SIS ", "SET ", "VUIT ", "NOU ", "UN "},
    {"ONZE ", "DOTZE ", "TRETZE ", "CATORZE ", "QUINZE ", "SETZE ", "DISSET ", "DIVUIT ", "DINOU ", ""},
    {"DEU ", "VINT ", "TRENTA ", "QUARANTA ", "CINQUANTA ", "SEIXANTA ", "SETANTA ", "VUITANTA ", "NORANTA ", "VINT-I-"},
    {"CENT ", "DOS-CENTES ", "TRES-CENTES ", "QUATRE-CENTES ", "CINC-CENTES ", "SIS-CENTES ", "SET-CENTES ", "VUIT-CENTES ", "NOU-CENTES ", "CENT "},
    {"CENT ", "DOS-CENTS ", "TRES-CENTS ", "QUATRE-CENTS ", "CINC-CENTS ", "SIS-CENTS ", "SET-CENTS ", "VUIT-CENTS ", "NOU-CENTS ", "CENT "},
    {"MIL ", "MILIO ", "MILIONS ", "ZERO ", "-", "UN ", "DOS ", "AMB ", "", ""},
}};

QString w(const char *s) { return QString::fromLatin1(s); }

// The words of a whole number of up to 12 digits; empty for 0.
QString Numero(const Tabla &t, qint64 valor)
{
    // Position p is one-based: 1 to 3 are thousands of millions, 4 to 6 millions, 7 to 9 thousands
    // and 10 to 12 units. Within a group, (p - 1) % 3 picks hundreds, tens or units. Leading zeros
    // are skipped, which is why 0 gives an empty result.
    const QString d = QString::number(valor).rightJustified(12, QLatin1Char('0'));
    auto dig = [&](int p) { return d[p - 1].digitValue(); };   // 1-based position
    QString r;
    bool empezado = false;
    for (int p = 1; p <= 12; ++p) {
        if (!empezado && dig(p) == 0)
            continue;
        empezado = true;
        switch ((p - 1) % 3) {
        case 0: {   // hundreds
            const int h = dig(p);
            if (h == 0)
                break;
            // Hundreds in the million groups are always masculine. A 1 reads CIEN only when the
            // next two digits are 00: 100 gives CIEN, 120 gives CIENTO VEINTE.
            const Fila &fila = p <= 6 ? t[4] : t[3];
            if (h == 1)
                r += w(d.mid(p, 2) == QLatin1String("00") ? fila[0] : fila[9]);
            else
                r += w(fila[static_cast<size_t>(h - 1)]);
            break;
        }
        case 1: {   // tens
            const int dec = dig(p), u = dig(p + 1);
            if (dec == 0)
                break;
            // For 21 to 29 only the prefix is written here, and the units case adds the digit: 23
            // gives VEINTITRES. From 31 on, the tens word takes the "and" word, so 35 gives
            // TREINTA Y CINCO.
            if (u == 0)
                r += w(t[2][static_cast<size_t>(dec - 1)]);
            else if (dec == 1)
                r += w(t[1][static_cast<size_t>(u - 1)]);
            else if (dec == 2)
                r += w(t[2][9]);
            else
                r += w(t[2][static_cast<size_t>(dec - 1)]) + w(t[5][4]);
            break;
        }
        default: {  // units and the group word
            const int u = dig(p), dec = dig(p - 1);
            const QString grupo = d.mid(p - 3, 3);
            // Exactly one thousand in a group reads MIL, not UN MIL: 1000 gives MIL and 1000000000
            // gives MIL MILLONES.
            const bool milSolo = (p == 3 || p == 9) && grupo == QLatin1String("001");
            if (u != 0 && dec != 1 && !milSolo) {
                // The short "UN" before every group word: MILLON(ES), and MIL as well.
                if (u == 1 && (p <= 6 || p == 9))
                    r += w(t[0][9]);
                else
                    r += w(t[0][static_cast<size_t>(u - 1)]);
            }
            // MIL follows a thousands group that is not all zeros. The million word is written
            // whenever anything before it is non-zero: 1000000 gives UN MILLON and 2000000000
            // gives DOS MIL MILLONES.
            if ((p == 3 || p == 9) && grupo != QLatin1String("000"))
                r += w(t[5][0]);
            else if (p == 6)
                r += w(d.left(6) == QLatin1String("000001") ? t[5][1] : t[5][2]);
            break;
        }
        }
    }
    return r;
}

}  // namespace

void ImporteEnLetras(int Idioma, int Genero, QString &Resultado, double Importe)
{
    // !(Importe >= 0) also rejects NaN.
    if (!(Importe >= 0) || Importe > 999999999999.99 || (Idioma != 1 && Idioma != 2) || (Genero != 1 && Genero != 2)) {
        Resultado = QStringLiteral("ERROR EN ARGUMENTOS");
        return;
    }
    Tabla t = Idioma == 1 ? kEspanol : kCatalan;
    // Masculine swaps in UNO and DOS and the masculine hundreds; only the local copy changes.
    if (Genero == 1) {
        t[0][0] = t[5][5];
        t[0][1] = t[5][6];
        t[3] = t[4];
    }
    // Fixed-point currency, then cents rounded half away from zero.
    const qint64 diezmilesimas = std::llround(Importe * 10000.0);
    // For example, 12.345 reads as 123450, which gives 1235 cents, that is 12 euros and 35 cents.
    const qint64 centimosTotales = (diezmilesimas + 50) / 100;
    const qint64 entero = centimosTotales / 100;
    const qint64 centimos = centimosTotales % 100;
    QString r = Numero(t, entero);
    // A whole part of 0 gives, for 0.50, CERO CON CINCUENTA.
    if (r.isEmpty())
        r = w(t[5][3]);
    if (centimos != 0)
        r += w(t[5][7]) + Numero(t, centimos);
    // Catalan's "and" word is a bare hyphen, so the space before it goes: TRENTA -CINC becomes
    // TRENTA-CINC.
    if (Idioma == 2)
        r.replace(QStringLiteral(" -"), QStringLiteral("-"));
    // Each word carries a trailing space, dropped here.
    Resultado = r.trimmed();
}

QString ImporteEnLetras(int Idioma, int Genero, double Importe)
{
    QString r;
    ImporteEnLetras(Idioma, Genero, r, Importe);
    return r;
}
