// Band-integrated irradiance of one curve: the trapezoid sum between two wavelengths.
#pragma once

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

// The result list line: "PAR:\t" + 123.45 + "  W/m^2"; the area rounded to 2 decimals.
QString integrationResultText(const QString& caption, double area);

} // namespace fc::graph
