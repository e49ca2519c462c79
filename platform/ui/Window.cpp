#include "platform/ui/Window.h"

#include "platform/ui/Interaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace ui {

Window::Window(QWidget *owner, Qt::WindowFlags flags) : QDialog(owner, flags)
{
    // Key preview: the application filter sees a key before the focused control does.
    qApp->installEventFilter(this);
    keepWindowsOnScreen();
}

Window::~Window()
{
    qApp->removeEventFilter(this);
}

bool Window::keyPreview(QKeyEvent *)
{
    return false;
}

bool Window::closeQuery()
{
    return true;
}

bool Window::closing()
{
    return true;
}

void Window::closeEvent(QCloseEvent *event)
{
    bool close = false;
    guarded([&] { close = closeQuery() && closing(); });
    if (!close) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);  // ends a modal run
}

void Window::keyPressEvent(QKeyEvent *event)
{
    // Unlike a plain dialog, Escape and Enter do nothing by themselves: the window's
    // keyPreview decides, and Enter in a field must not press some button.
    QWidget::keyPressEvent(event);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    // A key goes to the focus widget first and then, while ignored, to its parents; the
    // preview runs once, on the first delivery inside this window.
    auto *w = static_cast<QWidget *>(watched);
    QWidget *focus = QApplication::focusWidget();
    const QWidget *first = focus && focus->window() == this ? focus : this;
    if (w != first || w->window() != this)
        return false;
    // A preview may mark the event ignored while it looks at it; the control must then get
    // it as it came, or an unhandled key (Tab) would also travel on to the parents and be
    // handled twice.
    const bool accepted = event->isAccepted();
    bool consumed = false;
    guarded([&] { consumed = keyPreview(static_cast<QKeyEvent *>(event)); });
    if (!consumed)
        event->setAccepted(accepted);
    return consumed;
}

std::vector<QPushButton *> addButtonRow(QBoxLayout *layout, QWidget *parent,
                                        std::initializer_list<std::pair<const char *, QString>> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    std::vector<QPushButton *> made;
    for (const auto &[name, caption] : buttons) {
        auto *button = new QPushButton(caption, parent);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
        made.push_back(button);
    }
    layout->addLayout(row);
    return made;
}

void centerOnScreen(QWidget *window)
{
    QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = window->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    window->move(r.topLeft());
    fitOnScreen(*window);
}

QWidget *openerOf(const QWidget &window)
{
    if (QWidget *p = window.parentWidget())
        return p->window();
    const QWindow *h = window.windowHandle();
    const QWindow *over = h ? h->transientParent() : nullptr;
    if (!over)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &window && w->windowHandle() == over)
            return w;
    return nullptr;
}

void centerOnOpener(QWidget *window)
{
    QWidget *opener = openerOf(*window);
    if (!opener || !opener->isVisible() || opener->isMinimized()) {
        centerOnScreen(window);
        return;
    }
    QRect r = window->frameGeometry();
    r.moveCenter(opener->frameGeometry().center());
    window->move(r.topLeft());
    fitOnScreen(*window);
}

namespace {

QMargins marginsOf(const QWidget &w)
{
    const QRect f = w.frameGeometry(), g = w.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The frame around `window`: its own, or at least the allowance.
QMargins frameOf(const QWidget &window)
{
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QMargins own = marginsOf(window), least = frameAllowance();
    return {qMax(own.left(), least.left()), qMax(own.top(), least.top()), qMax(own.right(), least.right()),
            qMax(own.bottom(), least.bottom())};
}

// How much wider the window must be for the columns of its grids: a grid shares the
// window's width with its neighbours, so it gains only its part of a widening.
int columnsShortfall(const QWidget &window)
{
    int shortfall = 0;
    for (const QTableView *v : window.findChildren<QTableView *>()) {
        const int viewport = v->viewport()->width();
        const int missing = v->horizontalHeader()->length() - viewport;
        if (!v->isVisible() || v->window() != &window || missing <= 0 || viewport <= 0)
            continue;
        shortfall = qMax(shortfall, int(qint64(missing) * window.width() / viewport) + 1);
    }
    return shortfall;
}

}  // namespace

QMargins frameAllowance()
{
    return {4, 36, 4, 4};
}

namespace {

// Fits every top-level window as it is shown (installed on the application once).
class OnScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) {
                const bool centre = w->property(kCentreOnShow).toBool();
                w->setProperty(kCentreOnShow, QVariant());
                if (centre)
                    centerOnOpener(w);
                else
                    fitOnScreen(*w);
                // Again once its own show handling (a centring, its columns) has run.
                QPointer<QWidget> alive(w);
                QTimer::singleShot(0, this, [alive, centre] {
                    if (!alive || !alive->isVisible())
                        return;
                    if (centre)
                        centerOnOpener(alive);
                    else
                        fitOnScreen(*alive);
                });
            }
        }
        return false;
    }
};

}  // namespace

void fitOnScreen(QWidget &window)
{
    if (!window.isWindow() || window.isMaximized() || window.isFullScreen())
        return;
    QScreen *s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QMargins m = frameOf(window);
    const QSize room = area.size().shrunkBy(m);
    QSize size = window.size();
    if (const int shortfall = columnsShortfall(window); shortfall > 0)
        size.setWidth(qMin(room.width(), size.width() + shortfall));
    size = size.boundedTo(room);
    // A window of one size that the screen cannot hold may shrink as far as its contents
    // allow (its layout's minimum) while it is too large.
    if (QLayout *l = window.layout(); l && size != window.size() && l->sizeConstraint() == QLayout::SetFixedSize) {
        l->setSizeConstraint(QLayout::SetMinAndMaxSize);
        window.setMaximumSize(room);
    }
    if (size != window.size())
        window.resize(size);
    // The client area must stand inside the area less the frame (which may be larger than
    // the one known yet); pos() is where the known frame starts.
    const QRect inner = area.marginsRemoved(m);
    const QRect client = window.geometry();
    const int x = qMax(inner.left(), qMin(client.x(), inner.right() + 1 - client.width()));
    const int y = qMax(inner.top(), qMin(client.y(), inner.bottom() + 1 - client.height()));
    if (QPoint(x, y) != client.topLeft())
        window.move(window.pos() + (QPoint(x, y) - client.topLeft()));
}

void keepWindowsOnScreen()
{
    // One rule for every window, also those shown as plain widgets: the application's
    // filter sees each one shown.
    static QPointer<OnScreenKeeper> keeper;
    if (qApp && !keeper) {
        keeper = new OnScreenKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
}

void onClick(QAction *item, std::function<void()> handler)
{
    QObject::connect(item, &QAction::triggered, item, [h = std::move(handler)] { guarded(h); });
}

void onClick(QAbstractButton *button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [h = std::move(handler)] { guarded(h); });
}

}  // namespace ui
