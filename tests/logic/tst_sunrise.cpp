/*
 * Checks sunrise and sunset on three levels: the functions that take a moment and a place, the
 * ones that take the moment from a clock and the place from the saved settings, and the daylight
 * window of a calendar day. Qt Test runs the private slots in turn and feeds a test from the rows
 * of its _data twin. The settings are one shared instance, so a test that goes through them stores
 * its own place first.
 */
#include "base/failure.h"
#include "base/preferences.h"
#include "logic/sunrise_sunset.h"
#include "support/fakeclock.h"

#include <QTest>

using fc::test::FakeClock;

namespace {
// Fixes the zone to UTC, so the expected moments do not depend on the zone of the machine that
// runs the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
} // namespace

class SunriseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void julianDayOfEpoch();
    void sunTimes_data();
    void sunTimes();
    void noPair_data();
    void noPair();
    void tomorrowIsDatedTomorrow();
    void siteFromSettingsAndFailureText();
    void daylightIsOneRealWindow_data();
    void daylightIsOneRealWindow();
};

// A Julian day begins at noon, so midnight falls on a half and the noon after it on the next whole
// number.
void SunriseTest::julianDayOfEpoch() {
    QCOMPARE(fc::julianDay(utc(2000, 1, 1, 0, 0)), 2451544.5);
    QCOMPARE(fc::julianDay(utc(2000, 1, 1, 12, 0)), 2451545.0);
}

void SunriseTest::sunTimes_data() {
    QTest::addColumn<QDateTime>("w");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDateTime>("sunrise");
    QTest::addColumn<QDateTime>("sunset");
    // Far east: the sunrise of the UTC date lies later in the day than its sunset.
    QTest::newRow("far east, sunrise after sunset")
        << utc(2021, 6, 21, 3, 0) << 35.7 << 139.7 << utc(2021, 6, 21, 19, 25, 39)
        << utc(2021, 6, 21, 10, 0, 18);
    // Far west: the sunset fraction passes one day and wraps.
    QTest::newRow("far west, sunset wraps") << utc(2021, 6, 21, 3, 0) << 35.0 << -120.0
                                            << utc(2021, 6, 21, 12, 46, 25) << utc(2021, 6, 21, 3, 17, 7);
}

void SunriseTest::sunTimes() {
    QFETCH(QDateTime, w);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDateTime, sunrise);
    QFETCH(QDateTime, sunset);
    const auto times = fc::sunTimesAt(w, latitude, longitude);
    // A failed QVERIFY leaves the test, so the pair is dereferenced only when there is one.
    QVERIFY(times);
    QCOMPARE(times->sunrise, sunrise);
    QCOMPARE(times->sunset, sunset);
}

// On 21 June the sun stays up all day at 80 N and down all day at 80 S, so there is no pair to
// return. At the poles the cosine of the latitude vanishes, which a formula dividing by it must
// survive.
void SunriseTest::noPair_data() {
    QTest::addColumn<double>("latitude");
    QTest::newRow("polar day 80 N") << 80.0;
    QTest::newRow("polar night 80 S") << -80.0;
    QTest::newRow("north pole") << 90.0;
    QTest::newRow("south pole") << -90.0;
}

void SunriseTest::noPair() {
    QFETCH(double, latitude);
    QVERIFY(!fc::sunTimesAt(utc(2021, 6, 21, 3, 0), latitude, 10.0));
}

void SunriseTest::tomorrowIsDatedTomorrow() {
    fc::Preferences::instance().replace({{"rsb_latit", "+35.7"}, {"rsb_longit", "+139.7"}}, {});
    // One day after this clock is 03:00 UTC on 21 June, the very moment of the far east row above,
    // so tomorrow's sunrise must match that row to the second.
    FakeClock clock(utc(2021, 6, 20, 3, 0), 9 * 3600);
    const auto tomorrow = fc::getSunTimesTomorrow(clock);
    QVERIFY(tomorrow);
    QCOMPARE(tomorrow->sunrise, utc(2021, 6, 21, 19, 25, 39));
    QCOMPARE(tomorrow->sunset.date(), QDate(2021, 6, 21));
    const auto today = fc::getSunTimes(clock);
    QVERIFY(today);
    QCOMPARE(today->sunrise.date(), QDate(2021, 6, 20));
}

// The place is read anew at each call: the same clock gives a pair, then an exception, then an
// empty result as the settings change.
void SunriseTest::siteFromSettingsAndFailureText() {
    FakeClock clock(utc(2021, 6, 21, 3, 0), 0);
    fc::Preferences::instance().replace({{"rsb_latit", "-35.0"}, {"rsb_longit", "-120.0"}}, {});
    QVERIFY(fc::getSunTimes(clock));
    fc::Preferences::instance().replace({{"rsb_latit", "+80.0"}, {"rsb_longit", "+10.0"}}, {});
    QVERIFY_EXCEPTION_THROWN(fc::requireSunTimes(clock, false), fc::ValueError);
    fc::Preferences::instance().replace({{"rsb_latit", "+abc"}, {"rsb_longit", "+10.0"}}, {});
    QVERIFY(!fc::getSunTimes(clock));
}

void SunriseTest::daylightIsOneRealWindow_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDateTime>("sunrise");
    QTest::addColumn<QDateTime>("sunset");
    // Far east: the daylight around the solar noon of 21 June begins on the UTC evening before.
    QTest::newRow("Tokyo") << 35.7 << 139.7 << QDate(2021, 6, 21) << utc(2021, 6, 20, 19, 25)
                           << utc(2021, 6, 21, 10, 0);
    // Far west: it ends after midnight UTC.
    QTest::newRow("35 N 120 W") << 35.0 << -120.0 << QDate(2021, 6, 21) << utc(2021, 6, 21, 12, 46)
                                << utc(2021, 6, 22, 3, 17);
    QTest::newRow("polar day") << 80.0 << 10.0 << QDate(2021, 6, 21) << QDateTime() << QDateTime();
}

// The expected times leave out the seconds: a sunrise at 19:25:39 is 39 s away from 19:25 and
// stays inside the limit of 60 s. An invalid expected sunrise means that the day has no window.
void SunriseTest::daylightIsOneRealWindow() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDate, day);
    QFETCH(QDateTime, sunrise);
    QFETCH(QDateTime, sunset);
    const auto daylight = fc::daylightOf(day, {latitude, longitude});
    QCOMPARE(daylight.has_value(), sunrise.isValid());
    if (!daylight)
        return;
    // Within a minute of the calculator's pair for that moment (evaluated at the solar noon).
    QVERIFY2(std::abs(daylight->sunrise.secsTo(sunrise)) < 60,
             qPrintable(daylight->sunrise.toString(Qt::ISODate)));
    QVERIFY2(std::abs(daylight->sunset.secsTo(sunset)) < 60,
             qPrintable(daylight->sunset.toString(Qt::ISODate)));
    QVERIFY(daylight->sunrise < daylight->sunset);
}

QTEST_GUILESS_MAIN(SunriseTest)
#include "tst_sunrise.moc"
