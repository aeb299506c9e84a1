// The graph tool's icons: tool bar, curve rows, dialogs.
#include "canvas.h"

#include <QtMath>

namespace art {

namespace {
// Paints the graph tool's icons and saves them through the Writer. Helpers draw signs that appear
// in several colours or states, while drawToolIcons draws the rest in place. Most images go
// through gridIcon and use a square of 24 units; wideIcon sets up its own canvas for the wider
// ones. armedTool wraps a sign, painting a blue tile first and then calling the sign with white.
// The helpers leave their last pen and brush on the painter, so code that draws after them must
// set its own.
constexpr int kToolPixels = 48;

// The horizontal bar is drawn in both cases and reads as a minus; plus adds the upright stroke.
void magnifier(QPainter& p, const QColor& colour, bool plus) {
    p.setPen(strokePen(colour, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setPen(strokePen(colour, 2.8));
    // The handle starts about 7.1 units from the lens centre, under the rim's outer edge at 7.5,
    // so no gap shows.
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    p.setPen(strokePen(colour, 1.8));
    p.drawLine(QPointF(7, 10), QPointF(13, 10));
    if (plus)
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

// Draws a triangle with its point at tip, using the painter's current pen and brush, so callers
// switch the pen off and set the brush first. Since y grows downwards, 0 degrees points right, 90
// down, 180 left and -90 up.
void arrowHead(QPainter& p, QPointF tip, double angleDegrees, double size) {
    const double a = qDegreesToRadians(angleDegrees);
    const QPointF back(-std::cos(a) * size, -std::sin(a) * size);
    // The side vector is at right angles to the direction, so the base is 1.2 times size wide. For
    // tip (21.5, 12), angle 0 and size 3.6 the base corners are (17.9, 14.16) and (17.9, 9.84).
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    p.drawPolygon(QPolygonF({tip, tip + back + side, tip + back - side}));
}

void moveArrows(QPainter& p, const QColor& colour) {
    p.setPen(strokePen(colour, 1.8));
    // The shafts end 2 units short of the tips, which keeps their blunt ends hidden under the
    // heads, whose bases lie 3.6 units back.
    p.drawLine(QPointF(12, 4.5), QPointF(12, 19.5));
    p.drawLine(QPointF(4.5, 12), QPointF(19.5, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    arrowHead(p, QPointF(12, 2.5), -90, 3.6);
    arrowHead(p, QPointF(12, 21.5), 90, 3.6);
    arrowHead(p, QPointF(2.5, 12), 180, 3.6);
    arrowHead(p, QPointF(21.5, 12), 0, 3.6);
}

void lasso(QPainter& p, const QColor& colour) {
    QPainterPath loop;
    loop.addEllipse(QPointF(13, 9.5), 8.5, 6);
    QPen dashed = strokePen(colour, 1.8);
    // Dash lengths count in pen widths: at width 1.8 this is 3.6 units drawn and 2.7 left out.
    dashed.setDashPattern({2.0, 1.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(loop);
    QPainterPath rope(QPointF(7.5, 14));
    rope.cubicTo(QPointF(5, 17), QPointF(9, 18.5), QPointF(6.5, 21.5));
    // A new pen drops the dash pattern, so the rope is solid.
    p.setPen(strokePen(colour, 1.8));
    p.drawPath(rope);
    // Set only after the rope is drawn, because drawPath would fill that open curve too. The knot
    // keeps the 1.8 pen, so its radius grows from 1.3 to 2.2.
    p.setBrush(colour);
    p.drawEllipse(QPointF(7.6, 14.2), 1.3, 1.3);
}

// A tool's look while it is armed: its sign in white on the blue tile.
QImage armedTool(const std::function<void(QPainter&, const QColor&)>& sign) {
    // The tile covers the full 24 units and must come before the sign, which would otherwise be
    // hidden.
    return gridIcon(kToolPixels, [&sign](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
        sign(p, kWhite);
    });
}

void eye(QPainter& p, const QColor& colour, bool open) {
    QPainterPath lid(QPointF(2, 12));
    // A quadratic curve goes only halfway towards its control point: the lids peak at y = 6.75 and
    // 17.25, not at 1.5 and 22.5.
    lid.quadTo(QPointF(12, 1.5), QPointF(22, 12));
    lid.quadTo(QPointF(12, 22.5), QPointF(2, 12));
    p.setPen(strokePen(colour, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(12, 12), 3.4, 3.4);
    // A closed eye is the same drawing with a slash across it; the caller chooses the colour
    // separately.
    if (!open) {
        p.setPen(strokePen(colour, 2.0));
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
    }
}

QImage lineStyle(Qt::PenStyle style) {
    return gridIcon(kToolPixels, [style](QPainter& p) {
        // Flat caps keep the dashes at their set length; round caps would lengthen each one and
        // narrow the gaps.
        QPen pen(kInk, 2.4, style, Qt::FlatCap);
        // A dash of almost no length with round caps becomes a dot as wide as the pen, one about
        // every 5.3 units. For DashLine the pattern gives strokes of about 4.1 units and gaps of
        // 2.9. A solid line passes both tests unchanged.
        if (style == Qt::DotLine)
            pen.setCapStyle(Qt::RoundCap), pen.setDashPattern({0.01, 2.2});
        else if (style == Qt::DashLine)
            pen.setDashPattern({1.7, 1.2});
        p.setPen(pen);
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    });
}

// Icons that are wider than tall (the add-curve dialog's 33 x 25 buttons).
QImage wideIcon(const std::function<void(QPainter&)>& draw) {
    QImage image(66, 50, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    prepare(p);
    // From here one unit is two pixels, so draw works in 33 by 25 units.
    p.scale(2.0, 2.0);
    draw(p);
    return image;
}
} // namespace

void drawToolIcons(Writer& out) {
    out.save(gridIcon(kToolPixels, [](QPainter& p) { magnifier(p, kBlue, true); }),
             QStringLiteral("ZoomInBtn.png"));
    out.save(gridIcon(kToolPixels, [](QPainter& p) { magnifier(p, kBlue, false); }),
             QStringLiteral("ZoomOutBtn.png"));
    // magnifier takes a third argument, so a lambda fixes it to fit the signature armedTool
    // expects. moveArrows and lasso already match and are passed directly.
    out.save(armedTool([](QPainter& p, const QColor& c) { magnifier(p, c, true); }),
             QStringLiteral("ZoomInBtnInverse.png"));
    out.save(gridIcon(kToolPixels, [](QPainter& p) { moveArrows(p, kBlue); }), QStringLiteral("PanBtn.png"));
    out.save(armedTool(moveArrows), QStringLiteral("panBtnInverse.png"));
    out.save(gridIcon(kToolPixels, [](QPainter& p) { lasso(p, kBlue); }), QStringLiteral("LassoBtn.png"));
    out.save(armedTool(lasso), QStringLiteral("LassoBtnInverse.png"));

    out.save(gridIcon(kToolPixels,
                      [](QPainter& p) {
                          p.setPen(strokePen(kBlue, 2.0));
                          p.setBrush(Qt::NoBrush);
                          // a and b are the frame's near and far edges and l is the arm length.
                          // Each bracket runs arm, corner, arm, leaving 5 units open in the middle
                          // of every side (9.5 to 14.5).
                          const double a = 3.5, b = 20.5, l = 6.0;
                          p.drawPolyline(QPolygonF({QPointF(a, a + l), QPointF(a, a), QPointF(a + l, a)}));
                          p.drawPolyline(QPolygonF({QPointF(b - l, a), QPointF(b, a), QPointF(b, a + l)}));
                          p.drawPolyline(QPolygonF({QPointF(a, b - l), QPointF(a, b), QPointF(a + l, b)}));
                          p.drawPolyline(QPolygonF({QPointF(b - l, b), QPointF(b, b), QPointF(b, b - l)}));
                          QPainterPath curve(QPointF(7, 16));
                          curve.cubicTo(QPointF(10, 15), QPointF(10, 8), QPointF(12.5, 8.5));
                          curve.cubicTo(QPointF(15, 9), QPointF(14.5, 14), QPointF(17, 13.5));
                          p.setPen(strokePen(kBlue, 1.6));
                          p.drawPath(curve);
                      }),
             QStringLiteral("AutoscaleBtn.png"));

    out.save(gridIcon(kToolPixels,
                      [](QPainter& p) {
                          QPainterPath arc(QPointF(6.5, 9.5));
                          arc.lineTo(QPointF(14, 9.5));
                          // With both control points at x = 22 the bend reaches x = 20 at its
                          // widest.
                          arc.cubicTo(QPointF(22, 9.5), QPointF(22, 20), QPointF(14, 20));
                          arc.lineTo(QPointF(8, 20));
                          p.setPen(strokePen(kBlue, 2.0));
                          p.setBrush(Qt::NoBrush);
                          p.drawPath(arc);
                          p.setPen(Qt::NoPen);
                          p.setBrush(kBlue);
                          // The head's base is at x = 7.5, one unit past the line's start at 6.5,
                          // so the two overlap.
                          arrowHead(p, QPointF(3, 9.5), 180, 4.5);
                      }),
             QStringLiteral("undoBtn.png"));

    out.save(gridIcon(kToolPixels,
                      [](QPainter& p) {
                          p.setPen(strokePen(kBlue, 2.0));
                          p.setBrush(Qt::NoBrush);
                          p.drawPolyline(QPolygonF({QPointF(3.5, 15), QPointF(3.5, 20.5), QPointF(20.5, 20.5),
                                                    QPointF(20.5, 15)}));
                          // The shaft stops at 14, just above the chevron's point at 14.5, so its
                          // end does not stick out below.
                          p.drawLine(QPointF(12, 3), QPointF(12, 14));
                          p.drawPolyline(QPolygonF({QPointF(7.5, 10), QPointF(12, 14.5), QPointF(16.5, 10)}));
                      }),
             QStringLiteral("SaveBtn.png"));

    // Export data: a table of values with an arrow leading out of it.
    out.save(gridIcon(kToolPixels,
                      [](QPainter& p) {
                          p.setPen(strokePen(kBlue, 1.8));
                          p.setBrush(Qt::NoBrush);
                          p.drawRoundedRect(QRectF(2.5, 3.5, 13, 17), 2, 2);
                          p.setPen(strokePen(kBlue, 1.4));
                          p.drawLine(QPointF(2.5, 8.5), QPointF(15.5, 8.5));
                          // The row lines stop at x = 12 instead of the frame's edge at 15.5,
                          // which leaves room for the arrow that starts there.
                          p.drawLine(QPointF(2.5, 12.5), QPointF(12, 12.5));
                          p.drawLine(QPointF(2.5, 16.5), QPointF(12, 16.5));
                          p.drawLine(QPointF(7.5, 8.5), QPointF(7.5, 20.5));
                          p.setPen(strokePen(kBlue, 2.0));
                          p.drawLine(QPointF(12.5, 15.5), QPointF(20, 15.5));
                          p.setPen(Qt::NoPen);
                          p.setBrush(kBlue);
                          // The head reaches back to x = 18.5 and covers the shaft's end at 20.
                          arrowHead(p, QPointF(22.5, 15.5), 0, 4.0);
                      }),
             QStringLiteral("ExportDataBtn.png"));

    // Both buttons share the box and the horizontal bar, so they line up when one replaces the
    // other.
    auto plusMinus = [](bool plus) {
        return gridIcon(kToolPixels, [plus](QPainter& p) {
            p.setPen(strokePen(kBlue, 1.8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 3.5, 3.5);
            p.setPen(strokePen(kBlue, 2.2));
            p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
            if (plus)
                p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        });
    };
    out.save(plusMinus(true), QStringLiteral("plusBtn.png"));
    out.save(plusMinus(false), QStringLiteral("minusBtn.png"));

    out.save(gridIcon(kToolPixels, [](QPainter& p) { eye(p, kBlue, true); }),
             QStringLiteral("visOnBlue.png"));
    out.save(gridIcon(kToolPixels, [](QPainter& p) { eye(p, kGrey, false); }),
             QStringLiteral("visOffGray.png"));

    out.save(lineStyle(Qt::SolidLine), QStringLiteral("solidLine.png"));
    out.save(lineStyle(Qt::DashLine), QStringLiteral("dashLine.png"));
    out.save(lineStyle(Qt::DotLine), QStringLiteral("dotLine.png"));

    out.save(wideIcon([](QPainter& p) {
                 QPainterPath folder(QPointF(4, 5));
                 folder.lineTo(QPointF(12, 5));
                 folder.lineTo(QPointF(14.5, 7.5));
                 folder.lineTo(QPointF(28, 7.5));
                 folder.lineTo(QPointF(28, 21));
                 folder.lineTo(QPointF(4, 21));
                 folder.closeSubpath();
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 p.drawPath(folder);
                 // The lighter front panel covers the folder from y = 10.5 down, leaving the back
                 // and its tab visible above.
                 p.setBrush(QColor("#4FA9EE"));
                 p.drawRoundedRect(QRectF(4, 10.5, 24, 10.5), 1, 1);
             }),
             QStringLiteral("openFolder.png"));
    out.save(wideIcon([](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 for (double y : {6.0, 11.5, 17.0}) {
                     // y is the top of a bar 2.5 high, so adding 1.25 centres the bullet on it:
                     // for y = 6 the bullet sits at 7.25.
                     p.drawEllipse(QPointF(8, y + 1.25), 1.7, 1.7);
                     p.drawRoundedRect(QRectF(12, y, 16, 2.5), 1.25, 1.25);
                 }
             }),
             QStringLiteral("listIconBlue.png"));

    // The 12 x 12 check-box indicator, drawn at twice its size.
    auto indicator = [](bool ticked) {
        return gridIcon(24, [ticked](QPainter& p) {
            if (ticked) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlue);
                // Without a pen the box spans exactly 1 to 23.
                p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
                p.setPen(strokePen(kWhite, 3.0));
                p.drawPolyline(QPolygonF({QPointF(6, 12.5), QPointF(10.5, 17), QPointF(18, 7.5)}));
            } else {
                p.setPen(QPen(kGrey, 2.0));
                p.setBrush(kWhite);
                // The outline adds half its width of 2 on each side, so 2 to 22 also becomes 1 to
                // 23 and the box keeps its size when toggled.
                p.drawRoundedRect(QRectF(2, 2, 20, 20), 4, 4);
            }
        });
    };
    out.save(indicator(false), QStringLiteral("lineUnselected.png"));
    out.save(indicator(true), QStringLiteral("lineSelected.png"));
    // The tick of the window's check boxes: white on nothing, over the box's own colour.
    out.save(gridIcon(32,
                      [](QPainter& p) {
                          p.setPen(strokePen(kWhite, 3.2));
                          p.drawPolyline(QPolygonF({QPointF(5.5, 12.5), QPointF(10, 17), QPointF(18.5, 7)}));
                      }),
             QStringLiteral("checkTick.png"));

    out.save(gridIcon(kToolPixels,
                      [](QPainter& p) {
                          p.setPen(Qt::NoPen);
                          p.setBrush(kBlue);
                          p.drawEllipse(QPointF(12, 12), 10, 10);
                          p.setBrush(kWhite);
                          p.drawEllipse(QPointF(12, 7.4), 1.5, 1.5);
                          // The stem is 2.8 wide from x = 10.6, which centres it on 12 below the
                          // dot.
                          p.drawRoundedRect(QRectF(10.6, 10.2, 2.8, 8), 1.2, 1.2);
                      }),
             QStringLiteral("infoBtnImg.png"));
}

} // namespace art
