// Pointer and arrow-key input on a plot canvas: zoom-in clicks, lasso rectangles, panning, moving and
// resizing the legend, point selection, and stepping the selection with the arrow keys. One event
// filter on the canvas, with one mode value for what a press does next. The page that shows the
// canvas hears of each view change (to take its undo snapshot first and to show the new limits) and
// of each mode change (to mark the armed tool).
#pragma once

#include "canvas/data_vis_popupGraph.h"
#include "graph/canvasview.h"
#include "logic/viewarithmetic.h"

#include <QObject>
#include <QPoint>

class QMouseEvent;

namespace fc::graph {

// What a left press inside the plot area does. ZoomIn and Lasso are armed for one use; Pan lasts
// until it is turned off; Select is a point click (or a legend move or resize where the legend is).
enum class PointerMode { Select, ZoomIn, Lasso, Pan };

class PointerInteraction : public QObject {
    Q_OBJECT
public:
    // Installs itself as the canvas's event filter and turns on mouse tracking.
    explicit PointerInteraction(popupGraph* canvas, QObject* parent = nullptr);

    PointerMode mode() const { return mode_; }
    // Arms a mode or ends it; any legend hover state of before is dropped, and the mode's cursor goes
    // until the pointer next moves over the plot area.
    void setMode(PointerMode mode);

    // The flags the modes used to be, for readers of the state.
    bool zoomInFlag() const { return mode_ == PointerMode::ZoomIn; }
    bool lassoFlag() const { return mode_ == PointerMode::Lasso; }
    bool dragFlag() const { return mode_ == PointerMode::Pan; }

    // Right and Left step the selected point along its curve, Up and Down move the selection to the
    // previous or next curve (nearest in column). False for any other key.
    bool arrowKey(int key);

    // The legend box keeps to the top-right corner of the plot area, also when the canvas is resized,
    // until the user moves or resizes it.
    void placeLegendAtRight();
    void legendSizedByProgram() { legendPlacedByUser = false; }
    // Forgets where the pointer rested on the legend (the legend was hidden) and resets the cursor.
    void clearLegendHover();

    // ---- State, readable by the page and its tests
    bool cursorFlag = false;  // a mode or legend cursor is shown
    bool leftBtnFlag = false; // a left press has been seen
    QPoint leftButtonStart;
    bool onLeft = false, onRight = false, onTop = false, onBottom = false;
    bool legendBdrClicked = false; // the pointer rests on the legend's border
    bool insideLegend = false;     // the pointer is well inside the legend box
    bool dragLegend = false;       // a legend move is under way
    fc::view::LegendEdge legendEdgeHeld = fc::view::LegendEdge::None;
    QPoint legClick, legDrag; // press positions of a legend resize and a legend move
    bool legendPlacedByUser = false;

Q_SIGNALS:
    // About to change the view: the page takes its undo snapshot now.
    void viewAboutToChange();
    // The limits changed by a zoom-in click, a lasso (both with new spacings) or a pan (limits only).
    void limitsChanged(const fc::view::Limits& limits, bool spacingsToo);
    void modeChanged(fc::graph::PointerMode mode);
    // A click selected (or missed) a point, or a lasso ended: the arrow keys act on the canvas now.
    void wantsKeyFocus();

protected:
    bool eventFilter(QObject* source, QEvent* event) override;

private:
    void onPointerMove(QMouseEvent* event);
    void onLeftPress(QMouseEvent* event);
    void onLeftMove(QMouseEvent* event);
    void onLeftRelease();
    void resetCursor();
    void beginViewChange();

    popupGraph* canvas_;
    PointerMode mode_ = PointerMode::Select;
    // The view when the present press began a change: a pan and a legend move or resize work from it.
    ViewSnapshot pressView_;
};

} // namespace fc::graph
