#pragma once
// The agenda's exchange with calendar programs through iCalendar (.ics, RFC 5545) files,
// paired by the events' UID, which the appointment keeps in a custom field of the storage
// (the sync field). Times are written floating (local); UTC and TZID times are read into
// local time; all-day appointments are DATE values; a series carries its RRULE, its
// deleted occurrences as EXDATE and its changed ones as events with a RECURRENCE-ID.
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

#include "platform/ui/Appointment.h"

namespace ui {

class SchedulerStorage;

// One VEVENT as read: the appointment's parts, its UID, EXDATEs and RECURRENCE-ID.
struct IcsEvent {
    QString uid;
    Appointment appointment;  // type Single or Pattern (with its RRULE)
    QList<QDateTime> exdates;
    QDateTime recurrenceId;   // valid for a changed occurrence of a series
};

// The events of a file; raises std::runtime_error when it cannot be read or is no calendar.
std::vector<IcsEvent> readIcsEvents(const QString &file);

// Updates the appointments whose sync field holds an event's UID and adds the others
// (with that UID); deletes nothing. Returns how many events it took.
int loadIcs(SchedulerStorage &storage, const QString &syncField, const QString &file);
// Writes the stored appointments into the file (created when missing): events whose UID is
// an appointment's are replaced, the others added, the file's other contents kept. An
// appointment without a UID gets a new one, stored in its sync field first.
void exportIcs(SchedulerStorage &storage, const QString &syncField, const QString &file);

}  // namespace ui
