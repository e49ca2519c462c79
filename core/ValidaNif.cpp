/*
 * Classifies a Spanish identity number by its first and last characters and its count of letters.
 * It then computes the check character for persons and legal entities and compares it with the one
 * the text carries. Legal entities get a sum that doubles alternate digits over seven digits;
 * persons get the remainder mod 23 of their number, looked up in a letter table. Passports, minors
 * and the K and L kinds are accepted without a check.
 */
#include "core/ValidaNif.h"

#include "core/RutinasTexto.h"

namespace {

// "Letters" are every character above "9", as the kinds below count them.
bool esLetra(QChar c) { return c > QLatin1Char('9'); }
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool entre(QChar c, char a, char b) { return c >= QLatin1Char(a) && c <= QLatin1Char(b); }

struct Clase {
    const char *codigo;  // three letters; the family is the first two
    const char *texto;
};

Clase clasifica(const QString &n)
{
    if (n.isEmpty())
        return {"MMM", "Menor sin DNI"};
    int letras = 0;
    for (QChar c : n)
        letras += esLetra(c);
    const QChar primero = n.front();
    const QChar ultimo = n.back();
    // This test comes first: two letters with a final digit means a passport whatever the first
    // character is, and the later tests look at the first character alone.
    if (letras >= 2 && !esLetra(ultimo))
        return {"XXX", "Pasaporte Extranjero"};
    if (entre(primero, 'A', 'J') && esDigito(ultimo))
        return {"PJN", "Entidad Juridica Nacional"};
    if (entre(primero, 'A', 'G') && esLetra(ultimo))
        return {"PJL", "Entidad Juridica Extranjera"};
    if (entre(primero, 'A', 'J'))
        return {"PJ", "Entidad Juridica Nacional ó Extranjera"};
    if (primero == QLatin1Char('P'))
        return {"PJ", "Entidad Juridica Nacional y Extranjera"};
    if (primero == QLatin1Char('Q') || primero == QLatin1Char('R'))
        return {"PJL", "Organismos Admon y religiosos"};
    if (primero == QLatin1Char('S'))
        return {"PJL", "Organos de Estado"};
    if (primero == QLatin1Char('K'))
        return {"", "Español menor de 14 años sin DNI"};
    if (primero == QLatin1Char('L'))
        return {"", "Español sin DNI no residente en España"};
    // Y and Z are the NIE series issued after X.
    if (primero == QLatin1Char('X') || primero == QLatin1Char('Y') || primero == QLatin1Char('Z'))
        return {"PFL", "Extranjero residente en España"};
    if (primero == QLatin1Char('M'))
        return {"PFL", "Extranjero no residente en España"};
    if (esDigito(primero))
        return {"PFN", "Español con DNI"};
    return {"PFN", "Documento desconocido"};
}

QString digitos(const QString &n)
{
    QString d;
    for (QChar c : n) {
        if (esDigito(c))
            d += c;
    }
    return d;
}

}  // namespace

TRegistro ValidaNif(const QString &texto)
{
    const QString n = texto.trimmed().left(9);
    const Clase clase = clasifica(n);
    const QString codigo = QLatin1String(clase.codigo);

    TRegistro r;
    r.cTipoNif = QString::fromUtf8(clase.texto);
    r.cTipoCalc = codigo.left(2);

    QString numero;   // the number without its check character
    QString dado;     // the check character the text carries
    bool conControl = false;

    if (codigo.startsWith(QLatin1String("PJ"))) {
        conControl = true;
        const QString d = digitos(n);
        // With fewer than seven digits, dado and cDcNew get different marks, so lVuelta ends
        // false.
        if (d.size() < 7) {
            dado = QStringLiteral("¿");
            r.cDcNew = QStringLiteral("?");
            numero = QStringLiteral("ERR. NIF");
        } else {
            const QString siete = d.left(7);
            // With seven digits the check given is the text's last character.
            dado = d.size() >= 8 ? d.mid(7, 1) : n.right(1);
            int total = 0;
            for (int i = 0; i < 7; ++i) {
                const int v = siete[i].digitValue();
                if (i % 2 == 1) {
                    total += v;
                } else {
                    const int doble = 2 * v;
                    // Worked for A12345674: the digits 1234567 add up to 2+2+6+4+1+6+5 = 26,
                    // because 5 doubles to 10 and counts as 1, and 7 doubles to 14 and counts as
                    // 5. Then e = 10 - 6 = 4, so PJN gives "4", which matches the eighth digit.
                    total += doble / 10 + doble % 10;
                }
            }
            const int e = 10 - total % 10;  // 1 to 10
            // e is 10 when total ends in 0, which picks the last entry: "0" or "J".
            const char *tabla = codigo == QLatin1String("PJN") ? "1234567890" : "ABCDEFGHIJ";
            r.cDcNew = QLatin1Char(tabla[e - 1]);
            numero = n.left(1) + siete;
        }
    } else if (codigo.startsWith(QLatin1String("PF"))) {
        conControl = true;
        // Without a final letter, dado stays empty and cannot equal cDcNew, so the number is
        // invalid.
        if (esLetra(n.back()))
            dado = n.right(1);
        const bool extranjero = codigo == QLatin1String("PFL");
        const QString d = RellenaIzquierda(digitos(n), extranjero ? 7 : 8, QLatin1Char('0'));
        qint64 valor = d.toLongLong();
        if (extranjero) {
            numero = n.left(1) + d;
            if (n.front() == QLatin1Char('Y'))
                valor += 10000000;
            else if (n.front() == QLatin1Char('Z'))
                valor += 20000000;
        } else {
            numero = d;
        }
        // Worked: 12345678 mod 23 = 14, the fifteenth letter of the table, "Z". For X1234567 the
        // value is 1234567, and 1234567 mod 23 = 19 gives "L".
        r.cDcNew = QLatin1Char("TRWAGMYFPDXBNJZSQVHLCKE"[valor % 23]);
    } else if (codigo == QLatin1String("XXX")) {
        numero = n;
    } else if (codigo == QLatin1String("MMM")) {
        numero = QString(20, QLatin1Char(' '));
    }

    // Kinds without a computed check (passport, minor, K and L) are valid whatever they hold.
    r.lVuelta = !conControl || dado == r.cDcNew;
    // The K and L kinds leave numero empty, so Relleno1 is eight zeros and Relleno2 the same.
    r.Relleno1 = RellenaDerecha(numero, 8, QLatin1Char('0'));
    r.Relleno2 = r.Relleno1 + r.cDcNew;
    return r;
}
