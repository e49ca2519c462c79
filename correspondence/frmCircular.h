#pragma once
// The circulars for pending and for returned receipts: a letter template of the family and
// a range of association names; every member with such receipts in the range gets one copy
// holding his own receipts.
#include <QDialog>

#include "correspondence/FiltroCartas.h"
#include "platform/db/Query.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmCircular : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCircular(QWidget *owner = nullptr);

    db::Query qryPlantillas;   // the family's templates, by description
    QComboBox *cbPlantilla;    // "Plantilla"
    QLineEdit *edDesde, *edHasta;   // "Desde la asociación", "Hasta la asociación"
    QToolButton *bDesde, *bHasta;
    QPushButton *bImprimir, *bCerrar;

    void Imprimir();

    struct Familia {
        const char *nombre;
        const char *titulo;
        const char *plantillas;   // the select of the templates
        SqlCircular (*sql)(const QString &desde, const QString &hasta);
        bool visible;             // Word shown while merging
    };

protected:
    TfrmCircular(const Familia &familia, QWidget *owner);
    void showEvent(QShowEvent *e) override;

private:
    void EligeAsociacion(QLineEdit *campo);
    Familia familia_;
};

class TfrmCircularDevueltos : public TfrmCircular {
    Q_OBJECT
public:
    explicit TfrmCircularDevueltos(QWidget *owner = nullptr);
};

void CircularPendientes();
void CircularDevueltos();
