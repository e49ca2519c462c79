#include "core/RutinasBusqueda.h"

#include <algorithm>

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

namespace {

// Whether a number field of that kind can begin with the text: digits, and for a field
// that is not whole at most one decimal point.
bool TextoDeNumero(const QString &t, CampoBusqueda::Numero numero)
{
    int puntos = 0;
    for (QChar c : t) {
        if (c == u'.' && numero == CampoBusqueda::Numero::Decimal && ++puntos == 1)
            continue;
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

PartesSql SeparaOrden(const QString &sql)
{
    const qsizetype p = sql.indexOf(QLatin1String("ORDER"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return {sql, QString()};
    return {sql.left(p), sql.mid(p)};
}

bool TieneWherePropio(const QString &sql)
{
    const std::vector<db::SqlWord> palabras = db::topLevelWords(sql);
    return std::any_of(palabras.begin(), palabras.end(),
                       [](const db::SqlWord &p) { return p.text == QLatin1String("WHERE"); });
}

CampoBusqueda DescribeCampoBusqueda(const db::Field &campo)
{
    CampoBusqueda r{campo.name(), campo.type() == db::FieldType::String ? campo.size() : 0};
    if (EsCampoEntero(campo))
        r.numero = CampoBusqueda::Numero::Entero;
    else if (campo.type() == db::FieldType::Float)
        r.numero = CampoBusqueda::Numero::Decimal;
    return r;
}

ConsultaBusqueda SqlBusqueda(const PartesSql &partes, const CampoBusqueda &campo, const QString &texto,
                             bool condicionSinTexto)
{
    const QString t = texto.trimmed().toUpper();
    const bool esTexto = campo.tamanoTexto > 0;
    ConsultaBusqueda r;
    if (t.isEmpty() && !(esTexto && condicionSinTexto)) {
        r.sql = partes.CadenaSql + u' ' + partes.CadenaOrden;
        return r;
    }
    const QString donde = TieneWherePropio(partes.CadenaSql) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ");
    if (campo.numero != CampoBusqueda::Numero::No && !TextoDeNumero(t, campo.numero)) {
        r.sql = partes.CadenaSql + donde + QLatin1String("1 = 0 ") + partes.CadenaOrden;
        return r;
    }
    r.conCondicion = true;
    r.patron = esTexto ? u'%' + t + u'%' : t + u'%';
    // The database takes a bare parameter at the length of the field as text (a text
    // column's own, 30 for a number) and refuses a longer pattern; the cast keeps one
    // statement text while the user types.
    const qsizetype largo = esTexto ? campo.tamanoTexto + 2 : 32;
    const QString valor = QStringLiteral("CAST(:%1 AS VARCHAR(%2))")
                              .arg(QLatin1String(kParametroBusqueda))
                              .arg(std::max<qsizetype>(largo, r.patron.size()));
    const QString condicion = campo.nombre + QLatin1String(" like ") + valor;
    r.sql = partes.CadenaSql + donde + condicion + u' ' + partes.CadenaOrden;
    return r;
}

void Localiza(db::Query &q, const PartesSql &partes, const QString &campo, const QString &texto,
              bool condicionSinTexto)
{
    if (!q.isPrepared())
        q.prepare();
    const ConsultaBusqueda c = SqlBusqueda(partes, DescribeCampoBusqueda(q.fieldByName(campo)), texto,
                                           condicionSinTexto);
    q.close();
    // The same text (the usual case while typing) keeps the prepared statement.
    if (c.sql != q.sql())
        q.setSql(c.sql);
    if (c.conCondicion)
        q.paramByName(QLatin1String(kParametroBusqueda)).setValue(c.patron);
    q.open();
}

bool EsCampoEntero(const db::Field &campo)
{
    return campo.type() == db::FieldType::Integer || campo.type() == db::FieldType::LargeInt;
}

int LongitudBusqueda(const db::Field &campo)
{
    if (EsCampoEntero(campo))
        return 12;
    return campo.type() == db::FieldType::String ? campo.size() : 0;
}

QChar FiltraTeclaEntera(QChar tecla)
{
    if ((tecla >= u'0' && tecla <= u'9') || tecla == u'\b' || tecla == u'\r' || tecla == u'\n')
        return tecla;
    return u'\b';
}
