/*
 * Turns the agenda's settings rows into the values the scheduler applies, and builds the printed
 * agenda's rows. The settings helpers work only on texts and list positions, and LeeAjustesAgenda
 * combines them over one query row. LlenaAgendaImpresa runs two queries in turn on the same
 * db::Query. The first gives single appointments and changed occurrences. The second gives the
 * series, which it expands through ui::SchedulerStorage with MapaCamposAgenda's field map. It then
 * sorts all rows by start.
 */
#include "members/AjustesAgenda.h"

#include <QDateTime>
#include <algorithm>
#include <stdexcept>

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDataset.h"

const char *const kHoraInicioAnterior = "La hora de inicio debe ser anterior a la hora fin";

namespace {
// Single appointments and changed occurrences within the bounds, as the printed agenda
// always listed them; the series come from kSeries.
const char *const kCitas =
    " select a.Inicio, a.finish as Fin, a.caption as Motivo, a.location as Tipo_Visita from agendax a "
    " where codusuario = :codusuario and coalesce(a.tipe, 0) in (0, 2) and a.inicio >= :desde and a.finish <= :hasta"
    " order by a.inicio ";
// Rows of type 2 and 3 are taken whatever their dates, so every exception of a series is at hand
// when that series is expanded.
const char *const kSeries =
    "select * from agendax where codusuario = :codusuario and (tipe = 1 and actualstart <= :hasta and "
    "actualfinish >= :desde or tipe in (2, 3))";
}  // namespace

std::optional<QList<int>> DiasLaborablesAgenda(const QString &sabado, const QString &domingo)
{
    // Both texts are trimmed and upper-cased first, so " s" counts as "S". 'N','S' (Sunday without
    // Saturday) matches no case and gives nullopt.
    const QString s = sabado.trimmed().toUpper(), d = domingo.trimmed().toUpper();
    if (s == QLatin1String("N") && d == QLatin1String("N"))
        return QList<int>{1, 2, 3, 4, 5};
    if (s == QLatin1String("S") && d == QLatin1String("N"))
        return QList<int>{1, 2, 3, 4, 5, 6};
    if (s == QLatin1String("S") && d == QLatin1String("S"))
        return QList<int>{1, 2, 3, 4, 5, 6, 7};
    return std::nullopt;
}

QStringList HorasAgenda()
{
    QStringList horas;
    // From 360 to 1425 minutes in steps of 15: 72 entries, "06:00" to "23:45".
    for (int m = 6 * 60; m < 24 * 60; m += 15)
        horas << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    return horas;
}

QString CompruebaHorarioAgenda(int posicionInicio, int posicionFin)
{
    // A position of -1 (nothing chosen) fails, and so do equal positions, such as 0 and 0 ("06:00"
    // to "06:00").
    if (posicionInicio < 0 || posicionFin < 0 || posicionInicio >= posicionFin)
        return QString::fromUtf8(kHoraInicioAnterior);
    return {};
}

QTime HoraAgenda(const QString &texto)
{
    const QTime t = QTime::fromString(texto.trimmed(), QStringLiteral("HH:mm"));
    if (!t.isValid())
        throw std::runtime_error(QStringLiteral("'%1' no es una hora válida").arg(texto.trimmed()).toStdString());
    return t;
}

AjustesAgenda LeeAjustesAgenda(db::Query &q)
{
    AjustesAgenda a;
    a.dias = DiasLaborablesAgenda(q.fieldByName(QStringLiteral("SABADO")).asString(),
                                  q.fieldByName(QStringLiteral("DOMINGO")).asString());
    // A bad time throws before the function returns, so no partly read settings reach the caller.
    a.inicio = HoraAgenda(q.fieldByName(QStringLiteral("HORAINICIO")).asString());
    a.fin = HoraAgenda(q.fieldByName(QStringLiteral("HORAFIN")).asString());
    // A null INTERVALO or INTERVALO_CITAS keeps the struct's default of 30.
    if (!q.fieldByName(QStringLiteral("INTERVALO")).isNull())
        a.intervalo = q.fieldByName(QStringLiteral("INTERVALO")).asInteger();
    if (!q.fieldByName(QStringLiteral("INTERVALO_CITAS")).isNull())
        a.intervaloCitas = q.fieldByName(QStringLiteral("INTERVALO_CITAS")).asInteger();
    return a;
}

ui::SchedulerFieldMap MapaCamposAgenda()
{
    ui::SchedulerFieldMap m;
    m.id = QStringLiteral("ID");
    m.parentId = QStringLiteral("PARENTID");
    m.type = QStringLiteral("TIPE");
    m.start = QStringLiteral("INICIO");
    m.finish = QStringLiteral("FINISH");
    m.options = QStringLiteral("OPTIONS");
    m.caption = QStringLiteral("CAPTION");
    m.recurrenceIndex = QStringLiteral("RECURRENCEINDEX");
    m.recurrenceInfo = QStringLiteral("RECURRENCEINFO");
    m.resourceId = QStringLiteral("RESOURCEID");
    m.location = QStringLiteral("LOCATION");
    m.message = QStringLiteral("MENSAGE");
    m.reminderDate = QStringLiteral("REMINDERDATE");
    m.reminderMinutes = QStringLiteral("REMINDERMINUTES");
    m.state = QStringLiteral("STATE");
    m.labelColor = QStringLiteral("LABELCOLOR");
    m.actualStart = QStringLiteral("ACTUALSTART");
    m.actualFinish = QStringLiteral("ACTUALFINISH");
    m.custom.insert(QLatin1String(kCampoSincronizacion), QStringLiteral("SYNCIDFIELD"));
    return m;
}

QString TextoSeriesSinFin(const QDate &fin)
{
    return QStringLiteral("Las citas periódicas sin fecha de fin se listan hasta el %1.")
        .arg(fin.toString(QStringLiteral("dd/MM/yyyy")));
}

int LlenaAgendaImpresa(report::TableDataset &ds, const QString &usuario, const QDate &desde, const QDate &hasta,
                       const QDate &finSinFin, bool *cortada)
{
    const QDateTime inicio(desde, QTime(0, 0)), fin(hasta, QTime(23, 59));
    // Example: desde 1 March, hasta 31 March, finSinFin 15 March. Endless series are expanded only
    // to 15 March 23:59. An invalid finSinFin, or one not before hasta, leaves the full bound
    // `fin`.
    const QDateTime finSerieSinFin = finSinFin.isValid() && finSinFin < hasta ? QDateTime(finSinFin, QTime(23, 59)) : fin;
    // Reset first, so the flag reports only this call.
    if (cortada)
        *cortada = false;
    struct Fila {
        QDateTime inicio, fin;
        QString motivo, tipo;
    };
    std::vector<Fila> filas;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCitas));
    q.paramByName(QStringLiteral("CODUSUARIO")).setValue(usuario);
    q.paramByName(QStringLiteral("DESDE")).setValue(inicio);
    q.paramByName(QStringLiteral("HASTA")).setValue(fin);
    q.open();
    for (; !q.eof(); q.next())
        filas.push_back({q.fieldByName(QStringLiteral("INICIO")).asDateTime(), q.fieldByName(QStringLiteral("FIN")).asDateTime(),
                         q.fieldByName(QStringLiteral("MOTIVO")).asString(),
                         q.fieldByName(QStringLiteral("TIPO_VISITA")).asString()});
    q.close();

    // The series' occurrences within the bounds (changed ones came above, deleted ones go).
    q.setSql(QLatin1String(kSeries));
    q.paramByName(QStringLiteral("CODUSUARIO")).setValue(usuario);
    q.paramByName(QStringLiteral("DESDE")).setValue(inicio);
    q.paramByName(QStringLiteral("HASTA")).setValue(fin);
    q.open();
    ui::SchedulerStorage series(q, MapaCamposAgenda());
    series.load();
    // Exceptions are keyed by the id of their parent series and then by recurrence index. They
    // point into `series`, which lives until the function ends.
    QHash<int, QMap<int, const ui::Appointment *>> excepciones;
    for (const ui::Appointment &a : series.appointments())
        if (a.type != ui::AppointmentType::Pattern)
            excepciones[a.parentId.toInt()][a.recurrenceIndex] = &a;
    std::vector<ui::Appointment> ocurrencias;
    for (const ui::Appointment &a : series.appointments()) {
        if (a.type != ui::AppointmentType::Pattern)
            continue;
        // A series counts as endless when its actual finish reaches the scheduler's endless
        // marker.
        const bool sinFin = a.actualFinish >= ui::endlessFinish();
        const QDateTime hastaSerie = sinFin ? finSerieSinFin : fin;
        if (sinFin && cortada && hastaSerie < fin)
            *cortada = true;  // a series without end always goes on past the bound
        ui::expandPattern(a, excepciones.value(a.id.toInt()), inicio, hastaSerie.addSecs(1), ocurrencias);
    }
    for (const ui::Appointment &o : ocurrencias)
        if (o.type == ui::AppointmentType::Occurrence && o.start >= inicio && o.finish <= fin)
            filas.push_back({o.start, o.finish, o.caption, o.location});
    q.close();

    // A stable sort keeps rows with equal starts in the order they were read: single and changed
    // appointments first, then series occurrences.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila &x, const Fila &y) { return x.inicio < y.inicio; });
    ds.setFields({QStringLiteral("INICIO"), QStringLiteral("FIN"), QStringLiteral("MOTIVO"), QStringLiteral("TIPO_VISITA")});
    // The fields are set, then the old rows are cleared, so the dataset holds only this call's
    // rows.
    ds.clear();
    for (const Fila &f : filas)
        ds.addRow({f.inicio, f.fin, f.motivo, f.tipo});
    return int(filas.size());
}
