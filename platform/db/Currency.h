#pragma once
// Fixed-point money in ten-thousandths, the form amounts take when passed to stored
// procedures: exact sums, explicit rounding (half away from zero).
#include <QMetaType>
#include <QtGlobal>

namespace db {

struct Currency {
    qint64 value = 0;  // amount * 10000

    static Currency fromDouble(double euros);
    static constexpr Currency fromRaw(qint64 raw) { return Currency{raw}; }
    double toDouble() const { return static_cast<double>(value) / 10000.0; }
    // Rounded to two decimals (whole cents), half away from zero.
    Currency roundedToCents() const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.value == b.value; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.value <=> b.value; }
    friend constexpr Currency operator+(Currency a, Currency b) { return {a.value + b.value}; }
    friend constexpr Currency operator-(Currency a, Currency b) { return {a.value - b.value}; }
    friend constexpr Currency operator-(Currency a) { return {-a.value}; }
    Currency &operator+=(Currency o) { value += o.value; return *this; }
    Currency &operator-=(Currency o) { value -= o.value; return *this; }
};

inline Currency toCurrency(double euros) { return Currency::fromDouble(euros); }

// Rounds x to `decimals` decimal places, half away from zero, correcting the binary
// representation error first (2.675 rounds to 2.68, as a person expects).
double roundHalfAway(double x, int decimals);

}  // namespace db

Q_DECLARE_METATYPE(db::Currency)
