#pragma once
// The two task report dialogs of the task browser: the filtered task list and the tasks
// with actions of one supplier.
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class FiltrosGestiones;

class TfrmListarGestiones : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmListarGestiones(QWidget *owner = nullptr);
    db::Query qryDatos;
    FiltrosGestiones *filtros;
    QPushButton *bImprimir, *bCerrar;
    void bImprimirClick();

protected:
    void showEvent(QShowEvent *e) override;
};

class TfrmGestionesProveedor : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmGestionesProveedor(QWidget *owner = nullptr);
    db::Query qryDatos;
    QComboBox *cbProveedor;  // the suppliers by name; each carries its code
    QLineEdit *edDesde, *edHasta;
    QComboBox *cbEstado;
    QPushButton *bImprimir, *bCerrar;
    void bImprimirClick();

protected:
    void showEvent(QShowEvent *e) override;
};
