/*
 * Builds the modal dialog that asks for a member's leaving date, and the helper that runs it. The
 * date field starts at today. "&Aceptar" first lets the field check itself, then refuses a date
 * before `alta` when `alta` is valid, and only then sets `lAcepta` and accepts. PideFechaBaja
 * returns the flag and the date through its reference arguments once the dialog has closed.
 */
#include "members/frmFechaBaja.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "platform/ui/DataControls.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Interaction.h"

TfrmFechaBaja::TfrmFechaBaja(QWidget *owner) : ui::Window(owner, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmFechaBaja"));
    setWindowTitle(QStringLiteral("Indique la fecha de baja"));
    edFechaBaja = new ui::DateEdit(QDate::currentDate(), this);
    edFechaBaja->setObjectName(QStringLiteral("edFechaBaja"));
    edFechaBaja->setMinimumWidth(130);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Fecha Baja"), edFechaBaja);
    v->addLayout(f);
    const auto b = ui::addButtonRow(v, this, {{"bAceptar", QStringLiteral("&Aceptar")}, {"bCancelar", QStringLiteral("&Cancelar")}});
    bAceptar = b[0];
    bCancelar = b[1];
    bAceptar->setDefault(true);
    ui::onClick(bAceptar, [this] {
        if (!edFechaBaja->check(true))
            return;
        // An invalid `alta` skips this check, so any valid date is taken. With `alta` at
        // 10/03/2020, 09/03/2020 is refused and 10/03/2020 is accepted.
        if (alta.isValid() && edFechaBaja->date() < alta) {
            ui::refuse(edFechaBaja, QStringLiteral("La fecha de baja no puede ser anterior a la fecha de alta (%1)")
                                        .arg(ui::formatDate(alta)));
            return;
        }
        lAcepta = true;
        accept();
    });
    ui::onClick(bCancelar, [this] { reject(); });
}

bool TfrmFechaBaja::keyPreview(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes through the button's click, so the same checks run as with the mouse.
        bAceptar->click();
        return true;
    case Qt::Key_Escape:
        bCancelar->click();
        return true;
    default:
        return false;
    }
}

void PideFechaBaja(QDate &fecha, bool &aceptado, const QDate &alta)
{
    auto w = std::make_unique<TfrmFechaBaja>();
    w->alta = alta;
    ui::runModal(*w);
    aceptado = w->lAcepta;
    // The date is read even after a cancel, so callers must test `aceptado` before using `fecha`.
    fecha = w->edFechaBaja->date();
}
