#pragma once
// The typing rule of user names and passwords: a typed blank erases the character before
// the cursor, and letters become capitals. A paste (keys, context menu or the mouse's
// selection) goes through the same rule, as if its characters had been typed.
#include <QObject>
#include <QString>

class QLineEdit;

class ReglaTecleo : public QObject {
public:
    static void Aplica(QLineEdit *campo);  // the filter lives as long as the field

    // The text as typing it would leave it: each blank erases the character before it,
    // letters in capitals.
    static QString Tecleado(const QString &texto);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    using QObject::QObject;
};
