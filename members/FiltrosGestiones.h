#pragma once
// The filter controls the task browser and its list dialog share: the association names,
// the entry kind, the task type (listed by description, chosen by code), the state and
// the year.
#include <QComboBox>
#include <QWidget>

#include "members/Gestiones.h"

class QFormLayout;
class QLineEdit;
class QSpinBox;

// A drop-down that asks for its entries again each time it is opened.
class ListaRecargable : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> alDesplegar;
    void showPopup() override;
};

class FiltrosGestiones : public QWidget {
    Q_OBJECT
public:
    explicit FiltrosGestiones(QWidget *parent = nullptr);

    QLineEdit *edDesde, *edHasta;
    QComboBox *cbEntrada;
    ListaRecargable *cbTipo;
    QComboBox *cbEstado;
    QSpinBox *edAnio;
    QFormLayout *formulario;

    // The task types from GESTIONES_TIPO, by description, keeping the one chosen.
    void CargaTipos();
    // Every choice back to "Todas" and both names empty.
    void Limpia();
    FiltroGestiones Filtro() const;
};
