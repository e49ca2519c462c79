#pragma once
// The mail accounts (CUENTASMAIL) as the senders use them, and their passwords, which
// are stored sealed under the key file of the share root.
#include "correspondence/MailEnvio.h"

#include <QString>

#include <optional>

namespace db {
class Query;
}

inline const char *const kSelectCuentasMail = "select * from CUENTASMAIL order by mail";

// RutaCompartida (as reached from here) + "cuentasmail.clave".
QString FicheroClaveCorreo();

// The folder the key file lives in, which must be readable, or writable to make the key.
QString CarpetaClaveCorreo();

// The password as typed from the stored value: a sealed one opened with the key, an
// older one in the clear as it is; nothing when it is sealed and the key cannot be read,
// or when none was stored (a save that could not keep it).
std::optional<QString> AbreContrasenaMail(const QString &guardada);
// The value to store for a typed password: sealed with the key, made on first use.
// When no key can be had nothing is stored (empty) and `guardada` is false; the password
// is then asked for at sending time.
QString SellaContrasenaMail(const QString &clara, bool &guardada);

// Moves the open accounts query to the row whose MAIL equals `mail` (trimmed, letter
// case ignored); false when there is none.
bool LocalizaCuentaMail(db::Query &cuentas, const QString &mail);
// The current row of the accounts query.
CuentaMail CuentaMailActual(db::Query &cuentas);
