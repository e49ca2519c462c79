/*
 * Builds a tabbed command ribbon: each tab holds a row of captioned groups, and each group holds a
 * grid of tool buttons shown either large (picture above a one- or two-line caption) or compact
 * (small picture beside the caption, three buttons per column). On every show and resize, fit
 * first narrows the tab captions' padding and then their font until the tab bar fits. It then
 * turns compact, tab by tab, the groups that save the most width, until each tab's groups fit.
 * Group widths in both forms are measured once and cached, and adding a button clears the cache. A
 * checkable application button in the left corner shows a backstage panel: a list of tabs with a
 * stacked page for each. The panel closes on Escape, on a tab without buttons, or on a gallery
 * button click.
 */
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// Small buttons per column in compact form, and the row span of each large button, so both forms
// use the same three grid rows.
constexpr int kSmallRows = 3;
// Spacing between groups in a tab's row; fit adds it once per group when it sums widths.
constexpr int kGroupSpacing = 4;
// A plain picture for a large button: a coloured tile with the caption's initial.
QIcon iconFor(const QString &caption, int n)
{
    // The index passed in picks one of six tile colours modulo 6, so neighbouring buttons in a
    // group get different tiles.
    static const QColor colours[] = {QColor(0x2e, 0x75, 0xb6), QColor(0x54, 0x82, 0x35), QColor(0xc5, 0x5a, 0x11),
                                     QColor(0x70, 0x30, 0xa0), QColor(0x1f, 0x6f, 0x6f), QColor(0xa6, 0x27, 0x2b)};
    // The rounded tile leaves a one-pixel transparent margin on each side of the 32-pixel square.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colours[n % 6]);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(18);
    f.setBold(true);
    g.setFont(f);
    // Only the first character of the trimmed caption, upper-cased; an empty or blank caption
    // draws a bare tile.
    const QString letter = caption.trimmed().left(1).toUpper();
    g.drawText(p.rect(), Qt::AlignCenter, letter);
    return QIcon(p);
}
// The tab bar's style: the room beside each tab caption shrinks when the tabs would not
// fit otherwise.
class TabStyle : public QProxyStyle {
public:
    int space = -1;  // the style's own while negative
    int pixelMetric(PixelMetric m, const QStyleOption *o = nullptr, const QWidget *w = nullptr) const override
    {
        // Only the tabs' horizontal padding is overridden; every other metric passes through to
        // the proxied style.
        if (m == PM_TabBarTabHSpace && space >= 0)
            return space;
        return QProxyStyle::pixelMetric(m, o, w);
    }
};

// Long captions take two lines under the picture, broken at the blank nearest the middle.
QString twoLines(const QString &caption)
{
    // A caption of 12 characters or fewer after trimming stays on one line and is returned
    // untrimmed.
    const QString t = caption.trimmed();
    if (t.size() <= 12)
        return caption;
    int best = -1;
    // The space closest to the middle wins; on a tie the earlier one stays, since only a strictly
    // closer one replaces it. Example: "Nuevo documento XML" has 19 characters and middle 9; its
    // spaces at 5 and 15 are 4 and 6 away, so the break comes after "Nuevo".
    for (int i = 0; i < t.size(); ++i)
        if (t.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - t.size() / 2) < qAbs(best - t.size() / 2)))
            best = i;
    // A long caption with no space cannot be split and keeps one line.
    if (best < 0)
        return caption;
    // The blank itself is dropped and replaced by the line break.
    return t.left(best) + QLatin1Char('\n') + t.mid(best + 1);
}
}  // namespace

// Lays out the tab widget above the hidden backstage panel, with the application button in the tab
// bar's left corner and a container for corner buttons on its right.
Ribbon::Ribbon(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ribbon"));
    setFrameShape(QFrame::NoFrame);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    // Every tab caption shows whole: no scroll arrows hiding the last tabs, no elision.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->tabBar()->setExpanding(false);
    // The groups' large buttons do not set the window's least width: narrower, they turn
    // small (fit) rather than hold the window wide.
    tabs_->setMinimumWidth(1);
    // The proxy style is parented to the tab bar so it is deleted with it, because setStyle does
    // not take ownership.
    tabStyle_ = new TabStyle;
    tabStyle_->setParent(tabs_->tabBar());
    tabs_->tabBar()->setStyle(tabStyle_);
    appButton_ = new QToolButton(tabs_);
    appButton_->setObjectName(QStringLiteral("bAplicacion"));
    appButton_->setText(QStringLiteral("Archivo"));
    appButton_->setToolTip(QStringLiteral("Archivo"));
    // Checkable, so its checked state is the backstage's visibility: toggled shows or hides the
    // panel below.
    appButton_->setCheckable(true);
    tabs_->setCornerWidget(appButton_, Qt::TopLeftCorner);
    corner_ = new QWidget(tabs_);
    cornerLayout_ = new QHBoxLayout(corner_);
    cornerLayout_->setContentsMargins(2, 0, 2, 0);
    tabs_->setCornerWidget(corner_, Qt::TopRightCorner);
    v->addWidget(tabs_);

    backstage_ = new RibbonBackstage(this);
    backstage_->hide();
    v->addWidget(backstage_);
    connect(appButton_, &QToolButton::toggled, backstage_, &QWidget::setVisible);
    // Escape closes the backstage view; while it is closed the key stays the windows'.
    auto *cierra = new QAction(this);
    cierra->setObjectName(QStringLiteral("actCierraArchivo"));
    cierra->setShortcut(Qt::Key_Escape);
    cierra->setShortcutContext(Qt::WindowShortcut);
    cierra->setEnabled(false);
    addAction(cierra);
    connect(appButton_, &QToolButton::toggled, cierra, &QAction::setEnabled);
    // Triggering unchecks the button; its toggled signal then hides the backstage and disables
    // this action again.
    connect(cierra, &QAction::triggered, this, [this] { appButton_->setChecked(false); });
    // A hidden application button leaves no gap before the first tab.
    appButton_->installEventFilter(this);
    // Choosing a backstage tab with no buttons, or any gallery button, closes the backstage the
    // same way, by unchecking the application button.
    connect(backstage_, &RibbonBackstage::tabClicked, this, [this](int) { appButton_->setChecked(false); });
    connect(backstage_, &RibbonBackstage::galleryItemClicked, this, [this](int, int) { appButton_->setChecked(false); });
}

// Appends a tab whose page holds a row layout ending in a stretch, and returns its index into
// tabList_. That index matches the tab widget's own index while tabs are added only here.
int Ribbon::addTab(const QString &caption)
{
    Tab t;
    t.page = new QWidget;
    t.groups = new QHBoxLayout(t.page);
    t.groups->setContentsMargins(4, 4, 4, 2);
    t.groups->setSpacing(kGroupSpacing);
    // The trailing stretch keeps the groups packed to the left; addGroup inserts each group before
    // it.
    t.groups->addStretch(1);
    tabs_->addTab(t.page, caption);
    tabList_.append(t);
    return tabList_.size() - 1;
}

// Adds a framed group to a tab, with the button grid above its centred caption label, and returns
// the group's index within that tab.
int Ribbon::addGroup(int tab, const QString &caption)
{
    Tab &t = tabList_[tab];
    Group g;
    g.caption = caption;
    g.frame = new QFrame(t.page);
    g.frame->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(g.frame);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(0);
    g.buttons = new QGridLayout;
    g.buttons->setSpacing(1);
    g.buttons->setContentsMargins(0, 0, 0, 0);
    v->addLayout(g.buttons, 1);
    auto *l = new QLabel(caption, g.frame);
    l->setAlignment(Qt::AlignCenter);
    l->setObjectName(QStringLiteral("titulo"));
    v->addWidget(l);
    // Inserting at count()-1 puts the frame after the earlier groups and before the trailing
    // stretch.
    t.groups->insertWidget(t.groups->count() - 1, g.frame);
    t.groupList.append(g);
    return t.groupList.size() - 1;
}

// Creates a button in the group. The caption is kept in a property because arrange rewrites the
// visible text for each form. The group is then laid out again in its current form.
QToolButton *Ribbon::newLargeButton(Group &g, const QString &caption, const QString &objectName, const QIcon &picture)
{
    auto *b = new QToolButton(g.frame);
    b->setObjectName(objectName);
    b->setProperty("caption", caption);
    b->setToolTip(caption);
    b->setAutoRaise(true);
    // Without a picture, the button's position in the group picks the tile colour.
    b->setIcon(picture.isNull() ? iconFor(caption, static_cast<int>(g.items.size())) : picture);
    g.items.append(b);
    // Clears the cached widths so the next fit measures the group again with this button included.
    g.largeWidth = g.smallWidth = -1;
    arrange(g, g.compact);
    return b;
}

// Rebuilds the group's grid in one form: every button is removed first, then added back at a
// position that depends only on its order.
void Ribbon::arrange(Group &g, bool compact)
{
    for (QToolButton *b : g.items)
        g.buttons->removeWidget(b);
    for (int i = 0; i < g.items.size(); ++i) {
        QToolButton *b = g.items[i];
        const QString caption = b->property("caption").toString();
        if (compact) {
            // Columns of three small buttons, the caption on one line beside the picture.
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIconSize(QSize(kSmallIcon, kSmallIcon));
            b->setText(caption.trimmed());
            b->setMinimumWidth(0);
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            // Fills columns top to bottom: the button at index 4 lands in row 1, column 1.
            g.buttons->addWidget(b, i % kSmallRows, i / kSmallRows);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(kLargeIcon, kLargeIcon));
            b->setText(twoLines(caption));
            b->setMinimumWidth(64);
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            // Each large button takes a column of its own spanning all three rows.
            g.buttons->addWidget(b, 0, i, kSmallRows, 1);
        }
    }
    g.compact = compact;
    // Makes layouts query the frame's size hint again; fit reads its widths from that hint.
    g.frame->updateGeometry();
}

// Shrinks the tab captions' padding, then the bar font, until every caption fits the room left
// beside the corner widgets. The result is applied only if it differs from the current one.
void Ribbon::fitTabs()
{
    // The tab bar has the ribbon's width less the corner widgets.
    QTabBar *bar = tabs_->tabBar();
    int room = width();
    for (const QWidget *c : {static_cast<QWidget *>(appButton_), corner_})
        if (c->isVisibleTo(this))
            room -= c->sizeHint().width();
    // Starts from the application style's padding, not the proxy's, so padding cut at an earlier,
    // narrower width comes back when the room grows.
    const int natural = QApplication::style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    QFont font = bar->font();
    // The font likewise restarts at the application's size for the bar, so a font reduced earlier
    // can grow back.
    font.setPointSizeF(QApplication::font(bar).pointSizeF());
    // Estimated bar width: each caption's text width plus the padding plus 4 pixels.
    auto needed = [&](int space, const QFont &f) {
        const QFontMetrics fm(f);
        int w = 0;
        for (int i = 0; i < bar->count(); ++i)
            w += fm.horizontalAdvance(bar->tabText(i)) + space + 4;
        return w;
    };
    int space = natural;
    // Padding drops 2 pixels per step while above 6. Example: with five tabs each step saves 10
    // pixels, so starting from 24 and needing 30 pixels less takes three steps, to 18.
    while (space > 6 && needed(space, font) > room)
        space -= 2;
    // Still too wide: a smaller font, down to a readable size.
    while (font.pointSizeF() > 7 && needed(space, font) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    auto *style = static_cast<TabStyle *>(tabStyle_);
    // Only a real change triggers relayout, since fit runs on every resize.
    if (style->space != space || bar->font() != font) {
        style->space = space;
        bar->setFont(font);
        bar->updateGeometry();
        tabs_->updateGeometry();
    }
}

// Fits the tab bar first, then decides for each tab which groups go compact from cached widths,
// rearranging only the groups whose form changes. It does nothing while the tab widget has no
// room.
void Ribbon::fit()
{
    fitTabs();
    const int room = tabs_->width() - 8;
    if (room <= 0)
        return;
    for (Tab &t : tabList_) {
        // The width of each group in either form, measured once.
        QList<int> large, small;
        for (Group &g : t.groupList) {
            // A negative cached width means unmeasured: the group is laid out in each form to read
            // its size hint, then put back in its previous form.
            if (g.largeWidth < 0) {
                const bool was = g.compact;
                arrange(g, false);
                g.largeWidth = g.frame->sizeHint().width();
                arrange(g, true);
                g.smallWidth = g.frame->sizeHint().width();
                arrange(g, was);
            }
            large << g.largeWidth;
            small << g.smallWidth;
        }
        // Every pass starts with all groups large, so groups can return to large when the window
        // widens.
        QList<bool> compact(t.groupList.size(), false);
        auto needed = [&] {
            int w = 0;
            for (int i = 0; i < t.groupList.size(); ++i)
                w += (compact[i] ? small[i] : large[i]) + kGroupSpacing;
            return w;
        };
        // The groups that gain most turn small first, until the tab fits.
        while (needed() > room) {
            int best = -1;
            for (int i = 0; i < t.groupList.size(); ++i)
                if (!compact[i] && large[i] > small[i] && (best < 0 || large[i] - small[i] > large[best] - small[best]))
                    best = i;
            // No group is left that would shrink, so the loop stops with the tab still wider than
            // the room.
            if (best < 0)
                break;
            compact[best] = true;
        }
        for (int i = 0; i < t.groupList.size(); ++i)
            if (t.groupList[i].compact != compact[i])
                arrange(t.groupList[i], compact[i]);
    }
}

// HideToParent and ShowToParent arrive when the button itself is hidden or shown. The checks on
// the current corner widget keep it from being removed or set twice.
bool Ribbon::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == appButton_) {
        if (e->type() == QEvent::HideToParent && tabs_->cornerWidget(Qt::TopLeftCorner))
            tabs_->setCornerWidget(nullptr, Qt::TopLeftCorner);
        else if (e->type() == QEvent::ShowToParent && !tabs_->cornerWidget(Qt::TopLeftCorner))
            tabs_->setCornerWidget(appButton_, Qt::TopLeftCorner);
    }
    return QFrame::eventFilter(watched, e);
}

void Ribbon::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // Group and tab widths depend on the ribbon's width, so every resize refits.
    fit();
}

void Ribbon::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // Refits on showing, when the ribbon first has a real width.
    fit();
}

// Adds a large button whose action, when set, runs on each click; the tab and group indices are
// used directly as list indices.
QToolButton *Ribbon::addButton(int tab, int group, const QString &caption, const QString &objectName,
                               std::function<void()> action, const QIcon &picture)
{
    QToolButton *b = newLargeButton(tabList_[tab].groupList[group], caption, objectName, picture);
    // An empty function leaves the button unconnected.
    if (action)
        connect(b, &QToolButton::clicked, this, [action] { action(); });
    return b;
}

QToolButton *Ribbon::addButton(int tab, int group, const QString &caption, const QString &objectName,
                               std::function<void()> action)
{
    return addButton(tab, group, caption, objectName, std::move(action), QIcon());
}

// The drop-down opens its menu on any press. It starts disabled, and addDropDownEntry enables it
// once an enabled entry exists.
QToolButton *Ribbon::addDropDown(int tab, int group, const QString &caption, const QString &objectName,
                                 const QIcon &picture)
{
    QToolButton *b = newLargeButton(tabList_[tab].groupList[group], caption, objectName, picture);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setMenu(new QMenu(b));
    b->setEnabled(false);  // until an available entry comes
    return b;
}

QToolButton *Ribbon::addDropDown(int tab, int group, const QString &caption, const QString &objectName)
{
    return addDropDown(tab, group, caption, objectName, QIcon());
}

QAction *Ribbon::addDropDownEntry(QToolButton *dropDown, const QString &caption, const QString &objectName,
                                  std::function<void()> action)
{
    QAction *a = dropDown->menu()->addAction(caption);
    a->setObjectName(objectName);
    a->setToolTip(caption);
    if (action)
        connect(a, &QAction::triggered, this, [action] { action(); });
    // A drop-down whose entries are all unavailable is itself unavailable.
    QMenu *menu = dropDown->menu();
    // Checks every entry each time, so enabling or disabling any one of them, earlier ones
    // included, updates the button through that entry's changed signal.
    auto follow = [dropDown, menu] {
        bool any = false;
        for (const QAction *e : menu->actions())
            any = any || e->isEnabled();
        dropDown->setEnabled(any);
    };
    connect(a, &QAction::changed, dropDown, follow);
    // Runs once now, so a newly added enabled entry enables the drop-down at once.
    follow();
    return a;
}

// Corner buttons line up in the right-hand container beside the tabs; without a picture they get
// the style's standard desktop icon.
QToolButton *Ribbon::addCornerButton(const QString &hint, const QString &objectName, std::function<void()> action,
                                     const QIcon &picture)
{
    auto *b = new QToolButton(corner_);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIcon(picture.isNull() ? QApplication::style()->standardIcon(QStyle::SP_DesktopIcon) : picture);
    cornerLayout_->addWidget(b);
    if (action)
        connect(b, &QToolButton::clicked, this, [action] { action(); });
    return b;
}

int Ribbon::tabCount() const { return static_cast<int>(tabList_.size()); }
QString Ribbon::tabCaption(int tab) const { return tabs_->tabText(tab); }
void Ribbon::setCurrentTab(int tab) { tabs_->setCurrentIndex(tab); }

QStringList Ribbon::groupCaptions(int tab) const
{
    QStringList r;
    for (const Group &g : tabList_[tab].groupList)
        r << g.caption;
    return r;
}

// Reflects the last arrange, so it reports the fitted form only after a fit has run.
bool Ribbon::groupIsCompact(int tab, int group) const { return tabList_[tab].groupList[group].compact; }

QList<QToolButton *> Ribbon::buttons(int tab, int group) const { return tabList_[tab].groupList[group].items; }

// Returns the stored captions, not the displayed text, which arrange may have split or trimmed.
QStringList Ribbon::buttonCaptions(int tab, int group) const
{
    QStringList r;
    for (const QToolButton *b : tabList_[tab].groupList[group].items)
        r << b->property("caption").toString();
    return r;
}

// A list of tab captions at most 220 pixels wide sits beside a stack with one page per tab, in the
// same order; tags_ holds each row's caller-given tag.
RibbonBackstage::RibbonBackstage(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Backstage"));
    setFrameShape(QFrame::StyledPanel);
    auto *h = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setMaximumWidth(220);
    pages_ = new QStackedWidget(this);
    h->addWidget(list_);
    h->addWidget(pages_, 1);
    // A click on a list row goes through clickTab with that row's tag, exactly like a call from
    // code.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) {
        clickTab(tags_.value(list_->row(it)));
    });
}

void RibbonBackstage::addTab(const QString &caption, int tag)
{
    list_->addItem(caption);
    tags_.append(tag);
    // Each page gets a vertical layout aligned top-left, which gallery buttons are added to.
    auto *p = new QWidget;
    new QVBoxLayout(p);
    p->layout()->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pages_->addWidget(p);
}

QPushButton *RibbonBackstage::addGalleryItem(int tabTag, const QString &caption, int itemTag, const QString &objectName)
{
    // Finds the page by the tab's tag; an unknown tag adds nothing and returns nullptr. With
    // duplicate tags the first such tab is used, as indexOf returns the first match.
    const int i = static_cast<int>(tags_.indexOf(tabTag));
    if (i < 0)
        return nullptr;
    auto *b = new QPushButton(caption, pages_->widget(i));
    b->setObjectName(objectName);
    b->setMinimumSize(160, 48);
    b->setIconSize(QSize(kLargeIcon, kLargeIcon));
    b->setProperty("tag", itemTag);
    pages_->widget(i)->layout()->addWidget(b);
    // The click reports both tags; the ribbon closes the backstage on it.
    connect(b, &QPushButton::clicked, this, [this, tabTag, itemTag] { clickItem(tabTag, itemTag); });
    return b;
}

// Shows the tab's page and selects its row. tabClicked is emitted only when that page holds no
// gallery buttons.
void RibbonBackstage::clickTab(int tag)
{
    const int i = static_cast<int>(tags_.indexOf(tag));
    if (i < 0)
        return;
    pages_->setCurrentIndex(i);
    list_->setCurrentRow(i);
    if (pages_->widget(i)->findChildren<QPushButton *>().isEmpty())
        emit tabClicked(tag);
}

void RibbonBackstage::clickItem(int tabTag, int itemTag) { emit galleryItemClicked(tabTag, itemTag); }

// Captions in list order, one for each tab added.
QStringList RibbonBackstage::tabCaptions() const
{
    QStringList r;
    for (int i = 0; i < list_->count(); ++i)
        r << list_->item(i)->text();
    return r;
}

}  // namespace ui
