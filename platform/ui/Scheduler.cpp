/*
 * Shows appointments in day, work-week, week, month, timeline or year views, on a painted area
 * with a vertical hour scrollbar and a three-month navigator. refresh fetches from the storage the
 * appointments in the view's range (rangeFirst to rangeLast) and the navigator's busy days.
 * relayout then rebuilds flat lists of rectangles (items_, slots_, dayRects_, labels_,
 * dayHeaders_, nonWork_) through one layout method per view. paintArea only draws those lists, and
 * hit testing reads them. The selection is a day range, an optional time span and an appointment
 * key; selected_ is found again by that key after each relayout. Edits go through EventDialog to
 * the storage, whose changed callback calls refresh.
 */
#include "platform/ui/Scheduler.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/Interaction.h"
#include "platform/ui/SchedulerStorage.h"

namespace ui {

namespace {

// These are pixel sizes: kRowH is a time-grid row, kHeaderH a day header, kRulerW the time ruler,
// kLaneH an all-day or timeline bar, and kLineH one appointment line in week and month boxes.
const int kRowH = 22;
const int kHeaderH = 26;
const int kRulerW = 64;
const int kLaneH = 20;
const int kLineH = 18;
const int kNavigatorW = 206;
const int kMessageYes = 6;  // the program's message box: the Yes button

// All day tables start on Monday and are indexed by dayOfWeek() - 1.
const char *const kDiasCortos[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
const char *const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char *const kMeses[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                              "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char *const kIniciales[] = {"L", "M", "X", "J", "V", "S", "D"};

QString dayName(const QDate &d) { return QString::fromUtf8(kDias[d.dayOfWeek() - 1]); }
QString monthName(int m) { return QString::fromUtf8(kMeses[m - 1]); }
// dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Sunday goes back six days and a Monday
// stays as it is.
QDate mondayOf(const QDate &d) { return d.addDays(1 - d.dayOfWeek()); }
QDateTime midnight(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// The last day an appointment covers (an end at midnight belongs to the day before).
QDate lastDay(const Appointment &a)
{
    // For example, 10:00 to 00:00 the next day ends one second earlier, on the first day. A zero
    // or negative length counts only the start day.
    if (a.finish <= a.start)
        return a.start.date();
    const QDateTime f = a.finish.addSecs(-1);
    return f.date();
}

bool spansDays(const Appointment &a) { return a.allDay() || lastDay(a) != a.start.date(); }

// kFueraHorario shades nonWork_ cells, kHoy marks today's header, and kSeleccion fills the
// selected slots and days.
const QColor kFondo(255, 255, 255);
const QColor kFueraHorario(236, 240, 246);
const QColor kCabecera(228, 233, 241);
const QColor kHoy(255, 226, 160);
const QColor kLinea(206, 212, 222);
const QColor kCita(222, 234, 250);
const QColor kBorde(96, 128, 176);
const QColor kSeleccion(200, 220, 248);

// Draws the text word-wrapped in as many lines as fit, the last one elided.
int drawWrapped(QPainter &p, const QRect &r, const QString &text)
{
    const QFontMetrics fm = p.fontMetrics();
    // The number of lines is how many full line spacings fit in the height, and at least one. A
    // 40-pixel height with a spacing of 16 gives 2.
    const int lines = std::max(1, r.height() / fm.lineSpacing());
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    QString line;
    int i = 0;
    for (; i < words.size() && out.size() < lines; ++i) {
        const QString next = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        // A word wider than the whole width still goes on a line of its own, since an empty line
        // always takes the next word.
        if (fm.horizontalAdvance(next) <= r.width() || line.isEmpty()) {
            line = next;
        } else {
            out << line;
            line = words[i];
        }
    }
    if (out.size() < lines && !line.isEmpty())
        out << line;
    // When the lines are used up with words left over, or the last line overflows, the remaining
    // words are joined to the last line and elided at the width. The returned height is lines
    // times spacing; paintItem places the message below it.
    if (out.size() == lines && (i < words.size() || fm.horizontalAdvance(out.last()) > r.width())) {
        QString rest = out.last();
        for (int k = i; k < words.size(); ++k)
            rest += QLatin1Char(' ') + words[k];
        out.last() = fm.elidedText(rest, Qt::ElideRight, r.width());
    }
    int y = r.top();
    for (const QString &l : out) {
        p.drawText(QRect(r.left(), y, r.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, l);
        y += fm.lineSpacing();
    }
    return int(out.size()) * fm.lineSpacing();
}

QColor stateColor(int state)
{
    // Picks the colour of the strip on an item's left edge from the appointment's state number;
    // numbers not listed, 2 among them, get the default blue.
    switch (state) {
    case 0: return QColor(255, 255, 255);
    case 1: return QColor(150, 180, 230);
    case 3: return QColor(128, 0, 128);
    default: return QColor(48, 96, 192);
    }
}

}  // namespace

// The painted view: its events go to the scheduler.
class SchedulerArea : public QWidget {
public:
    // Forwards painting, resizing, mouse, key, wheel and context-menu events to the Scheduler,
    // which holds all layout and selection state. The area is opaque because paintArea fills its
    // whole rectangle first. Strong focus lets it receive Delete and Return.
    explicit SchedulerArea(Scheduler *s) : QWidget(s), s_(s)
    {
        setObjectName(QStringLiteral("vistaAgenda"));
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(320, 240);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        s_->paintArea(p);
    }
    // Every rectangle depends on the area's size, so each resize lays the view out again.
    void resizeEvent(QResizeEvent *) override { s_->relayout(); }
    void mousePressEvent(QMouseEvent *e) override { s_->mousePress(e); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { s_->mouseDoubleClick(e); }
    void keyPressEvent(QKeyEvent *e) override { s_->keyPress(e); }
    void wheelEvent(QWheelEvent *e) override { s_->wheel(e); }
    void contextMenuEvent(QContextMenuEvent *e) override { s_->contextMenu(e->pos()); }
    bool event(QEvent *e) override
    {
        // Over an appointment, its whole text; elsewhere the area's own hint.
        if (e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            const QString t = s_->itemText(s_->itemAt(h->pos()));
            // itemText gives an empty string for -1, so a point with no item falls through to the
            // widget's own tooltip handling.
            if (!t.isEmpty()) {
                QToolTip::showText(h->globalPos(), t, this);
                return true;
            }
        }
        return QWidget::event(e);
    }

private:
    Scheduler *s_;
};

// Three months, one under the other; a click on a day goes to it.
class DateNavigator : public QWidget {
public:
    // Reads the scheduler's selection, work days and view; Scheduler::refresh sets first and busy.
    explicit DateNavigator(Scheduler *s) : QWidget(s), s_(s)
    {
        setObjectName(QStringLiteral("navegadorFechas"));
        setFixedWidth(kNavigatorW);
    }
    QDate first;  // the first day of the top month
    QSet<QDate> busy;

    // Each month is 140 pixels tall: an 18-pixel title, a row of 16-pixel initials, and day rows
    // of 16 from offset 36, with room for six weeks.
    QRect monthRect(int i) const { return QRect(6, 6 + i * 140, width() - 12, 134); }
    QRect dayCell(int i, const QDate &d) const
    {
        const QRect m = monthRect(i);
        const QDate m1 = first.addMonths(i);
        // The offset counts cells from the month's first Monday column. For a month starting on a
        // Wednesday, day 1 has offset 2 (column 2, row 0) and day 6 has offset 7 (column 0, row
        // 1).
        const int offset = m1.dayOfWeek() - 1 + d.day() - 1;
        const int w = m.width() / 7;
        return QRect(m.left() + (offset % 7) * w, m.top() + 36 + (offset / 7) * 16, w, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QFont bold = font();
        bold.setBold(true);
        for (int i = 0; i < 3; ++i) {
            const QDate m1 = first.addMonths(i);
            const QRect m = monthRect(i);
            p.fillRect(QRect(m.left(), m.top(), m.width(), 18), kCabecera);
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(QRect(m.left(), m.top(), m.width(), 18), Qt::AlignCenter,
                       monthName(m1.month()) + QLatin1Char(' ') + QString::number(m1.year()));
            if (i == 0)
                p.drawText(QRect(m.left() + 4, m.top(), 16, 18), Qt::AlignCenter, QStringLiteral("◀"));
            // The forward arrow is drawn in the last loop pass but on the top month's title row,
            // so both arrows sit on the first title, where mousePressEvent tests for them.
            if (i == 2)
                p.drawText(QRect(m.right() - 20, monthRect(0).top(), 16, 18), Qt::AlignCenter, QStringLiteral("▶"));
            p.setFont(font());
            const int w = m.width() / 7;
            for (int d = 0; d < 7; ++d)
                p.drawText(QRect(m.left() + d * w, m.top() + 18, w, 16), Qt::AlignCenter, QLatin1String(kIniciales[d]));
            p.setPen(kLinea);
            p.drawLine(m.left(), m.top() + 35, m.right(), m.top() + 35);
            for (QDate d = m1; d.month() == m1.month(); d = d.addDays(1)) {
                const QRect c = dayCell(i, d);
                if (d >= s_->selFirst_ && d <= s_->selLast_)
                    p.fillRect(c.adjusted(1, 0, -1, 0), kSeleccion);
                // Today gets an orange outline, busy days are bold, and days that are not work
                // days are red.
                if (d == QDate::currentDate()) {
                    p.setPen(QColor(200, 100, 0));
                    p.drawRect(c.adjusted(1, 0, -2, -1));
                }
                p.setFont(busy.contains(d) ? bold : font());
                p.setPen(s_->workDays_.contains(d.dayOfWeek()) ? Qt::black : QColor(160, 40, 40));
                p.drawText(c, Qt::AlignCenter, QString::number(d.day()));
            }
            p.setFont(font());
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint pos = e->position().toPoint();
        // The two 24×18 corners of the top title shift first by a month and refresh. refresh moves
        // first back to start_'s month whenever start_ falls outside the three months shown.
        if (QRect(monthRect(0).left(), monthRect(0).top(), 24, 18).contains(pos)) {
            first = first.addMonths(-1);
            s_->refresh();
            return;
        }
        if (QRect(monthRect(0).right() - 24, monthRect(0).top(), 24, 18).contains(pos)) {
            first = first.addMonths(1);
            s_->refresh();
            return;
        }
        for (int i = 0; i < 3; ++i)
            for (QDate d = first.addMonths(i); d.month() == first.addMonths(i).month(); d = d.addDays(1))
                if (dayCell(i, d).contains(pos)) {
                    // A day click keeps the current view, except the year view, which opens the
                    // chosen day in the day view.
                    const SchedulerViewType v = s_->view_;
                    s_->goToDate(d, v == SchedulerViewType::Year ? SchedulerViewType::Day : v);
                    return;
                }
    }

private:
    Scheduler *s_;
};

Scheduler::Scheduler(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Scheduler"));
    // The view and the selection both start at today, and the navigator shows today's month at the
    // top.
    start_ = selFirst_ = selLast_ = QDate::currentDate();
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    area_ = new SchedulerArea(this);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName(QStringLiteral("barraHoras"));
    auto *nav = new DateNavigator(this);
    nav->first = QDate(start_.year(), start_.month(), 1);
    navigator_ = nav;
    h->addWidget(area_, 1);
    h->addWidget(scroll_);
    h->addWidget(navigator_);
    // relayout sets the value with signals blocked, so only a person's scrolling arrives here; the
    // comparison also skips values already in place.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != scrollRow_) {
            scrollRow_ = v;
            relayout();
        }
    });
}

Scheduler::~Scheduler()
{
    // The callback setStorage added captures this, so it is removed before the widget goes away.
    if (storage_)
        storage_->changed.remove(storageHook_);
}

// The storage may be null: the views are then empty, and new, edit and delete do nothing.
void Scheduler::setStorage(SchedulerStorage *storage)
{
    if (storage_)
        storage_->changed.remove(storageHook_);
    storage_ = storage;
    if (storage_)
        storageHook_ = storage_->changed.add([this] { refresh(); });
    refresh();
}

QDate Scheduler::rangeFirst() const
{
    switch (view_) {
    case SchedulerViewType::Day:
    case SchedulerViewType::Timeline:
        return start_;
    case SchedulerViewType::WorkWeek:
    case SchedulerViewType::Week:
        return mondayOf(start_);
    case SchedulerViewType::Month:
        // The month view covers whole weeks, from the Monday of the week holding the 1st to the
        // Sunday of the week holding the last day. A 31-day month starting on a Wednesday spans 35
        // days, five weeks.
        return mondayOf(QDate(start_.year(), start_.month(), 1));
    case SchedulerViewType::Year:
        return QDate(start_.year(), 1, 1);
    }
    return start_;
}

QDate Scheduler::rangeLast() const
{
    switch (view_) {
    case SchedulerViewType::Day:
        return start_;
    case SchedulerViewType::Timeline:
        // The timeline shows seven days starting at start_, whatever weekday that is.
        return start_.addDays(6);
    case SchedulerViewType::WorkWeek:
    case SchedulerViewType::Week:
        return mondayOf(start_).addDays(6);
    case SchedulerViewType::Month: {
        const QDate last(start_.year(), start_.month(), start_.daysInMonth());
        return mondayOf(last).addDays(6);
    }
    case SchedulerViewType::Year:
        return QDate(start_.year(), 12, 31);
    }
    return start_;
}

QList<QDate> Scheduler::visibleDays() const
{
    QList<QDate> days;
    for (QDate d = rangeFirst(); d <= rangeLast(); d = d.addDays(1)) {
        // The work week drops weekdays that are not in workDays_, and so does the timeline when
        // timelineWorkTimeOnly is set.
        if (view_ == SchedulerViewType::WorkWeek && !workDays_.contains(d.dayOfWeek()))
            continue;
        if (view_ == SchedulerViewType::Timeline && options_.timelineWorkTimeOnly && !workDays_.contains(d.dayOfWeek()))
            continue;
        days.append(d);
    }
    // The list is never empty, so layouts can divide by its size even when no day is a work day.
    if (days.isEmpty())
        days.append(rangeFirst());
    return days;
}

void Scheduler::setView(SchedulerViewType view)
{
    // Unless the current view is the week view, the new view starts at the selected first day.
    // scrollSet_ is cleared so the time grid opens again on the working hours.
    if (view_ != SchedulerViewType::Week && selFirst_.isValid())
        start_ = selFirst_;
    view_ = view;
    scrollSet_ = false;
    refresh();
}

void Scheduler::goToDate(const QDate &date, SchedulerViewType view)
{
    // An invalid date is ignored. Otherwise the date becomes both start and selection, and any
    // time selection is cleared.
    if (!date.isValid())
        return;
    start_ = selFirst_ = selLast_ = date;
    selStart_ = selEnd_ = QDateTime();
    view_ = view;
    scrollSet_ = false;
    refresh();
}

void Scheduler::selectWorkWeek(const QDate &today)
{
    const QDate monday = mondayOf(today);
    QList<int> days = workDays_;
    std::sort(days.begin(), days.end());
    // The selection runs from the earliest to the latest work day of today's week: days {2, 3, 4}
    // select Tuesday to Thursday. With no work days it selects Monday to Friday.
    selFirst_ = monday.addDays((days.isEmpty() ? 1 : days.first()) - 1);
    selLast_ = monday.addDays((days.isEmpty() ? 5 : days.last()) - 1);
    start_ = selFirst_;
    view_ = SchedulerViewType::WorkWeek;
    scrollSet_ = false;
    refresh();
}

void Scheduler::selectTime(const QDateTime &start, const QDateTime &end)
{
    selFirst_ = selLast_ = start.date();
    selStart_ = start;
    selEnd_ = end;
    // A selection change does not move any rectangle, so repainting both widgets is enough,
    // without a relayout.
    area_->update();
    navigator_->update();
}

void Scheduler::showMonth()
{
    if (selFirst_.isValid())
        start_ = selFirst_;
    view_ = SchedulerViewType::Month;
    refresh();
}

bool Scheduler::goToDateDialog()
{
    GoToDateDialog d(this);
    d.set(selFirst_.isValid() ? selFirst_ : start_, view_);
    // Returns false when the dialog is not accepted; nothing changes then.
    if (runModal(d) != QDialog::Accepted)
        return false;
    goToDate(d.date(), d.view());
    return true;
}

void Scheduler::optionsChanged()
{
    scrollSet_ = false;
    refresh();
}

void Scheduler::setWorkDays(const QList<int> &days)
{
    workDays_ = days;
    refresh();
}

void Scheduler::setWorkTime(const QTime &start, const QTime &end)
{
    workStart_ = start;
    workEnd_ = end;
    scrollSet_ = false;
    refresh();
}

void Scheduler::setTimeScale(int minutes)
{
    // The scale is kept between 5 and 180 minutes, so 2 becomes 5 and 240 becomes 180.
    scale_ = qBound(5, minutes, 180);
    scrollSet_ = false;
    refresh();
}

void Scheduler::refresh()
{
    // navigator_ always holds the DateNavigator built in the constructor.
    auto *nav = static_cast<DateNavigator *>(navigator_);
    // The navigator's three months stay put unless start_ falls outside them; then the top month
    // becomes start_'s month.
    if (start_ < nav->first || start_ >= nav->first.addMonths(3))
        nav->first = QDate(start_.year(), start_.month(), 1);
    shown_.clear();
    nav->busy.clear();
    if (storage_) {
        // The range is half-open, from the first day's midnight to the midnight after the last
        // day, so appointments on the last day are included.
        shown_ = storage_->inRange(midnight(rangeFirst()), midnight(rangeLast().addDays(1)));
        // busy gets every day an appointment covers up to the end of the navigator's third month;
        // the navigator draws those days bold.
        for (const Appointment &a : storage_->inRange(midnight(nav->first), midnight(nav->first.addMonths(3))))
            for (QDate d = a.start.date(); d <= lastDay(a) && d < nav->first.addMonths(3); d = d.addDays(1))
                nav->busy.insert(d);
    }
    relayout();
    navigator_->update();
}

int Scheduler::firstGridRow() const
{
    const bool workOnly = options_.dayWorkTimeOnly;
    // With dayWorkTimeOnly, the grid starts at the row holding the work start: 08:30 at a
    // 30-minute scale is row 17. Otherwise it starts at row 0.
    return workOnly ? (workStart_.hour() * 60 + workStart_.minute()) / scale_ : 0;
}

int Scheduler::gridRows() const
{
    if (options_.dayWorkTimeOnly) {
        const int end = workEnd_.hour() * 60 + workEnd_.minute();
        // The end is rounded up to a whole row. Work from 08:30 to 17:15 at 30 minutes ends at
        // minute 1035, which gives 35 rows, minus 17, so 18 rows. At least one row is kept.
        return std::max(1, (end + scale_ - 1) / scale_ - firstGridRow());
    }
    // A full day rounds up too: 1440 minutes at a 25-minute scale gives 58 rows, the last one
    // partial.
    return (24 * 60 + scale_ - 1) / scale_;
}

bool Scheduler::isWorkTime(const QDateTime &dt) const
{
    // The work start is inclusive and the work end exclusive, on work days only.
    return workDays_.contains(dt.date().dayOfWeek()) && dt.time() >= workStart_ && dt.time() < workEnd_;
}

void Scheduler::relayout()
{
    items_.clear();
    dayRects_.clear();
    slots_.clear();
    labels_.clear();
    dayHeaders_.clear();
    nonWork_.clear();
    const QRect r = area_->rect().adjusted(0, 0, -1, -1);
    const bool grid = view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek;
    // Only the day and work-week grids scroll.
    scroll_->setVisible(grid);
    switch (view_) {
    case SchedulerViewType::Day:
    case SchedulerViewType::WorkWeek:
        layoutTimeGrid(r);
        break;
    case SchedulerViewType::Week:
        layoutWeek(r);
        break;
    case SchedulerViewType::Month:
        layoutMonth(r);
        break;
    case SchedulerViewType::Timeline:
        layoutTimeline(r);
        break;
    case SchedulerViewType::Year:
        layoutYear(r);
        break;
    }
    selected_ = -1;
    // The key is the appointment's id when it has one; otherwise it is parentId, a slash and
    // recurrenceIndex. It is built exactly as in selectAppointment, so the selection survives a
    // rebuild. When no item matches, selected_ stays -1.
    if (selectedId_.isValid())
        for (int i = 0; i < items_.size(); ++i) {
            const Appointment &a = items_[i].appointment;
            const QVariant key = a.id.isValid() && !a.id.isNull() ? a.id : QVariant(a.parentId.toString() + QLatin1Char('/') + QString::number(a.recurrenceIndex));
            if (key == selectedId_) {
                selected_ = i;
                break;
            }
        }
    area_->update();
}

void Scheduler::layoutTimeGrid(const QRect &r)
{
    const QList<QDate> days = visibleDays();
    const int n = int(days.size());
    // Columns are at least 40 pixels wide, even if they then run past the area.
    const int colW = std::max(40, (r.width() - kRulerW) / n);
    // The all-day header holds the all-day and multi-day appointments in lanes.
    QList<const Appointment *> spanning;
    for (const Appointment &a : shown_)
        if (spansDays(a))
            spanning.append(&a);
    QList<int> laneOf;
    QList<QDate> laneEnds;
    // Spanning appointments take the first lane whose last day is before their start. With A from
    // Monday to Wednesday, B from Tuesday to Thursday and C on Thursday: A gets lane 0, B lane 1
    // and C lane 0.
    for (const Appointment *a : spanning) {
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] >= a->start.date())
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.append(QDate());
        laneEnds[lane] = lastDay(*a);
        laneOf.append(lane);
    }
    const bool allDayArea = options_.dayAllDayArea;
    // The header shows 1 to 4 lanes; appointments in lanes beyond 4 are not shown. Without the
    // all-day area there are no lanes and no height.
    const int lanes = allDayArea ? std::clamp(int(laneEnds.size()), 1, 4) : 0;
    const int allDayH = allDayArea ? lanes * kLaneH + 6 : 0;
    const int gridTop = r.top() + kHeaderH + allDayH;
    const int visibleRows = std::max(1, (r.bottom() - gridTop) / kRowH);
    const int rows = gridRows();
    const int first = firstGridRow();
    const int maxScroll = std::max(0, rows - visibleRows);
    if (!scrollSet_) {
        // Opens on the start of the working hours.
        const int work = (workStart_.hour() * 60 + workStart_.minute()) / scale_ - first;
        scrollRow_ = std::clamp(work, 0, maxScroll);
        scrollSet_ = true;
    }
    // The clamp runs on every layout, because a resize or a scale change can shrink the scroll
    // range below the current row.
    scrollRow_ = std::clamp(scrollRow_, 0, maxScroll);
    {
        // The scrollbar is set with signals blocked, so setting its value does not re-enter
        // relayout through valueChanged.
        const QSignalBlocker b(scroll_);
        scroll_->setRange(0, maxScroll);
        scroll_->setPageStep(visibleRows);
        scroll_->setValue(scrollRow_);
    }
    for (int i = 0; i < n; ++i) {
        const QRect col(r.left() + kRulerW + i * colW, r.top(), colW, r.height());
        dayRects_.insert(days[i], col);
        dayHeaders_.append({QRect(col.left(), r.top(), colW, kHeaderH), days[i]});
        // Each column's whole all-day strip is one all-day slot covering the day; a click on it
        // selects the day without a time.
        if (allDayArea)
            slots_.append({QRect(col.left(), r.top() + kHeaderH, colW, allDayH), midnight(days[i]),
                           midnight(days[i].addDays(1)), true, days[i]});
    }
    // The time ruler and the slots.
    for (int row = scrollRow_; row < std::min(rows, scrollRow_ + visibleRows); ++row) {
        const int y = gridTop + (row - scrollRow_) * kRowH;
        const int minutes = (first + row) * scale_;
        // For example, first row 17, row 3 and a 30-minute scale give minute 600, which is 10:00.
        const QTime t = QTime(0, 0).addSecs(minutes * 60);
        // Only the visible rows get slots and labels. With dayShowMinutes every row shows HH:mm;
        // otherwise only full hours and the top row get a label.
        if (options_.dayShowMinutes)
            labels_.append({QRect(r.left(), y, kRulerW - 6, kRowH), t.toString(QStringLiteral("HH:mm"))});
        else if (t.minute() == 0 || row == scrollRow_)
            labels_.append({QRect(r.left(), y, kRulerW - 6, kRowH), QString::number(t.hour()) + QStringLiteral(" h")});
        for (int i = 0; i < n; ++i) {
            const QDateTime s(days[i], t);
            const QRect cell(r.left() + kRulerW + i * colW, y, colW, kRowH);
            // Time slots come after the all-day slots, and slotAt returns the last match.
            slots_.append({cell, s, s.addSecs(scale_ * 60), false, days[i]});
            if (!isWorkTime(s))
                nonWork_.append(cell);
        }
    }
    // This is the bottom of the last row drawn, which may lie above the area's bottom.
    const int gridBottom = gridTop + std::min(rows - scrollRow_, visibleRows) * kRowH;
    auto yOf = [&](const QDateTime &dt, const QDate &day) {
        const double minutes = midnight(day).secsTo(dt) / 60.0;
        // The offset is in rows from the top visible row. At 10:15 with a 30-minute scale, first
        // row 17 and scroll row 2, it is 615 / 30 - 17 - 2 = 1.5 rows, which puts y at gridTop +
        // 33.
        return gridTop + int((minutes / scale_ - first - scrollRow_) * kRowH);
    };
    // All-day lanes.
    if (allDayArea) {
        for (int k = 0; k < spanning.size(); ++k) {
            const Appointment &a = *spanning[k];
            if (laneOf[k] >= lanes)
                continue;
            // c1 and c2 are the first and last visible columns within the appointment's days. The
            // item's day is the later of its start day and the first visible column's day.
            int c1 = -1, c2 = -1;
            for (int i = 0; i < n; ++i)
                if (days[i] >= a.start.date() && days[i] <= lastDay(a)) {
                    if (c1 < 0)
                        c1 = i;
                    c2 = i;
                }
            if (c1 < 0)
                continue;
            const QRect rect(r.left() + kRulerW + c1 * colW + 2, r.top() + kHeaderH + 3 + laneOf[k] * kLaneH,
                             (c2 - c1 + 1) * colW - 4, kLaneH - 2);
            items_.append({a, rect, std::max(a.start.date(), days[c1])});
        }
    }
    // Timed appointments in their day's column, overlapping ones side by side. Without the
    // all-day header, an appointment that spans days (or all of one) stands in the column of
    // each of its days, over that day's part of it.
    for (int i = 0; i < n; ++i) {
        const QDateTime inicioDia = midnight(days[i]), finDia = midnight(days[i].addDays(1));
        auto tramo = [&](const Appointment &a) -> std::pair<QDateTime, QDateTime> {
            if (!spansDays(a))
                return {a.start, a.finish};
            // A spanning appointment keeps only its part within this day. A zero-length one runs
            // to the day's end.
            return {std::max(a.start, inicioDia), a.finish > a.start ? std::min(a.finish, finDia) : finDia};
        };
        QList<const Appointment *> list;
        for (const Appointment &a : shown_)
            if (spansDays(a) ? !allDayArea && a.start.date() <= days[i] && lastDay(a) >= days[i]
                             : a.start.date() == days[i])
                list.append(&a);
        QList<QDateTime> ends;
        QList<int> lane;
        // Each lane keeps the end of its latest appointment, and an appointment takes the first
        // lane ending at or before its start. The end is at least half a slot after the start, so
        // very short appointments still hold space.
        for (const Appointment *a : list) {
            const auto [desde, hasta] = tramo(*a);
            int l = 0;
            while (l < ends.size() && ends[l] > desde)
                ++l;
            if (l == ends.size())
                ends.append(QDateTime());
            ends[l] = std::max(hasta, desde.addSecs(scale_ * 60 / 2));
            lane.append(l);
        }
        const int laneCount = std::max(1, int(ends.size()));
        // All appointments of a day share its width by the day's lane count, even those that
        // overlap nothing.
        const int w = (colW - 10) / laneCount;
        for (int k = 0; k < list.size(); ++k) {
            const Appointment &a = *list[k];
            const auto [desde, hasta] = tramo(a);
            int y1 = yOf(desde, days[i]);
            int y2 = yOf(hasta, days[i]);
            // Every appointment is drawn at least one row high, less 2 pixels. It is then skipped
            // when outside the visible rows, or cut to them.
            if (y2 - y1 < kRowH - 2)
                y2 = y1 + kRowH - 2;
            if (y2 <= gridTop || y1 >= gridBottom)
                continue;  // outside the rows shown
            y1 = std::max(y1, gridTop);
            y2 = std::min(y2, gridBottom);
            const int x = r.left() + kRulerW + i * colW + 2 + lane[k] * w;
            items_.append({a, QRect(x, y1 + 1, w - 2, y2 - y1 - 2), days[i]});
        }
    }
}

void Scheduler::layoutDayBox(const QDate &day, const QRect &box, bool dayHeader)
{
    dayRects_.insert(day, box);
    const int headH = kLineH + 2;
    QString caption;
    // The week view titles a box with the full date; the month view shows just the day number,
    // with the month's first three letters added on the 1st.
    if (dayHeader)
        caption = dayName(day) + QStringLiteral(", ") + QString::number(day.day()) + QStringLiteral(" de ") + monthName(day.month());
    else
        caption = day.day() == 1 ? QStringLiteral("%1 %2").arg(day.day()).arg(monthName(day.month()).left(3))
                                 : QString::number(day.day());
    dayHeaders_.append({QRect(box.left(), box.top(), box.width(), headH), day});
    labels_.append({QRect(box.left() + 4, box.top(), box.width() - 8, headH), caption});
    // The whole box is one slot starting at the work start and one scale long; a click on it
    // selects the day.
    slots_.append({box, QDateTime(day, workStart_), QDateTime(day, workStart_).addSecs(scale_ * 60), false, day});
    QList<const Appointment *> list;
    for (const Appointment &a : shown_)
        if (a.start.date() <= day && lastDay(a) >= day)
            list.append(&a);
    // Spanning appointments come first, the rest by start. The stable sort keeps the storage order
    // for ties.
    std::stable_sort(list.begin(), list.end(), [](const Appointment *x, const Appointment *y) {
        return spansDays(*x) != spansDays(*y) ? spansDays(*x) : x->start < y->start;
    });
    int y = box.top() + headH + 1;
    for (int k = 0; k < list.size(); ++k) {
        // When the next line would not fit, an ellipsis label marks that more appointments are
        // hidden.
        if (y + kLineH > box.bottom() - 1) {
            labels_.append({QRect(box.right() - 22, box.bottom() - kLineH, 20, kLineH - 2), QStringLiteral("…")});
            break;
        }
        items_.append({*list[k], QRect(box.left() + 3, y, box.width() - 6, kLineH - 2), day});
        y += kLineH;
    }
}

void Scheduler::layoutWeek(const QRect &r)
{
    const QDate monday = mondayOf(start_);
    const bool compress = options_.weekCompressWeekend;
    QList<QPair<QDate, QRect>> boxes;
    // The single column is seven rows, or six with Saturday and Sunday side by side in the last
    // row when the weekend is compressed.
    if (options_.weekSingleColumn) {
        const int rowsN = compress ? 6 : 7;
        const int h = r.height() / rowsN;
        for (int i = 0; i < 5; ++i)
            boxes.append({monday.addDays(i), QRect(r.left(), r.top() + i * h, r.width(), h)});
        if (compress) {
            const int w = r.width() / 2;
            boxes.append({monday.addDays(5), QRect(r.left(), r.top() + 5 * h, w, h)});
            boxes.append({monday.addDays(6), QRect(r.left() + w, r.top() + 5 * h, r.width() - w, h)});
        } else {
            boxes.append({monday.addDays(5), QRect(r.left(), r.top() + 5 * h, r.width(), h)});
            boxes.append({monday.addDays(6), QRect(r.left(), r.top() + 6 * h, r.width(), h)});
        }
    } else {
        // The two-column layout puts Monday to Thursday on the left in quarters and Friday to
        // Sunday on the right in thirds. Compressed, it puts Monday to Wednesday on the left in
        // thirds, Thursday and Friday in the right's top two thirds, and Saturday and Sunday in
        // halves of the right's last third. Right-hand boxes take the remaining width, so an odd
        // width leaves no gap.
        const int w = r.width() / 2;
        if (compress) {
            const int h = r.height() / 3;
            for (int i = 0; i < 3; ++i)
                boxes.append({monday.addDays(i), QRect(r.left(), r.top() + i * h, w, h)});
            for (int i = 0; i < 2; ++i)
                boxes.append({monday.addDays(3 + i), QRect(r.left() + w, r.top() + i * h, r.width() - w, h)});
            const int half = (r.height() - 2 * h) / 2;
            boxes.append({monday.addDays(5), QRect(r.left() + w, r.top() + 2 * h, r.width() - w, half)});
            boxes.append({monday.addDays(6), QRect(r.left() + w, r.top() + 2 * h + half, r.width() - w, r.height() - 2 * h - half)});
        } else {
            const int h = r.height() / 4;
            for (int i = 0; i < 4; ++i)
                boxes.append({monday.addDays(i), QRect(r.left(), r.top() + i * h, w, h)});
            const int h3 = r.height() / 3;
            for (int i = 0; i < 3; ++i)
                boxes.append({monday.addDays(4 + i), QRect(r.left() + w, r.top() + i * h3, r.width() - w, h3)});
        }
    }
    for (const auto &b : boxes)
        layoutDayBox(b.first, b.second, true);
}

void Scheduler::layoutMonth(const QRect &r)
{
    const QDate first = rangeFirst();
    // rangeFirst and rangeLast span whole weeks, so dividing the day count by 7 is exact.
    const int weeks = int(first.daysTo(rangeLast()) + 1) / 7;
    const bool compress = options_.monthCompressWeekend;
    const int cols = compress ? 6 : 7;
    const int colW = r.width() / cols;
    for (int c = 0; c < cols; ++c) {
        const QString t = compress && c == 5 ? QStringLiteral("sábado/domingo") : QString::fromUtf8(kDias[c]);
        // The leading tab makes paintArea centre the caption in bold.
        labels_.append({QRect(r.left() + c * colW, r.top(), colW, kHeaderH), QStringLiteral("\t") + t});
    }
    const int h = (r.height() - kHeaderH) / std::max(1, weeks);
    for (int w = 0; w < weeks; ++w) {
        for (int d = 0; d < 7; ++d) {
            const QDate day = first.addDays(w * 7 + d);
            QRect cell;
            const int y = r.top() + kHeaderH + w * h;
            // With a compressed weekend, the sixth column holds Saturday in its top half and
            // Sunday below.
            if (compress && d >= 5) {
                const int half = h / 2;
                cell = d == 5 ? QRect(r.left() + 5 * colW, y, r.width() - 5 * colW, half)
                              : QRect(r.left() + 5 * colW, y + half, r.width() - 5 * colW, h - half);
            } else {
                // The last column takes the leftover width.
                cell = QRect(r.left() + d * colW, y, d == cols - 1 ? r.width() - d * colW : colW, h);
            }
            // Days from the neighbouring months are shaded like non-working time.
            if (day.month() != start_.month())
                nonWork_.append(cell);
            layoutDayBox(day, cell, false);
        }
    }
}

void Scheduler::layoutTimeline(const QRect &r)
{
    const QList<QDate> days = visibleDays();
    const int n = int(days.size());
    const int left = r.left() + 4;
    const int colW = (r.width() - 8) / n;
    const bool workOnly = options_.timelineWorkTimeOnly;
    const int from = workOnly ? workStart_.hour() * 60 + workStart_.minute() : 0;
    const int to = workOnly ? workEnd_.hour() * 60 + workEnd_.minute() : 24 * 60;
    const int span = std::max(1, to - from);
    const int top = r.top() + 2 * kHeaderH;
    for (int i = 0; i < n; ++i) {
        const QRect col(left + i * colW, r.top(), colW, r.height());
        dayRects_.insert(days[i], col);
        dayHeaders_.append({QRect(col.left(), r.top(), colW, kHeaderH), days[i]});
        labels_.append({QRect(col.left(), r.top(), colW, kHeaderH),
                        QStringLiteral("\t") + QString::fromUtf8(kDiasCortos[days[i].dayOfWeek() - 1]) + QLatin1Char(' ') +
                            days[i].toString(QStringLiteral("dd/MM"))});
        // Hour marks: as many as fit.
        const int step = colW / std::max(1, span / 60) >= 34 ? 60 : (colW / std::max(1, span / 120) >= 34 ? 120 : 360);
        for (int m = from; m < to; m += step) {
            const int x = col.left() + (m - from) * colW / span;
            labels_.append({QRect(x + 2, r.top() + kHeaderH, 34, kHeaderH), QStringLiteral("%1").arg(m / 60, 2, 10, QLatin1Char('0'))});
        }
        slots_.append({QRect(col.left(), top, colW, r.bottom() - top), QDateTime(days[i], workStart_),
                       QDateTime(days[i], workStart_).addSecs(scale_ * 60), false, days[i]});
        if (!workDays_.contains(days[i].dayOfWeek()))
            nonWork_.append(QRect(col.left(), top, colW, r.bottom() - top));
    }
    auto xOf = [&](const QDateTime &dt, int i) {
        // Times outside the shown hours are clamped to the column's edges.
        const int m = std::clamp(int(midnight(days[i]).secsTo(dt) / 60), from, to);
        return left + i * colW + (m - from) * colW / span;
    };
    QList<int> laneEnds;
    for (const Appointment &a : shown_) {
        int x1 = -1, x2 = -1;
        QDate day;
        for (int i = 0; i < n; ++i) {
            if (days[i] < a.start.date() || days[i] > lastDay(a))
                continue;
            // A bar starts at its start time on its first visible day and ends at its finish on
            // its last day; days in between, and all-day ends, fill whole columns.
            const int s = a.start.date() == days[i] ? xOf(a.start, i) : left + i * colW;
            const int e = lastDay(a) == days[i] && !a.allDay() ? xOf(a.finish, i) : left + (i + 1) * colW;
            if (x1 < 0) {
                x1 = s;
                day = days[i];
            }
            x2 = e;
        }
        if (x1 < 0)
            continue;
        // Bars are at least min(colW - 4, 96) pixels wide. Each takes the first lane whose last
        // bar ends, plus a 2-pixel gap, at or before its left edge. Bars whose lane falls below
        // the area are not shown.
        x2 = std::max(x2, x1 + std::min(colW - 4, 96));
        int lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > x1)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.append(0);
        laneEnds[lane] = x2 + 2;
        const int y = top + 4 + lane * (kLaneH + 4);
        if (y + kLaneH > r.bottom())
            continue;
        items_.append({a, QRect(x1, y, x2 - x1 - 1, kLaneH), day});
    }
}

void Scheduler::layoutYear(const QRect &r)
{
    const int year = start_.year();
    const int labelW = 100;
    // 37 columns hold up to six leading blanks plus 31 days, so column c always falls on weekday c
    // % 7 and weekdays line up across months.
    const int cellW = (r.width() - labelW) / 37;
    const int cellH = std::max(16, (r.height() - kHeaderH) / 12);
    labels_.append({QRect(r.left(), r.top(), labelW, kHeaderH), QStringLiteral("\t") + QString::number(year)});
    for (int c = 0; c < 37; ++c)
        labels_.append({QRect(r.left() + labelW + c * cellW, r.top(), cellW, kHeaderH),
                        QStringLiteral("\t") + QLatin1String(kIniciales[c % 7])});
    QHash<QDate, int> countOf;
    for (const Appointment &a : shown_) {
        if (options_.yearAllDayOnly && !a.allDay())
            continue;
        for (QDate d = a.start.date(); d <= lastDay(a) && d.year() == year; d = d.addDays(1))
            ++countOf[d];
    }
    for (int m = 1; m <= 12; ++m) {
        const QDate m1(year, m, 1);
        const int y = r.top() + kHeaderH + (m - 1) * cellH;
        labels_.append({QRect(r.left() + 6, y, labelW - 8, cellH), monthName(m)});
        for (QDate d = m1; d.month() == m; d = d.addDays(1)) {
            const int c = m1.dayOfWeek() - 1 + d.day() - 1;
            const QRect cell(r.left() + labelW + c * cellW, y, cellW, cellH);
            dayRects_.insert(d, cell);
            slots_.append({cell, QDateTime(d, workStart_), QDateTime(d, workStart_).addSecs(scale_ * 60), false, d});
            if (!workDays_.contains(d.dayOfWeek()))
                nonWork_.append(cell);
        }
    }
    // Each day an appointment covers gets one item filling that day's cell, within the shown year
    // only; yearAllDayOnly keeps just all-day appointments.
    for (const Appointment &a : shown_) {
        if (options_.yearAllDayOnly && !a.allDay())
            continue;
        for (QDate d = a.start.date(); d <= lastDay(a) && d.year() == year; d = d.addDays(1))
            items_.append({a, dayRects_.value(d).adjusted(1, 1, -1, -1), d});
    }
}

void Scheduler::paintItem(QPainter &p, const Item &it, bool selected)
{
    const Appointment &a = it.appointment;
    const QRect r = it.rect;
    if (view_ == SchedulerViewType::Year) {
        // In the year view an item is a plain fill in its label colour, or the default blue when
        // it has no label.
        p.fillRect(r, a.labelColor ? labelColor(a.labelColor) : QColor(150, 180, 230));
        if (selected) {
            p.setPen(QPen(Qt::black, 2));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
        return;
    }
    p.setPen(QPen(selected ? QColor(Qt::black) : kBorde, selected ? 2 : 1));
    p.setBrush(a.labelColor ? labelColor(a.labelColor) : kCita);
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, 4, r.height() - 1), stateColor(a.state));
    QString text = a.caption;
    const bool grid = view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek;
    const bool timed = !spansDays(a);
    // Timed appointments get their start time, except in the time grid, where the position shows
    // it unless dayAlwaysShowTime is set. A location is added in parentheses, and occurrences get
    // a ↻ mark.
    if (timed && (!grid || options_.dayAlwaysShowTime))
        text = a.start.time().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + text;
    if (!a.location.isEmpty())
        text += QStringLiteral(" (") + a.location + QLatin1Char(')');
    if (a.type == AppointmentType::Occurrence || a.type == AppointmentType::ChangedOccurrence)
        text = QStringLiteral("↻ ") + text;
    p.setPen(Qt::black);
    const QRect tr = r.adjusted(8, 1, -3, -1);
    // With room for two lines the text wraps. In the time grid a timed appointment's message then
    // follows below, if at least one more line fits; otherwise one elided line is drawn.
    if (tr.height() >= 2 * fontMetrics().lineSpacing()) {
        const int used = drawWrapped(p, tr, text);
        if (grid && timed && !a.message.isEmpty() && tr.height() - used >= fontMetrics().lineSpacing()) {
            p.setPen(QColor(80, 80, 80));
            drawWrapped(p, tr.adjusted(0, used, 0, 0), a.message);
        }
    } else {
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text, Qt::ElideRight, tr.width()));
    }
}

void Scheduler::paintArea(QPainter &p)
{
    // The drawing order is background, non-working shading, selection, grid lines, headers,
    // labels, ruler line, items, and finally the year view's day numbers over the items.
    const QRect r = area_->rect();
    p.fillRect(r, kFondo);
    for (const QRect &c : nonWork_)
        p.fillRect(c, kFueraHorario);
    // Selection.
    for (const Slot &s : slots_) {
        // A time slot is shaded when its start lies within the selected time span; all-day slots
        // never are.
        const bool sel = s.allDay ? false
                         : (selStart_.isValid() ? (s.start >= selStart_ && s.start < selEnd_)
                                                : false);
        if (sel)
            p.fillRect(s.rect, kSeleccion);
    }
    // Whole days are shaded only in the week, month and year views, and only when no time span is
    // selected.
    if (view_ == SchedulerViewType::Week || view_ == SchedulerViewType::Month || view_ == SchedulerViewType::Year)
        for (auto it = dayRects_.cbegin(); it != dayRects_.cend(); ++it)
            if (it.key() >= selFirst_ && it.key() <= selLast_ && !selStart_.isValid())
                p.fillRect(it.value().adjusted(1, 1, -1, -1), kSeleccion);
    // Grid lines.
    p.setPen(kLinea);
    for (const Slot &s : slots_)
        p.drawRect(s.rect);
    for (auto it = dayRects_.cbegin(); it != dayRects_.cend(); ++it)
        if (view_ != SchedulerViewType::Day && view_ != SchedulerViewType::WorkWeek)
            p.drawRect(it.value());
    // Day headers.
    QFont bold = p.font();
    bold.setBold(true);
    for (const auto &h : dayHeaders_) {
        p.fillRect(h.first, h.second == QDate::currentDate() ? kHoy : kCabecera);
        p.setPen(kLinea);
        p.drawRect(h.first);
        if (view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek) {
            p.setPen(Qt::black);
            p.setFont(bold);
            const QString t = dayName(h.second) + QStringLiteral(", ") + QString::number(h.second.day()) +
                              QStringLiteral(" de ") + monthName(h.second.month());
            const QString shortT = QString::fromUtf8(kDiasCortos[h.second.dayOfWeek() - 1]) + QLatin1Char(' ') +
                                   h.second.toString(QStringLiteral("dd/MM"));
            // The full date is drawn when it fits with an 8-pixel margin; otherwise the short form
            // is used.
            p.drawText(h.first, Qt::AlignCenter, p.fontMetrics().horizontalAdvance(t) + 8 < h.first.width() ? t : shortT);
            p.setFont(QFont());
        }
    }
    // Texts: ruler, captions; a leading tab centres.
    p.setPen(Qt::black);
    for (const auto &l : labels_) {
        if (l.second.startsWith(u'\t')) {
            p.setFont(bold);
            p.drawText(l.first, Qt::AlignCenter, l.second.mid(1));
            p.setFont(QFont());
        } else if (view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek) {
            p.drawText(l.first, Qt::AlignRight | Qt::AlignTop, l.second);
        } else if (view_ == SchedulerViewType::Month) {
            p.drawText(l.first, Qt::AlignRight | Qt::AlignVCenter, l.second);
        } else {
            p.drawText(l.first, Qt::AlignLeft | Qt::AlignVCenter, l.second);
        }
    }
    if (view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek) {
        p.setPen(kBorde);
        const int x = r.left() + kRulerW - 1;
        p.drawLine(x, r.top(), x, r.bottom());
    }
    if (view_ == SchedulerViewType::Year) {
        for (auto it = dayRects_.cbegin(); it != dayRects_.cend(); ++it) {
            p.setPen(QColor(90, 90, 90));
            p.drawText(it.value(), Qt::AlignCenter, QString::number(it.key().day()));
        }
    }
    for (int i = 0; i < items_.size(); ++i)
        paintItem(p, items_[i], i == selected_);
    if (view_ == SchedulerViewType::Year) {
        for (const Item &it : items_) {
            p.setPen(Qt::black);
            p.drawText(it.rect, Qt::AlignCenter, QString::number(it.day.day()));
        }
    }
}

int Scheduler::itemAt(const QPoint &pos) const
{
    // The search runs backwards because later items are drawn over earlier ones, so the one on top
    // wins.
    for (int i = int(items_.size()) - 1; i >= 0; --i)
        if (items_[i].rect.contains(pos))
            return i;
    return -1;
}

QString Scheduler::itemText(int item) const
{
    if (item < 0 || item >= items_.size())
        return {};
    const Appointment &a = items_[item].appointment;
    QString t = a.caption;
    if (a.allDay())
        t += QStringLiteral("\n") + a.start.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", todo el día");
    else
        t += QStringLiteral("\n") + a.start.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - ") +
             a.finish.toString(a.finish.date() == a.start.date() ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!a.location.isEmpty())
        t += QStringLiteral("\n") + a.location;
    // An occurrence also shows its series' rule as described by RecurrenceRule. A rule that fails
    // to parse adds nothing, and no error leaves the tooltip.
    if (a.isOccurrence())
        if (const Appointment *p = storage_ ? storage_->find(a.parentId) : nullptr)
            try {
                t += QStringLiteral("\n") + RecurrenceRule::parse(p->recurrence).describe();
            } catch (const std::exception &) {
            }
    return t;
}

const Scheduler::Slot *Scheduler::slotAt(const QPoint &pos) const
{
    const Slot *found = nullptr;
    for (const Slot &s : slots_)
        if (s.rect.contains(pos))
            found = &s;  // the smallest comes last in the time grid
    return found;
}

void Scheduler::selectAppointment(int item)
{
    selected_ = item;
    if (item >= 0 && item < items_.size()) {
        const Appointment &a = items_[item].appointment;
        // The key is built exactly as in relayout, so the selection can be found again after a
        // rebuild. Clearing the selection keeps the selected days.
        selectedId_ = a.id.isValid() && !a.id.isNull()
                          ? a.id
                          : QVariant(a.parentId.toString() + QLatin1Char('/') + QString::number(a.recurrenceIndex));
        selFirst_ = selLast_ = items_[item].day;
    } else {
        selectedId_ = QVariant();
    }
    area_->update();
}

const Appointment *Scheduler::selectedAppointment() const
{
    return selected_ >= 0 && selected_ < items_.size() ? &items_[selected_].appointment : nullptr;
}

void Scheduler::mousePress(QMouseEvent *e)
{
    area_->setFocus();
    const QPoint pos = e->position().toPoint();
    const int i = itemAt(pos);
    if (i >= 0) {
        selectAppointment(i);
        navigator_->update();
        return;
    }
    selectAppointment(-1);
    // Outside any item, the slot under the pointer selects its day. Only a timed slot of the day
    // or work-week grid also selects its time span.
    if (const Slot *s = slotAt(pos)) {
        selFirst_ = selLast_ = s->day;
        const bool grid = view_ == SchedulerViewType::Day || view_ == SchedulerViewType::WorkWeek;
        if (grid && !s->allDay) {
            selStart_ = s->start;
            selEnd_ = s->end;
        } else {
            selStart_ = selEnd_ = QDateTime();
        }
    }
    area_->update();
    navigator_->update();
}

void Scheduler::mouseDoubleClick(QMouseEvent *e)
{
    const int i = itemAt(e->position().toPoint());
    if (i >= 0) {
        // The appointment is copied first because editing posts to the storage, whose callback
        // refreshes and rebuilds items_.
        const Appointment a = items_[i].appointment;
        guarded([&] { editAppointment(a); });
    } else {
        // The press runs first so the new appointment starts at the clicked slot.
        mousePress(e);
        guarded([&] { newAppointment(false); });
    }
}

void Scheduler::keyPress(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete && selectedAppointment()) {
        const Appointment a = *selectedAppointment();
        guarded([&] { deleteAppointment(a); });
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && selectedAppointment()) {
        const Appointment a = *selectedAppointment();
        guarded([&] { editAppointment(a); });
        return;
    }
    // Other keys are ignored so they reach the parent.
    e->ignore();
}

void Scheduler::wheel(QWheelEvent *e)
{
    if (!scroll_->isVisible())
        return;
    // One notch of 120 moves three rows, up the day for a forward turn.
    scroll_->setValue(scroll_->value() - e->angleDelta().y() / 40);
}

void Scheduler::contextMenu(const QPoint &pos)
{
    const int i = itemAt(pos);
    // A right-click on an item selects it first; "Abrir" and "Eliminar" appear only then. exec
    // returns null when the menu is dismissed.
    if (i >= 0)
        selectAppointment(i);
    QMenu m(this);
    m.setObjectName(QStringLiteral("menuAgenda"));
    QAction *nueva = m.addAction(QStringLiteral("&Nueva cita"));
    QAction *periodica = m.addAction(QStringLiteral("Nueva cita &periódica"));
    QAction *abrir = nullptr, *eliminar = nullptr;
    if (i >= 0) {
        m.addSeparator();
        abrir = m.addAction(QStringLiteral("&Abrir"));
        eliminar = m.addAction(QStringLiteral("&Eliminar"));
    }
    m.addSeparator();
    QAction *ir = m.addAction(QStringLiteral("&Ir a una Fecha"));
    QAction *hoy = m.addAction(QStringLiteral("Ir a &hoy"));
    const QAction *chosen = m.exec(area_->mapToGlobal(pos));
    guarded([&] {
        if (!chosen)
            return;
        if (chosen == nueva || chosen == periodica)
            newAppointment(chosen == periodica);
        else if (chosen == abrir && selectedAppointment())
            editAppointment(Appointment(*selectedAppointment()));
        else if (chosen == eliminar && selectedAppointment())
            deleteAppointment(Appointment(*selectedAppointment()));
        else if (chosen == ir)
            goToDateDialog();
        else if (chosen == hoy)
            goToDate(QDate::currentDate(), view_);
    });
}

bool Scheduler::runEditor(Appointment &a, bool recurrence)
{
    EventDialog d(this);
    d.setAppointment(a, recurrence);
    if (beforeEditorShow)
        beforeEditorShow(d);
    // A dialog that ends read-only counts as not accepted, and the appointment is changed only
    // when the dialog is accepted.
    if (runModal(d) != QDialog::Accepted || d.readOnly())
        return false;
    a = d.appointment();
    return true;
}

void Scheduler::newAppointment(bool recurring)
{
    if (!storage_)
        return;
    Appointment a;
    const QDate day = selFirst_.isValid() ? selFirst_ : start_;
    // A time span selected on the chosen day becomes the appointment's time; otherwise it starts
    // at the work start and lasts one scale step.
    if (selStart_.isValid() && selStart_.date() == day) {
        a.start = selStart_;
        a.finish = selEnd_;
    } else {
        a.start = QDateTime(day, workStart_);
        a.finish = a.start.addSecs(scale_ * 60);
    }
    if (recurring) {
        a.type = AppointmentType::Pattern;
        static const char *const codes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
        // A recurring appointment repeats weekly on the day's weekday, in recurrence-rule form,
        // for example FREQ=WEEKLY;BYDAY=WE on a Wednesday.
        a.recurrence = QStringLiteral("FREQ=WEEKLY;BYDAY=") + QLatin1String(codes[day.dayOfWeek() - 1]);
    }
    if (initNewAppointment)
        initNewAppointment(a);
    if (!runEditor(a, true))
        return;
    storage_->post(a);
    // Going to the start date shows the new appointment, and relayout selects it again by its id.
    selectedId_ = a.id;
    goToDate(a.start.date(), view_);
}

void Scheduler::editAppointment(const Appointment &a)
{
    if (!storage_)
        return;
    if (a.isOccurrence()) {
        const int choice = askOccurrenceOrSeries(this, a.caption, false);
        // Answer 1 edits only this occurrence; answer 2 edits the series' pattern; any other
        // answer changes nothing. When the pattern cannot be found, nothing changes either.
        if (choice == 1) {
            Appointment o = a;
            if (runEditor(o, false))
                storage_->changeOccurrence(o);
        } else if (choice == 2) {
            const Appointment *pattern = storage_->find(a.parentId);
            if (!pattern)
                return;
            Appointment p = *pattern;
            if (runEditor(p, true))
                storage_->post(p);
        }
        return;
    }
    Appointment c = a;
    if (runEditor(c, true))
        storage_->post(c);
}

void Scheduler::deleteAppointment(const Appointment &a)
{
    if (!storage_)
        return;
    if (a.isOccurrence()) {
        const int choice = askOccurrenceOrSeries(this, a.caption, true);
        // Answer 1 deletes this occurrence and answer 2 removes the whole series; a single
        // appointment is removed only after a Yes to the question.
        if (choice == 1) {
            storage_->deleteOccurrence(a);
        } else if (choice == 2) {
            if (const Appointment *pattern = storage_->find(a.parentId))
                storage_->remove(Appointment(*pattern));
        }
    } else {
        const MessageRequest r{QStringLiteral("¿Desea eliminar la cita «%1»?").arg(a.caption), 3, 1 | 2};
        if (showMessage(r, [&] { return messageBox(r); }) != kMessageYes)
            return;
        storage_->remove(a);
    }
    // The deleted item's key is cleared so relayout does not look for it.
    selectAppointment(-1);
}

}  // namespace ui
