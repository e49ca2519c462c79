/*
 * Seals short secrets such as mail passwords with libsodium's secretbox, under a key kept in a
 * file, and opens them again. load must succeed before seal or open can handle sealed text; it
 * reads the key file, first creating it with a random key when asked. A sealed value is kPrefix
 * followed by the base64 of a fresh nonce and the authenticated ciphertext of the padded secret. A
 * stored value without the prefix is taken as plain text, and open returns it unchanged.
 */
#include "platform/mail/PasswordCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace mail {

namespace {

const QLatin1String kPrefix("{sb1}");
constexpr int kBlock = 64;  // secrets are padded so that the stored length does not tell theirs

bool initSodium() {
    // sodium_init runs once; the static keeps whether it succeeded.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Two length bytes, the secret, zeros up to a whole block.
int paddedLength(int secretBytes) { return ((secretBytes + 2 + kBlock - 1) / kBlock) * kBlock; }

}  // namespace

PasswordCipher::PasswordCipher(const QString &keyFile) : keyFile_(keyFile) {}

bool PasswordCipher::load(bool create) {
    // The key is cleared first, so any failure below leaves the cipher unloaded.
    key_.clear();
    if (!initSodium() || keyFile_.isEmpty()) return false;
    QFile f(keyFile_);
    if (!f.exists() && create) {
        QDir().mkpath(QFileInfo(keyFile_).absolutePath());
        QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
        crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
        QFile nuevo(keyFile_);
        // NewOnly: two workstations starting at once must not both write a key.
        if (nuevo.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const bool written = nuevo.write(key) == key.size() && nuevo.flush();
            nuevo.close();
            sodium_memzero(key.data(), size_t(key.size()));
            // A partly written key file is removed so that a later load cannot read a short key.
            if (!written) {
                nuevo.remove();
                return false;
            }
        }
    }
    // If another process created the file first, the NewOnly open failed and that process's key is
    // read here instead.
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Reading one byte more than a key lets a file that is too long be rejected, as well as one
    // that is too short.
    QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES) return false;
    key_ = key;
    sodium_memzero(key.data(), size_t(key.size()));
    return true;
}

bool PasswordCipher::isSealed(const QString &stored) { return stored.startsWith(kPrefix); }

int PasswordCipher::storedLength(int secretBytes) {
    const int raw = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + paddedLength(secretBytes);
    // The result is base64 of the raw bytes, rounded up to whole groups of four, plus the prefix.
    // For 10 secret bytes: 24 nonce + 16 MAC + 64 padded = 104 bytes, which is 140 characters, 145
    // in all.
    return int(kPrefix.size()) + (raw + 2) / 3 * 4;
}

QString PasswordCipher::seal(const QString &secret) const {
    if (!loaded()) return QString();
    const QByteArray utf8 = secret.toUtf8();
    // A 10-byte secret plus its 2 length bytes fills one 64-byte block; a 63-byte secret needs two
    // blocks, 128 bytes.
    QByteArray plain(paddedLength(int(utf8.size())), '\0');
    // The length is stored big-endian in the first two bytes.
    plain[0] = char(utf8.size() >> 8);
    plain[1] = char(utf8.size() & 0xff);
    std::copy(utf8.begin(), utf8.end(), plain.begin() + 2);
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh random nonce on each call means the same secret seals to a different text every
    // time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key_.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> PasswordCipher::open(const QString &stored) const {
    // A value stored without the prefix is returned as it is, loaded key or not.
    if (!isSealed(stored)) return stored;
    if (!loaded()) return std::nullopt;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Rejects input too short to hold the nonce, the MAC and the two length bytes.
    if (raw.size() < overhead + 2) return std::nullopt;
    QByteArray plain(raw.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    // Fails when the key differs or the stored text was altered.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(raw.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key_.constData())) != 0)
        return std::nullopt;
    const int length = (uchar(plain[0]) << 8) | uchar(plain[1]);
    std::optional<QString> r;
    // A stored length larger than the decrypted data gives no result.
    if (length <= plain.size() - 2) r = QString::fromUtf8(plain.constData() + 2, length);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return r;
}

}  // namespace mail
