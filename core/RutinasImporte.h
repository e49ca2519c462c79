#pragma once
// Rounding of the amounts the program computes itself.
#include "platform/db/Currency.h"

// Rounds half away from zero to `decimales` places, judging the fraction on four
// decimals so that 2.675 gives 2.68 and -2.675 gives -2.68 although their binary values
// lie just below the half. Computed in 64 bits: any amount in euros rounds correctly.
db::Currency Redondea(int decimales, double valor);
