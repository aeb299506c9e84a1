// A canvas's view as a value: its limits and tick spacings, and the one-level undo snapshot (limits,
// titles and legend box) that every view change takes first. Shared by every page that shows a
// canvas with the view controls.
#pragma once

#include "canvas/data_vis_popupGraph.h"
#include "logic/viewarithmetic.h"

#include <QString>

namespace fc::graph {

fc::view::Limits viewLimits(const popupGraph& canvas);

// Sets the limits and spacings. The whole tick labels ("200") belong to the construction view only:
// once the view is changed, also in a way that keeps an axis's minimum and spacing, every label shows
// its decimal ("200.0").
void setViewLimits(popupGraph& canvas, const fc::view::Limits& limits);

struct ViewSnapshot {
    fc::view::Limits limits;
    QString title, xTitle, yTitle;
    fc::view::LegendBox legend;
};
ViewSnapshot takeSnapshot(const popupGraph& canvas);
// Puts the snapshot's values back; the caller repaints.
void restoreSnapshot(popupGraph& canvas, const ViewSnapshot& snapshot);

fc::view::LegendBox legendBox(const popupGraph& canvas);
void setLegendBox(popupGraph& canvas, const fc::view::LegendBox& box);

} // namespace fc::graph
