// Curve entries of a plot canvas's model, shared by the graph tool and the dashboard preview: adding
// one curve means one entry in every per-curve list, and an emptied canvas has none in any of them.
#pragma once

#include "canvas/data_vis_popupGraph.h"

#include <QVariant>

namespace fc::graph {

inline const QString kWavelengthAxisTitle = QStringLiteral("Wavelength (nm)");
inline const QString kIrradianceAxisTitle = QStringLiteral("Spectral Irradiance (W/m2/um)");

// Appends one visible curve to every per-curve list, with the measurement axis titles, no band
// integration and `key` as its row key.
void appendCurve(popupGraph& g, const PlotColumn& x, const PlotColumn& y, const QString& legend,
                 const QColor& color, Qt::PenStyle style, const QVariant& key = {});

// Drops curve i from every per-curve list; an index outside the lists changes nothing.
void removeCurve(popupGraph& g, int i);

// Empties every per-curve list and the function-graph lists.
void clearCurves(popupGraph& g);

// Drops the point selection. `resetLineChange` also ends a pending move of the selection to another
// curve.
void clearSelection(popupGraph& g, bool resetLineChange);

} // namespace fc::graph
