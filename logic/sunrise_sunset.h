// Sunrise and sunset at the station in UTC, from the NOAA solar calculator equations with the
// refraction-corrected zenith of 90.833 degrees.
#pragma once

#include "base/clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace fc {

struct SunTimes {
    QDateTime sunrise; // UTC; dated with the day asked for, so at far-east sites the sunrise of a
    QDateTime sunset;  // date can lie later in the day than its sunset
};

// A station's position in degrees, north and east positive.
struct Site {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The site in the settings store (`rsb_latit`, `rsb_longit`); none when either does not read as a
// number.
std::optional<Site> siteFromSettings();

// The real daylight around the solar noon of UTC day `day`: sunrise may lie on the day before and
// sunset on the day after (the far east and far west of Greenwich), sunrise always comes first.
// None in polar day or night.
std::optional<SunTimes> daylightOf(const QDate& day, const Site& site);

// The sun's true (unrefracted) zenith angle in degrees at a UTC moment and a site, from the same NOAA
// equations: the geometric position a shadow band computes for itself.
double solarZenithDegrees(const QDateTime& utc, const Site& site);

// Julian day of a UTC moment (whole seconds).
double julianDay(const QDateTime& utc);

// The pair for moment `w` at a site; no pair in polar day or night or at a pole.
std::optional<SunTimes> sunTimesAt(const QDateTime& w, double latitude, double longitude);

// Today's and tomorrow's pair for the site in the settings store (`rsb_latit`, `rsb_longit`),
// from the current UTC moment of `clock`.
std::optional<SunTimes> getSunTimes(const Clock& clock);
std::optional<SunTimes> getSunTimesTomorrow(const Clock& clock);

// The same, but a missing pair is a ValueError that callers log and show.
SunTimes requireSunTimes(const Clock& clock, bool tomorrow);

} // namespace fc
