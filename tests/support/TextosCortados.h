#pragma once
// Texts a window shows cut: a button, label or tab caption or a drop-down's chosen entry
// narrower than its text, or a tab scrolled out of its bar. Measured on the widgets as
// laid out, visible ones only.
//
//     EXPECT_EQ(prueba::textosCortados(ventana), QStringList());
//
// Each entry names the widget, its text and the two widths ("btnSocios «Socios» 40 < 52").
#include <QString>
#include <QStringList>

class QWidget;

namespace prueba {

QStringList textosCortados(const QWidget *raiz);

// Grid column captions the header cannot draw whole: a visible section narrower than its
// caption set in bold (as the header draws a section holding the selected row), the
// style's margins and sort arrow taken off. "grDetalle «Haber» 38 < 41".
QStringList cabecerasCortadas(const QWidget *raiz);

// Saves the window's picture as NAME.png in the folder $ASOC_CAPTURAS, when it is set
// (to look at a window as laid out); does nothing otherwise.
void guardaCaptura(QWidget *ventana, const QString &nombre);

}  // namespace prueba
