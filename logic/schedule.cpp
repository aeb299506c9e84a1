/*
 * Works out when a run measures next, from its rule, the current moment and the last entry taken.
 * nextStep goes through neighbouring days, asks windowOfDay for each day's window and, in schedule
 * mode, windowEntries for the moments in it, which stepsBetween lays out. The wait functions then
 * turn a target into a timer delay or a countdown number. No state is kept between calls, so the
 * caller has to pass lastTaken back in.
 */
#include "logic/schedule.h"

#include "base/failure.h"
#include "logic/timefields.h"

#include <algorithm>

namespace fc {

bool isContinuousInterval(const QString& intervalText) {
    return intervalText == QLatin1String("00:00") || intervalText == kTimePlaceholder;
}

qint64 intervalSeconds(const QString& intervalText) {
    const TimeOfDay t = readTimeField(intervalText);
    return qint64(t.minutesOfDay()) * 60;
}

Schedule stepsBetween(const QDateTime& start, const QDateTime& end, qint64 stepSeconds, bool includeEnd) {
    // A step of zero or less would never move t past the end, and the loop below would not finish.
    if (stepSeconds <= 0)
        throw ValueError(QStringLiteral("the interval between measurements must be longer than zero"));
    Schedule list;
    // From 10:00 to 10:30 in steps of 600 seconds this gives four moments, or three without the
    // end. A start after the end gives an empty list.
    for (QDateTime t = start; includeEnd ? t <= end : t < end; t = t.addSecs(stepSeconds))
        list.append(t);
    return list;
}

qint64 waitSeconds(const QDateTime& now, const QDateTime& target) {
    const qint64 ms = now.msecsTo(target);
    // Rounds down: 1999 ms ahead counts as 1 second.
    return ms > 0 ? ms / 1000 : 0;
}

std::chrono::milliseconds waitUntil(const QDateTime& now, const QDateTime& target) {
    return std::chrono::milliseconds(std::max<qint64>(now.msecsTo(target), 0));
}

QString countdownText(qint64 seconds) {
    const qint64 s = std::max<qint64>(seconds, 0);
    // 90061 seconds read "25:01:01"; only minutes and seconds wrap at 60.
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

QDateTime toWholeMinute(const QDateTime& utc) {
    const QDateTime u = utc.toUTC();
    return QDateTime(u.date(), QTime(u.time().hour(), u.time().minute()), Qt::UTC);
}

std::optional<SunWindow> windowOfDay(const RunRule& rule, const QDate& day) {
    if (rule.followSun) {
        const std::optional<SunTimes> daylight = daylightOf(day, rule.site);
        if (!daylight)
            return std::nullopt;
        SunWindow w{toWholeMinute(daylight->sunrise), toWholeMinute(daylight->sunset)};
        if (w.end <= w.start)
            return std::nullopt; // a day whose daylight is shorter than a minute
        return w;
    }
    const QDateTime start(day, rule.start, Qt::UTC);
    QDateTime end(day, rule.end, Qt::UTC);
    // 22:00 to 04:00 ends on the next day, and equal times give a full 24 hours.
    if (end <= start)
        end = end.addDays(1);
    return SunWindow{start, end};
}

Schedule windowEntries(const RunRule& rule, const SunWindow& window) {
    if (rule.followSun)
        return stepsBetween(window.start, window.end, rule.stepSeconds, rule.sunsetEntry);
    // Starting at 22:00 in steps of 50 minutes, the first part gives 22:00, 22:50 and 23:40, then
    // the grid restarts at 00:00 and 00:50 instead of going on at 00:30.
    if (rule.splitAtMidnight && window.end.date() > window.start.date()) {
        const QDateTime midnight(window.end.date(), QTime(0, 0), Qt::UTC);
        Schedule list = stepsBetween(window.start, midnight.addSecs(-60), rule.stepSeconds, false);
        list += stepsBetween(midnight, window.end, rule.stepSeconds);
        return list;
    }
    return stepsBetween(window.start, window.end, rule.stepSeconds);
}

namespace {
// Days looked at from yesterday on: a window of yesterday may still be open, a far-east daylight of
// the day after tomorrow may begin tomorrow.
constexpr int kFirstDay = -1;
constexpr int kLastDay = 2;
} // namespace

NextStep nextStep(const RunRule& rule, const QDateTime& now, const QDateTime& lastTaken) {
    const QDate today = now.toUTC().date();
    // Earlier windows come first: at 01:00 with a 22:00 to 04:00 rule, yesterday's window is still
    // open and is chosen before today's.
    for (int d = kFirstDay; d <= kLastDay; ++d) {
        const std::optional<SunWindow> window = windowOfDay(rule, today.addDays(d));
        // A window that ends exactly now stays in play, since its last entry may be due at this
        // moment.
        if (!window || window->end < now)
            continue;
        NextStep step;
        step.window = *window;
        if (rule.continuous) {
            if (window->end == now)
                continue; // the end itself is outside
            step.kind = window->start <= now ? NextStep::Kind::MeasureNow : NextStep::Kind::Wait;
            step.target = window->start <= now ? now : window->start;
            return step;
        }
        // Throws ValueError when stepSeconds is not positive, so a schedule rule needs its step
        // set; the continuous branch above does not use it.
        step.entries = windowEntries(rule, *window);
        for (int i = 0; i < step.entries.size(); ++i) {
            const QDateTime& entry = step.entries.at(i);
            // Comparing with lastTaken keeps an entry from being chosen twice when the timer fires
            // a little early. If no entry is left, the search moves to the next day's window.
            if (entry < now || (lastTaken.isValid() && entry <= lastTaken))
                continue;
            step.index = i;
            step.target = entry;
            step.kind = entry <= now ? NextStep::Kind::MeasureNow : NextStep::Kind::Wait;
            return step;
        }
    }
    // Only a site in polar day or night has no window within reach: look again tomorrow.
    NextStep none;
    none.kind = NextStep::Kind::NoDaylight;
    none.target = QDateTime(today.addDays(1), QTime(0, 0), Qt::UTC);
    return none;
}

} // namespace fc
