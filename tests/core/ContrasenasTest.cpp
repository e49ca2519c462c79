/*
 * Tests password hashing and the uppercase typing rule. The same text hashed twice gives two
 * values that are each recognised as a hash and each accept the right password. A stored value in
 * plain text still matches but sets the flag asking for it to be hashed again. ReglaTecleo is
 * attached to a line edit and fed keys, where a blank erases the character before it.
 */
#include "core/Contrasenas.h"
#include "core/ReglaTecleo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(Contrasenas, HashConSalDistintaYVerificable)
{
    const QString a = HashContrasena(QStringLiteral("SECRETO"));
    const QString b = HashContrasena(QStringLiteral("SECRETO"));
    EXPECT_NE(a, b) << "each hash carries its own salt";
    EXPECT_TRUE(EsHashContrasena(a));
    // Starts true, so the test sees a match against a hash clear it.
    bool rehacer = true;
    EXPECT_TRUE(VerificaContrasena(a, QStringLiteral("SECRETO"), &rehacer));
    EXPECT_FALSE(rehacer);
    EXPECT_FALSE(VerificaContrasena(a, QStringLiteral("SECRETA")));
}

TEST(Contrasenas, ValorAntiguoEnClaroSeAceptaYSePideRehacer)
{
    bool rehacer = false;
    EXPECT_TRUE(VerificaContrasena(QStringLiteral("CLAVE1"), QStringLiteral("CLAVE1"), &rehacer));
    EXPECT_TRUE(rehacer);
    // A failed match also clears the flag that the line above set.
    EXPECT_FALSE(VerificaContrasena(QStringLiteral("CLAVE1"), QStringLiteral("CLAVE2"), &rehacer));
    EXPECT_FALSE(rehacer);
    EXPECT_FALSE(VerificaContrasena(QString(), QString(), &rehacer)) << "an empty stored value never matches";
}

TEST(ReglaTecleo, BlancoBorraYLetrasEnMayusculas)
{
    QLineEdit campo;
    ReglaTecleo::Aplica(&campo);
    // "ana" shows ANA, the blank erases the last A, and x then gives ANX.
    QTest::keyClicks(&campo, QStringLiteral("ana x"));
    EXPECT_EQ(campo.text().toStdString(), "ANX");
    for (const QString &t : {QStringLiteral("ñ"), QStringLiteral("1")}) {
        // Sent as raw events with key code 0 and only the text set, so ñ comes out as Ñ and the
        // digit passes unchanged.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(&campo, &e);
    }
    EXPECT_EQ(campo.text().toStdString(), "ANXÑ1");
}
