// What leaves the graph tool besides the Save button's pictures: the shown curves as a CSV table
// ("Export data…") and the plot on the clipboard (Ctrl+C).
#pragma once

#include "logic/curvecsv.h"

#include <QVector>

class graphWidget;
class popupGraph;

namespace fc::graph {

// The visible curves of the canvas in legend order, reference spectra included, as the table holds them.
QVector<CsvCurve> shownCurves(const popupGraph& canvas);

// "Export data…": asks for a file name through the tool's save dialog and writes the shown curves
// there. A file that cannot be written is logged.
void exportShownCurves(graphWidget& tool);

// Ctrl+C: the plot, as a saved picture shows it, onto the clipboard.
void copyPlot(popupGraph& canvas);

} // namespace fc::graph
