#pragma once
// The attachments page the members and associations windows share: its caption, the
// buttons "Buscar fichero", "Inicio" and "Escanear", and the view of the record's folder.
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;
namespace ui {
class FolderView;
}

struct PaginaAdjuntos {
    QWidget *pagina;  // "tsAdjuntos"
    QLabel *titulo;
    QPushButton *bBuscarFichero, *bInicio, *bEscanear;
    ui::FolderView *carpeta;
};
// `buscar` is the caption of the search button and the title of its file dialog.
PaginaAdjuntos CreaPaginaAdjuntos(const QString &titulo, const QString &buscar);

// What the page's buttons work on: whether there is a current record, its folder, and
// the making of its folders before a file is copied in.
struct CarpetaAdjuntos {
    std::function<bool()> hayFila;
    std::function<QString()> carpeta;
    std::function<void()> creaCarpetas;
};
// "Buscar fichero" and "Escanear" (with a current record) copy the chosen or scanned file
// into the folder (a file of that name already there is kept) and show the folder; a
// dialog closed without a file does nothing. "Inicio" shows the folder.
void EnlazaPaginaAdjuntos(QWidget *ventana, const PaginaAdjuntos &p, const QString &buscar, CarpetaAdjuntos c);
