// Every command of the ribbon, as the program binds it, opens its window over the sample
// data and closes again without a failure reaching the standard error box.
#include <gtest/gtest.h>

#include "support/RecorreVentanas.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

class CadaAbridor : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaAbridor, AbreSuVentanaYLaCierraSinErrores)
{
    Recorrido r;
    r.recorreSobreCopia(GetParam());
    // The IBAN check shows its window only when some account is still in the old format.
    if (GetParam().nombre != QLatin1String("TraspasarCCC")) {
        EXPECT_FALSE(r.vistas().isEmpty()) << "no window was shown";
    }
    EXPECT_TRUE(r.errores().isEmpty()) << r.errores().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaAbridor, ::testing::ValuesIn(prueba::abridores().toVector()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
