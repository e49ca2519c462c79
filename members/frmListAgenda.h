#pragma once
// The printed agenda ("Impresión de la Agenda"): the current user's appointments between
// two dates, every occurrence of a series included, printed with informes/aso_agendax.fr3.
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Window.h"

class TfrmListAgenda : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmListAgenda(QWidget *owner = nullptr);

    QLineEdit *edFechaInicio, *edFechaFin;
    QPushButton *bImprimir, *bCerrar;

    void bImprimirClick();

protected:
    void showEvent(QShowEvent *e) override;
};

// Opens the agenda's print dialog in front of `opener` (the agenda).
void MostrarImprimirAgenda(QWidget *opener = nullptr);

extern const char *const kFechaInicioMayor;  // "La fecha incio debe ser menor o igual que la fecha hasta"
