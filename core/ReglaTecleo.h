#pragma once
// The typing rule of user names and passwords: a typed blank erases the character before
// the cursor, and letters become capitals.
#include <QObject>

class QLineEdit;

class ReglaTecleo : public QObject {
public:
    static void Aplica(QLineEdit *campo);  // the filter lives as long as the field

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    using QObject::QObject;
};
