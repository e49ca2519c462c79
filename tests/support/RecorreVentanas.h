#pragma once
// Walking the program's windows through its own openers: every ribbon command as app/
// binds it, run offscreen over a fresh copy of the sample database, each window it shows
// handed to the test as it comes.
//
//     for (const prueba::Abridor &a : prueba::abridores()) {
//         prueba::Recorrido r([](QWidget &w, int nivel) { ... look at w, type, save ... });
//         r.recorreSobreCopia(a);                 // its own copy of the databases
//         for (const prueba::VentanaVista &v : r.vistas()) ...
//     }
//
// Each modal window is visited while it runs (a window the visit opens is visited in
// turn, one level deeper); a window the opener shows without waiting is visited once the
// opener returns. A window still open after its visit is closed as its title-bar button
// would; a search dialog picks its first row instead, so the opener goes on to the window
// it was asking for. Messages are answered by `responde` (yes where offered, else OK),
// file dialogs are cancelled, nothing is started or opened on the desktop.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

#include "core/Comandos.h"
#include "platform/ui/Interaction.h"

class QWidget;

namespace prueba {

// One opener of the program: the command's name and what it runs.
struct Abridor {
    QString nombre;
    Comando abre;
};

// Its name, in a test's messages.
void PrintTo(const Abridor &abridor, std::ostream *os);

// Every command the program binds at start-up, by name. Binds them (again) to do so.
QList<Abridor> abridores();

// A window the program showed during a walk.
struct VentanaVista {
    QString nombre;  // object name
    QString clase;   // class name
    int nivel = 0;   // 0: the first window the opener showed; 1: one it opened; ...
    bool modal = true;
};

class Recorrido : public ui::Answerer {
public:
    using Visita = std::function<void(QWidget &ventana, int nivel)>;

    explicit Recorrido(Visita visita = {});  // installed while it lives
    ~Recorrido() override;
    Recorrido(const Recorrido &) = delete;
    Recorrido &operator=(const Recorrido &) = delete;

    // Runs the opener with the databases already connected (`dm` set).
    void recorre(const Abridor &abridor);
    // The same over a fresh copy of both databases (with the sample data), connected as
    // the program connects them, for this opener alone; `despues` then runs on the same copy
    // (a second walk that reopens what the first saved).
    void recorreSobreCopia(const Abridor &abridor, const std::function<void()> &despues = {});

    // How messages are answered (the button's result, mrYes, mrOk...).
    std::function<int(const ui::MessageRequest &)> responde;
    // Deeper than this the windows are closed unvisited (a window that keeps opening one).
    int nivelMaximo = 4;

    const QList<VentanaVista> &vistas() const { return vistas_; }
    const QStringList &mensajes() const { return mensajes_; }  // every message, in order
    const QStringList &errores() const { return errores_; }    // standard error boxes
    // The messages shown since `desde` (an index into mensajes()).
    QStringList mensajesDesde(int desde) const { return mensajes_.mid(desde); }

    // ui::Answerer
    int message(const ui::MessageRequest &request, const std::function<int()> &show) override;
    void errorBox(const QString &text) override;
    int modal(QDialog &dialog) override;
    QString fileName(QWidget *parent, const ui::FileRequest &request) override;
    bool openWithDesktop(const QString &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;

private:
    void visita(QWidget &ventana, bool modal);
    void despide(QWidget &ventana);

    ui::Answerer *anterior_;
    Visita visita_;
    int nivel_ = 0;
    QList<VentanaVista> vistas_;
    QStringList mensajes_;
    QStringList errores_;
};

// Answers a message as a person who goes on: yes where offered, else OK.
int respondeSeguir(const ui::MessageRequest &request);

}  // namespace prueba
