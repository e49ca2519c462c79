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
// The quoted literal 'dd.mm.yyyy' of a "from" date: '01.01.1900' when empty.
QString LiteralFechaDesde(const QDate &fecha);
// The same for a "to" date: today + 18250 days when empty.
QString LiteralFechaHasta(const QDate &fecha, const QDate &hoy = QDate::currentDate());
