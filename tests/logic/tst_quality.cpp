// The quality module: spectral quantities on small synthetic spectra and on the ASTM G173 global
// spectrum, and every check on a measurement made to trigger it and on one made to just miss it.
#include "logic/extraterrestrial.h"
#include "logic/qualitychecks.h"
#include "logic/spectralquantities.h"
#include "support/testprogramdir.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

using fc::quality::Measurement;
using fc::quality::Range;
using fc::quality::Result;
using fc::quality::Spectrum;
namespace flag = fc::quality::flag;

// Table cells are QVariants, so these types must be declared, and the macro has to stand outside
// any namespace. The function type lets a table row carry an edit to a measurement instead of a
// finished measurement.
Q_DECLARE_METATYPE(Spectrum)
Q_DECLARE_METATYPE(Result)
Q_DECLARE_METATYPE(std::function<void(Measurement&)>)

namespace {

// Samples include both ends; the slack of 1e-9 keeps the last point when repeated additions
// overshoot `to` slightly. The step must be positive, or the loop would not end.
Spectrum sampled(double from, double to, double step, const std::function<double(double)>& f) {
    Spectrum s;
    for (double x = from; x <= to + 1e-9; x += step) {
        s.nm.push_back(x);
        s.value.push_back(f(x));
    }
    return s;
}

// This gives 81 points of 1 W/m2 per nm, so an integral over a range inside it equals the width of
// that range.
const Spectrum kFlat = sampled(300, 1100, 10, [](double) { return 1.0; });
// 0 at 400 nm rising to 3 at 700 nm and falling to 0 at 1000 nm, on 50 nm steps.
const Spectrum kTriangle =
    sampled(400, 1000, 50, [](double x) { return x <= 700 ? (x - 400) / 100 : (1000 - x) / 100; });
// 1 below 700 nm, 2 from 700 nm on: the segment 695-705 is the only one that changes.
const Spectrum kStep = sampled(305, 1095, 10, [](double x) { return x < 700 ? 1.0 : 2.0; });

// The table is read on the first call and kept for the rest of the run, so the returned reference
// stays valid. The program directory only has to exist while the file is being read, and lives in
// the initialiser for that reason.
const Spectrum& extraterrestrial() {
    static const Spectrum s = [] {
        fc::test::TestProgramDir dir;
        return fc::quality::loadExtraterrestrial(dir.dir());
    }();
    return s;
}

// The site must be set, as it is dereferenced unchecked. At the noon used here the zenith is near
// 16.4 degrees and the cosine near 0.96; with the sun below the horizon the result is negative.
double mu0Of(const Measurement& m) {
    return std::cos(fc::solarZenithDegrees(m.timeUtc, *m.site) * M_PI / 180.0);
}

// S_band for a measurement: the Earth-Sun factor times the extraterrestrial integral over its range.
double sBand(const Measurement& m) {
    // The range is taken from the first and last wavelength, so the measurement needs at least one
    // point, in ascending order.
    const double f = fc::quality::earthSunFactor(m.timeUtc.date().dayOfYear());
    return f * fc::quality::integral(extraterrestrial(), {m.nm.front(), m.nm.back()});
}

// This is the spectrum at the mean distance: the Earth-Sun factor is not applied, and a caller who
// needs the value for the day has to multiply by it, as directAbove does below.
std::vector<double> e0At(const std::vector<double>& nm) {
    return fc::quality::interpolated(extraterrestrial(), nm);
}

// The values must match m.nm one for one; `v` may be one of the measurement's own spectra.
double integralOf(const Measurement& m, const std::vector<double>& v) {
    return fc::quality::integral(Spectrum{m.nm, v});
}

// `v` scaled so that it integrates to `target` W/m2.
void scaleTo(const Measurement& m, std::vector<double>& v, double target) {
    // The present integral is taken before any value changes, which matters because `v` is usually
    // a member of `m`. It must not be zero. A negative target flips the sign of the whole
    // spectrum, which the lower limit rows rely on.
    const double now = integralOf(m, v);
    for (double& x : v)
        x *= target / now;
}

// A clear noon at Golden, Colorado, on 21 June, four band positions, 300-1100 nm in 1 nm steps:
// DNI 70 % and DHI 10 % of the extraterrestrial spectrum, the sides 5 % of the beam above the full
// shade, the band's elevation as computed, every spectrum at 60 % of full scale. Nothing to flag.
Measurement clearNoon() {
    Measurement m;
    m.kind = fc::quality::Kind::BandFourPosition;
    m.timeUtc = QDateTime(QDate(2026, 6, 21), QTime(19, 0), Qt::UTC);
    m.site = fc::Site{39.742, -105.178};
    for (int x = 300; x <= 1100; ++x)
        m.nm.push_back(x);
    const std::vector<double> e0 = e0At(m.nm);
    const double mu0 = mu0Of(m);
    // GHI is built as beam times cosine plus diffuse, so the parts agree with each other. Relative
    // to the sun of that day, GHI / mu0 comes to about 0.83 and the beam to about 0.72, which
    // keeps the beam below the clearness index. The two sides are equal and lie above the full
    // shade, so neither shade check has cause to speak.
    for (double e : e0) {
        m.dni.push_back(0.7 * e);
        m.dhi.push_back(0.1 * e);
        m.ghi.push_back(0.7 * e * mu0 + 0.1 * e);
        m.dhiMinus.push_back(0.1 * e + 0.05 * 0.7 * e * mu0);
        m.dhiPlus.push_back(0.1 * e + 0.05 * 0.7 * e * mu0);
    }
    m.bandElevationDegrees = 90.0 - fc::solarZenithDegrees(m.timeUtc, *m.site);
    m.exposureSeconds = 0.12;
    // One peak for each of the four band positions, 20000 of 32767 counts or about 61 %, well away
    // from both exposure limits.
    m.peakCounts = {20000, 20000, 20000, 20000};
    return m;
}

// The first minute of 21 June after 11:00 UTC at which the sun stands at `zenith` degrees or less.
QDateTime whenZenith(double zenith) {
    // At 11:00 UTC the sun is still below the horizon at this site, so the search meets it on its
    // way up. A zenith smaller than it reaches at noon, about 16 degrees, would keep the loop
    // running.
    QDateTime t(QDate(2026, 6, 21), QTime(11, 0), Qt::UTC);
    while (fc::solarZenithDegrees(t, fc::Site{39.742, -105.178}) > zenith)
        t = t.addSecs(60);
    return t;
}

} // namespace

// Checks single quantities against hand-worked figures first and whole assessments afterwards. The
// assessment tests start from clearNoon(), let the table row change it and pass the result to
// assess(), so a row's outcome can be traced to that one change. Most limits are approached from
// both sides, to pin down their place and not just their existence.
class QualityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void integrals_data();
    void integrals();
    void photonQuantities_data();
    void photonQuantities();
    void astmGlobalMatchesIndependentFigures();
    void earthSunFactorFollowsTheOrbit();
    void solarZenithMatchesNoaa();
    void checks_data();
    void checks();
    void withoutTheSunsSpectrumNothingPassesAsGood_data();
    void withoutTheSunsSpectrumNothingPassesAsGood();
    void clearNoonIsGoodWithItsQuantities();
};

void QualityTest::integrals_data() {
    QTest::addColumn<Spectrum>("spectrum");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("expected");
    // The requested range is wider than the spectrum and gets cut to its 300 to 1100 nm, so
    // nothing is added for wavelengths without data.
    QTest::newRow("flat, whole range") << kFlat << 0.0 << 5000.0 << 800.0;
    QTest::newRow("flat, PAR") << kFlat << 400.0 << 700.0 << 300.0;
    // Edges between points: the segments 400-410 and 690-700 are cut at 405 and 695.
    QTest::newRow("flat, edges between points") << kFlat << 405.0 << 695.0 << 290.0;
    // A triangle 600 nm wide and 3 high: 600 x 3 / 2.
    QTest::newRow("triangle, whole") << kTriangle << 0.0 << 5000.0 << 900.0;
    // 400-700 is the rising half: 3 x 300 / 2.
    QTest::newRow("triangle, rising half") << kTriangle << 400.0 << 700.0 << 450.0;
    // 425-475: the values 0.25 and 0.75 interpolated at the cut edges, 50 x 0.5.
    QTest::newRow("triangle, inside one segment") << kTriangle << 425.0 << 475.0 << 25.0;
    // The samples lie at 305, 315 and so on, so 695 is the last point with value 1 and the range
    // ends exactly on it.
    QTest::newRow("step at 700, below") << kStep << 400.0 << 695.0 << 295.0;
    // 695-700 cut out of the segment 695-705 (1 -> 2): values 1 and 1.5, 5 x 1.25.
    QTest::newRow("step at 700, the crossing segment cut") << kStep << 695.0 << 700.0 << 6.25;
    // The two rows above add up to this one, so splitting a range at a point must neither lose nor
    // double any of it.
    QTest::newRow("step at 700, PAR") << kStep << 400.0 << 700.0 << (295.0 + 6.25);
    // No overlap gives zero, not a failure or a value carried over from the nearest edge.
    QTest::newRow("band outside the spectrum") << kFlat << 1200.0 << 1300.0 << 0.0;
}

void QualityTest::integrals() {
    QFETCH(Spectrum, spectrum);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, expected);
    QVERIFY(std::abs(fc::quality::integral(spectrum, Range{lower, upper}) - expected) < 1e-9);
}

void QualityTest::photonQuantities_data() {
    QTest::addColumn<Spectrum>("spectrum");
    QTest::addColumn<double>("ppfd");
    QTest::addColumn<double>("ape");
    QTest::addColumn<double>("apeFrom");
    QTest::addColumn<double>("apeTo");
    // Flat 1 W/m2/nm: the integral of x over 400-700 is (700^2 - 400^2) / 2 = 165000; over
    // 350-1050, 490000 against 700 W/m2 (the trapezoid rule is exact on straight lines).
    QTest::newRow("flat") << kFlat << 0.0083594 * 165000 << 1239.84 * 700 / 490000 << 350.0 << 1050.0;
    // Clipped to 400-1000 nm. x E at the points 400, 450, ... 700: 0, 225, 500, 825, 1200, 1625, 2100,
    // trapezoid sum 50 x 5425 = 271250; on to 1000: 1875, 1600, 1275, 900, 475, 0, in all 630000,
    // against 900 W/m2.
    QTest::newRow("triangle, range clipped")
        << kTriangle << 0.0083594 * 271250 << 1239.84 * 900 / 630000 << 400.0 << 1000.0;
}

void QualityTest::photonQuantities() {
    QFETCH(Spectrum, spectrum);
    QFETCH(double, ppfd);
    QFETCH(double, ape);
    QFETCH(double, apeFrom);
    QFETCH(double, apeTo);
    QVERIFY2(std::abs(fc::quality::ppfd(spectrum) / ppfd - 1) < 1e-12,
             qPrintable(QString::number(fc::quality::ppfd(spectrum))));
    // The energy comes as an optional, so it is checked before it is dereferenced.
    const auto got = fc::quality::averagePhotonEnergy(spectrum);
    QVERIFY(got);
    QVERIFY2(std::abs(got->electronVolts / ape - 1) < 1e-12, qPrintable(QString::number(got->electronVolts)));
    // The range in the result is the one really integrated: 350 to 1050 nm where the spectrum
    // covers it, and 400 to 1000 nm for the narrower triangle.
    QCOMPARE(got->used.lower, apeFrom);
    QCOMPARE(got->used.upper, apeTo);
}

// tools/g173_figures.py computes these from the published table with the exact SI constants.
void QualityTest::astmGlobalMatchesIndependentFigures() {
    fc::test::TestProgramDir dir;
    QFile f(dir.path(fc::quality::kAstmG173File));
    QVERIFY(f.open(QIODevice::ReadOnly));
    Spectrum global;
    // Lines whose first or third field is not a number are passed over, which takes care of
    // headings and the empty piece after the last line break. value() returns an empty field for a
    // missing index, so short lines fail the conversion instead of reading out of range.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        bool ok1 = false, ok2 = false;
        const double nm = fields.value(0).toDouble(&ok1);
        const double g = fields.value(2).trimmed().toDouble(&ok2);
        if (ok1 && ok2) {
            global.nm.push_back(nm);
            global.value.push_back(g);
        }
    }
    // Since unreadable lines are skipped silently, the exact count shows that no data row was lost
    // on the way.
    QCOMPARE(global.nm.size(), std::size_t(2002));
    QVERIFY(std::abs(fc::quality::integral(global) - 1000.370656) < 1e-5);
    QVERIFY(std::abs(fc::quality::integral(global, fc::quality::kParRange) - 429.831100) < 1e-5);
    // The program's constants are the rounded 0.0083594 and 1239.84.
    QVERIFY(std::abs(fc::quality::ppfd(global) / 1977.867880 - 1) < 1e-5);
    QVERIFY(std::abs(fc::quality::averagePhotonEnergy(global)->electronVolts / 1.876087 - 1) < 1e-5);
}

void QualityTest::earthSunFactorFollowsTheOrbit() {
    // Perihelion in early January, aphelion in early July; the year's mean is 1.00011 + small terms.
    QVERIFY(std::abs(fc::quality::earthSunFactor(3) - 1.0350) < 1e-3);
    // Day 185 is 4 July in a year without a leap day. The factor multiplies the sun's output, so
    // it is smallest when the Earth is farthest away.
    QVERIFY(std::abs(fc::quality::earthSunFactor(185) - 0.9670) < 1e-3);
    // Terms that swing through whole periods in a year cancel in this sum, so the mean isolates
    // the constant term, which the two single days above cannot do.
    double mean = 0;
    for (int d = 1; d <= 365; ++d)
        mean += fc::quality::earthSunFactor(d) / 365;
    QVERIFY(std::abs(mean - 1.000110) < 1e-5);
}

// Figures of the NOAA solar calculator spreadsheet (geometric zenith, before refraction).
void QualityTest::solarZenithMatchesNoaa() {
    // Longitudes west of Greenwich are negative. At 105.178 degrees west the sun runs about seven
    // hours behind UTC, which is why 19:00 serves as noon and 07:00 as midnight.
    const fc::Site golden{39.742, -105.178};
    // 21 June 2026 19:00 UTC: the sun near its highest, 90 - (39.742 - 23.44) = 16.3 deg.
    QVERIFY(std::abs(fc::solarZenithDegrees(QDateTime(QDate(2026, 6, 21), QTime(19, 0), Qt::UTC), golden) -
                     16.4) < 0.3);
    // Midnight local: the sun far below the horizon.
    QVERIFY(fc::solarZenithDegrees(QDateTime(QDate(2026, 6, 21), QTime(7, 0), Qt::UTC), golden) > 100);
    // Equinox noon on the equator at Greenwich: overhead within the equation of time and declination.
    QVERIFY(fc::solarZenithDegrees(QDateTime(QDate(2026, 3, 20), QTime(12, 7), Qt::UTC), fc::Site{0, 0}) <
            1.0);
}

// A row names one flag and whether it must be raised, but the result column is the verdict over
// all flags. A row that just misses its own limit can therefore still expect Suspect because
// another check has caught the same change.
void QualityTest::checks_data() {
    using Change = std::function<void(Measurement&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("flagName");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<Result>("result");

    // The count under test sits between two harmless ones, so a check that looked at only the
    // first or last position would miss it.
    auto peaks = [](int counts) {
        return Change([counts](Measurement& m) { m.peakCounts = {20000, counts, 20000}; });
    };
    QTest::newRow("saturated") << peaks(32767) << flag::kSaturated << true << Result::Bad;
    QTest::newRow("saturated, one count short") << peaks(32766) << flag::kSaturated << false << Result::Good;
    // A tenth of 32767 is 3276.7, so 3276 falls below the limit and 3277 does not.
    QTest::newRow("underexposed") << peaks(3276) << flag::kUnderexposed << true << Result::Suspect;
    QTest::newRow("underexposed, just at 10 %")
        << peaks(3277) << flag::kUnderexposed << false << Result::Good;
    QTest::newRow("no counts, no exposure flags") << Change([](Measurement& m) { m.peakCounts.clear(); })
                                                  << flag::kUnderexposed << false << Result::Good;

    // The bad pixels are spread 80 apart and are few, so GHI as a whole stays positive and it is
    // their number that is tested. Indexes run from 40, and the 801 points leave room for ten of
    // them.
    auto negativePixels = [](int count) {
        return Change([count](Measurement& m) {
            for (int i = 0; i < count; ++i)
                m.ghi[std::size_t(40 + 80 * i)] = -1.0;
        });
    };
    // 801 pixels: more than 1 % is 9.
    QTest::newRow("negative pixels") << negativePixels(9) << flag::kNegative << true << Result::Suspect;
    // One per cent of 801 is 8.01, so eight pixels do not exceed it.
    QTest::newRow("negative pixels, 1 %") << negativePixels(8) << flag::kNegative << false << Result::Good;
    QTest::newRow("negative integral")
        << Change([](Measurement& m) { m.dhiPlus.assign(m.nm.size(), -0.001); }) << flag::kNegative << true
        << Result::Suspect;
    // One NaN among 801 values is enough for Bad; there is no tolerated share as there is for
    // negative pixels.
    QTest::newRow("not finite") << Change([](Measurement& m) { m.dhi[400] = std::nan(""); })
                                << flag::kNotFinite << true << Result::Bad;

    // clearNoon() sets the band exactly to the computed elevation, so `off` is the whole
    // deviation. One row errs upwards and the other downwards, as the check goes by the size of
    // the difference.
    auto elevation = [](double off) {
        return Change([off](Measurement& m) { *m.bandElevationDegrees += off; });
    };
    QTest::newRow("band elevation") << elevation(0.51) << flag::kBandElevation << true << Result::Suspect;
    QTest::newRow("band elevation, 0.49 deg")
        << elevation(-0.49) << flag::kBandElevation << false << Result::Good;

    // Dividing by the factor puts the full shade 2.1 % or 1.9 % above both sides, around a limit
    // of 2 %. Both sides get the same values, which keeps the check on their difference quiet.
    auto sidesBelowFull = [](double factor) {
        return Change([factor](Measurement& m) {
            for (std::size_t i = 0; i < m.nm.size(); ++i)
                m.dhiMinus[i] = m.dhiPlus[i] = m.dhi[i] / factor;
        });
    };
    QTest::newRow("shade deeper than sides")
        << sidesBelowFull(1.021) << flag::kShadeDeeperThanSides << true << Result::Suspect;
    QTest::newRow("shade deeper than sides, 1.9 %")
        << sidesBelowFull(1.019) << flag::kShadeDeeperThanSides << false << Result::Good;
    // The sides move apart by 2 x half of their mean: 0.0505 gives 10.1 % and 0.0495 gives 9.9 %.
    // The mean is kept, and the lower side still stays above the full shade, so that check is not
    // set off as well.
    auto sidesApart = [](double half) {
        return Change([half](Measurement& m) {
            for (std::size_t i = 0; i < m.nm.size(); ++i) {
                const double mean = 0.5 * (m.dhiMinus[i] + m.dhiPlus[i]);
                m.dhiMinus[i] = mean * (1 - half);
                m.dhiPlus[i] = mean * (1 + half);
            }
        });
    };
    QTest::newRow("sides differ") << sidesApart(0.0505) << flag::kSidesDiffer << true << Result::Suspect;
    QTest::newRow("sides differ, 9.9 %") << sidesApart(0.0495) << flag::kSidesDiffer << false << Result::Good;

    // The limits: each component brought to a hair above or below its limit.
    enum Component { Ghi, Dhi, Dni };
    // Only the chosen component is rescaled, and the others keep their clear noon values. The
    // limit is worked out from the measurement itself, so the rows stay a hair from it whatever
    // the integral of the sun's spectrum is.
    auto toLimit = [](Component c, std::function<double(const Measurement&, double, double, double)> limit,
                      double factor) {
        return Change([c, limit, factor](Measurement& m) {
            // The limits' fixed terms in W/m2 belong to the full solar constant of 1361, while the
            // spectrum covers only part of it. The share s scales them down: with S = 1000, a term
            // of 100 W/m2 counts as 73.5.
            const double S = sBand(m), s = S / 1361.0, mu0 = mu0Of(m);
            std::vector<double>& v = c == Ghi ? m.ghi : c == Dhi ? m.dhi : m.dni;
            // A factor above 1 takes an upper limit up and a (negative) lower limit down.
            scaleTo(m, v, limit(m, S, s, mu0) * factor);
        });
    };
    auto ghiPossible = [](const Measurement&, double S, double s, double mu0) {
        return 1.5 * S * std::pow(mu0, 1.2) + 100 * s;
    };
    auto dhiPossible = [](const Measurement&, double S, double s, double mu0) {
        return 0.95 * S * std::pow(mu0, 1.2) + 50 * s;
    };
    // The beam is measured facing the sun, so its upper limit is S itself, without the cosine.
    auto dniPossible = [](const Measurement&, double S, double, double) { return S; };
    auto ghiRare = [](const Measurement&, double S, double s, double mu0) {
        return 1.2 * S * std::pow(mu0, 1.2) + 50 * s;
    };
    auto dhiRare = [](const Measurement&, double S, double s, double mu0) {
        return 0.75 * S * std::pow(mu0, 1.2) + 30 * s;
    };
    auto dniRare = [](const Measurement&, double S, double s, double mu0) {
        return 0.95 * S * std::pow(mu0, 0.2) + 10 * s;
    };
    // With a factor of 1.001 the target is -4.004 s, just below the limit, and with 0.999 it is
    // -3.996 s, just above it.
    auto possibleLower = [](const Measurement&, double, double s, double) { return -4 * s; };
    QTest::newRow("GHI physically impossible")
        << toLimit(Ghi, ghiPossible, 1.001) << flag::kGhiImpossible << true << Result::Bad;
    QTest::newRow("GHI physically possible, just")
        << toLimit(Ghi, ghiPossible, 0.999) << flag::kGhiImpossible << false << Result::Suspect;
    QTest::newRow("GHI below the possible")
        << toLimit(Ghi, possibleLower, 1.001) << flag::kGhiImpossible << true << Result::Bad;
    // Past the impossible limit the whole GHI spectrum is still negative, and the check for
    // negative values keeps the verdict at Suspect.
    QTest::newRow("GHI above the possible lower limit, just")
        << toLimit(Ghi, possibleLower, 0.999) << flag::kGhiImpossible << false << Result::Suspect;
    QTest::newRow("DHI physically impossible")
        << toLimit(Dhi, dhiPossible, 1.001) << flag::kDhiImpossible << true << Result::Bad;
    QTest::newRow("DHI physically possible, just")
        << toLimit(Dhi, dhiPossible, 0.999) << flag::kDhiImpossible << false << Result::Suspect;
    QTest::newRow("DNI physically impossible")
        << toLimit(Dni, dniPossible, 1.001) << flag::kDniImpossible << true << Result::Bad;
    // At this noon the limit for a rare beam is about 0.95 S, so a beam of 0.999 S is possible but
    // still flagged as rare.
    QTest::newRow("DNI physically possible, just")
        << toLimit(Dni, dniPossible, 0.999) << flag::kDniImpossible << false << Result::Suspect;
    QTest::newRow("GHI extremely rare")
        << toLimit(Ghi, ghiRare, 1.001) << flag::kGhiRare << true << Result::Suspect;
    QTest::newRow("GHI extremely rare, just under")
        << toLimit(Ghi, ghiRare, 0.999) << flag::kGhiRare << false << Result::Good;
    QTest::newRow("DHI extremely rare")
        << toLimit(Dhi, dhiRare, 1.001) << flag::kDhiRare << true << Result::Suspect;
    // DHI now stands at about 0.73 S while the side positions remain near 0.14 S, so the full
    // shade reads far above its sides and the verdict stays Suspect.
    QTest::newRow("DHI extremely rare, just under")
        << toLimit(Dhi, dhiRare, 0.999) << flag::kDhiRare << false << Result::Suspect;
    QTest::newRow("DNI extremely rare")
        << toLimit(Dni, dniRare, 1.001) << flag::kDniRare << true << Result::Suspect;
    // Still above the global share: the comparison flags it.
    QTest::newRow("DNI extremely rare, just under")
        << toLimit(Dni, dniRare, 0.999) << flag::kDniRare << false << Result::Suspect;

    // Without a zenith the row stays at clear noon; with one, time, band elevation, GHI and beam
    // are all replaced so that they fit the low sun. The optional chooses between the two cases.
    auto diffuseRatio = [](double ratio, std::optional<double> zenith) {
        return Change([ratio, zenith](Measurement& m) {
            if (zenith) {
                // Low sun under a thin overcast: GHI 8 % of the sun above the atmosphere, no beam.
                m.timeUtc = whenZenith(*zenith);
                m.bandElevationDegrees = 90.0 - fc::solarZenithDegrees(m.timeUtc, *m.site);
                // Eight per cent of the sun's spectrum is about 112 s, which stays above the 50 s
                // under which the components are no longer compared.
                const std::vector<double> e0 = e0At(m.nm);
                for (std::size_t i = 0; i < m.nm.size(); ++i) {
                    m.ghi[i] = 0.08 * e0[i];
                    m.dni[i] = 0;
                }
            }
            m.dhi = m.ghi;
            scaleTo(m, m.dhi, ratio * integralOf(m, m.ghi));
            // The sides are put 1 % above the new DHI; left at their old values they would lie
            // below it and raise the shade check.
            for (std::size_t i = 0; i < m.nm.size(); ++i)
                m.dhiMinus[i] = m.dhiPlus[i] = m.dhi[i] * 1.01;
        });
    };
    QTest::newRow("diffuse ratio") << diffuseRatio(1.051, {}) << flag::kDiffuseRatio << true
                                   << Result::Suspect;
    // The ratio passes, but DHI has become almost as large as GHI was, about 0.84 S, and that is
    // above the limit for a rare DHI of about 0.74 S.
    QTest::newRow("diffuse ratio, just under 1.05")
        << diffuseRatio(1.049, {}) << flag::kDiffuseRatio << false << Result::Suspect;
    QTest::newRow("diffuse ratio at 80 deg")
        << diffuseRatio(1.101, 80.0) << flag::kDiffuseRatio << true << Result::Suspect;
    // The same kind of excess is judged more loosely at low sun: 1.09 passes here, while 1.051 is
    // already flagged at noon.
    QTest::newRow("diffuse ratio at 80 deg, under 1.10")
        << diffuseRatio(1.09, 80.0) << flag::kDiffuseRatio << false << Result::Good;

    // The clearness index is GHI over S x mu0, so this target sets it directly to `kt`.
    auto clearness = [](double kt) {
        return Change([kt](Measurement& m) { scaleTo(m, m.ghi, kt * sBand(m) * mu0Of(m)); });
    };
    QTest::newRow("clearness index") << clearness(1.351) << flag::kClearness << true << Result::Suspect;
    // An index of 1.349 at this noon means a GHI of about 1.29 S, above the rare limit of about
    // 1.18 S, hence Suspect although the index itself passes.
    QTest::newRow("clearness index, just under")
        << clearness(1.349) << flag::kClearness << false << Result::Suspect;
    // The beam is set against the clearness index of the same measurement: factor x kt x S makes
    // DNI / S equal to factor x kt. As kt is about 0.83 here, the beam stays clear of its own rare
    // limit.
    auto beam = [](double factor) {
        return Change([factor](Measurement& m) {
            const double kt = integralOf(m, m.ghi) / (sBand(m) * mu0Of(m));
            scaleTo(m, m.dni, factor * kt * sBand(m));
        });
    };
    QTest::newRow("direct ratio above clearness")
        << beam(1.001) << flag::kBeamAboveClearness << true << Result::Suspect;
    QTest::newRow("direct ratio just under clearness")
        << beam(0.999) << flag::kBeamAboveClearness << false << Result::Good;
    // DHI is twice GHI and the beam is far above the clearness index, yet nothing may be flagged:
    // GHI is 49 s, just under the 50 s from which the comparisons apply.
    QTest::newRow("no comparisons below 50 W/m2 x s") << Change([](Measurement& m) {
        scaleTo(m, m.ghi, 49 * sBand(m) / 1361);
        scaleTo(m, m.dhi, 2 * 49 * sBand(m) / 1361);
    }) << flag::kDiffuseRatio << false << Result::Good;

    auto directAbove = [](int pixels) {
        return Change([pixels](Measurement& m) {
            // The daily factor has to be included here, because the check compares with the sun of
            // that day; without it the June values would come out about 3 % too high and not the
            // intended 0.1 %.
            const double f = fc::quality::earthSunFactor(m.timeUtc.date().dayOfYear());
            const std::vector<double> e0 = e0At(m.nm);
            for (int i = 0; i < pixels; ++i) {
                const std::size_t k = std::size_t(100 + 20 * i);
                m.dni[k] = f * e0[k] * 1.001;
            }
        });
    };
    QTest::newRow("direct above extraterrestrial")
        << directAbove(9) << flag::kDirectAboveExtraterrestrial << true << Result::Bad;
    // Eight of 801 pixels do not exceed one per cent. The pixels are raised singly, so the
    // integral of the beam hardly moves and its limits stay out of play.
    QTest::newRow("direct above extraterrestrial at 1 %")
        << directAbove(8) << flag::kDirectAboveExtraterrestrial << false << Result::Good;

    // GHI keeps its noon size with the sun far below the horizon, where limits built on the cosine
    // have no meaning. The band elevation is moved along with the time, or its own check would
    // spoil the verdict.
    QTest::newRow("night: no limit test") << Change([](Measurement& m) {
        m.timeUtc = QDateTime(QDate(2026, 6, 21), QTime(7, 0), Qt::UTC);
        m.bandElevationDegrees = 90.0 - fc::solarZenithDegrees(m.timeUtc, *m.site);
    }) << flag::kGhiImpossible << false << Result::Good;
}

void QualityTest::checks() {
    QFETCH(std::function<void(Measurement&)>, change);
    QFETCH(QString, flagName);
    QFETCH(bool, raised);
    QFETCH(Result, result);
    // A fresh measurement for each row, so changes cannot add up from row to row.
    Measurement m = clearNoon();
    change(m);
    const auto a = fc::quality::assess(m, extraterrestrial());
    QStringList names;
    for (const auto& f : a.flags) {
        names << f.name;
        // A reason must be one non-empty line; this is checked for the flags that come up besides
        // the one the row is about.
        QVERIFY2(!f.reason.isEmpty() && !f.reason.contains(QLatin1Char('\n')), qPrintable(f.name));
    }
    // The comparison works both ways: a flag that is missing fails the row, and so does one raised
    // without cause. The message lists the flags that were found.
    QVERIFY2(names.contains(flagName) == raised, qPrintable(names.join(QStringLiteral("; "))));
    QCOMPARE(fc::quality::resultName(a.result), fc::quality::resultName(result));
}

void QualityTest::withoutTheSunsSpectrumNothingPassesAsGood_data() {
    using Change = std::function<void(Measurement&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<Result>("result");
    const auto night = [](Measurement& m) {
        m.timeUtc = QDateTime(QDate(2026, 6, 21), QTime(7, 0), Qt::UTC);
        m.bandElevationDegrees = 90.0 - fc::solarZenithDegrees(m.timeUtc, *m.site);
    };
    // A single spectrum keeps GHI and drops everything that only a band can deliver, so no
    // component is left to compare it with.
    const auto single = [](Measurement& m) {
        m.kind = fc::quality::Kind::Single;
        m.dhi.clear();
        m.dni.clear();
        m.dhiMinus.clear();
        m.dhiPlus.clear();
        m.bandElevationDegrees.reset();
    };
    // The measurement is left as it is and would be Good with the spectrum at hand; being unable
    // to test it is reason enough for Suspect.
    QTest::newRow("band at noon") << Change([](Measurement&) {}) << true << Result::Suspect;
    QTest::newRow("single spectrum at noon") << Change(single) << true << Result::Suspect;
    // The missing spectrum only lowers a verdict to Suspect and must not lift one that is Bad for
    // another reason.
    QTest::newRow("saturated stays bad")
        << Change([](Measurement& m) { m.peakCounts = {32767}; }) << true << Result::Bad;
    // Its direct beam would still have been held against the sun's spectrum.
    QTest::newRow("band at night") << Change(night) << true << Result::Suspect;
    QTest::newRow("single spectrum at night: nothing skipped") << Change([=](Measurement& m) {
        single(m);
        night(m);
    }) << false << Result::Good;
}

void QualityTest::withoutTheSunsSpectrumNothingPassesAsGood() {
    QFETCH(std::function<void(Measurement&)>, change);
    QFETCH(bool, raised);
    QFETCH(Result, result);
    Measurement m = clearNoon();
    change(m);
    // Two ways of having no usable spectrum: an empty one, and one with a single point, which has
    // no segment to integrate.
    for (const Spectrum& missing : {Spectrum{}, Spectrum{{500.0}, {2.0}}}) {
        const auto a = fc::quality::assess(m, missing);
        const auto unchecked = std::find_if(a.flags.begin(), a.flags.end(),
                                            [](const auto& f) { return f.name == flag::kLimitsUnchecked; });
        QCOMPARE(unchecked != a.flags.end(), raised);
        // The iterator may be dereferenced only when the flag was found, which the comparison
        // above has settled for rows that expect it.
        if (raised)
            QVERIFY2(unchecked->reason.contains(QStringLiteral("sun's spectrum")) &&
                         !unchecked->reason.contains(QLatin1Char('\n')),
                     qPrintable(unchecked->reason));
        QCOMPARE(fc::quality::resultName(a.result), fc::quality::resultName(result));
    }
    // The same measurement with the spectrum at hand is checked, and not marked.
    const auto checked = fc::quality::assess(m, extraterrestrial());
    for (const auto& f : checked.flags)
        QVERIFY(f.name != flag::kLimitsUnchecked);
}

void QualityTest::clearNoonIsGoodWithItsQuantities() {
    const Measurement m = clearNoon();
    const auto a = fc::quality::assess(m, extraterrestrial());
    // No flags is the passing case, and value(0) then supplies a default one for the message where
    // indexing the empty list would be out of range.
    QVERIFY2(a.flags.isEmpty(), qPrintable(a.flags.value(0).reason));
    QCOMPARE(a.result, Result::Good);
    const auto& q = a.quantities;
    const double mu0 = mu0Of(m);
    // The integral is taken over the measurement's own wavelengths and without the daily factor,
    // just as clearNoon() built its spectra, so the shares of 0.7 and 0.1 come back unchanged.
    const double e0 = fc::quality::integral(Spectrum{m.nm, e0At(m.nm)});
    QVERIFY(std::abs(*q.dni - 0.7 * e0) < 1e-6 * e0);
    QVERIFY(std::abs(*q.dhi - 0.1 * e0) < 1e-6 * e0);
    QVERIFY(std::abs(*q.ghi - (0.7 * mu0 + 0.1) * e0) < 1e-6 * e0);
    // With a cosine of about 0.96 the diffuse share is 0.1 / 0.77, roughly 13 %.
    QVERIFY(std::abs(*q.diffuseFraction - 0.1 / (0.7 * mu0 + 0.1)) < 1e-9);
    QCOMPARE(*q.peakFraction, 20000.0 / 32767);
    QCOMPARE(*q.exposureSeconds, 0.12);
    // The spectra run from 300 to 1100 nm and so cover the whole range meant for the photon
    // energy; nothing is clipped.
    QCOMPARE(q.apeGhi->used.lower, 350.0);
    QCOMPARE(q.apeGhi->used.upper, 1050.0);
    // GHI and DNI are multiples of one spectrum: the same photon energy.
    QVERIFY(std::abs(q.apeGhi->electronVolts - q.apeDni->electronVolts) < 1e-12);
}

// The appless main creates no application object at all, so tests added here must not depend on
// one.
QTEST_APPLESS_MAIN(QualityTest)
#include "tst_quality.moc"
