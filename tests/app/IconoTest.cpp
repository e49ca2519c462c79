// Every window the program shows carries the program's own icon, not the toolkit's: the
// windows an opener shows, those they open in turn, and the search dialogs on the way.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/IconoPrograma.h"
#include "support/RecorreVentanas.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

QImage Dibujo(const QIcon &icono) { return icono.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

class IconoDeCadaVentana : public ::testing::TestWithParam<const char *> {};

TEST_P(IconoDeCadaVentana, EsElIconoDelPrograma)
{
    const QImage programa = Dibujo(IconoPrograma());
    ASSERT_FALSE(programa.isNull()) << "the icon's drawing loads";
    Abridor abridor;
    for (const Abridor &a : prueba::abridores())
        if (a.nombre == QLatin1String(GetParam()))
            abridor = a;
    ASSERT_EQ(abridor.nombre, QLatin1String(GetParam()));
    QStringList sinIcono;
    int vistas = 0;
    Recorrido r([&](QWidget &w, int) {
        ++vistas;
        if (w.windowIcon().isNull() || Dibujo(w.windowIcon()) != programa)
            sinIcono << QStringLiteral("%1 (%2)").arg(w.objectName(), w.windowTitle());
    });
    r.recorreSobreCopia(abridor);
    EXPECT_GT(vistas, 0);
    EXPECT_TRUE(sinIcono.isEmpty()) << sinIcono.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ventanas, IconoDeCadaVentana,
                         ::testing::Values("MovimientosCuentasBancarias", "PresupuestosAsociacion", "MostrarProveedores"),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

}  // namespace
