/*
 * Builds a window's toolbar items as QActions owned by that window and kept by its BarManager,
 * gives usual captions a picture from the icon theme, and makes toolbars that dock as the window
 * layout's menu bar. Keys reach the items through a KeyMap, which passes a bound key to clickItem,
 * so a key and a click obey the same enabled and visible test.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/Application.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>
#include <QWidget>

namespace ui {

namespace {
// The pictures of the usual toolbar items, by caption, from the program's icon theme.
const struct {
    const char *caption;
    const char *icon;
} kItemIcons[] = {
    {"Nuevo", "document-new"},       {"Modificar", "document-edit"}, {"Borrar", "edit-delete"},
    {"Grabar", "document-save"},     {"Cancelar", "dialog-cancel"},  {"Anterior", "go-previous"},
    {"Siguiente", "go-next"},        {"Buscar", "edit-find"},        {"Imprimir", "document-print"},
    {"Cerrar", "window-close"},      {"Publicar", "document-share"}, {"No publicar", "document-close"},
    {"Cambiar comunidad", "go-jump"}, {"Pagos", "financial-account"}, {"Filtrar", "view-filter"},
    {"Excel", "application-vnd.ms-excel"}, {"Duplicar", "edit-copy"},
    {"Cambiar asociacion", "go-jump"}, {"Histórico", "view-history"},
    {"Historico", "view-history"},
};
}  // namespace

QString toolbarIconName(const QString &caption)
{
    QString plain = caption;
    // The mnemonic marker is dropped before the lookup, so "&Grabar" matches "Grabar"; a caption
    // that is not in the table gives an empty name.
    plain.remove(QLatin1Char('&'));
    for (const auto &i : kItemIcons)
        if (plain == QString::fromUtf8(i.caption))
            return QString::fromLatin1(i.icon);
    return {};
}

QStringList toolbarIconNames()
{
    QStringList r;
    for (const auto &i : kItemIcons)
        r << QString::fromLatin1(i.icon);
    return r;
}

BarManager::BarManager(QWidget *window, const QString &name) : QObject(window), window_(window)
{
    setObjectName(name);
}

QAction *BarManager::addItem(const QString &name, const QString &caption, const QString &hint, bool enabled,
                             const QIcon &picture)
{
    const QString themed = toolbarIconName(caption);
    // A themed picture wins over the picture passed in, which is used only for captions the table
    // does not know.
    auto *a = new QAction(themed.isEmpty() ? picture : themeIcon(themed), caption, window_);
    a->setObjectName(name);
    // With no hint, the tooltip falls back to the caption while the status tip stays empty.
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setStatusTip(hint);
    a->setEnabled(enabled);
    a->setShortcutContext(Qt::WidgetShortcut);  // keys go through the window's KeyMap
    window_->addAction(a);
    items_ << a;
    return a;
}

QAction *BarManager::item(const QString &name) const
{
    // A linear search; with duplicate names the first item added is returned.
    for (QAction *a : items_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QToolBar *BarManager::addToolBar(const QString &name)
{
    auto *bar = new QToolBar(window_);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    // Only a window with a layout docks the bar at its top as the menu bar; without one the bar is
    // just a child of the window.
    if (QLayout *l = window_->layout())
        l->setMenuBar(bar);
    return bar;
}

void BarManager::place(QToolBar *bar, const QList<QAction *> &items)
{
    bar->addActions(items);
}

bool clickItem(QAction *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    item->trigger();
    return true;
}

bool KeyMap::press(const QKeyEvent *event) const
{
    // Any modifier except the keypad one rejects the key, so Shift+F2 is not taken as F2, while
    // keypad keys still count.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const auto it = keys_.constFind(event->key());
    if (it == keys_.constEnd())
        return false;
    // The result of clickItem is ignored on purpose: a bound key is used up even when its item is
    // disabled or hidden.
    clickItem(it.value());
    return true;
}

}  // namespace ui
