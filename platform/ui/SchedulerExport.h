#pragma once
// The scheduler's list exports: every stored appointment (single ones, series and their
// changed occurrences), with no date limit, named "Event 1", "Event 2", ... in the order
// given, then subject, start, end, all day, location, state, repetition and message.
// A failed write raises std::runtime_error and leaves no file (nor a cut one) behind.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/ui/Appointment.h"

namespace ui {

enum class ListExportFormat { Xlsx, Text, Html, Xml };

// The column titles of the exports.
QStringList appointmentListColumns();
// The cells of one appointment's row (its name first).
QStringList appointmentListRow(const Appointment &a, int number);
// The appointments the exports list, in order of start.
std::vector<Appointment> exportedAppointments(const std::vector<Appointment> &stored);

void exportAppointments(const std::vector<Appointment> &stored, const QString &file, ListExportFormat format);

[[noreturn]] void cannotWriteFile(const QString &file);

}  // namespace ui
