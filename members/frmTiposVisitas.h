#pragma once
// The visit types (TIPOS_VISITAS) an appointment's location is chosen from, edited in the
// grid; a new one takes its code from the procedure CODTIPOVISITA. A child window of the
// main window, one at a time.
#include "core/frmHijo3.h"

class TfrmTiposVisitas : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTiposVisitas(QWidget *owner = nullptr);

protected:
    void bInsertClick() override;
    void bPostClick() override;

private:
    void qryDatosNewRecord(db::Query &q);
};

// Opens the visit types (not modally), or brings the open window up again.
void MostrarTiposVisitas();
