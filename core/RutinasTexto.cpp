/*
 * Small text helpers: padding to a width, handling of blanks, quotes and control characters,
 * number and date checks through the format settings, SQL text edits around ORDER and WHERE, and
 * colour names for the colour menus. QuitaComillas edits its argument in place; every other
 * function returns a new value.
 */
#include "core/RutinasTexto.h"

#include <QRegularExpression>

#include "platform/ui/Formats.h"

namespace {

QString rellena(const QString &texto, int ancho, QChar relleno, bool delante)
{
    const QString t = texto.trimmed();
    // The text is trimmed first, then cut or padded: RellenaIzquierda(" 42 ", 5, '0') gives
    // "00042", and a longer text keeps its first ancho characters.
    if (ancho <= 0)
        return {};
    if (t.size() >= ancho)
        return t.left(ancho);
    const QString r(ancho - t.size(), relleno);
    return delante ? r + t : t + r;
}

}  // namespace

QString RellenaIzquierda(const QString &texto, int ancho, QChar relleno)
{
    return rellena(texto, ancho, relleno, true);
}

QString RellenaDerecha(const QString &texto, int ancho, QChar relleno)
{
    return rellena(texto, ancho, relleno, false);
}

int LongitudSinEspacios(const QString &texto)
{
    return int(texto.trimmed().size());
}

QString Espacios(int n)
{
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

void QuitaComillas(QString &texto)
{
    // Each quote becomes a blank, so the text keeps its length.
    texto.replace(QLatin1Char('`'), QLatin1Char(' '));
    texto.replace(QLatin1Char('"'), QLatin1Char(' '));
}

QString SinCaracteresDeControl(const QString &texto)
{
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto)
        if (c.category() != QChar::Other_Control)
            t += c;
    return t;
}

bool EsNumero(const QString &texto)
{
    bool ok = false;
    // Parses as a base-10, 64-bit signed number, so an empty text or one beyond that range is not
    // a number.
    texto.toLongLong(&ok, 10);
    return ok;
}

std::optional<QDate> TextoAFecha(const QString &texto)
{
    bool ok = false;
    const QDate d = ui::parseDate(texto, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

bool EsFecha(const QString &texto)
{
    return TextoAFecha(texto).has_value();
}

QString InsertaAntesOrder(const QString &sql, const QString &clausula)
{
    const qsizetype p = sql.indexOf(QLatin1String("ORDER"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return sql + QLatin1Char(' ') + clausula;
    // "select * from t order by a" with "where x = 1" gives "select * from t  where x = 1 order by
    // a".
    return sql.left(p) + QLatin1Char(' ') + clausula + QLatin1Char(' ') + sql.mid(p);
}

bool ContieneWhere(const QString &texto)
{
    // Any occurrence in any letter case counts, including one inside a sub-select or a longer
    // name.
    return texto.contains(QLatin1String("WHERE"), Qt::CaseInsensitive);
}

QString NombreColor(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("Automatic");
    struct Nombre {
        QRgb rgb;
        const char *nombre;
    };
    static const Nombre nombres[] = {
        {0x000000, "Black"},  {0x800000, "Maroon"},     {0x008000, "Green"},   {0x808000, "Olive"},
        {0x000080, "Navy"},   {0x800080, "Purple"},     {0x008080, "Teal"},    {0x808080, "Gray"},
        {0xC0C0C0, "Silver"}, {0xFF0000, "Red"},        {0x00FF00, "Lime"},    {0xFFFF00, "Yellow"},
        {0x0000FF, "Blue"},   {0xFF00FF, "Fuchsia"},    {0x00FFFF, "Aqua"},    {0xFFFFFF, "White"},
        {0xC0DCC0, "MoneyGreen"}, {0xA6CAF0, "SkyBlue"}, {0xFFFBF0, "Cream"},  {0xA0A0A4, "MedGray"},
    };
    // Alpha is dropped so that a semi-transparent colour still matches its name.
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (const Nombre &n : nombres) {
        if (n.rgb == rgb)
            return QLatin1String(n.nombre);
    }
    // The colour as a number, blue first, as the colour menus have always stored it.
    const uint bgr = uint(color.blue()) << 16 | uint(color.green()) << 8 | uint(color.red());
    // Red 0x12, green 0x34 and blue 0x56 give "$00563412".
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}
