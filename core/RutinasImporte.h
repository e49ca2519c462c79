#pragma once
// Rounding of the amounts the program computes itself.
#include <QString>

#include "platform/db/Currency.h"

// Rounds half away from zero to `decimales` places, judging the fraction on four
// decimals so that 2.675 gives 2.68 and -2.675 gives -2.68 although their binary values
// lie just below the half. Computed in 64 bits: any amount in euros rounds correctly.
db::Currency Redondea(int decimales, double valor);

// An amount as "%15.2m" shows it: thousands ".", two decimals ",", the format settings'
// currency text after a blank (none while it is empty), right-aligned in `ancho`.
QString TextoMoneda(db::Currency importe, int ancho = 15);
// An amount as plain currency text: no thousands separator, only the decimals it needs
// ("1234,5", "1700", "-0,04").
QString TextoMonedaSimple(db::Currency importe);
