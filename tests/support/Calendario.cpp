/*
 * Computes test dates from today's date and formats them; delAnio clamps the day, so day 31 of
 * April becomes 30 April.
 */
#include "support/Calendario.h"

namespace prueba {

QDate hoy() { return QDate::currentDate(); }

int anio(int anios) { return hoy().year() + anios; }

QDate delAnio(int anios, int mes, int dia)
{
    const int a = anio(anios);
    return QDate(a, mes, qMin(dia, QDate(a, mes, 1).daysInMonth()));
}

QString enSql(const QDate &fecha) { return fecha.toString(QStringLiteral("dd.MM.yyyy")); }

QString tecleada(const QDate &fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace prueba
