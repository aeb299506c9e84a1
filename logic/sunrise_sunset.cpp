#include "logic/sunrise_sunset.h"

#include "base/clock.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "logic/angles.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {
constexpr double kZenith = 90.833;

QTime timeOfDayFromFraction(double x) {
    if (x < 0)
        x += 1.0;
    else if (x >= 1)
        x -= 1.0;
    const double hours = 24.0 * x;
    const int h = static_cast<int>(hours);
    const double minutes = (hours - h) * 60.0;
    const int m = static_cast<int>(minutes);
    const int s = static_cast<int>((minutes - m) * 60.0);
    return QTime(h, m, s);
}

std::optional<double> readSigned(const QString& text) {
    return readFinite(text);
}

std::optional<SunTimes> forSite(const Clock& clock, bool tomorrow) {
    const std::optional<Site> site = siteFromSettings();
    if (!site)
        return std::nullopt;
    QDateTime w = clock.utcNow().toUTC();
    if (tomorrow)
        w = w.addDays(1);
    return sunTimesAt(w, site->latitude, site->longitude);
}

// Sunrise and sunset of moment `w` as fractions of w's UTC day, before they are wrapped into it:
// below 0 is the day before, 1 or more the day after.
struct SunFractions {
    double sunrise;
    double sunset;
};

std::optional<SunFractions> sunFractions(const QDateTime& w, double latitude, double longitude);
} // namespace

std::optional<Site> siteFromSettings() {
    const auto latitude = readSigned(Preferences::instance().text(QStringLiteral("rsb_latit")));
    const auto longitude = readSigned(Preferences::instance().text(QStringLiteral("rsb_longit")));
    if (!latitude || !longitude)
        return std::nullopt;
    return Site{*latitude, *longitude};
}

double julianDay(const QDateTime& utc) {
    const QDateTime w = utc.toUTC();
    const QTime t = w.time();
    const double f = (t.hour() + t.minute() / 60.0 + t.second() / 3600.0) / 24.0;
    const double d = static_cast<double>(QDate(1899, 12, 30).daysTo(w.date()));
    return d + 2415018.5 + f;
}

namespace {
// The sun's declination and the equation of time (minutes) at Julian day `jd`: the NOAA solar
// calculator's equations, shared by the sunrise and sunset times and the solar zenith.
struct SunAt {
    double declination;
    double equationOfTime;
};

SunAt sunAt(double jd) {
    const double T = (jd - 2451545.0) / 36525.0;
    const double M = 357.52911 + T * (35999.05029 - 0.0001537 * T);
    const double L = 280.46646 + std::fmod(T * (36000.76983 + 0.0003032 * T), 360.0);
    const double e = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
    const double e0 = 23.0 + (26.0 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60.0) / 60.0;
    const double eps = e0 + 0.00256 * std::cos(radians(125.04 - 1934.136 * T));
    const double y = std::pow(std::tan(radians(eps / 2.0)), 2);
    const double Q = std::sin(radians(M)) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
                     std::sin(radians(2 * M)) * (0.019993 - 0.000101 * T) +
                     std::sin(radians(3 * M)) * 0.000289;
    const double lambda = L + Q - 0.00569 - 0.00478 * std::sin(radians(125.04 - 1934.136 * T));
    const double d = degrees(std::asin(std::sin(radians(eps)) * std::sin(radians(lambda))));
    const double E =
        4.0 * degrees(y * std::sin(2 * radians(L)) - 2 * e * std::sin(radians(M)) +
                      4 * e * y * std::sin(radians(M)) * std::cos(2 * radians(L)) -
                      0.5 * y * y * std::sin(4 * radians(L)) - 1.25 * e * e * std::sin(2 * radians(M)));
    return {d, E};
}

std::optional<SunFractions> sunFractions(const QDateTime& w, double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) >= 90.0)
        return std::nullopt;
    const auto [d, E] = sunAt(julianDay(w));
    const double cosH = std::cos(radians(kZenith)) / (std::cos(radians(latitude)) * std::cos(radians(d))) -
                        std::tan(radians(latitude)) * std::tan(radians(d));
    if (!(cosH >= -1.0 && cosH <= 1.0))
        return std::nullopt;
    const double H = degrees(std::acos(cosH));
    const double N = (720.0 - 4.0 * longitude - E) / 1440.0;
    return SunFractions{N - H * 4.0 / 1440.0, N + H * 4.0 / 1440.0};
}

QDateTime momentOfFraction(const QDate& day, double fraction) {
    // Whole seconds, cut as the times of day are.
    const qint64 seconds = static_cast<qint64>(std::floor(fraction * double(kSecondsPerDay)));
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(seconds);
}
} // namespace

std::optional<SunTimes> sunTimesAt(const QDateTime& w, double latitude, double longitude) {
    const std::optional<SunFractions> f = sunFractions(w, latitude, longitude);
    if (!f)
        return std::nullopt;
    const QDate date = w.toUTC().date();
    return SunTimes{QDateTime(date, timeOfDayFromFraction(f->sunrise), Qt::UTC),
                    QDateTime(date, timeOfDayFromFraction(f->sunset), Qt::UTC)};
}

std::optional<SunTimes> daylightOf(const QDate& day, const Site& site) {
    // Evaluated at the site's mean solar noon, which lies inside `day` for every longitude, so each
    // day gives one window and neighbouring days give neighbouring windows.
    const QDateTime noon =
        QDateTime(day, QTime(12, 0), Qt::UTC).addSecs(static_cast<qint64>(-site.longitude * 240.0));
    const std::optional<SunFractions> f = sunFractions(noon, site.latitude, site.longitude);
    if (!f)
        return std::nullopt;
    // Each event once more with the sun as it stands at that event (the fractions count from the
    // start of `day` whichever moment they are evaluated at): near polar day the declination moves
    // the sunrise by minutes between noon and dawn.
    SunTimes times{momentOfFraction(day, f->sunrise), momentOfFraction(day, f->sunset)};
    if (const auto atRise = sunFractions(times.sunrise, site.latitude, site.longitude))
        times.sunrise = momentOfFraction(day, atRise->sunrise);
    if (const auto atSet = sunFractions(times.sunset, site.latitude, site.longitude))
        times.sunset = momentOfFraction(day, atSet->sunset);
    return times;
}

double solarZenithDegrees(const QDateTime& utc, const Site& site) {
    const QDateTime w = utc.toUTC();
    const auto [d, E] = sunAt(julianDay(w));
    const QTime t = w.time();
    const double minutes = t.hour() * 60.0 + t.minute() + (t.second() + t.msec() / 1000.0) / 60.0;
    const double trueSolarTime = std::fmod(minutes + E + 4.0 * site.longitude + 1440.0, 1440.0);
    const double hourAngle = trueSolarTime / 4.0 - 180.0;
    const double cosZenith =
        std::sin(radians(site.latitude)) * std::sin(radians(d)) +
        std::cos(radians(site.latitude)) * std::cos(radians(d)) * std::cos(radians(hourAngle));
    return degrees(std::acos(std::clamp(cosZenith, -1.0, 1.0)));
}

std::optional<SunTimes> getSunTimes(const Clock& clock) {
    return forSite(clock, false);
}
std::optional<SunTimes> getSunTimesTomorrow(const Clock& clock) {
    return forSite(clock, true);
}

SunTimes requireSunTimes(const Clock& clock, bool tomorrow) {
    if (auto times = forSite(clock, tomorrow))
        return *times;
    throw ValueError(QStringLiteral("Sunrise and sunset cannot be computed for the site latitude %1, "
                                    "longitude %2 (polar day or night, or not a number)")
                         .arg(Preferences::instance().text(QStringLiteral("rsb_latit")),
                              Preferences::instance().text(QStringLiteral("rsb_longit"))));
}

} // namespace fc
