#pragma once
// The send log: one line per address as the mails go out, a dialog in front of the window
// that sends. It outlives the send and closes (and frees itself) when the user presses
// "&Cerrar", shown once the send ends, when the log comes to the front.
#include "platform/ui/Window.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmEnviarMail : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmEnviarMail(QWidget *owner = nullptr);

    QLabel *Label1;
    QPlainTextEdit *mmEstado;
    QPushButton *btnCerrar;

    // Adds a line and lets the window repaint.
    void Anade(const QString &linea);
    // The send is over: the close button appears.
    void Termina();
    QStringList Lineas() const;

protected:
    bool closeQuery() override;  // only once the send is over
};
