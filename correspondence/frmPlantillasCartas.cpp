/*
 * Fills FamiliaPlantillas values for three letter families and opens each window modally. Carta
 * sets what the debtor and returned-receipt families share: the seed row cannot be deleted, theme
 * 11, the editor EditarPlantillaInforme, and a save error shown without the exception text.
 * FamiliaCirculares sets every field itself and leaves noBorrables empty.
 */
#include "correspondence/frmPlantillasCartas.h"

#include "correspondence/frmEditarWord.h"

namespace {

// What the two letter families share.
FamiliaPlantillas Carta(int fuente, int semilla)
{
    FamiliaPlantillas f;
    f.fuente = fuente;
    f.semilla = semilla;
    f.noBorrables = {semilla};
    f.codTema = 11;
    f.errorGrabar = QStringLiteral("No se puede grabar la plantilla, asegúrese que el código no está repetido");
    f.errorConTexto = false;
    f.disena = EditarPlantillaInforme;
    return f;
}

}  // namespace

FamiliaPlantillas FamiliaCirculares()
{
    FamiliaPlantillas f;
    f.nombre = QStringLiteral("frmDisenoCirculares");
    // filtro lists by CODUSUARIO = 1 rather than by data source 53; new rows get CODUSUARIO 1.
    f.fuente = 53;
    f.semilla = 68;
    f.codTema = 9;
    f.codUsuario = 1;
    f.filtro = QStringLiteral("CODUSUARIO = 1");
    f.titulo = QStringLiteral("Diseño de circulares");
    f.tituloListado = QStringLiteral("Listado de cartas");
    f.nombreEnMayusculas = false;
    f.etiquetaCodigo = QStringLiteral("Código de la Carta");
    f.etiquetaNombre = QStringLiteral("Descripción de la carta");
    f.textoDisenar = QStringLiteral("Diseñar la carta");
    f.faltaNombre = QStringLiteral("Debe indicar la descripción de la carta");
    f.antesDeDisenar = QStringLiteral("Antes de diseñar la carta debe grabar los cambios");
    f.errorGrabar = QStringLiteral("No se puede crear la carta, asegúrese que el código no está repetido");
    f.errorConTexto = false;
    f.disena = EditarPlantillaInforme;
    return f;
}

FamiliaPlantillas FamiliaDeudores()
{
    FamiliaPlantillas f = Carta(34, 46);
    f.nombre = QStringLiteral("frmplantilladeudores");
    // Row 68, the circulars' seed, is left out of the debtor list even where its data source is
    // 34.
    f.filtro = QStringLiteral("CODFUENTE = 34 AND CODLISTADO <> 68");
    f.titulo = QStringLiteral("Diseño de plantillas de deudores");
    f.tituloListado = QStringLiteral("Listado de plantillas de deudores");
    return f;
}

FamiliaPlantillas FamiliaDevueltos()
{
    // No filtro is set, so the window lists CODFUENTE = 48.
    FamiliaPlantillas f = Carta(48, 66);
    f.nombre = QStringLiteral("frmplantilladevueltos");
    f.titulo = QStringLiteral("Diseño de plantillas de devoluciones");
    f.tituloListado = QStringLiteral("Listado de Plantillas de devoluciones");
    return f;
}

void DisenoCirculares()
{
    MuestraPlantillasModal(new TfrmDisenoCirculares);
}

void PlantillasDeudores()
{
    MuestraPlantillasModal(new Tfrmplantilladeudores);
}

void PlantillasDevueltos()
{
    MuestraPlantillasModal(new Tfrmplantilladevueltos);
}
