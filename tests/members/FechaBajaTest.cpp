// The small dialog that asks a member's leaving date, answered from the keyboard.
#include "members/frmFechaBaja.h"

#include "support/Guion.h"
#include "support/Ventana.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FechaBaja, EnterAceptaLaFechaTecleadaYEscapeLaCancela)
{
    // Each case gives a label for failures, the key pressed and whether the dialog must accept.
    struct Caso {
        const char *que;
        Qt::Key tecla;
        bool aceptado;
    };
    // Both Return and the keypad's Enter must accept; Escape must cancel.
    const Caso casos[] = {{"Enter", Qt::Key_Return, true}, {"Intro del teclado numérico", Qt::Key_Enter, true},
                          {"Escape", Qt::Key_Escape, false}};
    for (const Caso &c : casos) {
        prueba::Guion guion;
        guion.alAbrir("frmFechaBaja", [&](QDialog &d) {
            auto f = prueba::conduce<TfrmFechaBaja>(d);
            prueba::Control(f->edFechaBaja).reemplaza("05/02/2027");
            // The key goes to the focused widget when there is one, or else to the dialog itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, c.tecla);
        });
        QDate fecha;
        // aceptado starts opposite to the expected answer, so the check fails unless PideFechaBaja
        // writes it.
        bool aceptado = !c.aceptado;
        PideFechaBaja(fecha, aceptado);
        EXPECT_EQ(aceptado, c.aceptado) << c.que;
        if (c.aceptado) {
            EXPECT_EQ(fecha, QDate(2027, 2, 5)) << c.que;
        }
    }
}

}  // namespace
