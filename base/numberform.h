// The number form of files and screens: the shortest decimal that reads back to the same double.
#pragma once

#include <QString>

namespace fc {

// 300.0, 0.0001, 1e-05, 1.5e+16, -2.25: fixed notation with at least one digit after the point
// while the decimal exponent lies in [-4, 15], scientific with a signed two-digit exponent otherwise.
QString formatNumber(double value);

// Shown limits, ticks and point values are rounded to two decimals first: the correctly rounded
// two-decimal value of the double (ties to even), as 2.675 -> 2.67 and 0.125 -> 0.12.
double round2(double value);

} // namespace fc
