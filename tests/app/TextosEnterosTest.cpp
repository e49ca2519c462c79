// Every window the ribbon opens, and every window opened from it, shows its buttons,
// labels, tabs and drop-downs whole at 1280x800.
#include <gtest/gtest.h>

#include <QWidget>

#include "support/RecorreVentanas.h"
#include "support/TextosCortados.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

class CadaTexto : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaTexto, SeLeeEnteroEnCadaVentana)
{
    QStringList cortados;
    Recorrido r([&](QWidget &w, int) {
        for (const QString &c : prueba::textosCortados(&w))
            cortados << QStringLiteral("%1 (%2): %3").arg(w.objectName(), w.windowTitle(), c);
    });
    r.recorreSobreCopia(GetParam());
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaTexto, ::testing::ValuesIn(prueba::abridores().toVector()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
