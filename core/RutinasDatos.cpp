/*
 * Runs small reads and writes on the data module's connection and transaction. Each look-up or
 * write builds its own Consulta or stored procedure, sets parameters by name and opens or executes
 * it, and none commits. The two refresh functions work instead on a query the caller already
 * holds, and keep its controls frozen through Congelados while it is reopened.
 */
#include "core/RutinasDatos.h"

#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace {

const char *const kNombreComunidad = "select nombre from comunidad where codigo =:codigo";
const char *const kFechaMandato = " select fecha_mandato -1 from clientes where codigo =:codigo";
const char *const kTipoFacturacion = " select c.tipofacturacion from comunidad c  where codigo =:codigo ";
const char *const kInsertaRemesa =
    "INSERT INTO REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, NUMERORECIBOS, EUROTOTAL, FALTA, "
    "CODCOMUNIDAD) VALUES (:CODREMESAS, :TEXTOREMESA, :FECHAEMISION, :FECHACARGO, 0, 0, :FALTA, :CODCOMUNIDAD)";

// A query of its own on the shared connection, so callers' queries (qryTrabajo among
// them) keep their rows.
struct Consulta {
    // Every statement is bound to dm->datos and dm->transacion, so its work is committed or rolled
    // back with the rest of the caller's transaction; the query lives only as long as the function
    // that made it.
    explicit Consulta(const char *sql) : q(&dm->datos, &dm->transacion) { q.setSql(QString::fromLatin1(sql)); }
    db::Query q;
};

// Lets the controls of a query go again however the block ends.
struct Congelados {
    explicit Congelados(db::Query &q) : q_(q) { q_.disableControls(); }
    // The destructor also runs while an exception unwinds, so a close or open that throws still
    // leaves the bound controls enabled.
    ~Congelados() { q_.enableControls(); }
    db::Query &q_;
};

}  // namespace

QString DameNombreComunidad(int codigo)
{
    Consulta c(kNombreComunidad);
    c.q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    c.q.open();
    // Only the first column of the first row is read, with surrounding blanks trimmed.
    return c.q.isEmpty() ? QString() : c.q.field(0).asString().trimmed();
}

QDate DameFechaMandato(int codigo)
{
    Consulta c(kFechaMandato);
    c.q.paramByName(QStringLiteral("CODIGO")).setValue(codigo);
    c.q.open();
    // A NULL or missing date gives an invalid QDate, which falls to today just like an early date.
    const QDate d = c.q.isEmpty() ? QDate() : c.q.field(0).asDate();
    if (!d.isValid() || d < QDate(1900, 4, 9))
        return QDate::currentDate();
    return d;
}

void ConsolidaSaldoPendiente(int comunidad)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("CONSOLIDA_SALDO_PENDIENTE"));
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    sp.execProc();
}

int CreaRemesa(int comunidad, const QString &nombre, const QDate &fechaCargo, const QDate &fechaEmision,
               const QString &usaTexto, const QString &texto)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("CODREMESAS"));
    sp.execProc();
    // The procedure returns the new key through its output parameter CODIGO, which is read after
    // execProc.
    const int codigo = sp.paramByName(QStringLiteral("CODIGO")).asInteger();

    Consulta c(kInsertaRemesa);
    c.q.paramByName(QStringLiteral("CODREMESAS")).setValue(codigo);
    // Only exactly "S" picks texto; any other value, including "s", picks nombre, and either one
    // is cut to 50 characters.
    c.q.paramByName(QStringLiteral("TEXTOREMESA")).setValue((usaTexto == QLatin1String("S") ? texto : nombre).left(50));
    c.q.paramByName(QStringLiteral("FECHAEMISION")).setValue(fechaEmision);
    c.q.paramByName(QStringLiteral("FECHACARGO")).setValue(fechaCargo);
    c.q.paramByName(QStringLiteral("FALTA")).setValue(QDate::currentDate());
    c.q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(comunidad);
    // execSql rather than open, because the insert returns no rows; NUMERORECIBOS and EUROTOTAL
    // are literal zeros in the statement.
    c.q.execSql();
    return codigo;
}

QString DameTextoCuota(int comunidad, const QDate &fecha)
{
    // Code 0 is answered without querying the database.
    if (comunidad == 0)
        return QStringLiteral("CUOTA");
    Consulta c(kTipoFacturacion);
    c.q.paramByName(QStringLiteral("CODIGO")).setValue(comunidad);
    c.q.open();
    // A missing association gives type 0 and so the empty default text.
    const int tipo = c.q.isEmpty() ? 0 : c.q.field(0).asInteger();
    const int mes = fecha.month();  // 1 to 12
    static const char *const meses[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                        "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    static const char *const bimestres[] = {"ENERO-FEBRERO", "MARZO-ABRIL",   "MAYO-JUNIO",
                                            "JULIO-AGOSTO",  "SEPT.-OCTUBRE", "NOV.-DICIEMBRE"};
    switch (tipo) {
    case 1:
        return QStringLiteral("CUOTA ") + QLatin1String(meses[mes - 1]);
    case 2:
        // Each entry covers two months: May (5) gives (5-1)/2 = 2, "MAYO-JUNIO".
        return QLatin1String(bimestres[(mes - 1) / 2]);
    case 3:
        // May gives (5-1)/3+1 = 2, "CUOTA 2º TRIM."; likewise September gives the 3rd four-month
        // period and July the 2nd half-year below.
        return QStringLiteral("CUOTA %1º TRIM.").arg((mes - 1) / 3 + 1);
    case 4:
        return QStringLiteral("CUOTA %1º CUATRIM.").arg((mes - 1) / 4 + 1);
    case 5:
        return QStringLiteral("CUOTA %1º SEMESTRE").arg((mes - 1) / 6 + 1);
    case 6:
        // The year is padded with zeros to four digits.
        return QStringLiteral("CUOTA %1").arg(fecha.year(), 4, 10, QLatin1Char('0'));
    default:
        return {};
    }
}

void RefrescaQuery(db::Query &query)
{
    // It is declared outside the try so the controls come back even after the catch swallows an
    // error.
    Congelados congelados(query);
    try {
        const int fila = query.recNo();
        query.close();
        query.open();
        // The row stays where open left it when the query came back empty or no row was current
        // before.
        if (fila >= 0 && !query.isEmpty())
            query.setRecNo(fila);  // the last row when there are fewer now; reads only up to it
    } catch (...) {
        // A refresh that fails leaves the query as it could; the caller goes on.
    }
}

void RefrescaQueryCampo(db::Query &query, const QString &campo)
{
    // The value is read before close, since the current row is gone once the query is closed.
    const QString valor = query.fieldByName(campo).asString();
    Congelados congelados(query);
    query.close();
    query.open();
    db::LocateOptions opciones;
    opciones.caseInsensitive = true;
    // The field is matched as text, ignoring letter case.
    query.locate(campo, valor, opciones);
}
