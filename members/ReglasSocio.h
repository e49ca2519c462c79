#pragma once
// Rules of a member's data that the members window applies, apart from its controls: the
// statements of its queries, the member number, the account groups, the sections, the
// association's address and the photo file.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "receipts/frmCuentasCliReglas.h"

namespace db {
class Query;
class StoredProc;
class UpdateSql;
}  // namespace db

// The members window's queries and the update object it writes through.
struct ConsultasSocio {
    db::Query &socios;  // the association's members with their category's description
    db::UpdateSql &updSocios;
    db::Query &categorias;  // every category
    db::Query &secciones;   // the current member's sections
    db::Query &empresa;
    db::StoredProc &codCliente;  // the key of a new member
};
// Sets the statements: every column the window writes (the mandate reference, its check
// character, its date and the batch mark are the database's), by CODIGO.
void PreparaConsultasSocio(const ConsultasSocio &c);

// The number the next member of the association gets: one above the largest member
// number among its members and former members (1 when it has none); -1 when any of them
// has a blank number or one that is not a whole number.
int SiguienteNumeroSocio(int codComunidad);
// Whether another member of the association (not `codigo`) has that member number.
bool NumeroSocioRepetido(int codComunidad, const QString &numero, int codigo);
// Asked when the member number is another member's (saving a member, restoring a former
// one), and said when the answer is no.
inline constexpr const char *kNumeroExiste = "Ya existe un socio con este código, ¿desea grabarlo?";
inline constexpr const char *kProcesoCancelado = "El proceso ha sido cancelado por el usuario";

// The question asked before saving an identity number (`nombre`: "NIF", "CIF") whose check
// character is wrong or missing, naming the one it should carry; empty for a blank or
// correct number and for the kinds without a check (a foreign passport).
QString AvisoNif(const QString &nif, const QString &nombre);

// A member's account groups as they are saved: with an IBAN that begins "ES" each group is
// its trimmed text left-filled with "0" to 4, otherwise only trimmed; DC and CUENTA are
// derived from the three last groups.
void NormalizaCuentaSocio(CuentaTecleada &c, QString &dc, QString &cuenta);

// The account columns of the member being edited cleared (no bank).
void BorraCuentaSocio(db::Query &socio);
// The account groups as the fields hold them (what the person typed, never cut by an
// edit), normalised as above and put back with DC and CUENTA; the groups as saved.
CuentaTecleada GuardaCuentaSocio(db::Query &socio);

// A whole day as the database keeps it (no time of day); an invalid date is day 0 of the
// date scale (30/12/1899), what an empty date is saved as.
QDateTime DiaSocio(const QDate &d);

// The association's postal address by column (DIRSIGLA, DIR, DIRNUM, CP, PROVINCIA, POB);
// empty when there is no such association.
std::vector<std::pair<QString, QVariant>> DireccionAsociacion(int codComunidad);

// The description of a member category, trimmed; empty when there is none.
QString DescripcionCategoria(const QVariant &codCategoria);

// Whether the member belongs to the section; adding and removing are committed at once.
bool SocioEnSeccion(int codCliente, int codSeccion);
void AnadeSeccionSocio(int codCliente, int codSeccion);
void QuitaSeccionSocio(int codCliente, int codSeccion);

// Puts a copy of `origen` in place of `destino`: copied beside it first, then moved in
// one step, so a copy or a move that fails keeps the old file.
void ReemplazaFichero(const QString &origen, const QString &destino);
