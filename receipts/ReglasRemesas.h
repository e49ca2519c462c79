#pragma once
// The rules of the fee table and of receipt generation that hold no widget: the concept
// chooser's entries, the comparison date of the member selection, the receipt's holder,
// the bank-account text of the receipts grid, and the member selection's statements.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "platform/db/RowBlock.h"

namespace db {
class Query;
class StoredProc;
}  // namespace db

// A concept chooser's entry: the code right-padded with blanks to 5, "- " and the
// description.
QString TextoConcepto(int codigo, const QString &descripcion);
// The concept code of an entry: its first 5 characters, trimmed; none when they are no
// whole number.
std::optional<int> CodigoConcepto(const QString &entrada);

// The date the members' association start dates compare with: the day and
// month in the year 3000, as a quoted literal without leading zeros ('5.3.3000'). A 29
// February, which the year 3000 lacks, compares with 28 February.
QString FechaComparacion(const QDate &emision);

// The holder written on a receipt: for a domiciled member (bank not empty) its holder,
// or its name when it has none; empty for one without a bank.
QString TitularRecibo(const QString &banco, const QString &titular, const QString &apeynom);

// "Cuenta bancaria" of a receipt: empty without a bank, else
// "IBAN BANCO SUCURSAL-CUENTA1 CUENTA2 CUENTA3", each part trimmed.
QString TextoCuentaBancaria(const QString &iban, const QString &banco, const QString &sucursal,
                            const QString &cuenta1, const QString &cuenta2, const QString &cuenta3);

// The members of an association to charge (:CODCOMUNIDAD), whose association started on
// or before the comparison date, with a further condition line (a key chunk, or empty);
// `cuenta` gives the count statement instead of the rows.
QString SqlSociosACobrar(const QString &fechaComparacion, const QString &condicion, bool cuenta);

// The inputs of VOLUNTA_I for the current member of a SqlSociosACobrar query, in the
// remittance (key and dates) given.
void ArgumentosVoluntaI(db::StoredProc &sp, db::Query &socio, int remesa, const QDate &emision, const QDate &cargo);

// One member's receipt written in a block of receipts (db::RowBlock, one input: the
// member's CODCLIENTE): the member read through SqlSociosACobrar's statement and its
// receipt written by VOLUNTA_I with the inputs ArgumentosVoluntaI gives. The block shares
// the inputs of ComunesVoluntaI, in their order: the association and the remittance's key
// and dates (EntradasComunesVoluntaI gives their values).
struct BloqueVoluntaI {
    std::vector<db::BlockColumn> entradas, comunes;
    QString declaraciones, cuerpo;
};
BloqueVoluntaI BloqueRecibos(const QString &fechaComparacion);
QVariantList EntradasComunesVoluntaI(int codComunidad, int remesa, const QDate &emision, const QDate &cargo);
