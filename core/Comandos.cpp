/*
 * Keeps the command table and the returns-reader callback as function-local statics, so the
 * bindings app/ makes at start-up and the lookups of the main window share one instance.
 */
#include "core/Comandos.h"

#include <QHash>

namespace {
QHash<QString, Comando> &tabla()
{
    static QHash<QString, Comando> t;
    return t;
}
ComandoFichero &devoluciones()
{
    static ComandoFichero f;
    return f;
}
}  // namespace

void RegistraComando(const QString &nombre, Comando accion) { tabla().insert(nombre, std::move(accion)); }
Comando DameComando(const QString &nombre) { return tabla().value(nombre); }
// A missing name gives an empty std::function, which converts to false; a name bound to an empty
// function is also unavailable.
bool ComandoDisponible(const QString &nombre) { return static_cast<bool>(tabla().value(nombre)); }
QStringList ComandosRegistrados()
{
    QStringList r = tabla().keys();
    r.sort();
    return r;
}
void RegistraCargaDevoluciones(ComandoFichero accion) { devoluciones() = std::move(accion); }
ComandoFichero DameCargaDevoluciones() { return devoluciones(); }
void OlvidaComandos()
{
    tabla().clear();
    devoluciones() = nullptr;
}
