// A second copy of the program, started while the first runs, refuses to start.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "support/BasesDePrueba.h"

TEST(SegundaCopia, SeRechazaMientrasLaPrimeraFunciona)
{
    const QString programa = QStringLiteral(ASOC_DIR_BINARIOS "/app/asociaciones");
    if (!QFile::exists(programa))
        GTEST_SKIP() << "the program is not built";
    prueba::CarpetaTemporal unidad, runtime;
    QFile::setPermissions(runtime.ruta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(unidad.ruta() + QStringLiteral("/zorbelink/zorbelink"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORBELINK_UNIDAD"), unidad.ruta());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.ruta());  // a lock of its own
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess primera, segunda;
    primera.setProcessEnvironment(env);
    segunda.setProcessEnvironment(env);
    primera.start(programa, {});
    ASSERT_TRUE(primera.waitForStarted());
    // The first copy shows its splash for five seconds: time enough for the second.
    QTest::qWait(1000);
    segunda.start(programa, {});
    ASSERT_TRUE(segunda.waitForStarted());
    QByteArray salida;
    const bool avisa = QTest::qWaitFor([&] {
        segunda.waitForReadyRead(100);
        salida += segunda.readAllStandardError();
        return salida.contains("La aplicación está arrancada");
    }, 15000);
    EXPECT_TRUE(avisa) << salida.toStdString();
    EXPECT_EQ(primera.state(), QProcess::Running) << "the first copy goes on";
    segunda.kill();
    primera.kill();
    segunda.waitForFinished();
    primera.waitForFinished();
}
