/*
 * Walks program windows as the installed answerer: recorre takes a snapshot of the visible
 * windows, runs the opener, then visits, closes and frees each window that the opener left shown.
 * Modal windows come through modal, which shows each one, visits it and dismisses it while the
 * opener waits. visita records each window, then runs the test's callback at the current nesting
 * level. While the callback runs, the level is one deeper, so modals opened inside it are recorded
 * deeper. despide closes a window or makes a search dialog choose.
 */
#include "RecorreVentanas.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/EnlazaComandos.h"
#include "core/Ajustes.h"
#include "core/frmBuscar.h"
#include "support/BasesDePrueba.h"
#include "support/Guion.h"
#include "support/ModuloDatosPrueba.h"

namespace prueba {

namespace {

constexpr int kSi = 6;   // mrYes
constexpr int kVale = 1;  // mrOk

// The windows shown on their own (not popups, not tooltips).
QList<QPointer<QWidget>> ventanasVisibles()
{
    QList<QPointer<QWidget>> l;
    // Comparing windowType for equality leaves out popups, tooltips and other window kinds.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            l << w;
    return l;
}

}  // namespace

int respondeSeguir(const ui::MessageRequest &request)
{
    return (request.buttons & 1) ? kSi : kVale;
}

void PrintTo(const Abridor &abridor, std::ostream *os)
{
    *os << abridor.nombre.toStdString();
}

QList<Abridor> abridores()
{
    OlvidaComandos();
    EnlazaComandos();
    QList<Abridor> l;
    for (const QString &c : ComandosRegistrados())
        l << Abridor{c, DameComando(c)};
    return l;
}

Recorrido::Recorrido(Visita visita) : anterior_(&ui::answerer()), visita_(std::move(visita))
{
    responde = respondeSeguir;
    ui::setAnswerer(this);
}

Recorrido::~Recorrido() { ui::setAnswerer(anterior_); }

void Recorrido::recorre(const Abridor &abridor)
{
    SCOPED_TRACE(abridor.nombre.toStdString());
    // Windows shown before the opener runs are neither visited nor closed.
    const QList<QPointer<QWidget>> antes = ventanasVisibles();
    ui::guarded(abridor.abre);
    QApplication::processEvents();
    // The windows the opener left open: visited now, then closed and freed.
    for (const QPointer<QWidget> &w : ventanasVisibles()) {
        // A window that an earlier visit or close freed leaves a null QPointer and is skipped.
        if (!w || antes.contains(w))
            continue;
        visita(*w, false);
        if (w) {
            despide(*w);
            if (w)
                w->deleteLater();
        }
    }
    QApplication::processEvents();
    // processEvents outside an event loop does not run deferred deletes, so they are sent
    // explicitly and the windows are freed before the next opener.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Recorrido::recorreSobreCopia(const Abridor &abridor, const std::function<void()> &despues)
{
    CarpetaTemporal carpeta;
    // The globals are restored only after the module's block ends, so it disconnects while they
    // still name the copy.
    const QString rutaAntes = RutaDatos, ubicacionAntes = UbicacionBD;
    {
        ModuloDatosPrueba m(true);
        UbicacionBD = m.bases().ubicacion();
        // Files the opener writes land in an empty temporary folder instead of the previous data
        // path.
        RutaDatos = carpeta.ruta();
        recorre(abridor);
        if (despues)
            despues();
    }
    RutaDatos = rutaAntes;
    UbicacionBD = ubicacionAntes;
}

void Recorrido::visita(QWidget &ventana, bool modal)
{
    vistas_ << VentanaVista{ventana.objectName(), QString::fromLatin1(ventana.metaObject()->className()), nivel_, modal};
    // Every window is recorded, but one deeper than nivelMaximo is not visited: with the default
    // of 4, a window at level 5 is only listed.
    if (!visita_ || nivel_ > nivelMaximo)
        return;
    // A window the visit opens is one level deeper.
    const int nivel = nivel_++;
    ui::guarded([&] { visita_(ventana, nivel); });
    nivel_ = nivel;
}

void Recorrido::despide(QWidget &ventana)
{
    if (!ventana.isVisible())
        return;
    QPointer<QWidget> vivo(&ventana);
    if (auto *busca = qobject_cast<TTfrmBuscar *>(&ventana)) {
        // A search dialog picks its first row, so that the opener goes on.
        ui::guarded([&] {
            // A search dialog with rows picks with FlatButton1; an empty or closed query dismisses
            // it with FlatButton2.
            if (busca->qrybuscar.isOpen() && !busca->qrybuscar.isEmpty())
                busca->FlatButton1->click();
            else
                busca->FlatButton2->click();
        });
    } else {
        ventana.close();
    }
    QApplication::processEvents();
    // A window that refuses to close is hidden, so it is not visited again.
    if (vivo && ventana.isVisible())
        ventana.hide();
}

int Recorrido::message(const ui::MessageRequest &request, const std::function<int()> &)
{
    mensajes_ << request.text;
    // If the test cleared responde, respondeSeguir answers instead.
    return responde ? responde(request) : respondeSeguir(request);
}

void Recorrido::errorBox(const QString &text) { errores_ << text; }

int Recorrido::modal(QDialog &dialog)
{
    // As exec(): result 0 at first, the window freed afterwards when it frees itself on close.
    QPointer<QDialog> vivo(&dialog);
    const bool libera = dialog.testAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.setResult(0);
    muestraActiva(&dialog);
    QApplication::processEvents();
    if (vivo)
        visita(dialog, true);
    if (vivo)
        despide(dialog);
    // vivo is null when the visit or despide freed the dialog; that case counts as Rejected and
    // nothing is deleted.
    const int r = vivo ? dialog.result() : int(QDialog::Rejected);
    if (vivo && libera)
        delete vivo.data();
    return r;
}

// File dialogs are cancelled with an empty name, and desktop opens and program starts fail, so a
// walk never leaves the process.
QString Recorrido::fileName(QWidget *, const ui::FileRequest &) { return {}; }

bool Recorrido::openWithDesktop(const QString &) { return false; }

bool Recorrido::startProgram(const QString &, const QStringList &) { return false; }

}  // namespace prueba
