// The arithmetic of scheduled runs: measuring windows, the day's list of measurement moments, the
// wait until a moment and which moment comes next. All moments are UTC.
#pragma once

#include "base/clock.h"
#include "logic/sunrise_sunset.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace fc {

using Schedule = QList<QDateTime>;

inline constexpr std::chrono::seconds kDay{kSecondsPerDay};

// An interval of "00:00" or the placeholder means measuring back to back.
bool isContinuousInterval(const QString& intervalText);

// The interval field as seconds; throws ValueError when it does not read as numbers.
qint64 intervalSeconds(const QString& intervalText);

// The moments start, start + step, ... that are not later than `end` (or earlier than it when
// `includeEnd` is false).
Schedule stepsBetween(const QDateTime& start, const QDateTime& end, qint64 stepSeconds,
                      bool includeEnd = true);

// Whole seconds from `now` to `target`; 0 for a target less than a second ahead or gone (never the
// same time tomorrow: the rules below always name a moment at or after now).
qint64 waitSeconds(const QDateTime& now, const QDateTime& target);

// The timer's wait from `now` to `target`, to the millisecond: a wait rounded to whole seconds would
// end up to a second before the moment. Zero for a moment reached or gone.
std::chrono::milliseconds waitUntil(const QDateTime& now, const QDateTime& target);

// "%H:%M:%S" of a number of seconds; the hours go past 24 for a wait of more than a day.
QString countdownText(qint64 seconds);

// A moment cut to its hour and minute.
QDateTime toWholeMinute(const QDateTime& utc);

struct SunWindow {
    QDateTime start;
    QDateTime end;
};

// What a scheduled run is asked to do, read from the dashboard once per decision.
struct RunRule {
    bool continuous = false;      // measure back to back inside the window
    bool followSun = false;       // the window is the site's daylight, not the two fields
    QTime start;                  // the fields' times of day in UTC (unused when following the sun)
    QTime end;                    // end not after start: the window runs across midnight
    qint64 stepSeconds = 0;       // schedule mode
    Site site;                    // when following the sun
    bool splitAtMidnight = false; // text-transfer build: the grid starts again at 00:00
    bool sunsetEntry = true;      // text-transfer build: no entry exactly at sunset
};

// The window that belongs to UTC day `day`: the fields' times on that day (ending the next day
// across midnight, a whole day when they are equal), or the daylight around that day's solar noon
// cut to whole minutes as the fields show it. None on a day without sunrise or sunset.
std::optional<SunWindow> windowOfDay(const RunRule& rule, const QDate& day);

// The measurement moments of one window of a schedule-mode run.
Schedule windowEntries(const RunRule& rule, const SunWindow& window);

// What to do next at `now`. `lastTaken` is the entry measured last (invalid when none), so an entry
// shared by two windows or reached again by a timer that fired early is measured once.
struct NextStep {
    enum class Kind {
        MeasureNow, // inside a continuous window, or a schedule entry at or before now
        Wait,       // until `target`
        NoDaylight, // no sunrise within reach: look again at `target`
    };
    Kind kind = Kind::Wait;
    QDateTime target;
    SunWindow window; // the window `target` belongs to
    Schedule entries; // schedule mode: the entries of that window
    int index = 0;    // and which of them is next
};
NextStep nextStep(const RunRule& rule, const QDateTime& now, const QDateTime& lastTaken = {});

} // namespace fc
