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
    d->numbers.reserve(static_cast<std::size_t>(n));
    for (const QString& t : std::as_const(d->texts)) {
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
    d->texts.reserve(qsizetype(values.size()));
    d->numbers.reserve(values.size());
    bool readable = true;
    for (const double v : values) {
        d->texts.append(formatNumber(v));
        readable = readable && std::isfinite(v);
        if (readable)
            d->append(v);
    }
    return PlotColumn(std::shared_ptr<const Data>(std::move(d)));
}

double PlotColumn::number(int i) const {
    if (i < 0 || i >= size())
        throw IndexError(QStringLiteral("list index out of range: %1 of %2").arg(i).arg(size()));
    if (i >= d_->readable)
        return numberFrom(d_->texts.at(i), QString()); // throws, naming the text
    return d_->numbers[static_cast<std::size_t>(i)];
}

} // namespace fc
