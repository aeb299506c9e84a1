/*
 * Computes where the pieces of a plot go on the canvas: curve segments, ticks, point labels and
 * axis titles; the painting is left to the caller. PlotFrame maps between data and pixels.
 * clipStep takes one step of a curve and uses trimToRect to keep its line within the plot area.
 * The tick layouts share tickRun and labelSkip, and return nothing for an axis that cannot be laid
 * out, or a capped, empty axis when there would be too many ticks.
 */
#include "logic/plotgeometry.h"

#include "base/failure.h"
#include "base/numberform.h"

#include <algorithm>
#include <cmath>

namespace fc {

// The scales are pixels per data unit: 400 px over a range of 800 gives 0.5. A range of zero gives
// no finite scale, and layoutXTicks and layoutYTicks return nothing for it.
PlotFrame::PlotFrame(QSizeF canvas, double leftMargin, double rightMargin, double verticalMargin, double xMin,
                     double xMax, double yMin, double yMax)
    : canvas_(canvas), left_(leftMargin), rightMargin_(rightMargin), vertical_(verticalMargin), xMin_(xMin),
      xMax_(xMax), yMin_(yMin), yMax_(yMax), xScale_(graphWidth() / (xMax - xMin)),
      yScale_(graphHeight() / (yMax - yMin)) {}

QPointF PlotFrame::toData(QPointF pixel) const {
    const double gw = graphWidth();
    const double gh = graphHeight();
    // Pixel rows grow downwards, so the row is subtracted from the graph height. With a vertical
    // margin of 50 and a graph height of 400, row 450 gives yMin and row 50 gives yMax.
    return {xMin_ + (pixel.x() - left_) * (xMax_ - xMin_) / gw,
            yMin_ + (gh - (pixel.y() - vertical_)) * (yMax_ - yMin_) / gh};
}

std::optional<QLineF> trimToRect(QLineF line, double left, double top, double right, double bottom) {
    // Crossings are computed to lie on an edge; a rounding error must not cut them off.
    constexpr double eps = 1e-7;
    const double x0 = line.x1(), y0 = line.y1(), x1 = line.x2(), y1 = line.y2();
    auto inside = [&](double x, double y) {
        return x >= left - eps && x <= right + eps && y >= top - eps && y <= bottom + eps;
    };
    if (inside(x0, y0) && inside(x1, y1))
        return line;
    // The line is taken as its start plus t times (dx, dy), and each edge narrows the span t0 to
    // t1. From (-10, 5) to (10, 5) in a square from 0 to 20, the left edge raises t0 to 0.5, so
    // the piece starts at (0, 5).
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    auto clip = [&](double p, double q) {
        // The line runs parallel to this edge: it lies wholly on one side, and q / p must not be
        // computed.
        if (p == 0.0)
            return q >= -eps;
        const double r = q / p;
        // A negative p means the line comes in across this edge, which moves the start; a positive
        // one means it goes out, which moves the end.
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!clip(-dx, x0 - left) || !clip(dx, right - x0) || !clip(-dy, y0 - top) || !clip(dy, bottom - y0))
        return std::nullopt;
    // A line that only touches the plot area at one point draws nothing there.
    if (t0 >= t1)
        return std::nullopt;
    return QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
}

// Gives the visible part of the step from P to Q, with the cases sorted by where Q lies. The side
// flags must belong to the points passed with them, because the crossings are chosen from the
// flags and not from the coordinates.
CurveStep clipStep(const PlotFrame& frame, QPointF p, int pSides, QPointF q, int qSides, bool firstStep) {
    CurveStep step;
    const double left = frame.left(), right = frame.right(), top = frame.top(), bottom = frame.bottom();

    // Crossings of the straight line through P and Q with the lines of the plot edges.
    auto atColumn = [&](double column) {
        // For P (0, 10) and Q (10, 30), column 5 gives row 20. It divides by the difference in x,
        // so it may be used only after the vertical case has returned.
        return QPointF(column, p.y() + (q.y() - p.y()) * (column - p.x()) / (q.x() - p.x()));
    };
    auto atRow = [&](double row) {
        return QPointF(p.x() + (q.x() - p.x()) * (row - p.y()) / (q.y() - p.y()), row);
    };
    // Everything drawn is kept to the plot area: the corner and vertical cases would otherwise reach
    // over the frame into the labels and the title.
    auto segment = [&](QPointF a, QPointF b) {
        // A level or nearly level line can put a crossing at infinity or make it NaN; comparisons
        // in trimToRect would then give no usable answer.
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return;
        step.line = trimToRect(QLineF(a, b), left, top, right, bottom);
    };
    auto strictlyInsideY = [&](QPointF c) { return c.y() > top && c.y() < bottom; };

    // Must come first, as atColumn would divide by zero. With both points above the plot area, the
    // piece runs from the top edge upwards and trimToRect drops it.
    if (p.x() == q.x()) {
        if (pSides & OutsideInX)
            return step;
        if (pSides & Above)
            segment({q.x(), top}, q);
        else if (pSides & Below)
            segment({q.x(), bottom}, q);
        else
            segment(p, q);
        return step;
    }
    if (qSides & Right)
        return step;
    if (qSides & Left) {
        if (firstStep || (pSides & OutsideInX))
            return step;
        // The step enters through the bottom and goes out through the left edge. The crossing with
        // the left edge must lie between top and bottom, otherwise nothing is drawn.
        if ((pSides & Below) && !(qSides & Below)) {
            const QPointF c = atColumn(left);
            if (strictlyInsideY(c))
                segment(c, atRow(bottom));
        } else if (pSides & Above) {
            const QPointF c = atColumn(left);
            if (strictlyInsideY(c))
                segment(c, atRow(top));
        } else if (pSides == Inside) {
            segment(p, q); // trimmed where it leaves the plot area
        }
        return step;
    }
    if (qSides & Above) {
        if (firstStep || (pSides & OutsideInX) || (pSides & Above))
            return step;
        // With P below, the step spans the full height. For P (100, 500), Q (200, 0), top 50 and
        // bottom 450, the piece runs from (190, 50) to (110, 450).
        if (pSides & Below)
            segment(atRow(top), atRow(bottom));
        else
            segment(p, atRow(top));
        return step;
    }
    if (qSides & Below) {
        if (firstStep || (pSides & OutsideInX) || (pSides & Below))
            return step;
        if (pSides & Above)
            segment(atRow(bottom), atRow(top));
        else
            segment(p, atRow(bottom));
        return step;
    }

    // Q carries none of the side flags at this point, so it lies inside and is marked even on a
    // first step, which has no line.
    step.drawQ = true;
    if (firstStep)
        return step;
    // The column cases go first. A P both left and below may cross the left column under the
    // bottom edge; the trimming in segment then cuts the piece back to the frame.
    if (pSides & Left)
        segment(atColumn(left), q);
    else if (pSides & Right)
        segment(atColumn(right), q);
    else if (pSides & Below)
        segment(atRow(bottom), q);
    else if (pSides & Above)
        segment(atRow(top), q);
    else
        step.line = QLineF(p, q);
    return step;
}

// Whole rounds to the nearest integer, while both integer forms cut the fraction off towards zero:
// 2.6 becomes 3 as Whole and 2 as Integer, and -2.7 becomes -3 and -2. RoundedInteger applies
// round2 before the cut.
QString tickLabel(double value, TickForm form) {
    switch (form) {
    case TickForm::Whole:
        return QString::number(static_cast<qint64>(std::llround(value)));
    case TickForm::RoundedInteger:
        return QString::number(static_cast<qint64>(std::trunc(round2(value))));
    case TickForm::Integer:
        return QString::number(static_cast<qint64>(std::trunc(value)));
    case TickForm::Decimal:
        break;
    }
    return formatNumber(round2(value));
}

QString pointLabelText(QPointF value) {
    return QLatin1Char('[') + formatNumber(round2(value.x())) + QStringLiteral(", ") +
           formatNumber(round2(value.y())) + QLatin1Char(']');
}

// The label sits to the right of its point and flips to the left when it would pass the canvas
// edge. At x 550 with width 80 on a 600 px canvas it would end at 645, so its right side moves to
// 535.
QRectF pointLabelBox(QPointF point, double width, double canvasWidth) {
    QRectF box(point.x() + 15, point.y() - 36, width, 25);
    if (box.right() > canvasWidth)
        box.moveRight(point.x() - 15);
    return box;
}

namespace {

// Shared by both axes: how many ticks, how far apart, and whether to give up.
struct TickRun {
    double count = 0;    // a fraction: range / spacing
    double interval = 0; // pixels between ticks
    qint64 last = 0;     // ticks 0 .. last
};

std::optional<TickRun> tickRun(double range, double spacing, double pixels) {
    if (spacing == 0.0 || range == 0.0 || !std::isfinite(range) || !std::isfinite(spacing))
        return std::nullopt;
    TickRun run;
    run.count = range / spacing;
    if (!std::isfinite(run.count))
        return std::nullopt;
    // The fractional count keeps the ticks true to scale. A range of 250 with spacing 100 over 500
    // px gives count 2.5, an interval of 200 px and ticks 0 to 2, the last 100 px before the end.
    run.interval = pixels / run.count;
    // A reversed range gives a negative count: no ticks, however many it would be.
    run.last = run.count >= 9.0e15 ? qint64(9.0e15)
               : run.count <= -1.0 ? qint64(-1)
                                   : static_cast<qint64>(std::trunc(run.count));
    return run;
}

// Only every skip-th label survives thinning; a broken skip keeps the first label only.
bool keepsLabel(qint64 index, qint64 skip) {
    return skip > 0 ? index % skip == 0 : index == 0;
}

// The thinning skip for labels needing `room` pixels on ticks `interval` pixels apart: integer part
// of room / interval, plus one. A plot area without room (a canvas squeezed to its margins) puts every
// tick in one place; its skip of 0 keeps the first label only, where the quotient has no integer.
qint64 labelSkip(double room, double interval) {
    const double ratio = room / interval;
    // Written as a negated comparison so that a NaN interval ends up here too. The upper bound
    // keeps the cast below within qint64.
    if (!(interval > 0.0) || !std::isfinite(ratio) || ratio >= 9.0e15)
        return 0;
    // Room 45 on ticks 20 px apart gives 2.25, so a skip of 3 and 60 px between labels.
    return static_cast<qint64>(ratio) + 1;
}

} // namespace

std::optional<AxisTicks> layoutXTicks(const PlotFrame& frame, double spacing, TickForm form,
                                      double charPixelWidth, int cap) {
    const auto run = tickRun(frame.xMax() - frame.xMin(), spacing, frame.graphWidth());
    if (!run)
        return std::nullopt;
    AxisTicks axis;
    // Tested before the loop, so a tiny spacing costs no time or memory.
    if (run->last > cap) {
        axis.capped = true;
        return axis;
    }
    for (qint64 i = 0; i <= run->last; ++i) {
        Tick t;
        // Position and value are computed from the index instead of by repeated addition, so
        // rounding errors do not build up along the axis.
        t.position = frame.left() + double(i) * run->interval;
        t.value = frame.xMin() + double(i) * spacing;
        t.label = tickLabel(t.value, form);
        // The skip comes from each tick's own label length, so longer labels can be thinned more
        // than shorter ones. Four characters at 8 px need 32 px; on ticks 20 px apart that gives a
        // skip of 2.
        const double estimate = double(t.label.size()) * charPixelWidth;
        if (estimate > run->interval) {
            t.labelled = keepsLabel(i, labelSkip(estimate, run->interval));
            t.emphasised = t.labelled;
        }
        axis.ticks.append(t);
    }
    return axis;
}

std::optional<AxisTicks> layoutGivenXTicks(const PlotFrame& frame, const QVector<GivenTick>& given,
                                           double charPixelWidth, int cap) {
    if (frame.zeroRange())
        return std::nullopt;
    AxisTicks axis;
    for (const GivenTick& g : given) {
        if (g.value < frame.xMin() || g.value > frame.xMax())
            continue;
        if (axis.ticks.size() >= cap) {
            // Drops the ticks gathered so far, so a capped axis is empty here as it is in
            // layoutXTicks.
            axis.ticks.clear();
            axis.capped = true;
            return axis;
        }
        Tick t;
        t.position = frame.column(g.value);
        t.value = g.value;
        t.label = g.label;
        axis.ticks.append(t);
    }
    if (axis.ticks.size() < 2)
        return axis;
    // The gap between the first two visible ticks stands for the whole axis, so uneven ticks are
    // thinned by it as well. The ticks should come in ascending order: with a gap of zero or less,
    // labelSkip gives 0 and only the first label is kept.
    const double interval = axis.ticks[1].position - axis.ticks[0].position;
    for (qint64 i = 0; i < axis.ticks.size(); ++i) {
        Tick& t = axis.ticks[i];
        const double estimate = double(t.label.size()) * charPixelWidth;
        if (estimate > interval) {
            t.labelled = keepsLabel(i, labelSkip(estimate, interval));
            t.emphasised = t.labelled;
        }
    }
    return axis;
}

std::optional<AxisTicks> layoutYTicks(const PlotFrame& frame, double spacing, TickForm form, int cap) {
    const auto run = tickRun(frame.yMax() - frame.yMin(), spacing, frame.graphHeight());
    if (!run)
        return std::nullopt;
    AxisTicks axis;
    if (run->last > cap) {
        axis.capped = true;
        return axis;
    }
    // Vertical labels never collide sideways: below 20 px between ticks only every skip-th is labelled.
    constexpr double minimumGap = 20.0;
    const bool thinned = run->interval < minimumGap;
    // One skip serves the whole axis, as the room needed does not depend on the label. Ticks 8 px
    // apart give 20 / 8 = 2.5, so a skip of 3 and 24 px between labels.
    const qint64 skip = thinned ? labelSkip(minimumGap, run->interval) : 1;
    for (qint64 i = 0; i <= run->last; ++i) {
        Tick t;
        // Counted up from the bottom edge, because values grow upwards while pixel rows grow
        // downwards.
        t.position = frame.bottom() - double(i) * run->interval;
        t.value = frame.yMin() + double(i) * spacing;
        t.label = tickLabel(t.value, form);
        if (thinned) {
            t.labelled = keepsLabel(i, skip);
            t.emphasised = t.labelled;
        }
        axis.ticks.append(t);
    }
    return axis;
}

int referenceCurveIndex(const QStringList& legends, const QVariantList& keys, const QString& legend) {
    const auto n = std::min(legends.size(), keys.size());
    for (int i = 0; i < n; ++i) {
        // The legend alone does not decide, since another curve may carry the same one. The type
        // test keeps out a key of another type whose text form happens to match.
        const QVariant& key = keys.at(i);
        if (legends.at(i) == legend && key.userType() == QMetaType::QString &&
            key.toString() == referenceCurveKey())
            return i;
    }
    return -1;
}

std::optional<QString> automaticAxisTitle(const QStringList& curveTitles, const QList<bool>& visible,
                                          int curveCount) {
    if (curveCount <= 0)
        return std::nullopt;
    if (curveTitles.size() < curveCount)
        throw IndexError(QStringLiteral("list index out of range: axis title %1 of %2")
                             .arg(curveCount - 1)
                             .arg(curveTitles.size()));
    // Stays 0 when no curve is visible; the choice below is then made as if the first one were.
    int first = 0;
    for (int i = 0; i < curveCount && i < visible.size(); ++i) {
        if (visible.at(i)) {
            first = i;
            break;
        }
    }
    const int last = curveCount - 1;
    if (last == first)
        return curveTitles.at(last);
    // first is below last here, so last - 1 is a valid index. Only the last two titles are
    // compared: "A", "B", "B" with the first curve visible gives "B".
    if (curveTitles.at(last) == curveTitles.at(last - 1))
        return curveTitles.at(last);
    return QStringLiteral(" ");
}

} // namespace fc
