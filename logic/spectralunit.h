// The units spectral irradiance comes in, and the one conversion between them. The measurement files
// state W/m2/um in their column headers, the ASTM G173 tables W/m2/nm; every curve is drawn in W/m2/um.
#pragma once

#include <QString>

#include <optional>

namespace fc {

enum class SpectralUnit { PerMicrometre, PerNanometre, Unknown };

// W/m2/nm x 1000 = W/m2/um.
inline constexpr double kNanometresPerMicrometre = 1000.0;

// The unit a title or column header names ("Spectral Irradiance (W/m2/um)", "GHI (W/m2/um)",
// "W/m2/nm"); Unknown when it names neither.
SpectralUnit spectralUnitOf(const QString& title);

// A number text in W/m2/nm as W/m2/um: its decimal value x 1000, correctly rounded (the text 0.00712
// gives 7.12, where 0.00712 x 1000 in doubles is 7.119999999999999); none for a text that does not read.
std::optional<double> perMicrometreFromPerNanometre(const QString& text);

// A value (or an integral over nm) in `unit` taken to W/m2/nm (W/m2); none for an unknown unit.
std::optional<double> toPerNanometre(double value, SpectralUnit unit);

} // namespace fc
