#include "core/ReglaTecleo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

void ReglaTecleo::Aplica(QLineEdit *campo)
{
    campo->installEventFilter(new ReglaTecleo(campo));
    // A typed key never leaves a blank or a small letter behind (the filter below); an
    // edit that does came from a paste, which is put through the rule and told again, so
    // a bound field takes the text the rule leaves.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        const QString regla = Tecleado(texto);
        if (regla == texto)
            return;
        const int quitados = int(texto.size() - regla.size());
        const int pos = std::max(0, campo->cursorPosition() - quitados);
        campo->setText(regla);
        campo->setCursorPosition(pos);
        emit campo->textEdited(regla);
    });
}

QString ReglaTecleo::Tecleado(const QString &texto)
{
    QString t;
    for (const QChar c : texto) {
        if (c == QLatin1Char(' '))
            t.chop(1);
        else
            t += c.toUpper();
    }
    return t;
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
