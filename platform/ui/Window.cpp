#include "platform/ui/Window.h"

#include "platform/ui/Interaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace ui {

Window::Window(QWidget *owner, Qt::WindowFlags flags) : QDialog(owner, flags)
{
    // Key preview: the application filter sees a key before the focused control does.
    qApp->installEventFilter(this);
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
