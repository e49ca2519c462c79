#pragma once
// The dialog that asks which program sends the mails, offering the last answer again.
#include "platform/ui/Window.h"

class QPushButton;
class QRadioButton;

class TfrmSeleccionaMail : public ui::Window {
    Q_OBJECT
public:
    // Reads the last choice from the data folder's "mail_horizontal.ini" (or from `ini`).
    explicit TfrmSeleccionaMail(QWidget *owner = nullptr, const QString &ini = {});

    QRadioButton *rbZorbelink;
    QRadioButton *rbOutlook;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;

    // Keeps the checked states in the ini file whichever way the dialog closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QString ini_;
};
