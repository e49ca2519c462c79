#pragma once
// The template tables of the assembly documents: the notices (data source 46, seed row 1)
// and the minutes (47, seed row 3). "Diseñar Plantilla" opens the template editor.
#include "correspondence/frmPlantillasInforme.h"

FamiliaPlantillas FamiliaConvocatorias();
FamiliaPlantillas FamiliaActas();

class TfrmPlantillaConvocatoria : public TfrmPlantillasInforme {
    Q_OBJECT
public:
    explicit TfrmPlantillaConvocatoria(QWidget *owner = nullptr) : TfrmPlantillasInforme(FamiliaConvocatorias(), owner) {}
};

class TfrmPlantillaActa : public TfrmPlantillasInforme {
    Q_OBJECT
public:
    explicit TfrmPlantillaActa(QWidget *owner = nullptr) : TfrmPlantillasInforme(FamiliaActas(), owner) {}
};

// Open the tables modally and free them when closed.
void MostrarPlantillasConvocatoria();
void MostrarPlantillasActa();
