// The standard quantities of one spectrum: band integrals, PAR, PPFD and the average photon energy.
// Spectra here are numbers in W/m2/nm on wavelengths in nm that increase; the trapezoid rule throughout.
#pragma once

#include <optional>
#include <vector>

namespace fc::quality {

struct Spectrum {
    std::vector<double> nm;    // increasing
    std::vector<double> value; // W/m2/nm, one per wavelength
};

struct Range {
    double lower = 0;
    double upper = 0;
};

// Photosynthetically active radiation (McCree 1972): 400-700 nm.
inline constexpr Range kParRange{400.0, 700.0};
// The average photon energy's usual range (Norton et al. 2015, Prog. Photovolt. 23:1172).
inline constexpr Range kApeRange{350.0, 1050.0};
// PPFD in umol m-2 s-1 per W/m2 x nm: 1e-9 m/nm / (h c N_A) x 1e6 umol/mol with h c N_A =
// 0.119627 J m/mol (CODATA 2018).
inline constexpr double kPpfdPerWattNanometre = 0.0083594;
// h c / e in eV nm (CODATA 2018): a photon of 1239.84 nm carries 1 eV.
inline constexpr double kElectronVoltNanometres = 1239.84;

// The wavelengths the spectrum covers; nothing for fewer than two points.
std::optional<Range> coverage(const Spectrum& s);

// Trapezoid integral of the spectrum over [range], clipped to what it covers; a segment that crosses
// an edge is cut there, the value at the cut found by linear interpolation. W/m2.
double integral(const Spectrum& s, Range range);
// The same integral over its whole coverage.
double integral(const Spectrum& s);
// Integral of wavelength x value over [range] on the same cut segments. W/m2 x nm.
double wavelengthWeightedIntegral(const Spectrum& s, Range range);

// PPFD over 400-700 nm, umol m-2 s-1.
double ppfd(const Spectrum& s);

// The average photon energy over `range` clipped to the spectrum's coverage, and the range used;
// nothing when the clipped range is empty or holds no photons.
struct PhotonEnergy {
    double electronVolts = 0;
    Range used;
};
std::optional<PhotonEnergy> averagePhotonEnergy(const Spectrum& s, Range range = kApeRange);

// A copy of `s` on the wavelengths `at` by linear interpolation; 0 outside its coverage.
std::vector<double> interpolated(const Spectrum& s, const std::vector<double>& at);

} // namespace fc::quality
