// The side menu's white icons.
#include "canvas.h"

#include <QtMath>

namespace art {

namespace {
// Paints the white menu pictures as vector shapes and passes each finished image, with its file
// name, to the Writer. drawMenuIcons runs straight down: a lambda draws one icon, gridIcon turns
// it into an image, and out.save takes the result. Coordinates lie in a square of 24 units centred
// on (12, 12), whatever the pixel size. Each icon sets its own pen, so their order does not
// matter.
constexpr int kMenuPixels = 48;

// Walks once round the centre in 16 steps of 22.5 degrees: even steps are tooth tips at radius 10,
// odd ones the gaps at 7.6.
void gear(QPainter& p, const QColor& colour) {
    QPainterPath body;
    const QPointF c(12, 12);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // Each step is centred on its angle: i = 0 runs from -11.25 to +11.25 degrees. Its a1
        // equals the next step's a0, so the line between steps is a radial tooth flank.
        const double a0 = (i - 0.5) * M_PI / teeth;
        const double a1 = (i + 0.5) * M_PI / teeth;
        const double r = (i % 2 == 0) ? 10.0 : 7.6;
        const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        // A new path starts at the origin, so a lineTo here would add a spoke from (0, 0).
        if (i == 0)
            body.moveTo(p0);
        else
            body.lineTo(p0);
        body.lineTo(p1);
    }
    body.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 3.2, 3.2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Subtracting the hole, rather than painting over it, leaves the background visible through
    // the hub.
    p.drawPath(body.subtracted(hole));
}
} // namespace

void drawMenuIcons(Writer& out) {
    out.save(gridIcon(kMenuPixels,
                      [](QPainter& p) {
                          p.setPen(strokePen(kWhite, 2.2));
                          for (double y : {6.5, 12.0, 17.5})
                              p.drawLine(QPointF(4, y), QPointF(20, y));
                      }),
             QStringLiteral("menuLines.png"));

    out.save(gridIcon(kMenuPixels,
                      [](QPainter& p) {
                          p.setPen(Qt::NoPen);
                          p.setBrush(kWhite);
                          // Both columns run from 3 to 21 with gaps of 2; the tall and short tiles
                          // swap places between them.
                          p.drawRoundedRect(QRectF(3, 3, 8, 10), 1.2, 1.2);
                          p.drawRoundedRect(QRectF(3, 15, 8, 6), 1.2, 1.2);
                          p.drawRoundedRect(QRectF(13, 3, 8, 6), 1.2, 1.2);
                          p.drawRoundedRect(QRectF(13, 11, 8, 10), 1.2, 1.2);
                      }),
             QStringLiteral("sharp-dashboard-24px.png"));

    out.save(
        gridIcon(kMenuPixels,
                 [](QPainter& p) {
                     // Axes and a spectrum-like curve.
                     p.setPen(strokePen(kWhite, 1.8));
                     p.drawPolyline(QPolygonF({QPointF(3.5, 3.5), QPointF(3.5, 20.5), QPointF(20.5, 20.5)}));
                     QPainterPath curve(QPointF(6, 17));
                     curve.cubicTo(QPointF(9, 16), QPointF(9.5, 5), QPointF(12.5, 6));
                     curve.cubicTo(QPointF(15, 7), QPointF(14.5, 14), QPointF(17, 13));
                     curve.cubicTo(QPointF(18.5, 12.5), QPointF(19, 10), QPointF(21, 10));
                     p.setPen(strokePen(kWhite, 2.0));
                     // drawPath also fills an open path, so the brush must be off to keep this a
                     // line.
                     p.setBrush(Qt::NoBrush);
                     p.drawPath(curve);
                 }),
        QStringLiteral("dataIcon.png"));

    out.save(gridIcon(kMenuPixels, [](QPainter& p) { gear(p, kWhite); }),
             QStringLiteral("sharp-settings-24px.png"));

    out.save(gridIcon(kMenuPixels,
                      [](QPainter& p) {
                          QPainterPath bubble;
                          bubble.addRoundedRect(QRectF(2.5, 3, 19, 14.5), 3.5, 3.5);
                          // The tail starts at y = 16, above the bubble's lower edge at 17.5, so
                          // the two shapes overlap and merge.
                          QPainterPath tail(QPointF(7, 16));
                          tail.lineTo(QPointF(7, 21.5));
                          tail.lineTo(QPointF(12.5, 16));
                          tail.closeSubpath();
                          p.setPen(Qt::NoPen);
                          p.setBrush(kWhite);
                          p.drawPath(bubble.united(tail));
                          // The question mark is cut out of the bubble.
                          p.setCompositionMode(QPainter::CompositionMode_Clear);
                          // Clear mode stays on until the lambda ends: from here on, shapes erase
                          // and their colour has no effect.
                          QPainterPath q(QPointF(9.6, 8.4));
                          q.cubicTo(QPointF(9.6, 6.2), QPointF(14.4, 6.2), QPointF(14.4, 8.4));
                          q.cubicTo(QPointF(14.4, 10.2), QPointF(12, 10.2), QPointF(12, 12.2));
                          p.setPen(strokePen(Qt::black, 1.7));
                          p.setBrush(Qt::NoBrush);
                          p.drawPath(q);
                          // With the pen still on, the dot would be cleared wider than its radius.
                          p.setPen(Qt::NoPen);
                          p.setBrush(Qt::black);
                          p.drawEllipse(QPointF(12, 14.6), 1.05, 1.05);
                      }),
             QStringLiteral("baseline-contact_support-24px.png"));

    // Hide Menu: a double chevron pointing left while the menu is open, right while it is collapsed.
    auto chevrons = [](bool pointLeft) {
        return gridIcon(kMenuPixels, [pointLeft](QPainter& p) {
            p.setPen(strokePen(kWhite, 2.0));
            // Both directions fill x = 6 to 16: tips at 6 and 12 with arms reaching right, or tips
            // at 10 and 16 with arms reaching left.
            for (double x : {pointLeft ? 6.0 : 10.0, pointLeft ? 12.0 : 16.0}) {
                const double dx = pointLeft ? 4.0 : -4.0;
                p.drawPolyline(QPolygonF({QPointF(x + dx, 6), QPointF(x, 12), QPointF(x + dx, 18)}));
            }
        });
    };
    out.save(chevrons(true), QStringLiteral("baseline-expand_more-1.png"));
    out.save(chevrons(false), QStringLiteral("baseline-expand_more-24px.png"));
}

} // namespace art
