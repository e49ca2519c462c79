#include "core/ReglaTecleo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

void ReglaTecleo::Aplica(QLineEdit *campo)
{
    campo->installEventFilter(new ReglaTecleo(campo));
}

// The replacement key goes through the field's own key handling, so whatever the field
// does on a keystroke (a bound field starting an edit) happens as for a typed key.
bool ReglaTecleo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(objeto))
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const QString texto = tecla->text();
    if (texto == QLatin1String(" ")) {
        QKeyEvent borra(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(objeto, &borra);
        return true;
    }
    if (!texto.isEmpty() && texto.at(0).isLetter() && texto != texto.toUpper()) {
        QKeyEvent mayuscula(QEvent::KeyPress, tecla->key(), tecla->modifiers() | Qt::ShiftModifier, texto.toUpper(),
                            tecla->isAutoRepeat(), static_cast<quint16>(tecla->count()));
        QCoreApplication::sendEvent(objeto, &mayuscula);
        return true;
    }
    return false;
}
