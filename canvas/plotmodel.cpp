/*
 * Keeps the parallel curve lists of a popupGraph in step: appending, removing and clearing touch
 * the same twelve lists, so a list added to one of these functions belongs in all three. None of
 * them repaints or touches the selection; the caller uses clearSelection and update() for that.
 */
#include "canvas/plotmodel.h"

namespace fc::graph {

void appendCurve(popupGraph& g, const PlotColumn& x, const PlotColumn& y, const QString& legend,
                 const QColor& color, Qt::PenStyle style, const QVariant& key) {
    g.p_graphx.append(x);
    g.p_graphy.append(y);
    g.p_legendArray.append(legend);
    g.p_legendColor.append(color);
    g.p_legendStyle.append(style);
    g.p_xTitleArray.append(kWavelengthAxisTitle);
    g.p_yTitleArray.append(kIrradianceAxisTitle);
    g.lineVisabilityArray.append(true);
    g.integrationArray.append(false);
    g.integrationRangeArray.append({0.0, 0.0});
    g.integrationStyleArray.append(Qt::SolidLine);
    g.curveListIndexArray.append(key);
}

void removeCurve(popupGraph& g, int i) {
    // Each list is checked against its own size: with lists of 3 and 2 entries, i = 2 shortens the
    // first and leaves the second alone.
    auto drop = [i](auto& list) {
        if (i >= 0 && i < list.size())
            list.removeAt(i);
    };
    drop(g.p_graphx);
    drop(g.p_graphy);
    drop(g.p_legendArray);
    drop(g.p_legendColor);
    drop(g.p_legendStyle);
    drop(g.p_xTitleArray);
    drop(g.p_yTitleArray);
    drop(g.lineVisabilityArray);
    drop(g.integrationArray);
    drop(g.integrationRangeArray);
    drop(g.integrationStyleArray);
    drop(g.curveListIndexArray);
}

void clearCurves(popupGraph& g) {
    g.p_graphx.clear();
    g.p_graphy.clear();
    g.p_legendArray.clear();
    g.p_legendColor.clear();
    g.p_legendStyle.clear();
    g.p_xTitleArray.clear();
    g.p_yTitleArray.clear();
    g.lineVisabilityArray.clear();
    g.integrationArray.clear();
    g.integrationRangeArray.clear();
    g.integrationStyleArray.clear();
    g.curveListIndexArray.clear();
    g.func_graphx.clear();
    g.func_graphy.clear();
    g.func_dates.clear();
    g.func_colors.clear();
}

void clearSelection(popupGraph& g, bool resetLineChange) {
    // Left of and above the widget, as at construction; zero would be a real pixel.
    g.pointHighlighted = QPointF(-5, -5);
    g.pointClickedFlag = false;
    g.pointClicked = QPointF(0, 0);
    g.pointClickedAbs = QPointF(0, 0);
    g.pointHighlightedInLine = false;
    g.lineContainingHighlightedPt = -1;
    g.highlightedPoint = -1;
    g.highlightedMax = 0;
    // Without the reset, a requested move to another curve survives and the next paint can still
    // finish it.
    if (resetLineChange) {
        g.lineChangeFlag = false;
        g.currentClosest_xAbs = 0;
    }
}

} // namespace fc::graph
