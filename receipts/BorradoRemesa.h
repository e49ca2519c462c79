#pragma once
// The rules of the remittances window that hold no widget: what its deletes check and do
// (a remittance, with or without payments, or one unpaid receipt) and the statements of
// its lists. Everything runs on the data module's shared transaction, inside the
// window's savepoints.
#include <QString>
#include <exception>
#include <optional>

#include "platform/db/Currency.h"

namespace sql_remesa {
// The window's lists: the association's remittances, the current one's receipts, a
// receipt's concept lines and a line's split by account; and the remittance's updates.
extern const char *const kRemesas;
extern const char *const kRemesaInsert;
extern const char *const kRemesaModify;
extern const char *const kRemesaDelete;
extern const char *const kRecibos;
extern const char *const kConceptos;
extern const char *const kGastos;
}  // namespace sql_remesa

// The collection account of the association (0 when it has none).
int CuentaCobroAsociacion(int codComunidad);
// The remittances left empty purged, then whether the remittance is still there.
bool RemesaSigue(int codRemesa);
// True when a receipt of the remittance is in a year-end closing.
bool RemesaEnCierre(int codRemesa);
// True when no receipt of the remittance has a payment above 0.01; the receipts are read
// again and locked (the caller's savepoint frees them).
bool RemesaSinCobros(int codRemesa);
// Removes every payment of the remittance's receipts (ELIMINACOBRO until each is unpaid);
// true when one was removed. Raises when a call removes nothing.
bool QuitaCobrosRemesa(int codRemesa);
// The remittance row deleted (after its receipts were undone).
void BorraRemesa(int codRemesa);
// The remittance's count and total written again.
void ActualizaRemesa(int codRemesa);
// What the receipt has paid, read and locked; none when it is gone.
std::optional<db::Currency> PagadoRecibo(int codRecaudacion);
// The unpaid receipt deleted and its remittance's count and total written again.
void BorraRecibo(int codRecaudacion, int codRemesa);
