#pragma once
// Toolbar items and their keys.
//
// An item is a QAction named after its component ("btnpost"), owned by the window's bar
// manager ("menu"). Whether it sits on a toolbar and whether it is visible are separate:
// - placed on a toolbar (BarManager::place) or not: only where it is shown;
// - visible (QAction::setVisible): "always" (true) or "never" (false). A never-visible
//   item is shown nowhere, reads as disabled and does not answer its key.
// The enabling rules of a window act on the items whether or not they are placed.
//
//     auto *nuevo = menu->addItem("btnInsert", "Nuevo", "Inserta un nuevo registro (F2)");
//     ui::onClick(nuevo, [this] { bInsertClick(); });
//     menu->place(menuBar1, {nuevo, ...});
//     keys.add(Qt::Key_F2, nuevo);       // in keyPreview: if (keys.press(e)) return true;
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QKeyEvent;
class QToolBar;
class QWidget;

namespace ui {

class BarManager : public QObject {
    Q_OBJECT
public:
    explicit BarManager(QWidget *window, const QString &name = QStringLiteral("menu"));

    // A new item, on no toolbar yet; enabled or not, always visible. A usual caption
    // ("Nuevo", "Grabar"...) takes its picture from the program's icon theme.
    QAction *addItem(const QString &name, const QString &caption, const QString &hint = {},
                     bool enabled = true, const QIcon &picture = {});
    // The item of that name, or nullptr.
    QAction *item(const QString &name) const;
    QList<QAction *> items() const { return items_; }

    // A toolbar docked at the top of the window, large buttons with caption and picture.
    QToolBar *addToolBar(const QString &name);
    // Shows the items on the toolbar, in this order, after what it already shows.
    void place(QToolBar *bar, const QList<QAction *> &items);

private:
    QWidget *window_;
    QList<QAction *> items_;
};

// The icon-theme name of a usual toolbar caption ("&Grabar" gives "document-save"), or empty.
QString toolbarIconName(const QString &caption);
QStringList toolbarIconNames();  // every name of that table

// Clicks an item the way its key does: only when it is enabled and visible. Returns
// whether it ran.
bool clickItem(QAction *item);

// Keys bound to items.
class KeyMap {
public:
    void add(int key, QAction *item) { keys_.insert(key, item); }
    // For a key without modifiers that is bound: clicks its item (clickItem) and returns
    // true (the key is used even when the item could not run). Otherwise false.
    bool press(const QKeyEvent *event) const;

private:
    QMap<int, QAction *> keys_;
};

}  // namespace ui
