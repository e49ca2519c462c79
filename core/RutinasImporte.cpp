/*
 * Turns computed doubles into db::Currency and formats currency values as text. Amounts are 64-bit
 * counts of ten-thousandths, which is why Redondea scales its result to four decimals and
 * TextoMonedaSimple divides by 10000.
 */
#include "core/RutinasImporte.h"

#include "platform/ui/Formats.h"

#include <cmath>

db::Currency Redondea(int decimales, double valor)
{
    const double f = std::pow(10.0, decimales);
    const double v = valor * f;
    auto entero = static_cast<qint64>(std::trunc(v));
    // With 2.675 and 2 decimals, v = 267.4999…, entero = 267 and the fraction rounds to 0.5000, so
    // 268 results, stored as raw 26800.
    const double fraccion = std::fabs(std::round((v - double(entero)) * 10000.0)) / 10000.0;
    if (fraccion >= 0.5)
        entero += v < 0 ? -1 : 1;
    if (decimales >= 0 && decimales <= 4) {
        qint64 escala = 1;
        for (int i = decimales; i < 4; ++i)
            escala *= 10;
        return db::Currency::fromRaw(entero * escala);
    }
    return db::Currency::fromDouble(double(entero) / f);
}

QString TextoMoneda(db::Currency importe, int ancho)
{
    const db::Currency c = importe.roundedToCents();
    QString texto = ui::formatNumber(c.toDouble(), 2, true);
    const QString &moneda = ui::formats().currencyString;
    if (!moneda.isEmpty())
        texto += u' ' + moneda;
    // rightJustified does not cut, so text wider than ancho is returned whole.
    return texto.rightJustified(ancho, u' ');
}

QString TextoMonedaSimple(db::Currency importe)
{
    const qint64 v = importe.value < 0 ? -importe.value : importe.value;
    QString texto = QString::number(v / 10000);
    // A raw value of -400 gives 0 and "0400", trimmed to "04", so the result is "-0,04" with a
    // comma separator.
    QString decimales = QStringLiteral("%1").arg(v % 10000, 4, 10, QLatin1Char('0'));
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty())
        texto += ui::formats().decimalSeparator + decimales;
    return importe.value < 0 ? u'-' + texto : texto;
}
