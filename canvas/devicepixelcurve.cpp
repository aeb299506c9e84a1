#include "canvas/devicepixelcurve.h"

#include "canvas/curvepixels.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QTransform>

namespace fc {

namespace {

bool paintsPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

} // namespace

QPen plotLinePen(const QPainter& painter, const QColor& color, int width, Qt::PenStyle style) {
    QPen pen(color, width, style);
    pen.setCosmetic(paintsPixels(painter));
    return pen;
}

void paintCurveSteps(QPainter& painter, CurvePixels& pixels, QLineF* lines, int lineCount, QPointF* points,
                     int pointCount) {
    // Only a hairline is stroked from the mapped points alone: a wider cosmetic pen paints each point
    // as a tiny line laid out before the mapping, so it is left to the engine as it stands.
    const QPen& pen = painter.pen();
    const bool hairline = pen.isCosmetic() && pen.widthF() <= 1.0;
    const QTransform device = painter.deviceTransform();
    if (!hairline || !paintsPixels(painter) || device.type() != QTransform::TxScale) {
        pixels.paint(painter, lines, lineCount, points, pointCount);
        return;
    }
    // A cosmetic pen is stroked in device pixels at the mapped points. Mapping them here and leaving
    // the painter only the device's translation gives the very same coordinates (the engine computes
    // sx * x + 0 * y + dx, which is sx * x + dx) while the fast path, which works at a whole-pixel
    // translation only, can take them.
    const double sx = device.m11(), sy = device.m22();
    const QTransform unscale = QTransform::fromScale(1.0 / sx, 1.0 / sy);
    const QTransform remaining = unscale * device;
    if (remaining.m11() != 1.0 || remaining.m22() != 1.0) {
        // This scale does not cancel exactly: the engine maps the points itself.
        pixels.paint(painter, lines, lineCount, points, pointCount);
        return;
    }
    for (int i = 0; i < lineCount; ++i)
        lines[i] = QLineF(lines[i].x1() * sx, lines[i].y1() * sy, lines[i].x2() * sx, lines[i].y2() * sy);
    for (int i = 0; i < pointCount; ++i)
        points[i] = QPointF(points[i].x() * sx, points[i].y() * sy);
    painter.save();
    painter.setWorldTransform(unscale, true);
    pixels.paint(painter, lines, lineCount, points, pointCount);
    painter.restore();
}

} // namespace fc
