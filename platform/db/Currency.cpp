#include "platform/db/Currency.h"

#include <cmath>
#include <limits>

namespace db {

namespace {
// Rounds a scaled value half away from zero after removing the noise of binary
// fractions: 1.005 * 100 is 100.49999999999999, which a person calls 100.5.
qint64 roundScaled(double scaled)
{
    // A nudge of a few units in the last place, away from zero, before rounding.
    return static_cast<qint64>(std::round(scaled * (1.0 + 4 * std::numeric_limits<double>::epsilon())));
}
}  // namespace

Currency Currency::fromDouble(double euros)
{
    return Currency{roundScaled(euros * 10000.0)};
}

Currency Currency::roundedToCents() const
{
    const qint64 resto = value % 100;
    qint64 base = value - resto;
    if (resto >= 50)
        base += 100;
    else if (resto <= -50)
        base -= 100;
    return Currency{base};
}

double roundHalfAway(double x, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return static_cast<double>(roundScaled(x * f)) / f;
}

}  // namespace db
