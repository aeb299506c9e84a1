// The run scheduler: MEASURE, the waits between measurements, and starting and ending measurements.
// Which moment comes next is decided by the schedule rules (logic/schedule.h); this file only
// reads the dashboard into a rule and carries the decision out.
#include "base/clock.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "app/fieldconsole.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "buildconfig.h"
#include "dashboard/dashboardpage.h"
#include "logic/schedule.h"
#include "instrument/stationlink.h"
#include "logic/sunrise_sunset.h"
#include "logic/timefields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {
// Carries a run from one measurement to the next. startMeasurement checks the inputs and calls
// nextMeasurementUpdate, which either measures at once or arms a wait; takeScheduledMeasurement
// ends the wait in oneshotMeasurement, whose worker notices lead back to nextMeasurementUpdate.
// measurementInProgressFlag is set for the whole of a scheduled run, waits included, but not for a
// single measurement. The status texts on the dashboard double as state and are compared with
// these constants, so a changed wording changes the behaviour.
const QString kConnected = QStringLiteral("Connected");
const QString kWaiting = QStringLiteral("Waiting...");
const QString kMeasuring = QStringLiteral("Measuring");
const QString kMeasuringIn = QStringLiteral("Measuring in ");
const QString kNoSunrise = QStringLiteral("No sunrise at the site today; looking again in ");
const QString kUnexpectedEnd =
    QStringLiteral("Error: The measurement ended unexpectedly; see the error log for the cause.");

// The dashboard's run inputs as a rule; throws ValueError for a field or a site that does not read.
fc::RunRule ruleFromDashboard(const FieldConsole& w, const fc::DashboardPage& d, const QDateTime& now) {
    fc::RunRule rule;
    const QString interval = w.measIntervalLE->text();
    // A continuous run has no step, so the interval is converted to seconds only for the other
    // kind.
    rule.continuous = fc::isContinuousInterval(interval);
    if (!rule.continuous)
        rule.stepSeconds = fc::intervalSeconds(interval);
    rule.followSun = w.dashMeasSunsetToggle_CB->isChecked();
    if (rule.followSun) {
        const std::optional<fc::Site> site = fc::siteFromSettings();
        if (!site)
            throw fc::ValueError(
                QStringLiteral("Sunrise and sunset cannot be computed: the site latitude '%1' or longitude "
                               "'%2' is not a number")
                    .arg(fc::Preferences::instance().text(QStringLiteral("rsb_latit")),
                         fc::Preferences::instance().text(QStringLiteral("rsb_longit"))));
        rule.site = *site;
    } else {
        const bool utc = d.fieldsShowUtc();
        const int offset = w.clock().localOffsetSeconds();
        // The field is turned into a UTC moment on the current UTC date, and only its time of day
        // goes into the rule.
        rule.start = fc::fieldMomentUtc(d.startTimeDashLE->text(), now.date(), utc, offset).time();
        rule.end = fc::fieldMomentUtc(d.endTimeDashLE->text(), now.date(), utc, offset).time();
    }
    rule.splitAtMidnight = fc::kTextTransfer;
    rule.sunsetEntry = !fc::kTextTransfer;
    return rule;
}

// Writes a sun window into the start and end fields, in the zone they show (local time is UTC plus
// `offset` seconds). True when they changed.
bool showSunWindow(fc::DashboardPage& d, const fc::SunWindow& window, int offset) {
    const bool utc = d.fieldsShowUtc();
    // With an offset of 3600, a window that starts at 05:12 UTC reads as 06:12 in a field showing
    // local time.
    const QString start = fc::fieldTextFor(window.start, utc, offset);
    const QString end = fc::fieldTextFor(window.end, utc, offset);
    // Reporting no change spares the caller from saving the run state at every step of the day.
    if (d.startTimeDashLE->text() == start && d.endTimeDashLE->text() == end)
        return false;
    d.startTimeDashLE->setText(start);
    d.endTimeDashLE->setText(end);
    return true;
}

// Sets the real wait and the visible countdown to the same target. autoRunTimer carries the whole
// delay in milliseconds, so 300 s becomes 300000, while runWaitTimer ticks for the display.
// startingTime is kept so that takeScheduledMeasurement can check the wall clock against it.
void armWait(FieldConsole& w, const QDateTime& target) {
    const qint64 delay = fc::waitSeconds(w.clock().utcNow(), target);
    w.autoRunTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire minutes early
    w.autoRunTimer->start(std::chrono::milliseconds(delay * 1000));
    w.startingTime = target;
    w.runWaitTimer->start(fc::kSecondTick);
    w.dashboardPage->showWaitCountdown(delay);
}
} // namespace

void FieldConsole::startMeasurement() {
    fc::DashboardPage& d = *dashboardPage;
    try {
        d.setRunInputsEnabled(false);
        dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
        // Blocked while the run is being set up. oneshotMeasurement enables it once the worker has
        // started, and the monitor does so when a reply asks to keep the run state.
        dashStartRunBtn->setEnabled(false);
        // Without the interval box this is a single measurement: no rule is read and no run state
        // saved, and the finish notice brings the window back through enableStart.
        if (!dashMeasIntvlToggle_CB->isChecked()) {
            oneShotFlag = true;
            oneshotMeasurement();
            return;
        }
        // Read once here so that a field that does not read fails the start, not the first wait.
        const fc::RunRule rule = ruleFromDashboard(*this, d, clock().utcNow());
        noWaitTimeFlag = rule.continuous;
        measurementSchedule.clear();
        scheduleIndex = 0;
        // A null time tells nextStep that this run has taken no entry yet.
        lastEntryTaken = QDateTime();
        // Must be set before the next calls: saveRunState is to record a running schedule, and
        // nextMeasurementUpdate returns at once without the flag.
        measurementInProgressFlag = true;
        oneShotFlag = false;
        saveRunState();
        nextMeasurementUpdate();
    } catch (const std::exception& e) {
        reportFailure(e);
        enableStart();
    }
}

void FieldConsole::nextMeasurementUpdate() {
    fc::DashboardPage& d = *dashboardPage;
    // Set before any return, because the finish handler reads it to tell a normal end from a
    // worker that stopped without asking for the next measurement.
    measurementNextSeen = true;
    // Nothing that arrives from a stopped run starts it again.
    if (!measurementInProgressFlag)
        return;
    try {
        // The measurement is over, so the band goes back from "Operating" to the text that means
        // ready.
        if (d.rsbStatus() == QLatin1String("Operating"))
            d.setRsbStatusText(kConnected);
        const QDateTime now = clock().utcNow();
        // The rule is read anew for every step, so a run that follows the sun gets its window for
        // the current date and site.
        const fc::RunRule rule = ruleFromDashboard(*this, d, now);
        noWaitTimeFlag = rule.continuous;
        const fc::NextStep step = fc::nextStep(rule, now, lastEntryTaken);
        using K = fc::NextStep::Kind;

        if (step.kind == K::NoDaylight) {
            // Logged at the first day without a sunrise only; the flag stays set until a step
            // finds daylight again.
            if (!waitingForDaylight)
                fc::ErrorLog::warning(QStringLiteral("No sunrise at the site (latitude %1, longitude %2) on "
                                                     "%3 UTC: measuring resumes on the next day with a "
                                                     "sunrise")
                                          .arg(rule.site.latitude)
                                          .arg(rule.site.longitude)
                                          .arg(now.date().toString(Qt::ISODate)));
            waitingForDaylight = true;
            measurementSchedule.clear();
            scheduleIndex = 0;
            // The wait is for another look, not for a measurement: waitingForDaylight makes
            // takeScheduledMeasurement ask for the next step when the time comes.
            armWait(*this, step.target);
            d.setKx929StatusText(kWaiting);
            setHeaderStatus(kNoSunrise + fc::countdownText(fc::waitSeconds(now, step.target)));
            watchBetweenMeasurements();
            return;
        }
        waitingForDaylight = false;
        if (rule.followSun && showSunWindow(d, step.window, clock().localOffsetSeconds()))
            saveRunState();
        // Only a continuous run measures straight from here. An interval run goes through armWait
        // even for a target that is due, so that its entry is recorded in lastEntryTaken.
        if (rule.continuous && step.kind == K::MeasureNow) {
            runWaitTimer->stop();
            oneshotMeasurement();
            return;
        }
        if (!rule.continuous) {
            // Kept for the health report, which takes the interval and the end of the schedule
            // from these entries.
            measurementSchedule = step.entries;
            scheduleIndex = step.index;
        }
        setHeaderStatus(kMeasuringIn + fc::countdownText(fc::waitSeconds(now, step.target)));
        d.setKx929StatusText(kWaiting);
        armWait(*this, step.target);
        watchBetweenMeasurements();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

// commInProgressFlag is still set from the measurement, and commStatusUpdate would skip every poll
// if it were not cleared first.
void FieldConsole::watchBetweenMeasurements() {
    // The monitor keeps polling while the run waits, so a pulled cable shows before the next entry.
    commInProgressFlag = false;
    startPoll();
}

void FieldConsole::takeScheduledMeasurement() {
    if (!measurementInProgressFlag)
        return;
    if (waitingForDaylight) {
        nextMeasurementUpdate();
        return;
    }
    // A timer that ran ahead of the wall clock (or a clock set back) waits for the rest.
    if (clock().utcNow().addSecs(1) < startingTime) {
        // Up to one second early is accepted. For a target of 10:00:00, a timer ending at 09:59:59
        // goes on to measure, while one ending at 09:59:58 waits again for the same target.
        armWait(*this, startingTime);
        return;
    }
    // Stores the planned moment, not the actual one, so that nextStep can compare it with the
    // schedule. It is set before the measurement, so an entry that then fails is used up as well.
    if (!noWaitTimeFlag)
        lastEntryTaken = startingTime;
    oneshotMeasurement();
}

// Concerns the display only. Reaching the target stops the countdown but does not start the
// measurement.
void FieldConsole::dashWaitTimeUpdate(const QDateTime& startTime) {
    const QDateTime now = clock().utcNow();
    if (now >= startTime) {
        runWaitTimer->stop();
        return;
    }
    const qint64 left = fc::waitSeconds(now, startTime);
    setHeaderStatus((waitingForDaylight ? kNoSunrise : kMeasuringIn) + fc::countdownText(left));
    dashboardPage->showWaitCountdown(left);
}

void FieldConsole::oneshotMeasurement() {
    fc::DashboardPage& d = *dashboardPage;
    d.clearProgress(); // the countdown to this measurement
    try {
        const QString status = d.kx929Status();
        // "Waiting..." and "Measuring" count as connected because a running schedule leaves them
        // there. Any other text, such as an error, refuses the measurement.
        if (status != kConnected && status != kWaiting && status != kMeasuring) {
            const QString error = QStringLiteral("Error: The KX-929 is not connected.");
            fc::ErrorLog::error(error);
            updateHeaderLabel(error, true, QString());
            // The poll goes on and the run flag is left alone, so the monitor can resume a
            // scheduled run at the next good reply.
            startPoll();
            commInProgressFlag = false;
            return;
        }
        // The poll is stopped and the link marked busy before the waits below, so that no new
        // status command gets in ahead of the measurement.
        kx929ConnectionTimer->stop();
        commInProgressFlag = true;
        if (stationLink->measurementRunning()) {
            fc::ErrorLog::info(QStringLiteral("Run initiated while currently a run in progress"));
            dashStartRunBtn->setEnabled(false);
            stationLink->waitForMeasurement();
        }
        autoRunTimer->stop();
        runWaitTimer->stop();
        stationLink->waitForCommands();

        const bool withBand = dashMeasRSB_CB->isChecked();
        if (withBand && d.rsbStatus() != kConnected && d.rsbStatus() != QLatin1String("Operating")) {
            // The band's failure path: shown and logged; a scheduled run tries again at its next entry.
            const QString error = QStringLiteral("Error: The RSB is not connected.");
            fc::ErrorLog::error(error);
            updateHeaderLabel(error, true, QString());
            startPoll();
            commInProgressFlag = false;
            return;
        }

        // The handlers keep this number by value. If a notice of measurement 4 arrives when the
        // counter stands at 5, it is recognised as out of date.
        const int number = ++measurementNumber;
        // These flags belong to one measurement and are reset before the worker starts, since its
        // first notice may already test them.
        measurementNextSeen = false;
        measurementErrorSeen = false;
        measurementStopRequested = false;
        // Notices of a measurement that was stopped, or of an earlier one, change nothing any more.
        const auto stale = [this, number] { return number != measurementNumber || measurementStopRequested; };
        fc::StationLink::MeasurementHandlers handlers;
        handlers.returnResponse = [this, stale](const fc::WorkerResult& r) {
            if (stale()) {
                // After STOP an error no longer reaches the header, but it still goes to the log.
                if (r.errorFlag)
                    fc::ErrorLog::warning(QStringLiteral("After STOP: ") + r.response);
                return;
            }
            if (r.errorFlag) {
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
        // Has no check for a stopped run: data that was delivered is shown even after STOP.
        handlers.newData = [this] {
            if (updateDashGraph)
                updateDashGraph();
        };
        if (!oneShotFlag) {
            handlers.nextMeasurement = [this, stale] {
                if (!stale())
                    nextMeasurementUpdate();
            };
            // A worker that ends on an unexpected failure sends only its finish notice. Once any
            // next-measurement notice of the same run has been delivered, decide.
            handlers.finished = [this, number] {
                if (number == measurementNumber)
                    dashboardPage->clearProgress();
                stationLink->waitForMeasurement();
                QTimer::singleShot(0, this, [this, number] {
                    // A next-measurement notice means that the run went on, and an error means
                    // that the cause is already in the header. What remains is a scheduled run
                    // that would otherwise end in silence.
                    if (number != measurementNumber || measurementNextSeen || measurementErrorSeen ||
                        measurementStopRequested || !measurementInProgressFlag)
                        return;
                    updateHeaderLabel(kUnexpectedEnd, true, QString());
                });
            };
        } else {
            // A single measurement returns to the idle state here, whether it succeeded or failed.
            handlers.finished = [this] { enableStart(); };
        }

        if (withBand) {
            d.setKx929StatusText(kMeasuring);
            d.setRsbStatusText(QStringLiteral("Operating"));
            lastRunWithRSB = true;
        } else {
            d.setKx929StatusText(kMeasuring);
            lastRunWithRSB = false;
            // A measurement without the band takes the line from an unfinished band check, so its
            // interim text is removed instead of standing there throughout.
            if (d.rsbStatus() == QLatin1String("Detecting") ||
                d.rsbStatus() == QLatin1String("Checking Settings"))
                d.setRsbStatus(fc::StatusIcon::None, QString());
        }
        // The handlers are moved away here, so they must be complete by now and cannot be used
        // afterwards.
        stationLink->startMeasurement(withBand, std::move(handlers));

        dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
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

// Brings the window back to idle after a single measurement, a cancelled run or a failed start.
// The link is released first and the poll started last, when the texts and the button are in
// order.
void FieldConsole::enableStart() {
    fc::DashboardPage& d = *dashboardPage;
    commInProgressFlag = false;
    d.clearProgress();
    // Only the texts set by a run are turned back to "Connected"; an error text stays visible.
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
    startPoll();
}

void FieldConsole::cancelSerDirectRun() {
    dashStartRunBtn->setEnabled(false);
    // Set before the worker is told to stop, so that notices arriving during the stop already
    // count as out of date and cannot plan another measurement.
    measurementStopRequested = true;
    stationLink->stopMeasurement();
    autoRunTimer->stop();
    runWaitTimer->stop();
    measurementSchedule.clear();
    lastEntryTaken = QDateTime();
    waitingForDaylight = false;
    dashboardPage->setRunInputsEnabled(true);
    setHeaderStatus(kWelcomeStatus);
    // Cleared before saveRunState, so that the stopped run is not saved as one still in progress.
    measurementInProgressFlag = false;
    saveRunState();
    startPoll();
    enableStart();
}

// Gives up a restored run that has not started yet, so there is no worker or wait to stop. Both
// flags are cleared before saving, and the button stays disabled until a later status update
// enables it.
void FieldConsole::clearPreviousRun() {
    measurementInProgressFlag = false;
    restartMeasurementsFlag = false;
    dashStartRunBtn->setEnabled(false);
    dashStartRunBtn->setText(QStringLiteral("MEASURE"));
    setRunButtonAction(RunButtonAction::Start);
    dashboardPage->setRunInputsEnabled(true);
    setHeaderStatus(kWelcomeStatus);
    saveRunState();
}
