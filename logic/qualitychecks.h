// Every measurement checked as it is written: spectrum health, the shadow band's geometry, the BSRN
// limits made for a band-limited instrument, and the quantities they rest on. Named flags, each with
// a one-line reason an operator understands, and one result: good, suspect or bad.
#pragma once

#include "logic/spectralquantities.h"
#include "logic/sunrise_sunset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace fc::quality {

enum class Result { Good, Suspect, Bad };
QString resultName(Result r); // "good", "suspect", "bad"
std::optional<Result> resultFromName(const QString& name);
std::optional<Result> resultFromName(QLatin1String name); // for a table's bytes

enum class Kind { Single, BandFourPosition, BandFullShade };
QString kindName(Kind k); // "single", "band4", "band-full-shade"
std::optional<Kind> kindFromName(const QString& name);
std::optional<Kind> kindFromName(QLatin1String name);

// The flags' names, as the summary files and the dashboard show them.
namespace flag {
inline const QString kUnreadable = QStringLiteral("unreadable");
inline const QString kSaturated = QStringLiteral("saturated");
inline const QString kUnderexposed = QStringLiteral("underexposed");
inline const QString kNegative = QStringLiteral("negative");
inline const QString kNotFinite = QStringLiteral("not finite");
inline const QString kBandElevation = QStringLiteral("band elevation");
inline const QString kShadeDeeperThanSides = QStringLiteral("shade deeper than sides");
inline const QString kSidesDiffer = QStringLiteral("sides differ");
inline const QString kGhiImpossible = QStringLiteral("GHI physically impossible");
inline const QString kDhiImpossible = QStringLiteral("DHI physically impossible");
inline const QString kDniImpossible = QStringLiteral("DNI physically impossible");
inline const QString kGhiRare = QStringLiteral("GHI extremely rare");
inline const QString kDhiRare = QStringLiteral("DHI extremely rare");
inline const QString kDniRare = QStringLiteral("DNI extremely rare");
inline const QString kDiffuseRatio = QStringLiteral("diffuse ratio");
inline const QString kClearness = QStringLiteral("clearness index");
inline const QString kBeamAboveClearness = QStringLiteral("direct ratio above clearness");
inline const QString kDirectAboveExtraterrestrial = QStringLiteral("direct above extraterrestrial");
// The checks against the sun's spectrum above the atmosphere were skipped: without it a measurement
// passed nothing that would call it good.
inline const QString kLimitsUnchecked = QStringLiteral("limits unchecked");
} // namespace flag

struct Flag {
    QString name;
    QString reason; // one line
    bool operator==(const Flag& o) const { return name == o.name && reason == o.reason; }
};

// What a flag means in general, for a flag read back by name without its measurement's reason.
QString generalReason(const QString& flagName);
// Bad for the physically impossible, saturated, not finite and unreadable; suspect for the rest.
Result resultOf(const QVector<Flag>& flags);

// One measurement as its file holds it, spectra in W/m2/nm on the shared wavelengths (a spectrum
// not taken is empty; a value that did not read is NaN).
struct Measurement {
    Kind kind = Kind::Single;
    QDateTime timeUtc;
    std::optional<Site> site;
    std::vector<double> nm;
    std::vector<double> ghi; // the unshaded spectrum; a single spectrum's values
    std::vector<double> dhi, dni;
    std::vector<double> dhiMinus, dhiPlus; // four-position runs
    std::optional<double> bandElevationDegrees;
    std::optional<double> exposureSeconds;
    // The largest raw count of each spectrum taken; known only while measuring in the standard build.
    std::vector<int> peakCounts;
};

struct Quantities {
    std::optional<double> solarZenithDegrees;
    std::optional<double> ghi, dhi, dni, dhiMinus,
        dhiPlus;                // band integrals over the instrument's range, W/m2
    std::optional<double> par;  // W/m2, 400-700 nm of GHI
    std::optional<double> ppfd; // umol m-2 s-1
    std::optional<PhotonEnergy> apeGhi, apeDni;
    std::optional<double> diffuseFraction; // DHI / GHI
    std::optional<double> peakFraction;    // largest peak of the spectra taken / full scale
    std::optional<double> exposureSeconds;
};

struct Assessment {
    Quantities quantities;
    QVector<Flag> flags;
    Result result = Result::Good;
};

// `extraterrestrial`: the ASTM G173 extraterrestrial spectrum (W/m2/nm, mean Earth-Sun distance).
Assessment assess(const Measurement& m, const Spectrum& extraterrestrial);

// The detector's full scale in raw counts: 16-bit signed.
inline constexpr int kFullScaleCounts = 32767;

} // namespace fc::quality
