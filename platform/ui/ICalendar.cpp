/*
 * Reads and writes iCalendar files for the scheduler storage. On reading, unfold joins folded
 * lines, parseLine splits each into name, parameters and value, and splitCalendar groups the
 * top-level components by BEGIN/END depth. eventOf then turns each VEVENT into an IcsEvent.
 * loadIcs posts those into SchedulerStorage, matched by the UID kept in the sync field: series and
 * single events first, changed occurrences after. exportIcs gives UIDs to appointments that lack
 * one, re-reads the existing file to keep what is not its own, builds each event with eventLines,
 * and writes every line folded through QSaveFile.
 */
#include "platform/ui/ICalendar.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <stdexcept>

#include "platform/ui/SchedulerExport.h"
#include "platform/ui/SchedulerStorage.h"

namespace ui {

namespace {

// name is upper-cased. Parameter keys are upper-cased and their values have any surrounding quotes
// removed. A repeated key keeps its last value.
struct ContentLine {
    QString name;
    QHash<QString, QString> params;
    QString value;
};

[[noreturn]] void notCalendar(const QString &file)
{
    throw std::runtime_error(QStringLiteral("El fichero \"%1\" no es un calendario iCalendar").arg(file).toStdString());
}

// The file's logical lines: CRLF or LF ends, folded lines joined.
QStringList unfold(const QByteArray &bytes)
{
    QStringList lines;
    // Splitting on LF and chopping a trailing CR accepts both CRLF and bare LF files. A line
    // opening with a space or tab continues the previous one without that first character, so
    // "SUMMARY:ab" followed by " cd" becomes "SUMMARY:abcd". Empty lines are dropped.
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString l = QString::fromUtf8(raw);
        if ((l.startsWith(u' ') || l.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += l.mid(1);
        else if (!l.isEmpty())
            lines.append(l);
    }
    return lines;
}

ContentLine parseLine(const QString &l)
{
    ContentLine c;
    // A colon inside a quoted parameter value, as in TZID="a:b", is not taken as the start of the
    // value. A line with no colon gets an empty value.
    bool quoted = false;
    int colon = -1;
    for (int i = 0; i < l.size(); ++i) {
        if (l[i] == u'"')
            quoted = !quoted;
        else if (l[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    const QString head = colon < 0 ? l : l.left(colon);
    c.value = colon < 0 ? QString() : l.mid(colon + 1);
    const QStringList parts = head.split(u';');
    c.name = parts.first().trimmed().toUpper();
    for (int i = 1; i < parts.size(); ++i) {
        const int eq = parts[i].indexOf(u'=');
        // A part without '=', or one starting with '=', is dropped.
        if (eq > 0) {
            QString v = parts[i].mid(eq + 1);
            if (v.startsWith(u'"') && v.endsWith(u'"') && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            c.params.insert(parts[i].left(eq).toUpper(), v);
        }
    }
    return c;
}

QString unescape(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (int i = 0; i < v.size(); ++i) {
        // "\n" and "\N" become a newline. Any other escaped character stands for itself, so "\;"
        // gives ";" and "\\" gives "\". A lone backslash at the end is kept.
        if (v[i] == u'\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            out += (n == u'n' || n == u'N') ? QChar(u'\n') : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

QString escape(const QString &v)
{
    QString out;
    for (const QChar ch : v) {
        // The inverse of unescape for the characters the writer needs: backslash, semicolon and
        // comma get a backslash, a newline becomes "\n", and a CR is dropped, so CRLF text comes
        // out as a single "\n".
        if (ch == u'\\' || ch == u';' || ch == u',')
            out += u'\\', out += ch;
        else if (ch == u'\n')
            out += QStringLiteral("\\n");
        else if (ch != u'\r')
            out += ch;
    }
    return out;
}

// A DATE or DATE-TIME value in local time; `isDate` tells which it was.
QDateTime parseWhen(const QString &value, const QHash<QString, QString> &params, bool *isDate = nullptr)
{
    const QString v = value.trimmed();
    if (isDate)
        *isDate = false;
    // An 8-character value or VALUE=DATE is taken as a date at local midnight. Anything else, with
    // its TZID, goes to parseIcalDateTime.
    if (v.size() == 8 || params.value(QStringLiteral("VALUE")).compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0) {
        if (isDate)
            *isDate = true;
        return QDateTime(QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd")), QTime(0, 0));
    }
    return parseIcalDateTime(v, params.value(QStringLiteral("TZID")).toUtf8());
}

// A DURATION value ("PT1H30M", "P1D", "P2W") in seconds.
qint64 parseDuration(const QString &v)
{
    // "PT1H30M" gives 3600 + 1800 = 5400. "P2W" gives 2 × 604800 = 1209600. "-P1D" gives -86400. A
    // value the pattern does not match counts as 0.
    static const QRegularExpression re(QStringLiteral("^([+-])?P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const auto m = re.match(v.trimmed());
    if (!m.hasMatch())
        return 0;
    const qint64 s = m.captured(2).toLongLong() * 604800 + m.captured(3).toLongLong() * 86400 +
                     m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 + m.captured(6).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -s : s;
}

// The top-level components of a calendar, each with its raw lines, and the calendar's own
// property lines.
struct CalendarParts {
    QStringList properties;
    struct Component {
        QString kind;
        QString uid;
        QStringList lines;
    };
    QList<Component> components;
};

// Depth 1 is the calendar and depth 2 a top-level component. Nested components, such as alarms,
// stay among their parent's lines. Each component's lines include its own BEGIN and END lines. The
// first BEGIN must be VCALENDAR, and a file with no BEGIN at all is rejected too. Lines outside
// the calendar are ignored.
CalendarParts splitCalendar(const QByteArray &bytes, const QString &file)
{
    CalendarParts parts;
    const QStringList lines = unfold(bytes);
    int depth = 0;
    bool seen = false;
    for (const QString &l : lines) {
        const ContentLine c = parseLine(l);
        if (c.name == QLatin1String("BEGIN")) {
            ++depth;
            if (depth == 1) {
                if (c.value.compare(QLatin1String("VCALENDAR"), Qt::CaseInsensitive) != 0)
                    notCalendar(file);
                seen = true;
                continue;
            }
            if (depth == 2)
                parts.components.append({c.value.toUpper(), QString(), {}});
        }
        if (depth >= 2) {
            parts.components.last().lines.append(l);
            // Only the component's own UID is kept, not one from a nested component.
            if (depth == 2 && c.name == QLatin1String("UID"))
                parts.components.last().uid = c.value.trimmed();
        } else if (depth == 1 && c.name != QLatin1String("END") && c.name != QLatin1String("VERSION") &&
                   c.name != QLatin1String("PRODID")) {
            parts.properties.append(l);
        }
        if (c.name == QLatin1String("END"))
            --depth;
    }
    if (!seen)
        notCalendar(file);
    return parts;
}

IcsEvent eventOf(const QStringList &lines)
{
    IcsEvent e;
    Appointment &a = e.appointment;
    // Busy is the default. Later lines override earlier ones, so a STATUS, TRANSP or busy-status
    // line that comes later replaces the state set before.
    a.state = int(BusyState::Busy);
    bool dateStart = false, hasEnd = false;
    qint64 duration = -1;
    int depth = 0;
    for (const QString &l : lines) {
        const ContentLine c = parseLine(l);
        if (c.name == QLatin1String("BEGIN")) {
            ++depth;
            continue;
        }
        if (c.name == QLatin1String("END")) {
            --depth;
            continue;
        }
        // eventOf receives the component's BEGIN line too, so the event's own properties sit at
        // depth 1.
        if (depth != 1)
            continue;  // alarms and other inner components
        if (c.name == QLatin1String("UID"))
            e.uid = c.value.trimmed();
        else if (c.name == QLatin1String("SUMMARY"))
            a.caption = unescape(c.value);
        else if (c.name == QLatin1String("LOCATION"))
            a.location = unescape(c.value);
        else if (c.name == QLatin1String("DESCRIPTION"))
            a.message = unescape(c.value);
        else if (c.name == QLatin1String("DTSTART"))
            a.start = parseWhen(c.value, c.params, &dateStart);
        else if (c.name == QLatin1String("DTEND")) {
            a.finish = parseWhen(c.value, c.params);
            hasEnd = true;
        } else if (c.name == QLatin1String("DURATION"))
            duration = parseDuration(c.value);
        else if (c.name == QLatin1String("RRULE")) {
            a.type = AppointmentType::Pattern;
            // The rule is passed through RecurrenceRule, so the stored text is that class's own
            // form of it.
            a.recurrence = RecurrenceRule::parse(c.value).toString();
        } else if (c.name == QLatin1String("EXDATE")) {
            // One EXDATE line may list several comma-separated times, all read with the same
            // parameters.
            for (const QString &v : c.value.split(u',', Qt::SkipEmptyParts))
                e.exdates.append(parseWhen(v, c.params));
        } else if (c.name == QLatin1String("RECURRENCE-ID"))
            e.recurrenceId = parseWhen(c.value, c.params);
        else if (c.name == QLatin1String("STATUS") && c.value.trimmed().toUpper() == QLatin1String("TENTATIVE"))
            a.state = int(BusyState::Tentative);
        else if (c.name == QLatin1String("TRANSP") && c.value.trimmed().toUpper() == QLatin1String("TRANSPARENT"))
            a.state = int(BusyState::Free);
        else if (c.name == QLatin1String("X-MICROSOFT-CDO-BUSYSTATUS")) {
            // The position in this list is the stored state number, the same order as eventLines'
            // busy table. An unknown word leaves the state as it was.
            static const QStringList states{QStringLiteral("FREE"), QStringLiteral("TENTATIVE"),
                                            QStringLiteral("BUSY"), QStringLiteral("OOF")};
            const int s = int(states.indexOf(c.value.trimmed().toUpper()));
            if (s >= 0)
                a.state = s;
        }
    }
    a.setAllDay(dateStart);
    if (!hasEnd)
        a.finish = duration >= 0 ? a.start.addSecs(duration) : (dateStart ? a.start.addDays(1) : a.start);
    return e;
}

QString whenText(const QDateTime &dt, bool date)
{
    return dt.toString(date ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// Folds a content line at 75 octets, never inside a UTF-8 sequence.
void appendFolded(QByteArray &out, const QString &line)
{
    const QByteArray b = line.toUtf8();
    // The first line takes 75 octets. Continuation lines take 74, because the leading space counts
    // toward the limit.
    int start = 0, width = 75;
    while (b.size() - start > width) {
        int cut = start + width;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it
        // falls on the first byte of a character.
        while (cut > start && (uchar(b[cut]) & 0xC0) == 0x80)
            --cut;
        out += b.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        width = 74;
    }
    out += b.mid(start);
    out += "\r\n";
}

QStringList eventLines(const Appointment &a, const QString &uid, const QDateTime &recurrenceId,
                       const QList<QDateTime> &exdates, bool patternAllDay)
{
    // Indexed by the state number. States outside 0 to 3 get no busy-status line.
    static const char *const busy[] = {"FREE", "TENTATIVE", "BUSY", "OOF"};
    const bool date = a.allDay();
    const QString dateParam = date ? QStringLiteral(";VALUE=DATE") : QString();
    QStringList l{QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:") + uid,
                  QStringLiteral("DTSTAMP:") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))};
    if (recurrenceId.isValid())
        l << QStringLiteral("RECURRENCE-ID%1:%2").arg(patternAllDay ? QStringLiteral(";VALUE=DATE") : QString(),
                                                      whenText(recurrenceId, patternAllDay));
    l << QStringLiteral("DTSTART%1:%2").arg(dateParam, whenText(a.start, date));
    l << QStringLiteral("DTEND%1:%2").arg(dateParam, whenText(a.finish, date));
    l << QStringLiteral("SUMMARY:") + escape(a.caption);
    if (!a.location.isEmpty())
        l << QStringLiteral("LOCATION:") + escape(a.location);
    if (!a.message.isEmpty())
        l << QStringLiteral("DESCRIPTION:") + escape(a.message);
    if (a.state >= 0 && a.state <= 3)
        l << QStringLiteral("X-MICROSOFT-CDO-BUSYSTATUS:") + QLatin1String(busy[a.state]);
    l << (a.state == int(BusyState::Free) ? QStringLiteral("TRANSP:TRANSPARENT") : QStringLiteral("TRANSP:OPAQUE"));
    if (a.state == int(BusyState::Tentative))
        l << QStringLiteral("STATUS:TENTATIVE");
    if (a.type == AppointmentType::Pattern && !a.recurrence.isEmpty())
        l << QStringLiteral("RRULE:") + a.recurrence;
    // EXDATEs use this event's own date form, so an all-day series writes them as DATE values.
    for (const QDateTime &x : exdates)
        l << QStringLiteral("EXDATE%1:%2").arg(dateParam, whenText(x, date));
    l << QStringLiteral("END:VEVENT");
    return l;
}

QString syncOf(const Appointment &a, const QString &field) { return a.custom.value(field).toString().trimmed(); }

}  // namespace

// Only VEVENTs are returned. Events without a valid start are skipped.
std::vector<IcsEvent> readIcsEvents(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede abrir el fichero \"%1\"").arg(file).toStdString());
    const CalendarParts parts = splitCalendar(f.readAll(), file);
    std::vector<IcsEvent> events;
    for (const auto &c : parts.components)
        if (c.kind == QLatin1String("VEVENT")) {
            IcsEvent e = eventOf(c.lines);
            if (!e.appointment.start.isValid())
                continue;
            // A series that never occurs would be searched to year 9999 on every view.
            if (e.appointment.type == AppointmentType::Pattern
                && !hasOccurrence(RecurrenceRule::parse(e.appointment.recurrence), e.appointment.start))
                throw std::runtime_error(QStringLiteral("La regla de repetición \"%1\" del evento \"%2\" no da ninguna fecha")
                                             .arg(e.appointment.recurrence, e.appointment.caption)
                                             .toStdString());
            events.push_back(std::move(e));
        }
    return events;
}

int loadIcs(SchedulerStorage &storage, const QString &syncField, const QString &file)
{
    const std::vector<IcsEvent> events = readIcsEvents(file);
    // Only series and single appointments carry a UID. The first appointment whose sync field
    // matches wins.
    auto findByUid = [&](const QString &uid) -> const Appointment * {
        for (const Appointment &a : storage.appointments())
            if ((a.type == AppointmentType::Single || a.type == AppointmentType::Pattern) && syncOf(a, syncField) == uid)
                return &a;
        return nullptr;
    };
    int taken = 0;
    // The series and single events first, then the changed occurrences of the series.
    for (const IcsEvent &e : events) {
        // Changed occurrences wait for the second pass. Events without a UID are skipped, since
        // they could never be matched again.
        if (e.recurrenceId.isValid() || e.uid.isEmpty())
            continue;
        Appointment a;
        // Starting from the stored appointment keeps its id and the fields the file does not
        // carry, such as custom fields, so the post updates it instead of adding a copy.
        if (const Appointment *old = findByUid(e.uid))
            a = *old;
        a.type = e.appointment.type;
        a.recurrence = e.appointment.recurrence;
        a.start = e.appointment.start;
        a.finish = e.appointment.finish;
        a.setAllDay(e.appointment.allDay());
        a.caption = e.appointment.caption;
        a.location = e.appointment.location;
        a.message = e.appointment.message;
        a.state = e.appointment.state;
        a.custom.insert(syncField, e.uid);
        storage.post(a);
        ++taken;
        if (a.type != AppointmentType::Pattern)
            continue;
        const RecurrenceRule rule = RecurrenceRule::parse(a.recurrence);
        for (const QDateTime &x : e.exdates) {
            // An EXDATE that is not an occurrence of the rule gives a negative index and is
            // ignored.
            const int index = occurrenceIndex(rule, a.start, x);
            if (index < 0)
                continue;
            bool stored = false;
            for (const Appointment &o : storage.appointments())
                if ((o.type == AppointmentType::ChangedOccurrence || o.type == AppointmentType::DeletedOccurrence) &&
                    o.parentId.toInt() == a.id.toInt() && o.recurrenceIndex == index)
                    stored = true;
            // An occurrence that already has a changed or deleted record is left alone, so loading
            // the same file again does not repeat the deletion.
            if (stored)
                continue;
            Appointment d = a;
            d.id = QVariant();
            d.parentId = a.id;
            d.recurrenceIndex = index;
            d.recurrence.clear();
            d.custom.remove(syncField);
            // The deleted occurrence keeps the series' length: its end is the EXDATE plus
            // start-to-finish of the series.
            d.finish = x.addSecs(a.start.secsTo(a.finish));
            d.start = x;
            d.type = AppointmentType::Occurrence;
            storage.deleteOccurrence(d);
        }
    }
    // The first pass has already posted every series, so a changed occurrence can find a series
    // that the same file added.
    for (const IcsEvent &e : events) {
        if (!e.recurrenceId.isValid())
            continue;
        const Appointment *pattern = findByUid(e.uid);
        // A RECURRENCE-ID whose UID matches no stored series, or matches a single appointment, is
        // dropped.
        if (!pattern || pattern->type != AppointmentType::Pattern)
            continue;
        const int index = occurrenceIndex(RecurrenceRule::parse(pattern->recurrence), pattern->start, e.recurrenceId);
        if (index < 0)
            continue;
        Appointment c = e.appointment;
        c.type = AppointmentType::ChangedOccurrence;
        c.recurrence.clear();
        c.parentId = pattern->id;
        c.recurrenceIndex = index;
        c.labelColor = pattern->labelColor;
        // Reusing the id of a stored exception at the same index updates that record instead of
        // adding a second one for the same occurrence.
        for (const Appointment &o : storage.appointments())
            if (o.type != AppointmentType::Pattern && o.type != AppointmentType::Single &&
                o.parentId.toInt() == pattern->id.toInt() && o.recurrenceIndex == index)
                c.id = o.id;
        storage.post(c);
        ++taken;
    }
    return taken;
}

void exportIcs(SchedulerStorage &storage, const QString &syncField, const QString &file)
{
    // Every series and single appointment gets its UID first.
    QList<QVariant> missing;
    // The ids are gathered first and posted in a second loop, so nothing is posted while
    // appointments() is being walked.
    for (const Appointment &a : storage.appointments())
        if ((a.type == AppointmentType::Single || a.type == AppointmentType::Pattern) && syncOf(a, syncField).isEmpty())
            missing.append(a.id);
    for (const QVariant &id : missing) {
        Appointment a = *storage.find(id);
        a.custom.insert(syncField, QUuid::createUuid().toString(QUuid::WithoutBraces));
        storage.post(a);
    }

    CalendarParts parts;
    // A missing file leaves parts empty and the calendar is written new. An existing one is read
    // so its other contents survive.
    if (QFile::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("No se puede abrir el fichero \"%1\"").arg(file).toStdString());
        parts = splitCalendar(f.readAll(), file);
    }
    // Changed and deleted occurrences, grouped by the id of their series.
    QHash<int, QList<const Appointment *>> exceptions;
    for (const Appointment &a : storage.appointments())
        if (a.type == AppointmentType::ChangedOccurrence || a.type == AppointmentType::DeletedOccurrence)
            exceptions[a.parentId.toInt()].append(&a);
    QSet<QString> ours;
    QList<QStringList> written;
    for (const Appointment &a : storage.appointments()) {
        if (a.type != AppointmentType::Single && a.type != AppointmentType::Pattern)
            continue;
        const QString uid = syncOf(a, syncField);
        ours.insert(uid);
        QList<QDateTime> exdates;
        QList<QStringList> changed;
        if (a.type == AppointmentType::Pattern) {
            const RecurrenceRule rule = RecurrenceRule::parse(a.recurrence);
            for (const Appointment *e : exceptions.value(a.id.toInt())) {
                // The occurrence's original start comes from the rule. An index the rule no longer
                // reaches gives an invalid time, and that exception is not written.
                const QDateTime original = occurrenceStart(rule, a.start, e->recurrenceIndex);
                if (!original.isValid())
                    continue;
                if (e->type == AppointmentType::DeletedOccurrence)
                    exdates.append(original);
                else
                    changed.append(eventLines(*e, uid, original, {}, a.allDay()));
            }
        }
        written.append(eventLines(a, uid, {}, exdates, a.allDay()));
        written.append(changed);
    }

    QByteArray out;
    appendFolded(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendFolded(out, QStringLiteral("VERSION:2.0"));
    appendFolded(out, QStringLiteral("PRODID:-//Asociaciones//Agenda//ES"));
    for (const QString &p : parts.properties)
        appendFolded(out, p);
    // A file VEVENT whose UID is one of ours is replaced, and so are the old changed occurrences
    // that share that UID. Every other component is copied as it was read.
    for (const auto &c : parts.components)
        if (c.kind != QLatin1String("VEVENT") || !ours.contains(c.uid))
            for (const QString &l : c.lines)
                appendFolded(out, l);
    for (const QStringList &event : written)
        for (const QString &l : event)
            appendFolded(out, l);
    appendFolded(out, QStringLiteral("END:VCALENDAR"));

    // QSaveFile writes beside the file and replaces it only on commit, so a failed write leaves
    // the old calendar in place.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.flush() || !f.commit())
        cannotWriteFile(file);
}

}  // namespace ui
