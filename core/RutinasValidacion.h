#pragma once
// Checks of a Spanish bank account's control digits and of e-mail addresses.
#include <QString>

// The two control digits of a Spanish account (CCC): bank and branch of 4 digits each,
// account of 10. Empty for the cash placeholder "CAJA"/"OFIC" and for anything that is not
// those digits; never fails.
QString CalculaDcCcc(const QString &banco, const QString &sucursal, const QString &cuenta);

// One address: no blank, quote, comma, back quote or character above code 127; exactly one
// "@", neither first nor last; the last "." at least two places after the "@" and not last.
bool ValidaEmail(const QString &direccion);

// Addresses separated by ";" (blanks do not separate), each trimmed and checked; true for
// an empty text; an empty part (as after a final ";", or a text of blanks alone) fails.
bool ValidaEmails(const QString &texto);
