/*
 * Computes assembly vote totals and builds the texts and SQL of the assembly reports. Votes are
 * counted per answer: members as distinct client codes, and weights summed exactly as integer
 * billionths. Only then are the weights cut to cents, and the percentages are rounded to two
 * decimals. TotalesDeLista feeds CalculaTotales from an open query's fetched rows. The line
 * helpers lay out names and numbers at fixed widths, each line ending in '\r'. The Sql helpers
 * fill kMaestraSocios or build the filtered list query with its parameters.
 */
#include "members/CalculosAsamblea.h"

#include <cmath>
#include <set>

#include "core/RutinasImporte.h"
#include "core/RutinasTexto.h"
#include "platform/db/Query.h"

const char *const kDetalleConvocatoriaActa =
    " WHERE CODCOMUNIDAD =:CODCOMUNIDAD  AND CODASAMBLEA=:CODASAMBLEA ORDER by CODVOTACION";
const char *const kDetalleVotaciones =
    "AND CODCOMUNIDAD =:CODCOMUNIDAD AND CODASAMBLEA=:CODASAMBLEA AND CODVOTACION=:CODVOTACION ORDER BY LPAD(TRIM(DEPARTAMENTO), 100, '0'), DEPARTAMENTO";

namespace {

// Weights are summed exactly in billionths (a weight has at most nine decimals), so that
// no weight is rounded before the sum is cut to cents.
constexpr double kPorUnidad = 1e9;
// One cent is 0.01 of a unit, which is 10,000,000 billionths.
constexpr qint64 kPorCentimo = 10'000'000;

// Example: a weight of 0.123456789 becomes 123456789.
qint64 EnMilmillonesimas(double peso) { return qint64(std::llround(peso * kPorUnidad)); }

// A sum of weights cut (not rounded) to whole cents.
db::Currency Truncada(qint64 milmillonesimas)
{
    // Example: 1239999999 billionths / 10,000,000 gives 123 whole cents, so 1.23 and never 1.24.
    // The integer division does the cutting.
    return db::Currency::fromRaw(milmillonesimas / kPorCentimo * 100);
}

db::Currency Porcentaje(double parte, double total)
{
    // A total of 0 gives an empty Currency, so a vote with no answers divides by nothing.
    return total == 0 ? db::Currency() : Redondea(2, parte * 100.0 / total);
}

const char *const kMaestraSocios =
    "SELECT A.*, A.CODIGO AS CODASAMBLEA, CO.NIF AS COMUNIDAD_CIF, CO.NOMBRE AS %1, "
    "CC.BANCO || '-' || CC.SUCURSAL || '-' || CC.DC || '-' || CC.CUENTA AS COMUNIDAD_CUENTA, "
    "C.APEYNOM, C.NIF, C.DIRSIGLA, C.DIR, C.DIRNUM, C.DIRPISO, C.DIRLETRA, C.POB, C.CP, C.PROVINCIA "
    "FROM ASAMBLEA A JOIN COMUNIDAD CO ON CO.CODIGO = A.CODCOMUNIDAD "
    "JOIN COMUN_CUENTASCLIENTE CC ON CC.CODIGO = CO.CODCUENTACOBRO "
    "JOIN CLIENTES C ON C.CODCOMUNIDAD = A.CODCOMUNIDAD "
    "WHERE A.CODIGO = %2 AND %3 ORDER BY C.APEYNOM";

}  // namespace

namespace {

// The members and weights of one answer.
struct Respuesta {
    int socios = 0;
    qint64 peso = 0;  // billionths
};

TotalesVotacion Totaliza(const Respuesta &favor, const Respuesta &contra, const Respuesta &abs)
{
    TotalesVotacion t;
    t.votosFavor = favor.socios;
    t.votosContra = contra.socios;
    t.votosAbs = abs.socios;
    t.coefFavor = Truncada(favor.peso);
    t.coefContra = Truncada(contra.peso);
    t.coefAbs = Truncada(abs.peso);
    // The members' percentage is over yes, no and abstention together. Example: 3 yes, 1 no and 0
    // abstentions give 75.00.
    t.resulVotos = Porcentaje(t.votosFavor, t.votosFavor + t.votosContra + t.votosAbs);
    const db::Currency suma = t.coefFavor + t.coefContra + t.coefAbs;
    // The weight percentage is taken from the already cut sums, not from the raw billionths.
    t.resulCoef = Porcentaje(t.coefFavor.toDouble(), suma.toDouble());
    return t;
}

// The answer a vote counts for: 0 yes, 1 no, 2 abstention, -1 none ('-').
int Indice(QChar voto)
{
    // Any other character, '-' included, gives -1 and the row is skipped.
    return voto == u'S' ? 0 : voto == u'N' ? 1 : voto == u'A' ? 2 : -1;
}

}  // namespace

TotalesVotacion CalculaTotales(const std::vector<FilaVoto> &filas)
{
    // A member with several rows under one answer counts once, but every row's weight adds up.
    // Example: client 7 with two 'S' rows of 0.1 gives 1 vote and a weight of 0.2. A member with
    // rows under different answers counts in each.
    std::set<int> socios[3];
    Respuesta r[3];
    for (const FilaVoto &f : filas) {
        const int i = Indice(f.voto);
        if (i < 0)
            continue;
        socios[i].insert(f.codCliente);
        r[i].peso += EnMilmillonesimas(f.coeficiente);
    }
    for (int i = 0; i < 3; ++i)
        r[i].socios = int(socios[i].size());
    return Totaliza(r[0], r[1], r[2]);
}

TotalesVotacion TotalesDeLista(db::Query &q)
{
    std::vector<FilaVoto> filas;
    // A closed query gives all-zero totals.
    if (!q.isOpen())
        return {};
    const int cliente = q.fieldByName(QStringLiteral("CODCLIENTE")).index();
    const int voto = q.fieldByName(QStringLiteral("VOTO")).index();
    const int peso = q.fieldByName(QStringLiteral("COEFICIENTE")).index();
    filas.reserve(size_t(q.fetchedCount()));
    for (int r = 0; r < q.fetchedCount(); ++r) {
        const QString v = q.value(r, voto).toString();
        // An empty VOTO becomes '-', which counts for no answer.
        filas.push_back({q.value(r, cliente).toInt(), v.isEmpty() ? QChar(u'-') : v[0], q.value(r, peso).toDouble()});
    }
    return CalculaTotales(filas);
}

QString NumeroCorto(double valor)
{
    // Up to 15 significant digits with no trailing zeros: 2.5 prints "2.5", not "2.50".
    return QString::number(valor, 'g', 15);
}

QString LineaDeudor(const QString &nombre, int ancho)
{
    return RellenaDerecha(nombre, ancho, u' ') + u'\r';
}

QString LineaImporteDeudor(double importe)
{
    return RellenaDerecha(NumeroCorto(Redondea(2, importe).toDouble()), 10, u' ') + u'\r';
}

QString LineaAsistente(const QString &nombre, const QString &representante, const QString &nif, bool constitutiva)
{
    // A represented attendee gets a single 75-wide field naming the representative, with no NIF.
    // Others get 50 characters, plus the NIF only for a constitutive assembly.
    if (!representante.trimmed().isEmpty())
        return RellenaDerecha(nombre.trimmed() + QStringLiteral(" *Rep.Por(") + representante.trimmed() + u')', 75, u' ')
               + u'\r';
    QString l = RellenaDerecha(nombre, 50, u' ');
    if (constitutiva)
        l += u' ' + nif.trimmed();
    return l + u'\r';
}

QString LineaCoeficiente(double coeficiente)
{
    return RellenaDerecha(NumeroCorto(coeficiente), 10, u' ') + u'\r';
}

QString TextoSumaCoeficientes(db::Currency suma)
{
    // Rounded to cents, then printed short: 12.50 prints "12.5".
    return NumeroCorto(Redondea(2, suma.toDouble()).toDouble());
}

QString LineaOrdenDelDia(int numero, const QString &titulo)
{
    return QString::number(numero) + u' ' + titulo.trimmed();
}

QString CondicionSociosElegidos(const QString &c)
{
    // The member dialog writes its marks at once and returns the members left marked, so
    // the mark itself names them: no list of keys in the text, whatever their number.
    return c + QStringLiteral(".MARCA = 'S'");
}

QString SqlMaestraConvocatoria(int codAsamblea)
{
    // Convocatoria and acta differ only in the alias of the association's name (NOMBRECOMUNIDAD
    // here, NOMBRE in the acta). Both restrict the query to marked members.
    return QString::fromLatin1(kMaestraSocios)
        .arg(QStringLiteral("NOMBRECOMUNIDAD"), QString::number(codAsamblea), CondicionSociosElegidos(QStringLiteral("C")));
}

QString SqlMaestraActa(int codAsamblea)
{
    return QString::fromLatin1(kMaestraSocios)
        .arg(QStringLiteral("NOMBRE"), QString::number(codAsamblea), CondicionSociosElegidos(QStringLiteral("C")));
}

QString SqlMaestraVotaciones(int codComunidad, int codAsamblea)
{
    // Both codes are integers written straight into the text.
    return QStringLiteral(
               "SELECT CO.NOMBRE AS NOMBRECOMUNIDAD, V.NOMBRE AS DESCRIPCIONVOTACION, V.TEXTO AS TEXTOVOTACION, "
               "V.CODCOMUNIDAD, V.CODASAMBLEA, A.FECHA AS FECHAASAMBLEA, V.CODVOTACION FROM ASAMBLEA_VOTACIONES V "
               "JOIN ASAMBLEA A ON A.CODCOMUNIDAD = V.CODCOMUNIDAD AND A.CODIGO = V.CODASAMBLEA "
               "JOIN COMUNIDAD CO ON CO.CODIGO = V.CODCOMUNIDAD "
               "WHERE V.CODCOMUNIDAD = %1 AND V.CODASAMBLEA = %2")
        .arg(codComunidad)
        .arg(codAsamblea);
}

CondicionSql ConsultaListadoAsambleas(const FiltroAsambleas &f)
{
    CondicionSql c = RangoNombres(QStringLiteral("CO.NOMBRE"), f.desde, f.hasta, QStringLiteral("DESDE"),
                                  QStringLiteral("HASTA"), 40, true);
    // Empty filter dates widen to 1950-01-01 and 9000-01-01.
    const QDate desde = FechaFiltroVacia(f.fechaDesde) ? QDate(1950, 1, 1) : f.fechaDesde;
    // Up to the end of the "to" day: a date may carry a time of day.
    const QDate hasta = (FechaFiltroVacia(f.fechaHasta) ? QDate(9000, 1, 1) : f.fechaHasta).addDays(1);
    QString sql = QStringLiteral(
                      "SELECT CO.NOMBRE, A.CODIGO, A.CODCOMUNIDAD, A.TIPO, A.FECHA, A.HORA1, A.HORA2, A.LUGAR "
                      "FROM ASAMBLEA A JOIN COMUNIDAD CO ON CO.CODIGO = A.CODCOMUNIDAD "
                      "WHERE A.FECHA >= '%1' AND A.FECHA < '%2'")
                      .arg(desde.toString(QStringLiteral("dd.MM.yyyy")), hasta.toString(QStringLiteral("dd.MM.yyyy")));
    if (!c.texto.isEmpty())
        sql += QStringLiteral(" AND ") + c.texto;
    if (f.tipo.trimmed() != QLatin1String("TODOS") && !f.tipo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND A.TIPO = :TIPO");
        c.parametros.append({QStringLiteral("TIPO"), f.tipo.trimmed()});
    }
    // The ordering is added last, after every condition.
    c.texto = sql + QStringLiteral(" ORDER BY A.FECHA DESC, CO.NOMBRE");
    return c;
}
