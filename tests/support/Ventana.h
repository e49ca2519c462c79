#pragma once
// Driving a window the way a person would: clicks on toolbar items and buttons (only
// when a person could: enabled and visible), keys to the focused control, keystrokes in
// the data-aware controls.
//
//     auto w = prueba::abre<TfrmCuentaConta>();          // created and shown; freed at the end
//     w->qryDatos->open();                               // -> reaches the window itself
//     w.campo("CUENTA").teclea("5720001");               // the control bound to that field
//     w.pulsa("btnpost");
//     w.tecla(Qt::Key_Escape);
//
// Inside Guion::alAbrir, prueba::conduce<T>(dialog) drives a window the program shows.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>

class QAction;
class QTableView;

namespace prueba {

void muestraActiva(QWidget *ventana);  // Guion.h

// One control of a window.
class Control {
public:
    explicit Control(QWidget *w) : w_(w) {}
    QWidget *widget() const { return w_; }

    // Focuses the control and types the text at the end of what it holds.
    void teclea(const QString &texto);
    // Selects everything and types the text over it (empty text: deletes it).
    void reemplaza(const QString &texto);
    // A key to the control (it gets the focus first).
    void tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier);
    // What the control shows: the text of an edit or memo, the current text of a combo,
    // "S"/"N" for a check box.
    QString texto() const;
    // A click on a check box or button.
    void pulsa();
    // A combo box: chooses the entry that shows this text, as a person would from its list.
    void elige(const QString &texto);

private:
    QWidget *w_;
};

// A grid.
class Rejilla {
public:
    explicit Rejilla(QTableView *v) : v_(v) {}
    QTableView *vista() const { return v_; }
    int filas() const;
    QString celda(int fila, int columna) const;
    // Makes a row current, as a click on it.
    void selecciona(int fila, int columna = 0);
    // Types into a cell as a person would: the row current, the text typed, Enter.
    void escribe(int fila, int columna, const QString &texto);

private:
    QTableView *v_;
};

class Conductor {
public:
    explicit Conductor(QWidget *ventana, bool propia);
    Conductor(Conductor &&o) noexcept : w_(std::exchange(o.w_, nullptr)), propia_(o.propia_) {}
    Conductor(const Conductor &) = delete;
    ~Conductor();

    QWidget *ventana() const { return w_; }
    bool abierta() const { return w_ && w_->isVisible(); }

    // The toolbar item (QAction) or button of that name. A missing one fails the test.
    QAction *elemento(const QString &nombre) const;
    bool habilitado(const QString &nombre) const;
    // Clicks it if a person could (enabled and visible); returns whether it was clicked.
    bool pulsa(const QString &nombre);
    // A key to the focused control of the window, or to the window itself.
    void tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier);
    // Closes the window as its title-bar button would.
    void cierra();

    // The data-aware control bound to that field (a missing one fails the test).
    Control campo(const QString &campo) const;
    // The control of that object name.
    Control control(const QString &nombre) const;
    Rejilla rejilla(const QString &nombre) const;

protected:
    QPointer<QWidget> w_;
    bool propia_;
};

template <class T>
class Ventana : public Conductor {
public:
    Ventana(T *w, bool propia) : Conductor(w, propia) {}
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    T *get() const { return static_cast<T *>(w_.data()); }
};

// Creates the window and shows it (non-modally); it is freed at the end of the test if it
// has not freed itself.
template <class T, class... A>
Ventana<T> abre(A &&...args)
{
    T *w = new T(std::forward<A>(args)...);
    muestraActiva(w);
    return Ventana<T>(w, true);
}

// Drives a window that someone else owns (the program, through the modal runner).
template <class T>
Ventana<T> conduce(QWidget &w)
{
    return Ventana<T>(static_cast<T *>(&w), false);
}

}  // namespace prueba
