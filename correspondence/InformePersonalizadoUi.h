#pragma once
// What the template engine shows: its messages, the wait window with its progress, and the
// merged document handed to the desktop's word processor. One replaceable seam, so that the
// program's message box and wait window plug in, and tests script all three.
#include <QString>
#include <functional>
#include <memory>

class ProgresoInforme {
public:
    virtual ~ProgresoInforme() = default;
    virtual void muestra() = 0;
    virtual void ponMaximo(int maximo) = 0;   // also makes the bar visible
    virtual void ponPosicion(int posicion) = 0;
    virtual void ponTexto2(const QString &texto) = 0;
};

struct InterfazInforme {
    std::function<int(const QString &texto, int tipo, int botones)> mensaje;
    std::function<std::unique_ptr<ProgresoInforme>()> creaProgreso;
    std::function<void(const QString &documento)> abreDocumento;
};

// The one in force; starts with the program's own forms.
InterfazInforme &interfazInforme();
// Installs another (tests) and gives the previous one back.
InterfazInforme ponInterfazInforme(InterfazInforme nueva);
