#pragma once
// TfrmHijo2A: a small accept/close dialog. A derived dialog puts its controls on Panel1;
// its opener runs it and reads lAceptar afterwards:
//     TfrmNuevaRemesa d;  ...;  ui::runModal(d);  if (d.lAceptar) ...
#include <QPushButton>

#include "platform/ui/Window.h"

class TfrmHijo2A : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmHijo2A(QWidget *owner = nullptr);

    bool lAceptar = false;  // true when closed with "&Aceptar"
    QWidget *Panel1;        // the dialog's controls
    QWidget *Panel2;        // the bottom panel with the buttons
    QPushButton *FlaTcxButton2;  // "&Aceptar"
    QPushButton *FlaTcxButton3;  // "&Cerrar"

protected:
    virtual void FlaTcxButton2Click();
    virtual void FlaTcxButton3Click();
};
