/*
 * Turns one measurement into derived quantities, a list of named flags and a single result. assess
 * first integrates the spectra and finds the sun's zenith, because the geometry and limit checks
 * read those quantities instead of recomputing them. The checks then run in turn and append to one
 * shared Flags list, which resultOf reduces to good, suspect or bad. The cosine of the zenith,
 * mu0, is clamped at zero, and that zero switches off the shade comparisons and the limit tests at
 * night. The remaining functions convert results, kinds and flags to and from the texts stored for
 * them.
 */
#include "logic/qualitychecks.h"

#include "logic/angles.h"
#include "logic/extraterrestrial.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace fc::quality {

namespace {

// ---- Thresholds, each with where it comes from -------------------------------------------------

// Spectrum health: this program's own rules for a 16-bit detector read with automatic exposure.
constexpr double kUnderexposedPeakFraction = 0.10; // peak below 10 % of full scale
constexpr double kNegativePixelFraction = 0.01;    // more than 1 % of pixels below -noise
// The noise level a negative pixel must fall below: three standard deviations of the pixel-to-pixel
// scatter, estimated robustly as 1.4826 x median |E[i+1] - E[i]| / sqrt(2).
constexpr double kNoiseSigmas = 3.0;

// Shadow band geometry: this program's own rules for a four-position run.
constexpr double kBandElevationToleranceDegrees = 0.5; // band's solar elevation against NOAA's
constexpr double kShadeAboveSideTolerance = 0.02;      // full shade above a partial shade by 2 %
constexpr double kSidesDifferTolerance = 0.10;         // |DHI- - DHI+| above 10 % of their mean

// BSRN recommended QC tests (Long & Dutton 2010, BSRN Global Network recommended QC tests, V2.0),
// written for broadband instruments at a solar constant of 1361 W/m2 and scaled here by
// s = S_band / 1361, where S_band is the extraterrestrial irradiance inside the instrument's range.
constexpr double kSolarConstant = 1361.0;
// One upper limit as three coefficients, evaluated by limitOf; the lower limits don't depend on
// the sun's height and are plain multiples of s.
struct Limit {
    double a;        // x S_band
    double exponent; // x mu0^exponent
    double offset;   // + offset x s
};
// Physically possible limits.
constexpr Limit kGhiPossible{1.5, 1.2, 100.0};
constexpr Limit kDhiPossible{0.95, 1.2, 50.0};
constexpr double kPossibleLower = -4.0; // x s, every component
// Extremely rare limits.
constexpr Limit kGhiRare{1.2, 1.2, 50.0};
constexpr Limit kDhiRare{0.75, 1.2, 30.0};
constexpr Limit kDniRare{0.95, 0.2, 10.0};
constexpr double kRareLower = -2.0; // x s, every component
// Comparisons (Long & Shi 2008, Open Atmos. Sci. J. 2:23), tested when GHI > 50 x s.
constexpr double kComparisonMinimumGhi = 50.0;    // x s
constexpr double kDiffuseRatioBelow75 = 1.05;     // DHI/GHI, zenith < 75 deg
constexpr double kDiffuseRatio75To93 = 1.10;      // DHI/GHI, 75 <= zenith < 93 deg
constexpr double kDiffuseRatioZenithSplit = 75.0; // deg
constexpr double kDiffuseRatioZenithLimit = 93.0; // deg
constexpr double kClearnessMaximum = 1.35;        // kt = GHI / (S_band mu0)
// A DNI spectrum above the extraterrestrial one at more than 1 % of its pixels (this program's rule).
constexpr double kDirectAbovePixelFraction = 0.01;

QString n1(double v) {
    return QString::number(v, 'f', 1);
}

// True for an empty vector, so callers test for emptiness or length themselves.
bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A spectrum that was not taken, has fewer than two points, doesn't match the wavelengths or holds
// NaN gives nullopt rather than 0, so later checks skip the quantity instead of judging a false
// zero.
std::optional<double> integralOf(const std::vector<double>& nm, const std::vector<double>& v) {
    if (v.size() < 2 || v.size() != nm.size() || !allFinite(v))
        return std::nullopt;
    return integral(Spectrum{nm, v});
}

// Works on differences between neighbours so that the slowly varying shape of the spectrum mostly
// cancels, and on their median so that a few steep lines don't raise the result. The division by
// sqrt(2) is there because the difference of two independent pixels scatters sqrt(2) times as much
// as one. A median step of 0.010 gives 3 x 1.4826 x 0.010 / 1.414 = 0.031. Values must be finite,
// since NaN would break the ordering nth_element relies on.
double noiseLevel(const std::vector<double>& v) {
    std::vector<double> steps;
    steps.reserve(v.size());
    for (std::size_t i = 1; i < v.size(); ++i)
        steps.push_back(std::abs(v[i] - v[i - 1]));
    // Fewer than two values leave no step, and mid would then be the end iterator, which must not
    // be dereferenced.
    if (steps.empty())
        return 0;
    // With an even count this takes the upper of the two middle steps: of 4 steps, index 2, the
    // third smallest. nth_element is enough because only that one position has to be in sorted
    // place.
    auto mid = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), mid, steps.end());
    return kNoiseSigmas * 1.4826 * *mid / std::sqrt(2.0);
}

struct Flags {
    QVector<Flag> list;
    // Keeps one flag per name, with the reason given first. The order in which spectra and checks
    // run therefore decides which reason the operator reads when several would raise the same
    // flag.
    void add(const QString& name, const QString& reason) {
        for (const Flag& f : list)
            if (f.name == name)
                return;
        list.append({name, reason});
    }
};

void checkHealth(const Measurement& m, Flags& flags) {
    // Holds pointers so that no spectrum is copied, and so that the loop can recognise DNI by its
    // address.
    const std::pair<const char*, const std::vector<double>*> spectra[] = {
        {"GHI", &m.ghi}, {"DHI-", &m.dhiMinus}, {"DHI", &m.dhi}, {"DHI+", &m.dhiPlus}, {"DNI", &m.dni}};
    for (const auto& [name, values] : spectra) {
        if (values->empty())
            continue;
        // Has to come before the noise and area steps, which need finite values paired one to one
        // with the wavelengths.
        if (!allFinite(*values) || values->size() != m.nm.size()) {
            flags.add(
                flag::kNotFinite,
                QStringLiteral("the %1 spectrum holds values that are not numbers").arg(QLatin1String(name)));
            continue;
        }
        // DNI has already passed the finite check at this point; it skips only the noise and sign
        // tests.
        if (values == &m.dni)
            continue; // derived from GHI and DHI: their own health speaks for it
        const double noise = noiseLevel(*values);
        // A perfectly flat spectrum has a noise of 0, so there each pixel below zero counts.
        const auto below =
            std::count_if(values->begin(), values->end(), [&](double x) { return x < -noise; });
        const double area = integral(Spectrum{m.nm, *values});
        // A negative area takes precedence over the pixel count, since both share one flag. For
        // 2048 pixels the count limit is 20.48, so 21 pixels below the noise raise the flag and 20
        // don't.
        if (area < 0)
            flags.add(flag::kNegative, QStringLiteral("the %1 spectrum integrates to %2 W/m2, below zero")
                                           .arg(QLatin1String(name), n1(area)));
        else if (below > kNegativePixelFraction * double(values->size()))
            flags.add(flag::kNegative,
                      QStringLiteral("%1 of %2 pixels of the %3 spectrum lie below the noise")
                          .arg(below)
                          .arg(values->size())
                          .arg(QLatin1String(name)));
    }
    if (!m.peakCounts.empty()) {
        // The highest peak is tested for saturation and the lowest for underexposure, so one run
        // can carry both flags. The lower threshold is 0.10 x 32767 = 3276.7: a peak of 3276
        // counts is flagged, 3277 is not.
        const int highest = *std::max_element(m.peakCounts.begin(), m.peakCounts.end());
        const int lowest = *std::min_element(m.peakCounts.begin(), m.peakCounts.end());
        if (highest >= kFullScaleCounts)
            flags.add(flag::kSaturated,
                      QStringLiteral("a spectrum reached the detector's full scale (%1 counts)")
                          .arg(kFullScaleCounts));
        if (lowest < kUnderexposedPeakFraction * kFullScaleCounts)
            flags.add(flag::kUnderexposed,
                      QStringLiteral("a spectrum peaked at %1 % of full scale, below %2 %")
                          .arg(n1(100.0 * lowest / kFullScaleCounts))
                          .arg(kUnderexposedPeakFraction * 100));
    }
}

void checkGeometry(const Measurement& m, const Quantities& q, double mu0, Flags& flags) {
    // The site is required because without one assess derives the zenith from the band's own
    // elevation, and the band would be compared with itself. For example, a reported 30.0 deg
    // against a zenith of 59.2 deg gives 30.8 computed, off by -0.8, which is flagged.
    if (m.bandElevationDegrees && q.solarZenithDegrees && m.site) {
        const double computed = 90.0 - *q.solarZenithDegrees;
        const double off = *m.bandElevationDegrees - computed;
        if (std::abs(off) > kBandElevationToleranceDegrees)
            flags.add(
                flag::kBandElevation,
                QStringLiteral("the band reported the sun at %1 deg elevation, the site and time give %2 deg")
                    .arg(QString::number(*m.bandElevationDegrees, 'f', 2),
                         QString::number(computed, 'f', 2)));
    }
    if (!(mu0 > 0) || !q.dhi || !q.dhiMinus || !q.dhiPlus)
        return; // no shade to cast at night, no sides without the partial positions
    const double full = *q.dhi, minus = *q.dhiMinus, plus = *q.dhiPlus;
    // Comparing with the smaller side raises the flag when the full shade exceeds either partial
    // one. With sides of 100 and 104 W/m2 the threshold is 102.
    if (full > (1 + kShadeAboveSideTolerance) * std::min(minus, plus))
        flags.add(flag::kShadeDeeperThanSides,
                  QStringLiteral("the full shade (%1 W/m2) let more light through than a partial shade "
                                 "(%2 and %3 W/m2): band misaligned")
                      .arg(n1(full), n1(minus), n1(plus)));
    const double mean = 0.5 * (minus + plus);
    // The absolute value keeps the threshold from going negative when the integrals do. Sides of
    // 90 and 110 differ by 20 against a threshold of 10 and are flagged; 98 and 104 differ by 6
    // against 10.1 and pass.
    if (std::abs(minus - plus) > kSidesDifferTolerance * std::abs(mean))
        flags.add(flag::kSidesDiffer, QStringLiteral("the two partial shades differ (%1 and %2 W/m2): clouds "
                                                     "passing or a misaligned band")
                                          .arg(n1(minus), n1(plus)));
}

// Both users of the sun's spectrum test this first; checkDirectSpectrum reads front() and back(),
// which need a non-empty list.
bool hasSunSpectrum(const Spectrum& e0) {
    return e0.nm.size() >= 2;
}

// Reached from both the limit and the direct-spectrum check; Flags::add keeps it to one entry.
// resultOf doesn't list this flag as bad, so alone it makes a measurement suspect.
void flagUnchecked(Flags& flags) {
    flags.add(flag::kLimitsUnchecked,
              QStringLiteral("limits not checked: the sun's spectrum above the atmosphere (ASTM G173 file) "
                             "is missing or unreadable"));
}

double limitOf(const Limit& l, double sBand, double mu0, double s) {
    return l.a * sBand * std::pow(mu0, l.exponent) + l.offset * s;
}

// Tests each component against its absolute limits, then the components against each other. The
// night return comes before the test for the sun's spectrum, so a night measurement isn't flagged
// here as unchecked when that spectrum is missing.
void checkLimits(const Measurement& m, const Quantities& q, double mu0, const Spectrum& e0, Flags& flags) {
    if (!(mu0 > 0) || !q.solarZenithDegrees)
        return; // no limit test at night
    // The sun's spectrum is integrated over this same range, so that sBand is comparable with the
    // band integrals in q.
    const auto range = coverage(Spectrum{m.nm, m.ghi});
    if (!range)
        return;
    if (!hasSunSpectrum(e0)) {
        flagUnchecked(flags);
        return;
    }
    // Scales the sun's spectrum, given for the mean Earth-Sun distance, to the day of the
    // measurement; the day is counted in UTC.
    const double f = earthSunFactor(m.timeUtc.toUTC().date().dayOfYear());
    const double sBand = f * integral(e0, *range);
    // The share of the solar constant that falls in the instrument's range. A band of 680.5 W/m2
    // gives 0.5, which turns the lower limit of -4 into -2 W/m2.
    const double s = sBand / kSolarConstant;
    const double zenith = *q.solarZenithDegrees;
    const QString at = QStringLiteral(" for the sun at %1 deg zenith").arg(n1(zenith));
    // Returns true only when it raised a flag, which the calls below use to decide on the second
    // test. A missing value returns false without a flag, and a value exactly on a limit passes.
    auto test = [&](const std::optional<double>& value, const char* name, double lower, double upper,
                    const QString& flagName, const char* what) {
        if (!value)
            return false;
        if (*value > upper) {
            flags.add(flagName,
                      QStringLiteral("%1 %2 W/m2 is above the %3 %4 W/m2%5")
                          .arg(QLatin1String(name), n1(*value), QLatin1String(what), n1(upper), at));
            return true;
        }
        if (*value < lower) {
            flags.add(flagName, QStringLiteral("%1 %2 W/m2 is below the %3 %4 W/m2")
                                    .arg(QLatin1String(name), n1(*value), QLatin1String(what), n1(lower)));
            return true;
        }
        return false;
    };
    const char* possible = "physically possible";
    const char* rare = "extremely rare limit";
    // The rare limits are tried only when the possible ones held, so a component gets one of the
    // two flags and not both.
    if (!test(q.ghi, "GHI", kPossibleLower * s, limitOf(kGhiPossible, sBand, mu0, s), flag::kGhiImpossible,
              possible))
        test(q.ghi, "GHI", kRareLower * s, limitOf(kGhiRare, sBand, mu0, s), flag::kGhiRare, rare);
    if (!test(q.dhi, "DHI", kPossibleLower * s, limitOf(kDhiPossible, sBand, mu0, s), flag::kDhiImpossible,
              possible))
        test(q.dhi, "DHI", kRareLower * s, limitOf(kDhiRare, sBand, mu0, s), flag::kDhiRare, rare);
    // The upper bound is sBand itself, without mu0, because DNI is measured on a plane facing the
    // sun and the beam can't exceed what arrives above the atmosphere.
    if (!test(q.dni, "DNI", kPossibleLower * s, sBand, flag::kDniImpossible, possible))
        test(q.dni, "DNI", kRareLower * s, limitOf(kDniRare, sBand, mu0, s), flag::kDniRare, rare);

    // Besides following the published condition, this keeps a GHI near zero out of the ratios
    // below, where it would be the divisor.
    if (!q.ghi || !(*q.ghi > kComparisonMinimumGhi * s))
        return;
    const double ghi = *q.ghi;
    if (q.dhi && zenith < kDiffuseRatioZenithLimit) {
        const double ratio = *q.dhi / ghi;
        // The split angle itself belongs to the looser limit: 74.9 deg uses 1.05, 75.0 deg uses
        // 1.10.
        const double limit = zenith < kDiffuseRatioZenithSplit ? kDiffuseRatioBelow75 : kDiffuseRatio75To93;
        // Written as "not below", so a ratio equal to the limit is flagged, unlike the strict
        // comparisons inside test. The kt and kb tests work the same way.
        if (!(ratio < limit))
            flags.add(flag::kDiffuseRatio,
                      QStringLiteral("DHI/GHI is %1, not below %2%3")
                          .arg(QString::number(ratio, 'f', 3), QString::number(limit), at));
    }
    // mu0 brings the sun above the atmosphere onto the horizontal plane GHI is measured on. GHI
    // 800 with sBand 1000 and mu0 0.8 gives kt = 1.0.
    const double kt = ghi / (sBand * mu0);
    if (!(kt < kClearnessMaximum))
        flags.add(flag::kClearness,
                  QStringLiteral("GHI is %1 times the sun above the atmosphere, not below %2")
                      .arg(QString::number(kt, 'f', 2), QString::number(kClearnessMaximum)));
    if (q.dni) {
        const double kb = *q.dni / sBand;
        // sBand is a divisor on both sides, so this amounts to asking whether DNI x mu0, the beam
        // on the horizontal plane, is below GHI. With kt = 1.0 from GHI 800 and mu0 0.8, a DNI of
        // 900 gives kb = 0.9 and passes, since 720 is below 800.
        if (!(kb < kt))
            flags.add(flag::kBeamAboveClearness,
                      QStringLiteral("the direct share of the sun (%1) is not below the global share (%2)")
                          .arg(QString::number(kb, 'f', 3), QString::number(kt, 'f', 3)));
    }
}

// Compares pixel by pixel, so it can catch a narrow excess that the DNI band integral averages
// away. It doesn't depend on mu0. Unusable DNI returns without a flag here because checkHealth has
// already raised one.
void checkDirectSpectrum(const Measurement& m, const Spectrum& e0, Flags& flags) {
    if (m.dni.empty() || m.dni.size() != m.nm.size() || !allFinite(m.dni))
        return;
    if (!hasSunSpectrum(e0)) {
        flagUnchecked(flags);
        return;
    }
    const double f = earthSunFactor(m.timeUtc.toUTC().date().dayOfYear());
    // Resampled onto the instrument's wavelengths, so that index i means the same wavelength in
    // top and in m.dni.
    const std::vector<double> top = interpolated(e0, m.nm);
    std::size_t above = 0, compared = 0;
    for (std::size_t i = 0; i < m.nm.size(); ++i) {
        // Pixels beyond the ends of the sun's spectrum have no reference value. They are left out
        // of compared too, so the 1 % refers only to pixels actually tested: of 200, three must
        // lie above. Taking front and back as the ends relies on e0.nm being in ascending order.
        if (m.nm[i] < e0.nm.front() || m.nm[i] > e0.nm.back())
            continue;
        ++compared;
        if (m.dni[i] > f * top[i])
            ++above;
    }
    if (compared > 0 && above > kDirectAbovePixelFraction * double(compared))
        flags.add(flag::kDirectAboveExtraterrestrial,
                  QStringLiteral("the DNI spectrum lies above the sun's spectrum outside the atmosphere at "
                                 "%1 of %2 pixels")
                      .arg(above)
                      .arg(compared));
}

} // namespace

// Bad leaves the switch for the final return, which gives every path a value; a number outside the
// enum would also read "bad".
QString resultName(Result r) {
    switch (r) {
    case Result::Good:
        return QStringLiteral("good");
    case Result::Suspect:
        return QStringLiteral("suspect");
    case Result::Bad:
        break;
    }
    return QStringLiteral("bad");
}

namespace {

// Searches by way of resultName, so reading and writing share one spelling. The match is exact and
// case-sensitive, and unknown text gives nullopt. A new enumerator must be added to this list as
// well, or its name can't be read back.
template <typename Text> std::optional<Result> resultNamed(const Text& name) {
    for (Result r : {Result::Good, Result::Suspect, Result::Bad})
        if (resultName(r) == name)
            return r;
    return std::nullopt;
}

} // namespace

std::optional<Result> resultFromName(const QString& name) {
    return resultNamed(name);
}

// Lets Latin-1 bytes be compared directly, without first converting the input to a QString.
std::optional<Result> resultFromName(QLatin1String name) {
    return resultNamed(name);
}

QString kindName(Kind k) {
    switch (k) {
    case Kind::Single:
        return QStringLiteral("single");
    case Kind::BandFourPosition:
        return QStringLiteral("band4");
    case Kind::BandFullShade:
        break;
    }
    return QStringLiteral("band-full-shade");
}

namespace {

// Same scheme as resultNamed: kindName is the one source of the spellings, and a new kind has to
// be added to this list.
template <typename Text> std::optional<Kind> kindNamed(const Text& name) {
    for (Kind k : {Kind::Single, Kind::BandFourPosition, Kind::BandFullShade})
        if (kindName(k) == name)
            return k;
    return std::nullopt;
}

} // namespace

std::optional<Kind> kindFromName(const QString& name) {
    return kindNamed(name);
}

std::optional<Kind> kindFromName(QLatin1String name) {
    return kindNamed(name);
}

QString generalReason(const QString& name) {
    // Built once, on the first call. The 10 %, 0.5 deg and 10 % in these texts are typed out, so a
    // change to the matching threshold constants has to be repeated here.
    static const QHash<QString, QString> reasons{
        {flag::kUnreadable, QStringLiteral("the measurement file could not be read")},
        {flag::kSaturated, QStringLiteral("a spectrum reached the detector's full scale")},
        {flag::kUnderexposed, QStringLiteral("a spectrum peaked below 10 % of the detector's full scale")},
        {flag::kNegative, QStringLiteral("a spectrum lies below zero beyond its noise")},
        {flag::kNotFinite, QStringLiteral("a spectrum holds values that are not numbers")},
        {flag::kBandElevation,
         QStringLiteral("the band's solar elevation differs from the computed one by more than 0.5 deg")},
        {flag::kShadeDeeperThanSides,
         QStringLiteral("the full shade let more light through than a partial shade: band misaligned")},
        {flag::kSidesDiffer,
         QStringLiteral(
             "the two partial shades differ by more than 10 %: clouds passing or a misaligned band")},
        {flag::kGhiImpossible, QStringLiteral("GHI outside the physically possible limits")},
        {flag::kDhiImpossible, QStringLiteral("DHI outside the physically possible limits")},
        {flag::kDniImpossible, QStringLiteral("DNI outside the physically possible limits")},
        {flag::kGhiRare, QStringLiteral("GHI outside the extremely rare limits")},
        {flag::kDhiRare, QStringLiteral("DHI outside the extremely rare limits")},
        {flag::kDniRare, QStringLiteral("DNI outside the extremely rare limits")},
        {flag::kDiffuseRatio, QStringLiteral("DHI too large against GHI")},
        {flag::kClearness, QStringLiteral("GHI too large against the sun above the atmosphere")},
        {flag::kBeamAboveClearness, QStringLiteral("DNI too large against GHI")},
        {flag::kDirectAboveExtraterrestrial,
         QStringLiteral("the DNI spectrum lies above the sun's spectrum outside the atmosphere")},
        {flag::kLimitsUnchecked,
         QStringLiteral("limits not checked: the sun's spectrum above the atmosphere was missing")},
    };
    // A name not in the table is returned as its own reason, so the reader still sees something.
    return reasons.value(name, name);
}

// One bad flag decides at once, whatever its position; other flags give suspect, and an empty list
// gives good. A new flag counts as suspect unless it is added to the bad list.
Result resultOf(const QVector<Flag>& flags) {
    static const QStringList bad{flag::kUnreadable,
                                 flag::kSaturated,
                                 flag::kNotFinite,
                                 flag::kGhiImpossible,
                                 flag::kDhiImpossible,
                                 flag::kDniImpossible,
                                 flag::kDirectAboveExtraterrestrial};
    Result r = Result::Good;
    for (const Flag& f : flags) {
        if (bad.contains(f.name))
            return Result::Bad;
        r = Result::Suspect;
    }
    return r;
}

Assessment assess(const Measurement& m, const Spectrum& e0) {
    Assessment a;
    Quantities& q = a.quantities;
    // Site and time are preferred, and the band's elevation serves as the fallback. With neither,
    // the zenith stays empty, mu0 becomes 0 and the limit tests are skipped.
    if (m.site && m.timeUtc.isValid())
        q.solarZenithDegrees = solarZenithDegrees(m.timeUtc, *m.site);
    else if (m.bandElevationDegrees)
        q.solarZenithDegrees = 90.0 - *m.bandElevationDegrees;
    q.ghi = integralOf(m.nm, m.ghi);
    q.dhi = integralOf(m.nm, m.dhi);
    q.dni = integralOf(m.nm, m.dni);
    q.dhiMinus = integralOf(m.nm, m.dhiMinus);
    q.dhiPlus = integralOf(m.nm, m.dhiPlus);
    // A value in q.ghi shows that the spectrum is finite and matches the wavelengths, which is why
    // the derived quantities are computed only inside this block.
    if (q.ghi) {
        const Spectrum ghi{m.nm, m.ghi};
        q.par = integral(ghi, kParRange);
        q.ppfd = ppfd(ghi);
        q.apeGhi = averagePhotonEnergy(ghi);
        // Only an exact zero is excluded, as the divisor; a negative GHI still yields a fraction.
        if (q.dhi && *q.ghi != 0)
            q.diffuseFraction = *q.dhi / *q.ghi;
    }
    if (q.dni)
        q.apeDni = averagePhotonEnergy(Spectrum{m.nm, m.dni});
    if (!m.peakCounts.empty())
        q.peakFraction =
            double(*std::max_element(m.peakCounts.begin(), m.peakCounts.end())) / kFullScaleCounts;
    q.exposureSeconds = m.exposureSeconds;

    // A zenith of 60 deg gives 0.5; 100 deg gives -0.17, clamped to 0, which the checks take as
    // night. Keep 0.0 as the first argument: std::max then returns 0 for a NaN cosine too.
    const double mu0 = q.solarZenithDegrees ? std::max(0.0, std::cos(radians(*q.solarZenithDegrees))) : 0.0;
    Flags flags;
    // This order sets the order of the flags in the assessment; the result doesn't depend on it.
    checkHealth(m, flags);
    checkGeometry(m, q, mu0, flags);
    checkLimits(m, q, mu0, e0, flags);
    checkDirectSpectrum(m, e0, flags);
    a.flags = flags.list;
    a.result = resultOf(a.flags);
    return a;
}

} // namespace fc::quality
