// Every window the program's openers show (and those they open in turn) stands inside the
// available area of the clerk's 1280x800 screen: its frame and title bar on the screen,
// nothing beyond its edges, and its grids' columns within it.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "support/RecorreVentanas.h"
#include "support/TextosCortados.h"

namespace {

using prueba::Abridor;
using prueba::Recorrido;

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 en (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

class CadaVentana : public ::testing::TestWithParam<Abridor> {};

TEST_P(CadaVentana, SeAbreDentroDeLaPantallaDe1280x800)
{
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    ASSERT_EQ(pantalla->geometry().size(), QSize(1280, 800));
    QStringList fuera;
    Recorrido r([&](QWidget &w, int) {
        if (w.isMaximized())
            return;  // the window manager keeps it in the area
        prueba::guardaCaptura(&w, w.objectName());
        const QRect area = w.screen() ? w.screen()->availableGeometry() : pantalla->availableGeometry();
        // The frame as a window manager draws it: at least a title bar above, a border around.
        const QRect marco = w.geometry().marginsAdded(ui::frameAllowance()).united(w.frameGeometry());
        if (!area.contains(marco))
            fuera << QStringLiteral("%1 (%2): %3 fuera de %4")
                         .arg(w.objectName(), w.windowTitle(), describe(marco), describe(area));
        // A grid wider than its window while the screen had room for it.
        for (const QTableView *v : w.findChildren<QTableView *>())
            if (v->isVisible() && v->window() == &w && v->horizontalHeader()->length() > v->viewport()->width() &&
                marco.width() < area.width())
                fuera << QStringLiteral("%1: columnas de %2 en %3 px de %4").arg(w.objectName(), v->objectName())
                             .arg(v->viewport()->width()).arg(v->horizontalHeader()->length());
    });
    r.recorreSobreCopia(GetParam());
    EXPECT_TRUE(fuera.isEmpty()) << fuera.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DeLaCinta, CadaVentana, ::testing::ValuesIn(prueba::abridores().toVector()),
                         [](const ::testing::TestParamInfo<Abridor> &i) { return i.param.nombre.toStdString(); });

}  // namespace
