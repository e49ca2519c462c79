#pragma once
// The rules of an association's bank account as the accounts window takes it: six
// groups typed (IBAN, bank, branch and three groups of the rest), from which DC and the
// account number are derived when saving.
#include <QString>

namespace db {
class Query;
}

struct CuentaTecleada {
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3, sufijo;
};

// The first blank group, in the order the window checks them, with its message and the
// field the focus goes to (empty message: none blank). When none is blank and the IBAN is
// Spanish, every group is left-filled with "0" to 4; otherwise each is only trimmed.
struct FalloCuenta {
    QString mensaje;
    QString campo;
};
FalloCuenta CompruebaCuentaCli(CuentaTecleada &c);

// The groups as saved: with a Spanish IBAN each is left-filled with "0" to 4, otherwise
// each is only trimmed.
void AjustaGruposCuenta(CuentaTecleada &c);

// DC and account number: characters 1-2 and 3-12 of the three groups joined (trimmed).
void DerivaDcCuenta(const CuentaTecleada &c, QString &dc, QString &cuenta);

// DC + account number (12 characters) split into the three groups (4, 4 and the rest).
void PartesCuenta(const QString &dc, const QString &cuenta, QString &cuenta1, QString &cuenta2, QString &cuenta3);

// Writes the six groups into the IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2 and CUENTA3
// fields of a query being edited.
void PonGruposCuenta(db::Query &q, const CuentaTecleada &c);
