// Races of two workstations on different receipts of one association: two attachments
// on two threads start each operation together, as two offices pressing the key at the
// same moment, and every operation that fails is counted. An experiment, not a check:
// disabled by default, bounded in races and seconds; run it with
//   prueba_database --gtest_also_run_disabled_tests --gtest_filter='*Carreras*'
// (ASOC_CARRERAS sets the number of races, 300 by default).
#include <barrier>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "CicloTest.h"

using prueba::CicloTest;
using prueba::ciclo::euros;

namespace {

struct Puesto : prueba::OtroPuesto {
    explicit Puesto(const QString &fichero) : OtroPuesto(fichero, false) {}
    int fallos = 0;
    QString ultimoError;
};

struct Resultado {
    int carreras = 0;
    int fallos = 0;
    double segundos = 0;
};

// Runs `operacion` on both workstations at once, `carreras` times or until `limite`
// has passed; each one commits what went through and rolls back what failed.
Resultado Carreras(Puesto &a, Puesto &b, int carreras, std::chrono::seconds limite,
                   const std::function<void(Puesto &, int puesto, int carrera)> &operacion)
{
    const auto inicio = std::chrono::steady_clock::now();
    Resultado r;
    std::barrier salida(2);
    bool seguir = true;
    auto corre = [&](Puesto &p, int puesto) {
        for (int i = 0;; ++i) {
            salida.arrive_and_wait();  // both read `seguir` as the first left it
            if (!seguir)
                return;
            try {
                p.tr.start();
                operacion(p, puesto, i);
                p.tr.commit();
            } catch (const db::DbError &e) {
                ++p.fallos;
                p.ultimoError = e.text();
                try {
                    p.tr.rollback();
                } catch (...) {
                }
            }
            salida.arrive_and_wait();
            if (puesto == 0) {
                r.carreras = i + 1;
                seguir = r.carreras < carreras && std::chrono::steady_clock::now() - inicio < limite;
            }
        }
    };
    std::thread otro(corre, std::ref(b), 1);
    corre(a, 0);
    otro.join();
    r.fallos = a.fallos + b.fallos;
    r.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    return r;
}

int NumeroDeCarreras()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ASOC_CARRERAS", &ok);
    return ok && n > 0 ? n : 300;
}

void Informa(const char *que, const Resultado &r, const Puesto &a, const Puesto &b)
{
    std::printf("%s: %d carreras, %d de %d operaciones fallaron (%.1f s)\n", que, r.carreras, r.fallos,
                2 * r.carreras, r.segundos);
    for (const Puesto *p : {&a, &b})
        if (!p->ultimoError.isEmpty())
            std::printf("  ultimo error: %s\n", qPrintable(p->ultimoError.simplified()));
}

}  // namespace

TEST_F(CicloTest, DISABLED_CarrerasDeCobrosYGeneracionesDeUnaAsociacion)
{
    const int remesa = generaRemesa();
    const int recibos[2] = {recibo(101, remesa), recibo(102, remesa)};  // 42.50 each
    con->transaccion().commit();
    const int carreras = NumeroDeCarreras();

    Puesto a(con->bases().ficheroDatos());
    Puesto b(con->bases().ficheroDatos());
    // Each race pays one cent of a different receipt on each workstation.
    const Resultado cobros = Carreras(a, b, std::min(carreras, 4000), std::chrono::seconds(120),
                                      [&](Puesto &p, int puesto, int) {
                                          prueba::ciclo::ejecuta(p.bd, "DARCOBRO",
                                                                 {{"CODRECAUDACION", recibos[puesto]},
                                                                  {"FECHACOBRO", kEmision},
                                                                  {"EUROIMPORTE", euros(0.01)},
                                                                  {"CODCUENTACLI", 1}});
                                      });
    Informa("Cobros de recibos distintos", cobros, a, b);

    Puesto c(con->bases().ficheroDatos());
    Puesto d(con->bases().ficheroDatos());
    const Resultado generaciones =
        Carreras(c, d, carreras, std::chrono::seconds(120), [&](Puesto &p, int, int) {
            prueba::ciclo::generaRemesa(p.bd, asociacion.codigo, kEmision, kCargo);
        });
    Informa("Generaciones de remesas", generaciones, c, d);

    // Whatever failed, the figures are the sums of what went through.
    con->transaccion().start();
    EXPECT_EQ(centimos(QStringLiteral("SELECT SALDOPENDIENTE FROM CUENTAS_COMUNIDAD WHERE CODCOMUNIDAD = 1")),
              centimos(QStringLiteral("SELECT SUM(EUROIMPORTE - AEUROIMPORTE) FROM VOLUNTA WHERE CODCOMUNIDAD = 1")));
}
