#pragma once
// Example windows built on each base, over the tests' own PRUEBA_FICHAS table, the way
// the program's windows are built: controls named and bound in the constructor, SQL as
// constants, handlers that call the base's.
#include <QLabel>

#include "core/frmHijo2A.h"
#include "core/frmHijo3.h"
#include "core/frmHijoM.h"
#include "platform/ui/DataControls.h"

// A TfrmHijoM over the fichas, with one check of its own before saving.
class TfrmFichas : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmFichas(QWidget *owner = nullptr);
    db::UpdateSql updFichas;
    ui::DbNumberEdit *edCodigo;
    ui::DbEdit *edNombre;
    ui::DbNumberEdit *edImporte;
    ui::DbDateEdit *edFecha;
    ui::DbCheckBox *chkActivo;
    int inserciones = 0;  // times the window's own bInsertClick ran

protected:
    void bPostClick() override;    // "Debe indicar el nombre", then the base's
    void bInsertClick() override;  // the base's, then defaults
};

// A TfrmHijo3 over the fichas.
class TfrmTablaFichas : public TfrmHijo3 {
    Q_OBJECT
public:
    explicit TfrmTablaFichas(QWidget *owner = nullptr);

protected:
    void bInsertClick() override;  // the base's, then a new code
};

// A TfrmHijo2A with one label.
class TfrmDialogoPrueba : public TfrmHijo2A {
    Q_OBJECT
public:
    explicit TfrmDialogoPrueba(QWidget *owner = nullptr);
};

// The opener: create, set the SQL, open, run modally, free.
void MantenimientoFichas();
