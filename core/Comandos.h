#pragma once
// The commands of the main window are named after their openers. core/ names them;
// app/ binds each name to the subsystem's opener at start-up. A command not bound is
// shown disabled.
#include <QString>
#include <QStringList>
#include <functional>

using Comando = std::function<void()>;
using ComandoFichero = std::function<void(const QString &)>;

void RegistraComando(const QString &nombre, Comando accion);
Comando DameComando(const QString &nombre);  // empty when not bound
bool ComandoDisponible(const QString &nombre);
QStringList ComandosRegistrados();  // the names bound, sorted

// The returns reader takes the chosen file.
void RegistraCargaDevoluciones(ComandoFichero accion);
ComandoFichero DameCargaDevoluciones();

void OlvidaComandos();  // for tests
