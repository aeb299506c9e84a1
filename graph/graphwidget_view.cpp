// The view controls: CUSTOMIZE GRAPH with its check and UPDATE, the grid and legend toggles, the
// tool bar's Zoom Out, Autoscale, Undo, Save and the arming of Zoom In, Lasso and Drag, and the keys.
#include "graph/data_vis_graph_widget.h"

#include "base/dialect.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "graph/graphexport.h"
#include "graph/graphui.h"
#include "graph/pointerinteraction.h"
#include "widgets/palette.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
using fc::graph::guarded;

const QString kAcceptedStyle =
    QStringLiteral("QLineEdit { color: " FC_BLUE
                   "; font-weight: 600; border: none; border-bottom: 1px solid " FC_FIELD_LINE ";"
                   " background: white; padding: 4px 5px 5px 5px; min-width: 75px; max-width: 100px; }");
// Padding, widths and line thickness match kAcceptedStyle, so a field does not change size when
// its verdict changes.
const QString kErrorStyle =
    QStringLiteral("QLineEdit { color: red; font-weight: 600; border: none; border-bottom: 1px solid red;"
                   " background: white; padding: 4px 5px 5px 5px; min-width: 75px; max-width: 100px; }");

double readInput(const QLineEdit* e) {
    return fc::numberFrom(e->text(), e->objectName());
}
} // namespace

fc::view::Limits graphWidget::canvasLimits() const {
    return fc::graph::viewLimits(*pGraph);
}

void graphWidget::setCanvasLimits(const fc::view::Limits& l) {
    fc::graph::setViewLimits(*pGraph, l);
}

// The fields and the canvas hold the limits separately. Code that sets new limits should pass the
// same ones here, or the next UPDATE would read the old numbers back from the fields.
void graphWidget::writeLimitInputs(const fc::view::Limits& l) {
    xMinInput->setText(fc::view::inputText(l.xMin));
    xMaxInput->setText(fc::view::inputText(l.xMax));
    yMinInput->setText(fc::view::inputText(l.yMin));
    yMaxInput->setText(fc::view::inputText(l.yMax));
    xTicksInput->setText(fc::view::inputText(l.xTick));
    yTicksInput->setText(fc::view::inputText(l.yTick));
}

// Keeps a single undo step: each call replaces the snapshot before it. Call it before changing the
// canvas, since it records the state as it is now.
void graphWidget::backupVariables() {
    undoGChngBtn->setEnabled(true);
    undoSnapshot = fc::graph::takeSnapshot(*pGraph);
}

void graphWidget::undoGChngBtnClicked() {
    guarded([&] {
        // The button is also enabled when a tool is armed, which takes no snapshot, so there may
        // be nothing to restore.
        if (!undoSnapshot)
            return;
        const Snapshot& s = *undoSnapshot;
        fc::graph::restoreSnapshot(*pGraph, s);
        pGraph->update();
        // The fields still show the values being undone, so they are rewritten from the same
        // snapshot.
        writeLimitInputs(s.limits);
        titleInput->setText(s.title);
        xAxesLabelInput->setText(s.xTitle);
        yAxesLabelInput->setText(s.yTitle);
        // setText leaves the cursor at the end, which would scroll a long title to its tail;
        // position 0 shows its beginning.
        for (QLineEdit* e : {titleInput, xAxesLabelInput, yAxesLabelInput})
            e->setCursorPosition(0);
        undoGChngBtn->setEnabled(false);
    });
}

// Copies the typed limits, tick steps and titles to the canvas, after a snapshot so that Undo can
// bring back the earlier ones.
void graphWidget::updateBtn_clicked() {
    guarded([&] {
        backupVariables();
        pGraph->xTickLabelsWhole = false;
        pGraph->yTickLabelsWhole = false;
        pGraph->p_xMax = readInput(xMaxInput);
        pGraph->p_yMax = readInput(yMaxInput);
        pGraph->p_xMin = readInput(xMinInput);
        pGraph->p_yMin = readInput(yMinInput);
        pGraph->p_xResolution = readInput(xTicksInput);
        pGraph->p_yResolution = readInput(yTicksInput);
        pGraph->p_title = titleInput->text();
        pGraph->xAxesTitle = xAxesLabelInput->text();
        pGraph->yAxesTitle = yAxesLabelInput->text();
        // Set on each UPDATE, even if only the limits were edited.
        pGraph->titlesManualFlag = true;
        pGraph->update();
    });
}

// Checks the six fields together, marks each one with its own verdict, and allows UPDATE only if
// all of them pass. Does nothing unless the fields and the button exist.
void graphWidget::floatTestCustomMinMaxValues() {
    guarded([&] {
        if (!xMinInput || !xMaxInput || !yMinInput || !yMaxInput || !xTicksInput || !yTicksInput ||
            !updateBtn)
            return;
        const auto check =
            fc::view::checkRanges({xMinInput->text(), xMaxInput->text(), yMinInput->text(), yMaxInput->text(),
                                   xTicksInput->text(), yTicksInput->text()});
        const std::pair<QLineEdit*, bool> fields[] = {{xMinInput, check.xMin},    {xMaxInput, check.xMax},
                                                      {yMinInput, check.yMin},    {yMaxInput, check.yMax},
                                                      {xTicksInput, check.xTick}, {yTicksInput, check.yTick}};
        for (const auto& [field, ok] : fields) {
            // Restyling is costly and this runs on every pan step: only when the verdict changes.
            const QVariant was = field->property("valid");
            // A field that was never checked has no "valid" property, so its first check sets a
            // style whatever the verdict.
            if (!was.isValid() || was.toBool() != ok)
                field->setStyleSheet(ok ? kAcceptedStyle : kErrorStyle);
            field->setProperty("valid", ok);
        }
        // UPDATE stays off during a drag even with valid numbers; dragBtn_stateChange runs this
        // check again when the drag mode ends.
        updateBtn->setEnabled(check.allValid() && !pointer->dragFlag());
    });
}

void graphWidget::zoomOutBtn_clicked() {
    guarded([&] {
        backupVariables();
        // Starts from the current limits, so repeated clicks add up, while Undo takes back only
        // the last of them.
        const fc::view::Limits l = fc::view::zoomedOut(canvasLimits());
        setCanvasLimits(l);
        writeLimitInputs(l);
        pGraph->update();
    });
}

// Only arms the tool. The view has not changed yet, so no snapshot is taken here.
void graphWidget::zoomInBtn_clicked() {
    guarded([&] {
        undoGChngBtn->setEnabled(true);
        pointer->setMode(fc::graph::PointerMode::ZoomIn);
    });
}

void graphWidget::lassoBtn_clicked() {
    guarded([&] {
        undoGChngBtn->setEnabled(true);
        pointer->setMode(fc::graph::PointerMode::Lasso);
    });
}

// While dragging is on, the limit fields and the other view tools are disabled, so the limits
// cannot be edited by hand during a pan.
void graphWidget::dragBtn_stateChange(bool on) {
    guarded([&] {
        if (on)
            undoGChngBtn->setEnabled(true);
        // The mode has to change first, because floatTestCustomMinMaxValues below asks the pointer
        // whether dragging is still on.
        pointer->setMode(on ? fc::graph::PointerMode::Pan : fc::graph::PointerMode::Select);
        for (QWidget* w :
             std::initializer_list<QWidget*>{xMinInput, xMaxInput, yMinInput, yMaxInput, xTicksInput,
                                             yTicksInput, zoomInBtn, zoomOutBtn, lassoBtn})
            w->setEnabled(!on);
        if (on)
            updateBtn->setEnabled(false);
        else
            floatTestCustomMinMaxValues();
    });
}

// Makes the three tool buttons match the given mode. Each is compared with it, so at most one
// looks armed, and Select, which has no button here, leaves all three plain.
void graphWidget::showArmedMode(fc::graph::PointerMode mode) {
    using fc::graph::PointerMode;
    struct Tool {
        QPushButton* button;
        PointerMode mode;
        const char* image;
        const char* armedImage;
    };
    const Tool tools[] = {{zoomInBtn, PointerMode::ZoomIn, "ZoomInBtn.png", "ZoomInBtnInverse.png"},
                          {lassoBtn, PointerMode::Lasso, "LassoBtn.png", "LassoBtnInverse.png"},
                          {dragBtn, PointerMode::Pan, "PanBtn.png", "panBtnInverse.png"}};
    for (const Tool& t : tools) {
        const bool armed = mode == t.mode;
        // With text buttons the armed state is shown by a border; otherwise the icon is swapped
        // for its inverse image.
        if (fc::textTransfer()) {
            t.button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; %1 }")
                                        .arg(armed ? QStringLiteral("border: 1px solid " FC_MODE_BORDER ";")
                                                   : QStringLiteral("border: none;")));
        } else {
            const QString image = QLatin1String(armed ? t.armedImage : t.image);
            t.button->setIcon(icon(image));
            t.button->setProperty("image", image);
        }
        t.button->setProperty("armed", armed);
    }
}

// Fits the view to all curves at once by widening one set of bounds with each of them.
void graphWidget::autoscale() {
    guarded([&] {
        backupVariables();
        if (!pGraph->p_graphx.isEmpty()) {
            fc::view::DataBounds bounds;
            // Taking the shorter list keeps at() within range if the x and y lists differ in
            // length.
            const int n = std::min(pGraph->p_graphx.size(), pGraph->p_graphy.size());
            for (int i = 0; i < n; ++i)
                fc::view::widen(bounds, pGraph->p_graphx.at(i), pGraph->p_graphy.at(i));
            // If no fit can be made from the data, the present limits and fields stay.
            if (const auto l = fc::view::fitted(bounds)) {
                setCanvasLimits(*l);
                writeLimitInputs(*l);
            }
        }
        pGraph->update();
    });
}

void graphWidget::grid_toggled() {
    guarded([&] {
        pGraph->grid_Flag = !pGraph->grid_Flag;
        gridBtn->setIcon(
            icon(pGraph->grid_Flag ? QStringLiteral("visOnBlue.png") : QStringLiteral("visOffGray.png")));
        pGraph->update();
    });
}

void graphWidget::legend_toggled() {
    guarded([&] {
        pGraph->showLegend = !pGraph->showLegend;
        showLegendBtn->setIcon(
            icon(pGraph->showLegend ? QStringLiteral("visOnBlue.png") : QStringLiteral("visOffGray.png")));
        // A hidden legend must not keep its hover state, or a press where it used to be could
        // still take hold of it.
        if (!pGraph->showLegend)
            pointer->clearLegendHover();
        pGraph->update();
    });
}

// Asks for a file name and hands it to the canvas; nothing is written here.
void graphWidget::saveBtn_clicked() {
    guarded([&] {
        // PNG first (the default), then the two vector drawings, then any name.
        const QString ext = QStringLiteral("png");
        QString filter;
        // Builds "PNG Files (*.png);;SVG Files (*.svg);;PDF Files (*.pdf);;", where ";;" separates
        // the choices in the dialog.
        for (const QString& kind : {ext, QStringLiteral("svg"), QStringLiteral("pdf")})
            filter += QStringLiteral("%1 Files (*.%2);;").arg(kind.toUpper(), kind.toLower());
        filter += QStringLiteral("All Files (*)");
        const QString name =
            saveFileDialog(this, QStringLiteral("Save As"),
                           programDir.root() + QStringLiteral("/graphs/untitled.") + ext, filter);
        // An empty name means that the dialog was cancelled, so no save is requested.
        if (name.isEmpty())
            return;
        // The name and the flag are both in place before the repaint is asked for.
        pGraph->saveFileName = name;
        pGraph->saveFlag = true;
        pGraph->update();
    });
}

// Copy is tested first and works without a selected point; any other key goes to the pointer
// object.
void graphWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        fc::graph::copyPlot(*pGraph);
        return;
    }
    guarded([&] { pointer->arrowKey(event->key()); });
}
