/*
 * Builds the add/edit dialog: a title label, the data panel and the "&Grabar" and "&Terminar"
 * buttons. Each show requested by the program binds dsTabla to Tabla, centres the dialog on its
 * opener and builds the title from Tipo and DescTitu. "&Grabar" runs OnValida, posts the edit,
 * applies cached updates when asked, and then closes or starts another row. Closing asks before
 * discarding a modified edit. Escape closes the dialog and Enter moves to the next field.
 */
#include "core/wndAltaModiSQL.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/frmMensajes.h"
#include "platform/ui/Interaction.h"
#include "platform/db/Query.h"

TwndAltaModiSQL::TwndAltaModiSQL(QWidget *owner)
    : ui::Window(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("wndAltaModiSQL"));
    auto *caja = new QVBoxLayout(this);

    Titulo = new QLabel(this);
    Titulo->setObjectName(QStringLiteral("Titulo"));
    Titulo->setAlignment(Qt::AlignCenter);
    // It takes the focus so that the control being edited hands over its value.
    Titulo->setFocusPolicy(Qt::StrongFocus);
    caja->addWidget(Titulo);

    panDatos = new QWidget(this);
    panDatos->setObjectName(QStringLiteral("panDatos"));
    caja->addWidget(panDatos, 1);

    auto *abajo = new QWidget(this);
    abajo->setObjectName(QStringLiteral("Panel1"));
    auto *botones = new QHBoxLayout(abajo);
    SpeedButton2 = new QPushButton(QStringLiteral("&Grabar"), abajo);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QStringLiteral("Pulsa para Grabar"));
    SpeedButton1 = new QPushButton(QStringLiteral("&Terminar"), abajo);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Pulsa para terminar"));
    for (QPushButton *b : {SpeedButton2, SpeedButton1}) {
        b->setFocusPolicy(Qt::NoFocus);  // speed buttons: Enter walks the fields instead
        b->setAutoDefault(false);
    }
    botones->addWidget(SpeedButton2);
    botones->addStretch(1);
    botones->addWidget(SpeedButton1);
    caja->addWidget(abajo);

    ui::onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });
}

void TwndAltaModiSQL::showEvent(QShowEvent *event)
{
    ui::Window::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore, so Tabla is bound
    // again and the dialog recentred only when the program shows it.
    if (!event->spontaneous()) {
        dsTabla.setDataSet(Tabla);
        ui::centerOnOpener(this);
        ui::guarded([this] { FormShow(); });
    }
}

void TwndAltaModiSQL::FormShow()
{
    // Example: with fmAlta and DescTitu "socio", the title reads "Alta de socio".
    const QString titulo = (Tipo == fmAlta ? QStringLiteral("Alta de ") : QStringLiteral("Modificación de ")) + DescTitu;
    Titulo->setText(titulo);
    setWindowTitle(titulo);
}

void TwndAltaModiSQL::enfocaTitulo()
{
    if (Titulo->isVisible())
        Titulo->setFocus(Qt::OtherFocusReason);
}

// Moving the focus to the title first makes the control being edited hand over its value before
// OnValida reads it.
void TwndAltaModiSQL::SpeedButton2Click()
{
    if (OnValida) {
        enfocaTitulo();
        if (!OnValida())
            return;
    }
    // Without Tabla, nothing is saved after the check and the dialog stays open.
    if (!Tabla)
        return;
    if (Tabla->state() == db::DatasetState::Edit || Tabla->state() == db::DatasetState::Insert)
        Tabla->post();
    // No commit here: the list window commits once the dialog is back.
    if (ApplyUpdates && Tabla->updatesPending())
        Tabla->applyUpdates();
    // The dialog stays open only when adding with Insert set; append then starts the next new row.
    if (Tipo == fmModificacion || !Insert)
        close();
    else
        Tabla->append();
}

void TwndAltaModiSQL::SpeedButton1Click()
{
    close();
}

// Only an edit or insert that has been modified counts as pending.
bool TwndAltaModiSQL::pendiente() const
{
    return Tabla && (Tabla->state() == db::DatasetState::Edit || Tabla->state() == db::DatasetState::Insert) &&
           Tabla->modified();
}

// Answering anything but Yes keeps the dialog open; Yes cancels the edit before closing.
bool TwndAltaModiSQL::FormCloseQuery()
{
    enfocaTitulo();
    if (!pendiente())
        return true;
    if (MuestraMensaje(QStringLiteral("¿Está seguro que desea cancelar los cambios?"), mtWarning, mbYesNo) != mrYes)
        return false;
    Tabla->cancel();
    return true;
}

bool TwndAltaModiSQL::closeQuery()
{
    return FormCloseQuery();
}

// Only Escape without modifiers closes the dialog, and that close still goes through the close
// question.
bool TwndAltaModiSQL::FormKeyDown(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    return false;
}

// Return or Enter, with any modifiers, moves to the next field instead of pressing a button.
bool TwndAltaModiSQL::FormKeyPress(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return false;
}

// FormKeyDown is tried first, so a key it handles never reaches FormKeyPress.
bool TwndAltaModiSQL::keyPreview(QKeyEvent *event)
{
    return FormKeyDown(event) || FormKeyPress(event);
}
