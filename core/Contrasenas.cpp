/*
 * Hashes passwords into libsodium's self-describing strings and checks typed passwords against
 * them. A stored value without the hash prefix is compared as plain text instead. Every libsodium
 * call is preceded by iniciaSodium, which runs sodium_init once per process.
 */
#include "core/Contrasenas.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void iniciaSodium()
{
    // The static is initialised once; a failed init is remembered, so every later call throws
    // again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("No se pudo iniciar la biblioteca criptográfica");
}
}  // namespace

QString HashContrasena(const QString &contrasena)
{
    iniciaSodium();
    const QByteArray p = contrasena.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(salida, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("No hay memoria suficiente para cifrar la contraseña");
    // crypto_pwhash_str writes NUL-terminated ASCII, so fromLatin1 reads it up to the terminator.
    return QString::fromLatin1(salida);
}

bool EsHashContrasena(const QString &almacenado)
{
    return almacenado.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool VerificaContrasena(const QString &almacenado, const QString &tecleada, bool *rehacer)
{
    if (rehacer)
        *rehacer = false;
    if (EsHashContrasena(almacenado)) {
        iniciaSodium();
        const QByteArray h = almacenado.toLatin1();
        const QByteArray p = tecleada.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
    }
    // An empty stored value never matches, not even an empty typed password; a legacy value that
    // matches asks the caller to rehash it.
    const bool igual = !almacenado.isEmpty() && almacenado == tecleada;
    if (igual && rehacer)
        *rehacer = true;
    return igual;
}
