// The canvas's arithmetic without a widget: data <-> pixel mapping, the clipping rules of one curve
// step, tick layout and labels, the automatic axis-title rule.
#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <optional>

namespace fc {

// Where a data point lies against the limits, as a bit set.
enum Side : int { Inside = 0, Left = 1, Right = 2, Below = 4, Above = 8 };
constexpr int OutsideInX = Left | Right;
constexpr int OutsideInY = Below | Above;

// The plot area of a canvas and its data limits: column = left + graph width * (x - xMin) / (xMax - xMin),
// row = height - bottom margin - graph height * (y - yMin) / (yMax - yMin). The scale factors are
// divided out once, so mapping a point costs two multiplications (a paint maps every point).
class PlotFrame {
public:
    PlotFrame(QSizeF canvas, double leftMargin, double rightMargin, double verticalMargin, double xMin,
              double xMax, double yMin, double yMax);

    double left() const { return left_; }
    double right() const { return canvas_.width() - rightMargin_; }
    double top() const { return vertical_; }
    double bottom() const { return canvas_.height() - vertical_; }
    double graphWidth() const { return right() - left_; }
    double graphHeight() const { return bottom() - top(); }
    QSizeF canvas() const { return canvas_; }
    double xMin() const { return xMin_; }
    double xMax() const { return xMax_; }
    double yMin() const { return yMin_; }
    double yMax() const { return yMax_; }

    // A zero range on either axis leaves the curves and the axis step out.
    bool zeroRange() const { return xMax_ == xMin_ || yMax_ == yMin_; }

    double column(double x) const { return left_ + (x - xMin_) * xScale_; }
    double row(double y) const { return bottom() - (y - yMin_) * yScale_; }
    QPointF toPixel(QPointF data) const { return {column(data.x()), row(data.y())}; }
    QPointF toData(QPointF pixel) const;
    // Strictly inside the plot area: the frame lines themselves do not count.
    bool inPlotArea(QPointF pixel) const {
        return pixel.x() > left() && pixel.x() < right() && pixel.y() > top() && pixel.y() < bottom();
    }

    // Where a data point lies against the limits (a bit set of Side values). The limits themselves
    // are inside: a curve fitted to its data ends exactly on them and keeps its last segment.
    int xSide(double x) const { return x < xMin_ ? Left : x > xMax_ ? Right : Inside; }
    int ySide(double y) const { return y < yMin_ ? Below : y > yMax_ ? Above : Inside; }
    int sides(double x, double y) const { return xSide(x) | ySide(y); }

private:
    QSizeF canvas_;
    double left_, rightMargin_, vertical_;
    double xMin_, xMax_, yMin_, yMax_;
    double xScale_, yScale_; // pixels per data unit
};

// What one step along a curve draws: P is point i - 1, Q point i, with their pixels and sides.
struct CurveStep {
    bool drawQ = false;         // Q is drawn as a point (and the selection steps run for it)
    std::optional<QLineF> line; // the segment, or the part of it that is drawn
};

// The clipping rules of a curve drawing, one step. `firstStep` is true for i = 1, where only the
// same-column rule and Q's point apply. Every line returned lies inside the plot area.
CurveStep clipStep(const PlotFrame& frame, QPointF p, int pSides, QPointF q, int qSides, bool firstStep);

// Trims a line to the closed plot rectangle; nullopt when nothing of it lies inside.
std::optional<QLineF> trimToRect(QLineF line, double left, double top, double right, double bottom);

// How a tick value becomes its label.
enum class TickForm {
    Whole,          // the axis still has its whole construction values: "200"
    RoundedInteger, // x wavelength axis without decimals: rounded to 2 decimals, then cut: "437"
    Integer,        // y wavelength axis without decimals: cut to an integer: "437"
    Decimal         // rounded to 2 decimals, shortest form with a digit after the point: "200.0", "0.2"
};
QString tickLabel(double value, TickForm form);

// The label of a selected point: "[x, y]" with both values rounded to 2 decimals.
QString pointLabelText(QPointF value);

// The white box of that label, `width` wide and 25 high, whose text starts 5 px inside it: up and to
// the right of the point (15 px right, 36 px up), or as far to its left where it would run past the
// canvas's right edge.
QRectF pointLabelBox(QPointF point, double width, double canvasWidth);

struct Tick {
    double position = 0; // column (x axis) or row (y axis)
    double value = 0;
    QString label;
    bool labelled = true;    // thinning keeps this label
    bool emphasised = false; // thinning is in force: a labelled tick is black and 2 px wide
};

// Ticks of one axis, from the axis minimum at index 0. nullopt when the spacing or the range is zero
// (the axis step is left out). Beyond `cap` ticks the result holds none and says it was capped.
struct AxisTicks {
    QVector<Tick> ticks;
    bool capped = false;
};
constexpr int kMaxTicksPerAxis = 1000;
std::optional<AxisTicks> layoutXTicks(const PlotFrame& frame, double spacing, TickForm form,
                                      double charPixelWidth, int cap = kMaxTicksPerAxis);
std::optional<AxisTicks> layoutYTicks(const PlotFrame& frame, double spacing, TickForm form,
                                      int cap = kMaxTicksPerAxis);

// An x tick whose place and text come from the canvas's user (a time axis): a value in data units and
// its label.
struct GivenTick {
    double value = 0;
    QString label;
};
// Given ticks laid out as the number ticks are: positions from the mapping, labels thinned by the same
// rule from the room between the first two ticks; ticks outside the shown range are left out.
// nullopt when the range is zero.
std::optional<AxisTicks> layoutGivenXTicks(const PlotFrame& frame, const QVector<GivenTick>& given,
                                           double charPixelWidth, int cap = kMaxTicksPerAxis);

// The key a reference spectrum carries in the plot model's key list in place of a row key; no row key
// equals it.
inline QString referenceCurveKey() {
    return QStringLiteral("N/A");
}

// The plot-model index of the reference spectrum with this legend text: the first entry keyed
// referenceCurveKey() whose legend text it is; -1 when none is shown. A file curve renamed to the same
// legend text is never taken for it.
int referenceCurveIndex(const QStringList& legends, const QVariantList& keys, const QString& legend);

// The automatic axis-title rule for one axis: f is the first visible curve (0 when none), n the
// curve count. With n - 1 == f the last curve's title; otherwise the last title when it equals the
// one before, else a single space. nullopt with no curves (the title stays).
// Throws IndexError when the title list is shorter than the curve count.
std::optional<QString> automaticAxisTitle(const QStringList& curveTitles, const QList<bool>& visible,
                                          int curveCount);

} // namespace fc
