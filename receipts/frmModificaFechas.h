#pragma once
// The charge-date dialog of a remittance: the remittance and every receipt in it move to
// the new date together, in one committed step.
//
//     if (ModificaFechaCargo(codRemesa, fechaCargoActual)) ...  // re-dated
#include <QDate>

#include "platform/ui/Window.h"

namespace db {
class Query;
}
class QPushButton;
namespace ui {
class DateEdit;
}

class TfrmModificaFechas : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmModificaFechas(QWidget *owner = nullptr);

    int cCodremesa = 0;
    ui::DateEdit *edFechaCargo;  // "Fecha Cargo", dd/mm/yyyy
    QPushButton *bAceptar;    // "&Aceptar"
    QPushButton *bCancelar;   // "&Cancelar"
    bool grabado = false;     // the new date was saved

    void PonFecha(const QDate &fecha);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bAceptarClick();
    bool eventFilter(QObject *o, QEvent *e) override;
    QString original_;   // the date shown at first, which Esc brings back
    QString rechazado_;  // the last text the field refused
};

// Moves REMESAS.FECHACARGO of the remittance and FECHACARGO of all its receipts to the
// date the person gives (both or neither; committed before the message of success).
// True when the new date was saved.
bool ModificaFechaCargo(int codRemesa, const QDate &fechaCargo);
// The same for the current row of a remittance list (CODREMESAS, FECHACARGO), the list
// read again afterwards; nothing without a current row.
void ModificaFechaRemesaActual(db::Query &remesas);
