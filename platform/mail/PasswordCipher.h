#pragma once
// Secrets kept in a table (the mail accounts' SMTP passwords), sealed with libsodium's
// secretbox under a key read from a file that only its owner may read. The file is made
// on first use; every workstation that reaches it can open what another one sealed.
#include <QByteArray>
#include <QString>

#include <optional>

namespace mail {

class PasswordCipher {
public:
    explicit PasswordCipher(const QString &keyFile);

    // Reads the key; with create, makes the key file first when there is none. False when
    // no key could be had (no file, unreadable, damaged, or not creatable).
    bool load(bool create);
    bool loaded() const { return key_.size() > 0; }

    // The sealed form, safe to store in a text column (at most storedLength(n) characters
    // for a secret of n UTF-8 bytes); empty when no key is loaded.
    QString seal(const QString &secret) const;
    // A sealed value opened again; a value that was never sealed is returned as it is
    // (older rows keep passwords in the clear). Nothing when it is sealed and cannot be
    // opened (no key, another key, altered).
    std::optional<QString> open(const QString &stored) const;

    static bool isSealed(const QString &stored);
    static int storedLength(int secretBytes);

private:
    QString keyFile_;
    QByteArray key_;
};

}  // namespace mail
