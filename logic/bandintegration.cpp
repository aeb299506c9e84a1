#include "logic/bandintegration.h"

#include "base/numberform.h"

#include <algorithm>
#include <cmath>

namespace fc::graph {

double bandIntegral(const QStringList& xs, const QStringList& ys, Band band) {
    const qsizetype n = std::min(xs.size(), ys.size());
    double area = 0;
    auto read = [](const QString& text, double& value) {
        const auto v = readFinite(text);
        value = v.value_or(0.0);
        return v.has_value();
    };
    for (qsizetype i = 1; i < n; ++i) {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        if (!read(xs.at(i - 1), x0) || !read(xs.at(i), x1) || !read(ys.at(i - 1), y0) || !read(ys.at(i), y1))
            continue;
        if (x1 > band.lower && x1 <= band.upper)
            area += 0.5 * (x1 - x0) * (y1 + y0);
    }
    return area;
}

std::optional<Band> customBand(const QString& lower, const QString& upper) {
    const auto lo = readInteger(lower);
    const auto hi = readInteger(upper);
    if (!lo || !hi || *lo >= *hi)
        return std::nullopt;
    return Band{double(*lo), double(*hi)};
}

QString integrationResultText(const QString& caption, double area) {
    return caption + formatNumber(round2(area)) + QStringLiteral("  W/m^2");
}

} // namespace fc::graph
