/*
 * Turns RFC 5545 repetition rules into dated occurrences: parse reads an RRULE value into a
 * RecurrenceRule, toString writes it back and describe phrases it in Spanish. forEachOccurrence is
 * the one walker. It asks periodDays for each period's candidate days, with monthDays and
 * weekDaysIn building a month's or year's days, then drops days before the first start, stops at
 * UNTIL or COUNT, and hands each start with its index to a visitor. hasOccurrence,
 * occurrenceStarts, occurrenceStart, occurrenceIndex and updateActualRange are visitors over that
 * walk. expandRange groups the changed and deleted rows by pattern and index, then calls
 * expandPattern for each pattern. All comparisons use localKey numbers.
 */
#include "platform/ui/Appointment.h"

#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace ui {

namespace {

// Indexed by Qt's day of week minus 1 (Monday first), the same index as kDayNames; parse and
// toString both depend on this order.
const char *const kDayCodes[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char *const kDayNames[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char *const kMonthNames[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                   "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
// Periods from a series' start beyond which no date falls before year 9999.
const qint64 kPeriodLimit[] = {3'000'000, 430'000, 100'000, 8'000};
// Indexed by ordinal minus 1, for ordinals 1 to 5 only.
const char *const kOrdinals[] = {"primer", "segundo", "tercer", "cuarto", "quinto"};

// Every rejection quotes the whole rule text, not just the failing part, and ends parsing by
// throwing.
[[noreturn]] void badRule(const QString &text)
{
    throw std::runtime_error(QStringLiteral("La regla de repetición \"%1\" no es válida").arg(text).toStdString());
}

// Any text that is not a whole integer, empty text included, rejects the whole rule.
int toInt(const QString &s, const QString &rule)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok)
        badRule(rule);
    return v;
}

// The UNTIL value: a DATE ends at that day's end; a UTC time is taken into local time.
QDateTime parseUntil(const QString &v, const QString &rule)
{
    // An eight-character value is the DATE form; its occurrences run until the last second of that
    // day.
    if (v.size() == 8) {
        const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            badRule(rule);
        return QDateTime(d, QTime(23, 59, 59));
    }
    // Otherwise a DATE-TIME: a value ending in Z is moved into local time, and any other is kept
    // as written.
    const QDateTime dt = parseIcalDateTime(v);
    if (!dt.isValid())
        badRule(rule);
    return dt;
}

// ["lunes", "martes", "jueves"] gives "lunes, martes y jueves"; a single name is returned alone,
// and no names give an empty text.
QString joinNames(const QStringList &names)
{
    if (names.size() <= 1)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + names.last();
}

// -1 is "último", 1 to 5 are words, and any other ordinal is written as its number followed by º.
QString ordinalName(int ordinal)
{
    if (ordinal == -1)
        return QStringLiteral("último");
    if (ordinal >= 1 && ordinal <= 5)
        return QString::fromUtf8(kOrdinals[ordinal - 1]);
    return QString::number(ordinal) + QStringLiteral("º");
}

// The dates of `wd` in [first, last], by the rule's ordinal (all of them for 0).
void weekDaysIn(const RecurrenceRule::WeekDay &wd, const QDate &first, const QDate &last, QList<QDate> &out)
{
    QList<QDate> all;
    // The first such weekday on or after `first`: if first is a Wednesday (3) and wd is Monday
    // (1), (1 - 3 + 7) % 7 = 5 days later.
    QDate d = first.addDays((wd.day - first.dayOfWeek() + 7) % 7);
    for (; d <= last; d = d.addDays(7))
        all.append(d);
    // A positive ordinal counts from the start of the range and a negative one from its end (-1 is
    // the last). An ordinal beyond the count, such as the fifth Friday of a four-Friday month,
    // adds nothing.
    if (wd.ordinal == 0)
        out.append(all);
    else if (wd.ordinal > 0 && wd.ordinal <= all.size())
        out.append(all[wd.ordinal - 1]);
    else if (wd.ordinal < 0 && -wd.ordinal <= all.size())
        out.append(all[all.size() + wd.ordinal]);
}

// Applies the BYMONTH, BYDAY and BYMONTHDAY filters to one day. BYDAY is matched by weekday only,
// since ordinals are resolved elsewhere.
bool dayMatches(const RecurrenceRule &r, const QDate &d)
{
    if (!r.byMonth.isEmpty() && !r.byMonth.contains(d.month()))
        return false;
    if (!r.byDay.isEmpty()) {
        const bool any = std::any_of(r.byDay.cbegin(), r.byDay.cend(),
                                     [&](const RecurrenceRule::WeekDay &w) { return w.day == d.dayOfWeek(); });
        if (!any)
            return false;
    }
    if (!r.byMonthDay.isEmpty()) {
        // The day counted back from the month's end: in a 31-day month, day 31 is -1 and day 30 is
        // -2.
        const int fromEnd = d.day() - d.daysInMonth() - 1;
        if (!r.byMonthDay.contains(d.day()) && !r.byMonthDay.contains(fromEnd))
            return false;
    }
    return true;
}

// The candidate days of one month of a monthly or yearly rule.
void monthDays(const RecurrenceRule &r, int year, int month, const QDate &first, QList<QDate> &out)
{
    const QDate start(year, month, 1);
    const QDate end(year, month, start.daysInMonth());
    // BYMONTHDAY takes precedence and BYDAY then only filters its days. Days the month lacks are
    // skipped, such as 31 in April or -31 in February.
    if (!r.byMonthDay.isEmpty()) {
        for (int md : r.byMonthDay) {
            // A negative day counts back from the end: -1 in a 28-day February gives 28 + (-1) + 1
            // = 28.
            const int day = md > 0 ? md : start.daysInMonth() + md + 1;
            if (day >= 1 && day <= start.daysInMonth()) {
                const QDate d(year, month, day);
                if (dayMatches(r, d))
                    out.append(d);
            }
        }
    } else if (!r.byDay.isEmpty()) {
        for (const auto &wd : r.byDay)
            weekDaysIn(wd, start, end, out);
    } else if (first.day() <= start.daysInMonth()) {
        out.append(QDate(year, month, first.day()));
    }
}

// The candidate days of the period `n` (0 is the period of `first`), in order.
QList<QDate> periodDays(const RecurrenceRule &r, const QDate &first, qint64 n)
{
    QList<QDate> out;
    // Periods are counted in units of the frequency, so period n lies n × interval days, weeks,
    // months or years after the first period.
    const qint64 step = n * r.interval;
    switch (r.frequency) {
    case RecurrenceRule::Daily: {
        const QDate d = first.addDays(step);
        if (dayMatches(r, d))
            out.append(d);
        break;
    }
    case RecurrenceRule::Weekly: {
        // Weeks run Monday to Sunday. If first is a Thursday (4), addDays(-3) reaches that week's
        // Monday, which is then moved on by whole weeks.
        const QDate monday = first.addDays(1 - first.dayOfWeek()).addDays(step * 7);
        if (r.byDay.isEmpty()) {
            out.append(monday.addDays(first.dayOfWeek() - 1));
        } else {
            for (const auto &wd : r.byDay)
                out.append(monday.addDays(wd.day - 1));
        }
        // A weekly rule is filtered only by BYMONTH; a day belonging to another month is removed.
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const QDate &d) { return !r.byMonth.isEmpty() && !r.byMonth.contains(d.month()); }),
                  out.end());
        break;
    }
    case RecurrenceRule::Monthly: {
        // The period's month is reached from the 1st so that addMonths never clamps the day;
        // monthDays then chooses the day.
        const QDate m = QDate(first.year(), first.month(), 1).addMonths(int(step));
        if (r.byMonth.isEmpty() || r.byMonth.contains(m.month()))
            monthDays(r, m.year(), m.month(), first, out);
        break;
    }
    case RecurrenceRule::Yearly: {
        const int year = first.year() + int(step);
        if (year > 9999)
            break;
        // With BYDAY alone, ordinals count within the whole year, so 20MO is the year's 20th
        // Monday. This is why parse allows up to 53 when no BYMONTH is given.
        if (r.byMonth.isEmpty() && !r.byDay.isEmpty() && r.byMonthDay.isEmpty()) {
            for (const auto &wd : r.byDay)
                weekDaysIn(wd, QDate(year, 1, 1), QDate(year, 12, 31), out);
        } else if (r.byMonth.isEmpty() && !r.byMonthDay.isEmpty()) {
            for (int month = 1; month <= 12; ++month)
                monthDays(r, year, month, first, out);
        } else {
            const QList<int> months = r.byMonth.isEmpty() ? QList<int>{first.month()} : r.byMonth;
            for (int month : months)
                monthDays(r, year, month, first, out);
        }
        break;
    }
    }
    // BYDAY and BYMONTHDAY lists may be unordered or repeat a day. The walker needs ascending,
    // distinct days for its indexes to count correctly.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The first period (from 1) that may hold a day on or after `day`, for a rule whose every
// period after the first holds the same number of occurrences (`perPeriod`): daily without
// filters, weekly without months. 0 for any other rule, whose periods must all be walked.
qint64 periodReaching(const RecurrenceRule &r, const QDate &first, const QDate &day, int &perPeriod)
{
    // Month filters make periods unequal, so no count can be derived for them and the caller must
    // walk every period.
    if (!day.isValid() || !r.byMonth.isEmpty() || !r.byMonthDay.isEmpty())
        return 0;
    qint64 daysPerPeriod = 0;
    QDate periodStart = first;
    if (r.frequency == RecurrenceRule::Daily && r.byDay.isEmpty()) {
        perPeriod = 1;
        daysPerPeriod = r.interval;
    } else if (r.frequency == RecurrenceRule::Weekly) {
        QList<int> days;
        for (const auto &wd : r.byDay)
            if (!days.contains(wd.day))
                days.append(wd.day);
        // Repeated weekdays in BYDAY count once, matching the duplicates that periodDays removes.
        perPeriod = days.isEmpty() ? 1 : int(days.size());
        daysPerPeriod = qint64(r.interval) * 7;
        periodStart = first.addDays(1 - first.dayOfWeek());
    } else {
        return 0;
    }
    // Periods wholly before `day` (their last day earlier than it) are skipped.
    const qint64 before = (periodStart.daysTo(day) - (r.frequency == RecurrenceRule::Daily ? 0 : 6)) / daysPerPeriod;
    // Daily, interval 2, `day` 10 days after first: 10 / 2 = 5, and periods 0 to 4 all end before
    // it. Weekly periods subtract their six extra days, which rounds down toward earlier periods.
    // A `day` before the start still yields period 1.
    return std::max<qint64>(1, before);
}

// Calls `visit` for each occurrence of the series in order until it returns false or the
// series ends. With `skipTo`, occurrences before that day may be left unvisited: a rule
// whose periods are alike jumps over them, counting them without building them.
void forEachOccurrence(const RecurrenceRule &r, const QDateTime &first,
                       const std::function<bool(int, const QDateTime &)> &visit, qint64 maxPeriods = -1,
                       const QDate &skipTo = QDate())
{
    // An invalid first start or a non-positive interval yields no occurrences at all.
    if (!first.isValid() || r.interval < 1)
        return;
    int index = 0;
    const QDate firstDay = first.date();
    const qint64 firstKey = localKey(first);
    const qint64 untilKey = r.until.isValid() ? localKey(r.until) : std::numeric_limits<qint64>::max();
    int perPeriod = 0;
    // Passing maxPeriods turns the jump off, so a bounded walk visits every period.
    const qint64 jumpTo = maxPeriods < 0 ? periodReaching(r, firstDay, skipTo, perPeriod) : 0;
    for (qint64 n = 0;; ++n) {
        // The jump happens only after period 0 has been walked. Period 0 may hold fewer
        // occurrences because its days before `first` are dropped, so perPeriod is exact only from
        // period 1 on.
        if (n == 1 && jumpTo > 1) {
            const qint64 skipped = std::min(jumpTo, kPeriodLimit[r.frequency] / r.interval + 1) - 1;
            // Weekly MO,WE starting on a Monday with jumpTo 5: period 0 gives indexes 0 and 1,
            // four periods are skipped, the index becomes 2 + 4 × 2 = 10 and n becomes 5.
            const qint64 reached = index + skipped * perPeriod;
            // If COUNT runs out within the skipped periods, no occurrence reaches `skipTo`.
            if (r.count > 0 && reached >= r.count)
                return;
            if (reached > std::numeric_limits<int>::max())
                return;
            index = int(reached);
            n += skipped;
        }
        const QList<QDate> days = periodDays(r, firstDay, n);
        for (const QDate &d : days) {
            // The same number localKey gives, built from the candidate day and the series' time of
            // day.
            const qint64 key = d.toJulianDay() * 86400000LL + first.time().msecsSinceStartOfDay();
            // Candidates before the first start, such as the Monday of a week that starts on a
            // Wednesday, are not occurrences and take no index.
            if (key < firstKey)
                continue;
            if (key > untilKey)
                return;
            if (!visit(index, QDateTime(d, first.time())))
                return;
            ++index;
            // COUNT and UNTIL may both be set; the walk ends at whichever comes first.
            if (r.count > 0 && index >= r.count)
                return;
        }
        // No series runs past year 9999.
        if (n * r.interval > kPeriodLimit[r.frequency] || (maxPeriods >= 0 && n >= maxPeriods))
            return;
    }
}

}  // namespace

QDateTime parseIcalDateTime(const QString &value, const QByteArray &tzid)
{
    QString t = value.trimmed();
    // A trailing Z marks UTC and is removed before the fixed-format parse.
    const bool utc = t.endsWith(u'Z');
    if (utc)
        t.chop(1);
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!dt.isValid())
        return dt;
    if (utc) {
        dt.setTimeSpec(Qt::UTC);
        return dt.toLocalTime();
    }
    // An unknown zone name leaves the value floating, as if no zone were given.
    if (!tzid.isEmpty()) {
        const QTimeZone tz(tzid);
        if (tz.isValid()) {
            dt.setTimeZone(tz);
            return dt.toLocalTime();
        }
    }
    return dt;
}

bool Appointment::meets(const QDateTime &from, const QDateTime &to) const
{
    const qint64 s = localKey(start), f = localKey(finish), a = localKey(from), b = localKey(to);
    // An appointment with an invalid start, or one starting at or after `to`, never meets the
    // range.
    if (!start.isValid() || s >= b)
        return false;
    // Otherwise it meets when it ends after `from`. One whose finish is at or before its start
    // counts only if it starts inside the range: start = finish = from passes through the second
    // test.
    return f > a || (s >= a && f <= s);
}

QDateTime endlessFinish() { return QDateTime(QDate(9999, 12, 31), QTime(0, 0)); }

bool RecurrenceRule::operator==(const RecurrenceRule &o) const
{
    return frequency == o.frequency && interval == o.interval && byDay == o.byDay && byMonthDay == o.byMonthDay &&
           byMonth == o.byMonth && count == o.count && until == o.until;
}

RecurrenceRule RecurrenceRule::parse(const QString &text)
{
    QString t = text.trimmed();
    // The "RRULE:" prefix is optional and case-insensitive. Keys and values are upper-cased, so
    // "freq=weekly" is accepted.
    if (t.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive))
        t = t.mid(6);
    RecurrenceRule r;
    bool hasFreq = false;
    for (const QString &part : t.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        // A part without '=' or with an empty key rejects the rule.
        if (eq <= 0)
            badRule(text);
        const QString key = part.left(eq).trimmed().toUpper();
        const QString value = part.mid(eq + 1).trimmed().toUpper();
        if (key == QLatin1String("FREQ")) {
            static const QStringList freqs{QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY"),
                                           QStringLiteral("YEARLY")};
            // The list's order matches the Frequency enum, so the index found is the enum value.
            const int f = int(freqs.indexOf(value));
            if (f < 0)
                badRule(text);
            r.frequency = Frequency(f);
            hasFreq = true;
        } else if (key == QLatin1String("INTERVAL")) {
            r.interval = toInt(value, text);
            if (r.interval < 1)
                badRule(text);
        } else if (key == QLatin1String("COUNT")) {
            r.count = toInt(value, text);
            if (r.count < 1)
                badRule(text);
        } else if (key == QLatin1String("UNTIL")) {
            r.until = parseUntil(value, text);
        } else if (key == QLatin1String("BYDAY")) {
            for (const QString &d : value.split(u',', Qt::SkipEmptyParts)) {
                WeekDay wd;
                // The last two characters are the weekday code and any text before them is the
                // ordinal, as in "-1FR".
                const QString code = d.right(2);
                int day = -1;
                for (int i = 0; i < 7; ++i)
                    if (code == QLatin1String(kDayCodes[i]))
                        day = i + 1;
                if (day < 0)
                    badRule(text);
                wd.day = day;
                const QString ord = d.left(d.size() - 2);
                if (!ord.isEmpty()) {
                    wd.ordinal = toInt(ord, text);
                    if (wd.ordinal == 0 || wd.ordinal < -53 || wd.ordinal > 53)
                        badRule(text);
                }
                r.byDay.append(wd);
            }
        } else if (key == QLatin1String("BYMONTHDAY")) {
            for (const QString &d : value.split(u',', Qt::SkipEmptyParts)) {
                const int v = toInt(d, text);
                if (v == 0 || v < -31 || v > 31)
                    badRule(text);
                r.byMonthDay.append(v);
            }
        } else if (key == QLatin1String("BYMONTH")) {
            for (const QString &d : value.split(u',', Qt::SkipEmptyParts)) {
                const int v = toInt(d, text);
                if (v < 1 || v > 12)
                    badRule(text);
                r.byMonth.append(v);
            }
        } else if (key == QLatin1String("WKST")) {
            // Only weeks starting on Monday are accepted, because periodDays always starts its
            // weeks on Monday.
            if (value != QLatin1String("MO"))
                badRule(text);
        } else {
            // Unknown keys are rejected rather than dropped, so toString can write back everything
            // the rule holds.
            badRule(text);
        }
    }
    if (!hasFreq || r.count > kMaxCount)
        badRule(text);
    for (const WeekDay &wd : r.byDay) {
        // The allowed ordinal bound: none for daily or weekly rules, 53 for yearly rules without
        // months, and 5 otherwise.
        const int limit = r.frequency == Daily || r.frequency == Weekly ? 0
                          : r.frequency == Yearly && r.byMonth.isEmpty() ? 53
                                                                          : 5;
        if (std::abs(wd.ordinal) > limit)
            badRule(text);
    }
    return r;
}

bool hasOccurrence(const RecurrenceRule &rule, const QDateTime &first)
{
    // The Gregorian calendar, weekdays included, repeats every 400 years.
    static const qint64 kCycle[] = {146097, 20871, 4800, 400};
    bool any = false;
    forEachOccurrence(rule, first, [&](int, const QDateTime &) {
        any = true;
        return false;
    }, kCycle[rule.frequency]);
    return any;
}

QString RecurrenceRule::toString() const
{
    static const char *const freqs[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    // Parts are written in a fixed order, and an interval of 1 is left out: interval 2 with MO,WE
    // gives "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE".
    QStringList parts{QStringLiteral("FREQ=") + QLatin1String(freqs[frequency])};
    if (interval > 1)
        parts << QStringLiteral("INTERVAL=%1").arg(interval);
    if (!byDay.isEmpty()) {
        QStringList days;
        for (const auto &wd : byDay)
            days << (wd.ordinal ? QString::number(wd.ordinal) : QString()) + QLatin1String(kDayCodes[wd.day - 1]);
        parts << QStringLiteral("BYDAY=") + days.join(u',');
    }
    auto numbers = [](const QList<int> &l) {
        QStringList s;
        for (int v : l)
            s << QString::number(v);
        return s.join(u',');
    };
    if (!byMonthDay.isEmpty())
        parts << QStringLiteral("BYMONTHDAY=") + numbers(byMonthDay);
    if (!byMonth.isEmpty())
        parts << QStringLiteral("BYMONTH=") + numbers(byMonth);
    if (count > 0)
        parts << QStringLiteral("COUNT=%1").arg(count);
    if (until.isValid())
        parts << QStringLiteral("UNTIL=") + until.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    return parts.join(u';');
}

QString RecurrenceRule::describe() const
{
    static const char *const units[][2] = {{"día", "días"}, {"semana", "semanas"}, {"mes", "meses"}, {"año", "años"}};
    static const char *const every[] = {"Cada día", "Cada semana", "Cada mes", "Cada año"};
    QString s = interval > 1 ? QStringLiteral("Cada %1 %2").arg(interval).arg(QString::fromUtf8(units[frequency][1]))
                             : QString::fromUtf8(every[frequency]);
    QStringList days;
    for (const auto &wd : byDay) {
        const QString name = QString::fromUtf8(kDayNames[wd.day - 1]);
        // A monthly rule with byDay {-1, 5} reads "Cada mes: el último viernes".
        days << (wd.ordinal ? QStringLiteral("el %1 %2").arg(ordinalName(wd.ordinal), name) : name);
    }
    QStringList monthDaysText;
    for (int d : byMonthDay)
        monthDaysText << (d > 0 ? QString::number(d) : QStringLiteral("%1 antes del último").arg(-d - 1));
    QStringList months;
    for (int m : byMonth)
        months << QString::fromUtf8(kMonthNames[m - 1]);
    if (!days.isEmpty())
        s += QStringLiteral(": ") + joinNames(days);
    if (!monthDaysText.isEmpty())
        s += (days.isEmpty() ? QStringLiteral(": el día ") : QStringLiteral(", el día ")) + joinNames(monthDaysText);
    if (!months.isEmpty())
        s += QStringLiteral(" de ") + joinNames(months);
    // COUNT is described in preference to UNTIL when both are set.
    if (count > 0)
        s += count == 1 ? QStringLiteral(", una vez") : QStringLiteral(", %1 veces").arg(count);
    else if (until.isValid())
        s += QStringLiteral(", hasta el ") + until.date().toString(QStringLiteral("dd/MM/yyyy"));
    return s;
}

QList<OccurrenceStart> occurrenceStarts(const RecurrenceRule &rule, const QDateTime &first, const QDateTime &from,
                                        const QDateTime &to)
{
    QList<OccurrenceStart> out;
    // Without an end on either side the result would be infinite, so nothing is returned.
    if (!to.isValid() && rule.endless())
        return out;
    const qint64 a = from.isValid() ? localKey(from) : std::numeric_limits<qint64>::min();
    const qint64 b = to.isValid() ? localKey(to) : std::numeric_limits<qint64>::max();
    // Only the range is built: the occurrences before it are counted, not walked, where the rule allows.
    forEachOccurrence(rule, first, [&](int index, const QDateTime &dt) {
        const qint64 k = localKey(dt);
        if (k >= b)
            return false;
        if (k >= a)
            out.append({index, dt});
        // Starts arrive in order, so the walk stops at the first one at or after `to`. The jump
        // aims at the day before from's date.
        return true;
    }, -1, from.isValid() ? from.date().addDays(-1) : QDate());
    return out;
}

QDateTime occurrenceStart(const RecurrenceRule &rule, const QDateTime &first, int index)
{
    QDateTime found;
    // A negative index matches nothing. The walk starts from the first occurrence and stops at the
    // index, or earlier if the series ends first.
    if (index < 0)
        return found;
    forEachOccurrence(rule, first, [&](int i, const QDateTime &dt) {
        if (i == index)
            found = dt;
        return i < index;
    });
    return found;
}

int occurrenceIndex(const RecurrenceRule &rule, const QDateTime &first, const QDateTime &start)
{
    int found = -1;
    const qint64 key = localKey(start);
    // The walk stops at the first start at or after `start`; the index is kept only on an exact
    // match.
    forEachOccurrence(rule, first, [&](int i, const QDateTime &dt) {
        if (localKey(dt) == key)
            found = i;
        return localKey(dt) < key;
    });
    return found;
}

void updateActualRange(Appointment &a)
{
    if (a.type != AppointmentType::Pattern) {
        a.actualStart = a.start;
        a.actualFinish = a.finish;
        return;
    }
    // An invalid stored rule throws here.
    const RecurrenceRule r = RecurrenceRule::parse(a.recurrence);
    const qint64 length = a.start.secsTo(a.finish);
    // A series ending by date is walked no further than one ending by count may run: past
    // that, its end date bounds its last occurrence (a far UNTIL would walk millions of days).
    QDateTime first, last;
    int seen = 0;
    forEachOccurrence(r, a.start, [&](int, const QDateTime &dt) {
        if (!first.isValid())
            first = dt;
        last = dt;
        // An endless rule needs only its first occurrence. Any other rule is walked for at most
        // kMaxCount + 1 occurrences, and only a series bounded by UNTIL can run past that, because
        // parse limits COUNT to kMaxCount.
        return !r.endless() && ++seen <= RecurrenceRule::kMaxCount;
    });
    a.actualStart = first.isValid() ? first : a.start;
    if (r.endless())
        a.actualFinish = endlessFinish();
    else if (seen > RecurrenceRule::kMaxCount && r.count <= 0)
        a.actualFinish = std::min(r.until, endlessFinish()).addSecs(std::max<qint64>(0, length));
    else
        a.actualFinish = (last.isValid() ? last : a.start).addSecs(length);
}

void expandPattern(const Appointment &pattern, const QMap<int, const Appointment *> &exceptions,
                   const QDateTime &from, const QDateTime &to, std::vector<Appointment> &out)
{
    const RecurrenceRule r = RecurrenceRule::parse(pattern.recurrence);
    // A finish before the start counts as a length of zero.
    const qint64 length = std::max<qint64>(0, pattern.start.secsTo(pattern.finish));
    // The search begins one length before `from`, so occurrences that started earlier but still
    // run into the range are found; meets then filters them exactly.
    for (const OccurrenceStart &o : occurrenceStarts(r, pattern.start, from.addSecs(-length), to)) {
        // Changed and deleted rows both suppress the generated occurrence at their index.
        if (exceptions.contains(o.index))
            continue;
        // Each occurrence is a copy of the pattern with no id, the pattern's id as its parent, its
        // own index and no rule.
        Appointment a = pattern;
        a.type = AppointmentType::Occurrence;
        a.id = QVariant();
        a.parentId = pattern.id;
        a.recurrenceIndex = o.index;
        a.recurrence.clear();
        a.start = o.start;
        a.finish = o.start.addSecs(length);
        if (a.meets(from, to))
            out.push_back(std::move(a));
    }
    // A changed row is shown from its own stored values, whatever index it replaces.
    for (const Appointment *e : exceptions)
        if (e->type == AppointmentType::ChangedOccurrence && e->meets(from, to))
            out.push_back(*e);
}

std::vector<Appointment> expandRange(const std::vector<Appointment> &stored, const QDateTime &from,
                                     const QDateTime &to)
{
    std::vector<Appointment> out;
    // Exceptions are keyed by the pattern id, then by recurrence index. The pointers refer into
    // `stored` and are used only during this call.
    QMap<int, QMap<int, const Appointment *>> exceptions;
    for (const Appointment &a : stored)
        if (a.type == AppointmentType::ChangedOccurrence || a.type == AppointmentType::DeletedOccurrence)
            exceptions[a.parentId.toInt()][a.recurrenceIndex] = &a;
    for (const Appointment &a : stored) {
        if (a.type == AppointmentType::Single) {
            if (a.meets(from, to))
                out.push_back(a);
        } else if (a.type == AppointmentType::Pattern) {
            // A pattern whose stored range lies wholly outside [from, to) is skipped, along with
            // its changed rows. One without a stored range is always expanded.
            if (a.actualStart.isValid() && a.actualFinish.isValid() &&
                (localKey(a.actualStart) >= localKey(to) || localKey(a.actualFinish) < localKey(from)))
                continue;
            expandPattern(a, exceptions.value(a.id.toInt()), from, to, out);
        }
    }
    // The stable sort keeps entries with equal starts in the order they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](const Appointment &x, const Appointment &y) { return localKey(x.start) < localKey(y.start); });
    return out;
}

QStringList busyStateNames()
{
    // Each name's position in the list equals its BusyState value.
    return {QStringLiteral("Libre"), QStringLiteral("Provisional"), QStringLiteral("Ocupado"),
            QStringLiteral("Fuera de la oficina")};
}

}  // namespace ui
