/*
 * Collects the curves that are not hidden on the plot, writes them as CSV to a file chosen in a
 * dialog, and separately puts a picture of the plot on the clipboard. The export reads the
 * canvas's parallel per-curve lists, and both user actions run inside guarded.
 */
#include "graph/graphexport.h"

#include "base/failure.h"
#include "canvas/plotexport.h"
#include "graph/data_vis_graph_widget.h"
#include "graph/graphui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSaveFile>

namespace fc::graph {

QVector<CsvCurve> shownCurves(const popupGraph& g) {
    QVector<CsvCurve> out;
    const int n = static_cast<int>(g.p_graphx.size());
    for (int i = 0; i < n; ++i) {
        // An index past the end of the visibility list counts as shown. Shorter name or y lists
        // give empty values.
        if (i < g.lineVisabilityArray.size() && !g.lineVisabilityArray.at(i))
            continue;
        CsvCurve c;
        c.name = g.p_legendArray.value(i);
        c.xTitle = i < g.p_xTitleArray.size() ? g.p_xTitleArray.at(i) : g.rawlabels.value(0);
        c.x = g.p_graphx.at(i);
        c.y = g.p_graphy.value(i);
        out.append(c);
    }
    return out;
}

void exportShownCurves(graphWidget& tool) {
    guarded([&] {
        const QString name =
            tool.saveFileDialog(&tool, QStringLiteral("Export data"),
                                tool.programDir.root() + QStringLiteral("/graphs/untitled.csv"),
                                QStringLiteral("CSV Files (*.csv);;All Files (*)"));
        if (name.isEmpty())
            return;
        QSaveFile file(name);
        // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
        // untouched.
        if (!file.open(QIODevice::WriteOnly) || file.write(curvesCsv(shownCurves(*tool.pGraph))) < 0 ||
            !file.commit())
            throw fc::FileError(
                QStringLiteral("the curves could not be written to '%1': %2").arg(name, file.errorString()));
    });
}

void copyPlot(popupGraph& canvas) {
    guarded([&] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setImage(fc::plotImage(canvas));
    });
}

} // namespace fc::graph
