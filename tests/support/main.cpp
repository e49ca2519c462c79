// Test entry point: an offscreen QApplication around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "support/BasesDePrueba.h"

int main(int argc, char **argv)
{
    prueba::entornoDePrueba();
    QApplication app(argc, argv);
    // As the program's application does: every window is kept inside the screen.
    ui::keepWindowsOnScreen();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
