/*
 * The program's message box: MuestraMensaje strips line breaks from the text and hands the request
 * to ui::showMessage, whose fallback builds a TfrmMensajes, prepares it with Prepara and runs it
 * modally. The same window is registered at start-up as the platform's own message box. Prepara
 * picks the buttons, caption and picture and sizes the text area to the text. Keyboard handling is
 * funnelled through the box: an event filter on every child sends Enter and Escape to
 * keyPressEvent, which clicks the matching visible button, so the result is always the button's
 * result or mrCancel when the system closes the box.
 */
#include "core/frmMensajes.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char *const kCaptionDefecto = "Esperando acción del usuario";

// Caption and standard picture of one message kind; kClases is indexed by
// mtWarning..mtConfirmation, so its order must follow those constants.
struct Clase {
    const char *caption;
    QStyle::StandardPixmap picture;
};
// Indexed by message kind.
const Clase kClases[] = {
    {"Atención", QStyle::SP_MessageBoxWarning},
    {"Error", QStyle::SP_MessageBoxCritical},
    {"Información", QStyle::SP_MessageBoxInformation},
    {"Se necesita confirmación", QStyle::SP_MessageBoxQuestion},
};

// A hidden 48×48 picture label; Prepara shows at most one of the four.
QLabel *imagen(QWidget *owner, const char *name, QStyle::StandardPixmap p)
{
    auto *l = new QLabel(owner);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(48, 48);
    l->setPixmap(owner->style()->standardIcon(p).pixmap(48, 48));
    l->hide();
    return l;
}

// A hidden button that ends the box with `result`; not auto-default, so Enter never presses a
// button by itself and only keyPressEvent decides what Enter does.
QPushButton *boton(QWidget *owner, const char *name, const char *caption, int result, TfrmMensajes *box)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::ClickFocus);  // not reachable with Tab
    b->hide();
    QObject::connect(b, &QPushButton::clicked, box, [box, result] { box->done(result); });
    return b;
}

}  // namespace

// Line breaks are deleted, not replaced: "a\r\nb" becomes "ab".
QString TextoMensaje(const QString &texto)
{
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t;
}

namespace {

// Builds, prepares and runs the real box; shared by MuestraMensaje and the platform hook below.
int MuestraVentana(const ui::MessageRequest &r)
{
    TfrmMensajes box;
    box.Prepara(r.text, r.kind, r.buttons);
    return ui::runModal(box);
}

// Failures no window caught, and the platform's own notices, show in this box too.
[[maybe_unused]] const bool kCajaDelPrograma = [] {
    // Runs while this unit's static objects are initialized, so the hook is in place before any
    // window needs a message.
    ui::setMessageBox(MuestraVentana);
    return true;
}();

}  // namespace

int MuestraMensaje(const QString &texto, int tipo, int botones)
{
    const ui::MessageRequest r{TextoMensaje(texto), tipo, botones};
    // ui::showMessage receives the request and a function that shows the real box; the window is
    // only built if that function is called.
    return ui::showMessage(r, [&] { return MuestraVentana(r); });
}

TfrmMensajes::TfrmMensajes(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMensajes"));
    setWindowTitle(QString::fromUtf8(kCaptionDefecto));
    setModal(true);

    lbProducto = new QLabel(QStringLiteral("Zorbelink"), this);
    lbProducto->setObjectName(QStringLiteral("lbProducto"));
    QFont f = lbProducto->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lbProducto->setFont(f);

    // The pictures are taken from kClases in kind order, matching the array Prepara indexes.
    imgWarning = imagen(this, "imgWarning", kClases[0].picture);
    imgError = imagen(this, "imgError", kClases[1].picture);
    imgInformation = imagen(this, "imgInformation", kClases[2].picture);
    imgPregunta = imagen(this, "imgPregunta", kClases[3].picture);

    edLibro = new QPlainTextEdit(this);
    edLibro->setObjectName(QStringLiteral("edLibro"));
    edLibro->setReadOnly(true);
    edLibro->setFrameShape(QFrame::NoFrame);
    edLibro->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edLibro->setFocusPolicy(Qt::NoFocus);
    edLibro->viewport()->setAutoFillBackground(false);
    edLibro->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    bYes = boton(this, "bYes", "&Si", mrYes, this);
    bNo = boton(this, "bNo", "&No", mrNo, this);
    bOk = boton(this, "bOk", "&Ok", mrOk, this);

    auto *imagenes = new QVBoxLayout;
    for (QLabel *l : {imgWarning, imgError, imgInformation, imgPregunta})
        imagenes->addWidget(l);
    imagenes->addStretch();
    auto *centro = new QHBoxLayout;
    centro->addLayout(imagenes);
    centro->addWidget(edLibro, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bYes);
    botones->addWidget(bNo);
    botones->addWidget(bOk);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(lbProducto);
    todo->addLayout(centro, 1);
    todo->addLayout(botones);
    todo->setSizeConstraint(QLayout::SetFixedSize);

    // Only the children that exist now are filtered; a widget added later would not forward Enter
    // or Escape.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void TfrmMensajes::Prepara(const QString &texto, int tipo, int botones)
{
    bYes->setVisible(botones & mbYes);
    // mbCancel shows the No button too, so pressing it returns mrNo, not mrCancel.
    bNo->setVisible(botones & (mbNo | mbCancel));
    bOk->setVisible(botones & mbOK);
    edLibro->setPlainText(TextoMensaje(texto));
    AjustaAlTexto();
    // An out-of-range kind leaves the previous caption and picture unchanged (the default caption
    // and no picture for a new box).
    if (tipo >= 0 && tipo < int(std::size(kClases))) {
        setWindowTitle(QString::fromUtf8(kClases[tipo].caption));
        QLabel *const imagenes[] = {imgWarning, imgError, imgInformation, imgPregunta};
        for (int i = 0; i < 4; ++i)
            imagenes[i]->setVisible(i == tipo);
    }
}

void TfrmMensajes::AjustaAlTexto()
{
    // One line up to the widest box; beyond it the text wraps, and only a text taller
    // than the tallest box scrolls.
    constexpr int kAnchoMinimo = 240, kAnchoMaximo = 560, kAltoMaximo = 420;
    const QString texto = edLibro->toPlainText();
    const QFontMetrics fm(edLibro->font());
    const int margen = 2 * int(edLibro->document()->documentMargin()) + 2 * edLibro->frameWidth() + 4;
    // A text 100 px wide plus the margin is widened to 240; one 1000 px wide is cut to 560 and
    // wraps.
    const int ancho = std::clamp(fm.horizontalAdvance(texto) + margen, kAnchoMinimo, kAnchoMaximo);
    // The huge height only lets the wrapped text be measured in full at the chosen width.
    const int lineas = fm.boundingRect(QRect(0, 0, ancho - margen, 1 << 20), Qt::TextWordWrap, texto).height();
    // The minimum of 48 keeps the text area as tall as the picture beside it.
    const int alto = std::clamp(lineas + margen, 48, kAltoMaximo);
    edLibro->setVerticalScrollBarPolicy(lineas + margen > kAltoMaximo ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edLibro->setFixedSize(ancho, alto);
}

void TfrmMensajes::reject()
{
    // Escape never reaches here (keyPressEvent accepts it), so only a system close gives mrCancel.
    done(mrCancel);
}

void TfrmMensajes::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ui::centerOnOpener(this);
    // Only a notice (Ok shown) gets initial focus; Enter in a question then falls to Yes.
    if (!bOk->isHidden())
        bOk->setFocus();
}

void TfrmMensajes::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses Ok only when it has the focus; otherwise it means Yes, and with neither it
        // does nothing.
        if (!bOk->isHidden() && bOk->hasFocus())
            bOk->click();
        else if (!bYes->isHidden())
            bYes->click();
        break;
    case Qt::Key_Escape:
        // A question is answered "No" by Escape; a notice with its one button stays.
        if (!bNo->isHidden())
            bNo->click();
        break;
    default:
        break;  // every other key does nothing
    }
    // Accepting stops QDialog's own Enter and Escape handling, which would otherwise reject the
    // box or press a default button.
    e->accept();
}

bool TfrmMensajes::eventFilter(QObject *watched, QEvent *e)
{
    // Enter and Escape reach the box whichever control has the focus.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            keyPressEvent(static_cast<QKeyEvent *>(e));
            // Consumed here so the text area never handles these keys itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
