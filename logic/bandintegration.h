// Band-integrated irradiance of one curve: the trapezoid sum between two wavelengths.
#pragma once

#include "logic/spectralunit.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fc::graph {

struct Band {
    double lower = 0;
    double upper = 0;
};

inline constexpr Band kTotalBand{0, 5000};
inline constexpr Band kParBand{400, 700};

// Every point from the second on whose x lies above the lower bound and at or below the upper one
// adds 0.5 * (x_i - x_i-1) * (y_i + y_i-1). Points whose values do not read as numbers add nothing,
// nor does the step that follows them.
double bandIntegral(const QStringList& xs, const QStringList& ys, Band band);

// The custom band from the two wavelength fields: whole numbers with the lower below the upper.
std::optional<Band> customBand(const QString& lower, const QString& upper);

// The result list line of a band integral (bandIntegral's sum of y x nm) of a curve in `unit`:
// "PAR:\t" + 123.45 + "  W/m^2" with the sum taken to W/m2 (a W/m2/um curve's sum / 1000); for a
// curve whose unit is not known the raw sum, with a unit text that says so. Rounded to 2 decimals.
QString integrationResultText(const QString& caption, double area, SpectralUnit unit);

// The result list lines of the photon quantities of a curve in `unit`, from the quality module:
// "APE:\t1.88  eV (350-1050 nm)" (the range used: 350-1050 nm clipped to the curve) and
// "PPFD:\t1977.87  umol/m^2/s". A curve of unknown unit has no PPFD (APE does not depend on the
// unit); a curve without the range, no value; both say so.
QString apeResultText(const QStringList& xs, const QStringList& ys);
QString ppfdResultText(const QStringList& xs, const QStringList& ys, SpectralUnit unit);

} // namespace fc::graph
