/*
 * Builds the printable text of an association's budget and stores it line by line in a print
 * table. The association, budget period, concept groups with their lines and members are read into
 * plain data. Each member's fee for one billing period is taken from CUOTAS_SOCIOS in a single
 * query. The text lists the groups with their subtotals, the members with their shares and fees,
 * and compares the yearly sum of receipts with the budget total. Writing first empties the print
 * table, and nothing is committed here.
 */
#include "accounting/ImpresionPresupuesto.h"

#include "core/RutinasImporte.h"
#include "core/RutinasTexto.h"
#include "core/Tdm.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/Formats.h"

namespace {

const char *const kComunidad = "SELECT NOMBRE, TIPOFACTURACION FROM COMUNIDAD WHERE CODIGO = :CODIGO";
const char *const kPresupuesto =
    "SELECT FECHAINICIO, FECHAFIN FROM PRESUPUESTOS WHERE CODIGO = :CODIGO AND CODCOMUNIDAD = :CODCOMUNIDAD";
const char *const kGrupos =
    "SELECT CODIGO, DESCRIPCION, IMPORTE FROM PRESUPUESTO_CONCEPTO"
    " WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODPRESUPUESTO ORDER BY CODIGO";
const char *const kLineas =
    "SELECT CODCONCEPTO, DESCRIPCION, EUROIMPORTE FROM PRESUPUESTO_GASTOSCOMUNIDAD"
    " WHERE CODCOMUNIDAD = :CODCOMUNIDAD AND CODPRESUPUESTO = :CODPRESUPUESTO ORDER BY CODCONCEPTO, CODIGO";
const char *const kSocios =
    "SELECT CODIGO, APEYNOM, ACCIONES FROM CLIENTES WHERE CODCOMUNIDAD = :CODCOMUNIDAD ORDER BY APEYNOM, CODIGO";
// Returns one fee row per member in a single query; the second argument is passed as NULL.
const char *const kCuotas = "SELECT CODIGO, PRINCIPAL, IVA FROM CUOTAS_SOCIOS(:CODCOMUNIDAD, NULL)";
// Empties the whole table, whatever association was printed last.
const char *const kVacia = "DELETE FROM PRESUPUESTO_IMPRESION";
// Each line takes the next generator value, so the codes rise in the order the lines are written.
const char *const kInserta =
    "INSERT INTO PRESUPUESTO_IMPRESION (CODIGO, TEXTO) VALUES (GEN_ID(GEN_PRESUPUESTO_IMPRESION_ID, 1), :TEXTO)";

// ACCIONES as text: the number with the decimals it has; empty without shares.
QString TextoAcciones(const QVariant &acciones)
{
    if (acciones.isNull() || !acciones.isValid())
        return {};
    // Up to 15 significant digits with no trailing zeros: 3.0 gives '3', and 2.50 gives '2,5' when
    // the decimal separator is a comma.
    QString t = QString::number(acciones.toDouble(), 'g', 15);
    t.replace(u'.', ui::formats().decimalSeparator);
    return t;
}

// Receipts per year for billing types 1 to 5, from monthly to half-yearly; any other type counts
// as one.
int RecibosAlAno(int tipo)
{
    switch (tipo) {
    case 1: return 12;
    case 2: return 6;
    case 3: return 4;
    case 4: return 3;
    case 5: return 2;
    default: return 1;
    }
}

}  // namespace

QString PeriodoFacturacion(int tipo)
{
    static const char *const kPeriodos[] = {"MENSUAL", "BIMESTRAL", "TRIMESTRAL", "CUATRIMESTRAL", "SEMESTRAL", "ANUAL"};
    // Type 6 is the annual period. Any type outside 1 to 6 yields empty text, so the heading then
    // reads '(FACTURACIÓN )'.
    return tipo >= 1 && tipo <= 6 ? QLatin1String(kPeriodos[tipo - 1]) : QString();
}

QStringList LineasPresupuesto(const DatosPresupuesto &d, const std::function<db::Currency(int socio)> &cuota)
{
    QStringList r;
    r << QStringLiteral("PRESUPUESTO ") + d.nombreComunidad + u'(' + ui::formatDate(d.inicio) + QStringLiteral(" - ") +
             ui::formatDate(d.fin) + u')';
    db::Currency total;
    for (const GrupoPresupuesto &g : d.grupos) {
        r << g.descripcion;
        for (const LineaPresupuesto &l : g.lineas)
            r << Espacios(8) + RellenaDerecha(l.descripcion, 40, u'.') + QStringLiteral("  Importe: ") + TextoMoneda(l.importe);
        // The subtotal is the group's stored amount rather than the sum of its lines, and the
        // budget total adds these subtotals.
        r << Espacios(29) + QStringLiteral("Subtotal del concepto: ") + TextoMoneda(g.importe);
        total += g.importe;
    }
    r << QStringLiteral("                SOCIO                         ACCIONES");
    for (const SocioPresupuesto &s : d.socios)
        r << Espacios(16) + RellenaDerecha(s.apeynom, 34, u' ') + TextoAcciones(s.acciones);
    const QString periodo = PeriodoFacturacion(d.tipoFacturacion);
    r << QStringLiteral("CUOTA A PAGAR POR CADA SOCIO (FACTURACIÓN ") + periodo + u')';
    r << Espacios(2) + RellenaDerecha(QStringLiteral("SOCIO"), 45, u'*') + QStringLiteral("CUOTA");
    db::Currency recibos;
    for (const SocioPresupuesto &s : d.socios) {
        const db::Currency c = cuota(s.codigo);
        r << Espacios(2) + RellenaDerecha(s.apeynom, 35, u'.') + TextoMoneda(c);
        recibos += c;
    }
    r << QStringLiteral("IMPORTE TOTAL DEL PRESUPUESTO = ") + TextoMonedaSimple(total) + QStringLiteral(" €");
    r << QStringLiteral("CUOTA ") + periodo + QStringLiteral(" DE LOS RECIBOS =  ") + TextoMonedaSimple(recibos) +
             QStringLiteral(" € ");
    // Types 6 and unknown types count as one receipt a year. For quarterly billing (type 3),
    // member fees of 250 add up to 1000 a year.
    const int periodos = d.tipoFacturacion >= 1 && d.tipoFacturacion <= 5 ? RecibosAlAno(d.tipoFacturacion) : 1;
    // Multiplies the raw currency value directly, so the yearly sum involves no conversion to
    // double.
    const db::Currency anual = db::Currency::fromRaw(recibos.value * periodos);
    r << QStringLiteral("SUMA ANUAL DE LOS RECIBOS =  ") + TextoMoneda(anual);
    // A positive deviation means the receipts for a year exceed the budget total; 12 monthly
    // receipts of 1000 against a 12000 budget give 0.
    r << QStringLiteral("DESVIACIÓN = ") + TextoMoneda(anual - total);
    return r;
}

DatosPresupuesto LeePresupuesto(int codComunidad, int codPresupuesto)
{
    DatosPresupuesto d;
    // Each query is heap-held and freed when it leaves scope; all of them read through the shared
    // transaction.
    auto consulta = [](const char *sql) {
        auto q = std::make_unique<db::Query>(&dm->datos, &dm->transacion);
        q->setSql(QString::fromUtf8(sql));
        return q;
    };
    auto c = consulta(kComunidad);
    c->paramByName(QStringLiteral("CODIGO")).setValue(codComunidad);
    c->open();
    d.nombreComunidad = c->fieldByName(QStringLiteral("NOMBRE")).asString();
    d.tipoFacturacion = c->fieldByName(QStringLiteral("TIPOFACTURACION")).asInteger();

    auto p = consulta(kPresupuesto);
    p->paramByName(QStringLiteral("CODIGO")).setValue(codPresupuesto);
    p->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    p->open();
    d.inicio = p->fieldByName(QStringLiteral("FECHAINICIO")).asDateTime().date();
    d.fin = p->fieldByName(QStringLiteral("FECHAFIN")).asDateTime().date();

    std::vector<int> codigos;
    auto g = consulta(kGrupos);
    g->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    g->paramByName(QStringLiteral("CODPRESUPUESTO")).setValue(codPresupuesto);
    for (g->open(); !g->eof(); g->next()) {
        codigos.push_back(g->fieldByName(QStringLiteral("CODIGO")).asInteger());
        d.grupos.push_back({g->fieldByName(QStringLiteral("DESCRIPCION")).asString(),
                            db::toCurrency(g->fieldByName(QStringLiteral("IMPORTE")).asDouble()), {}});
    }
    auto l = consulta(kLineas);
    l->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    l->paramByName(QStringLiteral("CODPRESUPUESTO")).setValue(codPresupuesto);
    for (l->open(); !l->eof(); l->next()) {
        const int grupo = l->fieldByName(QStringLiteral("CODCONCEPTO")).asInteger();
        // A line goes into every group whose code matches its CODCONCEPTO; a line with no matching
        // group is left out.
        for (size_t i = 0; i < codigos.size(); ++i)
            if (codigos[i] == grupo)
                d.grupos[i].lineas.push_back({l->fieldByName(QStringLiteral("DESCRIPCION")).asString(),
                                              db::toCurrency(l->fieldByName(QStringLiteral("EUROIMPORTE")).asDouble())});
    }
    auto s = consulta(kSocios);
    s->paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    for (s->open(); !s->eof(); s->next())
        d.socios.push_back({s->fieldByName(QStringLiteral("CODIGO")).asInteger(),
                            s->fieldByName(QStringLiteral("APEYNOM")).asString(),
                            s->fieldByName(QStringLiteral("ACCIONES")).value()});
    return d;
}

db::Currency CuotaSocio(int codComunidad, int codSocio)
{
    db::StoredProc sp(&dm->datos, &dm->transacion);
    sp.setStoredProcName(QStringLiteral("CALCULACUOTA"));
    sp.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    sp.paramByName(QStringLiteral("CODINMUEBLE")).setValue(codSocio);
    sp.paramByName(QStringLiteral("MESEMISION")).setValue(1);  // taken and not used
    sp.paramByName(QStringLiteral("ANOEMISION")).setValue(1);
    sp.paramByName(QStringLiteral("CODRECAUDACION")).setValue(QVariant(0));
    sp.execProc();
    // Principal and VAT are each converted to currency before being added.
    return db::toCurrency(sp.paramByName(QStringLiteral("PRINCIPAL")).asDouble()) +
           db::toCurrency(sp.paramByName(QStringLiteral("IVA")).asDouble());
}

std::unordered_map<int, db::Currency> CuotasSocios(int codComunidad)
{
    std::unordered_map<int, db::Currency> r;
    db::Query q(&dm->datos, &dm->transacion);
    q.setSql(QLatin1String(kCuotas));
    q.paramByName(QStringLiteral("CODCOMUNIDAD")).setValue(codComunidad);
    for (q.open(); !q.eof(); q.next())
        r[q.fieldByName(QStringLiteral("CODIGO")).asInteger()] =
            db::toCurrency(q.fieldByName(QStringLiteral("PRINCIPAL")).asDouble()) +
            db::toCurrency(q.fieldByName(QStringLiteral("IVA")).asDouble());
    return r;
}

void PreparaImpresionPresupuesto(int codComunidad, int codPresupuesto)
{
    const DatosPresupuesto d = LeePresupuesto(codComunidad, codPresupuesto);
    const auto cuotas = CuotasSocios(codComunidad);
    // A member missing from the fee map is shown with a zero fee.
    GrabaImpresionPresupuesto(LineasPresupuesto(d, [&cuotas](int socio) {
        const auto it = cuotas.find(socio);
        return it == cuotas.end() ? db::Currency() : it->second;
    }));
}

void GrabaImpresionPresupuesto(const QStringList &lineas)
{
    // The delete and the inserts share the caller's transaction, so the old text stays visible
    // until the caller commits.
    db::Query vacia(&dm->datos, &dm->transacion);
    vacia.setSql(QLatin1String(kVacia));
    vacia.execSql();
    db::Query inserta(&dm->datos, &dm->transacion);
    inserta.setSql(QLatin1String(kInserta));
    for (const QString &t : lineas) {
        inserta.paramByName(QStringLiteral("TEXTO")).setValue(t);
        inserta.execSql();
    }
}
