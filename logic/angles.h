// Degrees and radians: sites, the sun and the band keep their angles in degrees, the trigonometry of
// the standard library takes radians.
#pragma once

#include <numbers>

namespace fc {

constexpr double radians(double deg) {
    return deg * std::numbers::pi / 180.0;
}

constexpr double degrees(double rad) {
    return rad * 180.0 / std::numbers::pi;
}

} // namespace fc
