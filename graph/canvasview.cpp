/*
 * Moves a canvas's view between the canvas's own fields and plain values, so a view can be changed
 * or kept whole.
 */
#include "graph/canvasview.h"

namespace fc::graph {

fc::view::Limits viewLimits(const popupGraph& g) {
    return {g.p_xMin, g.p_xMax, g.p_yMin, g.p_yMax, g.p_xResolution, g.p_yResolution};
}

void setViewLimits(popupGraph& g, const fc::view::Limits& l) {
    g.xTickLabelsWhole = false;
    g.yTickLabelsWhole = false;
    g.p_xMax = l.xMax;
    g.p_xMin = l.xMin;
    g.p_yMax = l.yMax;
    g.p_yMin = l.yMin;
    g.p_xResolution = l.xTick;
    g.p_yResolution = l.yTick;
}

fc::view::LegendBox legendBox(const popupGraph& g) {
    return {g.legendX, g.legendY, g.legendWidth, g.legendHeight};
}

void setLegendBox(popupGraph& g, const fc::view::LegendBox& box) {
    g.legendX = box.x;
    g.legendY = box.y;
    g.legendWidth = box.width;
    g.legendHeight = box.height;
}

ViewSnapshot takeSnapshot(const popupGraph& g) {
    // The values are matched by position to the members of ViewSnapshot, so their order must
    // follow its declaration.
    return {viewLimits(g), g.p_title, g.xAxesTitle, g.yAxesTitle, legendBox(g)};
}

void restoreSnapshot(popupGraph& g, const ViewSnapshot& s) {
    // Going through setViewLimits also clears the whole-label flags, so an undo brings the limits
    // back but not whole tick labels.
    setViewLimits(g, s.limits);
    g.p_title = s.title;
    g.xAxesTitle = s.xTitle;
    g.yAxesTitle = s.yTitle;
    setLegendBox(g, s.legend);
}

} // namespace fc::graph
