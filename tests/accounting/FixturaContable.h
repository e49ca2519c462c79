#pragma once
// A small accounting file on the sample data (its own expenses and incomes in place of the sample's): a third association whose name begins with
// ASOC, two suppliers, expenses and incomes (paid, partly paid and pending, on accounts
// 43… and 6…), fee invoices issued and pending.
#include "support/ModuloDatosPrueba.h"

void CreaDatosContables(prueba::ModuloDatosPrueba &m);
