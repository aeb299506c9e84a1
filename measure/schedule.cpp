/*
 * Works out when measurements happen, using only the moments passed in; the clock is never read
 * here. A builder turns a window into a list of moments, nextScheduleIndex picks the entry to wait
 * for, and waitSeconds gives the delay. When the list is used up, movedOneDay or a new sun window
 * with stepsBetween supplies the next. Continuous runs need no list and use continuousStep
 * instead.
 */
#include "measure/schedule.h"

#include "app/failure.h"
#include "measure/timefields.h"

namespace fc {

bool isContinuousInterval(const QString& intervalText) {
    return intervalText == QLatin1String("00:00") || intervalText == kTimePlaceholder;
}

qint64 intervalSeconds(const QString& intervalText) {
    const TimeOfDay t = readTimeField(intervalText);
    return qint64(t.minutesOfDay()) * 60;
}

Schedule stepsBetween(const QDateTime& start, const QDateTime& end, qint64 stepSeconds, bool includeEnd) {
    // A step of zero or less would never pass the end, and the loop below would not finish.
    if (stepSeconds <= 0)
        throw ValueError(QStringLiteral("the interval between measurements must be longer than zero"));
    Schedule list;
    for (QDateTime t = start; includeEnd ? t <= end : t < end; t = t.addSecs(stepSeconds))
        list.append(t);
    return list;
}

Schedule buildSchedule(QDateTime start, QDateTime end, qint64 stepSeconds, const QDateTime& now) {
    // For 22:00 to 04:00, at 02:00 the start moves to yesterday, while at 05:00 the end moves to
    // tomorrow. Equal times count as a full day.
    if (end <= start) {
        if (now < end)
            start = start.addDays(-1);
        else
            end = end.addDays(1);
    }
    return stepsBetween(start, end, stepSeconds);
}

Schedule buildScheduleSplitAtMidnight(const QDateTime& start, const QDateTime& end, qint64 stepSeconds,
                                      const QDateTime& now) {
    if (end > start)
        return stepsBetween(start, end, stepSeconds);
    const QDateTime midnightToday(start.date(), QTime(0, 0), Qt::UTC);
    if (now < end)
        return stepsBetween(midnightToday, end, stepSeconds);
    // The steps begin anew at midnight: from 22:00 every 50 minutes gives 22:00, 22:50, 23:40 and
    // then 00:00.
    Schedule list = stepsBetween(start, QDateTime(start.date(), QTime(23, 59), Qt::UTC), stepSeconds, false);
    list += stepsBetween(midnightToday.addDays(1), end.addDays(1), stepSeconds);
    return list;
}

qint64 waitSeconds(const QDateTime& now, const QDateTime& target) {
    const qint64 ms = now.msecsTo(target);
    // Whole seconds rounded toward the past, so a target just gone waits a full day less a second.
    qint64 seconds = ms / 1000;
    // Division truncates toward zero, so -500 ms gives 0 and has to be lowered to -1, which the
    // modulo below turns into 86399.
    if (ms % 1000 < 0)
        --seconds;
    const qint64 day = kDay.count();
    return ((seconds % day) + day) % day;
}

QString countdownText(qint64 seconds) {
    const qint64 s = ((seconds % kDay.count()) + kDay.count()) % kDay.count();
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar(u'0'))
        .arg((s / 60) % 60, 2, 10, QChar(u'0'))
        .arg(s % 60, 2, 10, QChar(u'0'));
}

std::optional<int> nextScheduleIndex(const Schedule& schedule, const QDateTime& now) {
    if (schedule.isEmpty() || now > schedule.last())
        return std::nullopt;
    int index = 0;
    // The last entry is known not to be before `now`, so the loop stops at a valid index.
    while (index < schedule.size() && schedule.at(index) < now)
        ++index;
    return index;
}

ContinuousStep continuousStep(const QDateTime& start, const QDateTime& end, const QDateTime& now) {
    if (start < end) {
        if (now < start)
            return ContinuousStep::WaitForStart;
        if (now < end)
            return ContinuousStep::MeasureNow;
        return ContinuousStep::WaitForNextWindow;
    }
    // For 22:00 to 04:00 this holds from 04:00 until just before 22:00. With equal times it never
    // holds, so measuring goes on all day.
    if (now >= end && now < start)
        return ContinuousStep::WaitForTodaysWindow;
    return ContinuousStep::MeasureNow;
}

QDateTime toWholeMinute(const QDateTime& utc) {
    const QDateTime u = utc.toUTC();
    return QDateTime(u.date(), QTime(u.time().hour(), u.time().minute()), Qt::UTC);
}

SunWindow nextSunWindow(const SunTimes& today, const SunTimes& tomorrow) {
    const QDateTime rise = toWholeMinute(today.sunrise);
    const QDateTime set = toWholeMinute(today.sunset);
    // With sunrise at 20:00 and sunset at 08:00 UTC, the window runs from 20:00 today to 08:00
    // tomorrow.
    if (set < rise)
        return {rise, set.addDays(1)};
    return {toWholeMinute(tomorrow.sunrise), toWholeMinute(tomorrow.sunset)};
}

SunWindow nextSunWindowTomorrowOnly(const SunTimes& tomorrow) {
    const QDateTime rise = toWholeMinute(tomorrow.sunrise);
    QDateTime set = toWholeMinute(tomorrow.sunset);
    if (set < rise)
        set = set.addDays(1);
    return {rise, set};
}

Schedule movedOneDay(const Schedule& schedule) {
    Schedule moved;
    moved.reserve(schedule.size());
    for (const QDateTime& t : schedule)
        moved.append(t.addDays(1));
    return moved;
}

} // namespace fc
