#pragma once
// The scheduler's appointments and their repetition, without widgets.
//
// Stored encoding (what SchedulerStorage reads and writes):
//   type        0 single, 1 pattern (a repeating series), 2 changed occurrence,
//               3 deleted occurrence; an occurrence row names its pattern's id in parentId
//               and its place in the series in recurrenceIndex (from 0)
//   recurrence  a pattern's RFC 5545 RRULE value ("FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10")
//   options     bit 1: all day
//   state       0 free, 1 tentative, 2 busy, 3 out of office
//   labelColor  0x00BBGGRR, 0 for none
//   actualStart / actualFinish  a pattern's first occurrence start and last occurrence end
//               (31.12.9999 when it never ends); a single appointment's own start and end
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <limits>
#include <vector>

namespace ui {

enum class AppointmentType {
    Single = 0,
    Pattern = 1,
    ChangedOccurrence = 2,
    DeletedOccurrence = 3,
    Occurrence = 4,  // an unchanged occurrence of a pattern, made by the expansion; never stored
};

enum class BusyState { Free = 0, Tentative = 1, Busy = 2, OutOfOffice = 3 };

inline constexpr int kAllDayOption = 1;

// A local date and time as one number that orders as they do, without the time-zone
// lookups a comparison of local QDateTimes makes (the views compare thousands of them).
inline qint64 localKey(const QDateTime &dt)
{
    return dt.isValid() ? dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay()
                        : std::numeric_limits<qint64>::min();
}

struct Appointment {
    QVariant id;  // NULL until stored
    QVariant parentId;
    AppointmentType type = AppointmentType::Single;
    QDateTime start, finish;
    int options = 0;
    QString caption;
    int recurrenceIndex = -1;
    QString recurrence;  // RRULE value of a pattern
    QString location;
    QString message;
    QVariant reminderDate, reminderMinutes;  // kept as read
    int state = int(BusyState::Busy);
    quint32 labelColor = 0;
    QDateTime actualStart, actualFinish;
    QMap<QString, QVariant> custom;  // the storage's custom fields by name

    bool allDay() const { return options & kAllDayOption; }
    void setAllDay(bool on) { options = on ? (options | kAllDayOption) : (options & ~kAllDayOption); }
    bool isOccurrence() const
    {
        return type == AppointmentType::ChangedOccurrence || type == AppointmentType::Occurrence;
    }
    // True when the appointment lies (even partly) within [from, to); an all-day or
    // zero-length appointment at `from` counts.
    bool meets(const QDateTime &from, const QDateTime &to) const;
};

// An iCalendar DATE-TIME ("yyyyMMddTHHmmss", "...Z" in UTC, or in the zone `tzid`) in local
// time; a floating one as it is. Invalid when the text is none.
QDateTime parseIcalDateTime(const QString &value, const QByteArray &tzid = {});

// The end of a series that never ends.
QDateTime endlessFinish();

// An RRULE value: FREQ, INTERVAL, BYDAY (with ordinals), BYMONTHDAY, BYMONTH, COUNT, UNTIL.
struct RecurrenceRule {
    enum Frequency { Daily, Weekly, Monthly, Yearly };
    struct WeekDay {
        int ordinal = 0;  // 0: every such day; 1..5 / -1..-5 within the month (or year)
        int day = 1;      // Qt::DayOfWeek, 1 Monday .. 7 Sunday
        bool operator==(const WeekDay &o) const { return ordinal == o.ordinal && day == o.day; }
    };
    Frequency frequency = Weekly;
    int interval = 1;
    QList<WeekDay> byDay;
    QList<int> byMonthDay;  // 1..31, -1..-31 from the month's end
    QList<int> byMonth;     // 1..12
    int count = 0;          // 0: no count; at most kMaxCount
    static constexpr int kMaxCount = 999;
    QDateTime until;        // invalid: no end date (a DATE value ends at that day's end)

    bool endless() const { return count <= 0 && !until.isValid(); }
    bool operator==(const RecurrenceRule &o) const;

    // Raises std::runtime_error for a value that is not a rule of these parts, or one that
    // asks for more than can occur: a count above kMaxCount, a day's ordinal with a daily
    // or weekly frequency, beyond ±5 within a month or beyond ±53 within a year.
    static RecurrenceRule parse(const QString &text);
    QString toString() const;
    // In Spanish, for the person: "Cada 2 semanas: lunes y miércoles, 10 veces".
    QString describe() const;
};

// One occurrence of a series: its place (from 0) and its start.
// Whether the series has any occurrence at all ("the sixth Friday", "31 February" have
// none). Looks through one 400-year cycle of the calendar, after which every rule repeats.
bool hasOccurrence(const RecurrenceRule &rule, const QDateTime &first);

struct OccurrenceStart {
    int index;
    QDateTime start;
};

// The starts of the series that begins at `first`, in order, from index 0, of those whose
// start lies in [from, to) (every one when `to` is invalid and the rule ends). The start
// itself counts only when it matches the rule, as RFC 5545 readers take it.
QList<OccurrenceStart> occurrenceStarts(const RecurrenceRule &rule, const QDateTime &first,
                                        const QDateTime &from, const QDateTime &to);
// The start of the occurrence with that index; invalid when the series has none.
QDateTime occurrenceStart(const RecurrenceRule &rule, const QDateTime &first, int index);
// The index of the occurrence that starts at `start`; -1 when none does.
int occurrenceIndex(const RecurrenceRule &rule, const QDateTime &first, const QDateTime &start);

// Sets a pattern's actualStart and actualFinish from its rule (a single appointment's to
// its own start and finish).
void updateActualRange(Appointment &a);

// The appointments to show in [from, to): single ones and each pattern's occurrences,
// deleted occurrences left out and changed ones in their place. `stored` holds rows as
// stored (every type); the result is ordered by start.
std::vector<Appointment> expandRange(const std::vector<Appointment> &stored, const QDateTime &from,
                                     const QDateTime &to);
// The occurrences of one pattern in [from, to), given its stored exceptions (changed and
// deleted occurrences, by recurrence index).
void expandPattern(const Appointment &pattern, const QMap<int, const Appointment *> &exceptions,
                   const QDateTime &from, const QDateTime &to, std::vector<Appointment> &out);

// The Spanish names of the busy states, in their order ("Libre", "Provisional", ...).
QStringList busyStateNames();

}  // namespace ui
