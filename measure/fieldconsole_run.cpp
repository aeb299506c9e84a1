// The run scheduler: MEASURE, the day's schedule, the waits between measurements, and starting and
// ending measurements.
#include "app/clock.h"
#include "app/errorlog.h"
#include "app/fieldconsole.h"
#include "app/preferences.h"
#include "buildconfig.h"
#include "measure/dashboardpage.h"
#include "measure/schedule.h"
#include "measure/stationlink.h"
#include "measure/sunrise_sunset.h"
#include "measure/timefields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {
// Given to kx929ConnectionTimer whenever it is started again, after a run ends or when one cannot
// begin.
constexpr std::chrono::milliseconds kPollInterval{7000};
constexpr std::chrono::milliseconds kCountdownTick{1000};
// These texts also serve as state: they are written to the status labels and later compared with
// what the labels hold, so a change of wording must reach each place that sets or tests them.
const QString kConnected = QStringLiteral("Connected");
const QString kWaiting = QStringLiteral("Waiting...");
const QString kMeasuring = QStringLiteral("Measuring");
const QString kUnexpectedEnd =
    QStringLiteral("Error: The measurement ended unexpectedly; see the error log for the cause.");

// The end may lie before the start; that is how a window across midnight appears until the
// schedule functions resolve it.
struct Window {
    QDateTime start;
    QDateTime end;
};

// Reads the fields afresh on each call and places both times on the date of `now`, so an edit or a
// new sun window written to the fields takes effect at the next decision.
Window windowFromFields(const fc::DashboardPage& d, const QDateTime& now) {
    const bool utc = d.fieldsShowUtc();
    const int offset = fc::Clock::current().localOffsetSeconds();
    return {fc::fieldMomentUtc(d.startTimeDashLE->text(), now.date(), utc, offset),
            fc::fieldMomentUtc(d.endTimeDashLE->text(), now.date(), utc, offset)};
}

// Writes a sun window into the start and end fields, in the zone they show.
void showSunWindow(fc::DashboardPage& d, const QDateTime& rise, const QDateTime& set) {
    const bool utc = d.fieldsShowUtc();
    const int offset = fc::Clock::current().localOffsetSeconds();
    d.startTimeDashLE->setText(fc::fieldTextFor(rise, utc, offset));
    d.endTimeDashLE->setText(fc::fieldTextFor(set, utc, offset));
}
} // namespace

namespace {
// Starts two timers for one wait: autoRunTimer gets the whole delay, while runWaitTimer ticks each
// second for the countdown. The delay comes from waitSeconds, so it is never negative and stays
// below one day; a target 90 seconds ahead gives 90000 ms.
void armWait(FieldConsole& w, const QDateTime& target) {
    const qint64 delay = fc::waitSeconds(fc::Clock::current().utcNow(), target);
    w.autoRunTimer->start(std::chrono::milliseconds(delay * 1000));
    w.startingTime = target;
    w.runWaitTimer->start(kCountdownTick);
    w.dashboardPage->showWaitCountdown(delay);
}
} // namespace

// Locks the inputs, then either takes one measurement at once or sets up a repeating run and
// leaves the first decision to nextMeasurementUpdate. If reading the fields or building the list
// throws, the page is put back by enableStart.
void FieldConsole::startMeasurement() {
    fc::DashboardPage& d = *dashboardPage;
    try {
        d.setRunInputsEnabled(false);
        dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
        dashStartRunBtn->setEnabled(false);
        if (!dashMeasIntvlToggle_CB->isChecked()) {
            oneShotFlag = true;
            oneshotMeasurement();
            return;
        }
        const QDateTime now = fc::Clock::current().utcNow();
        const Window window = windowFromFields(d, now);
        const QString interval = measIntervalLE->text();
        // The continuous case has to be split off first: "00:00" would give a step of zero, which
        // the schedule builders reject with an exception.
        if (!fc::isContinuousInterval(interval)) {
            const qint64 step = fc::intervalSeconds(interval);
            if constexpr (fc::kTextTransfer)
                measurementSchedule = fc::buildScheduleSplitAtMidnight(window.start, window.end, step, now);
            else
                measurementSchedule = fc::buildSchedule(window.start, window.end, step, now);
            noWaitTimeFlag = false;
        } else {
            noWaitTimeFlag = true;
            measurementSchedule.clear();
        }
        scheduleIndex = 0;
        // Set only once the list exists, so a failure while building it does not mark a run as in
        // progress.
        measurementInProgressFlag = true;
        oneShotFlag = false;
        nextMeasurementUpdate();
    } catch (const std::exception& e) {
        reportFailure(e);
        enableStart();
    }
}

// Decides what a repeating run does next, both at its start and after each measurement through the
// nextMeasurement handler. A continuous run measures at once or waits for its window; a scheduled
// run waits for its next list entry or moves the list to tomorrow.
void FieldConsole::nextMeasurementUpdate() {
    fc::DashboardPage& d = *dashboardPage;
    // Tells the delayed check in the finished handler that this run was carried on normally.
    measurementNextSeen = true;
    try {
        if (d.rsbStatus() == QLatin1String("Operating"))
            d.setRsbStatusText(kConnected);
        const QDateTime now = fc::Clock::current().utcNow();
        const Window window = windowFromFields(d, now);
        const bool sunrise = dashMeasSunsetToggle_CB->isChecked();
        if (noWaitTimeFlag) {
            switch (fc::continuousStep(window.start, window.end, now)) {
            case fc::ContinuousStep::WaitForStart:
                armWait(*this, window.start);
                break;
            case fc::ContinuousStep::MeasureNow:
                // Inside the window there is no wait: the next measurement begins directly from
                // here, which is what makes the run continuous.
                runWaitTimer->stop();
                oneshotMeasurement();
                break;
            case fc::ContinuousStep::WaitForNextWindow: {
                QDateTime target = window.start.addDays(1);
                if (sunrise) {
                    const fc::SunTimes tomorrow = fc::requireSunTimes(true);
                    // The new times go into the fields as well as into the target, because the
                    // next call reads its window from the fields.
                    showSunWindow(d, tomorrow.sunrise, tomorrow.sunset);
                    target = tomorrow.sunrise;
                }
                armWait(*this, target);
                d.setKx929StatusText(kWaiting);
                break;
            }
            case fc::ContinuousStep::WaitForTodaysWindow: {
                QDateTime target = window.start;
                if (sunrise) {
                    const fc::SunTimes today = fc::requireSunTimes(false);
                    showSunWindow(d, today.sunrise, today.sunset);
                    target = today.sunrise;
                }
                armWait(*this, target);
                d.setKx929StatusText(kWaiting);
                break;
            }
            }
            return;
        }
        scheduleIndex = 0;
        // The search starts from the current time, so entries that passed during a long
        // measurement are skipped: with entries every 10 minutes from 08:00, a measurement ending
        // at 08:12 is followed by the one at 08:20.
        const std::optional<int> next = fc::nextScheduleIndex(measurementSchedule, now);
        if (!next) {
            rescheduleForTomorrow();
            return;
        }
        scheduleIndex = *next;
        const QDateTime target = measurementSchedule.at(scheduleIndex);
        setHeaderStatus(QStringLiteral("Measuring in ") + fc::countdownText(fc::waitSeconds(now, target)));
        d.setKx929StatusText(kWaiting);
        armWait(*this, target);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void FieldConsole::dashWaitTimeUpdate(const QDateTime& startTime) {
    const QDateTime now = fc::Clock::current().utcNow();
    // This test must come before waitSeconds, which takes a past target as tomorrow's: one second
    // late would show a countdown of 23:59:59.
    if (now >= startTime) {
        runWaitTimer->stop();
        return;
    }
    const qint64 left = fc::waitSeconds(now, startTime);
    setHeaderStatus(QStringLiteral("Measuring in ") + fc::countdownText(left));
    dashboardPage->showWaitCountdown(left);
}

// Replaces the used-up list with the next day's and waits for its first entry. When following the
// sun, the list is built anew from the sun times and the interval field; otherwise each entry
// moves by one day.
void FieldConsole::rescheduleForTomorrow() {
    fc::DashboardPage& d = *dashboardPage;
    try {
        if (dashMeasSunsetToggle_CB->isChecked()) {
            const qint64 step = fc::intervalSeconds(measIntervalLE->text());
            fc::SunWindow window;
            if constexpr (fc::kTextTransfer) {
                window = fc::nextSunWindowTomorrowOnly(fc::requireSunTimes(true));
                // Passing false leaves the closing moment out of the list here, while the other
                // branch includes it.
                measurementSchedule = fc::stepsBetween(window.start, window.end, step, false);
            } else {
                const fc::SunTimes today = fc::requireSunTimes(false);
                const fc::SunTimes tomorrow = fc::requireSunTimes(true);
                window = fc::nextSunWindow(today, tomorrow);
                measurementSchedule = fc::stepsBetween(window.start, window.end, step);
            }
            showSunWindow(d, window.start, window.end);
            scheduleIndex = 0;
            armWait(*this, measurementSchedule.first());
            startingTime = window.start;
        } else {
            measurementSchedule = fc::movedOneDay(measurementSchedule);
            scheduleIndex = 0;
            armWait(*this, measurementSchedule.first());
        }
        noWaitTimeFlag = false;
        d.setKx929StatusText(kWaiting);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

// Takes one measurement, for single and repeating runs alike. It first checks the instrument,
// waits for work still under way and checks the band if it is wanted; then it prepares the
// handlers, starts the measurement and turns the button into STOP. oneShotFlag decides which
// handlers continue or end the run.
void FieldConsole::oneshotMeasurement() {
    fc::DashboardPage& d = *dashboardPage;
    d.clearProgress(); // the countdown to this measurement
    try {
        const QString status = d.kx929Status();
        // Waiting and Measuring are accepted besides Connected because a repeating run sets these
        // texts itself between and during measurements.
        if (status != kConnected && status != kWaiting && status != kMeasuring) {
            updateHeaderLabel(QStringLiteral("Error: The KX-929 is not connected."), true, QString());
            kx929ConnectionTimer->start(kPollInterval);
            commInProgressFlag = false;
            return;
        }
        // Connection polling pauses for the measurement. The exit for a missing band below starts
        // it again, as does enableStart.
        kx929ConnectionTimer->stop();
        commInProgressFlag = true;
        if (stationLink->measurementRunning()) {
            fc::ErrorLog::info(QStringLiteral("Run initiated while currently a run in progress"));
            dashStartRunBtn->setEnabled(false);
            stationLink->waitForMeasurement();
        }
        // A wait still pending is dropped, so neither timer fires into the measurement about to
        // start.
        autoRunTimer->stop();
        runWaitTimer->stop();
        stationLink->waitForCommands();

        const bool withBand = dashMeasRSB_CB->isChecked();
        if (withBand && d.rsbStatus() != kConnected && d.rsbStatus() != QLatin1String("Operating")) {
            updateHeaderLabel(QStringLiteral("Error: The RSB is not connected."), true, QString());
            kx929ConnectionTimer->start(kPollInterval);
            commInProgressFlag = false;
            return;
        }

        // The handlers keep this number to recognise late notices: when the finish of run 4
        // arrives after run 5 has begun, 4 no longer equals measurementNumber and the notice
        // leaves the new progress display alone. The three flags describe the newest run only, so
        // they are cleared before it starts.
        const int number = ++measurementNumber;
        measurementNextSeen = false;
        measurementErrorSeen = false;
        measurementStopRequested = false;
        fc::StationLink::MeasurementHandlers handlers;
        handlers.returnResponse = [this](const fc::WorkerResult& r) {
            if (r.errorFlag) {
                // From here on progress steps are ignored, and the finish check stays quiet so
                // that it does not replace this failure text.
                measurementErrorSeen = true;
                dashboardPage->clearProgress();
            }
            updateHeaderLabel(r.response, r.errorFlag, r.detailedResponse);
        };
        // After a failure or STOP the worker may still park the band: its steps no longer show.
        handlers.progress = [this, number](int percent, const QString& step) {
            if (number == measurementNumber && !measurementErrorSeen && !measurementStopRequested)
                dashboardPage->updateProgressWheel(percent, step);
        };
        handlers.newData = [this] {
            if (updateDashGraph)
                updateDashGraph();
        };
        if (!oneShotFlag) {
            handlers.nextMeasurement = [this] { nextMeasurementUpdate(); };
            // A worker that ends on an unexpected failure sends only its finish notice. Once any
            // next-measurement notice of the same run has been delivered, decide.
            handlers.finished = [this, number] {
                if (number == measurementNumber)
                    dashboardPage->clearProgress();
                stationLink->waitForMeasurement();
                // The zero delay puts the check on a later pass of the event loop. The message
                // appears only if no newer run has begun, no next step was taken, no error was
                // reported, nobody pressed STOP and the repeating run is still on.
                QTimer::singleShot(0, this, [this, number] {
                    if (number != measurementNumber || measurementNextSeen || measurementErrorSeen ||
                        measurementStopRequested || !measurementInProgressFlag)
                        return;
                    updateHeaderLabel(kUnexpectedEnd, true, QString());
                });
            };
        } else {
            // A single measurement has no next step, so its finish returns the page to idle.
            handlers.finished = [this] { enableStart(); };
        }

        if (withBand) {
            d.setKx929StatusText(kMeasuring);
            // nextMeasurementUpdate and enableStart look for this text to set the band back to
            // Connected afterwards.
            d.setRsbStatusText(QStringLiteral("Operating"));
            lastRunWithRSB = true;
        } else {
            d.setKx929StatusText(kMeasuring);
            lastRunWithRSB = false;
            // Without the band, a detection message still showing would stay beside a run that
            // does not use it, so it is cleared.
            if (d.rsbStatus() == QLatin1String("Detecting") ||
                d.rsbStatus() == QLatin1String("Checking Settings"))
                d.setRsbStatus(fc::StatusIcon::None, QString());
        }
        // The handlers are moved away here and must not be used below. Flags and status texts are
        // set beforehand, so notices find them ready.
        stationLink->startMeasurement(withBand, std::move(handlers));

        dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
        // STOP becomes usable only now that there is a measurement to stop.
        dashStartRunBtn->setEnabled(true);
        d.setRunInputsEnabled(false);
    } catch (const std::exception& e) {
        dashStartRunBtn->setText(QStringLiteral("MEASURE"));
        setRunButtonAction(RunButtonAction::Start);
        updateDashStartRunBtnEnabledStatus();
        d.clearMoreInfoLink();
        reportFailure(e);
        kx929ConnectionTimer->stop();
    }
}

// Returns the page to idle after a single measurement, a failed start or a cancelled run, and
// resumes connection polling.
void FieldConsole::enableStart() {
    fc::DashboardPage& d = *dashboardPage;
    commInProgressFlag = false;
    d.clearProgress();
    // Only the texts a run sets are replaced; another status, such as a lost connection, stays
    // visible.
    if (d.kx929Status() == kMeasuring || d.kx929Status() == kWaiting) {
        d.setKx929StatusText(kConnected);
        d.clearMoreInfoLink();
    }
    if (d.rsbStatus() == QLatin1String("Operating"))
        d.setRsbStatusText(kConnected);
    dashStartRunBtn->setText(QStringLiteral("MEASURE"));
    setRunButtonAction(RunButtonAction::Start);
    updateDashStartRunBtnEnabledStatus();
    d.setRunInputsEnabled(true);
    setHeaderStatus(kWelcomeStatus);
    kx929ConnectionTimer->start(kPollInterval);
}

// Ends the run on request. The stop flag is set before the worker is told to stop, so the progress
// and finish notices that follow are recognised as part of the stop and not shown as an unexpected
// end.
void FieldConsole::cancelSerDirectRun() {
    dashStartRunBtn->setEnabled(false);
    measurementStopRequested = true;
    stationLink->stopMeasurement();
    autoRunTimer->stop();
    runWaitTimer->stop();
    measurementSchedule.clear();
    dashboardPage->setRunInputsEnabled(true);
    setHeaderStatus(kWelcomeStatus);
    measurementInProgressFlag = false;
    kx929ConnectionTimer->start(kPollInterval);
    enableStart();
}

// Forgets both a current run and one restored at start-up. These two flags feed runStateForClose,
// so closing the window afterwards records no run to resume. The button stays disabled here,
// unlike in enableStart.
void FieldConsole::clearPreviousRun() {
    measurementInProgressFlag = false;
    restartMeasurementsFlag = false;
    dashStartRunBtn->setEnabled(false);
    dashStartRunBtn->setText(QStringLiteral("MEASURE"));
    setRunButtonAction(RunButtonAction::Start);
    dashboardPage->setRunInputsEnabled(true);
    setHeaderStatus(kWelcomeStatus);
}
