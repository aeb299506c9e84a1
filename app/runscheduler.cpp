/*
 * Runs the dashboard's measurements, singly or by a schedule. A scheduled run is a loop:
 * nextMeasurementUpdate works out the next step and arms the wait, takeScheduledMeasurement checks
 * the clock when the wait is over, and oneshotMeasurement starts the worker, whose
 * next-measurement notice leads back to nextMeasurementUpdate. The window's
 * measurementInProgressFlag keeps the loop alive. A measurement number and a few flags tell
 * current notices from late ones. The timers, inputs and run flags live in the window, so the
 * order in which they are set here matters to its other parts.
 */
#include "app/runscheduler.h"

#include "app/fieldconsole.h"
#include "base/clock.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "base/timing.h"
#include "dashboard/dashboardpage.h"
#include "instrument/stationlink.h"
#include "logic/measurementfailure.h"
#include "logic/monitor_rules.h"
#include "logic/schedule.h"
#include "logic/sunrise_sunset.h"
#include "logic/timefields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <chrono>

namespace {
// kWaiting and kMeasuring are also compared as state: oneshotMeasurement and enableStart recognise
// a run's own status by these exact texts.
const QString kWaiting = QStringLiteral("Waiting...");
const QString kMeasuring = QStringLiteral("Measuring");
const QString kMeasuringIn = QStringLiteral("Measuring in ");
const QString kNoSunrise = QStringLiteral("No sunrise at the site today; looking again in ");

// The dashboard's run inputs as a rule; throws ValueError for a field or a site that does not read.
fc::RunRule ruleFromDashboard(const FieldConsole& w, const fc::DashboardPage& d, const QDateTime& now) {
    fc::RunRule rule;
    const QString interval = w.measIntervalLE->text();
    rule.continuous = fc::isContinuousInterval(interval);
    // A continuous run has no step, so stepSeconds keeps its default and must not be used for one.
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
        // The fields hold only a time of day. They are placed on now's UTC date for the
        // conversion, and only the time is kept.
        rule.start = fc::fieldMomentUtc(w.startTimeDashLE->text(), now.date(), utc, offset).time();
        rule.end = fc::fieldMomentUtc(w.endTimeDashLE->text(), now.date(), utc, offset).time();
    }
    rule.splitAtMidnight = fc::textTransfer();
    rule.sunsetEntry = !fc::textTransfer();
    return rule;
}

// Writes a sun window into the start and end fields, in the zone they show (local time is UTC plus
// `offset` seconds). True when they changed.
bool showSunWindow(FieldConsole& w, const fc::SunWindow& window, int offset) {
    // Comparing the formatted texts lets the caller save the run state only when the fields really
    // change.
    const bool utc = w.dashboardPage->fieldsShowUtc();
    const QString start = fc::fieldTextFor(window.start, utc, offset);
    const QString end = fc::fieldTextFor(window.end, utc, offset);
    if (w.startTimeDashLE->text() == start && w.endTimeDashLE->text() == end)
        return false;
    w.startTimeDashLE->setText(start);
    w.endTimeDashLE->setText(end);
    return true;
}
} // namespace

namespace fc {

RunScheduler::RunScheduler(FieldConsole& window) : w_(window), summariser_(window.programDir) {}

// Sets up one wait with two timers: autoRunTimer for the moment itself and runWaitTimer for the
// countdown on screen. Both are worked out from a single reading of the clock. startingTime is
// kept because takeScheduledMeasurement checks it before it measures.
void RunScheduler::armWait(const QDateTime& target) {
    const QDateTime now = w_.clock().utcNow();
    w_.autoRunTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire minutes early
    w_.autoRunTimer->start(waitUntil(now, target));
    w_.startingTime = target;
    w_.runWaitTimer->start(kSecondTick);
    w_.dashboardPage->showWaitCountdown(waitSeconds(now, target));
}

void RunScheduler::startMeasurement() {
    DashboardPage& d = *w_.dashboardPage;
    try {
        d.setRunInputsEnabled(false);
        w_.dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
        // The button stays disabled while the start is worked out, so a second click cannot cut
        // in. For a measurement that starts at once, oneshotMeasurement enables it again.
        w_.dashStartRunBtn->setEnabled(false);
        if (!w_.dashMeasIntvlToggle_CB->isChecked()) {
            // This has to be set before the call, which picks the handlers for the end of the
            // measurement by it.
            w_.oneShotFlag = true;
            oneshotMeasurement();
            return;
        }
        // Read once here so that a field that does not read fails the start, not the first wait.
        const RunRule rule = ruleFromDashboard(w_, d, w_.clock().utcNow());
        w_.noWaitTimeFlag = rule.continuous;
        w_.measurementSchedule.clear();
        w_.scheduleIndex = 0;
        // A null time means that this run has not taken an entry yet.
        lastEntryTaken_ = QDateTime();
        // Set before nextMeasurementUpdate, which returns without doing anything while the flag is
        // false. The state is saved before the first wait too, so that a program that ends during
        // it finds the run at its next start.
        w_.measurementInProgressFlag = true;
        w_.oneShotFlag = false;
        saveRunState();
        nextMeasurementUpdate();
    } catch (const std::exception& e) {
        w_.reportFailure(e);
        enableStart();
    }
}

void RunScheduler::nextMeasurementUpdate() {
    DashboardPage& d = *w_.dashboardPage;
    // Set even when the call then returns, because it records that the worker's notice arrived.
    // The check queued by the finished handler relies on it.
    measurementNextSeen_ = true;
    // Nothing that arrives from a stopped run starts it again.
    if (!w_.measurementInProgressFlag)
        return;
    try {
        if (d.rsbStatus() == QLatin1String("Operating"))
            d.setRsbStatusText(fc::kConnectedStatus);
        const QDateTime now = w_.clock().utcNow();
        // The rule is built afresh at each step, since it depends on the current date and the site
        // settings. lastEntryTaken_ tells nextStep which entry has already been used.
        const RunRule rule = ruleFromDashboard(w_, d, now);
        w_.noWaitTimeFlag = rule.continuous;
        const NextStep step = nextStep(rule, now, lastEntryTaken_);
        using K = NextStep::Kind;

        if (step.kind == K::NoDaylight) {
            // The warning is logged once per dark spell: the flag stays set from one look to the
            // next until a step with daylight clears it.
            if (!waitingForDaylight_)
                ErrorLog::warning(QStringLiteral("No sunrise at the site (latitude %1, longitude %2) on "
                                                 "%3 UTC: measuring resumes on the next day with a "
                                                 "sunrise")
                                      .arg(rule.site.latitude)
                                      .arg(rule.site.longitude)
                                      .arg(now.date().toString(Qt::ISODate)));
            waitingForDaylight_ = true;
            w_.measurementSchedule.clear();
            w_.scheduleIndex = 0;
            // This wait ends in another look and not in a measurement, because
            // takeScheduledMeasurement finds waitingForDaylight_ set.
            armWait(step.target);
            d.setKx929StatusText(kWaiting);
            w_.setHeaderStatus(kNoSunrise + countdownText(waitSeconds(now, step.target)));
            watchBetweenMeasurements();
            return;
        }
        waitingForDaylight_ = false;
        // The start and end fields are part of the run state, so new sun times are saved with it.
        if (rule.followSun && showSunWindow(w_, step.window, w_.clock().localOffsetSeconds()))
            saveRunState();
        // A continuous run that may measure now skips the wait altogether. One that may not goes
        // on to the wait below, with no entries to list.
        if (rule.continuous && step.kind == K::MeasureNow) {
            w_.runWaitTimer->stop();
            oneshotMeasurement();
            return;
        }
        if (!rule.continuous) {
            w_.measurementSchedule = step.entries;
            w_.scheduleIndex = step.index;
        }
        w_.setHeaderStatus(kMeasuringIn + countdownText(waitSeconds(now, step.target)));
        d.setKx929StatusText(kWaiting);
        armWait(step.target);
        watchBetweenMeasurements();
    } catch (const std::exception& e) {
        w_.reportFailure(e);
    }
}

void RunScheduler::watchBetweenMeasurements() {
    // The monitor keeps polling while the run waits, so a pulled cable shows before the next entry.
    w_.commInProgressFlag = false;
    w_.startPoll();
}

// Decides what the end of a wait leads to: nothing for a stopped run, another look for the sun,
// the rest of the wait if it is too early, or the measurement.
void RunScheduler::takeScheduledMeasurement() {
    if (!w_.measurementInProgressFlag)
        return;
    if (waitingForDaylight_) {
        nextMeasurementUpdate();
        return;
    }
    // An entry never starts before its moment: a timer that ran ahead of the wall clock (or a clock
    // set back) waits for the rest, however little.
    if (w_.clock().utcNow() < w_.startingTime) {
        // For an entry at 12:00:00 with the clock at 11:59:58, the wait is armed again for the
        // remaining 2 s.
        armWait(w_.startingTime);
        return;
    }
    // The entry counts as taken before the connection checks in oneshotMeasurement, so one that
    // fails there is used up as well. Continuous runs have no entries and leave the time null.
    if (!w_.noWaitTimeFlag)
        lastEntryTaken_ = w_.startingTime;
    oneshotMeasurement();
}

// Refreshes the countdown from the clock instead of counting ticks down, so a late or lost tick
// does not make it drift. It stops its own timer once the moment has come.
void RunScheduler::dashWaitTimeUpdate(const QDateTime& startTime) {
    const QDateTime now = w_.clock().utcNow();
    if (now >= startTime) {
        w_.runWaitTimer->stop();
        return;
    }
    const qint64 left = waitSeconds(now, startTime);
    w_.setHeaderStatus((waitingForDaylight_ ? kNoSunrise : kMeasuringIn) + countdownText(left));
    w_.dashboardPage->showWaitCountdown(left);
}

// Starts one measurement, for a single run or for an entry of a schedule. It checks the
// connections, quiets everything else that uses the station link, sets up handlers bound to this
// measurement's number and then hands over to the worker. The results come back later through
// those handlers.
void RunScheduler::oneshotMeasurement() {
    DashboardPage& d = *w_.dashboardPage;
    d.clearProgress(); // the countdown to this measurement
    try {
        const QString status = d.kx929Status();
        // A run overwrites the connected text with its own waiting and measuring texts, so these
        // count as connected too.
        if (status != fc::kConnectedStatus && status != kWaiting && status != kMeasuring) {
            const QString error = QStringLiteral("Error: The KX-929 is not connected.");
            ErrorLog::error(error);
            w_.updateHeaderLabel(error, true, QString());
            w_.startPoll();
            w_.commInProgressFlag = false;
            return;
        }
        // Polling stops and the link is marked busy before the waits below, so that no new poll is
        // started while they last.
        w_.kx929ConnectionTimer->stop();
        w_.commInProgressFlag = true;
        // Two measurements must not overlap. The earlier worker is waited for, with the button
        // disabled meanwhile.
        if (w_.stationLink->measurementRunning()) {
            ErrorLog::info(QStringLiteral("Run initiated while currently a run in progress"));
            w_.dashStartRunBtn->setEnabled(false);
            w_.stationLink->waitForMeasurement();
        }
        // A wait still armed would otherwise start a second measurement during this one.
        w_.autoRunTimer->stop();
        w_.runWaitTimer->stop();
        w_.stationLink->waitForCommands();

        const bool withBand = w_.dashMeasRSB_CB->isChecked();
        if (withBand && d.rsbStatus() != fc::kConnectedStatus &&
            d.rsbStatus() != QLatin1String("Operating")) {
            // The band's failure path: shown and logged; a scheduled run tries again at its next entry.
            const QString error = QStringLiteral("Error: The RSB is not connected.");
            ErrorLog::error(error);
            w_.updateHeaderLabel(error, true, QString());
            w_.startPoll();
            w_.commInProgressFlag = false;
            return;
        }

        // Each handler keeps a copy of this number. Once measurement 8 has begun, a late notice
        // from 7 finds 7 != 8 and is dropped or handled in part.
        const int number = ++measurementNumber_;
        measurementNextSeen_ = false;
        measurementErrorSeen_ = false;
        measurementStopRequested_ = false;
        measurementResult_.reset();
        // Notices of a measurement that was stopped, or of an earlier one, change nothing any more.
        const auto stale = [this, number] {
            return number != measurementNumber_ || measurementStopRequested_;
        };
        StationLink::MeasurementHandlers handlers;
        handlers.returnResponse = [this, stale](const WorkerResult& r) {
            if (stale()) {
                // After a stop the header already shows the idle text, so a late error goes to the
                // log only.
                if (r.errorFlag)
                    ErrorLog::warning(QStringLiteral("After STOP: ") + r.response);
                return;
            }
            if (r.errorFlag) {
                // From here on progress steps are hidden, new data no longer clears the last
                // failure, and the finish check does not report a second error.
                measurementErrorSeen_ = true;
                w_.dashboardPage->clearProgress();
            }
            w_.updateHeaderLabel(r.response, r.errorFlag, r.detailedResponse);
        };
        // After a failure or STOP the worker may still park the band: its steps no longer show.
        handlers.progress = [this, number](int percent, const QString& step) {
            if (number == measurementNumber_ && !measurementErrorSeen_ && !measurementStopRequested_)
                w_.dashboardPage->updateProgressWheel(percent, step);
        };
        // What a measurement wrote is summarised even when it was stopped afterwards: the file stays.
        handlers.filesWritten = [this, number](const QString& path, const QVector<int>& peaks) {
            const summary::Row row =
                summariser_.measurementWritten(path, std::vector<int>(peaks.begin(), peaks.end()));
            // The file of an earlier measurement is still summarised, but its result must not be
            // taken for the current one's.
            if (number == measurementNumber_)
                measurementResult_ = quality::resultName(row.result);
        };
        handlers.newData = [this, number] {
            // A good measurement replaces the last failure on the dashboard.
            if (number == measurementNumber_ && !measurementErrorSeen_)
                w_.dashboardPage->showLastFailure(QString());
            // The graph is redrawn for late data as well, if a redraw function has been set.
            if (w_.updateDashGraph)
                w_.updateDashGraph();
        };
        // A scheduled run goes on by its next-measurement notice, while a single one is over when
        // its worker finishes.
        if (!w_.oneShotFlag) {
            handlers.nextMeasurement = [this, stale] {
                if (!stale())
                    nextMeasurementUpdate();
            };
            // A worker that ends on an unexpected failure sends only its finish notice. Once any
            // next-measurement notice of the same run has been delivered, decide.
            handlers.finished = [this, number] {
                // Comes first so that the result is reported before anything can start the next
                // measurement and raise the number.
                measurementEnded(number);
                if (number == measurementNumber_)
                    w_.dashboardPage->clearProgress();
                w_.stationLink->waitForMeasurement();
                // A zero timer runs from the event loop, after this handler has returned, so a
                // next-measurement notice already waiting there can set measurementNextSeen_
                // first. The header reports an unexpected end only if no notice, error, stop or
                // newer measurement explains the finish.
                QTimer::singleShot(0, this, [this, number] {
                    if (number != measurementNumber_ || measurementNextSeen_ || measurementErrorSeen_ ||
                        measurementStopRequested_ || !w_.measurementInProgressFlag)
                        return;
                    w_.updateHeaderLabel(kUnexpectedEnd, true, QString());
                });
            };
        } else {
            handlers.finished = [this, number] {
                measurementEnded(number);
                enableStart();
            };
        }

        if (withBand) {
            d.setKx929StatusText(kMeasuring);
            // nextMeasurementUpdate and enableStart turn this text back into the connected one.
            d.setRsbStatusText(QStringLiteral("Operating"));
            w_.lastRunWithRSB = true;
        } else {
            d.setKx929StatusText(kMeasuring);
            w_.lastRunWithRSB = false;
            // The poll was stopped above, so a check of the band that was still under way is
            // blanked instead of left showing.
            if (d.rsbStatus() == QLatin1String("Detecting") ||
                d.rsbStatus() == QLatin1String("Checking Settings"))
                d.setRsbStatus(StatusIcon::None, QString());
        }
        // Announced before the worker starts, so that the window hears of the start before any
        // handler can report the end.
        w_.measurementStarting();
        w_.stationLink->startMeasurement(withBand, std::move(handlers));

        // Done only once the worker has been started. If the start throws, the catch block puts
        // the button back to MEASURE instead.
        w_.dashStartRunBtn->setText(QStringLiteral("STOP"));
        setRunButtonAction(RunButtonAction::Cancel);
        w_.dashStartRunBtn->setEnabled(true);
        d.setRunInputsEnabled(false);
    } catch (const std::exception& e) {
        w_.dashStartRunBtn->setText(QStringLiteral("MEASURE"));
        setRunButtonAction(RunButtonAction::Start);
        w_.updateDashStartRunBtnEnabledStatus();
        d.clearMoreInfoLink();
        w_.reportFailure(e);
        w_.kx929ConnectionTimer->stop();
    }
}

// Returns the dashboard to idle after a single measurement, a stop or a failed start. Only the
// run's own status texts become connected again, so a status that reports a lost instrument stays
// as it is.
void RunScheduler::enableStart() {
    DashboardPage& d = *w_.dashboardPage;
    w_.commInProgressFlag = false;
    d.clearProgress();
    if (d.kx929Status() == kMeasuring || d.kx929Status() == kWaiting) {
        d.setKx929StatusText(fc::kConnectedStatus);
        d.clearMoreInfoLink();
    }
    if (d.rsbStatus() == QLatin1String("Operating"))
        d.setRsbStatusText(fc::kConnectedStatus);
    w_.dashStartRunBtn->setText(QStringLiteral("MEASURE"));
    setRunButtonAction(RunButtonAction::Start);
    w_.updateDashStartRunBtnEnabledStatus();
    d.setRunInputsEnabled(true);
    w_.setHeaderStatus(FieldConsole::kWelcomeStatus);
    // Comes after the busy flag has been cleared and the statuses reset, so that polling resumes
    // from the idle state.
    w_.startPoll();
}

void RunScheduler::cancelSerDirectRun() {
    w_.dashStartRunBtn->setEnabled(false);
    // Set before the worker is told to stop, so that anything it sends while stopping already
    // counts as stale and cannot lead to another entry.
    measurementStopRequested_ = true;
    w_.stationLink->stopMeasurement();
    w_.autoRunTimer->stop();
    w_.runWaitTimer->stop();
    w_.measurementSchedule.clear();
    lastEntryTaken_ = QDateTime();
    waitingForDaylight_ = false;
    w_.dashboardPage->setRunInputsEnabled(true);
    w_.setHeaderStatus(FieldConsole::kWelcomeStatus);
    // Cleared before saveRunState, which writes this flag to the file.
    w_.measurementInProgressFlag = false;
    saveRunState();
    w_.startPoll();
    enableStart();
}

void RunScheduler::clearPreviousRun() {
    // Both flags feed measurementInProgress in runStateNow. With both cleared, the state saved
    // below holds no run to resume.
    w_.measurementInProgressFlag = false;
    w_.restartMeasurementsFlag = false;
    w_.dashStartRunBtn->setEnabled(false);
    w_.dashStartRunBtn->setText(QStringLiteral("MEASURE"));
    setRunButtonAction(RunButtonAction::Start);
    w_.dashboardPage->setRunInputsEnabled(true);
    w_.setHeaderStatus(FieldConsole::kWelcomeStatus);
    saveRunState();
}

// One button serves three purposes, and runButtonAction_ says which. startMeasurement catches its
// own failures, while the other two run under the window's guarded.
void RunScheduler::runButtonClicked() {
    switch (runButtonAction_) {
    case RunButtonAction::Start:
        startMeasurement();
        break;
    case RunButtonAction::Cancel:
        w_.guarded([this] { cancelSerDirectRun(); });
        break;
    case RunButtonAction::ClearPrevious:
        w_.guarded([this] { clearPreviousRun(); });
        break;
    }
}

void RunScheduler::saveRunState() {
    // runStateNow reads the dashboard's fields, so nothing can be saved before they are built.
    if (!w_.mainScreenBuilt || !w_.dashboardPage)
        return;
    try {
        writeRunState(w_.programDir, runStateNow());
    } catch (const std::exception& e) {
        // A failed save is logged and does not stop the run.
        ErrorLog::error(errorText(e));
    }
}

RunState RunScheduler::runStateNow() const {
    // Fields shown in local time are written in UTC, as the switch back would show them.
    const bool utc = w_.dashboardPage->fieldsShowUtc();
    const int offset = w_.clock().localOffsetSeconds();
    const auto inUtc = [utc, offset](const QString& text) {
        const std::optional<TimeOfDay> t = parseTimeField(text);
        // With an offset of 7200 s, a local 14:00 is shifted by -7200 s and saved as 12:00. Text
        // that does not parse as a time is saved unchanged.
        return utc || !t ? text : shiftTimeText(*t, -offset);
    };
    RunState state;
    // A run restored at start-up that has not been resumed yet is still a run to resume next time.
    state.measurementInProgress =
        w_.measurementInProgressFlag ||
        (w_.restartMeasurementsFlag && w_.dashStartRunBtn->text() == QLatin1String("STOP"));
    state.startTime = inUtc(w_.startTimeDashLE->text());
    state.endTime = inUtc(w_.endTimeDashLE->text());
    state.intervalTime = w_.measIntervalLE->text();
    state.useRSB = w_.dashMeasRSB_CB->isChecked();
    state.sunset = w_.dashMeasSunsetToggle_CB->isChecked();
    state.datetime = runStateTimeText(w_.clock().utcNow());
    return state;
}

void RunScheduler::measurementEnded(int number) {
    // A late finish of an earlier worker must not report the current measurement's result.
    if (number != measurementNumber_)
        return;
    // A stopped measurement is no result; what it wrote before the stop still goes up. One that wrote
    // its file counts as its summary says, even when a later step failed; one that wrote none failed.
    w_.measurementEnded(measurementStopRequested_ ? QString()
                        : measurementResult_      ? *measurementResult_
                                                  : QStringLiteral("failed"));
}

bool RunScheduler::scheduledRunOn() const {
    // The Cancel action covers the waits between entries as well as the measurements, and
    // oneShotFlag rules out a single measurement.
    return runButtonAction_ == RunButtonAction::Cancel && !w_.oneShotFlag;
}

} // namespace fc
