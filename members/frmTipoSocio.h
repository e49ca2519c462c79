#pragma once
// The member types of one association (TIPO_FINCA), numbered within it from 1.
#include "members/frmHijoTipos.h"

class TfrmTipoSocio : public TfrmHijoTipos {
    Q_OBJECT
public:
    explicit TfrmTipoSocio(QWidget *owner = nullptr);

    QString Codcomunidad;  // the association's code
    db::Query tbComunidad;

    // Opens the association's row and its types; the caption carries its name.
    void Abre();

private:
    void qryDatosNewRecord(db::Query &q);
};

// Asks for the association and opens its member types.
void MostrarTiposSocio();
// Opens the member types of that association (its code as text).
void MostrarTiposSocioAsociacion(const QString &codComunidad);
