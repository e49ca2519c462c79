// Two workstations closing the same year of one association at the same moment: each has
// a data module of its own (attachments and transaction) on its own thread, and both
// start "Nuevo"'s closing together, with 0 to 20 ms between them. Every race must end with
// one closing of the period at most, and the closing made holds its lists. A few races
// here (ASOC_CARRERAS sets how many); the benchmark program "carreras" runs a thousand.
#include <barrier>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "FixturaCierres.h"
#include "accounting/Liquidaciones.h"
#include "platform/db/DbError.h"
#include "support/Carreras.h"

namespace {

using namespace prueba::cierres;

TEST(CarrerasDeCierres, TwoWorkstationsClosingOneYearTogetherMakeOneClosingWithItsLists)
{
    prueba::ModuloDatosPrueba m;
    creaEjercicio2024(m);
    dm->transacion.commitRetaining();
    prueba::OtroModuloDatos otro(m);
    const int carreras = prueba::carreras::NumeroDeCarreras(20);
    Tdm *modulos[2] = {&m.modulo(), &otro.modulo()};
    std::barrier salida(2);
    std::mt19937 azar(20240101);
    std::uniform_int_distribution<int> espera(0, 20000);
    int retraso[2] = {0, 0};
    int hechas[2] = {0, 0}, rechazadas[2] = {0, 0}, otrosErrores = 0;
    int dobles = 0, sinListas = 0, hechasEnTotal = 0;
    const auto inicio = std::chrono::steady_clock::now();
    int corridas = 0;
    for (; corridas < carreras && std::chrono::steady_clock::now() - inicio < std::chrono::minutes(10); ++corridas) {
        // One side waits 0-20 ms, the other none: every gap between the two saves.
        const int quien = corridas % 2;
        retraso[quien] = espera(azar);
        retraso[1 - quien] = 0;
        int codigo[2] = {0, 0};
        auto corre = [&](int p) {
            salida.arrive_and_wait();
            std::this_thread::sleep_for(std::chrono::microseconds(retraso[p]));
            try {
                codigo[p] = CreaLiquidacion(*modulos[p], kAsociacion, QDate(2024, 1, 1), QDate(2024, 12, 31));
                ++hechas[p];
            } catch (const db::DbError &e) {
                const QString texto = TextoErrorLiquidacion(e);
                if (texto == e.text()) {
                    ++otrosErrores;
                    std::printf("  error: %s\n", qPrintable(e.text().simplified()));
                } else {
                    ++rechazadas[p];
                }
                modulos[p]->transacion.commitRetaining();
            }
        };
        std::thread b(corre, 1);
        corre(0);
        b.join();
        const int cierres = m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACIONES")).toInt();
        dobles += cierres > 1;
        for (int c : codigo) {
            if (c == 0)
                continue;
            ++hechasEnTotal;
            if (m.valorDeOtroPuesto(QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION_COBRADOS WHERE CODIGOLIQUIDACION = %1")
                                        .arg(c)).toInt() == 0)
                ++sinListas;
        }
        m.ejecuta(QStringLiteral("DELETE FROM LIQUIDACIONES"));
        dm->transacion.commitRetaining();
        otro.modulo().transacion.commitRetaining();
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("Cierres a la vez: %d carreras (%.1f s), %d cierres hechos (%d y %d), %d rechazados (%d y %d), "
                "%d dobles, %d sin listas, %d otros errores\n",
                corridas, segundos, hechasEnTotal, hechas[0], hechas[1], rechazadas[0] + rechazadas[1], rechazadas[0],
                rechazadas[1], dobles, sinListas, otrosErrores);
    EXPECT_EQ(dobles, 0);
    EXPECT_EQ(sinListas, 0);
    EXPECT_EQ(otrosErrores, 0);
    EXPECT_EQ(hechasEnTotal, corridas) << "each race makes its one closing";
}

// The same races through the database alone, on the embedded engine and the loopback
// server: the whole year on both sides, or the second half on one and the first half on the
// other (the first half, closed after the second, counted the second's money again).
struct CasoCarrera {
    const char *nombre;
    prueba::carreras::Cierres tipo;
    prueba::carreras::Motor motor;
};

class CarrerasDeCierresEnLaBase : public ::testing::TestWithParam<CasoCarrera> {};

TEST_P(CarrerasDeCierresEnLaBase, NoRaceLeavesTwoClosingsOfAPeriodOrAClosingBeforeALaterOne)
{
    using namespace prueba::carreras;
    const CasoCarrera &c = GetParam();
    const Recuento r = CarrerasDeCierres(c.tipo, c.motor, NumeroDeCarreras(20));
    std::printf("%s\n", qPrintable(Describe(QString::fromLatin1(c.nombre), r)));
    EXPECT_EQ(r.malas, 0);
    EXPECT_EQ(r.otrosErrores, 0) << r.ultimoError.toStdString();
    EXPECT_GE(r.hechas, r.carreras) << "every race closes something";
}

INSTANTIATE_TEST_SUITE_P(
    Carreras, CarrerasDeCierresEnLaBase,
    ::testing::Values(
        CasoCarrera{"MismoEjercicioEmbebido", prueba::carreras::Cierres::MismoPeriodo, prueba::carreras::Motor::Embebido},
        CasoCarrera{"FueraDeOrdenEmbebido", prueba::carreras::Cierres::FueraDeOrden, prueba::carreras::Motor::Embebido},
        CasoCarrera{"MismoEjercicioServidor", prueba::carreras::Cierres::MismoPeriodo, prueba::carreras::Motor::Servidor},
        CasoCarrera{"FueraDeOrdenServidor", prueba::carreras::Cierres::FueraDeOrden, prueba::carreras::Motor::Servidor}),
    [](const ::testing::TestParamInfo<CasoCarrera> &i) { return std::string(i.param.nombre); });

}  // namespace
