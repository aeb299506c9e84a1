/*
 * Converts between hh:mm field texts and UTC moments, and decides whether the measure button is
 * enabled and, if not, why. Times are handled as seconds of a day and wrapped at midnight, so a
 * shift changes the time of day but never carries into a date. The button rule and its list of
 * reasons test the same conditions and must change together.
 */
#include "logic/timefields.h"

#include "base/clock.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "logic/monitor_rules.h"

namespace fc {

namespace {
// The remainder keeps the sign of its dividend, so a negative one is lifted by a day: -3600
// becomes 82800, which is 23:00.
int wrapDay(qint64 seconds) {
    const qint64 r = seconds % kSecondsPerDay;
    return static_cast<int>(r < 0 ? r + kSecondsPerDay : r);
}
} // namespace

std::optional<TimeOfDay> parseTimeField(const QString& text) {
    if (text.size() != 5 || text.at(2) != u':')
        return std::nullopt;
    const auto h = readInteger(text.left(2));
    const auto m = readInteger(text.mid(3, 2));
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59)
        return std::nullopt;
    return TimeOfDay{*h, *m};
}

// Looser than parseTimeField: length, separator and range go unchecked, so "12x345" gives 12:34.
// Callers that need a real time of day check the range themselves, as fieldMomentUtc does.
TimeOfDay readTimeField(const QString& text) {
    const auto h = readInteger(text.left(2));
    const auto m = readInteger(text.mid(3, 2));
    if (!h || !m)
        throw ValueError(QStringLiteral("invalid time of day: '%1'").arg(text));
    return TimeOfDay{*h, *m};
}

// 23:30 shifted by 3600 s is 88200 s, wrapped to 1800, giving "00:30". Leftover seconds are cut,
// not rounded.
QString shiftTimeText(const TimeOfDay& t, int offsetSeconds) {
    const int s = wrapDay(qint64(t.minutesOfDay()) * 60 + offsetSeconds);
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QChar(u'0')).arg((s / 60) % 60, 2, 10, QChar(u'0'));
}

QDateTime fieldMomentUtc(const QString& text, const QDate& todayUtc, bool fieldShowsUtc,
                         int localOffsetSeconds) {
    const TimeOfDay t = readTimeField(text);
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59)
        throw ValueError(QStringLiteral("hour or minute out of range: '%1'").arg(text));
    int seconds = t.minutesOfDay() * 60;
    // Only the time wraps; the date stays `todayUtc`. With an offset of 7200, 01:00 gives -3600
    // and so 23:00 on that same date.
    if (!fieldShowsUtc)
        seconds = wrapDay(seconds - localOffsetSeconds);
    return QDateTime(todayUtc, QTime(0, 0).addSecs(seconds - seconds % 60), Qt::UTC);
}

QString fieldTextFor(const QDateTime& utc, bool fieldShowsUtc, int localOffsetSeconds) {
    const QTime t = utc.toUTC().time();
    return shiftTimeText(TimeOfDay{t.hour(), t.minute()}, fieldShowsUtc ? 0 : localOffsetSeconds);
}

bool measureButtonEnabled(const MeasureRuleInputs& in) {
    // Stopping stays possible whatever the instruments or fields say.
    if (in.buttonText == QLatin1String("STOP"))
        return true;
    const bool instrumentsReady =
        in.kx929Status == kConnectedStatus && (!in.runWithRsb || in.rsbStatus == kConnectedStatus);
    return instrumentsReady && (!in.measureIntervals || !in.invalidInput);
}

QStringList measureBlockedReasons(const MeasureRuleInputs& in, const QStringList& invalidFields) {
    if (measureButtonEnabled(in))
        return {};
    QStringList reasons;
    if (in.kx929Status != kConnectedStatus)
        reasons << (in.kx929Status.isEmpty()
                        ? QStringLiteral("The KX-929 is not connected yet.")
                        : QStringLiteral("The KX-929 is not connected (%1).").arg(in.kx929Status));
    if (in.runWithRsb && in.rsbStatus != kConnectedStatus)
        reasons << QStringLiteral("The RSB is not connected yet; untick \"Run with RSB\" to measure "
                                  "without it.");
    if (in.measureIntervals && in.invalidInput) {
        QStringList names = invalidFields;
        // The fallback also keeps takeLast() below from running on an empty list.
        if (names.isEmpty())
            names << QStringLiteral("the times");
        const QString last = names.takeLast();
        // Three names a, b, c read "a, b and c"; a single one stands alone.
        const QString list =
            names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        reasons << QStringLiteral("Enter %1 as hh:mm (00:00 to 23:59).").arg(list);
    }
    return reasons;
}

} // namespace fc
