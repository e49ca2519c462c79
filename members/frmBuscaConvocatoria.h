#pragma once
// The template pickers of the assembly documents: the notice templates (data source 46)
// or the minutes templates (47) by name, on the templates connection. The picker has no
// searchable field: the person chooses from the list.
//
//     QString campo = "NOMBRECORTO";
//     bool acepta = false;
//     SeleccionaPlantillaConvocatoria(campo, acepta);   // campo: the chosen short code
#include "core/frmBuscar.h"

class TfrmBuscaConvocatoria : public TTfrmBuscar {
    Q_OBJECT
public:
    explicit TfrmBuscaConvocatoria(int fuente, QWidget *owner = nullptr);
};

// Accepted: lAcepta true and Campo the chosen template's value of the field it named
// (a failure to read it is shown, the flag staying true). Cancelled: lAcepta false.
void SeleccionaPlantillaConvocatoria(QString &Campo, bool &lAcepta);
void SeleccionaPlantillaActa(QString &Campo, bool &lAcepta);
