// Races of two workstations on different receipts of one association: two attachments
// on two threads start each operation together, as two offices pressing the key at the
// same moment, and every operation that fails is counted. A few races here
// (ASOC_CARRERAS sets how many); the benchmark program "carreras" runs the long ones.
#include <cstdio>
#include <gtest/gtest.h>

#include "support/Carreras.h"

TEST(CarrerasDeUnaAsociacion, CobrosYGeneracionesALaVezDejanLasCifrasEnLaSumaDeLoHecho)
{
    using namespace prueba::carreras;
    const CobrosYGeneraciones r = CarrerasDeCobrosYGeneraciones(NumeroDeCarreras(20));
    std::printf("%s\n%s\n", qPrintable(Describe(QStringLiteral("Cobros de recibos distintos"), r.cobros)),
                qPrintable(Describe(QStringLiteral("Generaciones de remesas"), r.generaciones)));
    EXPECT_EQ(r.cobros.otrosErrores, 0) << r.cobros.ultimoError.toStdString();
    EXPECT_EQ(r.generaciones.otrosErrores, 0) << r.generaciones.ultimoError.toStdString();
    EXPECT_GT(r.cobros.hechas, 0);
    EXPECT_GT(r.generaciones.hechas, 0);
    EXPECT_EQ(r.saldoPendiente, r.sumaPendiente);
}
