#pragma once
// The pieces every listing's filter shares: name ranges and the date literals of the
// from/to dates.
//
//     CondicionSql c = RangoNombres("CO.NOMBRE", desde, hasta, "DESDE", "HASTA", 40);
//     sql += c.texto.isEmpty() ? "" : " AND " + c.texto;
//     ...
//     c.PonParametros(q);
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db {
class Query;
}

// An SQL condition and the values of its parameters.
struct CondicionSql {
    QString texto;  // empty: no condition
    QList<QPair<QString, QVariant>> parametros;

    // Gives the query the values (its SQL must hold every parameter named).
    void PonParametros(db::Query &q) const;
};

// The condition of a name range on `columna`. The typed bounds are trimmed and cut to
// `ancho` characters (the column's width); an empty bound takes everything on its side.
// The "to" bound takes every name that begins with it ("PING" takes "PINGÜINO"). The
// bounds go as parameters and are compared by the database, in the column's collation;
// the lower one padded with blanks to `ancho`. With `igualesSoloEse`, equal bounds take
// that name alone.
CondicionSql RangoNombres(const QString &columna, const QString &desde, const QString &hasta,
                          const QString &paramDesde, const QString &paramHasta, int ancho,
                          bool igualesSoloEse = false);

// A date of a from/to filter is empty when it is invalid or before day 100 of the date
// scale (09.04.1900), as an edit cleared by the person leaves it.
bool FechaFiltroVacia(const QDate &fecha);
// The date a "from" bound stands for: 01.01.1900 when empty.
QDate FechaDesde(const QDate &fecha);
// The date a "to" bound stands for: today + 18250 days when empty.
QDate FechaHasta(const QDate &fecha, const QDate &hoy = QDate::currentDate());
// The quoted literal 'dd.mm.yyyy' of a "from" date: '01.01.1900' when empty.
QString LiteralFechaDesde(const QDate &fecha);
// The same for a "to" date: today + 18250 days when empty.
QString LiteralFechaHasta(const QDate &fecha, const QDate &hoy = QDate::currentDate());

// The condition of a date range on `columna` (a date that may carry a time of day), by
// date part: from FechaDesde(desde) to FechaHasta(hasta) both included, as parameters.
CondicionSql RangoFechas(const QString &columna, const QDate &desde, const QDate &hasta, const QString &paramDesde,
                         const QString &paramHasta, const QDate &hoy = QDate::currentDate());

// The condition of a range of accounting accounts on `columna`: the "from" bound trimmed
// and filled with blanks, the "to" bound with nines, to `ancho` characters, so "43" to
// "43" takes every account that begins with 43. Always a condition; empty bounds take
// every account.
CondicionSql RangoCuentas(const QString &columna, const QString &desde, const QString &hasta,
                          const QString &paramDesde, const QString &paramHasta, int ancho = 7);

// Whether a from/to pair is in order: false only when both dates are given and the end
// comes before the start.
bool FechasEnOrden(const QDate &desde, const QDate &hasta);
// The check of the listings that check their dates: out of order, shows "La fecha incio
// debe ser menor o igual que la fecha hasta" (error, OK) and returns false.
bool CompruebaFechasListado(const QDate &desde, const QDate &hasta);
