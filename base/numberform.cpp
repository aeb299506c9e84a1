/*
 * Converts between number texts and values. The readers return an empty optional for text they do
 * not accept, and numberFrom and integerFrom turn that into a ValueError naming the source. In the
 * other direction, formatNumber rearranges the shortest round-trip digits, while round2 rounds by
 * printing two decimals and reading them back.
 */
#include "base/numberform.h"

#include "base/failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace fc {

namespace {
QString withSource(const QString& source, const QString& message) {
    return source.isEmpty() ? message : source + QStringLiteral(": ") + message;
}
} // namespace

std::optional<double> readFinite(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> readFinite(std::string_view utf8) {
    double v = 0.0;
    const char* const end = utf8.data() + utf8.size();
    const auto [stop, error] = std::from_chars(utf8.data(), end, v);
    // Accepts the fast result only if the whole text was consumed. "1.5 " stops before the space
    // and goes to the slower reader below, as does a value out of range.
    if (error == std::errc() && stop == end && !utf8.empty())
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    return readFinite(QString::fromUtf8(utf8.data(), int(utf8.size())));
}

std::optional<int> readInteger(const QString& text) {
    bool ok = false;
    // Fails on fractions such as "2.0" and on values that do not fit an int.
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

double numberFrom(const QString& text, const QString& source) {
    if (const auto v = readFinite(text))
        return *v;
    throw ValueError(withSource(source, QStringLiteral("could not convert string to float: '%1'").arg(text)));
}

int integerFrom(const QString& text, const QString& source) {
    if (const auto v = readInteger(text))
        return *v;
    throw ValueError(
        withSource(source, QStringLiteral("invalid literal for int() with base 10: '%1'").arg(text)));
}

QString formatNumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

    // Shortest round-trip digits in scientific form, e.g. "1.2345e+02", then re-laid out.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    std::string sci(buf.data(), res.ptr);

    bool negative = false;
    // The sign is set aside so that digit positions count from the first digit; negative zero
    // keeps its sign and gives "-0.0".
    if (!sci.empty() && sci[0] == '-') {
        negative = true;
        sci.erase(0, 1);
    }
    const auto ePos = sci.find('e');
    // stoi takes the signed exponent as it stands, "+02" giving 2.
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    std::string out;
    if (exponent >= -4 && exponent <= 15) {
        if (exponent >= 0) {
            // Digits before the point. 300 has digits "3" and exponent 2, so two zeros are padded
            // to give "300.0"; 123.45 has "12345" and is split after three digits.
            const auto intLen = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= intLen) {
                out = digits + std::string(intLen - digits.size(), '0') + ".0";
            } else {
                out = digits.substr(0, intLen) + "." + digits.substr(intLen);
            }
        } else {
            // For 0.0001 the exponent is -4, so three zeros go between the point and the digit
            // "1".
            out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int absExp = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        if (absExp < 10)
            out += '0';
        out += std::to_string(absExp);
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

double round2(double value) {
    if (!std::isfinite(value))
        return value;
    // Correctly rounded two-decimal text of the exact binary value, ties to even, read back.
    std::array<char, 400> buf{};
    // The largest double has 309 integer digits, so with sign, point and two decimals it fits the
    // buffer. A small negative such as -0.001 prints as "-0.00" and reads back as negative zero.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 2);
    double out = 0.0;
    std::from_chars(buf.data(), res.ptr, out);
    return out;
}

} // namespace fc
