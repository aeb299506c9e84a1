#include "canvas/data_vis_popupGraph.h"
#include "widgets/palette.h"

#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "canvas/devicepixelcurve.h"
#include "canvas/plotexport.h"
#include "logic/ASTM_Standards.h"
#include "logic/screentiers.h"
#include "logic/viewarithmetic.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString kFontFamily = QStringLiteral("'Open Sans', sans-serif;");
const QString kWavelengthTitle = QStringLiteral("Wavelength (nm)");
const QColor kFrameGray(QStringLiteral(FC_GREY_LINE));
const QColor kLabelGray(QStringLiteral(FC_GREY));
constexpr double kClickTolerance = 4.0; // pixels, strictly less in x and in y
constexpr int kSelectedLabelFontSize = 12;

const QString kPlainFontFamily = QStringLiteral("Open Sans");

QFont painterFont(int pointSize, bool forOtherPrograms) {
    // A drawing for other programs (SVG, PDF) writes the family out as it stands, and readers take
    // only a plain family name: the quoted, semicolon-ended string is for this program's own painter.
    QFont font(forOtherPrograms ? kPlainFontFamily : kFontFamily);
    // The family string above names no installed family by itself; the list lets the font matcher find
    // Open Sans where it is installed and a sans-serif face elsewhere.
    if (forOtherPrograms)
        font.setFamilies({kPlainFontFamily, QStringLiteral("sans-serif")});
    else
        font.setFamilies({kFontFamily, kPlainFontFamily, QStringLiteral("sans-serif")});
    font.setPointSize(pointSize);
    return font;
}

template <typename List> const auto& entry(const List& list, int i, const char* name) {
    if (i < 0 || i >= list.size())
        throw fc::IndexError(QStringLiteral("list index out of range: %1[%2] of %3")
                                 .arg(QLatin1String(name))
                                 .arg(i)
                                 .arg(list.size()));
    return list.at(i);
}

// A label ends where it should only when its width is at least what the font draws: the estimate is
// a floor, the advance of the font in use (on the device painted on) the measure.
double labelWidth(const QString& label, double charPixelWidth, const QFontMetricsF& metrics) {
    return std::max(double(label.size()) * charPixelWidth, metrics.horizontalAdvance(label));
}

bool whole(double v) {
    return std::isfinite(v) && std::trunc(v) == v;
}

} // namespace

popupGraph::popupGraph(const QString& title, const QString& xTitle, const QString& yTitle, double xMin,
                       double xMax, double yMin, double yMax, double xResolution, double yResolution,
                       const QStringList& legendLabels, const QList<QColor>& legendColors,
                       const QList<Qt::PenStyle>& legendStyles, const QList<fc::PlotColumn>& xLists,
                       const QList<fc::PlotColumn>& yLists, int screenWidth, int screenHeight,
                       QWidget* parent)
    : QWidget(parent), p_graphx(xLists), p_graphy(yLists), p_legendArray(legendLabels),
      p_legendColor(legendColors), p_legendStyle(legendStyles), p_xMin(xMin), p_xMax(xMax), p_yMin(yMin),
      p_yMax(yMax), p_xResolution(xResolution), p_yResolution(yResolution), p_title(title),
      xAxesTitle(xTitle), yAxesTitle(yTitle), constructionXMin_(xMin), constructionXRes_(xResolution),
      constructionYMin_(yMin), constructionYRes_(yResolution) {
    // Screen tiers: the desktop resolution, not the widget size, picks fonts and legend rows.
    const fc::ScreenTier tier = fc::screenTierFor(screenWidth);
    if (tier == fc::ScreenTier::Wide) {
        legendFontSize = 10;
        tickFontSize = 8;
        axesTitleFontSize = 8;
        titleFontSize = 10;
        legendCharWidth = 8;
        legendCharHeight = double(screenHeight) / 900.0 * 22.0;
    } else {
        legendFontSize = 12;
        tickFontSize = 10;
        axesTitleFontSize = 12;
        titleFontSize = 14;
        legendCharWidth = tier == fc::ScreenTier::Medium ? 7 : 8;
        legendCharHeight = 20;
    }
    if (fc::textTransfer()) {
        if (tier == fc::ScreenTier::Medium)
            p_xBufferL = 85;
        else if (tier == fc::ScreenTier::Compact || tier == fc::ScreenTier::Narrow)
            p_xBufferL = 75;
    }
    char12PixelWidth = double(screenWidth) / 1600.0 * 8.5;

    xTickLabelsWhole = whole(xMin) && whole(xResolution);
    yTickLabelsWhole = whole(yMin) && whole(yResolution);

    // Every paint starts by covering the whole widget with white, so nothing behind needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);

    legendX = width() / 2.0;
    legendY = p_yBuffer + 5;
    legendWidth = 200;
    legendHeight = legendCharHeight * (legendLabels.size() + 1);
}

double popupGraph::tickLabelWidth(const QString& label) const {
    return labelWidth(label, char12PixelWidth, QFontMetricsF(painterFont(tickFontSize, false), this));
}

fc::PlotFrame popupGraph::plotFrame() const {
    return fc::PlotFrame(QSizeF(size()), p_xBufferL, p_xBufferR, p_yBuffer, p_xMin, p_xMax, p_yMin, p_yMax);
}

void popupGraph::logOnce(const QString& message) {
    failuresThisPaint_.insert(message);
    if (loggedFailures_.contains(message))
        return;
    loggedFailures_.insert(message);
    fc::ErrorLog::error(message);
}

void popupGraph::runStep(const char* /*step*/, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        logOnce(fc::errorText(e));
    }
}

fc::TickForm popupGraph::tickForm(bool xAxis) const {
    const QString& title = xAxis ? xAxesTitle : yAxesTitle;
    if (title == kWavelengthTitle && !showWvlDecimal)
        return xAxis ? fc::TickForm::RoundedInteger : fc::TickForm::Integer;
    if (xAxis ? xTickLabelsWhole : yTickLabelsWhole)
        return fc::TickForm::Whole;
    return fc::TickForm::Decimal;
}

void popupGraph::paintEvent(QPaintEvent* /*event*/) {
    if (saveFlag) {
        const bool saved = fc::savePlot(*this, saveFileName);
        pointClickedFlag = false;
        lineChangeFlag = false;
        if (!saved)
            fc::ErrorLog::warning(QStringLiteral("the graph could not be saved as '%1'").arg(saveFileName));
        saveFlag = false;
        update();
        return;
    }
    {
        QPainter painter(this);
        paintPlot(painter);
    }
    pointClickedFlag = false;
    lineChangeFlag = false;
}

void popupGraph::paintPlot(QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const bool forOtherPrograms =
        engine && (engine->type() == QPaintEngine::SVG || engine->type() == QPaintEngine::Pdf);
    tickFont_ = painterFont(tickFontSize, forOtherPrograms);
    labelFont_ = painterFont(kSelectedLabelFontSize, forOtherPrograms);
    axesTitleFont_ = painterFont(axesTitleFontSize, forOtherPrograms);
    titleFont_ = painterFont(titleFontSize, forOtherPrograms);
    legendFont_ = painterFont(legendFontSize, forOtherPrograms);
    painter.setRenderHint(QPainter::Antialiasing, false);

    runStep("before paint", [&] {
        if (beforePaint)
            beforePaint();
    });
    runStep("background", [&] { p_drawBackground(painter); });
    runStep("title", [&] { p_drawTitle(nullptr, painter, p_title); });

    runStep("axis titles rule", [&] {
        if (titlesManualFlag || p_graphx.isEmpty())
            return;
        const int n = int(p_graphx.size());
        if (auto t = fc::automaticAxisTitle(p_xTitleArray, lineVisabilityArray, n))
            xAxesTitle = *t;
        if (auto t = fc::automaticAxisTitle(p_yTitleArray, lineVisabilityArray, n))
            yAxesTitle = *t;
    });

    runStep("reference spectra", [&] {
        const struct {
            bool shown;
            const char* label;
            const fc::PlotColumn& values;
        } refs[] = {{ASTM_DNI, "ASTM_DNI", ASTM_Standards::g173_DNI()},
                    {ASTM_GTI, "ASTM_GTI", ASTM_Standards::g173_GTI37()}};
        for (const auto& ref : refs) {
            if (!ref.shown)
                continue;
            // The reference is the entry keyed "N/A" with its legend text, never a file curve renamed so.
            const int at =
                fc::referenceCurveIndex(p_legendArray, curveListIndexArray, QLatin1String(ref.label));
            if (at < 0)
                throw fc::ValueError(
                    QStringLiteral("'%1' is not among the reference curves").arg(QLatin1String(ref.label)));
            if (redrawnAsCurve(at, ref.values))
                continue;
            p_graph_it(painter, entry(p_legendColor, at, "p_legendColor"),
                       entry(p_legendStyle, at, "p_legendStyle"), 1, ASTM_Standards::wvlgthArray(),
                       ref.values, p_xMax, p_xMin, p_yMax, p_yMin, false);
        }
    });

    runStep("curves", [&] {
        for (int i = 0; i < p_graphx.size(); ++i) {
            if (!entry(lineVisabilityArray, i, "lineVisabilityArray"))
                continue;
            pointHighlightedInLine = false;
            p_graph_it(painter, entry(p_legendColor, i, "p_legendColor"),
                       entry(p_legendStyle, i, "p_legendStyle"), 1, p_graphx.at(i),
                       entry(p_graphy, i, "p_graphy"), p_xMax, p_xMin, p_yMax, p_yMin, false);
            if (pointClickedFlag) {
                if (pointHighlightedInLine) {
                    lineContainingHighlightedPt = i;
                    pointClickedFlag = false;
                } else {
                    lineContainingHighlightedPt = -1;
                }
            }
        }
    });

    runStep("selected curve", [&] {
        if (lineContainingHighlightedPt < 0) {
            highlightedPoint = -1;
            return;
        }
        const int k = lineContainingHighlightedPt;
        pointHighlightedInLine = true;
        p_graph_it(painter, entry(p_legendColor, k, "p_legendColor"),
                   entry(p_legendStyle, k, "p_legendStyle"), 2, entry(p_graphx, k, "p_graphx"),
                   entry(p_graphy, k, "p_graphy"), p_xMax, p_xMin, p_yMax, p_yMin, true);
    });

    runStep("overlay", [&] {
        if (!overlay)
            return;
        const fc::PlotFrame frame = plotFrame();
        painter.save();
        painter.setClipRect(QRectF(frame.left(), frame.top(), frame.graphWidth(), frame.graphHeight()));
        try {
            overlay(painter, frame);
        } catch (...) {
            painter.restore();
            throw;
        }
        painter.restore();
    });

    runStep("lasso", [&] {
        if (!rectFlag)
            return;
        painter.setPen(QPen(Qt::black, 1));
        const QPointF a = rectStart, b = rectEnd;
        painter.drawLine(QLineF(a.x(), a.y(), b.x(), a.y()));
        painter.drawLine(QLineF(b.x(), a.y(), b.x(), b.y()));
        painter.drawLine(QLineF(b.x(), b.y(), a.x(), b.y()));
        painter.drawLine(QLineF(a.x(), b.y(), a.x(), a.y()));
    });

    runStep("axes", [&] { p_drawAxes(painter); });
    runStep("legend", [&] {
        if (showLegend)
            p_drawLegend(painter);
    });
    runStep("axis titles", [&] { p_drawAxesTitles(painter); });

    // What failed in this paint stays quiet while it keeps failing; once mended it may be logged again.
    loggedFailures_ = std::exchange(failuresThisPaint_, {});
}

bool popupGraph::redrawnAsCurve(int at, const fc::PlotColumn& values) const {
    // The reference curve that the graph tool keeps in the curve lists is drawn again in the next
    // step with the same pen, lists and limits, over everything drawn in between: the same pixels,
    // so drawing it here as well changes nothing. Only a pending click gives this draw an effect of
    // its own (a match and its label), and only an entry that the next step reaches is redrawn.
    if (pointClickedFlag)
        return false;
    if (at >= p_graphx.size() || at >= p_graphy.size() || at >= lineVisabilityArray.size() ||
        at >= p_legendColor.size() || at >= p_legendStyle.size())
        return false;
    return lineVisabilityArray.at(at) && p_graphx.at(at) == ASTM_Standards::wvlgthArray() &&
           p_graphy.at(at) == values;
}

void popupGraph::p_drawBackground(QPainter& painter) {
    // Every device pixel, at any screen scale: an outlined rectangle leaves the last column and row
    // of a scaled screen unpainted, a grey frame around the plot.
    painter.fillRect(rect(), Qt::white);
    painter.setBrush(Qt::white); // stays: every later outline is white-filled
    painter.setPen(QPen(Qt::white, 1));
}

void popupGraph::p_drawTitle(QPaintEvent* /*event*/, QPainter& painter, const QString& title) {
    if (title.isEmpty())
        return;
    painter.setPen(Qt::black);
    painter.setFont(titleFont_);
    painter.drawText(QPointF(width() / 2.0 - title.size() * 10 / 2.0, 35), title);
}

void popupGraph::p_drawAxes(QPainter& painter) {
    // The whole-label form lasts while the axis keeps its whole construction values.
    if (p_xMin != constructionXMin_ || p_xResolution != constructionXRes_)
        xTickLabelsWhole = false;
    if (p_yMin != constructionYMin_ || p_yResolution != constructionYRes_)
        yTickLabelsWhole = false;

    const fc::PlotFrame frame = plotFrame();
    const auto xTicks =
        xTickSource
            ? fc::layoutGivenXTicks(frame, xTickSource(p_xMin, p_xMax, frame.graphWidth()), char12PixelWidth)
            : fc::layoutXTicks(frame, p_xResolution, tickForm(true), char12PixelWidth);
    const auto yTicks = fc::layoutYTicks(frame, p_yResolution, tickForm(false));
    if (!xTicks || !yTicks) {
        throw fc::ValueError(frame.zeroRange()
                                 ? QStringLiteral("float division by zero: the shown range is zero")
                                 : QStringLiteral("float division by zero: the tick spacing is zero"));
    }
    for (const auto& [axis, ticks] : {std::pair{"x", &*xTicks}, std::pair{"y", &*yTicks}}) {
        if (ticks->capped)
            logOnce(QStringLiteral("more than %1 ticks on the %2 axis: its ticks are left out until the "
                                   "spacing is larger")
                        .arg(fc::kMaxTicksPerAxis)
                        .arg(QLatin1String(axis)));
    }

    const double left = frame.left(), right = frame.right(), top = frame.top(), bottom = frame.bottom();
    painter.setPen(QPen(kFrameGray, 2));
    painter.drawLine(QLineF(left, top, left, bottom));
    painter.drawLine(QLineF(left, bottom, right, bottom));
    painter.drawLine(QLineF(left, top, right, top));
    painter.drawLine(QLineF(right, top, right, bottom));

    painter.setFont(tickFont_);
    const QFontMetricsF tickMetrics(tickFont_, painter.device());
    const auto widthOf = [&](const QString& label) {
        return labelWidth(label, char12PixelWidth, tickMetrics);
    };
    const QPen tickPen(kFrameGray, 1), strongPen(Qt::black, 2),
        gridXPen = fc::plotLinePen(painter, Qt::darkGray, 1, Qt::SolidLine),
        gridYPen = fc::plotLinePen(painter, kFrameGray, 1, Qt::SolidLine);
    struct Marks {
        QLineF tick, grid;
        QPointF labelAt;
    };
    auto drawTicks = [&](const QVector<fc::Tick>& ticks, const QPen& gridPen,
                         const std::function<Marks(const fc::Tick&, double labelWidth)>& marksOf) {
        // Tick by tick: the mark, the emphasised mark, the label, the grid line. Ticks 4 px apart or
        // more never share a pixel, so the same picture comes from drawing each kind for all ticks
        // at once, with one pen change per kind instead of several per tick.
        bool apart = true;
        for (int i = 1; i < ticks.size() && apart; ++i)
            apart = std::abs(ticks[i].position - ticks[i - 1].position) >= 4.0;
        if (!apart) {
            for (const fc::Tick& t : ticks) {
                const Marks m = marksOf(t, widthOf(t.label));
                painter.setPen(tickPen);
                painter.drawLine(m.tick);
                if (t.labelled) {
                    if (t.emphasised) {
                        painter.setPen(strongPen);
                        painter.drawLine(m.tick);
                        painter.setPen(Qt::black);
                    } else {
                        painter.setPen(kLabelGray);
                    }
                    painter.drawText(m.labelAt, t.label);
                }
                if (grid_Flag) {
                    painter.setPen(gridPen);
                    painter.drawLine(m.grid);
                }
            }
            return;
        }
        QVector<Marks> marks;
        marks.reserve(ticks.size());
        QVector<QLineF> plain, strong, grid;
        for (const fc::Tick& t : ticks) {
            marks.append(marksOf(t, widthOf(t.label)));
            plain.append(marks.last().tick);
            if (t.labelled && t.emphasised)
                strong.append(marks.last().tick);
            grid.append(marks.last().grid);
        }
        painter.setPen(tickPen);
        painter.drawLines(plain);
        painter.setPen(strongPen);
        painter.drawLines(strong);
        QColor textColour;
        for (int i = 0; i < ticks.size(); ++i) {
            if (!ticks[i].labelled)
                continue;
            const QColor wanted = ticks[i].emphasised ? QColor(Qt::black) : kLabelGray;
            if (wanted != textColour) {
                painter.setPen(wanted);
                textColour = wanted;
            }
            painter.drawText(marks[i].labelAt, ticks[i].label);
        }
        if (grid_Flag) {
            painter.setPen(gridPen);
            painter.drawLines(grid);
        }
    };
    drawTicks(xTicks->ticks, gridXPen, [&](const fc::Tick& t, double labelWidth) {
        const double col = t.position;
        return Marks{QLineF(col, bottom, col, bottom - 5), QLineF(col, bottom, col, top),
                     QPointF(col - labelWidth / 2, height() - p_yBuffer + xTickBuffer)};
    });
    drawTicks(yTicks->ticks, gridYPen, [&](const fc::Tick& t, double labelWidth) {
        const double row = t.position;
        return Marks{QLineF(left, row, left + 5, row), QLineF(left, row, right, row),
                     QPointF(p_xBufferL - yTickBuffer - labelWidth, row + 3)};
    });
}

void popupGraph::p_drawLegend(QPainter& painter) {
    painter.setPen(QPen(kFrameGray, 2));
    painter.drawRect(QRectF(legendX, legendY, legendWidth, legendHeight));
    painter.fillRect(QRectF(legendX + 1, legendY + 1, legendWidth - 2, legendHeight - 2), Qt::white);
    painter.setFont(legendFont_);
    for (int i = 0; i < p_graphx.size(); ++i) {
        const QColor& color = entry(p_legendColor, i, "p_legendColor");
        const double row = legendY + (i + 1) * legendCharHeight;
        // The sample line is drawn as its curve is: the same pen, the same width on every screen.
        painter.setPen(fc::plotLinePen(painter, color, i == lineContainingHighlightedPt ? 3 : 1,
                                       entry(p_legendStyle, i, "p_legendStyle")));
        painter.drawLine(QLineF(legendX + 10, row, legendX + 30, row));
        painter.setPen(color);
        painter.drawText(QPointF(legendX + 40, row + 5), entry(p_legendArray, i, "p_legendArray"));
    }
}

void popupGraph::p_drawAxesTitles(QPainter& painter) {
    painter.setPen(Qt::black);
    painter.setFont(axesTitleFont_);
    painter.save();
    painter.translate(yAxesTitleBuffer, height() / 2.0 + yAxesTitle.size() * 7 / 2.0);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), yAxesTitle);
    painter.restore();
    painter.drawText(QPointF(width() / 2.0 - xAxesTitle.size() * 7 / 2.0, height() - xAxesTitleBuffer),
                     xAxesTitle);
}

void popupGraph::drawPointLabel(QPainter& painter, const QColor& color) {
    const QString text = fc::pointLabelText(pointClicked);
    const double px = pointClickedAbs.x(), py = pointClickedAbs.y();
    painter.setPen(QPen(Qt::blue, 1));
    painter.drawRect(QRectF(px - 2, py - 2, 4, 4));
    const QRectF box = fc::pointLabelBox(pointClickedAbs, text.size() * 8 - 5, width());
    painter.fillRect(box, Qt::white);
    painter.setPen(color);
    painter.setFont(labelFont_);
    painter.drawText(QPointF(box.left() + 5, py - 15), text);
}

void popupGraph::p_graph_it(QPainter& painter, const QColor& color, Qt::PenStyle style, int width,
                            const fc::PlotColumn& x, const fc::PlotColumn& y, double xMax, double xMin,
                            double yMax, double yMin, bool selected) {
    painter.setPen(fc::plotLinePen(painter, color, width, style));
    const fc::PlotFrame frame(QSizeF(size()), p_xBufferL, p_xBufferR, p_yBuffer, xMin, xMax, yMin, yMax);
    const int n = x.size();
    bool clickMatched = false;
    // The segments and points are collected and painted in one batch at the end, every segment still
    // stroked on its own (see CurvePixels). Points and segments share one opaque pen without
    // anti-aliasing, so painting them in two batches covers the same pixels as painting them in turn.
    // Filled through plain pointers: a curve gives at most one segment and one point per step.
    if (segments_.size() < n)
        segments_.resize(n);
    if (points_.size() < n)
        points_.resize(n);
    QLineF* const segmentsBegin = segments_.data();
    QPointF* const pointsBegin = points_.data();
    QLineF* segment = segmentsBegin;
    QPointF* point = pointsBegin;
    auto flush = [&] {
        fc::paintCurveSteps(painter, curvePixels_, segmentsBegin, int(segment - segmentsBegin), pointsBegin,
                            int(point - pointsBegin));
    };
    try {
        if (n > 1 && frame.zeroRange())
            throw fc::ValueError(QStringLiteral("float division by zero: the shown range is zero"));
        // Numbers come from the columns' own conversion; the first unreadable value (or a y list
        // shorter than the x list) ends the curve there, as converting it here would.
        const int readable = std::min({x.readableCount(), y.readableCount(), n});
        const double* xs = x.numbers();
        const double* ys = y.numbers();
        const int end = n > 1 ? readable : 0;

        // A copy that the stores below cannot be taken to change, so its limits stay in registers; each
        // point is mapped once, not as Q and again as P.
        const fc::PlotFrame local = frame;
        auto pixel = [&local, xs, ys](int i) { return QPointF(local.column(xs[i]), local.row(ys[i])); };
        auto sides = [&local, xs, ys](int i) { return local.sides(xs[i], ys[i]); };

        // Along a wavelength column the points left of the range draw nothing, nor do those after the
        // first point right of it: bisection finds the steps that can draw.
        int first = 1, last = end - 1;
        if (end > 1 && x.nonDecreasing() && xMin < xMax) {
            const auto leftOfRange = [&local](double v) { return local.xSide(v) == fc::Left; };
            const auto notRightOfRange = [&local](double v) { return local.xSide(v) != fc::Right; };
            first = std::max(1, int(std::partition_point(xs, xs + end, leftOfRange) - xs));
            last = std::min(end - 1, int(std::partition_point(xs, xs + end, notRightOfRange) - xs));
        }
        // Most curves have nothing to select: no click waits and the curve is not the selected one.
        const bool selectionWork = pointClickedFlag || selected;
        // The nearest-column search after Up or Down starts from no point at all (infinitely far), so a
        // curve whose drawn points all lie far right of the old column still gives its nearest one.
        double closestDistance = std::numeric_limits<double>::infinity();
        auto selectionSteps = [&](int i, QPointF q) {
            if (!selectionWork)
                return;
            if (pointClickedFlag) {
                if (std::abs(pointHighlighted.x() - q.x()) < kClickTolerance &&
                    std::abs(pointHighlighted.y() - q.y()) < kClickTolerance) {
                    pointHighlightedInLine = true;
                    highlightedPoint = i;
                    highlightedMax = n;
                    pointClickedAbs = q;
                    pointClicked = {xs[i], ys[i]};
                    clickMatched = true;
                }
            } else if (selected && lineChangeFlag) {
                if (const double distance = std::abs(q.x() - lastLine_xAbs); distance < closestDistance) {
                    closestDistance = distance;
                    currentClosest_xAbs = q.x();
                    pointClickedAbs = q;
                    pointClicked = {xs[i], ys[i]};
                    pointHighlighted = q;
                    highlightedPoint = i;
                    highlightedMax = n;
                }
            } else if (selected && i == highlightedPoint) {
                pointClickedAbs = q;
                pointClicked = {xs[i], ys[i]};
                highlightedMax = n;
            }
        };

        if (first <= last) {
            QPointF p = pixel(first - 1);
            int pSides = sides(first - 1);
            for (int i = first; i <= last; ++i) {
                const QPointF q = pixel(i);
                const int qSides = sides(i);
                if (pSides == fc::Inside && qSides == fc::Inside && i > 1 && p.x() != q.x()) {
                    // Both ends inside, the common case: what clipStep gives, without asking it.
                    *point++ = q;
                    selectionSteps(i, q);
                    *segment++ = QLineF(p, q);
                } else {
                    const fc::CurveStep step = fc::clipStep(frame, p, pSides, q, qSides, i == 1);
                    if (step.drawQ) {
                        *point++ = q;
                        selectionSteps(i, q);
                    }
                    if (step.line)
                        *segment++ = *step.line;
                }
                p = q;
                pSides = qSides;
            }
        }
        if (n > 1 && end < n) {
            if (end >= y.size())
                throw fc::IndexError(
                    QStringLiteral("list index out of range: y value %1 of %2").arg(end).arg(y.size()));
            x.number(end);
            y.number(end); // one of the two throws, naming the text
        }
    } catch (const std::exception& e) {
        flush(); // the points before the failure stay drawn
        logOnce(fc::errorText(e));
        return;
    }
    flush();
    if (selected || clickMatched) {
        // The label belongs to the data point: it goes where the present view puts the point, and
        // while the point lies out of view there is none.
        if (frame.sides(pointClicked.x(), pointClicked.y()) == fc::Inside) {
            pointClickedAbs = QPointF(frame.column(pointClicked.x()), frame.row(pointClicked.y()));
            drawPointLabel(painter, color);
        }
        currentClosest_xAbs = 0;
    }
}

void popupGraph::autoscale() {
    try {
        if (!p_graphx.isEmpty()) {
            fc::view::DataBounds b;
            for (int i = 0; i < p_graphx.size(); ++i)
                fc::view::widen(b, p_graphx.at(i), entry(p_graphy, i, "p_graphy"));
            // The preview shows the station's own files: a value it cannot read leaves the view as it
            // was, and the log names the value, rather than a fit to part of a curve.
            if (b.firstUnreadable)
                fc::numberFrom(*b.firstUnreadable, QString()); // throws, naming the value
            p_xMin = b.xMin;
            p_xMax = b.xMax;
            p_yMin = b.yMin;
            p_yMax = b.yMax;
            p_xResolution = (p_xMax - p_xMin) / 5;
            p_yResolution = (p_yMax - p_yMin) / 5;
        }
    } catch (const std::exception& e) {
        fc::ErrorLog::error(fc::errorText(e));
    }
    update();
}

std::optional<fc::RsbColumns> popupGraph::parse_rsboutputFile(const QString& path) {
    return fc::parseRsbFile(path);
}

std::optional<fc::RawColumns> popupGraph::p_parse_outputFile(const QString& path) {
    return fc::parseRawFile(path);
}
