#pragma once
// "Exportar a Excel" / "Exportar a html" of the list windows: a grid to a spreadsheet or an
// HTML page opened with the desktop's program for it.
namespace ui {
class DbGrid;
}

// Writes every row of the grid (all of them read) and its shown columns, with the hidden ones
// too when conColumnasOcultas, to a new temporary ".xlsx" file (DameFicheroTemporal) and
// opens it with the desktop's program. When the file cannot be written its reason is shown;
// when it cannot be opened, "No se ha podido iniciar, debe tener instalado Microsoft
// Excel." and where the file is (AbreFicheroGenerado); false in both cases.
bool ExportaRejillaExcel(ui::DbGrid &grid, bool conColumnasOcultas = false);

// The same as an HTML page (".html"); when it cannot be opened, "No se ha podido abrir el
// fichero generado" and where the file is.
bool ExportaRejillaHtml(ui::DbGrid &grid, bool conColumnasOcultas = false);
