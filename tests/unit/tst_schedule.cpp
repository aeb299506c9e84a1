/*
 * Checks the schedule arithmetic and the time-field conversions against fixed UTC moments, so the
 * results don't hang on the clock or time zone of the machine. Most tests come in pairs: a _data
 * slot fills a table, and the slot of the same name runs once per row and fetches the columns by
 * name, so column names and types must agree between the two. The rows write moments through at(),
 * and whole schedules are flattened to one string by listText, which lets a row state its expected
 * list as text.
 */
#include "app/failure.h"
#include "measure/schedule.h"
#include "measure/timefields.h"

#include <QtTest>

namespace {
// The expected strings print the day of the month, so 9, 10 and 11 in them mean yesterday, today
// and tomorrow. Moving this date means rewriting those rows.
const QDate kToday(2026, 3, 10);
// The seconds are added to the time of day before the date is joined, and QTime wraps at 24 hours
// without carrying into the date. A moment on another day therefore needs dayOffset: at("10:00",
// 0, 1) is 10:00:01 on the 10th, at("00:15", 1) is 00:15 on the 11th.
QDateTime at(const QString& hhmm, int dayOffset = 0, int seconds = 0) {
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HH:mm")).addSecs(seconds);
    return QDateTime(kToday.addDays(dayOffset), t, Qt::UTC);
}
// Prints day, hour and minute only, so a difference in seconds or month does not show in a
// comparison. An empty schedule gives an empty string.
QString listText(const fc::Schedule& s) {
    QStringList out;
    for (const QDateTime& t : s)
        out << t.toString(QStringLiteral("d HH:mm"));
    return out.join(u' ');
}
} // namespace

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
    void movedOneDay();
    void intervalModes();
};

void ScheduleTest::buildList_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("next");
    // The list still opens at 08:00 although that moment has passed. Only the index skips 08:00
    // and 08:30 and lands on 09:00.
    QTest::newRow("inside one day, pressed 08:40")
        << "08:00"
        << "10:00"
        << "00:30" << at("08:40") << "10 08:00 10 08:30 10 09:00 10 09:30 10 10:00"
        << "10 09:00";
    // The next step, 09:30, would lie beyond 09:10, so the list stops at 09:00; the end time is
    // not added as an entry of its own.
    QTest::newRow("end off the grid") << "08:00"
                                      << "09:10"
                                      << "00:30" << at("07:00") << "10 08:00 10 08:30 10 09:00"
                                      << "10 08:00";
    // An end earlier than the start belongs to the following day. At 23:10 the window opened today
    // at 22:00 is running, so the list goes from the 10th to the 11th.
    QTest::newRow("across midnight, pressed 23:10")
        << "22:00"
        << "02:00"
        << "01:00" << at("23:10") << "10 22:00 10 23:00 11 00:00 11 01:00 11 02:00"
        << "11 00:00";
    // Same fields as the row above, but at 01:10 the window opened yesterday has not ended yet, so
    // the list is anchored on the 9th.
    QTest::newRow("across midnight, pressed 01:10")
        << "22:00"
        << "02:00"
        << "01:00" << at("01:10") << "9 22:00 9 23:00 10 00:00 10 01:00 10 02:00"
        << "10 02:00";
    // Yesterday's window ended at 02:00 and today's has not opened, so the coming one is taken and
    // its first entry is next.
    QTest::newRow("across midnight, pressed midday")
        << "22:00"
        << "02:00"
        << "01:00" << at("12:00") << "10 22:00 10 23:00 11 00:00 11 01:00 11 02:00"
        << "10 22:00";
    // Both ends count, so 24 hours in steps of 6 give five entries. At 05:00 the window opened
    // yesterday at 06:00 is still running, with one entry left.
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
    // One second after the last entry the list stays on today instead of moving to tomorrow, and
    // there is no next entry; the empty string stands for that.
    QTest::newRow("past the last entry")
        << "08:00"
        << "10:00"
        << "00:30" << at("10:00", 0, 1) << "10 08:00 10 08:30 10 09:00 10 09:30 10 10:00"
        << "";
}

void ScheduleTest::buildList() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, interval);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QFETCH(QString, next);
    // With true as third argument the fields are read as UTC, and the offset of 0 plays no part.
    const auto list =
        fc::buildSchedule(fc::fieldMomentUtc(start, kToday, true, 0),
                          fc::fieldMomentUtc(end, kToday, true, 0), fc::intervalSeconds(interval), now);
    QCOMPARE(listText(list), expected);
    const auto index = fc::nextScheduleIndex(list, now);
    // The index is optional and is tested before it is used. A missing index becomes an empty
    // string, which matches the rows that expect none.
    QCOMPARE(index ? list.at(*index).toString(QStringLiteral("d HH:mm")) : QString(), next);
}

void ScheduleTest::splitAtMidnight_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    // The steps start afresh at midnight: after 23:30 comes 00:00, not 00:30, and the hour is
    // counted on from there to 01:00.
    QTest::newRow("evening start") << "22:30"
                                   << "01:00" << at("20:00") << "10 22:30 10 23:30 11 00:00 11 01:00";
    // Once midnight has passed, the evening part of the window is dropped. The list starts at
    // 00:00 today, even though that entry is already 20 minutes old.
    QTest::newRow("after midnight before the end") << "22:30"
                                                   << "01:00" << at("00:20") << "10 00:00 10 01:00";
    QTest::newRow("same-day window unchanged") << "08:00"
                                               << "10:00" << at("00:20") << "10 08:00 10 09:00 10 10:00";
}

void ScheduleTest::splitAtMidnight() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    // The step is fixed at 3600 seconds here, so the rows are written for hourly entries.
    const auto list = fc::buildScheduleSplitAtMidnight(fc::fieldMomentUtc(start, kToday, true, 0),
                                                       fc::fieldMomentUtc(end, kToday, true, 0), 3600, now);
    QCOMPARE(listText(list), expected);
}

void ScheduleTest::wait_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("ahead") << at("08:40") << at("09:00") << qint64(1200);
    // 400 ms ahead is cut down to 0 whole seconds. It must not be taken for a moment in the past,
    // which would cost almost a day.
    QTest::newRow("less than a second ahead fires at once")
        << at("09:00").addMSecs(-400) << at("09:00") << qint64(0);
    QTest::newRow("exactly now") << at("09:00") << at("09:00") << qint64(0);
    // The target is one hour behind, so the wait is 24 h - 1 h = 23 h, or 82800 seconds.
    QTest::newRow("past: same time tomorrow") << at("09:00") << at("08:00") << qint64(23 * 3600);
    // 0.3 s late leaves 86399.7 s until the same time tomorrow, cut to 86399.
    QTest::newRow("just past") << at("09:00").addMSecs(300) << at("09:00") << qint64(86399);
    QTest::newRow("across midnight") << at("23:30") << at("00:15", 1) << qint64(45 * 60);
    // The target is 25 hours ahead. Whole days are dropped, so one hour remains: the wait goes by
    // time of day, not by date.
    QTest::newRow("a day and more ahead wraps") << at("08:00") << at("09:00", 1) << qint64(3600);
}

void ScheduleTest::wait() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, target);
    QFETCH(qint64, seconds);
    QCOMPARE(fc::waitSeconds(now, target), seconds);
}

void ScheduleTest::nextIndex_data() {
    QTest::addColumn<int>("secondsAfterEight");
    QTest::addColumn<int>("index");
    // A measurement that ran past the next entry skips it.
    QTest::newRow("before the first") << -60 << 0;
    QTest::newRow("on the first") << 0 << 0;
    QTest::newRow("one second late skips it") << 1 << 1;
    // The entries lie 0, 1800, 3600, 5400 and 7200 seconds after 08:00. At 3700 the third has just
    // gone by, so the next is 5400, index 3.
    QTest::newRow("measurement overran two entries") << 3700 << 3;
    // The last entry lies at 7200, so one second later nothing is left; -1 stands for the empty
    // result.
    QTest::newRow("past the last") << 7201 << -1;
}

void ScheduleTest::nextIndex() {
    QFETCH(int, secondsAfterEight);
    QFETCH(int, index);
    const fc::Schedule list = fc::stepsBetween(at("08:00"), at("10:00"), 1800);
    const auto next = fc::nextScheduleIndex(list, at("08:00").addSecs(secondsAfterEight));
    QCOMPARE(next.value_or(-1), index);
}

void ScheduleTest::continuous_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("step");
    using S = fc::ContinuousStep;
    QTest::newRow("before a day window") << "08:00"
                                         << "18:00"
                                         << "07:59" << int(S::WaitForStart);
    // The start belongs to the window, while the end, tested below at 18:00, does not.
    QTest::newRow("at its start") << "08:00"
                                  << "18:00"
                                  << "08:00" << int(S::MeasureNow);
    QTest::newRow("midday") << "08:00"
                            << "18:00"
                            << "12:00" << int(S::MeasureNow);
    QTest::newRow("at its end") << "08:00"
                                << "18:00"
                                << "18:00" << int(S::WaitForNextWindow);
    QTest::newRow("night window, evening") << "22:00"
                                           << "02:00"
                                           << "23:00" << int(S::MeasureNow);
    QTest::newRow("night window, after midnight") << "22:00"
                                                  << "02:00"
                                                  << "01:00" << int(S::MeasureNow);
    // A night window that is closed during the day opens again on the same date, hence a different
    // step from a day window that has ended.
    QTest::newRow("night window, daytime") << "22:00"
                                           << "02:00"
                                           << "12:00" << int(S::WaitForTodaysWindow);
    QTest::newRow("night window, at its end") << "22:00"
                                              << "02:00"
                                              << "02:00" << int(S::WaitForTodaysWindow);
    QTest::newRow("equal times measure always") << "06:00"
                                                << "06:00"
                                                << "06:00" << int(S::MeasureNow);
}

void ScheduleTest::continuous() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, now);
    QFETCH(int, step);
    // The three moments are all put on the 10th, for night windows too, so the end may lie before
    // the start. continuousStep has to recognise a window over midnight from that order.
    QCOMPARE(int(fc::continuousStep(at(start), at(end), at(now))), step);
}

void ScheduleTest::fieldsInLocalTime_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QDateTime>("utc");
    // The local time of day is moved to UTC and kept on the current UTC date.
    QTest::newRow("UTC+9 06:00 is 21:00 today") << "06:00" << 9 * 3600 << at("21:00");
    QTest::newRow("UTC+9 12:00") << "12:00" << 9 * 3600 << at("03:00");
    // 22:00 plus 5 hours is 27:00, which wraps to 03:00. The date stays the 10th instead of moving
    // on to the 11th.
    QTest::newRow("UTC-5 22:00 is 03:00 today") << "22:00" << -5 * 3600 << at("03:00");
    QTest::newRow("UTC+5:30") << "06:00" << 19800 << at("00:30");
    QTest::newRow("UTC-3:30 at midnight") << "00:00" << -12600 << at("03:30");
}

void ScheduleTest::fieldsInLocalTime() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QDateTime, utc);
    QCOMPARE(fc::fieldMomentUtc(text, kToday, false, offset), utc);
    // The way back has to give the text that was typed, whatever date the conversion settled on.
    QCOMPARE(fc::fieldTextFor(utc, false, offset), text);
    // With true the field is already UTC, so the same offset must change nothing.
    QCOMPARE(fc::fieldMomentUtc(text, kToday, true, offset), at(text));
}

void ScheduleTest::sunWindow_data() {
    QTest::addColumn<QDateTime>("todayRise");
    QTest::addColumn<QDateTime>("todaySet");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // Far east: today's sunset falls earlier in the UTC day, so the window runs over midnight.
    QTest::newRow("far east") << at("19:25", 0, 39) << at("10:00", 0, 18) << at("19:25") << at("10:00", 1);
    // Sunset follows sunrise within the same UTC day here, so tomorrow's pair is taken. The
    // expected times are the 04:09:30 and 19:51:12 set in sunWindow(), with the seconds cut off.
    QTest::newRow("europe takes tomorrow")
        << at("04:10", 0, 5) << at("19:50", 0, 59) << at("04:09", 1) << at("19:51", 1);
}

void ScheduleTest::sunWindow() {
    QFETCH(QDateTime, todayRise);
    QFETCH(QDateTime, todaySet);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    const fc::SunTimes today{todayRise, todaySet};
    const fc::SunTimes tomorrow{at("04:09", 1, 30), at("19:51", 1, 12)};
    const fc::SunWindow w = fc::nextSunWindow(today, tomorrow);
    // In the far east row the start is today's sunrise, 19:25:39 cut to 19:25, and the end is
    // today's sunset time put on the next day, 10:00, not tomorrow's 19:51.
    QCOMPARE(w.start, start);
    QCOMPARE(w.end, end);
}

void ScheduleTest::movedOneDay() {
    const fc::Schedule list = fc::stepsBetween(at("22:00"), at("02:00", 1), 3600);
    QCOMPARE(listText(fc::movedOneDay(list)), QStringLiteral("11 22:00 11 23:00 12 00:00 12 01:00 12 02:00"));
    // 3 * 3600 + 4 * 60 + 5 = 11045 seconds; each part is padded to two digits.
    QCOMPARE(fc::countdownText(3 * 3600 + 4 * 60 + 5), QStringLiteral("03:04:05"));
}

void ScheduleTest::intervalModes() {
    QVERIFY(fc::isContinuousInterval("00:00"));
    // The literal text "hh:mm" counts as continuous just like 00:00, whereas other text that is no
    // time, such as "ab:cd" below, makes intervalSeconds throw.
    QVERIFY(fc::isContinuousInterval("hh:mm"));
    QVERIFY(!fc::isContinuousInterval("00:01"));
    QCOMPARE(fc::intervalSeconds("23:59"), qint64(23 * 3600 + 59 * 60));
    QVERIFY_EXCEPTION_THROWN(fc::intervalSeconds("ab:cd"), fc::ValueError);
    // A step of 0 would never get from 08:00 to 09:00, so it is refused with an exception.
    QVERIFY_EXCEPTION_THROWN(fc::stepsBetween(at("08:00"), at("09:00"), 0), fc::ValueError);
}

// Only date and time values are tested, so an application object without a GUI is enough and no
// display is needed.
QTEST_GUILESS_MAIN(ScheduleTest)
#include "tst_schedule.moc"
