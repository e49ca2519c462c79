#pragma once
// Scripted answers: the test plays the person at the screen.
//
//     prueba::Guion guion;                                  // installed while it lives
//     guion.espera("¿Está seguro de grabar los cambios?", mrYes);
//     guion.alAbrir("frmBuscaComunidad", [](QDialog &d) { ...; d.done(1); });
//     guion.fichero("/tmp/x/remesa.xml");
//
// Messages and modal windows must be announced in the order they come: one that was not
// announced (or not with that text/name) fails the test; a message answers 2 then, as
// a box closed by the system, which no caller takes for yes. What was announced and
// never came fails the test when the Guion ends. File dialogs answer what was queued
// (nothing queued fails the test); desktop opens, started programs and wait windows are
// only recorded.
#include "platform/report/PreparedReport.h"
#include "platform/ui/Interaction.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

namespace prueba {

// Shows a window and makes it the active one, as the desktop does with a new window.
void muestraActiva(QWidget *ventana);

// One thing the program asked of the person.
struct Peticion {
    enum Clase { Mensaje, Error, Modal, Fichero };
    Clase clase = Mensaje;
    QString texto;  // message text, error text, window object name or dialog caption
    int tipo = 0;   // message kind
    int botones = 0;
};

class Guion : public ui::Answerer {
public:
    Guion();
    ~Guion() override;
    Guion(const Guion &) = delete;
    Guion &operator=(const Guion &) = delete;

    // The next message has this text (as shown: without line breaks) and gets `respuesta`.
    Guion &espera(const QString &texto, int respuesta = 1);
    // The same, also checking its kind and buttons.
    Guion &espera(const QString &texto, int tipo, int botones, int respuesta);
    // The next message holds this fragment (a server's text, say) and gets `respuesta`.
    Guion &esperaQueContenga(const QString &fragmento, int respuesta = 1);
    // The next standard error box (a failure no handler caught) shows this text; empty
    // accepts any text.
    Guion &esperaError(const QString &texto = {});
    Guion &esperaErrorQueContenga(const QString &fragmento);
    // The next modal window has this object name; `persona` acts on it while it is shown
    // (non-modally) and must close it, e.g. by pressing one of its buttons. The run returns
    // the window's result, as exec() would.
    Guion &alAbrir(const QString &nombre, std::function<void(QDialog &)> persona);
    // The next file dialog answers this name (empty: cancelled).
    Guion &fichero(const QString &ruta);
    // From now on the desktop has no program to open anything with: opens are still
    // recorded, and fail.
    Guion &sinProgramaDeEscritorio() { abreConEscritorio_ = false; return *this; }
    // Runs `accion`, which must show the report preview next; the text of its pages.
    QString textoDelPrevio(const std::function<void()> &accion);
    // The same, the pages themselves, as the preview holds them (none when none came).
    report::PreparedReport previo(const std::function<void()> &accion);

    // Messages are shown in the real message box, run through the modal runner (so
    // alAbrir("frmMensajes", ...) answers them), instead of being answered by espera.
    void muestraMensajes(bool reales) { reales_ = reales; }

    const QList<Peticion> &peticiones() const { return peticiones_; }
    QStringList mensajes() const;  // the texts of the messages, in order
    const QStringList &abiertos() const { return abiertos_; }  // opened with the desktop
    const QList<QPair<QString, QStringList>> &programas() const { return programas_; }
    const QList<ui::ProgressState> &esperas() const { return esperas_; }
    // Announced and not yet come.
    int pendientes() const { return int(mensajes_.size() + modales_.size() + ficheros_.size()); }

    // ui::Answerer
    int message(const ui::MessageRequest &request, const std::function<int()> &show) override;
    void errorBox(const QString &text) override;
    int modal(QDialog &dialog) override;
    QString fileName(QWidget *parent, const ui::FileRequest &request) override;
    bool openWithDesktop(const QString &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    void progress(const ui::ProgressState &state) override;

private:
    struct Mensaje {
        bool error = false;
        QString texto;
        bool parcial = false;  // texto is a fragment
        int tipo = -1;  // -1: not checked
        int botones = -1;
        int respuesta = 1;
    };
    struct Modal {
        QString nombre;
        std::function<void(QDialog &)> persona;
    };
    Mensaje siguiente(bool error, const QString &texto);

    ui::Answerer *anterior_;
    bool reales_ = false;
    bool abreConEscritorio_ = true;
    std::deque<Mensaje> mensajes_;
    std::deque<Modal> modales_;
    std::deque<QString> ficheros_;
    QList<Peticion> peticiones_;
    QStringList abiertos_;
    QList<QPair<QString, QStringList>> programas_;
    QList<ui::ProgressState> esperas_;
};

}  // namespace prueba
