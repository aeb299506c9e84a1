/*
 * Turns curves held as lists of texts into the lines of the result list. bandIntegral sums
 * directly over the texts, and its area is converted to W/m2 only in integrationResultText. The
 * photon quantities take another path: spectrumOf first builds a numeric spectrum, scaled
 * beforehand where the unit matters, and the quality module calculates from it.
 */
#include "logic/bandintegration.h"

#include "base/numberform.h"
#include "logic/spectralquantities.h"

#include <algorithm>
#include <cmath>

namespace fc::graph {

double bandIntegral(const QStringList& xs, const QStringList& ys, Band band) {
    // Surplus entries of the longer list are ignored; fewer than two points give 0.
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
        // The right end alone decides, and the step then counts whole. For 400-700, the step from
        // 399 to 401 is included and 700 to 701 is not. Bands that share a bound, such as 400-500
        // and 500-600, thus never count a step twice.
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

namespace {

// The readable points of a curve in wavelength order, values scaled by `factor`.
quality::Spectrum spectrumOf(const QStringList& xs, const QStringList& ys, double factor) {
    quality::Spectrum s;
    const qsizetype n = std::min(xs.size(), ys.size());
    // Wavelengths must rise strictly: from 400, 402, 401, 403 the 401 is dropped, and so is a
    // repeated value. Unlike in bandIntegral, the neighbours of a dropped point become adjacent.
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = readFinite(xs.at(i));
        const auto y = readFinite(ys.at(i));
        if (!x || !y || (!s.nm.empty() && *x <= s.nm.back()))
            continue;
        s.nm.push_back(*x);
        s.value.push_back(*y * factor);
    }
    return s;
}

QString range(const quality::Range& r) {
    return QString::number(round2(r.lower)) + QLatin1Char('-') + QString::number(round2(r.upper)) +
           QStringLiteral(" nm");
}

} // namespace

QString apeResultText(const QStringList& xs, const QStringList& ys) {
    const auto ape = quality::averagePhotonEnergy(spectrumOf(xs, ys, 1.0));
    if (!ape)
        return QStringLiteral("APE:\tnone (no light between 350 and 1050 nm)");
    return QStringLiteral("APE:\t") + formatNumber(round2(ape->electronVolts)) + QStringLiteral("  eV (") +
           range(ape->used) + QLatin1Char(')');
}

QString ppfdResultText(const QStringList& xs, const QStringList& ys, SpectralUnit unit) {
    // Converting 1.0 yields the factor for the whole curve, 0.001 for one in W/m2/um.
    const auto perNm = toPerNanometre(1.0, unit);
    if (!perNm)
        return QStringLiteral("PPFD:\tnone (curve unit unknown)");
    return QStringLiteral("PPFD:\t") + formatNumber(round2(quality::ppfd(spectrumOf(xs, ys, *perNm)))) +
           QStringLiteral("  umol/m^2/s");
}

QString integrationResultText(const QString& caption, double area, SpectralUnit unit) {
    // The area is value x nm, so the factor for a single value fits the sum too: 123450 becomes
    // 123.45.
    if (const auto wm2 = toPerNanometre(area, unit))
        return caption + formatNumber(round2(*wm2)) + QStringLiteral("  W/m^2");
    return caption + formatNumber(round2(area)) + QStringLiteral("  (sum of value x nm, curve unit unknown)");
}

} // namespace fc::graph
