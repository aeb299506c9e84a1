/*
 * Holds a time series in parallel columns and answers what a plot of it needs: curves, markers,
 * the marker under the pointer, hover text and the value range. SeriesData collects rows, and the
 * SeriesModel constructor sorts them and prepares x positions, runs and index lists per result.
 * The drawing queries then thin these lists to the visible range, while markerAt searches the full
 * data. A row index means the same measurement in every column, so the columns must change
 * together. NaN stands for a quantity without a value.
 */
#include "logic/seriesmodel.h"

#include "base/numberform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace fc::series {

QString quantityName(Quantity q) {
    switch (q) {
    case Quantity::Ghi:
        return QStringLiteral("GHI");
    case Quantity::Dhi:
        return QStringLiteral("DHI");
    case Quantity::Dni:
        return QStringLiteral("DNI");
    case Quantity::Ppfd:
        return QStringLiteral("PPFD");
    case Quantity::Ape:
        return QStringLiteral("APE");
    case Quantity::DiffuseFraction:
        return QStringLiteral("Diffuse fraction");
    }
    return {};
}

// An empty unit is a valid answer: hoverText then leaves out the space before it as well.
QString quantityUnit(Quantity q) {
    switch (q) {
    case Quantity::Ghi:
    case Quantity::Dhi:
    case Quantity::Dni:
        return QStringLiteral("W/m2");
    case Quantity::Ppfd:
        return QStringLiteral("umol/m2/s");
    case Quantity::Ape:
        return QStringLiteral("eV");
    case Quantity::DiffuseFraction:
        return QString();
    }
    return {};
}

// The order here sets the order of curves and of markers within one result, and in markerAt the
// earlier quantity wins a tie.
QVector<Quantity> quantitiesOn(Axis axis) {
    switch (axis) {
    case Axis::Irradiance:
        return {Quantity::Ghi, Quantity::Dhi, Quantity::Dni};
    case Axis::Ppfd:
        return {Quantity::Ppfd};
    case Axis::Ape:
        return {Quantity::Ape};
    case Axis::DiffuseFraction:
        return {Quantity::DiffuseFraction};
    }
    return {};
}

QString axisTitle(Axis axis) {
    switch (axis) {
    case Axis::Irradiance:
        return QStringLiteral("Irradiance (W/m2)");
    case Axis::Ppfd:
        return QStringLiteral("PPFD (umol/m2/s)");
    case Axis::Ape:
        return QStringLiteral("Average photon energy (eV)");
    case Axis::DiffuseFraction:
        return QStringLiteral("Diffuse fraction DHI/GHI");
    }
    return {};
}

QString axisChoice(Axis axis) {
    switch (axis) {
    case Axis::Irradiance:
        return QStringLiteral("GHI / DHI / DNI");
    case Axis::Ppfd:
        return QStringLiteral("PPFD");
    case Axis::Ape:
        return QStringLiteral("APE");
    case Axis::DiffuseFraction:
        return QStringLiteral("Diffuse fraction");
    }
    return {};
}

// All texts share one string, and ends_ records where each one stops. Appending "ab", "" and "c"
// gives "abc" with ends 2, 2 and 3, so empty texts keep their place.
void TextColumn::append(const QString& text) {
    chars_ += text;
    ends_.push_back(int(chars_.size()));
}

namespace {

// Capacity for `more` beyond `size`, at least doubled when it grows, so that reserving day by day
// copies a month's columns a few times, not once a day.
qsizetype grown(qsizetype size, qsizetype capacity, qsizetype more) {
    // With size 100 and capacity 120, 10 more keep 120, while 30 more give max(130, 240) = 240.
    return size + more <= capacity ? capacity : std::max(size + more, 2 * capacity);
}

} // namespace

void TextColumn::reserve(int texts) {
    // An empty column has no average length to estimate from, and the division below would be by
    // zero.
    if (texts <= 0 || ends_.empty())
        return;
    // Guesses the room from the average length so far: 20 texts with 300 characters and 10 more to
    // come reserve 150 characters.
    const qsizetype chars = qsizetype(texts) * chars_.size() / qsizetype(ends_.size());
    chars_.reserve(int(grown(chars_.size(), chars_.capacity(), chars)));
    ends_.reserve(std::size_t(grown(qsizetype(ends_.size()), qsizetype(ends_.capacity()), texts)));
}

// Only shortens: a size at or above the current one changes nothing, and a negative one empties
// the column.
void TextColumn::truncate(int size) {
    if (size >= this->size())
        return;
    ends_.resize(std::size_t(std::max(0, size)));
    // Needs ends_ already cut, because its new last entry is the length the characters must have.
    chars_.truncate(ends_.empty() ? 0 : ends_.back());
}

// Points into chars_ without copying, so the view must not outlive a change to the column. The
// index is not checked and must lie in 0 to size() - 1.
QStringView TextColumn::view(int i) const {
    const int begin = i == 0 ? 0 : ends_[std::size_t(i) - 1];
    return QStringView(chars_).mid(begin, ends_[std::size_t(i)] - begin);
}

// Makes a copy of its own, which stays valid when the column changes later.
QString TextColumn::at(int i) const {
    return view(i).toString();
}

// Linear search; among equal texts the first index is returned, and -1 means none.
int TextColumn::indexOf(const QString& text) const {
    for (int i = 0; i < size(); ++i)
        if (view(i) == text)
            return i;
    return -1;
}

bool TextColumn::operator==(const QStringList& texts) const {
    // The lengths have to match before the loop, which indexes both sides.
    if (texts.size() != size())
        return false;
    for (int i = 0; i < size(); ++i)
        if (view(i) != texts.at(i))
            return false;
    return true;
}

// `rows` counts rows still to come, not the total. Going through grown keeps repeated small
// reservations from reallocating each time.
void SeriesData::reserve(int rows) {
    if (rows <= 0)
        return;
    const auto room = [rows](auto& column) {
        column.reserve(std::size_t(grown(qsizetype(column.size()), qsizetype(column.capacity()), rows)));
    };
    room(times);
    room(results);
    for (auto& column : values)
        room(column);
    files.reserve(rows);
    flags.reserve(int(grown(flags.size(), flags.capacity(), rows)));
}

// Cuts all columns to one length, so row indexes below `size` stay valid and keep their meaning.
void SeriesData::truncate(int size) {
    if (size >= this->size())
        return;
    const std::size_t n = std::size_t(std::max(0, size));
    times.resize(n);
    results.resize(n);
    for (auto& column : values)
        column.resize(n);
    files.truncate(int(n));
    flags.resize(int(n));
}

// Adds one entry to each column; sorting and filtering also rebuild through it, so a new column
// has to be added here and in reserve and truncate.
void SeriesData::append(qint64 utc, Result result, const QString& file, const QStringList& flagNames,
                        const std::array<double, kQuantities>& quantities) {
    times.push_back(utc);
    results.push_back(result);
    files.append(file);
    flags.append(flagNames);
    for (int q = 0; q < kQuantities; ++q)
        values[std::size_t(q)].push_back(quantities[std::size_t(q)]);
}

void SeriesData::sortByTime() {
    // Data already in order are left as they are, without building a copy.
    if (std::is_sorted(times.begin(), times.end()))
        return;
    std::vector<int> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers instead of the columns: times 30, 10, 20 give the order 1, 2, 0. The
    // stable sort keeps rows with equal times in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return times[std::size_t(a)] < times[std::size_t(b)]; });
    SeriesData sorted;
    for (int i : order) {
        std::array<double, kQuantities> v{};
        for (int q = 0; q < kQuantities; ++q)
            v[std::size_t(q)] = values[std::size_t(q)][std::size_t(i)];
        sorted.append(times[std::size_t(i)], results[std::size_t(i)], files.at(i), flags.at(i), v);
    }
    *this = std::move(sorted);
}

// Drops rows outside the frame and keeps the order of the rest. Empty data and data wholly inside
// return at once, without a rebuild.
void SeriesData::keepWithin(const TimeFrame& frame) {
    if (std::all_of(times.begin(), times.end(), [&frame](qint64 t) { return frame.contains(t); }))
        return;
    SeriesData kept;
    for (int i = 0; i < size(); ++i) {
        if (!frame.contains(times[std::size_t(i)]))
            continue;
        std::array<double, kQuantities> v{};
        for (int q = 0; q < kQuantities; ++q)
            v[std::size_t(q)] = values[std::size_t(q)][std::size_t(i)];
        kept.append(times[std::size_t(i)], results[std::size_t(i)], files.at(i), flags.at(i), v);
    }
    *this = std::move(kept);
}

SeriesModel::SeriesModel(SeriesData data, TimeFrame frame) : data_(std::move(data)), frame_(frame) {
    // Has to come before everything below: the x positions, runs and index lists refer to sorted
    // rows, and markerAt's bisection needs xs_ to rise.
    data_.sortByTime();
    const int n = data_.size();
    xs_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        xs_[std::size_t(i)] = frame_.x(data_.times[std::size_t(i)]);
    const double threshold = gapThreshold(data_.times).value_or(0.0);
    // Rows per result, an upper bound for each index list since rows with NaN are left out. The
    // size 3 ties it to Result values 0 to 2.
    std::array<int, 3> perResult{};
    for (Result r : data_.results)
        ++perResult[std::size_t(r)];
    for (int q = 0; q < kQuantities; ++q) {
        const auto& values = data_.values[std::size_t(q)];
        runs_[std::size_t(q)] = runs(data_.times, values, threshold);
        for (std::size_t r = 0; r < 3; ++r)
            byResult_[std::size_t(q)][r].reserve(std::size_t(perResult[r]));
        // A row may lack one quantity and still count for the others. Rows are visited in order,
        // so each list stays ascending.
        for (int i = 0; i < n; ++i)
            if (!std::isnan(values[std::size_t(i)]))
                byResult_[std::size_t(q)][std::size_t(data_.results[std::size_t(i)])].push_back(i);
    }
}

QVector<SeriesCurve> SeriesModel::curves(Axis axis, double x0, double x1, int columns) const {
    QVector<SeriesCurve> out;
    std::vector<double> x, y;
    for (Quantity q : quantitiesOn(axis)) {
        const auto& values = data_.column(q);
        // Each run becomes a curve of its own, so no line joins the end of one run to the start of
        // the next.
        for (const Run& run : runs_[std::size_t(q)]) {
            const std::vector<int> kept =
                decimate(xs_.data(), values.data(), run.begin, run.end, x0, x1, columns);
            if (kept.empty())
                continue;
            x.clear();
            y.clear();
            // The first point goes in twice, so even a run with a single kept measurement gives a
            // curve of two points: kept rows 4 and 7 become 4, 4, 7.
            x.push_back(xs_[std::size_t(kept.front())]);
            y.push_back(values[std::size_t(kept.front())]);
            for (int i : kept) {
                x.push_back(xs_[std::size_t(i)]);
                y.push_back(values[std::size_t(i)]);
            }
            out.append({q, PlotColumn::fromNumbers(x), PlotColumn::fromNumbers(y)});
        }
    }
    return out;
}

QVector<Marker> SeriesModel::markers(Axis axis, double x0, double x1, int columns) const {
    QVector<Marker> out;
    // Going by result first puts all good markers before the suspect ones and the bad ones last,
    // across the quantities of the axis.
    for (int r = 0; r < 3; ++r) {
        for (Quantity q : quantitiesOn(axis)) {
            const auto& values = data_.column(q);
            const std::vector<int>& index = byResult_[std::size_t(q)][std::size_t(r)];
            for (int i :
                 decimate(xs_.data(), values.data(), index.data(), int(index.size()), x0, x1, columns))
                out.append({i, q, QPointF(xs_[std::size_t(i)], values[std::size_t(i)]), Result(r)});
        }
    }
    return out;
}

// Finds the nearest value within a square of `tolerance` pixels around the pointer. It looks at
// all measurements, so it can also find one whose marker was thinned out by markers().
std::optional<Marker> SeriesModel::markerAt(Axis axis, const PlotFrame& frame, QPointF pixel,
                                            double tolerance) const {
    if (empty() || frame.zeroRange())
        return std::nullopt;
    // Only the measurements within the tolerance in x can match: found by bisection on the hours.
    const double xa = frame.toData(QPointF(pixel.x() - tolerance, 0)).x();
    const double xb = frame.toData(QPointF(pixel.x() + tolerance, 0)).x();
    // min and max give the bisection its bounds in rising order whichever way the frame maps
    // pixels to data.
    const auto from = std::lower_bound(xs_.begin(), xs_.end(), std::min(xa, xb));
    const auto to = std::upper_bound(xs_.begin(), xs_.end(), std::max(xa, xb));
    std::optional<Marker> best;
    double bestDistance = 0;
    for (auto it = from; it != to; ++it) {
        const int i = int(it - xs_.begin());
        for (Quantity q : quantitiesOn(axis)) {
            const double v = data_.value(q, i);
            if (std::isnan(v))
                continue;
            const QPointF p = frame.toPixel(QPointF(*it, v));
            const double dx = std::abs(p.x() - pixel.x()), dy = std::abs(p.y() - pixel.y());
            // The bisection limited x only, so y is tested here. With a tolerance of 5, an offset
            // of (4, 4) passes although it is about 5.7 pixels away.
            if (dx > tolerance || dy > tolerance)
                continue;
            const double d = dx * dx + dy * dy;
            // Squared distances rank the same as real ones and need no root. The strict comparison
            // keeps the first candidate on a tie, which is the earlier row.
            if (!best || d < bestDistance) {
                best = Marker{i, q, QPointF(*it, v), data_.results[std::size_t(i)]};
                bestDistance = d;
            }
        }
    }
    return best;
}

QString SeriesModel::hoverText(int i) const {
    // Indexed by the numeric value of Result, so the order must follow that enum.
    static const char* const kResult[] = {"good", "suspect", "bad"};
    QStringList lines;
    lines << frame_.clockText(data_.times[std::size_t(i)], frame_.days() > 1) +
                 (frame_.offsetSeconds() == 0 ? QStringLiteral(" UTC") : QStringLiteral(" local"));
    lines << data_.files.at(i);
    for (int q = 0; q < kQuantities; ++q) {
        const double v = data_.values[std::size_t(q)][std::size_t(i)];
        // Quantities without a value get no line, so the number of lines varies from row to row.
        if (std::isnan(v))
            continue;
        const QString unit = quantityUnit(Quantity(q));
        // One call with three texts fills the places in a single pass, so a percent sign in an
        // inserted text is not taken for a place marker.
        lines << QStringLiteral("%1: %2%3")
                     .arg(quantityName(Quantity(q)), formatNumber(round2(v)),
                          unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
    }
    // Flag names follow the result in brackets, separated by commas; without flags the brackets
    // are left out too.
    const QStringList& flags = data_.flags.at(i);
    lines << QStringLiteral("Result: %1").arg(QLatin1String(kResult[int(data_.results[std::size_t(i)])])) +
                 (flags.isEmpty()
                      ? QString()
                      : QStringLiteral(" (") + flags.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return lines.join(QLatin1Char('\n'));
}

SummaryLine SeriesModel::summary() const {
    return summaryLine(data_.times, data_.results);
}

// Covers the whole series and every result, not just the visible part. Values 5, NaN and 2 give 2
// to 5; a single value gives equal ends, and no value at all gives an empty optional.
std::optional<std::pair<double, double>> SeriesModel::yRange(Axis axis) const {
    std::optional<std::pair<double, double>> range;
    for (Quantity q : quantitiesOn(axis))
        for (double v : data_.column(q)) {
            if (std::isnan(v))
                continue;
            if (!range)
                range = std::pair{v, v};
            range->first = std::min(range->first, v);
            range->second = std::max(range->second, v);
        }
    return range;
}

} // namespace fc::series
