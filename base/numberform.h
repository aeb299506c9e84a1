// The number form of files and screens: the shortest decimal that reads back to the same double.
#pragma once

#include <QString>

#include <optional>
#include <string_view>

namespace fc {

// Reading a number text, as every reader of files, replies and fields does: white space around it
// ignored, C locale, and only a finite value counts ("nan" and "inf" do not).
std::optional<double> readFinite(const QString& text);
// The same rule on UTF-8 bytes, for readers of large tables: a plain number is read in place, anything
// else (white space, a sign '+', another script's digits) by the rule above.
std::optional<double> readFinite(std::string_view utf8);
// A decimal integer, white space around it ignored.
std::optional<int> readInteger(const QString& text);

// The same, or ValueError naming what was being read and the text, so that a bad number in a file is
// reported with its file and key: "<source>: could not convert string to float: '<text>'" (and for
// integers "<source>: invalid literal for int() with base 10: '<text>'"). An empty source leaves the
// prefix out.
double numberFrom(const QString& text, const QString& source);
int integerFrom(const QString& text, const QString& source);

// 300.0, 0.0001, 1e-05, 1.5e+16, -2.25: fixed notation with at least one digit after the point
// while the decimal exponent lies in [-4, 15], scientific with a signed two-digit exponent otherwise.
QString formatNumber(double value);

// Shown limits, ticks and point values are rounded to two decimals first: the correctly rounded
// two-decimal value of the double (ties to even), as 2.675 -> 2.67 and 0.125 -> 0.12.
double round2(double value);

} // namespace fc
