/*
 * Turns a measurement into a list of weighted steps and reports, as each one begins, the share of
 * the work already behind it. The factories build the list, next() makes a percentage and a text
 * from the current position and then advances, and switchTo() swaps the list but keeps the
 * position. Nothing here locks, so calls on one object must not overlap.
 */
#include "instrument/measurementprogress.h"

#include <algorithm>
#include <numeric>

namespace fc {

using Step = MeasurementProgress::Step;

MeasurementProgress MeasurementProgress::singleSpectrum(bool textTransfer) {
    return MeasurementProgress({textTransfer ? Step::CheckModel : Step::Calibration, Step::Spectrum});
}

MeasurementProgress MeasurementProgress::shadowBand(bool textTransfer, bool moves) {
    std::vector<Step> s;
    if (textTransfer) {
        s = {Step::CheckModel, Step::MoveBand, Step::SolarPosition, Step::MoveBand, Step::Spectrum};
        for (int i = 0; i < 3; ++i) {
            if (moves)
                s.push_back(Step::MoveBand);
            s.push_back(Step::Spectrum);
        }
    } else {
        s = {Step::SolarPosition, Step::Calibration, Step::Spectrum};
        // One shaded spectrum remains without the moves, and the band still has to move for it:
        // the weights 1+1+2+3+1 make 8, against 14 with three.
        const int shaded = moves ? 3 : 1;
        for (int i = 0; i < shaded; ++i) {
            s.push_back(Step::MoveBand);
            s.push_back(Step::Spectrum);
        }
    }
    s.push_back(Step::ParkBand);
    return MeasurementProgress(std::move(s));
}

int MeasurementProgress::weight(Step s) {
    // A spectrum is two exchanges: the exposure and the reading.
    return s == Step::Spectrum ? 2 : 1;
}

QString MeasurementProgress::text(std::size_t index) const {
    switch (steps_[index]) {
    case Step::CheckModel:
        return QStringLiteral("Checking the spectroradiometer");
    case Step::SolarPosition:
        return QStringLiteral("Reading the solar position");
    case Step::Calibration:
        return QStringLiteral("Reading the calibration");
    case Step::MoveBand:
        return QStringLiteral("Moving band");
    case Step::ParkBand:
        return QStringLiteral("Parking band");
    case Step::Spectrum:
        break;
    }
    const auto spectra = std::count(steps_.begin(), steps_.end(), Step::Spectrum);
    if (spectra == 1)
        return QStringLiteral("Measuring spectrum");
    // The + 1 takes in the current step, so the first spectrum is number 1.
    const auto number =
        std::count(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(index) + 1, Step::Spectrum);
    return QStringLiteral("Spectrum %1 of %2").arg(number).arg(spectra);
}

ProgressPoint MeasurementProgress::next() {
    if (position_ >= steps_.size())
        return done();
    const auto sum = [](auto from, auto to) {
        return std::accumulate(from, to, 0, [](int total, Step s) { return total + weight(s); });
    };
    // Leaves out the current step: in the plan of weight 14 the first spectrum follows two single
    // steps and begins at 2 * 100 / 14 = 14 percent, rounded down.
    const int before = sum(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(position_));
    const int total = sum(steps_.begin(), steps_.end());
    ProgressPoint p{before * 100 / total, text(position_)};
    ++position_;
    return p;
}

ProgressPoint MeasurementProgress::done() {
    return {100, QStringLiteral("Done")};
}

void MeasurementProgress::switchTo(const MeasurementProgress& plan) {
    steps_ = plan.steps_;
    // The new plan may be shorter than the place already reached; next() then answers done().
    position_ = std::min(position_, steps_.size());
}

} // namespace fc
