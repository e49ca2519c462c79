#pragma once
// The leaving date of a member.
#include <QDate>

#include "platform/ui/Window.h"

class QDateEdit;
class QPushButton;

class TfrmFechaBaja : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmFechaBaja(QWidget *owner = nullptr);
    QDateEdit *edFechaBaja;  // "Fecha Baja"
    QPushButton *bAceptar;   // "&Aceptar" (default)
    QPushButton *bCancelar;  // "&Cancelar"
    bool lAcepta = false;    // closed with "&Aceptar"
};

// Asks for the leaving date, today first. Accepted only through "&Aceptar".
void PideFechaBaja(QDate &fecha, bool &aceptado);
