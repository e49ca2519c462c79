#pragma once
// Text routines shared by every window: fixed-width filling, numeric and date tests,
// SQL text and colour names.
#include <QColor>
#include <QDate>
#include <QString>
#include <optional>

// Trims the text; fills it in front (RellenaIzquierda) or after it (RellenaDerecha) with
// `relleno` up to `ancho`; a longer text keeps its first `ancho` characters.
QString RellenaIzquierda(const QString &texto, int ancho, QChar relleno);
QString RellenaDerecha(const QString &texto, int ancho, QChar relleno);

int LongitudSinEspacios(const QString &texto);
QString Espacios(int n);

// Replaces every back quote and every double quote by a blank.
void QuitaComillas(QString &texto);

// The text without its control characters (NUL, the other C0 and C1 codes, DEL): typed
// into a filter, a NUL would end the SQL statement the filter's literal goes into.
QString SinCaracteresDeControl(const QString &texto);

// True when the text is a whole number that fits in 64 bits.
bool EsNumero(const QString &texto);

// The date of a text read as the date edits read it (ui::parseDate): day, month and a
// year of four digits or two; anything else is no date.
std::optional<QDate> TextoAFecha(const QString &texto);
bool EsFecha(const QString &texto);

// The SQL text with the clause put before its first "ORDER" (any case), a blank on each
// side; without "ORDER", the clause after a blank at the end.
QString InsertaAntesOrder(const QString &sql, const QString &clausula);
bool ContieneWhere(const QString &texto);

// "Automatic" for no colour of its own (invalid: the default, the window's or the window
// text's colour); the standard name without "cl" ("Maroon", "Navy"...) for the named
// colours; "$00BBGGRR" for any other.
QString NombreColor(const QColor &color);
