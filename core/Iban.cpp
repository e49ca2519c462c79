/*
 * Computes and checks IBAN check digits by the mod-97 method, builds Spanish IBANs from a
 * 20-character CCC, and forms the SEPA message and creditor identifiers. resto97 folds the text
 * character by character into a remainder, so no large number is ever built. digitos turns a
 * remainder r into the two check digits 98 - r. ValidaIBAN shows a message and DameSwift reads the
 * data module's qryDatos_Swift; the other functions only compute.
 */
#include "core/Iban.h"

#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "core/frmMensajes.h"

namespace {

// The remainder by 97 of the number written by the text with every letter standing for
// its value (A = 10 ... Z = 35), computed piece by piece; -1 for any other character.
int resto97(const QString &texto)
{
    int resto = 0;
    for (QChar c : texto) {
        const char16_t u = c.toUpper().unicode();
        if (u >= '0' && u <= '9') {
            // Shifting by 10 per digit and by 100 per two-digit letter value keeps resto below
            // 97*100+35, well within int.
            resto = (resto * 10 + (u - '0')) % 97;
        } else if (u >= 'A' && u <= 'Z') {
            resto = (resto * 100 + (u - 'A' + 10)) % 97;
        } else {
            return -1;
        }
    }
    return resto;
}

QString digitos(int resto)
{
    // The remainder is 0 to 96, so 98 - r is 2 to 98; a single digit gets a leading zero, for
    // instance remainder 90 gives "08".
    return QStringLiteral("%1").arg(98 - resto, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString RellenaIzquierdaIban(const QString &texto, int ancho, QChar relleno)
{
    return RellenaIzquierda(texto, ancho, relleno);
}

void FormateaImporte(QString &importe)
{
    const qsizetype punto = importe.indexOf(QLatin1Char('.'));
    if (punto < 0)
        importe += QLatin1String(".00");
    else if (importe.size() - punto - 1 == 1)
        importe += QLatin1Char('0');
}

QString DigitosControlIBAN(const QString &bban, const QString &pais)
{
    // Country and "00" follow the BBAN in the mod-97 rearrangement; each "-" is counted as 0.
    QString s = bban + pais + QLatin1String("00");
    s.replace(QLatin1Char('-'), QLatin1Char('0'));
    const int resto = resto97(s);
    return resto < 0 ? QString() : digitos(resto);
}

QString CalculaIBAN(const QString &ccc, const QString &pais)
{
    const QString c = ccc.trimmed();
    if (c.size() != 20)
        return {};
    const QString dc = DigitosControlIBAN(c, pais);
    if (dc.isEmpty())
        return {};
    return pais + dc + c;
}

bool IbanEspanolCorrecto(const QString &iban, const QString &banco, const QString &sucursal,
                         const QString &dc, const QString &cuenta)
{
    const QString ccc = banco.trimmed() + sucursal.trimmed() + dc.trimmed() + cuenta.trimmed();
    const QString calculado = CalculaIBAN(ccc, QStringLiteral("ES")).trimmed();
    // The iban column holds only the country and check digits, so appending the CCC rebuilds the
    // whole IBAN for the comparison.
    return !calculado.isEmpty() && (iban.trimmed() + ccc).trimmed() == calculado;
}

bool ValidaIBAN(const QString &iban, const QString &banco, const QString &sucursal, const QString &dc,
                const QString &cuenta)
{
    const QString i = iban.trimmed();
    if (i == QLatin1String("CAJA"))
        return true;
    if (!i.startsWith(QLatin1String("ES"))) {
        try {
            // An error while showing the notice is swallowed, so this path cannot throw.
            MuestraMensaje(QStringLiteral("IBAN no español, no se verificará dicha cuenta"), mtInformation, mbOK);
        } catch (...) {
        }
        return true;
    }
    return IbanEspanolCorrecto(i, banco, sucursal, dc, cuenta);
}

QString DameSwift(const QString &banco)
{
    db::Query &q = dm->qryDatos_Swift;
    // Closing first lets the query reopen with the new BANCO; it is closed again after reading.
    q.close();
    q.paramByName(QStringLiteral("BANCO")).setValue(banco);
    q.open();
    const QString bic = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("SWIFT")).asString();
    q.close();
    return bic;
}

QString DameMsgId()
{
    return DameMsgId(QDateTime::currentDateTime());
}

QString DameMsgId(const QDateTime &momento)
{
    const QString hora = momento.time().toString(QStringLiteral("HHmmss"));
    // The lengths add up to 3 + 8 + 6 + 5 + 13 = 35, the hhmmss part being padded with seven
    // zeros.
    return QLatin1String("PRE") + momento.date().toString(QStringLiteral("yyyyMMdd")) + hora
        + QLatin1String("00000") + RellenaIzquierdaIban(hora, 13, QLatin1Char('0'));
}

QString IdentificadorAcreedor(const QString &sufijo, const QString &nif)
{
    const QString x = sufijo.trimmed();
    const QString n = nif.trimmed().toUpper();
    // Only letters and digits take part in the check digits.
    QString s;
    // Only the NIF followed by "ES00" feeds the check digits; the suffix is left out, and other
    // characters are dropped.
    for (QChar c : n + QLatin1String("ES00")) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            s += c;
    }
    return QLatin1String("ES") + digitos(resto97(s)) + x + n;
}
