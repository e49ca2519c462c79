#pragma once
// Rules of a member's data that the members window applies, apart from its controls.
#include <QString>

#include "receipts/frmCuentasCliReglas.h"

// The number the next member of the association gets: one above the largest member
// number among its members and former members (1 when it has none); -1 when any of them
// has a blank number or one that is not a whole number.
int SiguienteNumeroSocio(int codComunidad);

// A member's account groups as they are saved: with an IBAN that begins "ES" each group is
// its trimmed text left-filled with "0" to 4, otherwise only trimmed; DC and CUENTA are
// derived from the three last groups.
void NormalizaCuentaSocio(CuentaTecleada &c, QString &dc, QString &cuenta);
