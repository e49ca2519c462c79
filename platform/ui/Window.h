#pragma once
// The window base of the program's windows: a dialog-style top-level window that
// - sees every key pressed inside it before the focused control does (keyPreview),
// - asks before it closes (closeQuery) and then runs its closing work (closing),
// - runs every command through ui::guarded, so a failure shows in the error box and the
//   window goes on.
// It is shown modally through ui::runModal by its opener, or non-modally by a test.
#include <QDialog>
#include <QMargins>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QAbstractButton;
class QBoxLayout;
class QPushButton;

namespace ui {

class Window : public QDialog {
    Q_OBJECT
public:
    explicit Window(QWidget *owner = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Window() override;

    // When set, the window is freed once it has closed (also after a modal run).
    void setFreeOnClose(bool free) { setAttribute(Qt::WA_DeleteOnClose, free); }

protected:
    // A key pressed while the focus is inside this window, before the focused control
    // sees it; return true to consume it. Runs guarded.
    virtual bool keyPreview(QKeyEvent *event);
    // Asked before the window closes; false keeps it open. Runs guarded (a failure keeps
    // the window open).
    virtual bool closeQuery();
    // The window is closing (closeQuery agreed); false keeps it open after all.
    virtual bool closing();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Centres a top-level window on the screen it is on (the primary one before it is shown),
// kept inside the screen's available area as fitOnScreen does.
void centerOnScreen(QWidget *window);
// The window a dialog stands over: its parent's window, else the window it was made
// transient for (ui::runModal does that); nullptr when it has neither.
QWidget *openerOf(const QWidget &window);
// Centres a top-level window on its opener (on the screen when it has none), kept inside
// the screen as fitOnScreen does.
void centerOnOpener(QWidget *window);
// A window with this property set true is centred on its opener once more when shown.
inline constexpr const char *kCentreOnShow = "ui_centreOnShow";

// The frame a window manager is assumed to put around a window at least (a title bar
// above, a border around): before a window is mapped its real frame is not known.
QMargins frameAllowance();

// Keeps a top-level window, its frame and title bar included, inside the available area
// of its screen: shrunk to it where larger, moved into it where it sticks out, and widened
// (as the screen allows) where a grid's columns do not fit in it.
void fitOnScreen(QWidget &window);
// From its first call on, every top-level window is fitted as fitOnScreen each time it is
// shown (ui::Window and ui::runModal call it, so any window the program shows is covered).
void keepWindowsOnScreen();

// Connects a click of `item` / `button` to `handler`, run through ui::guarded.
void onClick(QAction *item, std::function<void()> handler);
void onClick(QAbstractButton *button, std::function<void()> handler);

// Adds a right-aligned row of push buttons at the bottom of `layout`, one per (object
// name, caption), and returns them in that order.
std::vector<QPushButton *> addButtonRow(QBoxLayout *layout, QWidget *parent,
                                        std::initializer_list<std::pair<const char *, QString>> buttons);

}  // namespace ui
