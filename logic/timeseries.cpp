/*
 * Turns measurement moments into what a time plot shows: lines broken at gaps, points thinned to
 * pixel columns, axis labels and a summary text. TimeFrame fixes the clock and the origin, and
 * timeTicks() and summaryText() label moments through it. gapThreshold() yields a limit that
 * runs() can take as its threshold, and a Run's bounds fit the begin/end form of decimate(). Both
 * decimate() forms share one template, and no state is kept between calls. Moments have to ascend,
 * since neighbours are subtracted and a column is closed once a later one begins.
 */
#include "logic/timeseries.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace fc::series {

// start_ is worked out from first_ and offset_, so it has to stay declared after them in the
// class. Midnight is read as if it were UTC and the offset then taken off: with 3600 the frame
// starts at 23:00 UTC of the day before.
TimeFrame::TimeFrame(QDate first, int days, int offsetSeconds)
    : first_(first), days_(std::clamp(days, 1, kMaxDays)), offset_(offsetSeconds),
      start_(QDateTime(first_, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() - offset_) {}

TimeFrame TimeFrame::between(QDate first, QDate last, int offsetSeconds) {
    // Swapping first keeps the earlier date as the start, so a range that is too long loses its
    // late end when the constructor clamps the days.
    if (last < first)
        std::swap(first, last);
    return TimeFrame(first, int(first.daysTo(last)) + 1, offsetSeconds);
}

QVector<QDate> TimeFrame::utcDates() const {
    QVector<QDate> dates;
    const QDate from = QDateTime::fromSecsSinceEpoch(startUtc(), Qt::UTC).date();
    // endUtc() is the first second after the frame, so one second less keeps the next date out: a
    // single day gives one date at offset 0 and two at offset 3600.
    const QDate to = QDateTime::fromSecsSinceEpoch(endUtc() - 1, Qt::UTC).date();
    for (QDate d = from; d <= to; d = d.addDays(1))
        dates.append(d);
    return dates;
}

qint64 TimeFrame::utcAt(double x) const {
    return startUtc() + qint64(std::llround(x * double(kSecondsPerHour)));
}

QString TimeFrame::clockText(qint64 utcSeconds, bool withDate) const {
    // The offset is added and the sum formatted as UTC, so the PC's own zone never enters the
    // text.
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(utcSeconds + offset_, Qt::UTC);
    return QLocale::c().toString(shown, withDate ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                 : QStringLiteral("HH:mm:ss"));
}

std::optional<double> gapThreshold(const std::vector<qint64>& times) {
    if (times.size() < 2)
        return std::nullopt;
    std::vector<qint64> steps;
    steps.reserve(times.size() - 1);
    for (std::size_t i = 1; i < times.size(); ++i)
        steps.push_back(times[i] - times[i - 1]);
    // Only the middle has to be in place, so a full sort is not needed; afterwards nothing before
    // `mid` is larger than *mid. Steps 60, 60, 180 give a median of 60 and a threshold of 90.
    const auto mid = steps.begin() + std::ptrdiff_t(steps.size() / 2);
    std::nth_element(steps.begin(), mid, steps.end());
    double median = double(*mid);
    // With an even count the lower middle step is the largest one before `mid`: 60 and 70 give 65,
    // a threshold of 97.5.
    if (steps.size() % 2 == 0) {
        const qint64 below = *std::max_element(steps.begin(), mid);
        median = (median + double(below)) / 2.0;
    }
    return kGapFactor * median;
}

// `begin` is -1 while no run is open. Moments 0, 60, 240 with threshold 90 give [0, 2) and [2, 3):
// the point behind a gap opens the next run, and a lone point is a run of one.
QVector<Run> runs(const std::vector<qint64>& times, const std::vector<double>& values, double threshold) {
    QVector<Run> out;
    const int n = int(std::min(times.size(), values.size()));
    int begin = -1;
    for (int i = 0; i < n; ++i) {
        if (std::isnan(values[std::size_t(i)])) {
            if (begin >= 0)
                out.append({begin, i});
            begin = -1;
            continue;
        }
        // An open run began at an earlier index, so i - 1 exists and holds a value.
        if (begin >= 0 && double(times[std::size_t(i)] - times[std::size_t(i) - 1]) > threshold) {
            out.append({begin, i});
            begin = -1;
        }
        if (begin < 0)
            begin = i;
    }
    if (begin >= 0)
        out.append({begin, n});
    return out;
}

namespace {

// decimate() over the points indexAt(0) .. indexAt(count - 1).
template <typename IndexAt>
std::vector<int> thinned(const double* xs, const double* ys, IndexAt indexAt, int count, double x0, double x1,
                         int columns) {
    std::vector<int> kept;
    if (count <= 0)
        return kept;
    // The divisions below need a positive column count and window width; !(x1 > x0) also catches
    // NaN bounds. NaN points count towards `count` here, though they are dropped from the result.
    if (columns < 1 || count <= 2 * columns || !(x1 > x0)) {
        kept.reserve(std::size_t(count));
        for (int k = 0; k < count; ++k)
            if (!std::isnan(ys[indexAt(k)]))
                kept.push_back(indexAt(k));
        return kept;
    }
    const double inner = (x1 - x0) / columns;
    const double spread = (xs[indexAt(count - 1)] - xs[indexAt(0)]) / columns;
    const double outer = std::max(inner, spread);
    // A column key per point: inside the window its pixel column, left and right of it columns of the
    // outer width counted outwards (negative keys on the left, keys beyond `columns` on the right).
    auto key = [&](double x) -> qint64 {
        // With x0 = 0 and an outer width of 2, x = -1 gets key -1 and x = -3 gets key -2, so keys
        // still rise with x.
        if (x < x0)
            return -1 - qint64(std::floor((x0 - x) / outer));
        if (x >= x1)
            return qint64(columns) + qint64(std::floor((x - x1) / outer));
        // Rounding could yield `columns` for an x just below x1, and that key belongs to the first
        // column on the right.
        return std::min(qint64(columns - 1), qint64((x - x0) / inner));
    };
    // A column within the window holds every point below its right edge, so the points are only
    // compared with that edge (a little short of it, so rounding never puts a point in the wrong
    // column) and the column worked out anew only near it: a month's points pass by the quarter
    // million at every paint.
    const double margin = 1e-9 * std::max({1.0, std::abs(x0), std::abs(x1)});
    auto edgeOf = [&](qint64 column) {
        if (column < 0 || column >= columns)
            return -std::numeric_limits<double>::infinity(); // outside: worked out point by point
        if (column == columns - 1)
            return x1;
        return x0 + double(column + 1) * inner - margin;
    };
    kept.reserve(std::size_t(std::min(count, 4 * columns + 64)));
    int first = -1, last = -1, low = -1, high = -1;
    double lowY = 0, highY = 0;
    double edge = -std::numeric_limits<double>::infinity();
    // No point's column is expected to match this, so the first point with a value opens one, and
    // flush() then has nothing to add.
    qint64 current = std::numeric_limits<qint64>::min();
    auto flush = [&] {
        if (first < 0)
            return;
        std::array<int, 4> four{first, low, high, last};
        // One point can hold several roles, so sorting brings equal indices together to be
        // dropped: first 5, low 8, high 5, last 9 are kept as 5, 8, 9.
        std::sort(four.begin(), four.end());
        for (int i = 0; i < 4; ++i)
            if (i == 0 || four[std::size_t(i)] != four[std::size_t(i) - 1])
                kept.push_back(four[std::size_t(i)]);
        first = -1;
    };
    for (int k = 0; k < count; ++k) {
        const int i = indexAt(k);
        const double y = ys[i];
        if (std::isnan(y))
            continue;
        const double x = xs[i];
        // Below the edge a point belongs to the current column without asking key(), which holds
        // only because x never falls. Close to the edge key() may still name the current column,
        // and the point is then merged below.
        if (!(x < edge)) {
            const qint64 column = key(x);
            if (column != current) {
                flush();
                current = column;
                edge = edgeOf(column);
                first = last = low = high = i;
                lowY = highY = y;
                continue;
            }
        }
        last = i;
        if (y < lowY) {
            low = i;
            lowY = y;
        }
        if (y > highY) {
            high = i;
            highY = y;
        }
    }
    flush();
    return kept;
}

} // namespace

// The result holds entries of `index`, thus positions in xs and ys, not positions within `index`.
std::vector<int> decimate(const double* xs, const double* ys, const int* index, int count, double x0,
                          double x1, int columns) {
    return thinned(
        xs, ys, [index](int k) { return index[k]; }, count, x0, x1, columns);
}

std::vector<int> decimate(const double* xs, const double* ys, int begin, int end, double x0, double x1,
                          int columns) {
    return thinned(
        xs, ys, [begin](int k) { return begin + k; }, end - begin, x0, x1, columns);
}

namespace {

// Steps of the time axis in minutes, shortest first: whole minutes, hours that divide a day, days
// and a week.
constexpr std::array<int, 16> kTickMinutes{1,   2,   5,   10,   15,   30,   60,       120,
                                           180, 360, 720, 1440, 2880, 4320, 7 * 1440, 14 * 1440};

} // namespace

QVector<TimeTick> timeTicks(const TimeFrame& frame, double x0, double x1, double pixels, double minPixels) {
    QVector<TimeTick> ticks;
    if (!(x1 > x0) || !(pixels > 0) || !std::isfinite(x0) || !std::isfinite(x1))
        return ticks;
    const double hoursPerPixel = (x1 - x0) / pixels;
    int stepMinutes = kTickMinutes.back();
    for (int m : kTickMinutes) {
        // 24 hours on 800 pixels are 0.03 hours a pixel; with minPixels 60 one hour gives 33
        // pixels and two hours 67, so the step is 120 minutes. If no step is wide enough, the
        // longest one set above stays.
        if (double(m) / 60.0 / hoursPerPixel >= minPixels) {
            stepMinutes = m;
            break;
        }
    }
    const double step = double(stepMinutes) / 60.0;
    // x counts hours from a midnight of the shown clock, so multiples of a step that divides a day
    // fall on whole times of day. Steps of several days count from the frame's first day.
    const double firstK = std::ceil(x0 / step - 1e-9);
    // The slack of 1e-9 steps keeps a tick lying on x0 or x1 when the division lands a hair beside
    // the whole number.
    const double lastK = std::floor(x1 / step + 1e-9);
    if (lastK - firstK > 10000)
        return ticks;
    const bool severalDays = frame.days() > 1 || x1 - x0 > 24.0;
    const QLocale c = QLocale::c();
    for (double k = firstK; k <= lastK; k += 1) {
        const double x = k * step;
        // utcAt() rounds to whole seconds, so steps such as 1/60 hour still meet midnight exactly
        // in the comparison below.
        const qint64 utc = frame.utcAt(x);
        const QDateTime shown = QDateTime::fromSecsSinceEpoch(utc + frame.offsetSeconds(), Qt::UTC);
        const bool midnight = shown.time() == QTime(0, 0);
        const bool date = stepMinutes >= 1440 || (severalDays && midnight);
        ticks.append({x, c.toString(shown, date ? QStringLiteral("dd MMM") : QStringLiteral("HH:mm"))});
    }
    return ticks;
}

SummaryLine summaryLine(const std::vector<qint64>& times, const std::vector<Result>& results) {
    SummaryLine line;
    line.measurements = int(times.size());
    for (Result r : results) {
        if (r == Result::Good)
            ++line.good;
        else if (r == Result::Suspect)
            ++line.suspect;
        else
            ++line.bad;
    }
    if (times.empty())
        return line;
    line.first = times.front();
    line.last = times.back();
    for (std::size_t i = 1; i < times.size(); ++i) {
        const qint64 gap = times[i] - times[i - 1];
        // Strictly greater, starting from 0: the earliest of equally long gaps is named, and
        // longestGapFrom stays unset with a single measurement.
        if (gap > line.longestGap) {
            line.longestGap = gap;
            line.longestGapFrom = times[i - 1];
        }
    }
    return line;
}

// Negative durations count as 0. The width of 2 is a minimum: 3725 gives 01:02:05 and 360000 gives
// 100:00:00.
QString durationText(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString summaryText(const SummaryLine& line, const TimeFrame& frame) {
    // Returning here protects the dereferences of first and last below, which summaryLine() leaves
    // unset without measurements.
    if (line.measurements == 0)
        return QStringLiteral("No measurement");
    const bool withDate = frame.days() > 1;
    const QString sep = QStringLiteral(" \u00b7 ");
    QStringList parts;
    parts << (line.measurements == 1 ? QStringLiteral("1 measurement")
                                     : QStringLiteral("%1 measurements").arg(line.measurements));
    parts << QStringLiteral("good %1").arg(line.good) << QStringLiteral("suspect %1").arg(line.suspect)
          << QStringLiteral("bad %1").arg(line.bad);
    parts << QStringLiteral("first ") + frame.clockText(*line.first, withDate);
    parts << QStringLiteral("last ") + frame.clockText(*line.last, withDate);
    if (line.longestGapFrom)
        parts << QStringLiteral("longest gap %1 from %2")
                     .arg(durationText(line.longestGap), frame.clockText(*line.longestGapFrom, withDate));
    return parts.join(sep);
}

} // namespace fc::series
