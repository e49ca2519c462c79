/*
 * Scripted answerer for tests: the constructor installs it in place of the current answerer, and
 * the destructor puts that one back and fails the test once for each announced message, window or
 * file that never came. The announcing methods append to three FIFO queues. The Answerer overrides
 * record every request in peticiones_, then take the front of the matching queue in call order.
 * Messages and error boxes share one queue through siguiente, so an announced error must come
 * exactly in its turn among the messages. previo and textoDelPrevio use alAbrir on "frmPrevio" to
 * copy the report out of the preview.
 */
#include "Guion.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"

namespace prueba {

// Waits at most 2000 ms for activation; a window that never becomes active fails the test but
// stays shown, and the caller goes on.
void muestraActiva(QWidget *ventana)
{
    ventana->show();
    ventana->activateWindow();
    ventana->raise();
    if (!QTest::qWaitForWindowActive(ventana, 2000))
        ADD_FAILURE() << "la ventana " << ventana->objectName().toStdString() << " no llegó a estar activa";
}

// The current answerer is taken before this one is installed, so nested Guions each put back the
// one they replaced.
Guion::Guion() : anterior_(&ui::answerer())
{
    ui::setAnswerer(this);
}

Guion::~Guion()
{
    // Put back before the leftover checks, so the previous answerer is in place even when those
    // checks fail the test.
    ui::setAnswerer(anterior_);
    for (const Mensaje &m : mensajes_)
        ADD_FAILURE() << (m.error ? "No apareció el error: " : "No apareció el mensaje: ") << m.texto.toStdString();
    for (const Modal &m : modales_)
        ADD_FAILURE() << "No se abrió la ventana: " << m.nombre.toStdString();
    for (const QString &f : ficheros_)
        ADD_FAILURE() << "No se pidió el fichero: " << f.toStdString();
}

Guion &Guion::espera(const QString &texto, int respuesta)
{
    mensajes_.push_back({false, texto, false, -1, -1, respuesta});
    return *this;
}

Guion &Guion::espera(const QString &texto, int tipo, int botones, int respuesta)
{
    mensajes_.push_back({false, texto, false, tipo, botones, respuesta});
    return *this;
}

Guion &Guion::esperaQueContenga(const QString &fragmento, int respuesta)
{
    mensajes_.push_back({false, fragmento, true, -1, -1, respuesta});
    return *this;
}

Guion &Guion::esperaError(const QString &texto)
{
    // An empty text is marked as a fragment, and every string contains the empty string, so
    // siguiente accepts any error text.
    mensajes_.push_back({true, texto, texto.isEmpty(), -1, -1, 1});
    return *this;
}

Guion &Guion::esperaErrorQueContenga(const QString &fragmento)
{
    mensajes_.push_back({true, fragmento, true, -1, -1, 1});
    return *this;
}

Guion &Guion::alAbrir(const QString &nombre, std::function<void(QDialog &)> persona)
{
    modales_.push_back({nombre, std::move(persona)});
    return *this;
}

Guion &Guion::fichero(const QString &ruta)
{
    ficheros_.push_back(ruta);
    return *this;
}

QStringList Guion::mensajes() const
{
    QStringList l;
    for (const Peticion &p : peticiones_)
        if (p.clase == Peticion::Mensaje)
            l << p.texto;
    return l;
}

Guion::Mensaje Guion::siguiente(bool error, const QString &texto)
{
    const char *que = error ? "Error inesperado: " : "Mensaje inesperado: ";
    if (mensajes_.empty()) {
        ADD_FAILURE() << que << texto.toStdString();
        return {error, texto, false, -1, -1, 2};
    }
    const Mensaje m = mensajes_.front();
    // The error flag must match too, so a message never takes an announced error or the reverse; a
    // fragment such as "timeout" matches "Error: timeout del servidor".
    const bool coincide = m.error == error && (m.parcial ? texto.contains(m.texto) : m.texto == texto);
    // The front entry is left queued, so it still counts as pending and can match a later message.
    if (!coincide) {
        ADD_FAILURE() << que << texto.toStdString() << "\n  se esperaba " << (m.error ? "el error: " : "el mensaje: ")
                      << m.texto.toStdString();
        return {error, texto, false, -1, -1, 2};
    }
    mensajes_.pop_front();
    return m;
}

int Guion::message(const ui::MessageRequest &request, const std::function<int()> &show)
{
    // Recorded before answering, so mensajes() lists unexpected messages and messages shown for
    // real.
    peticiones_ << Peticion{Peticion::Mensaje, request.text, request.kind, request.buttons};
    if (reales_)
        return show();
    const Mensaje m = siguiente(false, request.text);
    // A kind or button set of -1 was not announced and is not checked.
    if (m.tipo >= 0) {
        EXPECT_EQ(request.kind, m.tipo) << "tipo del mensaje " << request.text.toStdString();
    }
    if (m.botones >= 0) {
        EXPECT_EQ(request.buttons, m.botones) << "botones del mensaje " << request.text.toStdString();
    }
    return m.respuesta;
}

void Guion::errorBox(const QString &text)
{
    peticiones_ << Peticion{Peticion::Error, text, 1, 4};
    siguiente(true, text);
}

int Guion::modal(QDialog &dialog)
{
    const QString nombre = dialog.objectName();
    peticiones_ << Peticion{Peticion::Modal, nombre};
    // On a mismatch the dialog is never shown and the announced window stays queued.
    if (modales_.empty() || modales_.front().nombre != nombre) {
        ADD_FAILURE() << "Ventana modal inesperada: " << nombre.toStdString()
                      << (modales_.empty() ? std::string() : "\n  se esperaba: " + modales_.front().nombre.toStdString());
        return QDialog::Rejected;
    }
    const Modal m = std::move(modales_.front());
    modales_.pop_front();

    // As exec(): result 0 at first, the window freed afterwards when it frees itself on close.
    QPointer<QDialog> vivo(&dialog);
    const bool libera = dialog.testAttribute(Qt::WA_DeleteOnClose);
    // Cleared so a close inside persona cannot free the dialog before its result is read; libera
    // deletes it afterwards instead.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.setResult(0);
    muestraActiva(&dialog);
    m.persona(dialog);
    // vivo is null when persona deleted the dialog, so Rejected is returned.
    if (!vivo)
        return QDialog::Rejected;
    if (dialog.isVisible()) {
        ADD_FAILURE() << "La ventana " << nombre.toStdString() << " quedó abierta";
        dialog.hide();
    }
    const int r = dialog.result();
    if (libera)
        delete &dialog;
    return r;
}

QString Guion::fileName(QWidget *, const ui::FileRequest &request)
{
    peticiones_ << Peticion{Peticion::Fichero, request.caption};
    if (ficheros_.empty()) {
        ADD_FAILURE() << "Diálogo de fichero inesperado: " << request.caption.toStdString();
        return {};
    }
    const QString f = ficheros_.front();
    ficheros_.pop_front();
    return f;
}

bool Guion::openWithDesktop(const QString &target)
{
    abiertos_ << target;
    return abreConEscritorio_;
}

bool Guion::startProgram(const QString &program, const QStringList &arguments)
{
    programas_ << qMakePair(program, arguments);
    return true;
}

void Guion::progress(const ui::ProgressState &state)
{
    esperas_ << state;
}

QString Guion::textoDelPrevio(const std::function<void()> &accion)
{
    const report::PreparedReport r = previo(accion);
    QString texto;
    // Each page's text ends in a newline: pages "A" and "B" give "A\nB\n", and no pages give an
    // empty string.
    for (int p = 0; p < r.pageCount(); ++p)
        texto += r.pageText(p) + QLatin1Char('\n');
    return texto;
}

report::PreparedReport Guion::previo(const std::function<void()> &accion)
{
    report::PreparedReport r;
    alAbrir(QStringLiteral("frmPrevio"), [&](QDialog &d) {
        // The report is copied out before the dialog is rejected, so r still holds the pages after
        // the dialog closes.
        r = static_cast<report::ReportPreview &>(d).report();
        d.reject();
    });
    // accion must open "frmPrevio" through modal; otherwise r stays empty and the destructor fails
    // the test for the window that never opened.
    accion();
    return r;
}

}  // namespace prueba
