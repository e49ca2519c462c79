/*
 * Keeps a copy of a db::Query's rows as Appointment values and writes changes back through the
 * same query. load() fetches every row, rebuilds cols_ (the column index of each mapped field) and
 * reads each row that is not deleted into items_, then fires changed. post() locates or appends a
 * row, sets its fields through write(), posts it and reloads. remove and the occurrence helpers
 * are built on post and removeRow. Because load() clears and refills items_, pointers from find()
 * and references from appointments() do not survive any change.
 */
#include "platform/ui/SchedulerStorage.h"

#include <utility>

#include "platform/db/Query.h"

namespace ui {

namespace {

// An empty name (a part that is not stored) and a field the query lacks both give -1.
int col(db::Query &q, const QString &name)
{
    if (name.isEmpty())
        return -1;
    const db::Field *f = q.findField(name);
    return f ? f->index() : -1;
}

// Blob values are decoded as UTF-8, matching write(), which stores the recurrence as UTF-8 bytes.
QString textOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return db::value::toString(v);
}

}  // namespace

SchedulerStorage::SchedulerStorage(db::Query &query, SchedulerFieldMap map) : q_(query), map_(std::move(map)) {}

Appointment SchedulerStorage::read(int row) const
{
    Appointment a;
    // An unmapped or missing column gives an invalid QVariant instead of a read.
    auto v = [&](const QString &name) -> QVariant {
        const int c = cols_.value(name, -1);
        return c < 0 ? QVariant() : q_.value(row, c);
    };
    a.id = v(map_.id);
    a.parentId = v(map_.parentId);
    a.type = AppointmentType(db::value::toInteger(v(map_.type)));
    a.start = db::value::toDateTime(v(map_.start));
    a.finish = db::value::toDateTime(v(map_.finish));
    a.options = db::value::toInteger(v(map_.options));
    a.caption = textOf(v(map_.caption));
    const QVariant index = v(map_.recurrenceIndex);
    // A NULL index reads as -1, the value write() stores as NULL.
    a.recurrenceIndex = index.isValid() && !index.isNull() ? db::value::toInteger(index) : -1;
    a.recurrence = textOf(v(map_.recurrenceInfo));
    a.location = textOf(v(map_.location));
    a.message = textOf(v(map_.message));
    a.reminderDate = v(map_.reminderDate);
    a.reminderMinutes = v(map_.reminderMinutes);
    const QVariant state = v(map_.state);
    // A NULL state reads as Busy.
    a.state = state.isValid() && !state.isNull() ? db::value::toInteger(state) : int(BusyState::Busy);
    a.labelColor = quint32(db::value::toInt64(v(map_.labelColor)));
    a.actualStart = db::value::toDateTime(v(map_.actualStart));
    a.actualFinish = db::value::toDateTime(v(map_.actualFinish));
    for (auto it = map_.custom.cbegin(); it != map_.custom.cend(); ++it) {
        // Custom byte arrays become strings; any other value is kept as it is.
        const QVariant c = v(it.value());
        a.custom.insert(it.key(), c.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(c.toByteArray())) : c);
    }
    return a;
}

void SchedulerStorage::load()
{
    // Cleared even when the query is closed, so a closed query leaves an empty list and changed
    // still fires.
    items_.clear();
    if (q_.isOpen()) {
        // Every row is fetched first, so fetchedCount covers the whole result. resourceId is never
        // read; write() only clears it.
        q_.fetchAll();
        cols_.clear();
        for (const QString &name : {map_.id, map_.parentId, map_.type, map_.start, map_.finish, map_.options,
                                    map_.caption, map_.recurrenceIndex, map_.recurrenceInfo, map_.location,
                                    map_.message, map_.reminderDate, map_.reminderMinutes, map_.state,
                                    map_.labelColor, map_.actualStart, map_.actualFinish})
            cols_.insert(name, col(q_, name));
        for (const QString &name : map_.custom)
            cols_.insert(name, col(q_, name));
        const int n = q_.fetchedCount();
        items_.reserve(size_t(n));
        for (int row = 0; row < n; ++row)
            if (q_.rowStatus(row) != db::UpdateStatus::Deleted)
                items_.push_back(read(row));
    }
    changed();
}

const Appointment *SchedulerStorage::find(const QVariant &id) const
{
    if (!id.isValid() || id.isNull())
        return nullptr;
    for (const Appointment &a : items_)
        if (a.id.toInt() == id.toInt())
            return &a;
    return nullptr;
}

void SchedulerStorage::write(const Appointment &a)
{
    // Empty names and fields the query lacks are skipped silently.
    auto set = [&](const QString &name, const QVariant &value) {
        if (!name.isEmpty())
            if (db::Field *f = q_.findField(name))
                f->setValue(value);
    };
    // A recurrence index of -1 and an empty recurrence are stored as NULL, the recurrence goes in
    // as UTF-8 bytes, resourceId is always NULL and the label colour is written as a double.
    auto orNull = [](const QVariant &v, bool null) { return null ? QVariant() : v; };
    set(map_.parentId, a.parentId);
    set(map_.type, int(a.type));
    set(map_.start, a.start);
    set(map_.finish, a.finish);
    set(map_.options, a.options);
    set(map_.caption, a.caption);
    set(map_.recurrenceIndex, orNull(a.recurrenceIndex, a.recurrenceIndex < 0));
    set(map_.recurrenceInfo, orNull(a.recurrence.toUtf8(), a.recurrence.isEmpty()));
    set(map_.resourceId, QVariant());
    set(map_.location, a.location);
    set(map_.message, a.message);
    set(map_.reminderDate, a.reminderDate);
    set(map_.reminderMinutes, a.reminderMinutes);
    set(map_.state, a.state);
    set(map_.labelColor, double(a.labelColor));
    set(map_.actualStart, a.actualStart);
    set(map_.actualFinish, a.actualFinish);
    // Only the custom fields the appointment carries are written; the others keep the row's
    // values.
    for (auto it = map_.custom.cbegin(); it != map_.custom.cend(); ++it)
        if (a.custom.contains(it.key()))
            set(it.value(), a.custom.value(it.key()));
}

void SchedulerStorage::post(Appointment &a)
{
    // The actual range is set before writing, so the stored actual start and finish match the new
    // times.
    updateActualRange(a);
    if (a.id.isValid() && !a.id.isNull()) {
        if (!q_.locate(map_.id, a.id))
            throw std::runtime_error(QStringLiteral("La cita %1 ya no existe").arg(a.id.toInt()).toStdString());
        q_.edit();
    } else {
        q_.append();
    }
    write(a);
    // Read after write and before post: on append, the query's new-record event has filled the id
    // by now. The caller's appointment keeps it after the reload.
    a.id = q_.fieldByName(map_.id).value();
    q_.post();
    load();
}

void SchedulerStorage::removeRow(const QVariant &id)
{
    // An id with no row is ignored.
    if (q_.locate(map_.id, id))
        q_.deleteRecord();
}

void SchedulerStorage::remove(const Appointment &a)
{
    // A series takes its changed and deleted occurrence rows with it; they are deleted before the
    // pattern row, with one reload at the end.
    if (a.type == AppointmentType::Pattern) {
        QList<QVariant> occurrences;
        for (const Appointment &o : items_)
            if ((o.type == AppointmentType::ChangedOccurrence || o.type == AppointmentType::DeletedOccurrence) &&
                o.parentId.toInt() == a.id.toInt())
                occurrences.append(o.id);
        for (const QVariant &id : occurrences)
            removeRow(id);
    }
    removeRow(a.id);
    load();
}

void SchedulerStorage::changeOccurrence(Appointment occurrence)
{
    // A plain occurrence has no row of its own: it becomes a new ChangedOccurrence row by clearing
    // the id, so post appends. An already changed occurrence keeps its id and is edited in place.
    if (occurrence.type == AppointmentType::Occurrence) {
        occurrence.type = AppointmentType::ChangedOccurrence;
        occurrence.id = QVariant();
    }
    post(occurrence);
}

void SchedulerStorage::deleteOccurrence(const Appointment &occurrence)
{
    Appointment d = occurrence;
    // A plain occurrence gets a new DeletedOccurrence row; a changed occurrence keeps its id, so
    // its own row becomes the deleted marker.
    if (d.type == AppointmentType::Occurrence)
        d.id = QVariant();
    d.type = AppointmentType::DeletedOccurrence;
    post(d);
}

}  // namespace ui
