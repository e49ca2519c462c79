#include "core/FiltrosListado.h"

#include "platform/db/Query.h"

void CondicionSql::PonParametros(db::Query &q) const
{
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
    if (igualesSoloEse && !d.isEmpty() && d == h) {
        c.texto = QStringLiteral("%1 = :%2").arg(columna, paramDesde);
        c.parametros.append({paramDesde, d});
        return c;
    }
    QStringList partes;
    if (!d.isEmpty()) {
        partes << QStringLiteral("%1 >= :%2").arg(columna, paramDesde);
        c.parametros.append({paramDesde, d.leftJustified(ancho, u' ')});
    }
    if (!h.isEmpty()) {
        // A name that begins with the bound sorts after it; STARTING WITH takes it too.
        partes << QStringLiteral("(%1 <= :%2 OR %1 STARTING WITH :%2)").arg(columna, paramHasta);
        c.parametros.append({paramHasta, h});
    }
    c.texto = partes.join(QStringLiteral(" AND "));
    return c;
}

bool FechaFiltroVacia(const QDate &fecha)
{
    return !fecha.isValid() || fecha < QDate(1899, 12, 30).addDays(100);
}

namespace {
QString Literal(const QDate &f)
{
    return QLatin1Char('\'') + f.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}
}  // namespace

QString LiteralFechaDesde(const QDate &fecha)
{
    return Literal(FechaFiltroVacia(fecha) ? QDate(1900, 1, 1) : fecha);
}

QString LiteralFechaHasta(const QDate &fecha, const QDate &hoy)
{
    return Literal(FechaFiltroVacia(fecha) ? hoy.addDays(18250) : fecha);
}
