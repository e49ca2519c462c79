/*
 * Builds the attachments page and wires its buttons to a record's folder. CreaPaginaAdjuntos only
 * makes the widgets, all parented to the page, and returns pointers to them; EnlazaPaginaAdjuntos
 * then connects those buttons to the callbacks in CarpetaAdjuntos. The page must be created before
 * it is linked.
 */
#include "members/AdjuntosFicha.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/CarpetasAdjuntos.h"
#include "correspondence/frmEscaner.h"
#include "platform/ui/FolderView.h"
#include "platform/ui/Interaction.h"

PaginaAdjuntos CreaPaginaAdjuntos(const QString &titulo, const QString &buscar)
{
    PaginaAdjuntos p;
    p.pagina = new QWidget;
    p.pagina->setObjectName(QStringLiteral("tsAdjuntos"));
    p.titulo = new QLabel(titulo, p.pagina);
    p.titulo->setObjectName(QStringLiteral("lbAdjuntos"));
    auto boton = [&](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, p.pagina);
        b->setObjectName(QLatin1String(nombre));
        return b;
    };
    p.bBuscarFichero = boton("bBuscarFichero", buscar);
    p.bInicio = boton("bInicio", QStringLiteral("Inicio"));
    p.bEscanear = boton("bEscanear", QStringLiteral("Escanear"));
    auto *va = new QVBoxLayout(p.pagina);
    auto *ha = new QHBoxLayout;
    ha->addWidget(p.titulo, 1);
    for (QPushButton *b : {p.bBuscarFichero, p.bInicio, p.bEscanear})
        ha->addWidget(b);
    va->addLayout(ha);
    p.carpeta = new ui::FolderView(p.pagina);
    p.carpeta->setObjectName(QStringLiteral("WebBrowser1"));
    va->addWidget(p.carpeta, 1);
    va->addStretch();
    return p;
}

void EnlazaPaginaAdjuntos(QWidget *ventana, const PaginaAdjuntos &p, const QString &buscar, CarpetaAdjuntos c)
{
    // The callbacks live in one shared object that each button lambda holds, so they outlive this
    // call for as long as the connections do.
    auto datos = std::make_shared<CarpetaAdjuntos>(std::move(c));
    ui::FolderView *vista = p.carpeta;
    auto adjunta = [datos, vista](const QString &fichero) {
        if (fichero.isEmpty())
            return;
        // The folders are made first, so the copy always has a folder to land in.
        datos->creaCarpetas();
        CopiaEnCarpeta(fichero, datos->carpeta());  // a file of that name already there is kept, silently
        vista->navigate(datos->carpeta());
    };
    // Without a current record the button does nothing; a dialog closed without a file yields an
    // empty name, which adjunta ignores.
    ui::onClick(p.bBuscarFichero, [datos, adjunta, ventana, buscar] {
        if (datos->hayFila())
            adjunta(ui::openFileName(ventana, buscar));
    });
    ui::onClick(p.bEscanear, [datos, adjunta] {
        if (!datos->hayFila())
            return;
        // `fichero` starts empty, so if the scan leaves it empty adjunta returns without touching
        // the folder.
        QString fichero;
        EscanearDocumento(fichero);
        adjunta(fichero);
    });
    ui::onClick(p.bInicio, [datos, vista] { vista->navigate(datos->carpeta()); });
}
