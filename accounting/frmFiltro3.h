#pragma once
// The filter of the expenses and incomes window: entry dates, type and paid state.
//
//     QString filtro;
//     PideFiltroComunidad(filtro);   // " and tipo = 'GASTO' ..." or empty
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "accounting/ReglasGastos.h"

class TfrmFiltro3 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltro3(QWidget *owner = nullptr);

    QLineEdit *edDesde, *edHasta;
    QRadioButton *rbGastos, *rbIngresos, *rbAmbosTipos;
    QRadioButton *rbPagados, *rbPendientes, *rbAmbosImportes;
    QPushButton *bAceptar;

    OpcionesFiltroGastos Opciones() const;
    void construyeFiltro(QString &filtro) const;

protected:
    void showEvent(QShowEvent *e) override;
};

void PideFiltroComunidad(QString &filtro);
