// Every window the program's openers show (and those they open in turn) shows its texts
// whole at 1280x800: the grids' column captions as the clerk sees them with a row
// selected, and the buttons, labels, tabs and drop-downs.
#include <QWidget>
#include <gtest/gtest.h>

#include "support/RecorreVentanas.h"
#include "support/TextosCortados.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

// What `cortados` finds cut in each window the opener leads to, named by its window.
QString CortadosAlRecorrer(const Abridor &abridor, QStringList (*cortados)(const QWidget *))
{
    QStringList todos;
    Recorrido r([&](QWidget &w, int) {
        for (const QString &c : cortados(&w))
            todos << QStringLiteral("%1 (%2): %3").arg(w.objectName(), w.windowTitle(), c);
    });
    r.recorreSobreCopia(abridor);
    return todos.join(QLatin1Char('\n'));
}

class CadaRejilla : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaRejilla, MuestraSusTitulosEnteros)
{
    const QString cortadas = CortadosAlRecorrer(GetParam(), prueba::cabecerasCortadas);
    EXPECT_TRUE(cortadas.isEmpty()) << cortadas.toStdString();
}

class CadaTexto : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaTexto, SeLeeEnteroEnCadaVentana)
{
    const QString cortados = CortadosAlRecorrer(GetParam(), prueba::textosCortados);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.toStdString();
}

auto NombreDelAbridor = [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); };

INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaRejilla, ::testing::ValuesIn(prueba::abridores().toVector()), NombreDelAbridor);
INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaTexto, ::testing::ValuesIn(prueba::abridores().toVector()), NombreDelAbridor);

}  // namespace
