// Every grid of every window the program's openers show (and those they open in turn)
// shows its column captions whole, as the clerk sees them with a row selected.
#include <QWidget>
#include <gtest/gtest.h>

#include "support/RecorreVentanas.h"
#include "support/TextosCortados.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

class CadaRejilla : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaRejilla, MuestraSusTitulosEnteros)
{
    QStringList cortadas;
    Recorrido r([&](QWidget &w, int) {
        for (const QString &c : prueba::cabecerasCortadas(&w))
            cortadas << QStringLiteral("%1 (%2): %3").arg(w.objectName(), w.windowTitle(), c);
    });
    r.recorreSobreCopia(GetParam());
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaRejilla, ::testing::ValuesIn(prueba::abridores().toVector()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
