#pragma once
// Texts a window shows cut: a button, label or tab caption narrower than its text, or a
// tab scrolled out of its bar. Measured on the widgets as laid out, visible ones only.
//
//     EXPECT_EQ(prueba::textosCortados(ventana), QStringList());
//
// Each entry names the widget, its text and the two widths ("btnSocios «Socios» 40 < 52").
#include <QString>
#include <QStringList>

class QWidget;

namespace prueba {

QStringList textosCortados(const QWidget *raiz);

// Saves the window's picture as NAME.png in the folder $ASOC_CAPTURAS, when it is set
// (to look at a window as laid out); does nothing otherwise.
void guardaCaptura(QWidget *ventana, const QString &nombre);

}  // namespace prueba
