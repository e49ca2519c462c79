#pragma once
// The openers' frame: create the window, let `prepara` open its queries, run it modally and
// free it, also when an error interrupts (a TfrmHijoM may have freed itself on closing).
#include <QPointer>

#include "core/frmBuscaComunidad.h"
#include "core/wndMantenimientoSQL.h"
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

// A maintenance window of one association: asks for the association and, when one is
// chosen, opens the window on it modally.
template <class T>
void AbreMantenimientoAsociacion()
{
    const std::optional<int> asociacion = PideAsociacion();
    if (!asociacion)
        return;
    AbreVentanaModal<T>([&](T &w) {
        w.FormTipo = ftMantenimiento;
        w.cCodComunidad = *asociacion;
        w.Abre();
    });
}
