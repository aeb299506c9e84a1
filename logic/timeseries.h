// The arithmetic of the time-series view, without widgets: which days a view spans and where each
// moment lies on its one continuous time axis, where a line breaks for a gap, how a dense series is
// thinned to what the pixels can show, the time and date labels of the axis and the day's summary line.
//
// The axis: x is hours since the view's first midnight on the shown clock (UTC, or local time at a
// fixed offset), so a day reads 0 to 24 and a 31-day range 0 to 744.
#pragma once

#include "base/clock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace fc::series {

// The longest range one view shows, in days.
inline constexpr int kMaxDays = 31;
inline constexpr qint64 kSecondsPerHour = 3600;
using fc::kSecondsPerDay;

// The days a view shows on one clock: `days` whole days from midnight of `first` on that clock.
class TimeFrame {
public:
    // `days` is held to 1 .. kMaxDays; `offsetSeconds` is the shown clock minus UTC (0 for UTC).
    TimeFrame(QDate first, int days, int offsetSeconds);
    // The range from `first` to `last` inclusive, in either order, held to kMaxDays from the earlier.
    static TimeFrame between(QDate first, QDate last, int offsetSeconds);

    QDate first() const { return first_; }
    QDate last() const { return first_.addDays(days_ - 1); }
    int days() const { return days_; }
    int offsetSeconds() const { return offset_; }

    // UTC seconds since the epoch of the first midnight, and of the midnight after the last day.
    qint64 startUtc() const { return start_; }
    qint64 endUtc() const { return startUtc() + days_ * kSecondsPerDay; }
    bool contains(qint64 utcSeconds) const { return utcSeconds >= startUtc() && utcSeconds < endUtc(); }

    // The UTC dates whose files hold the moments of this frame, in order (a local day spans two).
    QVector<QDate> utcDates() const;

    // The axis value of a moment, and back (whole seconds, rounded).
    double x(qint64 utcSeconds) const { return double(utcSeconds - startUtc()) / double(kSecondsPerHour); }
    qint64 utcAt(double x) const;
    // The axis length in hours.
    double span() const { return double(days_) * 24.0; }

    // A moment on the shown clock: "14:05:09"; with `withDate`, "2026-12-16 14:05:09".
    QString clockText(qint64 utcSeconds, bool withDate) const;

    // The same days moved by whole days (previous / next).
    TimeFrame shifted(int days) const { return TimeFrame(first_.addDays(days), days_, offset_); }
    // The same days on another clock.
    TimeFrame onClock(int offsetSeconds) const { return TimeFrame(first_, days_, offsetSeconds); }

    bool operator==(const TimeFrame& o) const {
        return first_ == o.first_ && days_ == o.days_ && offset_ == o.offset_;
    }

private:
    QDate first_;
    int days_;
    int offset_;
    qint64 start_; // startUtc(): asked for every measurement placed on the axis
};

// A stretch of consecutive measurements joined by a line: indices [begin, end) into the series.
struct Run {
    int begin = 0;
    int end = 0;
    int size() const { return end - begin; }
    bool operator==(const Run& o) const { return begin == o.begin && end == o.end; }
};

// A step between neighbours longer than this many times the usual step (the median) is a gap: a
// schedule measures at a fixed interval, so one missed measurement already doubles the step, while
// back-to-back measuring wanders a little around its own pace.
inline constexpr double kGapFactor = 1.5;

// The gap threshold of a series of moments (ascending UTC seconds): kGapFactor times the median
// step; nullopt with fewer than two moments.
std::optional<double> gapThreshold(const std::vector<qint64>& times);

// The runs of a series: a new run starts after a step longer than `threshold` seconds or at a
// moment without a value (NaN in `values`, which belongs to no run). `values` is as long as `times`.
QVector<Run> runs(const std::vector<qint64>& times, const std::vector<double>& values, double threshold);

// Thinning for drawing. The points `index[0 .. count)` (ascending in x) fall into pixel columns of
// width (x1 - x0) / columns from x0; outside [x0, x1] the columns are as wide as the whole series
// spread over `columns`, so the view can still be panned and fitted. Per column the first, the last,
// the lowest and the highest point are kept, in their order: a line through them touches every
// extreme, so no spike is lost. Up to two points per column come back whole. NaN values are skipped.
std::vector<int> decimate(const double* xs, const double* ys, const int* index, int count, double x0,
                          double x1, int columns);
// The same for the consecutive points begin .. end - 1 (a run), without an index list.
std::vector<int> decimate(const double* xs, const double* ys, int begin, int end, double x0, double x1,
                          int columns);

// The ticks of the time axis between x0 and x1 (hours) on `pixels` of width: the shortest step of
// the table (minutes to weeks) that leaves at least `minPixels` between ticks, at whole multiples of
// that step on the shown clock. Labels: "HH:mm" within a day; at each midnight of a range of several
// days, and at every tick once a tick is a day or more apart, the date "dd MMM".
struct TimeTick {
    double x = 0;
    QString label;
    bool operator==(const TimeTick& o) const { return x == o.x && label == o.label; }
};
QVector<TimeTick> timeTicks(const TimeFrame& frame, double x0, double x1, double pixels, double minPixels);

// The day summary line of a view.
enum class Result { Good, Suspect, Bad };
struct SummaryLine {
    int measurements = 0;
    int good = 0, suspect = 0, bad = 0;
    std::optional<qint64> first, last; // UTC seconds
    qint64 longestGap = 0;             // seconds between two neighbouring measurements
    std::optional<qint64> longestGapFrom;
};
// `times` ascending, one result per moment.
SummaryLine summaryLine(const std::vector<qint64>& times, const std::vector<Result>& results);
// "30 measurements · good 27 · suspect 2 · bad 1 · first 09:00:12 · last 09:29:40 · longest gap
// 00:05:00 from 09:10:00"; with none, "No measurement".
QString summaryText(const SummaryLine& line, const TimeFrame& frame);
// A duration as "HH:mm:ss", hours past 24 for longer ones.
QString durationText(qint64 seconds);

} // namespace fc::series
