// Sunrise and sunset at the station in UTC, from the NOAA solar calculator equations with the
// refraction-corrected zenith of 90.833 degrees.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace fc {

struct SunTimes {
    QDateTime sunrise; // UTC; dated with the day asked for, so at far-east sites the sunrise of a
    QDateTime sunset;  // date can lie later in the day than its sunset
};

// Julian day of a UTC moment (whole seconds).
double julianDay(const QDateTime& utc);

// The pair for moment `w` at a site; no pair in polar day or night or at a pole.
std::optional<SunTimes> sunTimesAt(const QDateTime& w, double latitude, double longitude);

// Today's and tomorrow's pair for the site in the settings store (`rsb_latit`, `rsb_longit`),
// from the current UTC moment of fc::Clock.
std::optional<SunTimes> getSunTimes();
std::optional<SunTimes> getSunTimesTomorrow();

// The same, but a missing pair is a ValueError that callers log and show.
SunTimes requireSunTimes(bool tomorrow);

} // namespace fc
