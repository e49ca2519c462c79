#pragma once
// A ribbon of our own: tabs, each a row of captioned groups of large buttons, a small
// button beside the tabs, and a backstage view behind an application button.
// Nothing is cut: when a tab's groups do not fit its width, the groups with most buttons
// turn, one by one, into columns of three small buttons (picture beside the caption),
// as an office ribbon does; tab captions are never elided nor scrolled away.
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QTabWidget;
class QToolButton;
class QStackedWidget;
class QListWidget;
class QHBoxLayout;
class QGridLayout;
class QIcon;
class QMenu;
class QPushButton;
class QStyle;

namespace ui {

class RibbonBackstage;

class Ribbon : public QFrame {
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    // Tabs and groups are numbered in the order they were added.
    int addTab(const QString &caption);
    int addGroup(int tab, const QString &caption);
    // A large button; its hint repeats its caption. Without a picture it shows a tile with
    // its caption's initial.
    QToolButton *addButton(int tab, int group, const QString &caption, const QString &objectName,
                           std::function<void()> action, const QIcon &picture);
    QToolButton *addButton(int tab, int group, const QString &caption, const QString &objectName,
                           std::function<void()> action);
    // A large drop-down button; entries are added with addDropDownEntry. It is available
    // while one of its entries is.
    QToolButton *addDropDown(int tab, int group, const QString &caption, const QString &objectName,
                             const QIcon &picture);
    QToolButton *addDropDown(int tab, int group, const QString &caption, const QString &objectName);
    QAction *addDropDownEntry(QToolButton *dropDown, const QString &caption, const QString &objectName,
                              std::function<void()> action);
    // The small button beside the tabs.
    QToolButton *addCornerButton(const QString &hint, const QString &objectName, std::function<void()> action,
                                 const QIcon &picture);
    // Whether a group shows small buttons (decided by the width; for tests).
    bool groupIsCompact(int tab, int group) const;
    QList<QToolButton *> buttons(int tab, int group) const;

    RibbonBackstage *backstage() const { return backstage_; }
    QToolButton *applicationButton() const { return appButton_; }

    int tabCount() const;
    QString tabCaption(int tab) const;
    QStringList groupCaptions(int tab) const;
    QStringList buttonCaptions(int tab, int group) const;
    void setCurrentTab(int tab);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Group {
        QFrame *frame;
        QGridLayout *buttons;
        QString caption;
        QList<QToolButton *> items;
        bool compact = false;
        int largeWidth = -1;  // measured widths in either form; -1 until measured
        int smallWidth = -1;
    };
    struct Tab {
        QWidget *page;
        QHBoxLayout *groups;
        QList<Group> groupList;
    };
    QToolButton *newLargeButton(Group &g, const QString &caption, const QString &objectName, const QIcon &picture);
    static void arrange(Group &g, bool compact);
    // Makes every tab's groups, and the tab captions, fit the width available to them.
    void fit();
    void fitTabs();

    QTabWidget *tabs_;
    QStyle *tabStyle_;
    QToolButton *appButton_;
    QWidget *corner_;
    QHBoxLayout *cornerLayout_;
    QList<Tab> tabList_;
    RibbonBackstage *backstage_;
};

// The backstage view: a column of tabs (each with a tag) and, for each tab, a gallery of
// items (each with a tag). Clicking a tab without items reports tabClicked.
class RibbonBackstage : public QFrame {
    Q_OBJECT
public:
    explicit RibbonBackstage(QWidget *parent = nullptr);
    void addTab(const QString &caption, int tag);
    QPushButton *addGalleryItem(int tabTag, const QString &caption, int itemTag, const QString &objectName = {});
    void clickTab(int tag);
    void clickItem(int tabTag, int itemTag);
    QStringList tabCaptions() const;

signals:
    void tabClicked(int tag);
    void galleryItemClicked(int tabTag, int itemTag);

private:
    QListWidget *list_;
    QStackedWidget *pages_;
    QList<int> tags_;
};

}  // namespace ui
