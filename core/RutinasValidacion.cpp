/*
 * Computes the two control digits of a Spanish bank account and checks e-mail addresses.
 * CalculaDcCcc runs the shared mod-11 routine twice, once over bank and branch joined and once
 * over the account. ValidaEmails splits a list on semicolons and passes each trimmed part to
 * ValidaEmail.
 */
#include "core/RutinasValidacion.h"

#include <QStringList>

namespace {

// 11 - (weighted sum mod 11), with 10 giving 1 and 11 giving 0; -1 for a non-digit.
int digitoControl(const QString &cifras, const int *pesos)
{
    int suma = 0;
    for (qsizetype i = 0; i < cifras.size(); ++i) {
        const QChar c = cifras[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        suma += c.digitValue() * pesos[i];
    }
    // Worked: a weighted sum of 23 gives 23 mod 11 = 1 and d = 10, returned as 1; a sum of 22
    // gives d = 11, returned as 0; so the result is always a single digit.
    const int d = 11 - suma % 11;
    return d == 10 ? 1 : d == 11 ? 0 : d;
}

}  // namespace

QString CalculaDcCcc(const QString &banco, const QString &sucursal, const QString &cuenta)
{
    const QString entidad = banco + sucursal;
    if (entidad == QLatin1String("CAJAOFIC"))
        return {};
    if (entidad.size() != 8 || cuenta.size() != 10)
        return {};
    static const int pesosEntidad[8] = {4, 8, 5, 10, 9, 7, 3, 6};
    static const int pesosCuenta[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    const int primero = digitoControl(entidad, pesosEntidad);
    const int segundo = digitoControl(cuenta, pesosCuenta);
    // A character outside 0-9 in either part makes digitoControl return -1, so the result is empty
    // rather than a wrong digit.
    if (primero < 0 || segundo < 0)
        return {};
    return QString::number(primero) + QString::number(segundo);
}

bool ValidaEmail(const QString &direccion)
{
    if (direccion.isEmpty())
        return false;
    for (QChar c : direccion) {
        if (c.unicode() > 127 || c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'')
            || c == QLatin1Char(',') || c == QLatin1Char('`'))
            return false;
    }
    if (direccion.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype arroba = direccion.indexOf(QLatin1Char('@'));
    if (arroba == 0 || arroba == direccion.size() - 1)
        return false;
    const qsizetype punto = direccion.lastIndexOf(QLatin1Char('.'));
    return punto >= arroba + 2 && punto < direccion.size() - 1;
}

bool ValidaEmails(const QString &texto)
{
    // Only a text with nothing in it is "no address"; blanks are one empty part.
    if (texto.isEmpty())
        return true;
    const QStringList partes = texto.split(QLatin1Char(';'));
    for (const QString &p : partes) {
        if (!ValidaEmail(p.trimmed()))
            return false;
    }
    return true;
}
