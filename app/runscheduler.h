// The run scheduler: MEASURE, the waits between measurements, and starting and ending measurements.
// Which moment comes next is decided by the schedule rules (logic/schedule.h); the scheduler reads
// the dashboard into a rule and carries the decision out.
//
// The window keeps the run's named flags, the schedule, the timers and the dashboard widgets; the
// scheduler keeps what only it needs (which measurement is current and what it has reported, the
// entry taken last, the wait for daylight, the button's click action) and the daily summaries. It meets the
// connection monitor only through the window's operations (`startPoll`, `nextMeasurementUpdate`, ...).
#pragma once

#include "base/runstate.h"
#include "logic/summariser.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class FieldConsole;

namespace fc {

// What a press on MEASURE does; the button's text tells the operator the same.
enum class RunButtonAction { Start, Cancel, ClearPrevious };

class RunScheduler : public QObject {
public:
    explicit RunScheduler(FieldConsole& window);

    void startMeasurement();
    void nextMeasurementUpdate();
    void oneshotMeasurement();
    void dashWaitTimeUpdate(const QDateTime& startTime);
    // autoRunTimer's timeout: the armed entry, or the daily look for a sunrise.
    void takeScheduledMeasurement();
    void enableStart();
    void cancelSerDirectRun();
    void clearPreviousRun();

    void setRunButtonAction(RunButtonAction action) { runButtonAction_ = action; }
    // The one click handler of MEASURE: start, stop or abandon, as the button's state says.
    void runButtonClicked();

    // The run state as it stands, start and end in UTC; written whenever a run starts, stops or
    // changes its window, so a restart after a power cut resumes it.
    RunState runStateNow() const;
    void saveRunState();

    // A scheduled run is on (started or resumed, not yet ended), and whether it waits for a day
    // with a sunrise.
    bool scheduledRunOn() const;
    bool waitingForDaylight() const { return waitingForDaylight_; }

    // Each measurement is checked and summarised as soon as its files are written; its result is what
    // the measurement counts as when it ends.
    Summariser& summariser() { return summariser_; }

private:
    // While a scheduled run waits, the monitor polls.
    void watchBetweenMeasurements();
    void armWait(const QDateTime& target);
    // Tells the window how measurement `number` ended, once.
    void measurementEnded(int number);

    FieldConsole& w_;
    RunButtonAction runButtonAction_ = RunButtonAction::Start;
    // What the current measurement has reported so far; a scheduled measurement that ends with
    // neither a next-measurement notice nor an error is treated as failed.
    int measurementNumber_ = 0;
    bool measurementNextSeen_ = false;
    bool measurementErrorSeen_ = false;
    bool measurementStopRequested_ = false;
    // The summary's result ("good", "suspect", "bad") once the measurement has written its file.
    std::optional<QString> measurementResult_;
    // The entry measured last (so none is measured twice) and whether the run waits for a day with a
    // sunrise.
    QDateTime lastEntryTaken_;
    bool waitingForDaylight_ = false;
    Summariser summariser_;
};

} // namespace fc
