// Pointer and arrow-key input on the canvas: zoom-in clicks, lasso rectangles, panning, moving and
// resizing the legend, point selection, and stepping the selection with the arrow keys.
#include "graph/data_vis_graph_widget.h"

#include "app/failure.h"
#include "graph/graphexport.h"
#include "graph/graphui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
using fc::graph::guarded;
} // namespace

// Watches the canvas's events and returns false for each one, so the canvas still handles them
// itself. Events from other objects go to the base class. Hover, press, drag and release are split
// here and share the member flags: a hover records what is under the pointer, the press picks an
// action from that, and the moves and the release carry it out.
bool graphWidget::eventFilter(QObject* source, QEvent* event) {
    if (source != pGraph)
        return QWidget::eventFilter(source, event);
    guarded([&] {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // buttons() is the set held during the move, so a hover needs none down and a drag
            // needs the left one alone; with left and right held together neither handler runs.
            // The press and release cases test button(), the one that caused the event.
            if (e->buttons() == Qt::NoButton)
                onPointerMove(e);
            else if (e->buttons() == Qt::LeftButton)
                onLeftMove(e);
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                onLeftPress(e);
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                onLeftRelease(e);
            break;
        }
        case QEvent::Resize:
            // The canvas is built before the page is laid out; its real size arrives here.
            if (!legendPlacedByUser)
                placeLegendAtRight();
            break;
        default:
            break;
        }
    });
    return false;
}

// Prepares the state that onLeftPress reads. An armed tool is looked at before the legend, so the
// legend edges are not tested while zoom-in, lasso or drag is on.
void graphWidget::onPointerMove(QMouseEvent* e) {
    const QPoint p = e->pos();
    // Touches the cursor only when the pointer crosses the edge of the plot area. With a tool
    // armed, cursorFlag therefore also means "inside the plot area", and a press needs it before
    // the tool acts.
    auto modeCursor = [&](Qt::CursorShape shape) {
        const bool inside = pGraph->plotFrame().inPlotArea(p);
        if (inside && !cursorFlag) {
            pGraph->setCursor(shape);
            cursorFlag = true;
        } else if (!inside && cursorFlag) {
            pGraph->unsetCursor();
            cursorFlag = false;
        }
    };
    if (zoomInFlag || lassoFlag) {
        modeCursor(Qt::CrossCursor);
    } else if (dragFlag) {
        modeCursor(Qt::ClosedHandCursor);
    } else if (pGraph->showLegend) {
        const fc::view::LegendBox box{pGraph->legendX, pGraph->legendY, pGraph->legendWidth,
                                      pGraph->legendHeight};
        const fc::view::LegendHover h = fc::view::legendHover(box, p);
        onLeft = h.onLeft;
        onRight = h.onRight;
        onTop = h.onTop;
        onBottom = h.onBottom;
        if (h.onBorder) {
            pGraph->setCursor(h.cursor);
            cursorFlag = true;
            // Set by hovering over the border, before any click. The next press reads it to start
            // a resize.
            legendBdrClicked = true;
        } else {
            if (cursorFlag)
                pGraph->unsetCursor();
            cursorFlag = false;
            legendBdrClicked = false;
        }
        insideLegend = h.inside;
    }
}

// Chooses one action per press, in a fixed order: zoom in, lasso, pan, legend edge, legend body,
// and last point selection. Pan and the legend actions take a snapshot here because onLeftMove
// works from it; the lasso takes its own on release.
void graphWidget::onLeftPress(QMouseEvent* e) {
    const QPoint p = e->pos();
    leftButtonStartx = p.x();
    leftButtonStarty = p.y();
    leftBtnFlag = true;
    // A legend move or resize lasts from its own press to its release: whatever the earlier press held
    // is let go here, so that the moves after a press elsewhere (a zoom-in click that slips a pixel or
    // two) cannot move the legend from a press position long gone.
    dragLegend = false;
    legendEdgeHeld = fc::view::LegendEdge::None;
    // Keys act on what was clicked last: the arrow keys on a selected point, Ctrl+C on the plot, also
    // when the press before was in a field of the GRAPH tab.
    setFocus(Qt::MouseFocusReason);
    popupGraph& g = *pGraph;
    if (cursorFlag && zoomInFlag) {
        // The snapshot must come before setCanvasLimits, or Undo would bring back the zoomed view.
        backupVariables();
        const fc::view::Limits l = fc::view::zoomedInAt(canvasLimits(), pGraph->toData(e->localPos()));
        setCanvasLimits(l);
        xMaxInput->setText(fc::view::inputText(l.xMax));
        xMinInput->setText(fc::view::inputText(l.xMin));
        yMaxInput->setText(fc::view::inputText(l.yMax));
        yMinInput->setText(fc::view::inputText(l.yMin));
        xTicksInput->setText(fc::view::inputText(l.xTick));
        yTicksInput->setText(fc::view::inputText(l.yTick));
        g.update();
        // Zoom in works for one click: the tool disarms itself and the cursor goes back to normal.
        zoomInFlag = false;
        g.unsetCursor();
        cursorFlag = false;
    } else if (lassoFlag && cursorFlag) {
        // Both corners start at the press, so the rectangle is empty until the first move.
        g.rectStart = p;
        g.rectEnd = p;
    } else if (dragFlag && cursorFlag) {
        backupVariables();
    } else if (legendBdrClicked) {
        backupVariables();
        legClickX = p.x();
        legClickY = p.y();
        // Hover does not run while a button is down, so these flags still describe the border
        // under the press. They are reduced to one edge, which holds for the whole drag.
        fc::view::LegendHover h;
        h.onLeft = onLeft;
        h.onRight = onRight;
        h.onTop = onTop;
        h.onBottom = onBottom;
        legendEdgeHeld = fc::view::grabbedEdge(h);
    } else if (insideLegend) {
        dragLegend = true;
        backupVariables();
        legDragX = p.x();
        legDragY = p.y();
    } else {
        g.pointClickedFlag = true;
        // A negative index means that no point is selected, and onArrowKey then ignores the keys.
        // The old selection is dropped before the canvas is given the new click position.
        g.lineContainingHighlightedPt = -1;
        g.pointHighlighted = p;
        g.update();
    }
}

// Works out each step from the press position and the snapshot, not from the previous move. Moving
// back to the start therefore restores the old view, and rounding does not build up.
void graphWidget::onLeftMove(QMouseEvent* e) {
    const QPoint p = e->pos();
    popupGraph& g = *pGraph;
    if (lassoFlag && leftBtnFlag && cursorFlag) {
        g.rectFlag = true;
        g.rectStart = QPointF(leftButtonStartx, leftButtonStarty);
        g.rectEnd = p;
        g.update();
    } else if (dragFlag && leftBtnFlag && cursorFlag) {
        g.rectFlag = false;
        if (!undoSnapshot)
            return;
        // The offset is the whole distance since the press, so it has to be applied to the limits
        // of that moment. Applied to the current limits, it would be added again on each move.
        const fc::view::Limits l = fc::view::panned(undoSnapshot->limits, pGraph->plotFrame(),
                                                    p.x() - leftButtonStartx, p.y() - leftButtonStarty);
        setCanvasLimits(l);
        xMinInput->setText(fc::view::inputText(l.xMin));
        xMaxInput->setText(fc::view::inputText(l.xMax));
        yMinInput->setText(fc::view::inputText(l.yMin));
        yMaxInput->setText(fc::view::inputText(l.yMax));
        g.update();
    } else if (legendBdrClicked && legendEdgeHeld != fc::view::LegendEdge::None) {
        if (!undoSnapshot)
            return;
        const fc::view::LegendBox box =
            fc::view::resizedLegend(undoSnapshot->legend, legendEdgeHeld, QPoint(legClickX, legClickY), p);
        g.legendX = box.x;
        g.legendY = box.y;
        g.legendWidth = box.width;
        g.legendHeight = box.height;
        legendPlacedByUser = true;
        g.update();
    } else if (dragLegend) {
        if (!undoSnapshot)
            return;
        // With the legend at x = 400 in the snapshot and a press at 410, a move to 425 puts it at
        // 400 + 15 = 415, so the legend keeps its place under the pointer.
        g.legendX = undoSnapshot->legend.x + (p.x() - legDragX);
        g.legendY = undoSnapshot->legend.y + (p.y() - legDragY);
        legendPlacedByUser = true;
        g.update();
    } else {
        g.rectFlag = false;
        g.update();
    }
}

// Only the lasso has work left on release; pan and legend changes were already applied move by
// move.
void graphWidget::onLeftRelease(QMouseEvent*) {
    if (!(lassoFlag && cursorFlag))
        return;
    popupGraph& g = *pGraph;
    const QPoint start(leftButtonStartx, leftButtonStarty);
    // A release without a drag uses the press point for both corners, which gives a rectangle of
    // zero size.
    const QPoint end = g.rectFlag ? g.rectEnd.toPoint() : start;
    const auto limits = fc::view::lassoed(g.plotFrame(), start, end);
    // When no limits come back, the tool is disarmed and the rectangle removed, but the view and
    // the earlier undo snapshot stay as they were.
    if (!limits) {
        lassoFlag = false;
        cursorFlag = false;
        g.rectFlag = false;
        g.unsetCursor();
        g.update();
        return;
    }
    backupVariables();
    setCanvasLimits(*limits);
    xMinInput->setText(fc::view::inputText(limits->xMin));
    yMinInput->setText(fc::view::inputText(limits->yMin));
    xMaxInput->setText(fc::view::inputText(limits->xMax));
    yMaxInput->setText(fc::view::inputText(limits->yMax));
    xTicksInput->setText(fc::view::inputText(limits->xTick));
    yTicksInput->setText(fc::view::inputText(limits->yTick));
    g.rectFlag = false;
    lassoFlag = false;
    g.unsetCursor();
    cursorFlag = false;
    g.lineContainingHighlightedPt = -1;
    g.update();
    setFocus(Qt::MouseFocusReason);
}

void graphWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        fc::graph::copyPlot(*pGraph);
        return;
    }
    guarded([&] { onArrowKey(event->key()); });
}

// Left and Right step along the selected curve and stop at its ends; Up and Down change the curve
// and wrap round. Other keys return before the repaint.
void graphWidget::onArrowKey(int key) {
    popupGraph& g = *pGraph;
    const int selected = g.lineContainingHighlightedPt;
    if (selected < 0)
        return;
    const int curves = static_cast<int>(g.p_graphx.size());
    switch (key) {
    case Qt::Key_Right:
        // highlightedMax is used as a count: at 5, the last index reached is 4.
        if (g.highlightedPoint < g.highlightedMax - 1)
            ++g.highlightedPoint;
        break;
    case Qt::Key_Left:
        if (g.highlightedPoint > 0)
            --g.highlightedPoint;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Without this test the remainder below would divide by zero.
        if (curves == 0)
            return;
        g.lineChangeFlag = true;
        g.lastLine_xAbs = g.toPixel(QPointF(g.pointClicked.x(), g.pointClicked.y())).x();
        // Adding curves before the remainder keeps the index from going negative. With 3 curves,
        // Up from 0 gives (0 - 1 + 3) % 3 = 2, and Down from 2 gives 3 % 3 = 0.
        g.lineContainingHighlightedPt =
            key == Qt::Key_Up ? (selected - 1 + curves) % curves : (selected + 1) % curves;
        break;
    }
    default:
        return;
    }
    g.update();
}
