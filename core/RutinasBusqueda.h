#pragma once
// The search of the list and search windows: the window's query text split at its ORDER
// part, a LIKE condition on the chosen field put before it, the typed text passed as the
// value of one parameter, and the typing rules of the search field.
//
//     const PartesSql p = SeparaOrden(qryDatos.sql());       // when the window is shown
//     Localiza(qryDatos, p.CadenaSql, p.CadenaOrden, "NOMBRE", edBuscar->text());
#include <QChar>
#include <QString>
#include <QVariant>
#include <array>

namespace db {
class Field;
class Query;
}  // namespace db

// A searchable field of a list or search window and its caption in the field chooser.
struct TReg {
    QString Fieldname;
    QString Texto;
};
using TCampos = std::array<TReg, 8>;

// The query text before its first "ORDER" (any case) and the rest from there; without
// "ORDER", all of it and an empty order part.
struct PartesSql {
    QString CadenaSql;
    QString CadenaOrden;
};
PartesSql SeparaOrden(const QString &sql);

// True when the statement itself has a WHERE: a word WHERE outside parentheses, quoted
// strings, quoted names and comments (a sub-select's WHERE does not count).
bool TieneWherePropio(const QString &sql);

// The parameter that carries the search pattern.
inline constexpr char kParametroBusqueda[] = "TEXTOBUSCADO";

// How a field is searched: a text field (tamanoTexto > 0, its declared length) contains the
// text anywhere; any other field begins with it. A number field takes digits only (and one
// decimal point when it is not whole); any other text finds nothing and never reaches the
// database, which cannot even compare some characters ("ñ") with a number.
struct CampoBusqueda {
    enum class Numero { No, Entero, Decimal };
    QString nombre;
    int tamanoTexto = 0;
    Numero numero = Numero::No;
};
CampoBusqueda DescribeCampoBusqueda(const db::Field &campo);

// The search statement for the typed text and the pattern for kParametroBusqueda.
// The text is trimmed and upper-cased; an empty text gives no condition, unless
// condicionSinTexto is set and the field is a text one ("%%": every row whose field is
// not NULL). A text a number field does not take gives a statement without rows.
struct ConsultaBusqueda {
    QString sql;
    bool conCondicion = false;
    QString patron;
};
ConsultaBusqueda SqlBusqueda(const PartesSql &partes, const CampoBusqueda &campo, const QString &texto,
                             bool condicionSinTexto = false);

// Runs the search on the query: closes it, gives it the search statement and opens it on its
// first row. The query's other parameters keep their values. Raises db::DbError when the
// query has no field of that name (the query stays as it was).
void Localiza(db::Query &q, const PartesSql &partes, const QString &campo, const QString &texto,
              bool condicionSinTexto = false);

// The longest text the search field takes for a field: 12 for an integer field, the
// declared length of a text field, 0 (no limit) for the others.
int LongitudBusqueda(const db::Field &campo);
bool EsCampoEntero(const db::Field &campo);

// The typing rule of an integer search field: digits, Backspace and Enter go through, any
// other character becomes a Backspace.
QChar FiltraTeclaEntera(QChar tecla);
