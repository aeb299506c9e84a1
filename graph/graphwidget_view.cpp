// The view controls: CUSTOMIZE GRAPH with its check and UPDATE, the grid and legend toggles, and the
// tool bar's Zoom Out, Autoscale, Undo, Save and the arming of Zoom In, Lasso and Drag.
#include "graph/data_vis_graph_widget.h"

#include "base/dialect.h"
#include "base/failure.h"
#include "base/numberform.h"
#include "graph/graphui.h"
#include "widgets/palette.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
using fc::graph::guarded;

const QString kAcceptedStyle = QStringLiteral(
    "QLineEdit { color: " FC_BLUE "; font-weight: 600; border: none; border-bottom: 1px solid #009ad8;"
    " background: white; padding: 4px 5px 5px 5px; min-width: 75px; max-width: 100px; }");
const QString kErrorStyle =
    QStringLiteral("QLineEdit { color: red; font-weight: 600; border: none; border-bottom: 1px solid red;"
                   " background: white; padding: 4px 5px 5px 5px; min-width: 75px; max-width: 100px; }");

double readInput(const QLineEdit* e) {
    return fc::numberFrom(e->text(), e->objectName());
}
} // namespace

fc::view::Limits graphWidget::canvasLimits() const {
    return {pGraph->p_xMin, pGraph->p_xMax,        pGraph->p_yMin,
            pGraph->p_yMax, pGraph->p_xResolution, pGraph->p_yResolution};
}

void graphWidget::setCanvasLimits(const fc::view::Limits& l) {
    showChangedView();
    pGraph->p_xMax = l.xMax;
    pGraph->p_xMin = l.xMin;
    pGraph->p_yMax = l.yMax;
    pGraph->p_yMin = l.yMin;
    pGraph->p_xResolution = l.xTick;
    pGraph->p_yResolution = l.yTick;
}

void graphWidget::writeLimitInputs(const fc::view::Limits& l) {
    xMinInput->setText(fc::view::inputText(l.xMin));
    xMaxInput->setText(fc::view::inputText(l.xMax));
    yMinInput->setText(fc::view::inputText(l.yMin));
    yMaxInput->setText(fc::view::inputText(l.yMax));
    xTicksInput->setText(fc::view::inputText(l.xTick));
    yTicksInput->setText(fc::view::inputText(l.yTick));
}

void graphWidget::showChangedView() {
    // The whole labels ("200") belong to the construction view only: once the user changes the view,
    // also in a way that keeps an axis's minimum and spacing, every label shows its decimal ("200.0").
    pGraph->xTickLabelsWhole = false;
    pGraph->yTickLabelsWhole = false;
}

void graphWidget::backupVariables() {
    undoGChngBtn->setEnabled(true);
    Snapshot s;
    s.limits = canvasLimits();
    s.title = pGraph->p_title;
    s.xTitle = pGraph->xAxesTitle;
    s.yTitle = pGraph->yAxesTitle;
    s.legend = {pGraph->legendX, pGraph->legendY, pGraph->legendWidth, pGraph->legendHeight};
    undoSnapshot = s;
}

void graphWidget::undoGChngBtnClicked() {
    guarded([&] {
        if (!undoSnapshot)
            return;
        const Snapshot& s = *undoSnapshot;
        setCanvasLimits(s.limits);
        pGraph->p_title = s.title;
        pGraph->xAxesTitle = s.xTitle;
        pGraph->yAxesTitle = s.yTitle;
        pGraph->legendX = s.legend.x;
        pGraph->legendY = s.legend.y;
        pGraph->legendWidth = s.legend.width;
        pGraph->legendHeight = s.legend.height;
        pGraph->update();
        writeLimitInputs(s.limits);
        titleInput->setText(s.title);
        xAxesLabelInput->setText(s.xTitle);
        yAxesLabelInput->setText(s.yTitle);
        for (QLineEdit* e : {titleInput, xAxesLabelInput, yAxesLabelInput})
            e->setCursorPosition(0);
        undoGChngBtn->setEnabled(false);
    });
}

void graphWidget::updateBtn_clicked() {
    guarded([&] {
        backupVariables();
        showChangedView();
        pGraph->p_xMax = readInput(xMaxInput);
        pGraph->p_yMax = readInput(yMaxInput);
        pGraph->p_xMin = readInput(xMinInput);
        pGraph->p_yMin = readInput(yMinInput);
        pGraph->p_xResolution = readInput(xTicksInput);
        pGraph->p_yResolution = readInput(yTicksInput);
        pGraph->p_title = titleInput->text();
        pGraph->xAxesTitle = xAxesLabelInput->text();
        pGraph->yAxesTitle = yAxesLabelInput->text();
        pGraph->titlesManualFlag = true;
        pGraph->update();
    });
}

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
            if (!was.isValid() || was.toBool() != ok)
                field->setStyleSheet(ok ? kAcceptedStyle : kErrorStyle);
            field->setProperty("valid", ok);
        }
        updateBtn->setEnabled(check.allValid() && !dragFlag);
    });
}

void graphWidget::zoomOutBtn_clicked() {
    guarded([&] {
        backupVariables();
        const fc::view::Limits l = fc::view::zoomedOut(canvasLimits());
        setCanvasLimits(l);
        writeLimitInputs(l);
        pGraph->update();
    });
}

void graphWidget::clearLegendHover() {
    onLeft = onRight = onTop = onBottom = false;
    legendBdrClicked = false;
    insideLegend = false;
    if (cursorFlag) {
        pGraph->unsetCursor();
        cursorFlag = false;
    }
}

void graphWidget::zoomInBtn_clicked() {
    guarded([&] {
        undoGChngBtn->setEnabled(true);
        zoomInFlag = true;
        clearLegendHover();
    });
}

void graphWidget::lassoBtn_clicked() {
    guarded([&] {
        undoGChngBtn->setEnabled(true);
        lassoFlag = true;
        clearLegendHover();
    });
}

void graphWidget::dragBtn_stateChange(bool on) {
    guarded([&] {
        dragFlag = on;
        if (on)
            undoGChngBtn->setEnabled(true);
        // On: no legend state left from before; off: the hand shown over the plot area goes too.
        clearLegendHover();
        if (fc::textTransfer()) {
            dragBtn->setStyleSheet(QStringLiteral("QPushButton { background: transparent; %1 }")
                                       .arg(on ? QStringLiteral("border: 1px solid #00559e;")
                                               : QStringLiteral("border: none;")));
        } else {
            dragBtn->setIcon(icon(on ? QStringLiteral("panBtnInverse.png") : QStringLiteral("PanBtn.png")));
        }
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

void graphWidget::autoscale() {
    guarded([&] {
        backupVariables();
        if (!pGraph->p_graphx.isEmpty()) {
            fc::view::DataBounds bounds;
            const int n = std::min(pGraph->p_graphx.size(), pGraph->p_graphy.size());
            for (int i = 0; i < n; ++i)
                fc::view::widen(bounds, pGraph->p_graphx.at(i), pGraph->p_graphy.at(i));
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
        if (!pGraph->showLegend)
            clearLegendHover();
        pGraph->update();
    });
}

void graphWidget::saveBtn_clicked() {
    guarded([&] {
        // PNG first (the default), then the two vector drawings, then any name.
        const QString ext = QStringLiteral("png");
        QString filter;
        for (const QString& kind : {ext, QStringLiteral("svg"), QStringLiteral("pdf")})
            filter += QStringLiteral("%1 Files (*.%2);;").arg(kind.toUpper(), kind.toLower());
        filter += QStringLiteral("All Files (*)");
        const QString name =
            saveFileDialog(this, QStringLiteral("Save As"),
                           programDir.root() + QStringLiteral("/graphs/untitled.") + ext, filter);
        if (name.isEmpty())
            return;
        pGraph->saveFileName = name;
        pGraph->saveFlag = true;
        pGraph->update();
    });
}
