// Test entry point: an offscreen QApplication around GoogleTest.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded engine keeps its lock tables in one folder per machine; a folder of
    // this build's own keeps test runs of other checkouts from waiting on each other.
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        const QByteArray cerrojos = ASOC_DIR_BINARIOS "/cerrojos_firebird";
        QDir().mkpath(QString::fromLocal8Bit(cerrojos));
        qputenv("FIREBIRD_LOCK", cerrojos);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
