/*
 * Builds the text and named parameters of the statements behind the member and association
 * listings. SqlListadoSocios gathers one condition per filter into a list. Anade takes a ready
 * condition and its parameters, as RangoNombres gives them. AnadeValor adds a fixed condition with
 * one named parameter, and only when its value is non-empty. The list is joined with AND after
 * WHERE, following the FROM of either the current or the former members' table, and ends with the
 * order clause kOrdenes picks. SqlListadoAsociaciones uses RangoNombres alone.
 */
#include "members/ListadoSocios.h"

#include <QStringList>

namespace {

const char *const kSocios =
    "SELECT C.*, F.DESCRIPCION AS DESTIPOSOCIO FROM %1 C "
    "JOIN COMUNIDAD CO ON CO.CODIGO = C.CODCOMUNIDAD "
    "JOIN TIPO_FINCA F ON C.CODTIPOSOCIO = F.CODIGO AND C.CODCOMUNIDAD = F.CODCOMUNIDAD";
// A DATE carries a time of day: "up to" a date takes the whole of that day.
const char *const kDesdeFecha = "C.%1 >= CAST(%2 AS DATE)";
const char *const kHastaFecha = "C.%1 < CAST(%2 AS DATE) + 1";
// This condition is added on every call. A member with no birth date, or one earlier than the
// fixed cutoff written here, passes whatever the bounds are. What the bounds filter when the
// dialog's birth dates are invalid depends on the literals LiteralFechaDesde and LiteralFechaHasta
// return.
const char *const kNacimiento =
    "((C.FECHANACIMIENTO >= CAST(%1 AS DATE) AND C.FECHANACIMIENTO < CAST(%2 AS DATE) + 1) "
    "OR C.FECHANACIMIENTO IS NULL OR C.FECHANACIMIENTO < '01.01.1950')";
// The two conditions are exact complements: an empty BANCO counts as not domiciliated, just like
// NULL.
const char *const kDomiciliados = "(C.BANCO IS NOT NULL AND C.BANCO <> '')";
const char *const kNoDomiciliados = "(C.BANCO IS NULL OR C.BANCO = '')";
// The filter compares descriptions, not codes. Its parameter is bound only when AnadeValor adds
// the condition.
const char *const kTipo = "F.DESCRIPCION = :TIPOSOCIO";
// Of the sections that share the description, the one with the highest code.
const char *const kSeccion =
    "EXISTS (SELECT 1 FROM CLIENTES_SECCIONES CS WHERE CS.CODCLIENTE = C.CODIGO AND CS.CODSECCION = "
    "(SELECT MAX(S.CODIGO) FROM SECCIONES S WHERE S.DESCRIPCION = :SECCION))";
const char *const kCategoria =
    "C.CODTIPO_CATEGORIA IN (SELECT T.CODIGO FROM TIPO_CATEGORIA T WHERE T.DESCRIPCION = :CATEGORIA)";
// Indexed by FiltroSocios::Orden, so the entries must keep the enum's order (ApellidosYNombre 0 to
// FechaNacimiento 3). The cast orders member numbers numerically, so "9" comes before "10".
const char *const kOrdenes[] = {
    " ORDER BY C.APEYNOM",
    " ORDER BY CAST(C.CODIGOSOCIO AS INTEGER)",
    " ORDER BY C.FECHAALTA, C.APEYNOM",
    " ORDER BY C.FECHANACIMIENTO, C.APEYNOM",
};

const char *const kAsociaciones =
    "SELECT CO.*, CLI.APEYNOM, CLI.TEL AS TELEFONO FROM COMUNIDAD CO "
    "LEFT JOIN CLIENTES CLI ON CO.PRESIDENCIA = CLI.CODIGO";

// A condition with empty text means no bound was given. It adds neither text nor parameters, so no
// unused parameter is bound.
void Anade(CondicionSql &destino, QStringList &condiciones, const CondicionSql &c)
{
    if (c.texto.isEmpty())
        return;
    condiciones << c.texto;
    destino.parametros += c.parametros;
}

void AnadeValor(CondicionSql &destino, QStringList &condiciones, const char *sql, const char *parametro,
                const QString &valor)
{
    if (valor.isEmpty())
        return;
    condiciones << QLatin1String(sql);
    destino.parametros.append({QLatin1String(parametro), valor});
}

}  // namespace

CondicionSql SqlListadoSocios(const FiltroSocios &f, const QDate &hoy)
{
    CondicionSql r;
    QStringList w;
    Anade(r, w, RangoNombres(QStringLiteral("C.APEYNOM"), f.desdeSocio, f.hastaSocio, QStringLiteral("DESDEAPEYNOM"),
                             QStringLiteral("HASTAAPEYNOM"), kAnchoNombreSocio));
    Anade(r, w, RangoNombres(QStringLiteral("CO.NOMBRE"), f.desdeComunidad, f.hastaComunidad,
                             QStringLiteral("DESDECOMUNIDAD"), QStringLiteral("HASTACOMUNIDAD"), kAnchoNombreComunidad));
    // An empty bound puts no bound: a member saved without a joining date is listed until a
    // date is asked for.
    const QString fecha = f.historico ? QStringLiteral("FECHABAJA") : QStringLiteral("FECHAALTA");
    if (!FechaFiltroVacia(f.desdeFecha))
        w << QString::fromLatin1(kDesdeFecha).arg(fecha, LiteralFechaDesde(f.desdeFecha));
    if (!FechaFiltroVacia(f.hastaFecha))
        w << QString::fromLatin1(kHastaFecha).arg(fecha, LiteralFechaHasta(f.hastaFecha, hoy));
    // Because this term is always present, the WHERE built below is never left without a
    // condition.
    w << QString::fromLatin1(kNacimiento).arg(LiteralFechaDesde(f.desdeNacimiento),
                                              LiteralFechaHasta(f.hastaNacimiento, hoy));
    if (f.domiciliacion == FiltroSocios::SoloDomiciliados)
        w << QLatin1String(kDomiciliados);
    else if (f.domiciliacion == FiltroSocios::SoloNoDomiciliados)
        w << QLatin1String(kNoDomiciliados);
    AnadeValor(r, w, kTipo, "TIPOSOCIO", f.tipoSocio);
    AnadeValor(r, w, kSeccion, "SECCION", f.seccion);
    AnadeValor(r, w, kCategoria, "CATEGORIA", f.categoria);
    // %1 becomes CLIENTES_H for former members. The joins and column names are the same for both
    // tables.
    r.texto = QString::fromLatin1(kSocios).arg(f.historico ? QStringLiteral("CLIENTES_H") : QStringLiteral("CLIENTES"))
              + QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND ")) + QLatin1String(kOrdenes[f.orden]);
    return r;
}

CondicionSql SqlListadoAsociaciones(const QString &desde, const QString &hasta)
{
    CondicionSql r = RangoNombres(QStringLiteral("CO.NOMBRE"), desde, hasta, QStringLiteral("DESDE"),
                                  QStringLiteral("HASTA"), kAnchoNombreComunidad);
    // Unlike the member listing, the range is the only possible condition here, so WHERE is
    // written only when RangoNombres returned text.
    r.texto = QLatin1String(kAsociaciones) + (r.texto.isEmpty() ? QString() : QStringLiteral(" WHERE ") + r.texto)
              + QStringLiteral(" ORDER BY CO.NOMBRE");
    return r;
}
