/*
 * Turns the stored appointments into a list file in one of four formats. exportAppointments keeps
 * the single appointments, series and changed occurrences, sorts them by start and hands the list
 * to one writer per format. Every writer takes its header from appointmentListColumns and each row
 * from appointmentListRow, numbering rows from 1. The text, HTML and XML writers write into a
 * QSaveFile that replaces the target only on commit. The XLSX writer fills an os::PendingFile path
 * and commits it only after the workbook closed without error; every failure goes through
 * cannotWriteFile, which throws std::runtime_error.
 */
#include "platform/ui/SchedulerExport.h"

#include "platform/os/PendingFile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <xlsxwriter.h>

namespace ui {

namespace {

// All-day appointments show the date alone; the others add the hours and minutes.
QString dateTimeText(const QDateTime &dt, bool allDay)
{
    return dt.toString(allDay ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm"));
}

// QSaveFile commits a file whose last buffered write failed unless the flush is checked.
void commit(QSaveFile &f, const QString &file)
{
    if (!f.flush() || !f.commit())
        cannotWriteFile(file);
}

void writeText(const std::vector<Appointment> &list, const QString &file, bool html)
{
    // QSaveFile writes to a temporary file, so the target stays untouched until commit() succeeds.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        cannotWriteFile(file);
    QString out;
    if (html) {
        out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Agenda</title></head>\n"
                             "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>");
        for (const QString &c : appointmentListColumns())
            out += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
        out += QStringLiteral("</tr>\n");
    } else {
        out = appointmentListColumns().join(u'\t') + QStringLiteral("\r\n");
    }
    // The header goes out first, then each row is encoded and written as soon as it is built, so
    // only one row's text is held at a time.
    f.write(out.toUtf8());
    int n = 0;
    for (const Appointment &a : list) {
        // ++n numbers the rows from 1 in sorted order, so the earliest start becomes "Event 1".
        QStringList cells = appointmentListRow(a, ++n);
        if (html) {
            out = QStringLiteral("<tr>");
            // Each cell is escaped before its line breaks become "<br>", so the tags added here
            // are not escaped themselves.
            for (const QString &c : cells)
                out += QStringLiteral("<td>") + c.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                       QStringLiteral("</td>");
            out += QStringLiteral("</tr>\n");
        } else {
            // Tabs and line breaks inside a cell become spaces, so each appointment stays on one
            // tab-separated line. "\r\n" is replaced before "\n", so a CRLF becomes one space, not
            // two.
            for (QString &c : cells)
                c.replace(u'\t', u' ').replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
            out = cells.join(u'\t') + QStringLiteral("\r\n");
        }
        f.write(out.toUtf8());
    }
    if (html)
        f.write("</table>\n</body></html>\n");
    commit(f, file);
}

void writeXml(const std::vector<Appointment> &list, const QString &file)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        cannotWriteFile(file);
    // Indexed by cell position: one tag per column of appointmentListColumns, in the same order,
    // nine in all.
    static const char *const tags[] = {"Nombre", "Asunto", "Inicio", "Fin", "TodoElDia",
                                       "Lugar", "Estado", "Repeticion", "Mensaje"};
    QXmlStreamWriter x(&f);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("Citas"));
    int n = 0;
    for (const Appointment &a : list) {
        const QStringList cells = appointmentListRow(a, ++n);
        x.writeStartElement(QStringLiteral("Cita"));
        for (int i = 0; i < cells.size(); ++i)
            x.writeTextElement(QLatin1String(tags[i]), cells[i]);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    // A stream error throws before commit, and the uncommitted save file is discarded.
    if (x.hasError())
        cannotWriteFile(file);
    commit(f, file);
}

void writeXlsx(const std::vector<Appointment> &list, const QString &file)
{
    // An empty pending path is treated like a workbook that cannot be created.
    os::PendingFile part(file);
    const QByteArray name = QFile::encodeName(part.path());
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row as it goes, so rows must be written
    // in increasing order: the header at row 0, then rows 1, 2, … from the loop.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = part.path().isEmpty() ? nullptr : workbook_new_opt(name.constData(), &options);
    if (!wb)
        cannotWriteFile(file);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Agenda");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    const QStringList columns = appointmentListColumns();
    // One width per column index, matching the nine columns.
    static const double widths[] = {10, 36, 17, 17, 11, 24, 18, 36, 50};
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), columns[c].toUtf8().constData(), bold);
    }
    int n = 0;
    for (const Appointment &a : list) {
        const QStringList cells = appointmentListRow(a, ++n);
        for (int c = 0; c < cells.size(); ++c)
            worksheet_write_string(ws, lxw_row_t(n), lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
    }
    // workbook_close writes out and frees the workbook; the pending file is committed only if that
    // close succeeded.
    if (workbook_close(wb) != LXW_NO_ERROR || !part.commit())
        cannotWriteFile(file);
}

}  // namespace

void cannotWriteFile(const QString &file)
{
    throw std::runtime_error(QStringLiteral("No se puede escribir el fichero \"%1\"").arg(file).toStdString());
}

QStringList appointmentListColumns()
{
    return {QStringLiteral("Nombre"), QStringLiteral("Asunto"), QStringLiteral("Inicio"),
            QStringLiteral("Fin"), QStringLiteral("Todo el día"), QStringLiteral("Lugar"),
            QStringLiteral("Estado"), QStringLiteral("Repetición"), QStringLiteral("Mensaje")};
}

QStringList appointmentListRow(const Appointment &a, int number)
{
    QString repetition;
    if (a.type == AppointmentType::Pattern) {
        // A recurrence text that cannot be parsed is shown raw instead of failing the export.
        try {
            repetition = RecurrenceRule::parse(a.recurrence).describe();
        } catch (const std::runtime_error &) {
            repetition = a.recurrence;
        }
    } else if (a.type == AppointmentType::ChangedOccurrence) {
        repetition = QStringLiteral("Repetición cambiada");
    }
    const QStringList states = busyStateNames();
    // An all-day appointment ends at the start of the day after its last one.
    const QDateTime end = a.allDay() && a.finish > a.start ? a.finish.addDays(-1) : a.finish;
    return {QStringLiteral("Event %1").arg(number),
            a.caption,
            dateTimeText(a.start, a.allDay()),
            dateTimeText(end, a.allDay()),
            a.allDay() ? QStringLiteral("Sí") : QStringLiteral("No"),
            a.location,
            a.state >= 0 && a.state < states.size() ? states[a.state] : QString(),
            repetition,
            a.message};
}

std::vector<Appointment> exportedAppointments(const std::vector<Appointment> &stored)
{
    std::vector<Appointment> out;
    // Any other type, such as plain or deleted occurrences, is left out.
    for (const Appointment &a : stored)
        if (a.type == AppointmentType::Single || a.type == AppointmentType::Pattern ||
            a.type == AppointmentType::ChangedOccurrence)
            out.push_back(a);
    // stable_sort keeps the stored order among equal starts, so the numbering is repeatable.
    std::stable_sort(out.begin(), out.end(), [](const Appointment &x, const Appointment &y) { return x.start < y.start; });
    return out;
}

void exportAppointments(const std::vector<Appointment> &stored, const QString &file, ListExportFormat format)
{
    const std::vector<Appointment> list = exportedAppointments(stored);
    switch (format) {
    case ListExportFormat::Xlsx:
        writeXlsx(list, file);
        break;
    case ListExportFormat::Text:
        writeText(list, file, false);
        break;
    case ListExportFormat::Html:
        writeText(list, file, true);
        break;
    case ListExportFormat::Xml:
        writeXml(list, file);
        break;
    }
}

}  // namespace ui
