#pragma once
// The main window's ribbon as data: every tab, group and command in order.
#include <QString>
#include <vector>

struct EntradaCinta {
    const char *pestana;   // tab caption
    const char *grupo;     // group caption
    const char *titulo;    // button caption (also its hint)
    const char *comando;   // opener name bound in app/; empty for the main window's own commands
    bool compruebaIban;    // runs TraspasarCCC first
    const char *desplegable = nullptr;  // caption of the drop-down button that holds it
};

const std::vector<EntradaCinta> &EntradasCinta();

// The main window's own commands (not openers of other windows).
inline const char *const kCmdDevoluciones = "@Devoluciones";
inline const char *const kCmdNombreOrdenador = "@NombreOrdenador";
inline const char *const kCmdCalculadora = "@Calculadora";
inline const char *const kCmdManual = "@Manual";

// The picture of each command, by the name of its icon in the program's icon theme
// (ui::themeIcon): one row per command of the ribbon, plus the drop-down, the calculator
// beside the tabs and the backstage items (named by their object names).
struct IconoCinta {
    const char *comando;  // as in EntradaCinta, or an object name ("bEscanear")
    const char *icono;
};
const std::vector<IconoCinta> &IconosCinta();
// The icon name of a command or object; empty when it has none.
QString IconoDe(const QString &comando);
