#pragma once
// The template tables of the letters: free circulars (data source 53, the rows of user 1,
// seed 68), letters about pending receipts (34, seed 46, which stays) and about returned
// receipts (48, seed 66, which stays). "Diseñar" opens the template editor.
#include "correspondence/frmPlantillasInforme.h"

FamiliaPlantillas FamiliaCirculares();
FamiliaPlantillas FamiliaDeudores();
FamiliaPlantillas FamiliaDevueltos();

class TfrmDisenoCirculares : public TfrmPlantillasInforme {
    Q_OBJECT
public:
    explicit TfrmDisenoCirculares(QWidget *owner = nullptr) : TfrmPlantillasInforme(FamiliaCirculares(), owner) {}
};

class Tfrmplantilladeudores : public TfrmPlantillasInforme {
    Q_OBJECT
public:
    explicit Tfrmplantilladeudores(QWidget *owner = nullptr) : TfrmPlantillasInforme(FamiliaDeudores(), owner) {}
};

class Tfrmplantilladevueltos : public TfrmPlantillasInforme {
    Q_OBJECT
public:
    explicit Tfrmplantilladevueltos(QWidget *owner = nullptr) : TfrmPlantillasInforme(FamiliaDevueltos(), owner) {}
};

// Open the tables modally and free them when closed.
void DisenoCirculares();
void PlantillasDeudores();
void PlantillasDevueltos();
