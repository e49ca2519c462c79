#pragma once
// The agenda's settings ("Configuración de la Agenda"): working days, working hours, the
// day view's time scale and the length of a new appointment, on the one row of
// AGENDA_CONFIGURACION. Saved settings show at once in an open agenda.
#include <QList>

#include "core/frmHijoM.h"

class QSpinBox;
namespace ui {
class DbCheckBox;
class DbComboBox;
}

class TfrmConfiguraAgenda : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmConfiguraAgenda(QWidget *owner = nullptr);

    QList<ui::DbCheckBox *> chDias;  // "Lunes" .. "Domingo"
    ui::DbComboBox *cbHoraInicio, *cbHoraFin;
    QSpinBox *edIntervaloCitas, *edIntervalo;
    db::UpdateSql updDatos;

protected:
    void bPostClick() override;

private:
    void muestraMinutos();
    bool cargando_ = false;
};

void MostrarConfiguraAgenda();
