// The long races of two workstations, counted and printed: closings of one association
// at once (the same year, and two halves out of order) on the embedded engine and the
// loopback server, a payment by hand while the direct-debit file is written, and payments
// and generations of one association. ASOC_CARRERAS sets the races of each (1,000 by
// default; the payments and generations 300). The suite runs a few of each.
#include <QCoreApplication>
#include <cstdio>

#include "support/BasesDePrueba.h"
#include "support/Carreras.h"

int main(int argc, char **argv)
{
    prueba::entornoDePrueba();
    QCoreApplication app(argc, argv);
    using namespace prueba::carreras;
    const int n = NumeroDeCarreras(1000);
    auto informa = [](const QString &que, const Recuento &r) { std::printf("%s\n", qPrintable(Describe(que, r))); std::fflush(stdout); };
    int malas = 0;
    for (Motor motor : {Motor::Embebido, Motor::Servidor}) {
        const QString donde = motor == Motor::Embebido ? QStringLiteral("embebido") : QStringLiteral("servidor");
        for (Cierres tipo : {Cierres::MismoPeriodo, Cierres::FueraDeOrden}) {
            const Recuento r = CarrerasDeCierres(tipo, motor, n);
            informa(QStringLiteral("Cierres %1, %2").arg(tipo == Cierres::MismoPeriodo ? QStringLiteral("del mismo ejercicio")
                                                                                        : QStringLiteral("fuera de orden"),
                                                         donde),
                    r);
            malas += r.malas + r.otrosErrores;
        }
    }
    const Recuento cobro = CarrerasDeCobroDuranteFichero(n);
    informa(QStringLiteral("Cobro a mano mientras se escribe el fichero, embebido"), cobro);
    malas += cobro.malas + cobro.otrosErrores;
    const CobrosYGeneraciones c = CarrerasDeCobrosYGeneraciones(NumeroDeCarreras(300));
    informa(QStringLiteral("Cobros de recibos distintos, embebido"), c.cobros);
    informa(QStringLiteral("Generaciones de remesas, embebido"), c.generaciones);
    std::printf("Saldo pendiente %lld, suma de lo pendiente %lld\n", static_cast<long long>(c.saldoPendiente),
                static_cast<long long>(c.sumaPendiente));
    malas += c.saldoPendiente != c.sumaPendiente;
    return malas == 0 ? 0 : 1;
}
