/*
 * Supplies the template engine's default interface: the program's message box, its wait window and
 * its document opener. The interface is kept in one function-local static that can be swapped out.
 * VentanaProgreso remembers the maximum so that each later position is drawn against it and the
 * window is refreshed.
 */
#include "correspondence/InformePersonalizadoUi.h"

#include "core/RutinasFicheros.h"
#include "core/frmMensajes.h"
#include "core/frmProgreso.h"

namespace {

// The program's wait window, with the bar the engine moves.
class VentanaProgreso : public ProgresoInforme {
public:
    void muestra() override { w_.Muestra(); }
    void ponMaximo(int maximo) override
    {
        // Stored because PonProgreso needs both values, and ponPosicion receives only the
        // position.
        maximo_ = maximo;
        w_.PonProgreso(0, maximo);
    }
    void ponPosicion(int posicion) override
    {
        w_.PonProgreso(posicion, maximo_);
        TfrmProgreso::Refresca();
    }
    void ponTexto2(const QString &texto) override { w_.PonTexto2(texto); }

private:
    TfrmProgreso w_;
    int maximo_ = 0;
};

InterfazInforme porDefecto()
{
    InterfazInforme i;
    i.mensaje = [](const QString &texto, int tipo, int botones) { return MuestraMensaje(texto, tipo, botones); };
    i.creaProgreso = [] { return std::unique_ptr<ProgresoInforme>(new VentanaProgreso); };
    i.abreDocumento = [](const QString &documento) {
        AbreFicheroGenerado(documento, QStringLiteral("No se ha podido abrir el fichero generado"));
    };
    return i;
}

}  // namespace

InterfazInforme &interfazInforme()
{
    static InterfazInforme actual = porDefecto();
    return actual;
}

InterfazInforme ponInterfazInforme(InterfazInforme nueva)
{
    InterfazInforme anterior = interfazInforme();
    // A replacement without a message function brings back the program's defaults, so installing
    // an empty interface restores them. The interface in force before is returned either way.
    interfazInforme() = nueva.mensaje ? std::move(nueva) : porDefecto();
    return anterior;
}
