// SIGTERM, as a desktop sends it when logging out, reaches the program as a call on its
// event loop.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/os/TerminationSignal.h"

TEST(SenalDeTerminacion, LlegaComoUnaLlamadaDelBucleDeEventosMientrasViveSuContexto)
{
    int llamadas = 0;
    {
        QObject contexto;
        os::onTerminationSignal(&contexto, [&] { ++llamadas; });
        std::raise(SIGTERM);  // the program is not ended by it
        EXPECT_EQ(llamadas, 0) << "never from inside the signal handler";
        QElapsedTimer reloj;
        reloj.start();
        while (llamadas == 0 && reloj.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(llamadas, 1);
    }
    std::raise(SIGTERM);  // its context gone, nothing is called
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(llamadas, 1);
}
