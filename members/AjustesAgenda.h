#pragma once
// The agenda's rules without widgets: the working days its settings give, the time lists
// of the settings window, the check of the working hours, the scheduler's field map over
// AGENDAX and the rows of the printed agenda.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "platform/ui/SchedulerStorage.h"

namespace db {
class Query;
}
namespace report {
class TableDataset;
}

// The working days (Qt::DayOfWeek) of the settings' SABADO and DOMINGO: 'N','N' Monday
// to Friday; 'S','N' Monday to Saturday; 'S','S' every day; any other combination leaves
// them as they were (nullopt). LUNES to VIERNES do not change them.
std::optional<QList<int>> DiasLaborablesAgenda(const QString &sabado, const QString &domingo);

// The entries of the settings window's time lists: 06:00 to 23:45 in steps of 15 minutes.
QStringList HorasAgenda();
// The message when the start (by its position in the lists) is not before the end; empty
// when they are right.
QString CompruebaHorarioAgenda(int posicionInicio, int posicionFin);
extern const char *const kHoraInicioAnterior;  // "La hora de inicio debe ser anterior a la hora fin"

// The time of a settings text ("09:30"); raises std::runtime_error with the conversion
// error when it is no time of day.
QTime HoraAgenda(const QString &texto);

// The settings row as the agenda applies it.
struct AjustesAgenda {
    std::optional<QList<int>> dias;
    QTime inicio, fin;
    int intervalo = 30;       // time scale of the day view
    int intervaloCitas = 30;  // default length of a new appointment
};
// Reads the current row of the open settings query; raises as HoraAgenda does.
AjustesAgenda LeeAjustesAgenda(db::Query &q);

// The scheduler's storage fields on AGENDAX, with the custom field "SyncIDField".
ui::SchedulerFieldMap MapaCamposAgenda();
inline const char *const kCampoSincronizacion = "SyncIDField";

// Fills the printed agenda's dataset (INICIO, FIN, MOTIVO, TIPO_VISITA, by start) with the
// user's appointments from `desde` 00:00 to `hasta` 23:59: single ones and changed
// occurrences that lie within, and every occurrence of the series within; a series that
// never ends only up to `finSinFin` 23:59 when that is given and earlier (then *cortada is
// set when there is such a series). Returns the number of rows.
// The printed agenda's note when a series without end was listed only up to `fin`.
QString TextoSeriesSinFin(const QDate &fin);
int LlenaAgendaImpresa(report::TableDataset &ds, const QString &usuario, const QDate &desde, const QDate &hasta,
                       const QDate &finSinFin = QDate(), bool *cortada = nullptr);
