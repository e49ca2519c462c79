/*
 * The wait window: a frameless, always-on-top panel whose labels and optional bar the caller
 * updates while it runs long work on the interface thread. Every instance is kept in a static list
 * for its lifetime, and each construction registers OcultaEsperas as the platform's before-message
 * hook, so any message hides every visible wait window. Each change made while visible is reported
 * to ui::answerer().progress.
 */
#include "core/frmProgreso.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QFrame>
#include <QList>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The wait windows alive; every one shown hides before a message.
QList<TfrmProgreso *> &vivas()
{
    // Function-local static, so the list exists before the first window adds itself.
    static QList<TfrmProgreso *> l;
    return l;
}

void OcultaEsperas()
{
    // Only hides; the windows stay alive and Muestra can show them again.
    for (TfrmProgreso *w : vivas())
        if (w->isVisible())
            w->hide();
}

}  // namespace

TfrmProgreso::TfrmProgreso(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgreso"));
    setWindowTitle(QStringLiteral("Espere ....."));
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFixedSize(331, 81);
    lbTexto = new QLabel(QStringLiteral("Generando documento, espere un momento ..."), panel);
    lbTexto->setObjectName(QStringLiteral("lbTexto"));
    lbTexto2 = new QLabel(panel);
    lbTexto2->setObjectName(QStringLiteral("lbTexto2"));
    Progreso = new QProgressBar(panel);
    Progreso->setObjectName(QStringLiteral("Progreso"));
    Progreso->hide();
    auto *l = new QVBoxLayout(panel);
    l->addWidget(lbTexto);
    l->addWidget(lbTexto2);
    l->addWidget(Progreso);
    auto *todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addWidget(panel);
    setFixedSize(sizeHint());
    vivas() << this;
    // The same function is registered by every new window.
    ui::setBeforeMessage(OcultaEsperas);
}

TfrmProgreso::~TfrmProgreso()
{
    // Unregisters, so the hook never touches a destroyed window.
    vivas().removeAll(this);
}

void TfrmProgreso::PonTexto(const QString &texto)
{
    lbTexto->setText(texto);
    notifica();
}

void TfrmProgreso::PonTexto2(const QString &texto)
{
    lbTexto2->setText(texto);
    notifica();
}

void TfrmProgreso::PonProgreso(int posicion, int maximo)
{
    // Maximum before value: QProgressBar ignores a value outside its range, so position 150 of a
    // new maximum 200 would be lost if the old maximum were 100.
    Progreso->setMaximum(maximo);
    Progreso->setValue(posicion);
    Progreso->show();
    notifica();
}

void TfrmProgreso::Muestra()
{
    show();
    ui::centerOnScreen(this);
    raise();
    // Changes made before Muestra were not reported while hidden; this reports the current state
    // once shown.
    notifica();
    Refresca();
}

void TfrmProgreso::Refresca()
{
    // Processes pending events so the window paints and stays responsive between steps of the
    // work.
    QApplication::processEvents();
}

void TfrmProgreso::notifica()
{
    // Hidden windows report nothing.
    if (isVisible())
        ui::answerer().progress({lbTexto->text(), lbTexto2->text(), !Progreso->isHidden(), Progreso->value(),
                                 Progreso->maximum()});
}
