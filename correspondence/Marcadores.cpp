/*
 * Holds the text rules of template placeholders: the expressions that find field, command and
 * total placeholders, the split of a field into name and format, and how dates, numbers and text
 * columns are printed. It also builds the fixed-width lines of the property list placeholders and
 * keeps the assembly values. Those values live in one static ValoresAsamblea that AmbitoAsamblea
 * fills for its lifetime; TextoAsamblea writes the list placeholders from whichever values it is
 * given.
 */
#include "correspondence/Marcadores.h"

#include "core/RutinasTexto.h"
#include "platform/ui/Formats.h"


namespace {

// Indexed by month - 1; kDias by QDate::dayOfWeek() - 1, which counts Monday as 1, so "lunes"
// comes first.
const char *const kMeses[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                              "septiembre", "octubre", "noviembre", "diciembre"};
const char *const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

// Only valid dates reach this, since both callers return early on an invalid one.
QString mes(const QDate &d) { return QString::fromUtf8(kMeses[d.month() - 1]); }

// A number as its column's text, with the decimal comma turned into a point.
QString conPunto(const QVariant &v)
{
    // The point matters because the list lines go through sinComas: "0,25" would otherwise turn
    // into "025".
    return db::value::toString(v).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

// List placeholders type their lines without commas and double quotes.
QString sinComas(QString t)
{
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('"'));
    return t;
}

}  // namespace

const QRegularExpression &ExpresionCampo()
{
    // The character after the first '#' may be anything but '$' and at least one more is needed,
    // so a field has two or more characters between the '#'s.
    static const QRegularExpression re(QStringLiteral("#[^$][A-Za-z0-9_*,]+#"));
    return re;
}

const QRegularExpression &ExpresionComando()
{
    // Parentheses are not in the class, so the total placeholders never match as commands.
    static const QRegularExpression re(QStringLiteral("#\\$[A-Za-z0-9_,]+#"));
    return re;
}

const QRegularExpression &ExpresionRegistroTotal()
{
    // Case-sensitive: "#$TOTAL(IMPORTE,2)#" matches here and "#$Total(IMPORTE,2)#" only
    // ExpresionTotal.
    static const QRegularExpression re(QStringLiteral("#\\$TOTAL\\([A-Za-z0-9,()_*]+\\)#"));
    return re;
}

const QRegularExpression &ExpresionTotal()
{
    static const QRegularExpression re(QStringLiteral("#\\$Total\\([A-Za-z0-9,()_*]+\\)#"));
    return re;
}

// Drops the first character and a trailing '#', then splits at the first comma: "#IMPORTE,2#"
// gives IMPORTE and "2", "#FECHA,c#" gives FECHA and "C". A second character '*' or a text shorter
// than two gives empty parts.
PartesCampo separarCampo(const QString &marcador)
{
    PartesCampo p;
    if (marcador.size() < 2 || marcador[1] == QLatin1Char('*'))
        return p;
    QString dentro = marcador.mid(1);
    if (dentro.endsWith(QLatin1Char('#')))
        dentro.chop(1);
    const qsizetype coma = dentro.indexOf(QLatin1Char(','));
    if (coma < 0) {
        p.nombre = dentro;
    } else {
        p.nombre = dentro.left(coma);
        // Everything after the first comma is the format, so "#A,2,x#" gives "2,X".
        p.formato = dentro.mid(coma + 1).toUpper();
    }
    return p;
}

QString FormateaNumero(double valor, int decimales) { return ui::formatNumber(valor, decimales); }

QString FormateaFechaCampo(const QDateTime &fecha, const QString &formato)
{
    if (!fecha.isValid())
        return {};
    // Compared as given, so a lower-case "c" from another caller falls to the long form.
    if (formato == QLatin1String("C"))
        return fecha.toString(QStringLiteral("dd-MM-yyyy"));
    if (formato == QLatin1String("H"))
        return fecha.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    const QDate d = fecha.date();
    return QStringLiteral("%1 de  %2  de  %3 ").arg(d.day()).arg(mes(d)).arg(d.year());
}

QString FechaTexto(const QDate &fecha)
{
    if (!fecha.isValid())
        return {};
    return QStringLiteral("%1 %2 de %3 de %4")
        .arg(QString::fromUtf8(kDias[fecha.dayOfWeek() - 1]))
        .arg(fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(mes(fecha))
        .arg(fecha.year());
}

QString TextoCampo(db::FieldType tipo, const QVariant &valor, const QString &formato)
{
    // Date columns ignore a numeric format and go to the date forms.
    if (tipo == db::FieldType::DateTime || tipo == db::FieldType::Date)
        return FormateaFechaCampo(db::value::toDateTime(valor), formato);
    bool esNumero = false;
    // "2" prints two decimals, "0" none; an empty, lettered or negative format falls through to
    // the trimmed text.
    const int decimales = formato.toInt(&esNumero);
    if (esNumero && decimales >= 0) {
        try {
            // A value that cannot become a number prints as its text, untrimmed.
            return FormateaNumero(db::value::toDouble(valor), decimales);
        } catch (const std::exception &) {
            return db::value::toString(valor);
        }
    }
    return db::value::toString(valor).trimmed();
}

QString LineasListadoInmuebles(const std::vector<Inmueble> &inmuebles)
{
    const QChar b = QLatin1Char(' ');
    // Header line followed by a blank one; every line ends in '\r', and the columns go through
    // RellenaDerecha with widths 25, 25 and 15.
    QString t = RellenaDerecha(QStringLiteral("Propiedad"), 25, b) + RellenaDerecha(QStringLiteral("Coeficiente"), 25, b)
        + RellenaDerecha(QStringLiteral("Cuota"), 15, b) + QLatin1Char('\r') + QLatin1Char('\r');
    db::Currency suma;
    for (const Inmueble &i : inmuebles) {
        t += RellenaDerecha(i.departamento.trimmed(), 25, b) + RellenaDerecha(conPunto(i.coeficiente), 25, b)
            + RellenaDerecha(conPunto(i.importe), 15, b) + QLatin1Char('\r');
        // The total is summed as db::Currency from each row's importe, then printed with a point
        // like the rows.
        suma += db::value::toCurrency(i.importe);
    }
    t += QLatin1Char('\r') + RellenaDerecha(QStringLiteral(" "), 25, b) + RellenaDerecha(QStringLiteral("Total Cuotas"), 25, b)
        + RellenaDerecha(conPunto(suma.toDouble()), 15, b) + QLatin1Char('\r');
    // Removes commas and quotes from the property names as well as from the numbers.
    return sinComas(t);
}

QString LineasCuotaRecibo(const std::vector<Inmueble> &inmuebles, bool conEuro)
{
    const QChar b = QLatin1Char(' ');
    QString t = RellenaDerecha(QStringLiteral("Finca"), 25, b) + RellenaDerecha(QStringLiteral("Importe"), 15, b) + QLatin1Char('\r');
    for (const Inmueble &i : inmuebles)
        t += RellenaDerecha(i.departamento.trimmed(), 25, b)
            + RellenaDerecha(conPunto(i.importe) + (conEuro ? QStringLiteral(" €") : QString()), 15, b) + QLatin1Char('\r');
    return sinComas(t);
}

QString LineasPropiedades(const std::vector<Inmueble> &inmuebles)
{
    QString t;
    for (const Inmueble &i : inmuebles)
        t += RellenaDerecha(i.departamento.trimmed(), 25, QLatin1Char(' ')) + QLatin1Char('\r');
    return sinComas(t);
}

QString LineasPropiedadesCoeficiente(const std::vector<Inmueble> &inmuebles)
{
    QString t;
    for (const Inmueble &i : inmuebles)
        t += RellenaDerecha(i.departamento.trimmed(), 25, QLatin1Char(' ')) + QStringLiteral(" coeficiente: ")
            + RellenaDerecha(conPunto(i.coeficiente), 25, QLatin1Char(' ')) + QLatin1Char('\r');
    return sinComas(t);
}

QString CodigoBancoCuenta(const QString &cuenta)
{
    // The "ES" test is case-sensitive; an account shorter than the offsets gives a shorter or
    // empty code.
    return cuenta.startsWith(QLatin1String("ES")) ? cuenta.mid(5, 4) : cuenta.left(4);
}

ValoresAsamblea &DatosAsamblea()
{
    // One instance for the whole program, built on the first call.
    static ValoresAsamblea valores;
    return valores;
}

AmbitoAsamblea::AmbitoAsamblea(ValoresAsamblea valores) { DatosAsamblea() = std::move(valores); }
// Ending the scope always leaves DatosAsamblea empty, whatever it held before the constructor.
AmbitoAsamblea::~AmbitoAsamblea() { DatosAsamblea() = ValoresAsamblea(); }

bool TextoAsamblea(const QString &marcador, const ValoresAsamblea &v, QString *texto)
{
    // Unlike sinComas, commas become blanks and each line is prefixed by a blank: "Pérez, Ana\r"
    // gives " Pérez  Ana\r".
    auto conBlanco = [](const QStringList &l) {
        QString t;
        for (QString linea : l) {
            linea.replace(QLatin1Char(','), QLatin1Char(' '));
            linea.remove(QLatin1Char('"'));
            t += QLatin1Char(' ') + linea;
        }
        return t;
    };
    // Exact, case-sensitive comparison with the whole placeholder including its '#'s.
    if (marcador == QLatin1String("#ASISTENTES#"))
        *texto = conBlanco(v.ListaAsistentes);
    else if (marcador == QLatin1String("#DEUDORES#"))
        *texto = conBlanco(v.ListaDeudores);
    else if (marcador == QLatin1String("#ASISTENTESCOEF#"))
        *texto = sinComas(v.ListaCoeficientes.join(QString()));
    else if (marcador == QLatin1String("#DEUDORESIMPORTE#"))
        *texto = sinComas(v.ListaImportesDeudores.join(QString()));
    else if (marcador == QLatin1String("#SUMACOEF#"))
        *texto = sinComas(v.SumaCoeficientes);
    else if (marcador == QLatin1String("#ORDENDELDIA#"))
        *texto = v.ListaOrdenDelDia.join(QLatin1Char('\r'));
    else
        return false;
    return true;
}
