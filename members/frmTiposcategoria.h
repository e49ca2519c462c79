#pragma once
// The member categories (TIPO_CATEGORIA), one list for every association; a new one
// takes its code from the database's procedure CODTIPO_CATEGORIA.
#include "members/frmHijoTipos.h"
#include "platform/db/StoredProc.h"

class TfrmTiposcategoria : public TfrmHijoTipos {
    Q_OBJECT
public:
    explicit TfrmTiposcategoria(QWidget *owner = nullptr);

    db::StoredProc spCodigo;

private:
    void qryDatosNewRecord(db::Query &q);
};

// Opens the member categories.
void MostrarTiposCategoria();
