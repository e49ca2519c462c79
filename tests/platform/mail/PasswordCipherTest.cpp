#include "platform/mail/PasswordCipher.h"

#include "support/BasesDePrueba.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using mail::PasswordCipher;

TEST(PasswordCipher, SellaYAbreConLaClaveDelFicheroCompartido) {
    prueba::CarpetaTemporal dir;
    const QString fichero = dir.fichero(QStringLiteral("compartida/cuentasmail.clave"));
    PasswordCipher puesto1(fichero);
    ASSERT_FALSE(puesto1.load(false));  // no key file yet, and none made unless asked
    ASSERT_TRUE(puesto1.load(true));
    EXPECT_EQ(QFileInfo(fichero).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const QString sellada = puesto1.seal(QStringLiteral("Contraseña 1"));
    EXPECT_TRUE(PasswordCipher::isSealed(sellada));
    EXPECT_FALSE(sellada.contains(QStringLiteral("Contraseña")));
    EXPECT_NE(sellada, puesto1.seal(QStringLiteral("Contraseña 1")));  // a fresh nonce each time
    // The length does not tell the password's, and fits the column.
    EXPECT_EQ(sellada.size(), puesto1.seal(QStringLiteral("x")).size());
    EXPECT_LE(puesto1.seal(QString(40, QChar(0x20AC))).size(), PasswordCipher::storedLength(120));
    EXPECT_LE(PasswordCipher::storedLength(120), 255);  // 40 characters of three bytes fit the column

    PasswordCipher puesto2(fichero);  // another workstation, same share
    ASSERT_TRUE(puesto2.load(true));
    EXPECT_EQ(puesto2.open(sellada), QStringLiteral("Contraseña 1"));
    EXPECT_EQ(puesto2.open(QStringLiteral("clave antigua")), QStringLiteral("clave antigua"));  // stored in the clear
    EXPECT_EQ(puesto2.open(QString()), QString());
}

TEST(PasswordCipher, SinClaveOConOtraClaveNoAbre) {
    prueba::CarpetaTemporal dir;
    PasswordCipher propio(dir.fichero(QStringLiteral("a.clave")));
    ASSERT_TRUE(propio.load(true));
    const QString sellada = propio.seal(QStringLiteral("secreto"));

    PasswordCipher otro(dir.fichero(QStringLiteral("b.clave")));
    ASSERT_TRUE(otro.load(true));
    EXPECT_EQ(otro.open(sellada), std::nullopt);

    QString alterada = sellada;
    alterada[alterada.size() - 6] = alterada[alterada.size() - 6] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(propio.open(alterada), std::nullopt);

    // A key file that cannot be made (its folder is a file) or that is damaged.
    QFile estorbo(dir.fichero(QStringLiteral("fichero")));
    estorbo.open(QIODevice::WriteOnly);
    estorbo.write("x");
    estorbo.close();
    PasswordCipher imposible(dir.fichero(QStringLiteral("fichero/c.clave")));
    EXPECT_FALSE(imposible.load(true));
    EXPECT_TRUE(imposible.seal(QStringLiteral("secreto")).isEmpty());
    EXPECT_EQ(imposible.open(sellada), std::nullopt);
    PasswordCipher danada(dir.fichero(QStringLiteral("fichero")));
    EXPECT_FALSE(danada.load(true));
}
