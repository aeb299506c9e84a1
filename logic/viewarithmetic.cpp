/*
 * Computes axis limits and legend geometry for a plot, keeping no state between calls. Zooming,
 * lassoing and panning each return new limits, with the frame supplying the relation between
 * pixels and data units. Fitting takes two stages: widen gathers the bounds of columns into one
 * DataBounds, over as many calls as there are column pairs, and fitted turns the result into
 * limits. A legend drag goes from legendHover to grabbedEdge to resizedLegend. Wherever a new
 * range is computed, the tick becomes a fifth of it.
 */
#include "logic/viewarithmetic.h"

#include "base/numberform.h"

#include <cmath>
#include <cstdlib>

namespace fc::view {

Limits zoomedOut(const Limits& l) {
    auto widenAxis = [](double min, double max, double& newMin, double& newMax, double& tick) {
        // The axis grows by a quarter around its own centre: 0 to 10 has centre 5 and new range
        // 12.5, so it becomes -1.25 to 11.25 with a tick of 2.5.
        const double range = max - min;
        const double centre = min + range / 2;
        const double newRange = range * 1.25;
        newMin = centre - newRange / 2;
        newMax = newMin + newRange;
        tick = newRange / 5;
    };
    Limits out;
    widenAxis(l.xMin, l.xMax, out.xMin, out.xMax, out.xTick);
    widenAxis(l.yMin, l.yMax, out.yMin, out.yMax, out.yTick);
    return out;
}

Limits zoomedInAt(const Limits& l, QPointF v) {
    // The range shrinks to 85 % and is centred on v, not on the old centre: 0 to 10 zoomed at 4
    // becomes -0.25 to 8.25.
    const double xRange = (l.xMax - l.xMin) * 0.85;
    const double yRange = (l.yMax - l.yMin) * 0.85;
    Limits out;
    out.xMax = v.x() + xRange / 2;
    out.xMin = v.x() - xRange / 2;
    out.yMax = v.y() + yRange / 2;
    out.yMin = v.y() - yRange / 2;
    out.xTick = xRange / 5;
    out.yTick = yRange / 5;
    return out;
}

std::optional<Limits> lassoed(const PlotFrame& frame, QPoint start, QPoint end) {
    const int width = std::abs(end.x() - start.x());
    const int height = std::abs(end.y() - start.y());
    // A plain click or a perfectly straight drag spans no area and would give an axis of zero
    // length, so there is no result.
    if (width < 1 || height == 0)
        return std::nullopt;
    // Pixel y grows downward, so the larger pixel y belongs to the lower data limit. Taking min
    // and max makes the direction of the drag irrelevant.
    const QPointF lowLeft = frame.toData(QPointF(std::min(start.x(), end.x()), std::max(start.y(), end.y())));
    const QPointF highRight =
        frame.toData(QPointF(std::max(start.x(), end.x()), std::min(start.y(), end.y())));
    Limits out;
    out.xMin = lowLeft.x();
    out.yMin = lowLeft.y();
    out.xMax = highRight.x();
    out.yMax = highRight.y();
    out.xTick = (out.xMax - out.xMin) / 5;
    out.yTick = (out.yMax - out.yMin) / 5;
    return out;
}

Limits panned(const Limits& s, const PlotFrame& frame, int dx, int dy) {
    Limits out = s;
    // The limits move against the drag in x, so the data follow the pointer: with a range of 10
    // over 500 pixels, dx = 50 turns 0 to 10 into -1 to 9. In y the sign is reversed because pixel
    // y grows downward. The ticks stay as copied, since the range does not change.
    const double xShift = (s.xMax - s.xMin) * dx / frame.graphWidth();
    const double yShift = (s.yMax - s.yMin) * dy / frame.graphHeight();
    out.xMin = s.xMin - xShift;
    out.xMax = s.xMax - xShift;
    out.yMin = s.yMin + yShift;
    out.yMax = s.yMax + yShift;
    return out;
}

namespace {
// lo and hi refer to fields of b itself, so earlier bounds are only ever extended. An empty column
// changes nothing.
void widenAxis(DataBounds& b, const PlotColumn& column, double& lo, double& hi) {
    if (column.isEmpty())
        return;
    if (column.allReadable()) {
        // The column converted its texts once when it was made.
        lo = std::min(lo, column.minimum());
        hi = std::max(hi, column.maximum());
        b.found = true;
        return;
    }
    for (const QString& text : column) {
        double v = 0;
        // Unreadable texts are skipped, and only the first is remembered. As b is shared by both
        // axes, a bad text in the x column takes precedence over one in the y column.
        if (!readNumber(text, &v)) {
            if (!b.firstUnreadable)
                b.firstUnreadable = text;
            continue;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        b.found = true;
    }
}
} // namespace

void widen(DataBounds& b, const PlotColumn& xs, const PlotColumn& ys) {
    widenAxis(b, xs, b.xMin, b.xMax);
    widenAxis(b, ys, b.yMin, b.yMax);
}

std::optional<Limits> fitted(const DataBounds& b) {
    // Both axes need at least one value; one axis alone would leave the other at the start values.
    if (!b.found || b.xMin > b.xMax || b.yMin > b.yMax)
        return std::nullopt;
    Limits out;
    out.xMin = b.xMin;
    out.xMax = b.xMax;
    out.yMin = b.yMin;
    out.yMax = b.yMax;
    out.xTick = (b.xMax - b.xMin) / 5;
    out.yTick = (b.yMax - b.yMin) / 5;
    return out;
}

LegendHover legendHover(const LegendBox& box, QPoint p) {
    // An edge is caught less than 3 units to either side of it: with left at 100, x from 98 to 102
    // counts.
    constexpr double zone = 3;
    const double left = box.x;
    const double right = box.x + box.width;
    const double top = box.y;
    const double bottom = box.y + box.height;
    LegendHover h;
    // These four flags each look at one axis only, so onLeft can be set well above or below the
    // box. onBorder is what confirms that the point lies along the box.
    h.onLeft = left - zone < p.x() && p.x() < left + zone;
    h.onRight = right - zone < p.x() && p.x() < right + zone;
    h.onTop = top - zone < p.y() && p.y() < top + zone;
    h.onBottom = bottom - zone < p.y() && p.y() < bottom + zone;
    // Corners are settled in this branch, so the branch below sees only the top and bottom edges
    // between them.
    if ((h.onLeft || h.onRight) && top - zone <= p.y() && p.y() <= bottom + zone) {
        h.onBorder = true;
        if ((h.onLeft && h.onTop) || (h.onRight && h.onBottom))
            h.cursor = Qt::SizeFDiagCursor;
        else if ((h.onLeft && h.onBottom) || (h.onRight && h.onTop))
            h.cursor = Qt::SizeBDiagCursor;
        else
            h.cursor = Qt::SizeHorCursor;
    } else if ((h.onTop || h.onBottom) && left - zone <= p.x() && p.x() <= right + zone) {
        h.onBorder = true;
        h.cursor = Qt::SizeVerCursor;
    }
    h.inside = left + zone < p.x() && p.x() < right - zone && top + zone < p.y() && p.y() < bottom - zone;
    return h;
}

LegendEdge grabbedEdge(const LegendHover& h) {
    if (h.onLeft)
        return h.onTop ? LegendEdge::TopLeft : h.onBottom ? LegendEdge::BottomLeft : LegendEdge::Left;
    if (h.onRight)
        return h.onTop ? LegendEdge::TopRight : h.onBottom ? LegendEdge::BottomRight : LegendEdge::Right;
    if (h.onTop)
        return LegendEdge::Top;
    if (h.onBottom)
        return LegendEdge::Bottom;
    return LegendEdge::None;
}

// s must be the box as it was at the press, because dx and dy are measured from there and not from
// the previous move.
LegendBox resizedLegend(const LegendBox& s, LegendEdge edge, QPoint press, QPoint p) {
    const double dx = press.x() - p.x();
    const double dy = press.y() - p.y();
    LegendBox out = s;
    switch (edge) {
    case LegendEdge::TopLeft:
        // Moving the left or top edge changes position and size together to hold the opposite
        // edge: x 100, width 50, pressed at 100 and dragged to 90 gives x 90, width 60, and the
        // right edge stays at 150.
        out = {double(p.x()), double(p.y()), s.width + dx, s.height + dy};
        break;
    case LegendEdge::BottomLeft:
        out = {double(p.x()), s.y, s.width + dx, s.height - dy};
        break;
    case LegendEdge::Left:
        out = {double(p.x()), s.y, s.width + dx, s.height};
        break;
    case LegendEdge::TopRight:
        out = {s.x, double(p.y()), s.width - dx, s.height + dy};
        break;
    case LegendEdge::BottomRight:
        out = {s.x, s.y, s.width - dx, s.height - dy};
        break;
    case LegendEdge::Right:
        out = {s.x, s.y, s.width - dx, s.height};
        break;
    case LegendEdge::Bottom:
        out = {s.x, s.y, s.width, s.height - dy};
        break;
    case LegendEdge::Top:
        out = {s.x, double(p.y()), s.width, s.height + dy};
        break;
    case LegendEdge::None:
        break;
    }
    return out;
}

RangeCheck checkRanges(const RangeInputs& in) {
    auto read = [](const QString& text, double& value) {
        const auto v = readFinite(text);
        value = v.value_or(0.0);
        return v.has_value();
    };
    RangeCheck c;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, xTick = 0, yTick = 0;
    // A tick must be greater than zero as well as readable.
    c.xTick = read(in.xTick, xTick) && xTick > 0;
    c.yTick = read(in.yTick, yTick) && yTick > 0;
    c.xMin = read(in.xMin, xMin);
    c.xMax = read(in.xMax, xMax);
    c.yMin = read(in.yMin, yMin);
    c.yMax = read(in.yMax, yMax);
    // Order is checked only when both ends are readable. Crossed ends mark both fields, as either
    // could be the mistaken one; equal ends pass.
    if (c.xMin && c.xMax && xMin > xMax)
        c.xMin = c.xMax = false;
    if (c.yMin && c.yMax && yMin > yMax)
        c.yMin = c.yMax = false;
    return c;
}

QString inputText(double value) {
    return formatNumber(round2(value));
}

} // namespace fc::view
