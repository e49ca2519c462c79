#pragma once
// The scheduler's appointment store over a db::Query: the query's rows read through a
// map of field names, every change written through the query itself (append or edit,
// post, delete), so the window's query events (new-record codes, apply and commit) run.
//
//     ui::SchedulerStorage storage(qryDatos, map);   // map: field names of the columns
//     qryDatos.open(); storage.load();
//     storage.post(appointment);                      // insert or update
//
// A pattern's occurrence rows go with it when it is deleted.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Callbacks.h"
#include "platform/ui/Appointment.h"

namespace db {
class Query;
}

namespace ui {

// The query's field for each part of an appointment; an empty name: not stored.
struct SchedulerFieldMap {
    QString id = QStringLiteral("ID"), parentId, type, start, finish, options, caption, recurrenceIndex,
            recurrenceInfo, resourceId, location, message, reminderDate, reminderMinutes, state, labelColor,
            actualStart, actualFinish;
    QHash<QString, QString> custom;  // custom field name -> query field
};

class SchedulerStorage {
public:
    SchedulerStorage(db::Query &query, SchedulerFieldMap map);

    db::Query &query() const { return q_; }
    const SchedulerFieldMap &fieldMap() const { return map_; }
    // The query field of a custom field; empty when there is none.
    QString customFieldName(const QString &custom) const { return map_.custom.value(custom); }

    // Reads every row of the open query (nothing when it is closed).
    void load();
    const std::vector<Appointment> &appointments() const { return items_; }
    const Appointment *find(const QVariant &id) const;

    // What to show in [from, to): single appointments and the occurrences of the series.
    std::vector<Appointment> inRange(const QDateTime &from, const QDateTime &to) const
    {
        return expandRange(items_, from, to);
    }

    // Writes the appointment: a new row when its id is NULL (the query's new-record event
    // gives the id), otherwise the row of its id. Its actual range is set first; the id is
    // set on return. Reads the rows again.
    void post(Appointment &a);
    // Deletes the row (a pattern with its occurrence rows).
    void remove(const Appointment &a);
    // One occurrence of a series: stored as a changed one, or deleted (a deleted-occurrence
    // row stands in for it).
    void changeOccurrence(Appointment occurrence);
    void deleteOccurrence(const Appointment &occurrence);

    // After the rows were read again (load).
    db::CallbackList<> changed;

private:
    void write(const Appointment &a);
    void removeRow(const QVariant &id);
    Appointment read(int row) const;

    db::Query &q_;
    SchedulerFieldMap map_;
    std::vector<Appointment> items_;
    QHash<QString, int> cols_;  // query column of each mapped field, -1 when missing
};

}  // namespace ui
