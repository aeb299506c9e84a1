/*
 * Builds a column's data once and serves later reads from it. A column made from texts converts
 * them up to the first unreadable one; a column made from numbers keeps these and writes its texts
 * when texts() is first called. Copies point to the same data, so either work serves them all.
 */
#include "logic/plotcolumn.h"

#include "base/failure.h"
#include "base/numberform.h"

#include <algorithm>
#include <cmath>

namespace fc {

bool readNumber(const QString& text, double* value) {
    const auto v = readFinite(text);
    if (!v)
        return false;
    *value = *v;
    return true;
}

// The first value sets both extremes, so their initial 0.0 never takes part. As readable follows
// the vector's size, values that do not count as readable must be added after the last append.
void PlotColumn::Data::append(double v) {
    if (numbers.empty()) {
        minimum = maximum = v;
    } else {
        if (v < numbers.back())
            nonDecreasing = false;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    numbers.push_back(v);
    readable = static_cast<int>(numbers.size());
}

std::shared_ptr<const PlotColumn::Data> PlotColumn::convert(QStringList texts) {
    auto d = std::make_shared<Data>();
    d->texts = std::move(texts);
    const auto n = d->texts.size();
    d->size = static_cast<int>(n);
    d->numbers.reserve(static_cast<std::size_t>(n));
    for (const QString& t : std::as_const(d->texts)) {
        // For the texts "1", "x", "3" the loop stores 1 and stops, leaving readable at 1 and size
        // at 3.
        double v = 0.0;
        if (!readNumber(t, &v))
            break;
        d->append(v);
    }
    return d;
}

PlotColumn::PlotColumn() : d_(convert({})) {}

PlotColumn::PlotColumn(QStringList texts) : d_(convert(std::move(texts))) {}

PlotColumn::PlotColumn(std::initializer_list<QString> texts) : d_(convert(QStringList(texts))) {}

PlotColumn PlotColumn::fromNumbers(const std::vector<double>& values) {
    auto d = std::make_shared<Data>();
    d->computed = true;
    d->size = static_cast<int>(values.size());
    d->numbers.reserve(values.size());
    auto v = values.begin();
    for (; v != values.end() && std::isfinite(*v); ++v)
        d->append(*v);
    // Bypasses append, so readable and the extremes stay as the finite values left them.
    d->numbers.insert(d->numbers.end(), v, values.end());
    return PlotColumn(std::shared_ptr<const Data>(std::move(d)));
}

const QStringList& PlotColumn::texts() const {
    if (d_->computed)
        std::call_once(d_->textsWritten, [d = d_.get()] {
            d->texts.reserve(d->size);
            for (const double v : d->numbers)
                d->texts.append(formatNumber(v));
        });
    return d_->texts;
}

double PlotColumn::number(int i) const {
    if (i < 0 || i >= size())
        throw IndexError(QStringLiteral("list index out of range: %1 of %2").arg(i).arg(size()));
    if (i >= d_->readable)
        return numberFrom(texts().at(i), QString()); // throws, naming the text
    return d_->numbers[static_cast<std::size_t>(i)];
}

} // namespace fc
