#pragma once
// The leaving date of a member.
#include <QDate>

#include "platform/ui/DataControls.h"
#include "platform/ui/Window.h"

class QPushButton;

class TfrmFechaBaja : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmFechaBaja(QWidget *owner = nullptr);
    ui::DateEdit *edFechaBaja;  // "Fecha Baja"
    QPushButton *bAceptar;   // "&Aceptar" (default)
    QPushButton *bCancelar;  // "&Cancelar"
    bool lAcepta = false;    // closed with "&Aceptar"
    QDate alta;              // the joining date: no leaving date before it (none when invalid)

protected:
    bool keyPreview(QKeyEvent *event) override;   // Enter accepts, Escape cancels
};

// Asks for the leaving date, today first. Accepted only through "&Aceptar", with a date
// that is not before the joining date `alta` (when given).
void PideFechaBaja(QDate &fecha, bool &aceptado, const QDate &alta = QDate());
