// Plain arithmetic behind the graph tool's view changes: zooming, panning, lasso rectangles, autoscale
// and legend resizing. The widgets only feed pixels and limits in and write the results back.
#pragma once

#include "canvas/plotcolumn.h"
#include "canvas/plotgeometry.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fc::view {

// The shown data range and tick spacing of both axes.
struct Limits {
    double xMin = 200;
    double xMax = 1100;
    double yMin = 0;
    double yMax = 2;
    double xTick = 100;
    double yTick = 0.2;

    bool operator==(const Limits&) const = default;
};

// Both axes widened by 1.25 about the view centre, five intervals each.
Limits zoomedOut(const Limits& limits);

// Both ranges narrowed to 0.85 and centred on the data value under the pointer, five intervals each.
Limits zoomedInAt(const Limits& limits, QPointF value);

// The rectangle between two pixel corners of the frame as the new view, or nothing when it is too thin
// to use (less than one pixel wide or no height). It may reach beyond the plot area.
std::optional<Limits> lassoed(const PlotFrame& frame, QPoint start, QPoint end);

// The view moved so that the curves follow the pointer, measured from the press (the snapshot); the
// frame gives the plot area's size.
Limits panned(const Limits& snapshot, const PlotFrame& frame, int dx, int dy);

// Extremes over every value that reads as a finite number; values that do not are skipped, and the
// first of them is kept, for a caller that will not fit to a curve it cannot read whole.
struct DataBounds {
    double xMin = 1'000'000;
    double xMax = -1'000'000;
    double yMin = 1'000'000;
    double yMax = -1'000'000;
    bool found = false;
    std::optional<QString> firstUnreadable;
};
void widen(DataBounds& bounds, const PlotColumn& xs, const PlotColumn& ys);
// The bounds as a view with five intervals per axis; nothing when no value was found.
std::optional<Limits> fitted(const DataBounds& bounds);

// Which edge or corner of the legend box a resize holds.
enum class LegendEdge { None, TopLeft, BottomLeft, Left, TopRight, BottomRight, Right, Top, Bottom };

// Pixels, fractional: a legend row is 26.4 px high at 1920 x 1080.
struct LegendBox {
    double x = 0;
    double y = 0;
    double width = 200;
    double height = 20;
    bool operator==(const LegendBox&) const = default;
};

// Where the pointer stands relative to the legend box, with a 3-pixel zone around each edge.
struct LegendHover {
    bool onLeft = false;
    bool onRight = false;
    bool onTop = false;
    bool onBottom = false;
    bool onBorder = false;
    bool inside = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};
LegendHover legendHover(const LegendBox& box, QPoint pointer);
// The edge a press grabs, from the hover zones at that moment.
LegendEdge grabbedEdge(const LegendHover& hover);
// The box while an edge is held: a moved left or top edge jumps to the pointer; no minimum size.
LegendBox resizedLegend(const LegendBox& snapshot, LegendEdge edge, QPoint press, QPoint pointer);

// Check of the six number inputs of CUSTOMIZE GRAPH.
struct RangeInputs {
    QString xMin, xMax, yMin, yMax, xTick, yTick;
};
struct RangeCheck {
    bool xMin = false, xMax = false, yMin = false, yMax = false, xTick = false, yTick = false;
    bool allValid() const { return xMin && xMax && yMin && yMax && xTick && yTick; }
};
RangeCheck checkRanges(const RangeInputs& inputs);

// A limit or spacing as written into an input: rounded to 2 decimals, shortest form.
QString inputText(double value);

} // namespace fc::view
