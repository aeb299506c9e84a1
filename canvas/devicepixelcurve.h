// The lines of the plot area (curves, their legend samples, the grid) are drawn on a raster device with
// cosmetic pens: a 1-pixel curve is one device pixel wide at every screen scale, as the raster
// engine's own cosmetic stroking draws it, and curves and grid keep the weights they have on a
// standard screen. On a scaled device
// (a high-DPI screen) the steps are taken to device pixels here, so that the painter's remaining
// transform is a plain translation and the fast curve painter can set the pixels itself.
#pragma once

#include <QColor>
#include <QPen>

class QLineF;
class QPainter;
class QPointF;

namespace fc {

class CurvePixels;

// The pen of a plot-area line for this painter: cosmetic where it paints pixels, in the drawing's own units
// where it writes vectors for other programs (SVG, PDF), whose readers scale it with the page.
QPen plotLinePen(const QPainter& painter, const QColor& color, int width, Qt::PenStyle style);

// Paints the steps of one curve with the painter's current pen, through `pixels`. `lines` and
// `points` are in the painter's coordinates and may be rewritten (they are scratch of the caller).
void paintCurveSteps(QPainter& painter, CurvePixels& pixels, QLineF* lines, int lineCount, QPointF* points,
                     int pointCount);

} // namespace fc
