/*
 * Integrates and resamples one spectrum as straight lines between neighbouring points. The band
 * integrals share cutIntegral, where a weight function selects either the plain sum or the
 * wavelength-weighted one that is proportional to photons; ppfd and averagePhotonEnergy build on
 * these. The shorter of the two vectors sets the point count, so a wavelength without a value is
 * ignored.
 */
#include "logic/spectralquantities.h"

#include <algorithm>
#include <cstddef>

namespace fc::quality {

namespace {

// Trapezoid integral of weight(x) * y(x) over [lo, hi], with y interpolated linearly inside each
// segment and the segments that cross an edge cut at it.
template <class Weight> double cutIntegral(const Spectrum& s, Range range, Weight weight) {
    const std::size_t n = std::min(s.nm.size(), s.value.size());
    double sum = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double x0 = s.nm[i - 1], x1 = s.nm[i];
        const double lo = std::max(x0, range.lower), hi = std::min(x1, range.upper);
        // Written as negations so that a NaN wavelength also skips the segment. A repeated
        // wavelength is skipped too, which keeps the division in `at` away from zero.
        if (!(x1 > x0) || !(hi > lo))
            continue;
        auto at = [&](double x) {
            const double t = (x - x0) / (x1 - x0);
            return s.value[i - 1] + t * (s.value[i] - s.value[i - 1]);
        };
        // With points (400, 1) and (410, 3) and a range starting at 405, `at` gives 2 at the cut,
        // so a weight of 1 adds 0.5 x 5 x (2 + 3) = 12.5.
        sum += 0.5 * (hi - lo) * (weight(lo) * at(lo) + weight(hi) * at(hi));
    }
    return sum;
}

} // namespace

std::optional<Range> coverage(const Spectrum& s) {
    const std::size_t n = std::min(s.nm.size(), s.value.size());
    if (n < 2)
        return std::nullopt;
    return Range{s.nm.front(), s.nm[n - 1]};
}

double integral(const Spectrum& s, Range range) {
    return cutIntegral(s, range, [](double) { return 1.0; });
}

double integral(const Spectrum& s) {
    const auto c = coverage(s);
    return c ? integral(s, *c) : 0.0;
}

double wavelengthWeightedIntegral(const Spectrum& s, Range range) {
    return cutIntegral(s, range, [](double x) { return x; });
}

double ppfd(const Spectrum& s) {
    return kPpfdPerWattNanometre * wavelengthWeightedIntegral(s, kParRange);
}

std::optional<PhotonEnergy> averagePhotonEnergy(const Spectrum& s, Range range) {
    const auto c = coverage(s);
    if (!c)
        return std::nullopt;
    const Range used{std::max(range.lower, c->lower), std::min(range.upper, c->upper)};
    if (!(used.upper > used.lower))
        return std::nullopt;
    const double energy = integral(s, used);
    const double photons = wavelengthWeightedIntegral(s, used);
    if (!(photons > 0) || !(energy > 0))
        return std::nullopt;
    // The ratio is one over the energy-weighted mean wavelength: a spectrum centred there on 620
    // nm gives 1239.84 / 620, about 2.00 eV.
    return PhotonEnergy{kElectronVoltNanometres * energy / photons, used};
}

std::vector<double> interpolated(const Spectrum& s, const std::vector<double>& at) {
    const std::size_t n = std::min(s.nm.size(), s.value.size());
    std::vector<double> out(at.size(), 0.0);
    std::size_t k = 0;
    for (std::size_t j = 0; j < at.size(); ++j) {
        const double x = at[j];
        if (n < 2 || x < s.nm.front() || x > s.nm[n - 1])
            continue;
        // `at` usually increases as well: walk on from the last segment, back when it does not.
        if (k > 0 && s.nm[k] > x)
            k = 0;
        // Stopping at k + 2 < n keeps k + 1 a valid index, so the last wavelength itself falls in
        // the last segment with t = 1.
        while (k + 2 < n && s.nm[k + 1] < x)
            ++k;
        const double x0 = s.nm[k], x1 = s.nm[k + 1];
        const double t = x1 > x0 ? (x - x0) / (x1 - x0) : 0.0;
        out[j] = s.value[k] + t * (s.value[k + 1] - s.value[k]);
    }
    return out;
}

} // namespace fc::quality
