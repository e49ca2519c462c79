/*
 * Drives windows the way the header describes. Conductor finds a window's actions, buttons,
 * data-bound controls and grids by name and returns Control and Rejilla wrappers around them.
 * These send keys and clicks through QTest, then run the event loop so whatever those posted is
 * handled before the next step. A lookup that finds nothing adds a GoogleTest failure without
 * stopping, and returns a placeholder widget or null so the test can go on. An ASSERT leaves only
 * the method it is in. The window is held in a QPointer, so one that deletes itself is seen as
 * gone.
 */
#include "Ventana.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace prueba {
namespace {

void enfoca(QWidget *w)
{
    // The window is activated and the widget focused, and events are run so focus handlers have
    // finished before any key arrives.
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Where a person's keystrokes land: the edit inside a combo box or a date editor.
QWidget *destinoTeclas(QWidget *w)
{
    // An editable combo box takes keys in its line edit, not in the box itself.
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        return c->lineEdit();
    return w;
}

// Stands for a control that is not there (the test has failed already).
QWidget *vacio()
{
    // One parentless placeholder is shared by every failed lookup, and the QPointer makes it be
    // created again if something deletes it.
    static QPointer<QWidget> w;
    if (!w)
        w = new QWidget;
    return w;
}

// Keystrokes for a text, letters beyond ASCII (ñ, á, €) included.
void teclas(QWidget *w, const QString &texto)
{
    for (const QChar c : texto) {
        // ASCII goes through keyClick, which maps a char to its key code. Any other character is
        // sent with its upper-case code as the key and itself as the text, so "ñ" goes as key 0xD1
        // with text "ñ".
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

}  // namespace

// --- Control ---------------------------------------------------------------------------

void Control::teclea(const QString &texto)
{
    QWidget *d = destinoTeclas(w_);
    enfoca(d);
    // The cursor moves to the end without selecting, so the text is appended instead of landing at
    // the old cursor or over a selection.
    if (auto *e = qobject_cast<QLineEdit *>(d))
        e->end(false);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(d))
        p->moveCursor(QTextCursor::End);
    else if (auto *t = qobject_cast<QTextEdit *>(d))
        t->moveCursor(QTextCursor::End);
    teclas(d, texto);
    QApplication::processEvents();  // what the keystrokes posted runs, as between a person's actions
}

void Control::reemplaza(const QString &texto)
{
    QWidget *d = destinoTeclas(w_);
    enfoca(d);
    // Ctrl+A selects everything, so the typing, or Delete for an empty text, replaces it. Typing
    // nothing would leave the old text in place.
    QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        QTest::keyClick(d, Qt::Key_Delete);
    else
        teclas(d, texto);
    QApplication::processEvents();
}

void Control::tecla(int tecla, Qt::KeyboardModifiers mod)
{
    QWidget *d = destinoTeclas(w_);
    enfoca(d);
    QTest::keyClick(d, Qt::Key(tecla), mod);
    QApplication::processEvents();
}

QString Control::texto() const
{
    if (auto *e = qobject_cast<QLineEdit *>(w_))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w_))
        return p->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w_))
        return t->toPlainText();
    // QCheckBox is tested before QAbstractButton, which it also is; otherwise a check box would
    // give its caption. Any other widget falls back to its "text" property, or empty text when it
    // has none.
    if (auto *c = qobject_cast<QCheckBox *>(w_))
        return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (auto *c = qobject_cast<QComboBox *>(w_))
        return c->currentText();
    if (auto *b = qobject_cast<QAbstractButton *>(w_))
        return b->text();
    const QVariant v = w_->property("text");
    return v.toString();
}

void Control::pulsa()
{
    auto *b = qobject_cast<QAbstractButton *>(w_);
    // ASSERT_TRUE in a void method returns from pulsa only, and the test carries on.
    ASSERT_TRUE(b) << w_->objectName().toStdString() << " no es un botón";
    enfoca(b);
    // click() emits clicked and toggles a check box, with no mouse event.
    b->click();  // as a click on its box or caption
}

void Control::elige(const QString &texto)
{
    auto *c = qobject_cast<QComboBox *>(w_);
    ASSERT_TRUE(c) << w_->objectName().toStdString() << " no es una lista desplegable";
    // findText matches exactly and case-sensitively by default.
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << "la lista " << c->objectName().toStdString() << " no ofrece " << texto.toStdString();
    enfoca(c);
    // As a pick from the list: the user's choice signal (activated) comes with it.
    c->setCurrentIndex(i);
    // setCurrentIndex emits only currentIndexChanged, and nothing when the index is already i.
    // activated is emitted here so that slots tied to the user's choice run every time.
    emit c->activated(i);
    QApplication::processEvents();
}

// --- Rejilla ---------------------------------------------------------------------------

int Rejilla::filas() const
{
    // With no model there are no rows.
    return v_->model() ? v_->model()->rowCount() : 0;
}

QString Rejilla::celda(int fila, int columna) const
{
    // An index out of range is invalid, and its data converts to empty text.
    return v_->model()->index(fila, columna).data(Qt::DisplayRole).toString();
}

void Rejilla::selecciona(int fila, int columna)
{
    const QModelIndex i = v_->model()->index(fila, columna);
    ASSERT_TRUE(i.isValid()) << "la rejilla no tiene la fila " << fila;
    enfoca(v_);
    // The click lands at the centre of the cell's visual rectangle, as a person's would.
    QTest::mouseClick(v_->viewport(), Qt::LeftButton, {}, v_->visualRect(i).center());
}

void Rejilla::escribe(int fila, int columna, const QString &texto)
{
    selecciona(fila, columna);
    const QModelIndex i = v_->model()->index(fila, columna);
    // The editor is opened directly, since a single click may not open one under the view's edit
    // triggers.
    v_->setCurrentIndex(i);
    v_->edit(i);
    QApplication::processEvents();
    // An opened editor takes the focus, so a focus still on the view, or on nothing, means the
    // cell cannot be edited.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != v_) << "la celda (" << fila << ", " << columna << ") no se puede editar";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    teclas(editor, texto);
    // Return commits the text through the delegate and closes the editor.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// --- Conductor -------------------------------------------------------------------------

Conductor::Conductor(QWidget *ventana, bool propia) : w_(ventana), propia_(propia)
{
    // Events are run so that the pending show and layout of the window are handled before the test
    // looks at it.
    QApplication::processEvents();
}

Conductor::~Conductor()
{
    // Only windows created through abre are deleted, and only if they still exist. A moved-from
    // Conductor holds null.
    if (propia_ && w_)
        delete w_.data();
}

QAction *Conductor::elemento(const QString &nombre) const
{
    if (!w_) {
        ADD_FAILURE() << "la ventana ya no existe";
        return nullptr;
    }
    auto *a = w_->findChild<QAction *>(nombre);
    // findChild searches the whole subtree by object name.
    if (!a)
        ADD_FAILURE() << "la ventana no tiene el elemento " << nombre.toStdString();
    return a;
}

bool Conductor::habilitado(const QString &nombre) const
{
    // A button of that name is looked for first. Otherwise the name must be an action, and
    // elemento reports a failure when neither exists.
    if (w_)
        if (auto *b = w_->findChild<QAbstractButton *>(nombre))
            return b->isEnabled() && b->isVisible();
    QAction *a = elemento(nombre);
    return a && a->isEnabled() && a->isVisible();
}

bool Conductor::pulsa(const QString &nombre)
{
    if (w_)
        if (auto *b = w_->findChild<QAbstractButton *>(nombre)) {
            if (!b->isEnabled() || !b->isVisible())
                return false;
            // A real mouse press and release at the button's centre. A disabled or hidden button
            // returns false without failing the test.
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    QAction *a = elemento(nombre);
    if (!a || !a->isEnabled() || !a->isVisible())
        return false;
    // trigger runs the action's slots even when no toolbar shows it.
    a->trigger();
    return true;
}

void Conductor::tecla(int tecla, Qt::KeyboardModifiers mod)
{
    ASSERT_TRUE(w_) << "la ventana ya no existe";
    QWidget *f = QApplication::focusWidget();
    // The key goes to the focused widget only when it belongs to this window; otherwise the window
    // itself gets it.
    QWidget *destino = f && f->window() == w_ ? f : w_.data();
    QTest::keyClick(destino, Qt::Key(tecla), mod);
}

void Conductor::cierra()
{
    ASSERT_TRUE(w_) << "la ventana ya no existe";
    // close() goes through the window's close event, so its own handler may refuse.
    w_->close();
}

Control Conductor::campo(const QString &campo) const
{
    if (w_)
        for (QWidget *c : w_->findChildren<QWidget *>())
            if (c->property("dataField").toString().compare(campo, Qt::CaseInsensitive) == 0)
                return Control(c);
    ADD_FAILURE() << "ningún control de la ventana muestra el campo " << campo.toStdString();
    return Control(vacio());
}

Control Conductor::control(const QString &nombre) const
{
    QWidget *c = w_ ? w_->findChild<QWidget *>(nombre) : nullptr;
    if (!c) {
        ADD_FAILURE() << "la ventana no tiene el control " << nombre.toStdString();
        return Control(vacio());
    }
    return Control(c);
}

Rejilla Conductor::rejilla(const QString &nombre) const
{
    QTableView *v = w_ ? w_->findChild<QTableView *>(nombre) : nullptr;
    // The window may itself be the grid, which findChild would not find among its children.
    if (!v && w_ && w_->objectName() == nombre)
        v = qobject_cast<QTableView *>(w_.data());
    // When nothing is found, the failure is reported and a Rejilla holding null is returned.
    if (!v)
        ADD_FAILURE() << "la ventana no tiene la rejilla " << nombre.toStdString();
    return Rejilla(v);
}

}  // namespace prueba
