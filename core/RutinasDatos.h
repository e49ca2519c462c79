#pragma once
// Small look-ups and writes on the association data, through the data module's main
// connection and shared transaction. Database errors reach the caller.
#include <QDate>
#include <QString>

namespace db {
class Query;
}

// The association's name, trimmed; empty when there is no such association.
QString DameNombreComunidad(int codigo);

// The day before the member's mandate date (the signature date of the SEPA mandate);
// today when the member has none or it lies before 9 April 1900.
QDate DameFechaMandato(int codigo);

// Creates a remittance row (key from CODREMESAS) and returns its key: its text is the
// first 50 characters of `texto` when `usaTexto` is "S", else of `nombre`; no receipts,
// no total, created today. Does not commit.
int CreaRemesa(int comunidad, const QString &nombre, const QDate &fechaCargo, const QDate &fechaEmision,
               const QString &usaTexto, const QString &texto);

// Replaces the association's pending-balance rows by one row of their sum
// (CONSOLIDA_SALDO_PENDIENTE), after a run that added many; the figure stays the same.
// Does not commit.
void ConsolidaSaldoPendiente(int comunidad);

// The fee period text of an association for a date: "CUOTA" for code 0, otherwise by its
// billing type ("CUOTA MARZO", "MARZO-ABRIL", "CUOTA 1º TRIM.", ...); empty for an
// unknown type.
QString DameTextoCuota(int comunidad, const QDate &fecha);

// Closes and reopens the query with its controls frozen and returns to the row it was on
// (or the last one, when fewer remain); errors are ignored.
void RefrescaQuery(db::Query &query);

// Closes and reopens the query with its controls frozen and moves to the first row whose
// field equals the value it had before (as text, any letter case); errors reach the caller.
void RefrescaQueryCampo(db::Query &query, const QString &campo);
