/*
 * Assembles the SQL text and named parameters of four receipt listings from a FiltroRecibos. Each
 * condition is a CondicionSql (text plus parameters) from RangoNombres or RangoFechas, and Anade
 * joins them with AND. Each builder then wraps the joined text in its own SELECT, WHERE and ORDER
 * BY. The paid-receipts listing joins current receipts and receipts frozen in closings with a
 * UNION ALL that reuses one condition for both halves.
 */
#include "receipts/ListadosRecibos.h"

#include <QStringList>

namespace {

constexpr int kAnchoComunidad = 40;
constexpr int kAnchoSocio = 50;

// Joins the conditions that are not empty with AND, into `c`.
void Anade(CondicionSql &c, const CondicionSql &otra)
{
    // An empty piece adds neither text nor parameters. The first piece that is not empty therefore
    // starts the text with no leading AND.
    if (otra.texto.isEmpty())
        return;
    c.texto += (c.texto.isEmpty() ? QString() : QStringLiteral(" AND ")) + otra.texto;
    c.parametros += otra.parametros;
}

// The association bounds use the given alias and width 40, and the member bounds width 50. Only
// the association range receives igualesSoloEse, which only SqlRecibosCobrados sets.
CondicionSql Rangos(const FiltroRecibos &f, const QString &alias, bool igualesSoloEse = false)
{
    CondicionSql c;
    Anade(c, RangoNombres(alias + QStringLiteral("DESCOMUNIDAD"), f.desdeComunidad, f.hastaComunidad,
                          QStringLiteral("DESDECOMUNIDAD"), QStringLiteral("HASTACOMUNIDAD"), kAnchoComunidad, igualesSoloEse));
    Anade(c, RangoNombres(alias + QStringLiteral("APEYNOM"), f.desdeSocio, f.hastaSocio, QStringLiteral("DESDESOCIO"),
                          QStringLiteral("HASTASOCIO"), kAnchoSocio));
    return c;
}

// With no conditions there is no WHERE at all, so a listing with every bound and box open selects
// the whole table.
QString Donde(const CondicionSql &c) { return c.texto.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.texto; }

const char *const kPendiente =
    "CENTIMOS(COALESCE(EUROIMPORTE, 0)) > CENTIMOS(COALESCE(AEUROIMPORTE, 0)) AND FECHABAJA IS NULL";

const char *const kCobradosActuales =
    "SELECT R.TEXTOREMESA, V.DESCOMUNIDAD, TRIM(V.APEYNOM) AS APEYNOM, V.FECHAEMISION, V.REFRECIBO, V.DEPARTAMENTO, "
    "C.FECHACOBRO, V.EUROIMPORTE AS IMPORTERECIBO, C.EUROIMPORTE AS IMPORTEPAGADO FROM VOLUNTA V "
    "JOIN COBRO_BASE C ON C.CODRECAUDACION = V.CODRECAUDACION LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS";
// A frozen receipt still current is listed by the first part.
const char *const kCobradosCierres =
    "SELECT R.TEXTOREMESA, V.DESCOMUNIDAD, TRIM(V.APEYNOM) AS APEYNOM, V.FECHAEMISION, V.REFRECIBO, V.DEPARTAMENTO, "
    "C.FECHACOBRO, V.EUROIMPORTE AS IMPORTERECIBO, C.EUROIMPORTE AS IMPORTEPAGADO FROM LIQUIDACIONES_VOLUNTA V "
    "JOIN LIQUIDACIONES L ON L.CODIGO = V.CODIGOLIQUIDACION "
    "JOIN COBRO_BASE C ON C.CODRECAUDACION = V.CODRECAUDACION LEFT JOIN REMESAS R ON R.CODREMESAS = V.CODREMESAS "
    "WHERE CENTIMOS(COALESCE(V.EUROIMPORTE, 0)) = CENTIMOS(COALESCE(V.AEUROIMPORTE, 0)) "
    "AND NOT EXISTS (SELECT 1 FROM VOLUNTA A WHERE A.CODRECAUDACION = V.CODRECAUDACION)";

}  // namespace

CondicionSql SqlInformeRecibos(const FiltroRecibos &f, const QDate &hoy)
{
    CondicionSql c = Rangos(f, QString());
    Anade(c, RangoFechas(QStringLiteral("FECHAEMISION"), f.desde, f.hasta, QStringLiteral("DESDE"), QStringLiteral("HASTA"), hoy));
    // "Paid" here means anything paid above 0, so a partly paid receipt matches the paid box as
    // well as the pending one.
    if (f.cobrados != f.pendientes)
        Anade(c, {f.cobrados ? QStringLiteral("COALESCE(AEUROIMPORTE, 0) > 0") : QString::fromLatin1(kPendiente), {}});
    if (f.domiciliados != f.sinDomiciliar)
        Anade(c, {f.domiciliados ? QStringLiteral("COALESCE(TRIM(BANCO), '') <> ''") : QStringLiteral("COALESCE(TRIM(BANCO), '') = ''"), {}});
    c.texto = QStringLiteral("SELECT * FROM VOLUNTA") + Donde(c) + QStringLiteral(" ORDER BY DESCOMUNIDAD, APEYNOM");
    return c;
}

CondicionSql SqlRecibosPendientes(const FiltroRecibos &f)
{
    FiltroRecibos prefijo = f;
    // Copying desdeSocio into hastaSocio hands RangoNombres equal member bounds. The hastaSocio
    // the caller gave is ignored.
    prefijo.hastaSocio = f.desdeSocio;
    CondicionSql c = Rangos(prefijo, QString());
    Anade(c, {QString::fromLatin1(kPendiente), {}});
    c.texto = QStringLiteral("SELECT * FROM VOLUNTA") + Donde(c) + QStringLiteral(" ORDER BY TRIM(DESCOMUNIDAD), APEYNOM");
    return c;
}

CondicionSql SqlRecibosBaja(const FiltroRecibos &f, const QDate &hoy)
{
    FiltroRecibos comunidades = f;
    // The member bounds are cleared, so this listing is limited only by association and
    // cancellation date.
    comunidades.desdeSocio.clear();
    comunidades.hastaSocio.clear();
    // Starting from the cancellation-date test means this listing's WHERE is never empty.
    CondicionSql c{QStringLiteral("FECHABAJA IS NOT NULL"), {}};
    Anade(c, Rangos(comunidades, QString()));
    Anade(c, RangoFechas(QStringLiteral("FECHABAJA"), f.desde, f.hasta, QStringLiteral("DESDE"), QStringLiteral("HASTA"), hoy));
    c.texto = QStringLiteral("SELECT * FROM VOLUNTA") + Donde(c) + QStringLiteral(" ORDER BY DESCOMUNIDAD, FECHABAJA");
    return c;
}

CondicionSql SqlRecibosCobrados(const FiltroRecibos &f, const QDate &hoy)
{
    // Both parts take the same parameters: the names repeat in the statement.
    CondicionSql c = Rangos(f, QStringLiteral("V."), true);
    // The dates bound the payment date, not the issue date, so what falls in range are payments.
    Anade(c, RangoFechas(QStringLiteral("C.FECHACOBRO"), f.desde, f.hasta, QStringLiteral("DESDE"), QStringLiteral("HASTA"), hoy));
    CondicionSql sentencia;
    // The first half gets the conditions through Donde. The second half's text already has a
    // WHERE, so they follow an AND. ORDER BY 2, 3, 4 sorts the union by position: DESCOMUNIDAD,
    // APEYNOM, FECHAEMISION.
    sentencia.texto = QString::fromLatin1(kCobradosActuales) + Donde(c) + QStringLiteral(" UNION ALL ")
                    + QString::fromLatin1(kCobradosCierres) + QStringLiteral(" AND ") + c.texto + QStringLiteral(" ORDER BY 2, 3, 4");
    // The parameters are taken once: each name appears in both halves and binds the same value
    // there.
    sentencia.parametros = c.parametros;
    return sentencia;
}
