/*
 * Event filters that run a callback when a control's focus changes or before it takes an editing
 * key; neither consumes the event, so the control still handles it.
 */
#include "members/FiltrosControl.h"

#include <QEvent>
#include <QKeyEvent>

#include "platform/ui/Interaction.h"

AlFoco::AlFoco(QObject *padre, bool alEntrar, std::function<void()> accion)
    : QObject(padre), alEntrar_(alEntrar), accion_(std::move(accion))
{
}

bool AlFoco::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == (alEntrar_ ? QEvent::FocusIn : QEvent::FocusOut))
        ui::guarded(accion_);
    return QObject::eventFilter(o, e);
}

AntesDeTeclear::AntesDeTeclear(QObject *padre, std::function<void()> accion) : QObject(padre), accion_(std::move(accion))
{
}

bool AntesDeTeclear::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const bool atajo = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Printable text without Ctrl, Alt or Meta counts (Shift does), as do Backspace and
        // Delete; arrows and shortcuts don't.
        if ((!atajo && !k->text().isEmpty() && k->text()[0].isPrint()) || k->key() == Qt::Key_Backspace
            || k->key() == Qt::Key_Delete)
            ui::guarded(accion_);
    }
    return QObject::eventFilter(o, e);
}
