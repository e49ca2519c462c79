#include "correspondence/frmEnviarMail.h"

#include "core/frmProgreso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A dialog of its opener: every window manager keeps it above the window that sends.
TfrmEnviarMail::TfrmEnviarMail(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmEnviarMail"));
    setWindowTitle(QStringLiteral("Enviando mail"));
    setFreeOnClose(true);
    resize(560, 380);

    Label1 = new QLabel(QStringLiteral("Estado del envío"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    mmEstado = new QPlainTextEdit(this);
    mmEstado->setObjectName(QStringLiteral("mmEstado"));
    mmEstado->setReadOnly(true);
    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar->hide();
    ui::onClick(btnCerrar, [this] { close(); });

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnCerrar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(Label1);
    todo->addWidget(mmEstado, 1);
    todo->addLayout(botones);
}

void TfrmEnviarMail::Anade(const QString &linea)
{
    mmEstado->appendPlainText(linea);
    TfrmProgreso::Refresca();
}

void TfrmEnviarMail::Termina()
{
    btnCerrar->show();
    // After an error's message the focus went back to the opener: the log, to be closed,
    // comes to the front.
    raise();
    activateWindow();
    TfrmProgreso::Refresca();
}

QStringList TfrmEnviarMail::Lineas() const
{
    return mmEstado->toPlainText().split(QLatin1Char('\n'));
}

bool TfrmEnviarMail::closeQuery()
{
    return !btnCerrar->isHidden();
}
