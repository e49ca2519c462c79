#pragma once
// The program's user passwords: Argon2id strings (salt and parameters inside), made and
// checked with libsodium. A stored value that is not such a string is a password kept
// from before hashing, compared as it stands.
#include <QString>

QString HashContrasena(const QString &contrasena);  // throws std::runtime_error when out of memory
bool EsHashContrasena(const QString &almacenado);
// True when tecleada matches; *rehacer is set when the stored value must be replaced
// by HashContrasena(tecleada) (a legacy clear value that matched).
bool VerificaContrasena(const QString &almacenado, const QString &tecleada, bool *rehacer = nullptr);
