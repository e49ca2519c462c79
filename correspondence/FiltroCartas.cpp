/*
 * Builds the SQL of the bulk-letter window. CondicionFiltroCartas turns the filter's options into
 * AND clauses on the CLIENTES row C. Both the listing query and the marking update embed those
 * clauses. MarcaFiltroCartas runs the update for one association inside the caller's transaction.
 * The circular builders return a master query and a detail condition, with the association-name
 * range spliced in as literals by ConLiterales.
 */
#include "correspondence/FiltroCartas.h"

#include <QRegularExpression>
#include <algorithm>

#include "core/FiltrosListado.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// One pass over the association, writing only the rows whose mark changes: a filter run
// again rewrites nothing.
const char *const kMarca =
    "UPDATE CLIENTES C SET C.MARCA = IIF((1 = 1 %1) IS TRUE, 'S', 'N') WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD "
    "AND C.MARCA IS DISTINCT FROM IIF((1 = 1 %1) IS TRUE, 'S', 'N')";
const char *const kSocios =
    "SELECT C.MARCA, C.CODIGO, C.CODIGOSOCIO, C.APEYNOM, C.BANCO, C.SUCURSAL, C.DC, C.CUENTA, C.MAIL, "
    "C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA FROM CLIENTES C WHERE C.CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kPendiente = "CENTIMOS(V.EUROIMPORTE) > CENTIMOS(V.AEUROIMPORTE)";

// The join to CLIENTES keeps only receipts whose CODCLIENTE has a member row in the same
// association, and DISTINCT lists each member once however many receipts qualify.
const char *const kMaestraPendientes =
    "SELECT DISTINCT V.CODCLIENTE FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
    "AND C.CODCOMUNIDAD = V.CODCOMUNIDAD WHERE CENTIMOS(V.EUROIMPORTE) > CENTIMOS(V.AEUROIMPORTE) "
    "AND V.FECHABAJA IS NULL";
// Former members keep their receipts but have no member row: the letters go to current members.
const char *const kMaestraDevueltos =
    "SELECT DISTINCT V.CODCLIENTE FROM VOLUNTA V JOIN CLIENTES C ON C.CODIGO = V.CODCLIENTE "
    "AND C.CODCOMUNIDAD = V.CODCOMUNIDAD WHERE V.DEVUELTO = 'S' AND V.FECHABAJA IS NULL";

// The condition's parameters written into its text as quoted literals, quotes doubled. One
// pass over the condition's own text: a typed value that looks like a parameter (":CIRCHASTA")
// stays inside its literal.
QString ConLiterales(const CondicionSql &c)
{
    static const QRegularExpression kParametro(QStringLiteral(":([A-Za-z_][A-Za-z0-9_$]*)"));
    QString t;
    qsizetype desde = 0;
    for (QRegularExpressionMatchIterator i = kParametro.globalMatch(c.texto); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        // Parameter names match without regard to letter case. A placeholder with no value is
        // skipped without moving desde, so its text is copied unchanged with the next chunk.
        const auto p = std::find_if(c.parametros.begin(), c.parametros.end(), [&](const auto &par) {
            return par.first.compare(m.captured(1), Qt::CaseInsensitive) == 0;
        });
        if (p == c.parametros.end())
            continue;
        // The value is quoted with its quotes doubled, so O'Brien becomes 'O''Brien'.
        QString literal = p->second.toString();
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        t += QStringView(c.texto).mid(desde, m.capturedStart() - desde);
        t += QLatin1Char('\'') + literal + QLatin1Char('\'');
        desde = m.capturedEnd();
    }
    t += QStringView(c.texto).mid(desde);
    return t;
}

}  // namespace

QString CondicionFiltroCartas(const FiltroCartas &f)
{
    QString w;
    // Setting both domiciliados and noDomiciliados yields contradictory clauses, and no member
    // matches.
    if (f.domiciliados)
        w += QStringLiteral(" AND C.BANCO IS NOT NULL AND C.BANCO <> ''");
    if (f.noDomiciliados)
        w += QStringLiteral(" AND (C.BANCO IS NULL OR C.BANCO = '')");
    // With both deudas and devueltos set, a single receipt must be both pending and returned; one
    // of each kind on different receipts does not match.
    if (f.deudas || f.devueltos) {
        QString recibo = QStringLiteral("V.CODCLIENTE = C.CODIGO");
        if (f.deudas)
            recibo += QStringLiteral(" AND ") + QLatin1String(kPendiente);
        if (f.devueltos)
            recibo += QStringLiteral(" AND V.DEVUELTO = 'S'");
        w += QStringLiteral(" AND EXISTS (SELECT 1 FROM VOLUNTA V WHERE %1)").arg(recibo);
    }
    if (f.sinMail)
        w += QStringLiteral(" AND (C.MAIL IS NULL OR C.MAIL = '')");
    // Matches only the member whose code equals PRESIDENCIA of its own association.
    if (f.presidente)
        w += QStringLiteral(" AND C.CODIGO = (SELECT CO.PRESIDENCIA FROM COMUNIDAD CO WHERE CO.CODIGO = C.CODCOMUNIDAD)");
    // Any codTipo of 0 or more adds :CODTIPO, which MarcaFiltroCartas binds here; a caller of
    // SqlSociosFiltroCartas must bind it as well.
    if (f.codTipo >= 0)
        w += QStringLiteral(" AND C.CODTIPOSOCIO = :CODTIPO");
    return w;
}

QString SqlSociosFiltroCartas(const FiltroCartas &f)
{
    return QLatin1String(kSocios) + CondicionFiltroCartas(f) + QStringLiteral(" ORDER BY C.APEYNOM");
}

void MarcaFiltroCartas(db::Database &datos, db::Transaction &tr, int codComunidad, const FiltroCartas &f)
{
    db::Query q(&datos, &tr);
    // kMarca holds %1 twice, and QString::arg fills every occurrence, so the same condition both
    // sets the mark and skips rows whose mark would not change.
    q.setSql(QString::fromLatin1(kMarca).arg(CondicionFiltroCartas(f)));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    if (f.codTipo >= 0)
        q.paramByName(QStringLiteral("CODTIPO")).setValue(f.codTipo);
    q.execSql();
    // Commits the marks while keeping tr in use.
    tr.commitRetaining();
}

SqlCircular CircularRecibosPendientes(const QString &desde, const QString &hasta)
{
    // When the range from RangoNombres comes back empty, neither the master query nor the detail
    // condition gets a bound.
    const QString rango = ConLiterales(RangoNombres(QStringLiteral("V.DESCOMUNIDAD"), desde, hasta, QStringLiteral("CIRCDESDE"),
                                                    QStringLiteral("CIRCHASTA"), 40, true));
    SqlCircular s;
    s.maestra = QLatin1String(kMaestraPendientes);
    s.condicion = QStringLiteral("AND (V.CODCLIENTE = :CODCLIENTE)");
    // The range is appended to both parts; in the detail condition it is wrapped in parentheses
    // after the :CODCLIENTE test.
    if (!rango.isEmpty()) {
        s.maestra += QStringLiteral(" AND ") + rango;
        s.condicion += QStringLiteral(" AND (") + rango + QLatin1Char(')');
    }
    s.condicion += QStringLiteral(" AND V.FECHABAJA IS NULL ");
    return s;
}

SqlCircular CircularRecibosDevueltos(const QString &desde, const QString &hasta)
{
    // Two ranges are built: the master one uses V.DESCOMUNIDAD because that query joins CLIENTES,
    // while the detail condition names the bare column. The detail range is added only when the
    // master one is not empty.
    const QString maestro = ConLiterales(RangoNombres(QStringLiteral("V.DESCOMUNIDAD"), desde, hasta, QStringLiteral("CIRCDESDE"),
                                                      QStringLiteral("CIRCHASTA"), 40));
    const QString detalle = ConLiterales(RangoNombres(QStringLiteral("DESCOMUNIDAD"), desde, hasta, QStringLiteral("CIRCDESDE"),
                                                      QStringLiteral("CIRCHASTA"), 40));
    SqlCircular s;
    s.maestra = QLatin1String(kMaestraDevueltos);
    s.condicion = QStringLiteral("AND CODCLIENTE = :CODCLIENTE");
    if (!maestro.isEmpty()) {
        s.maestra += QStringLiteral(" AND ") + maestro;
        s.condicion += QStringLiteral(" AND ") + detalle;
    }
    return s;
}
