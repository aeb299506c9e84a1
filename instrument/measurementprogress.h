// How far a measurement has got: each sequence is a plan of steps weighted by the exchanges they make
// (an exchange costs the same order of time whatever it asks), and the worker walks it step by step.
// The shadow band run learns which branch it takes only from the solar position, so it starts on the
// longer plan and switches once it knows; the plans share their first steps, so the values only grow.
#pragma once

#include <QString>

#include <vector>

namespace fc {

struct ProgressPoint {
    int percent = 0;
    QString step; // "Spectrum 2 of 4", "Moving band", ...
};

class MeasurementProgress {
public:
    enum class Step { CheckModel, SolarPosition, Calibration, Spectrum, MoveBand, ParkBand };

    // One unshaded spectrum ("CALB" first; with `textTransfer` the model check "ST" instead).
    static MeasurementProgress singleSpectrum(bool textTransfer);
    // The shadow band run: with `moves`, the three shading moves are made (four-position branch, or the
    // text-transfer build by day); without, the full-shade branch (text-transfer: four spectra, no moves).
    static MeasurementProgress shadowBand(bool textTransfer, bool moves);

    // The point at which the next step begins; past the last step, the end (100).
    ProgressPoint next();
    // The point of a run that has done every step.
    static ProgressPoint done();
    // Continues on another plan from the same place (the band run once the solar position is known).
    void switchTo(const MeasurementProgress& plan);

    int stepCount() const { return static_cast<int>(steps_.size()); }

private:
    explicit MeasurementProgress(std::vector<Step> steps) : steps_(std::move(steps)) {}
    static int weight(Step s);
    QString text(std::size_t index) const;

    std::vector<Step> steps_;
    std::size_t position_ = 0;
};

} // namespace fc
