/*
 * Describes the two template families of the assembly documents and opens their tables. Each
 * family function fills a FiltroPlantillas-style record with the window name, data source, seed
 * row, titles and the designer callback. The two table classes pass these records to
 * TfrmPlantillasInforme, and each show function hands a new table to MuestraPlantillasModal.
 */
#include "members/frmPlantillasAsamblea.h"

#include "correspondence/frmEditarWord.h"

FamiliaPlantillas FamiliaConvocatorias()
{
    FamiliaPlantillas f;
    f.nombre = QStringLiteral("frmPlantillaConvocatoria");
    f.fuente = 46;
    f.semilla = 1;
    // In both families the seed row is the only row listed as not deletable.
    f.noBorrables = {1};
    f.titulo = QStringLiteral("Diseño de plantillas de CONVOCATORIAS");
    f.tituloListado = QStringLiteral("Listado de plantillas de convocatorias");
    f.disena = EditarPlantillaInforme;
    return f;
}

FamiliaPlantillas FamiliaActas()
{
    FamiliaPlantillas f;
    f.nombre = QStringLiteral("frmPlantillaActa");
    f.fuente = 47;
    f.semilla = 3;
    f.noBorrables = {3};
    f.titulo = QStringLiteral("Diseño de plantillas de ACTAS");
    f.tituloListado = QStringLiteral("Listado de plantillas de actas");
    f.disena = EditarPlantillaInforme;
    return f;
}

void MostrarPlantillasConvocatoria()
{
    MuestraPlantillasModal(new TfrmPlantillaConvocatoria);
}

void MostrarPlantillasActa()
{
    MuestraPlantillasModal(new TfrmPlantillaActa);
}
