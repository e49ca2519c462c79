// Test entry point: an offscreen QApplication around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/BasesDePrueba.h"

int main(int argc, char **argv)
{
    prueba::entornoDePrueba();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
