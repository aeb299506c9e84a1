// A year of scheduled measurements in the real window on the fake clock: the scheduler's timer is
// fired as the event loop would fire it (after its interval), measurements take a few minutes of fake
// time, and every entry that the schedule names must be measured once, for every kind of schedule.
#include "app/fieldconsole.h"
#include "base/clock.h"
#include "base/dialect.h"
#include "base/runstate.h"
#include "logic/sunrise_sunset.h"
#include "support/scriptedwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <cmath>

using End = fc::test::ScriptedStationLink::End;
using fc::test::ScriptedStationLink;

namespace {
// Ten minutes past midnight, so the 00:00 entry of the first day is already over and an hourly
// grid from midnight begins at 01:00.
const QDateTime kYearStart(QDate(2026, 1, 1), QTime(0, 10), Qt::UTC);

// Sends real key events, so the field handles the text as typed input. The old text is deleted
// first, or the new text would be mixed with it.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

struct Fields {
    QString start;
    QString end;
    QString interval;
    // Seconds east of UTC, so UTC is the typed time minus this: 20:00 at -25200 is 03:00 UTC.
    int localOffset = 0; // the fields are typed in local time when not 0
    bool sunrise = false;
};

// The program on a scripted instrument that always answers, on a fake clock.
class Station : fc::test::ScriptedWindowFixture {
public:
    // The first character of each text also picks the hemisphere index. QByteArray::replace()
    // changes nothing when it does not find its text, so the patterns must match the fixture's
    // settings exactly.
    Station(const QString& latitude, const QString& longitude) {
        setUpWindow(kYearStart);
        QByteArray settings = settingsWithPort("ttySIM");
        settings.replace("rsb_latit = +39.742", "rsb_latit = " + latitude.toLatin1());
        settings.replace("rsb_longit = -105.178", "rsb_longit = " + longitude.toLatin1());
        // The page keeps the hemispheres apart and saves the signs from them.
        settings.replace("rsb_NS = 0", latitude.startsWith('-') ? "rsb_NS = 1" : "rsb_NS = 0");
        settings.replace("rsb_EW = 1", longitude.startsWith('-') ? "rsb_EW = 1" : "rsb_EW = 0");
        writeSettings(settings);
    }
    ~Station() { tearDownWindow(); }

    fc::test::FakeClock& clock() { return *clock_; }
    FieldConsole& window() { return *w_; }
    const QStringList& popups() const { return popups_; }

    // After a restart the program may already wait for its next entry or be measuring, so an armed
    // run timer or a running measurement counts as open too.
    bool open() {
        openWindow();
        w_->updateDashGraph = {}; // no spectrum files behind the scripted measurements
        settle();
        return w_->statGBInst1MeasLbl->text() == QLatin1String("Connected") || w_->autoRunTimer->isActive() ||
               link_->measuring;
    }

    // The offset is set before the first click. The closing settle() handles queued events, so
    // runUntil() begins with the state they lead to.
    void press(const Fields& f) {
        clock_->setOffset(f.localOffset);
        // Clicked as the operator would, on a window that is not painted (a year of repaints is slow).
        w_->dashMeasIntvlToggle_CB->click();
        if (f.localOffset != 0)
            w_->dash_timezoneBtn1->click();
        if (f.sunrise)
            w_->dashMeasSunsetToggle_CB->click();
        else {
            typeInto(w_->startTimeDashLE, f.start);
            typeInto(w_->endTimeDashLE, f.end);
        }
        typeInto(w_->measIntervalLE, f.interval);
        w_->dashStartRunBtn->click();
        settle();
    }

    // Runs the program until `until`, measurements taking `duration` each; returns false (with the
    // reason in `stall`) when the run neither waits nor measures.
    bool runUntil(const QDateTime& until, std::chrono::seconds duration) {
        // Each pass ends a running measurement, fires the run timer or returns. The clock may
        // finish a little past `until` when a measurement is still running there.
        while (clock_->utcNow() < until) {
            if (link_->measuring) {
                clock_->advance(duration);
                link_->endMeasurement(End::Good);
                settle();
                continue;
            }
            // With no measurement and no armed timer the clock would not move again, and this loop
            // would never end.
            if (!w_->autoRunTimer->isActive()) {
                stall = QStringLiteral("nothing armed at %1, status %2, header %3")
                            .arg(clock_->utcNow().toString(Qt::ISODate), w_->statGBInst1MeasLbl->text(),
                                 w_->headerStatusLbl->text());
                return false;
            }
            const qint64 wait = w_->autoRunTimer->interval() / 1000;
            // A timeout due at `until` or later is not fired, so an entry exactly at `until` is
            // left out, as in the range of fixedEntries().
            if (clock_->utcNow().addSecs(wait) >= until) {
                clock_->setUtc(until);
                return true;
            }
            // The monitor polls while the run waits, as its timer would halfway through the wait.
            if (w_->kx929ConnectionTimer->isActive() && wait > 14) {
                clock_->advance(std::chrono::seconds(wait / 2));
                w_->commStatusUpdate();
                settle();
                // The second part is the remainder and not another half, so an odd wait keeps its
                // length: 15 s is 7 s and then 8 s.
                clock_->advance(std::chrono::seconds(wait - wait / 2));
            } else {
                clock_->advance(std::chrono::seconds(wait));
            }
            const qsizetype before = link_->measurementsStarted.size();
            // Stopped first, so the timer is active in the next pass only if the program armed it
            // again. QTimer::timeout is a private signal, which is why it is invoked by name.
            w_->autoRunTimer->stop();
            QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
            settle();
            // The clock has stood still since the timer fired, so this is the start of the
            // measurement. One that begins in another way, such as directly in press(), is not
            // recorded.
            if (link_->measurementsStarted.size() > before)
                taken << clock_->utcNow();
        }
        return true;
    }

    // Runs at least four rounds, because handling one event can post another, and goes on while
    // the link has work pending. A count that never falls to 0 would keep it here.
    void settle() {
        for (int i = 0; i < 4 || (link_ && link_->pending > 0); ++i)
            QCoreApplication::processEvents();
    }

    // Closes the program as the operator or a power cut would, and starts it again later.
    void restartAfter(std::chrono::seconds outage) {
        // The window is destroyed before the clock moves, so it cannot react to the outage. The
        // entries in `taken` stay, and open() must follow before the window is used again.
        w_->close();
        w_.reset();
        clock_->advance(outage);
    }

    QList<QDateTime> taken;
    QString stall;
};

// The entries of a fixed schedule between two moments, day by day, as the operator reads the fields:
// from the start time in steps of the interval up to the end (across midnight when the end is not
// after the start). The text-transfer build starts its grid again at midnight.
QList<QDateTime> fixedEntries(const Fields& f, const QDateTime& from, const QDateTime& until) {
    // QTime::addSecs() wraps at midnight: at UTC+9, 06:00 becomes 21:00 and 18:00 becomes 09:00,
    // so a local day can turn into a window across UTC midnight.
    const QTime startUtc = QTime::fromString(f.start, "HH:mm").addSecs(-f.localOffset);
    const QTime endUtc = QTime::fromString(f.end, "HH:mm").addSecs(-f.localOffset);
    const QTime step = QTime::fromString(f.interval, "HH:mm");
    // Must be above 0, or the loops below never reach their end.
    const qint64 stepSeconds = step.hour() * 3600 + step.minute() * 60;
    QList<QDateTime> all;
    // Begins a day early, because yesterday's window may still be open at `from`: 22:00 to 02:00
    // has entries left at 00:30 and later after a start at 00:10.
    for (QDate day = from.date().addDays(-1); day <= until.date(); day = day.addDays(1)) {
        const QDateTime start(day, startUtc, Qt::UTC);
        QDateTime end(day, endUtc, Qt::UTC);
        // Equal times mean a full day: 06:30 to 06:30 every 06:00 gives 06:30, 12:30, 18:30, 00:30
        // and 06:30 again.
        if (end <= start)
            end = end.addDays(1);
        if (fc::textTransfer() && end.date() > start.date()) {
            const QDateTime midnight(end.date(), QTime(0, 0), Qt::UTC);
            // The evening part stops before 23:59 and the rest counts from 00:00. For 23:30 to
            // 13:30 every two hours this gives 23:30, 00:00, 02:00 and so on to 12:00, where a
            // single grid gives 23:30, 01:30 and so on to 13:30.
            for (QDateTime t = start; t < midnight.addSecs(-60); t = t.addSecs(stepSeconds))
                all << t;
            for (QDateTime t = midnight; t <= end; t = t.addSecs(stepSeconds))
                all << t;
        } else {
            for (QDateTime t = start; t <= end; t = t.addSecs(stepSeconds))
                all << t;
        }
    }
    // A full-day window ends on the first entry of the next one, so that moment is listed twice.
    // std::unique drops only equal neighbours and so needs sorted input.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    QList<QDateTime> inRange;
    for (const QDateTime& t : all)
        if (t >= from && t < until)
            inRange << t;
    return inRange;
}

QString firstDifference(const QList<QDateTime>& got, const QList<QDateTime>& want) {
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i])
            return QStringLiteral("entry %1: measured %2, scheduled %3")
                .arg(i)
                .arg(got[i].toString(Qt::ISODate), want[i].toString(Qt::ISODate));
    return QStringLiteral("measured %1 entries, scheduled %2").arg(got.size()).arg(want.size());
}

// Day length in whole minutes at a site on a date, from the calculator's own pair.
std::optional<int> dayLengthMinutes(const QDate& date, double latitude, double longitude) {
    const auto pair = fc::sunTimesAt(QDateTime(date, QTime(12, 0), Qt::UTC), latitude, longitude);
    if (!pair)
        return std::nullopt;
    // Only the times of day are subtracted, so a sunset after 00:00 UTC gives a negative length:
    // 12:00 to 02:00 is -10 h, and a day more makes it 14 h.
    qint64 s = pair->sunrise.time().secsTo(pair->sunset.time());
    if (s < 0)
        s += 24 * 3600;
    return int(s / 60);
}
} // namespace

// Each test opens a new Station, presses Start and lets runUntil() play the time. The moments in
// `taken` are then held against a schedule worked out here and not read from the window.
class YearRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedScheduleYear_data();
    void fixedScheduleYear();
    void sunriseScheduleYear_data();
    void sunriseScheduleYear();
    void continuousYear_data();
    void continuousYear();
    void outageOfADayAndMore();
};

void YearRunTest::fixedScheduleYear_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("offset");
    QTest::newRow("08:00-18:00 every hour") << "08:00"
                                            << "18:00"
                                            << "01:00" << 0;
    QTest::newRow("start = end at midnight") << "00:00"
                                             << "00:00"
                                             << "01:00" << 0;
    QTest::newRow("start = end every 06:00") << "06:30"
                                             << "06:30"
                                             << "06:00" << 0;
    QTest::newRow("across midnight UTC") << "22:00"
                                         << "02:00"
                                         << "00:30" << 0;
    QTest::newRow("across local midnight UTC-7") << "20:00"
                                                 << "04:00"
                                                 << "01:00" << -7 * 3600;
    QTest::newRow("local day across UTC midnight UTC+9") << "06:00"
                                                         << "18:00"
                                                         << "01:00" << 9 * 3600;
    // The end is off the grid here: 14:30 to 22:30 UTC in steps of 45 minutes has its last entry
    // at 22:00.
    QTest::newRow("across local midnight UTC+5:30") << "20:00"
                                                    << "04:00"
                                                    << "00:45" << 5 * 3600 + 1800;
    QTest::newRow("local day across UTC midnight UTC+5:30") << "05:00"
                                                            << "19:00"
                                                            << "02:00" << 5 * 3600 + 1800;
}

void YearRunTest::fixedScheduleYear() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, interval);
    QFETCH(int, offset);
    Station station("+39.742", "-105.178");
    QVERIFY(station.open());
    const Fields fields{start, end, interval, offset, false};
    const QDateTime from = station.clock().utcNow();
    station.press(fields);
    const QDateTime until = from.addDays(365);
    QVERIFY2(station.runUntil(until, std::chrono::minutes(2)), qPrintable(station.stall));
    const QList<QDateTime> want = fixedEntries(fields, from, until);
    // `taken` must be the beginning of `want`, so an extra or shifted entry fails, and so does a
    // gap. One entry may be absent, and then only the last.
    QVERIFY2(station.taken == want.mid(0, station.taken.size()) && station.taken.size() >= want.size() - 1,
             qPrintable(firstDifference(station.taken, want)));
    QVERIFY2(station.popups().isEmpty(), qPrintable(station.popups().join('\n')));
}

// 15 degrees of longitude are one hour. At 139.7 the sun is highest near 02:41 UTC, so the day
// begins before 00:00 UTC; at -105.178 that is near 19:01 UTC, and a day longer than about ten
// hours ends after 00:00 UTC.
void YearRunTest::sunriseScheduleYear_data() {
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QDate>("from");
    const QDate newYear = kYearStart.date();
    QTest::newRow("Golden, sunset after 00:00 UTC") << 39.742 << -105.178 << "01:00" << newYear;
    QTest::newRow("Tokyo, sunrise before 00:00 UTC") << 35.7 << 139.7 << "01:00" << newYear;
    QTest::newRow("Delhi, UTC+5:30") << 28.6 << 77.2 << "00:45" << newYear;
    QTest::newRow("Chicago") << 41.88 << -87.63 << "01:00" << newYear;
    QTest::newRow("Reykjavik") << 64.15 << -21.94 << "02:00" << newYear;
    // Started on a day with a sunrise, the run goes through polar day and polar night.
    QTest::newRow("Tromso, polar day and night") << 69.65 << 18.96 << "01:00" << QDate(2026, 3, 1);
}

void YearRunTest::sunriseScheduleYear() {
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, interval);
    QFETCH(QDate, from);
    Station station(QString::asprintf("%+.3f", latitude), QString::asprintf("%+.3f", longitude));
    station.clock().setUtc(QDateTime(from, kYearStart.time(), Qt::UTC));
    QVERIFY(station.open());
    const QDateTime start = station.clock().utcNow();
    station.press({QString(), QString(), interval, 0, true});
    const QDateTime until = start.addDays(365);
    QVERIFY2(station.runUntil(until, std::chrono::minutes(2)), qPrintable(station.stall));

    // Measurements come in daily runs, one interval apart; a run starts at a sunrise and lasts the
    // day's length.
    const qint64 step = QTime(0, 0).secsTo(QTime::fromString(interval, "HH:mm"));
    QList<QList<QDateTime>> days;
    for (const QDateTime& t : station.taken) {
        // A gap longer than one interval begins a new day, which works only while the nights are
        // longer than the interval.
        if (days.isEmpty() || days.last().last().secsTo(t) > step)
            days.append(QList<QDateTime>());
        days.last() << t;
    }
    int daysWithSunrise = 0;
    for (QDate d = from; d < until.date(); d = d.addDays(1))
        daysWithSunrise += dayLengthMinutes(d, latitude, longitude).has_value();
    QVERIFY2(
        std::abs(days.size() - daysWithSunrise) <= 2,
        qPrintable(
            QStringLiteral("%1 daily runs, %2 days with a sunrise").arg(days.size()).arg(daysWithSunrise)));
    for (const QList<QDateTime>& day : days) {
        for (qsizetype i = 1; i < day.size(); ++i)
            QCOMPARE(day[i - 1].secsTo(day[i]), step);
        // Compared by address, so just the first and last lists skip the checks below; their
        // spacing was checked above.
        if (&day == &days.first() || &day == &days.last())
            continue; // pressed inside a window, or stopped inside one
        const auto rise = fc::sunTimesAt(day.first(), latitude, longitude);
        // Three hours after sunrise is on the UTC date that holds the middle of the day: a run
        // that starts at 21:50 gives 00:50 on the next date.
        const QDateTime noonish = day.first().addSecs(3 * 3600);
        const auto length = dayLengthMinutes(noonish.date(), latitude, longitude);
        if (!rise || !length)
            continue; // the last day before polar day or night
        // The distance goes around midnight: 23:59:30 and 00:00:30 differ by 86340 s one way and
        // by 60 s the other, and the smaller one counts.
        const int offBy = std::abs(rise->sunrise.time().secsTo(day.first().time()));
        QVERIFY2(
            std::min(offBy, 24 * 3600 - offBy) <= 120,
            qPrintable(QStringLiteral("run at %1 starts away from sunrise %2")
                           .arg(day.first().toString(Qt::ISODate), rise->sunrise.toString(Qt::ISODate))));
        // The measurement at sunrise counts too: 560 minutes in steps of 3600 s are 9 whole steps
        // and so 10 measurements.
        const qsizetype expected = *length * 60 / step + 1;
        QVERIFY2(std::abs(day.size() - expected) <= 1,
                 qPrintable(QStringLiteral("%1 measurements on the day of %2, %3 scheduled")
                                .arg(day.size())
                                .arg(day.first().toString(Qt::ISODate))
                                .arg(expected)));
    }
    QVERIFY2(station.popups().isEmpty(), qPrintable(station.popups().join('\n')));
}

void YearRunTest::continuousYear_data() {
    QTest::addColumn<bool>("sunrise");
    QTest::addColumn<double>("longitude");
    QTest::newRow("08:00-18:00") << false << 0.0;
    QTest::newRow("sunrise to sunset, Tokyo") << true << 139.7;
    QTest::newRow("sunrise to sunset, Golden") << true << -105.178;
}

void YearRunTest::continuousYear() {
    QFETCH(bool, sunrise);
    QFETCH(double, longitude);
    const double latitude = 37.0;
    Station station("+37.000", QString::asprintf("%+.3f", longitude));
    QVERIFY(station.open());
    const QDateTime from = station.clock().utcNow();
    station.press({"08:00", "18:00", "00:00", 0, sunrise});
    const QDateTime until = from.addDays(365);
    const auto duration = std::chrono::minutes(30);
    QVERIFY2(station.runUntil(until, duration), qPrintable(station.stall));
    // Back to back inside each window: the gaps are the measurement's length, except once a day.
    int nights = 0;
    for (qsizetype i = 1; i < station.taken.size(); ++i) {
        const qint64 gap = station.taken[i - 1].secsTo(station.taken[i]);
        // 1800 s is the duration above, from start to start. Another gap must be a night, such as
        // 17:30 to 08:00, which is 14.5 h; a short break inside a window fails.
        if (gap != 1800) {
            QVERIFY2(gap > 8 * 3600, qPrintable(station.taken[i].toString(Qt::ISODate)));
            ++nights;
        }
    }
    // 365 daily windows have 364 gaps between them, and one more or fewer is allowed.
    QVERIFY2(nights >= 363 && nights <= 365, qPrintable(QString::number(nights)));
    if (!sunrise)
        QVERIFY(std::all_of(station.taken.begin(), station.taken.end(), [](const QDateTime& t) {
            return t.time() >= QTime(8, 0) && t.time() < QTime(18, 0);
        }));
    Q_UNUSED(latitude);
    QVERIFY2(station.popups().isEmpty(), qPrintable(station.popups().join('\n')));
}

// The program comes back without press(), so the run must survive the restart by itself. It stops
// on 11 January at 00:10 and returns on the 12th at 02:10, so the next entry is 03:00 and those in
// between must not be made up.
void YearRunTest::outageOfADayAndMore() {
    Station station("+39.742", "-105.178");
    QVERIFY(station.open());
    const Fields fields{"00:00", "00:00", "01:00", 0, false};
    const QDateTime from = station.clock().utcNow();
    station.press(fields);
    QVERIFY2(station.runUntil(from.addDays(10), std::chrono::minutes(2)), qPrintable(station.stall));
    station.restartAfter(std::chrono::hours(26));
    const QDateTime back = station.clock().utcNow();
    QVERIFY(station.open());
    const QDateTime until = back.addDays(30);
    QVERIFY2(station.runUntil(until, std::chrono::minutes(2)), qPrintable(station.stall));
    QList<QDateTime> want = fixedEntries(fields, from, from.addDays(10));
    // Both parts are compared as one list, so an entry missed before the outage shifts the rest
    // and fails.
    want += fixedEntries(fields, back, until);
    QVERIFY2(station.taken == want.mid(0, station.taken.size()) && station.taken.size() >= want.size() - 1,
             qPrintable(firstDifference(station.taken, want)));
}

QTEST_MAIN(YearRunTest)
#include "tst_yearrun.moc"
