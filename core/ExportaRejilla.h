#pragma once
// "Exportar a Excel" of the list windows: a grid to a spreadsheet opened with the desktop's
// program for it.
namespace ui {
class DbGrid;
}

// Writes every row of the grid (all of them read) and its shown columns, with the hidden ones
// too when conColumnasOcultas, to a new temporary ".xlsx" file (DameFicheroTemporal) and
// opens it with the desktop's program. When the file cannot be written its reason is shown;
// when it cannot be opened, "No se ha podido iniciar, debe tener instalado Microsoft
// Excel."; false in both cases.
bool ExportaRejillaExcel(ui::DbGrid &grid, bool conColumnasOcultas = false);
