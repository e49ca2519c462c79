#pragma once
// The openers' frame: create the window, let `prepara` open its queries, run it modally and
// free it, also when an error interrupts (a TfrmHijoM may have freed itself on closing).
#include <QPointer>

#include "platform/ui/Interaction.h"

template <class T, class Prepara>
void AbreVentanaModal(Prepara prepara)
{
    QPointer<T> w = new T;
    struct Libera {
        QPointer<T> &w;
        ~Libera() { delete w.data(); }
    } libera{w};
    prepara(*w);
    ui::runModal(*w);
}
