// The run scheduler in the window, with scripted instruments and a fake clock: single runs,
// schedules, continuous runs, STOP, a restored run, and the recoveries after failed measurements.
#include "app/fieldconsole.h"
#include "app/stationnetwork.h"
#include "base/runstate.h"
#include "dashboard/dashboardpage.h"
#include "logic/summariser.h"
#include "settings/settingspage.h"
#include "support/scriptedwindow.h"
#include "support/spectrumfiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using End = fc::test::ScriptedStationLink::End;
using fc::test::ScriptedStationLink;

namespace {
// The fake clock's day. The restored-run tests save their state as of 03/09/2026, the day before
// it, so changing this date changes what they prove.
const QDate kToday(2026, 3, 10);
// Builds a UTC moment on the test day or some days after it: at("08:00", 1) is 08:00 UTC on 11
// March 2026. Text that does not parse as HH:mm gives an invalid time, which QDateTime turns into
// midnight, so a typing slip here shows up as a wrong moment rather than as an error.
QDateTime at(const QString& hhmm, int day = 0) {
    return QDateTime(kToday.addDays(day), QTime::fromString(hhmm, "HH:mm"), Qt::UTC);
}
// Goes through key events instead of setText(), so the field reacts as it does to an operator: its
// validator or mask applies and textEdited is emitted. The old text is selected and deleted first,
// because the keys would otherwise add to it.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
} // namespace

// Time in these tests is moved by hand. The scheduler reads the fake clock, but its QTimers run on
// real time, so a test sets clock_, then stands in for a timer by calling its slot or invoking its
// timeout signal. Likewise commStatusUpdate() stands in for a status poll, and
// link_->endMeasurement() decides when and how a started measurement ends. The window, link,
// clock, program folder and recorded popups come from the fixture base.
class RunSchedulerTest : public QObject, fc::test::ScriptedWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void singleMeasurement();
    void scheduleWaitsAndSkipsOverrun();
    void afterLastEntryMovesToTomorrow();
    void entryNeverStartsBeforeItsMoment_data();
    void entryNeverStartsBeforeItsMoment();
    void continuousRunWaitsOutsideWindow();
    void localTimeFields();
    void stopCancels();
    void unexpectedEndResumesAtNextPoll();
    void silentPollBetweenStillResumes();
    void notConnectedAtMomentIsAnError();
    void restoredRunStartsOnRecognition();
    void restoredRunAbandoned();
    void closeInLocalTimeWritesUtc();
    void lateErrorAfterStopStaysStopped_data();
    void lateErrorAfterStopStaysStopped();
    void goodPollAfterSilentOneKeepsEntry();
    void pollWatchesBetweenMeasurements();
    void runStateWrittenWhenItChanges();
    void polarNightWaitsForSunrise();
    void sunWindowAcrossUtcMidnight();
    void sunriseOptionReachesRunStateAndRestart();
    void failedMeasurementStaysInView_data();
    void failedMeasurementStaysInView();
    void progressUnderButtonClearedAtEnd_data();
    void progressUnderButtonClearedAtEnd();
    void measurementCountsAsItsSummary_data();
    void measurementCountsAsItsSummary();

private:
    // Null opens the window without writing a run state; otherwise the state is put on disk first,
    // as if left by an earlier session.
    void start(const fc::RunState* restored = nullptr);
    void connectInstrument();
    // The fields as the operator types them, in UTC or, after a press on the zone button, local time.
    enum class Zone { Utc, Local };
    // Clicks the interval checkbox, so it expects the box to be unchecked: a second call in the
    // same test would switch the schedule off again.
    void setSchedule(const QString& startT, const QString& endT, const QString& interval,
                     Zone zone = Zone::Utc);
    // The full interval the wait was armed with, not the time remaining, so the result does not
    // depend on how long the test itself takes. Milliseconds are cut off; -1 means that no wait is
    // armed.
    qint64 armedSeconds() const {
        return w_->autoRunTimer->isActive() ? w_->autoRunTimer->interval() / 1000 : -1;
    }
};

// At 08:40 the next entry of the usual 08:00 to 10:00 half-hour schedule is 09:00, twenty minutes
// away. The settings are written here because the window is opened later, by start().
void RunSchedulerTest::init() {
    setUpWindow(at("08:40"));
    writeSettings(settingsWithPort("ttySIM"));
}

void RunSchedulerTest::cleanup() {
    tearDownWindow();
}

void RunSchedulerTest::start(const fc::RunState* restored) {
    // The file has to exist before openWindow(), since the run is restored while the window starts
    // up.
    if (restored)
        dir_->write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(*restored));
    openWindow();
    w_->show();
}

// Returns once the first status exchange has been answered. Tests that press MEASURE start from
// here, and set their own time afterwards if 08:40 does not suit them.
void RunSchedulerTest::connectInstrument() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
}

// The zone button is pressed before anything is typed, so the times are entered as local ones from
// the start and no earlier text is converted under the typing.
void RunSchedulerTest::setSchedule(const QString& startT, const QString& endT, const QString& interval,
                                   Zone zone) {
    QTest::mouseClick(w_->dashMeasIntvlToggle_CB, Qt::LeftButton);
    if (zone == Zone::Local)
        QTest::mouseClick(w_->dash_timezoneBtn1, Qt::LeftButton);
    typeInto(w_->startTimeDashLE, startT);
    typeInto(w_->endTimeDashLE, endT);
    typeInto(w_->measIntervalLE, interval);
}

// Follows the button, the labels and the flags through one measurement without a schedule, first
// while it runs and then after its good end.
void RunSchedulerTest::singleMeasurement() {
    connectInstrument();
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QCOMPARE(link_->measurementsStarted, QList<bool>{false});
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Measuring"));
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("STOP"));
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QVERIFY(!w_->dashMeasIntvlToggle_CB->isEnabled());
    // The status poll pauses while a measurement has the instrument, and line by line below it is
    // seen to come back once the measurement is over.
    QVERIFY(!w_->kx929ConnectionTimer->isActive());
    QVERIFY(w_->commInProgressFlag);
    link_->endMeasurement(End::Good);
    // The end reaches the window through the event loop, so the first check after it has to wait;
    // the ones that follow can then compare directly.
    QTRY_COMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QCOMPARE(w_->headerStatusLbl->text(), FieldConsole::kWelcomeStatus);
    QVERIFY(w_->dashMeasIntvlToggle_CB->isEnabled());
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    QVERIFY(!w_->commInProgressFlag);
    QVERIFY(!w_->measurementInProgressFlag);
}

// Shows how the next entry is picked, both at the press of MEASURE and after a measurement that
// took longer than the interval.
void RunSchedulerTest::scheduleWaitsAndSkipsOverrun() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    // Both ends count: 08:00, 08:30, 09:00, 09:30 and 10:00 make five entries. At 08:40 the first
    // two are past, so index 2, 09:00, is next, 20 minutes away.
    QCOMPARE(w_->measurementSchedule.size(), 5);
    QCOMPARE(w_->scheduleIndex, 2);
    QCOMPARE(armedSeconds(), qint64(20 * 60));
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
    QCOMPARE(w_->headerStatusLbl->text(), QStringLiteral("Measuring in 00:20:00"));
    QVERIFY(w_->measurementInProgressFlag);
    clock_->setUtc(at("08:55"));
    // The countdown is worked out from the fake clock on each call, not counted down from the last
    // text: 09:00 less 08:55 leaves 00:05:00.
    w_->dashWaitTimeUpdate(w_->startingTime);
    QCOMPARE(w_->headerStatusLbl->text(), QStringLiteral("Measuring in 00:05:00"));
    // The timer fires at 09:00; the measurement overruns 09:30.
    clock_->setUtc(at("09:00"));
    w_->oneshotMeasurement();
    QCOMPARE(link_->measurementsStarted.size(), 1);
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    // One minute past the 09:30 entry. A missed entry is dropped, not made up late, so the next
    // one is 10:00, 29 minutes ahead.
    clock_->setUtc(at("09:31"));
    link_->endMeasurement(End::Good);
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->startingTime, at("10:00"));
    QCOMPARE(armedSeconds(), qint64(29 * 60));
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("STOP"));
}

void RunSchedulerTest::afterLastEntryMovesToTomorrow() {
    connectInstrument();
    // Five seconds after the last entry, which is enough for today's schedule to be over. The
    // entries are then laid out again for the next day.
    clock_->setUtc(at("10:00").addSecs(5));
    setSchedule("08:00", "10:00", "01:00");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QCOMPARE(w_->measurementSchedule.first(), at("08:00", 1));
    QCOMPARE(w_->measurementSchedule.last(), at("10:00", 1));
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
    // From 10:00:05 to 08:00 the next day is 22 hours less five seconds, 79195 seconds.
    QCOMPARE(armedSeconds(), qint64(22 * 3600 - 5));
}

void RunSchedulerTest::entryNeverStartsBeforeItsMoment_data() {
    QTest::addColumn<int>("earlyMs"); // how long before 09:00 the timer wakes
    QTest::newRow("half a second early") << 500;
    QTest::newRow("a millisecond early") << 1;
    QTest::newRow("a minute early") << 60000;
}

// A timer may wake a little before its time. The scheduler has to compare the clock with the
// entry, wait out the rest and start the measurement once the moment is reached.
void RunSchedulerTest::entryNeverStartsBeforeItsMoment() {
    QFETCH(int, earlyMs);
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    clock_->setUtc(at("08:58").addMSecs(500));
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    // The wait ends on the moment itself, not on the whole second before it.
    QCOMPARE(w_->autoRunTimer->interval(), 119500);
    QCOMPARE(w_->startingTime, at("09:00"));

    clock_->setUtc(at("09:00").addMSecs(-earlyMs));
    // Stopping it first also makes the isActive() check below meaningful: an active timer can then
    // have been armed again by the handler alone.
    w_->autoRunTimer->stop(); // as when it fires
    QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    QVERIFY(link_->measurementsStarted.isEmpty());
    QVERIFY(w_->autoRunTimer->isActive());
    // The new wait covers exactly what is missing, 500 ms for a wake-up at 08:59:59.500, and the
    // entry is still the 09:00 one rather than the one after it.
    QCOMPARE(w_->autoRunTimer->interval(), earlyMs);
    QCOMPARE(w_->startingTime, at("09:00"));

    clock_->setUtc(at("09:00"));
    w_->autoRunTimer->stop();
    QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    QCOMPARE(link_->measurementsStarted.size(), 1);
}

// An interval of 00:00 means measurements back to back inside the window of start and end times,
// with a wait until the next day once the window closes.
void RunSchedulerTest::continuousRunWaitsOutsideWindow() {
    connectInstrument();
    clock_->setUtc(at("12:00"));
    setSchedule("08:00", "18:00", "00:00");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QVERIFY(w_->noWaitTimeFlag);
    QCOMPARE(link_->measurementsStarted.size(), 1);
    clock_->setUtc(at("12:03"));
    link_->endMeasurement(End::Good);
    // The second measurement starts without a timer being fired by hand: at 12:03 the window is
    // still open, so the end of one leads straight to the next.
    QTRY_COMPARE(link_->measurementsStarted.size(), 2);
    // The end time itself already lies outside: at 18:00 no further measurement starts, and the
    // run waits 14 hours for 08:00 tomorrow.
    clock_->setUtc(at("18:00"));
    link_->endMeasurement(End::Good);
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->startingTime, at("08:00", 1));
    QCOMPARE(armedSeconds(), qint64(14 * 3600));
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
}

void RunSchedulerTest::localTimeFields() {
    connectInstrument();
    // Local time is nine hours ahead of UTC. At 20:00 UTC it is 05:00 on the next local day, so
    // 06:00 local is 21:00 UTC on the test day, one hour away, and 08:00 local is 23:00 UTC.
    clock_->setOffset(9 * 3600);
    clock_->setUtc(at("20:00"));
    setSchedule("06:00", "08:00", "01:00", Zone::Local);
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QCOMPARE(w_->measurementSchedule.first(), at("21:00"));
    QCOMPARE(w_->measurementSchedule.last(), at("23:00"));
    QCOMPARE(armedSeconds(), qint64(3600));
}

// STOP during a wait has to undo everything MEASURE set up: both timers, the entries, the run flag
// and the locked fields. The status poll goes on, because the instrument is still connected.
void RunSchedulerTest::stopCancels() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    w_->commStatusUpdate(); // a poll while waiting enables STOP
    QTRY_VERIFY(w_->dashStartRunBtn->isEnabled());
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    QVERIFY(!w_->autoRunTimer->isActive());
    QVERIFY(!w_->runWaitTimer->isActive());
    QVERIFY(w_->measurementSchedule.isEmpty());
    QVERIFY(!w_->measurementInProgressFlag);
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    QVERIFY(w_->startTimeDashLE->isEnabled());
}

// An unexpected end does not give up the schedule. The window shows the error and returns to
// polling, and the next poll that finds the instrument plans the run again from the time of that
// poll.
void RunSchedulerTest::unexpectedEndResumesAtNextPoll() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    clock_->setUtc(at("09:00"));
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1); // an entry equal to now starts at once
    link_->endMeasurement(End::Unexpected);
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Error"));
    QCOMPARE(w_->headerStatusLbl->text(), QStringLiteral("An error occurred during the measurement."));
    // The flag and the poll timer matter as much as the error text: recovery comes from a poll, so
    // with the exchange still marked as running or the timer stopped the run would stay stuck.
    QVERIFY(!w_->commInProgressFlag);
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    clock_->setUtc(at("09:10"));
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    // Planned from 09:10, so the entry that failed at 09:00 is not repeated.
    QCOMPARE(w_->startingTime, at("09:30"));
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
}

// The wish to resume has to outlast a poll without an answer. While the instrument is silent
// nothing is armed; when it answers at 09:40, the 09:30 entry has passed and the run goes on at
// 10:00.
void RunSchedulerTest::silentPollBetweenStillResumes() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    clock_->setUtc(at("09:00"));
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1);
    link_->endMeasurement(End::Failed);
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Error"));
    link_->replies["ST"] = ScriptedStationLink::silent();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    QVERIFY(!w_->autoRunTimer->isActive());
    link_->replies["ST"] = ScriptedStationLink::ok("KX-929");
    clock_->setUtc(at("09:40"));
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->startingTime, at("10:00"));
}

void RunSchedulerTest::notConnectedAtMomentIsAnError() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    // The label's text acts as state: oneshotMeasurement() takes a different path when it reads
    // "Not Connected". Rewording such a label therefore changes what the scheduler does, not just
    // what is shown.
    w_->statGBInst1MeasLbl->setText("Not Connected");
    clock_->setUtc(at("09:00"));
    w_->autoRunTimer->stop(); // as when it fires
    w_->oneshotMeasurement();
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Error"));
    // The entry is lost without the link being asked to measure. As after a failed measurement,
    // the next good poll, here at 09:05, arms the following entry.
    QVERIFY(link_->measurementsStarted.isEmpty());
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    clock_->setUtc(at("09:05"));
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->startingTime, at("09:30"));
}

// The saved times are applied to the current day, not to the date in the file: a run interrupted
// on 9 March is planned from 08:40 on the 10th and waits for 09:00.
void RunSchedulerTest::restoredRunStartsOnRecognition() {
    fc::RunState state;
    state.measurementInProgress = true;
    state.startTime = "08:00";
    state.endTime = "10:00";
    state.intervalTime = "00:30";
    state.datetime = "03/09/2026 23:59";
    start(&state);
    // The 44 characters end with the first digit of the interruption's time stamp, so the rest of
    // the stamp and its format are left unchecked.
    QCOMPARE(w_->headerStatusLbl->text().left(44),
             QStringLiteral("Scheduled measurements were interrupted at 0"));
    QCOMPARE(w_->startTimeDashLE->text(), QStringLiteral("08:00"));
    QVERIFY(w_->dashMeasIntvlToggle_CB->isChecked());
    QVERIFY(!w_->startTimeDashLE->isEnabled());
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("STOP"));
    // STOP is usable before the instrument has answered, which the test of the abandoned run
    // relies on. The timer is armed later, once the instrument has been recognised.
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->startingTime, at("09:00"));
    QVERIFY(!w_->restartMeasurementsFlag);
    QVERIFY(w_->measurementInProgressFlag);
}

void RunSchedulerTest::restoredRunAbandoned() {
    fc::RunState state;
    state.measurementInProgress = true;
    state.startTime = "08:00";
    state.endTime = "10:00";
    state.intervalTime = "00:30";
    state.datetime = "03/09/2026 23:59";
    link_ = nullptr;
    start(&state);
    // The press has to come before any wait on the event loop. Otherwise the instrument could be
    // recognised first and the run would already be going.
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton); // before the instrument answers
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    QVERIFY(!w_->restartMeasurementsFlag);
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    // Recognising the instrument would have started the restored run. After the press it ends in a
    // plain "Connected", with no wait armed and no measurement started.
    QVERIFY(!w_->autoRunTimer->isActive());
    QVERIFY(link_->measurementsStarted.isEmpty());
}

// At 10:00 UTC it is 19:00 local time, past the 18:00 end, so the run is waiting when the window
// is closed.
void RunSchedulerTest::closeInLocalTimeWritesUtc() {
    connectInstrument();
    clock_->setOffset(9 * 3600);
    clock_->setUtc(at("10:00"));
    setSchedule("06:00", "18:00", "01:00", Zone::Local);
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QVERIFY(w_->autoRunTimer->isActive());
    QVERIFY(w_->close());
    const fc::RunState saved = fc::parseRunState(dir_->read(QString::fromLatin1(fc::kRunStateFile)));
    QVERIFY(saved.measurementInProgress);
    // Saved in UTC, 06:00 to 18:00 local becomes 21:00 to 09:00. The end is then earlier than the
    // start, so a reader of the file has to take such a window as crossing midnight.
    QCOMPARE(saved.startTime, QStringLiteral("21:00"));
    QCOMPARE(saved.endTime, QStringLiteral("09:00"));
    QCOMPARE(saved.intervalTime, QStringLiteral("01:00"));
    QCOMPARE(saved.datetime, QStringLiteral("03/10/2026 10:00"));
}

void RunSchedulerTest::lateErrorAfterStopStaysStopped_data() {
    QTest::addColumn<QString>("interval");
    QTest::newRow("schedule") << "00:30";
    QTest::newRow("continuous") << "00:00";
}

// A failure normally leads to a resumed run at the next poll. After STOP the same failure arrives
// for a run that no longer exists, and neither it nor the poll after it may bring the run back.
void RunSchedulerTest::lateErrorAfterStopStaysStopped() {
    QFETCH(QString, interval);
    connectInstrument();
    setSchedule("08:00", "10:00", interval);
    clock_->setUtc(at("09:00"));
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1);
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton); // STOP while the exchange still runs
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    link_->endMeasurement(End::Failed); // ...and then it fails
    // The checks that follow expect nothing to have changed, and those would pass at once if made
    // too early. settle() lets the outstanding work finish first.
    QVERIFY(link_->settle());
    QVERIFY(!w_->measurementInProgressFlag);
    clock_->setUtc(at("09:10"));
    w_->commStatusUpdate();
    QVERIFY(link_->settle());
    QVERIFY(!w_->measurementInProgressFlag);
    QVERIFY(!w_->autoRunTimer->isActive());
    QCOMPARE(link_->measurementsStarted.size(), 1);
    QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
}

// A poll without an answer during a wait changes the label but leaves the armed entry alone. The
// next good poll has to bring back "Waiting...", because an entry that meets "Not Connected" ends
// as an error instead of a measurement.
void RunSchedulerTest::goodPollAfterSilentOneKeepsEntry() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton); // waits for 09:00
    link_->replies["ST"] = ScriptedStationLink::silent();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    link_->replies["ST"] = ScriptedStationLink::ok("KX-929");
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
    clock_->setUtc(at("09:00"));
    w_->autoRunTimer->stop();
    QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    QCOMPARE(link_->measurementsStarted.size(), 1);
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Measuring"));
}

// Between two entries the poll runs alongside the armed wait, so a lost instrument is noticed
// early. The entry stays armed all the same, which gives the instrument until then to answer
// again.
void RunSchedulerTest::pollWatchesBetweenMeasurements() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    clock_->setUtc(at("09:00"));
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1);
    clock_->setUtc(at("09:03"));
    link_->endMeasurement(End::Good);
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    QVERIFY(!w_->commInProgressFlag);
    // A pulled cable shows before the next entry.
    link_->replies["ST"] = ScriptedStationLink::silent();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    QVERIFY(w_->autoRunTimer->isActive());
}

// The file is read while the window is still open, which shows that both MEASURE and STOP write it
// at once and do not leave it to closing.
void RunSchedulerTest::runStateWrittenWhenItChanges() {
    connectInstrument();
    setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    const QString file = QString::fromLatin1(fc::kRunStateFile);
    // A power cut now must not lose the run.
    fc::RunState saved = fc::parseRunState(dir_->read(file));
    QVERIFY(saved.measurementInProgress);
    QCOMPARE(saved.startTime, QStringLiteral("08:00"));
    QCOMPARE(saved.endTime, QStringLiteral("10:00"));
    QCOMPARE(saved.intervalTime, QStringLiteral("00:30"));
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->dashStartRunBtn->isEnabled());
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton); // STOP
    saved = fc::parseRunState(dir_->read(file));
    QVERIFY(!saved.measurementInProgress);
}

void RunSchedulerTest::polarNightWaitsForSunrise() {
    QByteArray settings = dir_->read("Settings/settings.txt");
    // QByteArray::replace() changes nothing when the text is not found. If the default coordinates
    // are ever reworded, these lines have to follow, or the test would run at the default site,
    // where the sun does rise in December.
    settings.replace("rsb_latit = +39.742", "rsb_latit = +69.650");
    settings.replace("rsb_longit = -105.178", "rsb_longit = +18.960");
    dir_->write("Settings/settings.txt", settings);
    clock_->setUtc(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC));
    connectInstrument();
    QTest::mouseClick(w_->dashMeasIntvlToggle_CB, Qt::LeftButton);
    typeInto(w_->measIntervalLE, "01:00");
    w_->dashMeasSunsetToggle_CB->blockSignals(true); // today has no sunrise to fill in
    w_->dashMeasSunsetToggle_CB->setChecked(true);
    w_->dashMeasSunsetToggle_CB->blockSignals(false);
    // The clock stands at 10:00, inside these typed times. A run that went by them would start at
    // once, so the empty list of measurements below shows that the sun decides.
    typeInto(w_->startTimeDashLE, "10:00");
    typeInto(w_->endTimeDashLE, "12:00");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('\n')));
    QVERIFY(w_->autoRunTimer->isActive());
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Waiting..."));
    QVERIFY2(w_->headerStatusLbl->text().startsWith(QStringLiteral("No sunrise at the site")),
             qPrintable(w_->headerStatusLbl->text()));
    QVERIFY(link_->measurementsStarted.isEmpty());
    // Saves a picture of the dashboard when the variable names a folder; without it the test ends
    // here. The short wait lets the resized window lay itself out first.
    if (const QString out = qEnvironmentVariable("FC_SCREENSHOT_DIR"); !out.isEmpty()) {
        w_->resize(1366, 768);
        QTest::qWait(400);
        QVERIFY(w_->grab().save(QDir(out).filePath("dashboard-polar-night.png")));
    }
}

void RunSchedulerTest::sunWindowAcrossUtcMidnight() {
    // At the default site the sunset of 16 January falls at 00:01 UTC on the 17th: the window that
    // starts at the sunrise of the 16th ends after midnight.
    clock_->setUtc(QDateTime(QDate(2026, 1, 16), QTime(22, 21), Qt::UTC));
    connectInstrument();
    QTest::mouseClick(w_->dashMeasIntvlToggle_CB, Qt::LeftButton);
    QTest::mouseClick(w_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    typeInto(w_->measIntervalLE, "01:00");
    w_->updateDashGraph = {}; // no spectrum files behind the scripted measurements
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('\n')));
    QVERIFY(w_->autoRunTimer->isActive());
    // The exact minute depends on the computed sunrise, so only a range is checked: with hourly
    // entries and the window still open at 22:21, the next one lies less than an hour ahead.
    const QDateTime next = w_->measurementSchedule.at(w_->scheduleIndex);
    QVERIFY2(next > clock_->utcNow() && next < clock_->utcNow().addSecs(3600),
             qPrintable(next.toString(Qt::ISODate)));
    QCOMPARE(w_->startingTime, next);
    // After the last entry of that window the next one is the sunrise of the 17th, not a day later.
    clock_->setUtc(w_->measurementSchedule.last());
    w_->autoRunTimer->stop();
    QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    QTRY_VERIFY(link_->measuring);
    // Two minutes take the clock past the last entry, so it cannot be picked a second time.
    clock_->advance(std::chrono::minutes(2));
    link_->endMeasurement(End::Good);
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    // The date is the point of this check. The half-hour range keeps it independent of the exact
    // minute the sunrise formula gives.
    QVERIFY2(w_->startingTime.date() == QDate(2026, 1, 17) && w_->startingTime.time() > QTime(14, 0) &&
                 w_->startingTime.time() < QTime(14, 30),
             qPrintable(w_->startingTime.toString(Qt::ISODate)));
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('\n') + w_->latestError));
}

void RunSchedulerTest::failedMeasurementStaysInView_data() {
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("line");
    // The 09:00 in the text is the fake clock's time when the measurement ends, so it changes with
    // the clock setting in the test below.
    const QString silent =
        QStringLiteral("Last measurement failed at 09:00 UTC: the spectroradiometer did not answer in time");
    QTest::newRow("single, instrument silent") << false << int(End::Failed) << silent;
    QTest::newRow("scheduled, instrument silent") << true << int(End::Failed) << silent;
    QTest::newRow("scheduled, unexpected end")
        << true << int(End::Unexpected)
        << QStringLiteral("Last measurement failed at 09:00 UTC: the measurement ended unexpectedly; see the "
                          "error log for the cause");
}

// The failure line is kept apart from the status label: polls change the status back to normal,
// while the failure stays until a later measurement succeeds.
void RunSchedulerTest::failedMeasurementStaysInView() {
    QFETCH(bool, scheduled);
    QFETCH(int, end);
    QFETCH(QString, line);
    connectInstrument();
    QLabel* failure = w_->dashboardPage->lastFailureLbl;
    QVERIFY(failure->isHidden());
    clock_->setUtc(at("09:00"));
    if (scheduled)
        setSchedule("08:00", "10:00", "00:30");
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1);
    link_->endMeasurement(End(end));
    QTRY_COMPARE(failure->text(), line);
    QVERIFY(!failure->isHidden());
    // Everything belonging to the failure is finished before the clock moves on, so nothing is
    // stamped 09:05 by mistake.
    QVERIFY(link_->settle());

    // The polls after it find the instrument again; the failure stays in view.
    clock_->setUtc(at("09:05"));
    w_->commStatusUpdate();
    // The same poll leads to two states: a scheduled run is resumed and waits for 09:30, while a
    // single one has nothing left to resume.
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(),
                 scheduled ? QStringLiteral("Waiting...") : QStringLiteral("Connected"));
    QVERIFY(link_->settle());
    QCOMPARE(failure->text(), line);
    QVERIFY(!failure->isHidden());

    // Until the next good measurement.
    clock_->setUtc(at("09:30"));
    if (scheduled) {
        w_->autoRunTimer->stop();
        QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    } else {
        QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    }
    QTRY_COMPARE(link_->measurementsStarted.size(), 2);
    // Starting another measurement is not enough to hide the line; its good end is.
    QVERIFY(!failure->isHidden());
    link_->endMeasurement(End::Good);
    QTRY_VERIFY(failure->isHidden());
}

void RunSchedulerTest::sunriseOptionReachesRunStateAndRestart() {
    // The operator's order: "Measure intervals", then the sunrise box, then MEASURE.
    clock_->setUtc(at("03:00"));
    connectInstrument();
    QTest::mouseClick(w_->dashMeasIntvlToggle_CB, Qt::LeftButton);
    QTest::mouseClick(w_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    QVERIFY(w_->dashMeasSunsetToggle_CB->isChecked());
    // The interval is left at 00:00, so this is a continuous run between sunrise and sunset, and
    // MEASURE accepts it without a popup.
    QCOMPARE(w_->measIntervalLE->text(), QStringLiteral("00:00"));
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('\n')));
    QVERIFY(w_->dashMeasSunsetToggle_CB->isChecked());
    const QString file = QString::fromLatin1(fc::kRunStateFile);
    // The option is checked in the file after each step that could lose it: the press of MEASURE,
    // the closing of the window and the resumed run.
    QVERIFY(fc::parseRunState(dir_->read(file)).sunset);

    // Closed mid-run and started again: the option is back, and the run follows the sun.
    QVERIFY(w_->close());
    QVERIFY(fc::parseRunState(dir_->read(file)).sunset);
    // The first window is destroyed before the second opens, so the option can reach the new one
    // through the files alone.
    w_.reset();
    openWindow();
    QVERIFY(w_->dashMeasSunsetToggle_CB->isChecked());
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    QVERIFY(w_->dashMeasSunsetToggle_CB->isChecked());
    QVERIFY(fc::parseRunState(dir_->read(file)).sunset);
}

void RunSchedulerTest::progressUnderButtonClearedAtEnd_data() {
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<int>("end"); // an End, or -1 for STOP
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("laterStepsHidden"); // the worker still parks the band
    const int stop = -1;
    QTest::newRow("single, complete") << false << int(End::Good) << QString() << false;
    QTest::newRow("single, failed") << false << int(End::Failed) << QString() << true;
    QTest::newRow("single, unexpected end") << false << int(End::Unexpected) << QString() << false;
    QTest::newRow("single, STOP") << false << stop << QString() << true;
    // Ended at 09:02 with the next entry at 09:30, hence 28 minutes. After a failure the text
    // stays empty instead, because no wait is armed until a poll resumes the run.
    QTest::newRow("scheduled, complete: time to the next")
        << true << int(End::Good) << QStringLiteral("Measuring in 00:28:00") << false;
    QTest::newRow("scheduled, failed") << true << int(End::Failed) << QString() << true;
    QTest::newRow("scheduled, unexpected end") << true << int(End::Unexpected) << QString() << false;
    QTest::newRow("scheduled, STOP") << true << stop << QString() << true;
}

// The text under the button has two sources: the countdown while waiting, with the bar hidden, and
// the worker's progress reports while measuring. Each has to give way to the other without leaving
// old text behind.
void RunSchedulerTest::progressUnderButtonClearedAtEnd() {
    QFETCH(bool, scheduled);
    QFETCH(int, end);
    QFETCH(QString, after);
    QFETCH(bool, laterStepsHidden);
    connectInstrument();
    QProgressBar* bar = w_->dashboardPage->dashRunProgressBar;
    QLabel* step = w_->dashboardPage->dashRunProgressLbl;
    if (scheduled) {
        setSchedule("08:00", "10:00", "00:30");
        clock_->setUtc(at("08:59").addSecs(30));
        QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
        QCOMPARE(step->text(), QStringLiteral("Measuring in 00:00:30"));
        QVERIFY(bar->isHidden());
        clock_->setUtc(at("08:59").addSecs(45));
        w_->dashWaitTimeUpdate(w_->startingTime);
        QCOMPARE(step->text(), QStringLiteral("Measuring in 00:00:15"));
        clock_->setUtc(at("09:00"));
        w_->oneshotMeasurement();
    } else {
        QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    }
    QCOMPARE(link_->measurementsStarted.size(), 1);
    // The countdown is cleared as soon as the measurement starts, before the first progress report
    // arrives.
    QVERIFY(step->text().isEmpty());
    // A copy of the handlers, so the test can still report progress after the measurement has
    // ended or been stopped, as a worker that is finishing up would.
    const auto handlers = link_->measurement;
    handlers.progress(28, QStringLiteral("Moving band"));
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->value(), 28);
    QCOMPARE(step->text(), QStringLiteral("Moving band"));
    handlers.progress(35, QStringLiteral("Spectrum 2 of 4"));
    QCOMPARE(bar->value(), 35);
    QCOMPARE(step->text(), QStringLiteral("Spectrum 2 of 4"));

    clock_->setUtc(at("09:02"));
    if (end < 0) {
        QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
        QCOMPARE(w_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    } else {
        link_->endMeasurement(End(end));
        QTRY_VERIFY(!link_->measuring);
    }
    QTRY_COMPARE(step->text(), after);
    QVERIFY(bar->isHidden());
    if (laterStepsHidden) {
        // A late report must not bring the bar back or overwrite the text that the end or STOP
        // left behind.
        handlers.progress(92, QStringLiteral("Parking band"));
        QCOMPARE(step->text(), after);
        QVERIFY(bar->isHidden());
    }
}

void RunSchedulerTest::measurementCountsAsItsSummary_data() {
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("file");    // what the measurement wrote; empty: no file
    QTest::addColumn<QVector<int>>("peaks"); // the largest raw count of each spectrum
    QTest::addColumn<bool>("stop");          // STOP pressed while it ran
    QTest::addColumn<QString>("counted");    // the health counter's result; "summary": the row's; empty: none
    const QByteArray spectrum = fc::test::singleSpectrumFile(400);
    // A peak of 20000 leaves the result to the summariser, so the expected name is read from its
    // row. A peak of 32767 is expected to make the result "bad".
    QTest::newRow("file written") << int(End::Good) << spectrum << QVector<int>{20000} << false << "summary";
    QTest::newRow("saturated spectrum")
        << int(End::Good) << spectrum << QVector<int>{32767} << false << "bad";
    QTest::newRow("unreadable file") << int(End::Good) << QByteArray("garbage") << QVector<int>{} << false
                                     << "bad";
    // Once a file exists its summary decides: this counts as "bad", although the measurement
    // itself failed. "failed" is for measurements that left no file.
    QTest::newRow("failed after its file")
        << int(End::Failed) << spectrum << QVector<int>{32767} << false << "bad";
    QTest::newRow("failed, no file") << int(End::Failed) << QByteArray() << QVector<int>{} << false
                                     << "failed";
    QTest::newRow("ended unexpectedly, no file")
        << int(End::Unexpected) << QByteArray() << QVector<int>{} << false << "failed";
    // The file is still summarised, but a measurement the operator stopped is not counted at all.
    QTest::newRow("stopped after its file")
        << int(End::Good) << spectrum << QVector<int>{20000} << true << "";
}

void RunSchedulerTest::measurementCountsAsItsSummary() {
    QFETCH(int, end);
    QFETCH(QByteArray, file);
    QFETCH(QVector<int>, peaks);
    QFETCH(bool, stop);
    QFETCH(QString, counted);
    connectInstrument();
    // The spy is in place before the measurement starts, so a summary made early is not missed.
    QSignalSpy summarised(&w_->summariser(), &fc::Summariser::summarised);
    QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE(link_->measurementsStarted.size(), 1);
    if (stop)
        QTest::mouseClick(w_->dashStartRunBtn, Qt::LeftButton);
    QString path;
    // The file is complete on disk before its path is handed over with the end of the measurement.
    // Without a file the path stays empty, which tells the window that there is nothing to
    // summarise.
    if (!file.isEmpty()) {
        const QString name = QStringLiteral("Data/RawDataFromSensor/20260310-084000.raw.txt");
        dir_->write(name, file);
        path = dir_->path(name);
    }
    link_->endMeasurement(End(end), path, peaks);
    // Some rows expect no summary and no count, so the outstanding work has to be finished before
    // either is looked at.
    QVERIFY(link_->settle());

    // Every written file is summarised, a stopped measurement's too.
    QCOMPARE(summarised.size(), file.isEmpty() ? 0 : 1);
    if (counted == QLatin1String("summary"))
        counted = fc::quality::resultName(summarised.at(0).at(0).value<fc::summary::Row>().result);
    // The whole map is compared, so a measurement counted twice, or under a second result such as
    // "failed" besides "bad", is caught as well. An empty map stands for no count.
    QMap<QString, quint64> expected;
    if (!counted.isEmpty())
        expected[counted] = 1;
    QCOMPARE(w_->network()->metrics().counters().measurements, expected);
}

QTEST_MAIN(RunSchedulerTest)
#include "tst_runscheduler.moc"
