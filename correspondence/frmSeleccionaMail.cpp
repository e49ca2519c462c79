/*
 * Shows a modal choice between two ways of sending mail and keeps that choice in an ini file: the
 * one passed in, or FicheroEleccionCorreo when that is empty. The constructor loads the stored
 * choice. Every close goes through done, which stores the current state whether the dialog was
 * accepted or cancelled. SeleccionaProgramaCorreo runs the dialog and reports the outcome and
 * whether the desktop program was chosen.
 */
#include "correspondence/frmSeleccionaMail.h"

#include "correspondence/ProgramaCorreo.h"
#include "platform/ui/Interaction.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSeleccionaMail::TfrmSeleccionaMail(QWidget *owner, const QString &ini)
    : ui::Window(owner, Qt::Dialog), ini_(ini.isEmpty() ? FicheroEleccionCorreo() : ini)
{
    setObjectName(QStringLiteral("frmSeleccionaMail"));
    setWindowTitle(QStringLiteral("Seleccione el programa para enviar los correos"));
    setModal(true);

    auto *etiqueta = new QLabel(QStringLiteral("Seleccione el programa que desea utilizar"), this);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    rbZorbelink = new QRadioButton(QStringLiteral("Utilizar el software zorbelink para enviar los correos"), this);
    rbZorbelink->setObjectName(QStringLiteral("rbZorbelink"));
    // The desktop's own mail program takes the place of the one this choice once named.
    rbOutlook = new QRadioButton(QStringLiteral("Utilizar el programa de correo del escritorio para enviar los correos"), this);
    rbOutlook->setObjectName(QStringLiteral("rbOutlook"));
    // The group makes the two options exclusive; both can still start unchecked when no choice is
    // stored.
    auto *grupo = new QButtonGroup(this);
    grupo->addButton(rbZorbelink);
    grupo->addButton(rbOutlook);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    ui::onClick(btnAceptar, [this] { done(QDialog::Accepted); });
    ui::onClick(btnCancelar, [this] { done(QDialog::Rejected); });

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(etiqueta);
    todo->addWidget(rbZorbelink);
    todo->addWidget(rbOutlook);
    todo->addLayout(botones);

    const EleccionCorreo e = LeeEleccionCorreo(ini_);
    rbZorbelink->setChecked(e.rbZorbelink);
    // If both stored flags are set, rbZorbelink wins.
    rbOutlook->setChecked(e.rbOutlook && !e.rbZorbelink);
}

void TfrmSeleccionaMail::showEvent(QShowEvent *e)
{
    ui::Window::showEvent(e);
    // Aceptar takes the focus on each show, so Enter accepts the current choice.
    btnAceptar->setFocus();
}

void TfrmSeleccionaMail::done(int result)
{
    // Saved on cancel too, so the stored choice always reflects the buttons as they were left.
    GuardaEleccionCorreo(ini_, EleccionCorreo{rbZorbelink->isChecked(), rbOutlook->isChecked()});
    ui::Window::done(result);
}

void SeleccionaProgramaCorreo(bool &Outlook, bool &Acepta)
{
    TfrmSeleccionaMail dialogo;
    Acepta = ui::runModal(dialogo) == QDialog::Accepted;
    // Read after runModal returns; the dialog still exists, so its button state remains valid.
    Outlook = dialogo.rbOutlook->isChecked();
}
