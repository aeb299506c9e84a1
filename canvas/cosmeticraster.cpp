/*
 * Sums a dash pattern into run ends in 1/64 pixel from either end: {4, 2} gives forward 256, 384
 * and reverse 128, 384.
 */
#include "canvas/cosmeticraster.h"

#include <algorithm>

namespace fc {

DashRuns DashRuns::fromPattern(const QVector<double>& pattern) {
    DashRuns runs;
    int total = 0;
    for (double v : pattern) {
        total += int(std::max(1.0, v * 64.0));
        runs.forward.push_back(total);
    }
    total = 0;
    for (auto it = pattern.rbegin(); it != pattern.rend(); ++it) {
        total += int(std::max(1.0, *it * 64.0));
        runs.reverse.push_back(total);
    }
    runs.length = total;
    return runs;
}

} // namespace fc
