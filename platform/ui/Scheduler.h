#pragma once
// The scheduler: day, work-week, week, month, timeline and year views of a
// SchedulerStorage, with a date navigator of three months. The program sets the working
// days, working hours and time scale. A right click offers a new (or repeating)
// appointment, a double click edits, Delete removes after a confirmation; on one
// occurrence of a series the person chooses that occurrence or the series. No dragging.
//
// The layout of what a view shows (items(), dayRect()) is computed without painting, so
// tests check it headless.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRect>
#include <QTime>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/Appointment.h"
#include "platform/ui/SchedulerDialogs.h"

class QScrollBar;

namespace ui {

class SchedulerStorage;

struct SchedulerOptions {
    // Day and work-week views.
    bool dayAllDayArea = true;     // the all-day header
    bool dayAlwaysShowTime = false;
    bool dayWorkTimeOnly = false;
    bool dayShowMinutes = true;    // minutes on the time ruler
    // Week view.
    bool weekCompressWeekend = true;
    bool weekSingleColumn = false;
    // Month view.
    bool monthCompressWeekend = true;
    // Timeline.
    bool timelineWorkTimeOnly = false;  // working time and working days only
    // Year view.
    bool yearAllDayOnly = false;
};

class Scheduler : public QWidget {
    Q_OBJECT
public:
    explicit Scheduler(QWidget *parent = nullptr);
    ~Scheduler() override;

    void setStorage(SchedulerStorage *storage);
    SchedulerStorage *storage() const { return storage_; }

    // Views. setView anchors the new view on the first selected day, unless it comes from
    // the week view, which keeps its week.
    SchedulerViewType view() const { return view_; }
    void setView(SchedulerViewType view);
    // The chosen view on that date, the date selected.
    void goToDate(const QDate &date, SchedulerViewType view);
    // "Trabajo Semanal": the working days of the week of `today` selected, in the work-week view.
    void selectWorkWeek(const QDate &today = QDate::currentDate());
    // The month view on the month of the first selected day.
    void showMonth();
    // The go-to-date dialog; goes there when accepted.
    bool goToDateDialog();

    // Selects a time range (a new appointment takes it), as a click on its cells does.
    void selectTime(const QDateTime &start, const QDateTime &end);
    QDate firstSelectedDay() const { return selFirst_; }
    QDate lastSelectedDay() const { return selLast_; }
    // The days the view shows, in order.
    QList<QDate> visibleDays() const;

    SchedulerOptions &options() { return options_; }
    // After changing options(): lays out and paints again.
    void optionsChanged();

    // Set by the program.
    void setWorkDays(const QList<int> &days);  // Qt::DayOfWeek values
    const QList<int> &workDays() const { return workDays_; }
    void setWorkTime(const QTime &start, const QTime &end);
    QTime workStart() const { return workStart_; }
    QTime workFinish() const { return workEnd_; }
    void setTimeScale(int minutes);
    int timeScale() const { return scale_; }

    // Commands (the menus and keys call them).
    void newAppointment(bool recurring);
    void editAppointment(const Appointment &a);
    void deleteAppointment(const Appointment &a);
    // The selected appointment; nullptr when none.
    const Appointment *selectedAppointment() const;
    void selectAppointment(int item);

    // Hooks: the editor about to show (its location list, its caption), and a new
    // appointment about to be edited (its end).
    std::function<void(EventDialog &)> beforeEditorShow;
    std::function<void(Appointment &)> initNewAppointment;

    // What the view shows: each appointment piece, its rectangle and its day.
    struct Item {
        Appointment appointment;
        QRect rect;
        QDate day;
    };
    const QList<Item> &items() const { return items_; }
    // The rectangle of a day's column or cell in the view; empty when not shown.
    QRect dayRect(const QDate &day) const { return dayRects_.value(day); }
    QWidget *viewArea() const { return area_; }
    QWidget *dateNavigator() const { return navigator_; }

    // Reads the visible range from the storage again.
    void refresh();

private:
    friend class SchedulerArea;
    friend class DateNavigator;
    struct Slot {
        QRect rect;
        QDateTime start, end;
        bool allDay;
        QDate day;
    };

    QDate rangeFirst() const;
    QDate rangeLast() const;  // inclusive
    void relayout();
    void layoutTimeGrid(const QRect &r);
    void layoutWeek(const QRect &r);
    void layoutMonth(const QRect &r);
    void layoutTimeline(const QRect &r);
    void layoutYear(const QRect &r);
    void layoutDayBox(const QDate &day, const QRect &box, bool dayHeader);
    int firstGridRow() const;
    int gridRows() const;
    bool isWorkTime(const QDateTime &dt) const;

    void paintArea(QPainter &p);
    void paintItem(QPainter &p, const Item &it, bool selected);
    void mousePress(QMouseEvent *e);
    void mouseDoubleClick(QMouseEvent *e);
    void keyPress(QKeyEvent *e);
    void wheel(QWheelEvent *e);
    int itemAt(const QPoint &pos) const;
    QString itemText(int item) const;  // an appointment's whole text, for its tooltip
    const Slot *slotAt(const QPoint &pos) const;
    void contextMenu(const QPoint &pos);
    bool runEditor(Appointment &a, bool recurrence);

    SchedulerStorage *storage_ = nullptr;
    int storageHook_ = 0;
    SchedulerViewType view_ = SchedulerViewType::Day;
    QDate start_;
    QDate selFirst_, selLast_;
    QDateTime selStart_, selEnd_;
    SchedulerOptions options_;
    QList<int> workDays_{1, 2, 3, 4, 5};
    QTime workStart_{9, 0}, workEnd_{18, 0};
    int scale_ = 30;
    int scrollRow_ = 0;
    bool scrollSet_ = false;
    std::vector<Appointment> shown_;
    QList<Item> items_;
    QHash<QDate, QRect> dayRects_;
    QList<Slot> slots_;
    QList<QPair<QRect, QString>> labels_;     // header and ruler texts
    QList<QPair<QRect, QDate>> dayHeaders_;   // day captions
    QList<QRect> nonWork_;
    int selected_ = -1;
    QVariant selectedId_;  // keeps the selection over a refresh
    QWidget *area_;
    QScrollBar *scroll_;
    QWidget *navigator_;
};

}  // namespace ui
