/*
 * Turns mouse events on the plot canvas into view changes. Moves without a button keep the hover
 * state (cursorFlag, the legend edges, insideLegend); a left press reads that state to decide what
 * it starts; left drags work from the press position and the snapshot taken there; the release
 * completes a lasso. Each pointer-made change of limits or legend box runs beginViewChange before
 * its first write, so that listeners still find the old view. arrowKey works apart from the event
 * filter and moves the point selection.
 */
#include "graph/pointerinteraction.h"

#include "graph/graphui.h"

#include <QEvent>
#include <QMouseEvent>

namespace fc::graph {

PointerInteraction::PointerInteraction(popupGraph* canvas, QObject* parent)
    : QObject(parent), canvas_(canvas) {
    canvas_->setMouseTracking(true);
    canvas_->installEventFilter(this);
}

// Since the hover state is cleared, a press that comes before the next pointer move counts as a
// point click, not as a zoom, lasso or pan.
void PointerInteraction::setMode(PointerMode mode) {
    const bool changed = mode != mode_;
    mode_ = mode;
    // Armed: no legend state left from before; ended: the cursor shown over the plot area goes too.
    clearLegendHover();
    if (changed)
        Q_EMIT modeChanged(mode_);
}

void PointerInteraction::resetCursor() {
    canvas_->unsetCursor();
    cursorFlag = false;
}

void PointerInteraction::clearLegendHover() {
    onLeft = onRight = onTop = onBottom = false;
    legendBdrClicked = false;
    insideLegend = false;
    if (cursorFlag)
        resetCursor();
}

void PointerInteraction::placeLegendAtRight() {
    // Leaves 30 pixels free at the right: a canvas 1000 wide with a legend 200 wide puts it at x =
    // 770.
    canvas_->legendX = canvas_->width() - canvas_->legendWidth - 30;
}

// Must run before any limit or legend value is written: the snapshot is the base from which pans
// and legend drags are computed.
void PointerInteraction::beginViewChange() {
    Q_EMIT viewAboutToChange();
    pressView_ = takeSnapshot(*canvas_);
}

bool PointerInteraction::eventFilter(QObject* source, QEvent* event) {
    if (source != canvas_)
        return QObject::eventFilter(source, event);
    guarded([&] {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // buttons() holds every button that is down, so a move with another button, or with
            // two, matches neither branch and changes nothing.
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
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                onLeftRelease();
            break;
        case QEvent::Resize:
            // The canvas is built before the page is laid out; its real size arrives here.
            if (!legendPlacedByUser)
                placeLegendAtRight();
            break;
        default:
            break;
        }
    });
    // The canvas still receives every event.
    return false;
}

void PointerInteraction::onPointerMove(QMouseEvent* e) {
    const QPoint p = e->pos();
    popupGraph& g = *canvas_;
    // Touches the cursor only when the pointer enters or leaves the plot area. In the three tool
    // modes cursorFlag thus also means "the pointer is in the plot area", which onLeftPress relies
    // on.
    auto modeCursor = [&](Qt::CursorShape shape) {
        const bool inside = g.plotFrame().inPlotArea(p);
        if (inside && !cursorFlag) {
            g.setCursor(shape);
            cursorFlag = true;
        } else if (!inside && cursorFlag) {
            resetCursor();
        }
    };
    if (mode_ == PointerMode::ZoomIn || mode_ == PointerMode::Lasso) {
        modeCursor(Qt::CrossCursor);
    } else if (mode_ == PointerMode::Pan) {
        modeCursor(Qt::ClosedHandCursor);
    } else if (g.showLegend) {
        const fc::view::LegendHover h = fc::view::legendHover(legendBox(g), p);
        onLeft = h.onLeft;
        onRight = h.onRight;
        onTop = h.onTop;
        onBottom = h.onBottom;
        if (h.onBorder) {
            g.setCursor(h.cursor);
            cursorFlag = true;
            // Set by resting on the border, before any click; the next press reads it to start a
            // resize.
            legendBdrClicked = true;
        } else {
            if (cursorFlag)
                g.unsetCursor();
            cursorFlag = false;
            legendBdrClicked = false;
        }
        insideLegend = h.inside;
    }
}

void PointerInteraction::onLeftPress(QMouseEvent* e) {
    const QPoint p = e->pos();
    leftButtonStart = p;
    leftBtnFlag = true;
    // A legend move or resize lasts from its own press to its release: whatever the earlier press held
    // is let go here, so that the moves after a press elsewhere (a zoom-in click that slips a pixel or
    // two) cannot move the legend from a press position long gone.
    dragLegend = false;
    legendEdgeHeld = fc::view::LegendEdge::None;
    // Keys act on what was clicked last: the arrow keys on a selected point, Ctrl+C on the plot, also
    // when the press before was in a field of the page.
    Q_EMIT wantsKeyFocus();
    popupGraph& g = *canvas_;
    if (cursorFlag && mode_ == PointerMode::ZoomIn) {
        beginViewChange();
        // The data value under the pointer belongs to the old view, so it is worked out before the
        // new limits are set.
        const fc::view::Limits l = fc::view::zoomedInAt(viewLimits(g), g.toData(e->localPos()));
        setViewLimits(g, l);
        Q_EMIT limitsChanged(l, true);
        g.update();
        resetCursor();
        setMode(PointerMode::Select); // each arming zooms once
    } else if (mode_ == PointerMode::Lasso && cursorFlag) {
        // Nothing in the view changes yet, so beginViewChange waits for the release, when the
        // rectangle is known to be usable.
        g.rectStart = p;
        g.rectEnd = p;
    } else if (mode_ == PointerMode::Pan && cursorFlag) {
        beginViewChange();
    } else if (legendBdrClicked) {
        beginViewChange();
        legClick = p;
        // Rebuilds the hover result from the flags of the last pointer move, because the press
        // makes no hit test of its own.
        fc::view::LegendHover h;
        h.onLeft = onLeft;
        h.onRight = onRight;
        h.onTop = onTop;
        h.onBottom = onBottom;
        legendEdgeHeld = fc::view::grabbedEdge(h);
    } else if (insideLegend) {
        dragLegend = true;
        beginViewChange();
        legDrag = p;
    } else {
        g.pointClickedFlag = true;
        g.lineContainingHighlightedPt = -1;
        g.pointHighlighted = p;
        g.update();
    }
}

void PointerInteraction::onLeftMove(QMouseEvent* e) {
    const QPoint p = e->pos();
    popupGraph& g = *canvas_;
    if (mode_ == PointerMode::Lasso && leftBtnFlag && cursorFlag) {
        g.rectFlag = true;
        g.rectStart = QPointF(leftButtonStart);
        g.rectEnd = p;
        g.update();
    } else if (mode_ == PointerMode::Pan && leftBtnFlag && cursorFlag) {
        g.rectFlag = false;
        // Each step starts again from the snapshot with the whole offset since the press, so
        // errors do not add up from move to move.
        const fc::view::Limits l = fc::view::panned(pressView_.limits, g.plotFrame(),
                                                    p.x() - leftButtonStart.x(), p.y() - leftButtonStart.y());
        setViewLimits(g, l);
        Q_EMIT limitsChanged(l, false);
        g.update();
    } else if (legendBdrClicked && legendEdgeHeld != fc::view::LegendEdge::None) {
        setLegendBox(g, fc::view::resizedLegend(pressView_.legend, legendEdgeHeld, legClick, p));
        // From here on a canvas resize leaves the legend where the user put it, until
        // legendSizedByProgram is called.
        legendPlacedByUser = true;
        g.update();
    } else if (dragLegend) {
        // A legend at x = 770, pressed at 800 and dragged to 750, moves to 770 + (750 - 800) =
        // 720.
        g.legendX = pressView_.legend.x + (p.x() - legDrag.x());
        g.legendY = pressView_.legend.y + (p.y() - legDrag.y());
        legendPlacedByUser = true;
        g.update();
    } else {
        g.rectFlag = false;
        g.update();
    }
}

void PointerInteraction::onLeftRelease() {
    // Only a lasso is completed by its release; a zoom takes effect at the press, pans and legend
    // changes during the moves.
    if (!(mode_ == PointerMode::Lasso && cursorFlag))
        return;
    popupGraph& g = *canvas_;
    // The first lasso drag sets rectFlag. Without a drag the end equals the start, and the empty
    // rectangle is refused below.
    const QPoint end = g.rectFlag ? g.rectEnd.toPoint() : leftButtonStart;
    const auto limits = fc::view::lassoed(g.plotFrame(), leftButtonStart, end);
    g.rectFlag = false;
    // A refused rectangle still ends the lasso mode, but without viewAboutToChange, so no undo
    // snapshot is asked for a view that stays the same.
    if (!limits) {
        resetCursor();
        setMode(PointerMode::Select);
        g.update();
        return;
    }
    beginViewChange();
    setViewLimits(g, *limits);
    Q_EMIT limitsChanged(*limits, true);
    resetCursor();
    setMode(PointerMode::Select);
    g.lineContainingHighlightedPt = -1;
    g.update();
    Q_EMIT wantsKeyFocus();
}

bool PointerInteraction::arrowKey(int key) {
    popupGraph& g = *canvas_;
    const int selected = g.lineContainingHighlightedPt;
    const int curves = static_cast<int>(g.p_graphx.size());
    switch (key) {
    case Qt::Key_Right:
        // highlightedMax is a count, so the last index is one less. At either end the key is still
        // consumed, without a step.
        if (selected >= 0 && g.highlightedPoint < g.highlightedMax - 1)
            ++g.highlightedPoint;
        break;
    case Qt::Key_Left:
        if (selected >= 0 && g.highlightedPoint > 0)
            --g.highlightedPoint;
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Returning here also keeps the remainder below from dividing by zero when there are no
        // curves.
        if (selected < 0 || curves == 0)
            return true;
        g.lineChangeFlag = true;
        // The old point's pixel column has to be kept before the curve index changes, since the
        // point on the new curve is looked for near it.
        g.lastLine_xAbs = g.toPixel(QPointF(g.pointClicked.x(), g.pointClicked.y())).x();
        // Wraps at both ends: with 3 curves, Up from 0 gives (0 - 1 + 3) % 3 = 2 and Down from 2
        // gives 0. Adding the count first matters because % keeps the sign of a negative left
        // side.
        g.lineContainingHighlightedPt =
            key == Qt::Key_Up ? (selected - 1 + curves) % curves : (selected + 1) % curves;
        break;
    default:
        return false;
    }
    if (selected >= 0)
        g.update();
    return true;
}

} // namespace fc::graph
