#include "core/ReglaTecleo.h"

#include <QKeyEvent>
#include <QLineEdit>

void ReglaTecleo::Aplica(QLineEdit *campo)
{
    campo->installEventFilter(new ReglaTecleo(campo));
}

bool ReglaTecleo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (!campo)
        return false;
    if (tecla->text() == QLatin1String(" ")) {
        campo->backspace();
        return true;
    }
    const QString texto = tecla->text();
    if (!texto.isEmpty() && texto.at(0).isLetter() && texto != texto.toUpper()) {
        campo->insert(texto.toUpper());
        return true;
    }
    return false;
}
