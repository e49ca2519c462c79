#pragma once
// The test clock: the dates fixtures and expectations take, all from today, so that no
// test ages. The suite also runs with the clock moved (scripts/pruebas_en_fecha.sh), and
// the program under test reads the same moved clock.
#include <QDate>
#include <QString>

namespace prueba {

// Today, as the program reads it.
QDate hoy();
// This year moved by `anios` (anio(-1): last year).
int anio(int anios = 0);
// Day `dia` of month `mes` of this year moved by `anios`; 29 February is the 28th in a
// common year.
QDate delAnio(int anios, int mes, int dia);
// A date as an SQL literal's text ("dd.MM.yyyy") and as a clerk types it ("dd/MM/yyyy").
QString enSql(const QDate &fecha);
QString tecleada(const QDate &fecha);

}  // namespace prueba
