#pragma once
// The sections (SECCIONES), one list for every association, edited in the grid; a new one
// takes its code from the database's procedure CODSECCIONES. It also serves as the
// members window's section picker.
#include "core/frmHijo3.h"

class TfrmSecciones : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmSecciones(QWidget *owner = nullptr);

protected:
    void bInsertClick() override;  // the new row in the grid, typing its account

private:
    void qryDatosNewRecord(db::Query &q);
};

// Opens the sections; returns the code of the row current when the window closes, 0 when
// there is none.
int MostrarSecciones();
