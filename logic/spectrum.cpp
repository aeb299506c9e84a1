/*
 * Computes pixel wavelengths, irradiances and the direct normal texts from counts, coefficients
 * and reply texts. irradiance divides by the exposure without a check of its own and relies on
 * exposureSeconds having refused zero. Its results leave either through values, as the plain
 * numbers directNormal takes, or through texts, in written form.
 */
#include "logic/spectrum.h"

#include "base/failure.h"
#include "base/numberform.h"
#include "logic/angles.h"

#include <cmath>

namespace fc {

double pixelWavelength(const Coefficients& c, int pixel) {
    const double i = pixel;
    // Regrouping this sum, for instance into Horner's form, can change the last digits of a
    // wavelength.
    return c[5] * (i * i * i * i * i) + c[4] * (i * i * i * i) + c[3] * (i * i * i) + c[2] * (i * i) +
           c[1] * i + c[0];
}

QString Irradiance::text() const {
    return zeroFactor ? QStringLiteral("0") : formatNumber(value);
}

double replyNumber(const QString& text, const QString& what) {
    return numberFrom(text, what);
}

double exposureSeconds(const QString& exposureText) {
    const double v = replyNumber(exposureText, QStringLiteral("exposure time of the AM,0 reply"));
    if (v == 0.0)
        throw ValueError(QStringLiteral("exposure time is zero: '%1'").arg(exposureText));
    return v;
}

std::vector<Irradiance> irradiance(const std::vector<int>& counts, double exposure,
                                   const std::vector<double>& factors) {
    if (counts.size() > factors.size())
        throw IndexError(QStringLiteral("%1 counts but only %2 calibration factors")
                             .arg(counts.size())
                             .arg(factors.size()));
    std::vector<Irradiance> out;
    out.reserve(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The flag is needed because a zero count also gives 0.0, yet must go through
        // formatNumber. As an example, 500 counts at exposure 50 with factor 0.002 give 500 / 50 x
        // 1000 x 0.002 = 20.
        if (factors[i] == 0.0)
            out.push_back({0.0, true});
        else
            out.push_back({static_cast<double>(counts[i]) / exposure * 1000.0 * factors[i], false});
    }
    return out;
}

QStringList directNormal(const std::vector<double>& ghi, const std::vector<double>& dhi,
                         double zenithDegrees) {
    if (dhi.size() < ghi.size())
        throw IndexError(QStringLiteral("list index out of range: %1 GHI but %2 DHI values")
                             .arg(ghi.size())
                             .arg(dhi.size()));
    // One zenith angle serves all pixels. At 60 degrees the cosine is 0.5, so a GHI of 1.0 and a
    // DHI of 0.4 give 1.2.
    const double c = std::cos(radians(zenithDegrees));
    QStringList out;
    out.reserve(static_cast<qsizetype>(ghi.size()));
    for (std::size_t i = 0; i < ghi.size(); ++i)
        out << formatNumber((ghi[i] - dhi[i]) / c);
    return out;
}

std::vector<double> values(const std::vector<Irradiance>& v) {
    std::vector<double> out;
    out.reserve(v.size());
    for (const auto& x : v)
        out.push_back(x.value);
    return out;
}

QStringList texts(const std::vector<Irradiance>& v) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& x : v)
        out << x.text();
    return out;
}

} // namespace fc
