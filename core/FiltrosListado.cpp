/*
 * Builds the SQL conditions and bound values of listing filters (name, date and account ranges)
 * and the date checks behind them. Each builder returns a CondicionSql whose texto names
 * parameters and whose parametros hold their values. The caller appends texto to its SQL and then
 * calls PonParametros on the query. Empty date bounds are replaced by a fixed start or a far-off
 * end.
 */
#include "core/FiltrosListado.h"

#include <QDateTime>

#include "core/frmMensajes.h"
#include "platform/db/Query.h"

void CondicionSql::PonParametros(db::Query &q) const
{
    // Each pair sets its parameter by name, in the order they were appended.
    for (const auto &[nombre, valor] : parametros)
        q.paramByName(nombre).setValue(valor);
}

CondicionSql RangoNombres(const QString &columna, const QString &desde, const QString &hasta,
                          const QString &paramDesde, const QString &paramHasta, int ancho,
                          bool igualesSoloEse)
{
    const QString d = desde.trimmed().left(ancho);
    const QString h = hasta.trimmed().left(ancho);
    CondicionSql c;
    // Example: desde "PEREZ" and hasta " PEREZ " both become "PEREZ", giving "COLUMNA = :DESDE"
    // with the unpadded "PEREZ".
    if (igualesSoloEse && !d.isEmpty() && d == h) {
        c.texto = QStringLiteral("%1 = :%2").arg(columna, paramDesde);
        c.parametros.append({paramDesde, d});
        return c;
    }
    QStringList partes;
    if (!d.isEmpty()) {
        partes << QStringLiteral("%1 >= :%2").arg(columna, paramDesde);
        // The lower bound is padded with blanks to the column width: "AB" with ancho 5 becomes "AB
        // ".
        c.parametros.append({paramDesde, d.leftJustified(ancho, u' ')});
    }
    if (!h.isEmpty()) {
        // A name that begins with the bound sorts after it; STARTING WITH takes it too.
        partes << QStringLiteral("(%1 <= :%2 OR %1 STARTING WITH :%2)").arg(columna, paramHasta);
        c.parametros.append({paramHasta, h});
    }
    // With both bounds empty there are no parts, and the empty texto means no condition.
    c.texto = partes.join(QStringLiteral(" AND "));
    return c;
}

bool FechaFiltroVacia(const QDate &fecha)
{
    // Day 100 counted from 30.12.1899 is 09.04.1900; any earlier date counts as a cleared edit.
    return !fecha.isValid() || fecha < QDate(1899, 12, 30).addDays(100);
}

namespace {
QString Literal(const QDate &f)
{
    return QLatin1Char('\'') + f.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}
}  // namespace

QDate FechaDesde(const QDate &fecha)
{
    return FechaFiltroVacia(fecha) ? QDate(1900, 1, 1) : fecha;
}

QDate FechaHasta(const QDate &fecha, const QDate &hoy)
{
    // 18250 days is about fifty years after hoy.
    return FechaFiltroVacia(fecha) ? hoy.addDays(18250) : fecha;
}

QString LiteralFechaDesde(const QDate &fecha)
{
    return Literal(FechaDesde(fecha));
}

QString LiteralFechaHasta(const QDate &fecha, const QDate &hoy)
{
    return Literal(FechaHasta(fecha, hoy));
}

CondicionSql RangoFechas(const QString &columna, const QDate &desde, const QDate &hasta, const QString &paramDesde,
                         const QString &paramHasta, const QDate &hoy)
{
    // A stored date may carry a time of day: the end is the start of the next day.
    CondicionSql c;
    c.texto = QStringLiteral("%1 >= :%2 AND %1 < :%3").arg(columna, paramDesde, paramHasta);
    c.parametros.append({paramDesde, QDateTime(FechaDesde(desde), QTime(0, 0))});
    // Example: hasta 31.03 gives the parameter 01.04 00:00, and the strict < keeps every time of
    // day on 31.03.
    c.parametros.append({paramHasta, QDateTime(FechaHasta(hasta, hoy).addDays(1), QTime(0, 0))});
    return c;
}

CondicionSql RangoCuentas(const QString &columna, const QString &desde, const QString &hasta,
                          const QString &paramDesde, const QString &paramHasta, int ancho)
{
    CondicionSql c;
    c.texto = QStringLiteral("%1 >= :%2 AND %1 <= :%3").arg(columna, paramDesde, paramHasta);
    c.parametros.append({paramDesde, desde.trimmed().left(ancho).leftJustified(ancho, QLatin1Char(' '))});
    // Example: "43" with ancho 7 gives "43     " to "4399999".
    c.parametros.append({paramHasta, hasta.trimmed().left(ancho).leftJustified(ancho, QLatin1Char('9'))});
    return c;
}

bool FechasEnOrden(const QDate &desde, const QDate &hasta)
{
    // A date that is empty never puts the pair out of order.
    return FechaFiltroVacia(desde) || FechaFiltroVacia(hasta) || hasta >= desde;
}

bool CompruebaFechasListado(const QDate &desde, const QDate &hasta)
{
    if (FechasEnOrden(desde, hasta))
        return true;
    MuestraMensaje(QStringLiteral("La fecha incio debe ser menor o igual que la fecha hasta"), mtError, mbOK);
    return false;
}
