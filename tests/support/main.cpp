// Test entry point: an offscreen QApplication around GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/IconoPrograma.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/BasesDePrueba.h"

int main(int argc, char **argv)
{
    prueba::entornoDePrueba();
    ui::useSpanishSystemLocale();   // as the program starts
    QApplication app(argc, argv);
    // As the program's application does: every window is kept inside the screen and
    // carries the program's icon.
    ui::keepWindowsOnScreen();
    PonIconoPrograma();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
