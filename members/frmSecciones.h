#pragma once
// The sections (SECCIONES), one list for every association, edited in the grid; a new one
// takes its code from the database's procedure CODSECCIONES. It also serves as the
// members window's section picker.
#include "core/frmHijo3.h"

class TfrmSecciones : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmSecciones(QWidget *owner = nullptr);

    // As the picker: from now on, a row the person clicks or moves to is the choice.
    void VigilaEleccion();
    bool Elegida() const { return elegida_; }

protected:
    void bInsertClick() override;  // the new row in the grid, typing its account
    void FormKeyDown(QKeyEvent *e) override;  // Esc closes the picker choosing nothing

private:
    void qryDatosNewRecord(db::Query &q);
    bool vigilando_ = false;
    bool elegida_ = false;
};

// Opens the sections as a picker; returns the code of the row chosen (clicked or moved to)
// and current when the window closes, 0 when the person chose none or the table is empty.
int MostrarSecciones();
