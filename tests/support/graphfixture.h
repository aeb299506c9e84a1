// Shared by the graph tool's tests: a graph tool on a temporary program directory, measurement files
// in the station's format, and small helpers to drive the tool's widgets.
#pragma once

#include "base/dialect.h"
#include "base/failure.h"
#include "graph/addcurvedialog.h"
#include "graph/customWidgetClasses.h"
#include "graph/data_vis_graph_widget.h"
#include "graph/pointerinteraction.h"
#include "logic/ASTM_Standards.h"
#include "support/spectrumfiles.h"
#include "support/testprogramdir.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace fc::test {

// Clicks the first choice button `name` of the popup the graph tool has open.
inline bool choose(graphWidget& g, const QString& name) {
    if (!g.activePopup)
        return false;
    auto* b = g.activePopup->findChild<QPushButton*>(name);
    if (!b)
        return false;
    b->click();
    return true;
}

// Registers a file curve the way the add-curve dialog does, with a legend text and values.
inline void addCurve(graphWidget& g, const QString& legend, QStringList xs = {"300", "400", "500"},
                     QStringList ys = {"1", "2", "3"}) {
    g.registerFileCurve(xs, ys, legend, QStringLiteral("Mar 07, 2019 - 14:05 UTC"), g.colorArray.at(0),
                        Qt::SolidLine, true);
}

inline graphWidget::CurveRow row(graphWidget& g, int key) {
    return g.curveRows.value(key);
}

} // namespace fc::test
