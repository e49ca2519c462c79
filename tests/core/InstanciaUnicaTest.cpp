#include "platform/os/SingleInstance.h"
#include "support/BasesDePrueba.h"

#include <QUuid>
#include <gtest/gtest.h>

// The lock must keep out another process, not just a second call in this one.
TEST(InstanciaUnica, OtroProcesoNoPuedeTomarElCerrojo)
{
    const QString nombre = QStringLiteral("prueba ") + QUuid::createUuid().toString(QUuid::Id128);
    const QString fichero = os::namedLockPath(nombre);
    ASSERT_EQ(prueba::ejecuta(QStringLiteral("flock"), {QStringLiteral("-n"), fichero, QStringLiteral("true")}), 0)
        << "free before anyone takes it";
    EXPECT_FALSE(os::acquireNamedLock(nombre));
    EXPECT_EQ(prueba::ejecuta(QStringLiteral("flock"), {QStringLiteral("-n"), fichero, QStringLiteral("true")}), 1);
    EXPECT_TRUE(os::acquireNamedLock(nombre)) << "a second copy in this process is refused too";
}
