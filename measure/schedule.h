// The arithmetic of scheduled runs: measuring windows, the day's list of measurement moments, the
// wait until a moment and which moment comes next. All moments are UTC.
#pragma once

#include "measure/sunrise_sunset.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace fc {

using Schedule = QList<QDateTime>;

inline constexpr std::chrono::seconds kDay{24 * 60 * 60};

// An interval of "00:00" or the placeholder means measuring back to back.
bool isContinuousInterval(const QString& intervalText);

// The interval field as seconds; throws ValueError when it does not read as numbers.
qint64 intervalSeconds(const QString& intervalText);

// The moments start, start + step, ... that are not later than `end` (or earlier than it when
// `includeEnd` is false).
Schedule stepsBetween(const QDateTime& start, const QDateTime& end, qint64 stepSeconds,
                      bool includeEnd = true);

// The list of a new scheduled run. `start` and `end` are today's moments of the two fields. A
// window whose end is not after its start runs across midnight: before its end it began
// yesterday, otherwise it ends tomorrow.
Schedule buildSchedule(QDateTime start, QDateTime end, qint64 stepSeconds, const QDateTime& now);

// The text-transfer build splits a window across midnight at midnight instead.
Schedule buildScheduleSplitAtMidnight(const QDateTime& start, const QDateTime& end, qint64 stepSeconds,
                                      const QDateTime& now);

// Whole seconds from `now` to `target`, modulo one day: a past target is taken at the same time of
// day tomorrow, a target less than a second ahead gives 0.
qint64 waitSeconds(const QDateTime& now, const QDateTime& target);

// "%H:%M:%S" of a number of seconds within one day.
QString countdownText(qint64 seconds);

// Index of the first entry at or after `now`; none when `now` is later than the last entry
// (the list must move to the next day).
std::optional<int> nextScheduleIndex(const Schedule& schedule, const QDateTime& now);

// What a continuous run does at `now` for today's window.
enum class ContinuousStep {
    WaitForStart,        // before a same-day window: wait for its start
    MeasureNow,          // inside the window
    WaitForNextWindow,   // after a same-day window: tomorrow's start (or sunrise)
    WaitForTodaysWindow, // between the end and the start of a window across midnight
};
ContinuousStep continuousStep(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// The window of the next day of a schedule that follows sunrise and sunset: from today's sunrise to
// tomorrow's sunset when today's sunset comes earlier in the UTC day than its sunrise, else
// tomorrow's sunrise to tomorrow's sunset. Moments are cut to whole minutes, as the fields show them.
struct SunWindow {
    QDateTime start;
    QDateTime end;
};
SunWindow nextSunWindow(const SunTimes& today, const SunTimes& tomorrow);

// The text-transfer build always takes tomorrow's pair; a sunset earlier in the UTC day than the
// sunrise is taken on the day after.
SunWindow nextSunWindowTomorrowOnly(const SunTimes& tomorrow);

// A moment cut to its hour and minute.
QDateTime toWholeMinute(const QDateTime& utc);

// Every entry one day later.
Schedule movedOneDay(const Schedule& schedule);

} // namespace fc
