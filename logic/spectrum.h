// The arithmetic of a measurement: pixel wavelengths from the coefficient polynomial, spectral
// irradiance from counts, exposure and calibration factors, and the direct normal irradiance.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace fc {

using Coefficients = std::array<double, 6>; // C0 .. C5

// C5·i⁵ + C4·i⁴ + C3·i³ + C2·i² + C1·i + C0, summed in this order.
double pixelWavelength(const Coefficients& c, int pixel);

// One pixel's irradiance: an exact integer zero where the calibration factor is zero, a computed
// double elsewhere. The file writes the two differently ("0" and "0.0").
struct Irradiance {
    double value = 0.0;
    bool zeroFactor = false;
    QString text() const;
};

// The exposure text of "AM,0" as a number; throws ValueError when it is not one or is zero.
double exposureSeconds(const QString& exposureText);

// count / exposure × 1000 × factor for every count; throws IndexError when there are more counts than
// calibration factors.
std::vector<Irradiance> irradiance(const std::vector<int>& counts, double exposure,
                                   const std::vector<double>& factors);

// A reply field read as a number ("35.0", "-3"); throws ValueError naming `what` was read (which
// value of which reply or setting), so that the error log tells where a bad text came from.
double replyNumber(const QString& text, const QString& what);

// (GHI - DHI) / cos(zenith) for every pixel of the GHI reading; throws IndexError when DHI is shorter.
QStringList directNormal(const std::vector<double>& ghi, const std::vector<double>& dhi,
                         double zenithDegrees);

std::vector<double> values(const std::vector<Irradiance>& v);
QStringList texts(const std::vector<Irradiance>& v);

} // namespace fc
