#include "core/RutinasImporte.h"

#include <cmath>

db::Currency Redondea(int decimales, double valor)
{
    const double f = std::pow(10.0, decimales);
    const double v = valor * f;
    auto entero = static_cast<qint64>(std::trunc(v));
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
