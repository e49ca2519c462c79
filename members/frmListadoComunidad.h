#pragma once
// The association list ("Informe de Asociaciones") over a range of names, with each
// association's president, printed with informes/aso_comunidades.fr3.
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Query.h"
#include "platform/ui/Window.h"

class TfrmListadoComunidad : public ui::Window {
    Q_OBJECT
public:
    explicit TfrmListadoComunidad(QWidget *owner = nullptr);

    QLineEdit *edDesdeComunidad, *edHastaComunidad;
    QPushButton *bImprimir, *bCerrar;
    db::Query qryDatos;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void bImprimirClick();
};

void MostrarInformeAsociaciones();
