/*
 * Checks the choice of the next measuring moment. Most cases turn field texts into a RunRule, pass
 * it to nextStep with an explicit now, and compare the returned entries and target as text; the
 * sun cases fill the rule from a site instead. Because now is always an argument and times are in
 * UTC, results don't depend on the clock or time zone of the machine. The last moment taken is a
 * further input to nextStep, so no state carries over from one call to the next. Field conversion,
 * waiting time and countdown text are checked directly.
 */
#include "base/failure.h"
#include "logic/schedule.h"
#include "logic/timefields.h"

#include <QTest>

namespace {
// The reference day for at() and fixedRule(). Expected texts name its day number, so 9 is
// yesterday, 10 today and 11 tomorrow; changing the date means changing those texts.
const QDate kToday(2026, 3, 10);
QDateTime at(const QString& hhmm, int dayOffset = 0, int seconds = 0) {
    // QTime::addSecs wraps at midnight and can't move the date, so seconds must stay within the
    // day. To cross midnight use dayOffset, or addSecs on the returned QDateTime.
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm")).addSecs(seconds);
    return QDateTime(kToday.addDays(dayOffset), t, Qt::UTC);
}
// Writes each entry as day number and minute, for example "10 08:00 10 08:30". Seconds and month
// are dropped, so a difference there doesn't show in the compared text.
QString listText(const fc::Schedule& s) {
    QStringList out;
    for (const QDateTime& t : s)
        out << t.toString(QStringLiteral("d HH:mm"));
    return out.join(u' ');
}
} // namespace

// Slots with a _data partner run once per row. The last two have none and run once, with their
// values written in the body.
class ScheduleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildList_data();
    void buildList();
    void splitAtMidnight_data();
    void splitAtMidnight();
    void wait_data();
    void wait();
    void nextIndex_data();
    void nextIndex();
    void continuous_data();
    void continuous();
    void fieldsInLocalTime_data();
    void fieldsInLocalTime();
    void sunWindow_data();
    void sunWindow();
    void sharedEntryAndCountdown();
    void intervalModes();
};

void ScheduleTest::buildList_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("next");
    QTest::newRow("inside one day, pressed 08:40")
        << "08:00"
        << "10:00"
        << "00:30" << at("08:40") << "10 08:00 10 08:30 10 09:00 10 09:30 10 10:00"
        << "10 09:00";
    // Entries are counted from the start, not back from the end: after 09:00 the next would be
    // 09:30, past 09:10, so the list stops and the end itself is no entry.
    QTest::newRow("end off the grid") << "08:00"
                                      << "09:10"
                                      << "00:30" << at("07:00") << "10 08:00 10 08:30 10 09:00"
                                      << "10 08:00";
    QTest::newRow("across midnight, pressed 23:10")
        << "22:00"
        << "02:00"
        << "01:00" << at("23:10") << "10 22:00 10 23:00 11 00:00 11 01:00 11 02:00"
        << "11 00:00";
    // At 01:10 the window that began yesterday at 22:00 is still open, so the list starts on day
    // 9. At midday, in the next row, that window is over and the list starts today.
    QTest::newRow("across midnight, pressed 01:10")
        << "22:00"
        << "02:00"
        << "01:00" << at("01:10") << "9 22:00 9 23:00 10 00:00 10 01:00 10 02:00"
        << "10 02:00";
    QTest::newRow("across midnight, pressed midday")
        << "22:00"
        << "02:00"
        << "01:00" << at("12:00") << "10 22:00 10 23:00 11 00:00 11 01:00 11 02:00"
        << "10 22:00";
    // Equal start and end mean a full day, not an empty window. At 05:00 the window from yesterday
    // 06:00 is still running, and its last entry is today 06:00.
    QTest::newRow("equal times: 24 hour window")
        << "06:00"
        << "06:00"
        << "06:00" << at("05:00") << "9 06:00 9 12:00 9 18:00 10 00:00 10 06:00"
        << "10 06:00";
    QTest::newRow("equal times pressed after them")
        << "06:00"
        << "06:00"
        << "06:00" << at("07:00") << "10 06:00 10 12:00 10 18:00 11 00:00 11 06:00"
        << "10 12:00";
    QTest::newRow("entry equal to now is taken")
        << "08:00"
        << "10:00"
        << "00:30" << at("08:30") << "10 08:00 10 08:30 10 09:00 10 09:30 10 10:00"
        << "10 08:30";
    // One second past the last entry is enough to move on to the next day's list. The 1 is the
    // seconds argument of at(), which gives 10:00:01.
    QTest::newRow("past the last entry: tomorrow's list")
        << "08:00"
        << "10:00"
        << "00:30" << at("10:00", 0, 1) << "11 08:00 11 08:30 11 09:00 11 09:30 11 10:00"
        << "11 08:00";
    // The rule holds times of day without a date, so the list is placed by now: two days later it
    // is built for day 12, and 09:10 leads to 09:30.
    QTest::newRow("days after the last entry: the first one ahead")
        << "08:00"
        << "10:00"
        << "00:30" << at("09:10", 2) << "12 08:00 12 08:30 12 09:00 12 09:30 12 10:00"
        << "12 09:30";
}

namespace {
// A fixed-window rule from field texts read in UTC.
fc::RunRule fixedRule(const QString& start, const QString& end, const QString& interval, bool split = false) {
    fc::RunRule rule;
    rule.continuous = fc::isContinuousInterval(interval);
    // The continuous flag must be set before this line, which reads it. A continuous rule has no
    // grid, so its step stays 0 and the interval text isn't converted.
    rule.stepSeconds = rule.continuous ? 0 : fc::intervalSeconds(interval);
    // The true argument says that the text is already UTC, so the offset of 0 plays no part. Only
    // the time of day is kept; kToday merely completes the call.
    rule.start = fc::fieldMomentUtc(start, kToday, true, 0).time();
    rule.end = fc::fieldMomentUtc(end, kToday, true, 0).time();
    rule.splitAtMidnight = split;
    return rule;
}
} // namespace

void ScheduleTest::buildList() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, interval);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QFETCH(QString, next);
    const fc::NextStep step = fc::nextStep(fixedRule(start, end, interval), now);
    QCOMPARE(listText(step.entries), expected);
    QCOMPARE(step.target.toString(QStringLiteral("d HH:mm")), next);
    // The target is returned both as a moment and as a position in the list, and the two must
    // agree.
    QCOMPARE(step.entries.at(step.index), step.target);
    // A target equal to now is measured at once; a later one is waited for. The row with now at
    // 08:30 covers the first case.
    QCOMPARE(int(step.kind),
             int(step.target == now ? fc::NextStep::Kind::MeasureNow : fc::NextStep::Kind::Wait));
}

void ScheduleTest::splitAtMidnight_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("next");
    // With the split the hourly grid restarts at midnight: after 23:30 come 00:00 and 01:00, where
    // stepping on from 23:30 would give 00:30.
    QTest::newRow("evening start") << "22:30"
                                   << "01:00" << at("20:00") << "10 22:30 10 23:30 11 00:00 11 01:00"
                                   << "10 22:30";
    // The entries of the window that began yesterday evening.
    QTest::newRow("after midnight before the end")
        << "22:30"
        << "01:00" << at("00:20") << "9 22:30 9 23:30 10 00:00 10 01:00"
        << "10 01:00";
    QTest::newRow("same-day window unchanged") << "08:00"
                                               << "10:00" << at("00:20") << "10 08:00 10 09:00 10 10:00"
                                               << "10 08:00";
}

void ScheduleTest::splitAtMidnight() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QFETCH(QString, next);
    // The interval is fixed at one hour for every row, and the last argument turns the split on.
    const fc::NextStep step = fc::nextStep(fixedRule(start, end, "01:00", true), now);
    QCOMPARE(listText(step.entries), expected);
    QCOMPARE(step.target.toString(QStringLiteral("d HH:mm")), next);
}

void ScheduleTest::wait_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<qint64>("seconds");
    // The column holds qint64, so the literals are converted explicitly; a plain int would not
    // match its type.
    QTest::newRow("ahead") << at("08:40") << at("09:00") << qint64(1200);
    // Only whole seconds count, so the 400 ms that remain become 0.
    QTest::newRow("less than a second ahead fires at once")
        << at("09:00").addMSecs(-400) << at("09:00") << qint64(0);
    QTest::newRow("exactly now") << at("09:00") << at("09:00") << qint64(0);
    // A moment gone is never taken a day later: the rules always hand over one at or after now.
    QTest::newRow("past fires at once") << at("09:00") << at("08:00") << qint64(0);
    QTest::newRow("just past") << at("09:00").addMSecs(300) << at("09:00") << qint64(0);
    // The dates take part in the difference: 23:30 to 00:15 on the next day is 45 minutes, or 2700
    // seconds.
    QTest::newRow("across midnight") << at("23:30") << at("00:15", 1) << qint64(45 * 60);
    QTest::newRow("a day and more ahead") << at("08:00") << at("09:00", 1) << qint64(25 * 3600);
}

void ScheduleTest::wait() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, target);
    QFETCH(qint64, seconds);
    QCOMPARE(fc::waitSeconds(now, target), seconds);
}

// The rows use entries every 30 minutes from 08:00 to 10:00. The target must be at or after now
// and also later than lastTaken; an empty lastTaken sets no such limit.
void ScheduleTest::nextIndex_data() {
    QTest::addColumn<int>("secondsAfterEight");
    QTest::addColumn<QString>("lastTaken");
    QTest::addColumn<QString>("next");
    // A measurement that ran past the next entry skips it.
    QTest::newRow("before the first") << -60 << ""
                                      << "10 08:00";
    QTest::newRow("on the first") << 0 << ""
                                  << "10 08:00";
    QTest::newRow("one second late skips it") << 1 << ""
                                              << "10 08:30";
    // 3700 seconds after 08:00 is 09:01:40, so 08:30 and 09:00 are both gone and 09:30 is next.
    QTest::newRow("measurement overran two entries") << 3700 << ""
                                                     << "10 09:30";
    QTest::newRow("past the last") << 7201 << ""
                                   << "11 08:00";
    // A timer that fired early, or a measurement that took no time, does not take its entry twice.
    QTest::newRow("entry just taken") << 0 << "08:00"
                                      << "10 08:30";
    // At 07:59 the 08:00 entry is still ahead, and only the lastTaken value keeps it from being
    // chosen again.
    QTest::newRow("timer early by a minute") << -60 << "08:00"
                                             << "10 08:30";
}

void ScheduleTest::nextIndex() {
    QFETCH(int, secondsAfterEight);
    QFETCH(QString, lastTaken);
    QFETCH(QString, next);
    // A default QDateTime is invalid and stands for no measurement taken so far.
    const QDateTime taken = lastTaken.isEmpty() ? QDateTime() : at(lastTaken);
    const fc::NextStep step =
        fc::nextStep(fixedRule("08:00", "10:00", "00:30"), at("08:00").addSecs(secondsAfterEight), taken);
    QCOMPARE(step.target.toString(QStringLiteral("d HH:mm")), next);
}

void ScheduleTest::continuous_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("next"); // "now", or the moment waited for
    QTest::newRow("before a day window") << "08:00"
                                         << "18:00"
                                         << "07:59"
                                         << "10 08:00";
    QTest::newRow("at its start") << "08:00"
                                  << "18:00"
                                  << "08:00"
                                  << "now";
    QTest::newRow("midday") << "08:00"
                            << "18:00"
                            << "12:00"
                            << "now";
    // A continuous window includes its start but not its end: at 18:00 it is already closed and
    // the next start is tomorrow. In a stepped list, by contrast, an end on the grid is an entry.
    QTest::newRow("at its end") << "08:00"
                                << "18:00"
                                << "18:00"
                                << "11 08:00";
    QTest::newRow("night window, evening") << "22:00"
                                           << "02:00"
                                           << "23:00"
                                           << "now";
    QTest::newRow("night window, after midnight") << "22:00"
                                                  << "02:00"
                                                  << "01:00"
                                                  << "now";
    QTest::newRow("night window, daytime") << "22:00"
                                           << "02:00"
                                           << "12:00"
                                           << "10 22:00";
    // The window that closes at 02:00 began yesterday, so the next start is still today at 22:00.
    QTest::newRow("night window, at its end") << "22:00"
                                              << "02:00"
                                              << "02:00"
                                              << "10 22:00";
    QTest::newRow("equal times measure always") << "06:00"
                                                << "06:00"
                                                << "06:00"
                                                << "now";
    // With equal times the next window opens as the last one closes, so even the minute before the
    // start lies inside a window.
    QTest::newRow("equal times, any time") << "06:00"
                                           << "06:00"
                                           << "05:59"
                                           << "now";
}

void ScheduleTest::continuous() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, now);
    QFETCH(QString, next);
    // The interval text 00:00 is what makes the rule continuous.
    const fc::NextStep step = fc::nextStep(fixedRule(start, end, "00:00"), at(now));
    if (next == QLatin1String("now")) {
        QCOMPARE(int(step.kind), int(fc::NextStep::Kind::MeasureNow));
    } else {
        QCOMPARE(int(step.kind), int(fc::NextStep::Kind::Wait));
        QCOMPARE(step.target.toString(QStringLiteral("d HH:mm")), next);
    }
}

void ScheduleTest::fieldsInLocalTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QDateTime>("utc");
    // The local time of day is moved to UTC and kept on the current UTC date.
    QTest::newRow("UTC+9 06:00 is 21:00 today") << "06:00" << 9 * 3600 << at("21:00");
    QTest::newRow("UTC+9 12:00") << "12:00" << 9 * 3600 << at("03:00");
    QTest::newRow("UTC-5 22:00 is 03:00 today") << "22:00" << -5 * 3600 << at("03:00");
    QTest::newRow("UTC+5:30") << "06:00" << 19800 << at("00:30");
    QTest::newRow("UTC-3:30 at midnight") << "00:00" << -12600 << at("03:30");
}

void ScheduleTest::fieldsInLocalTime() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QDateTime, utc);
    QCOMPARE(fc::fieldMomentUtc(text, kToday, false, offset), utc);
    // The way back must give the original text, also for the rows where the conversion wrapped
    // round midnight.
    QCOMPARE(fc::fieldTextFor(utc, false, offset), text);
    // With the UTC flag set the offset is ignored, even though the row's own value is passed.
    QCOMPARE(fc::fieldMomentUtc(text, kToday, true, offset), at(text));
}

void ScheduleTest::sunWindow_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("window"); // "" when no sunrise is within reach
    QTest::addColumn<QString>("next");
    // The default site's sunset moves past 00:00 UTC in mid-January: the window is the real
    // daylight, from the sunrise of one UTC day to the sunset after midnight.
    QTest::newRow("sunset after 00:00 UTC, evening")
        << 39.742 << -105.178 << QDateTime(QDate(2026, 1, 16), QTime(22, 30), Qt::UTC)
        << "2026-01-16 14:19 - 2026-01-17 00:01"
        << "2026-01-16 23:19";
    // Past the last entry of that window, after midnight: the sunrise of the same UTC day.
    QTest::newRow("sunset after 00:00 UTC, after midnight")
        << 39.742 << -105.178 << QDateTime(QDate(2026, 1, 17), QTime(0, 0), Qt::UTC)
        << "2026-01-17 14:19 - 2026-01-18 00:03"
        << "2026-01-17 14:19";
    // At 12:00 the window that ended at 10:00 is over, so the next sunrise is taken. It falls at
    // 19:25 on the same UTC date, and its sunset on the following one.
    QTest::newRow("Tokyo, sunrise the UTC evening before")
        << 35.7 << 139.7 << QDateTime(QDate(2021, 6, 21), QTime(12, 0), Qt::UTC)
        << "2021-06-21 19:25 - 2021-06-22 10:00"
        << "2021-06-21 19:25";
    // Hourly steps run from the sunrise, not from full hours: 19:25 plus 8 hours is 03:25, the
    // first entry after 03:10.
    QTest::newRow("Tokyo, inside the window")
        << 35.7 << 139.7 << QDateTime(QDate(2021, 6, 21), QTime(3, 10), Qt::UTC)
        << "2021-06-20 19:25 - 2021-06-21 10:00"
        << "2021-06-21 03:25";
    // Without a sunrise there is no window to wait for, so the target is the next 00:00 UTC, when
    // the rule can be tried again.
    QTest::newRow("polar night: look again tomorrow")
        << 80.0 << 15.0 << QDateTime(QDate(2021, 12, 21), QTime(9, 30), Qt::UTC) << ""
        << "2021-12-22 00:00";
    QTest::newRow("polar day: no sunrise either")
        << -80.0 << 15.0 << QDateTime(QDate(2021, 12, 21), QTime(9, 30), Qt::UTC) << ""
        << "2021-12-22 00:00";
}

void ScheduleTest::sunWindow() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QDateTime, now);
    QFETCH(QString, window);
    QFETCH(QString, next);
    fc::RunRule rule;
    // With followSun the window comes from the site and the date, so start and end are left unset.
    rule.followSun = true;
    rule.site = {latitude, longitude};
    rule.stepSeconds = 3600;
    const fc::NextStep step = fc::nextStep(rule, now);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    if (window.isEmpty()) {
        QCOMPARE(int(step.kind), int(fc::NextStep::Kind::NoDaylight));
    } else {
        QCOMPARE(step.window.start.toString(format) + " - " + step.window.end.toString(format), window);
        QVERIFY(!step.entries.isEmpty());
        // The sunrise itself is the first entry. The sunset is only a limit, since it seldom falls
        // on an hourly step.
        QCOMPARE(step.entries.first(), step.window.start);
        QVERIFY(step.entries.last() <= step.window.end);
    }
    // Checked for the rows without daylight too, as they also return a moment to wait for.
    QCOMPARE(step.target.toString(format), next);
}

void ScheduleTest::sharedEntryAndCountdown() {
    // A window of equal times shares its last entry with the next window's first: measured once.
    const fc::RunRule rule = fixedRule("00:00", "00:00", "06:00");
    // The time is 00:00 on day 11 and 18:00 was the last entry taken, so the shared moment is due
    // now.
    const fc::NextStep last = fc::nextStep(rule, at("00:00", 1), at("18:00"));
    QCOMPARE(last.target, at("00:00", 1));
    // Ninety seconds later, with the shared moment recorded as taken, the following window must go
    // on to 06:00 and not offer its own first entry.
    const fc::NextStep after = fc::nextStep(rule, at("00:00", 1).addSecs(90), at("00:00", 1));
    QCOMPARE(after.target, at("06:00", 1));
    QCOMPARE(fc::countdownText(3 * 3600 + 4 * 60 + 5), QStringLiteral("03:04:05"));
    // Hours are not wrapped into days, so 49 hours stays 49.
    QCOMPARE(fc::countdownText(49 * 3600), QStringLiteral("49:00:00"));
}

void ScheduleTest::intervalModes() {
    QVERIFY(fc::isContinuousInterval("00:00"));
    // The unfilled field text hh:mm counts as continuous, just like 00:00; one minute is already a
    // stepped interval.
    QVERIFY(fc::isContinuousInterval("hh:mm"));
    QVERIFY(!fc::isContinuousInterval("00:01"));
    QCOMPARE(fc::intervalSeconds("23:59"), qint64(23 * 3600 + 59 * 60));
    QVERIFY_EXCEPTION_THROWN(fc::intervalSeconds("ab:cd"), fc::ValueError);
    // A step of zero would never get from 08:00 to 09:00, so it must be refused with an exception.
    QVERIFY_EXCEPTION_THROWN(fc::stepsBetween(at("08:00"), at("09:00"), 0), fc::ValueError);
}

QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
