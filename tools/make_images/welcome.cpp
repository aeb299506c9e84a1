// The welcome picture (a spectroradiometer with its rotating shadow band on a mast, under the sun)
// and the settings page's edge-angle diagram.
#include "canvas.h"

#include <QFont>
#include <QLinearGradient>
#include <QTransform>
#include <QtMath>

namespace art {

namespace {
// Paints two complete pictures in plain pixel coordinates, without the 24-unit grid.
// drawWelcomePicture fills the sky and then calls the scene helpers from back to front; each
// paints over what is there, so the call order decides what hides what. The helpers share one
// painter and set their own pens and brushes; shadowBand alone changes the coordinate system, and
// it restores it. Positions are fixed numbers that agree between helpers, such as the mast's axis
// at x = 900, so moving one part means moving its neighbours. drawEdgeAngleDiagram stands apart
// from the scene.
void cloud(QPainter& p, QPointF at, double scale, int alpha) {
    QPainterPath shape;
    // The shapes overlap. The default odd-even rule would leave holes where two of them meet.
    shape.setFillRule(Qt::WindingFill);
    shape.addEllipse(at + QPointF(-90, 0) * scale, 80 * scale, 55 * scale);
    shape.addEllipse(at + QPointF(0, -40) * scale, 100 * scale, 85 * scale);
    shape.addEllipse(at + QPointF(95, -5) * scale, 85 * scale, 60 * scale);
    shape.addRoundedRect(QRectF(at + QPointF(-170, 0) * scale, QSizeF(345, 55) * scale), 27 * scale,
                         27 * scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, alpha));
    // Merging into one outline before filling keeps the half-transparent white even; separate
    // shapes would look denser where they overlap.
    p.drawPath(shape.simplified());
}

void sun(QPainter& p, QPointF c) {
    p.setPen(Qt::NoPen);
    // The discs go from large to small and add up, so the glow strengthens inwards: 4% white at
    // the rim, about 31% inside radius 205.
    for (const auto& [radius, alpha] : {std::pair{560.0, 10}, {420.0, 16}, {300.0, 24}, {205.0, 40}}) {
        p.setBrush(QColor(255, 255, 255, alpha));
        p.drawEllipse(c, radius, radius);
    }
    p.setBrush(QColor("#FFE08A"));
    p.drawEllipse(c, 135, 135);
    p.setBrush(QColor("#FFEDB5"));
    // The highlight lies about 41 units off centre with radius 70, so it stays within the disc of
    // 135.
    p.drawEllipse(c + QPointF(-28, -30), 70, 70);
}

// The hills start at fixed heights and are closed along the bottom edge, so h must lie well below
// y = 1740. The far hill is painted first and the near one covers its lower part.
void ground(QPainter& p, int w, int h) {
    QPainterPath far(QPointF(0, 1560));
    far.cubicTo(QPointF(450, 1470), QPointF(1050, 1600), QPointF(w, 1470));
    far.lineTo(QPointF(w, h));
    far.lineTo(QPointF(0, h));
    far.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#0072CA"));
    p.drawPath(far);

    QPainterPath near(QPointF(0, 1740));
    near.cubicTo(QPointF(500, 1680), QPointF(1200, 1790), QPointF(w, 1700));
    near.lineTo(QPointF(w, h));
    near.lineTo(QPointF(0, h));
    near.closeSubpath();
    p.setBrush(kDeepBlue);
    p.drawPath(near);

    // A few grass strokes on the near hill.
    p.setPen(strokePen(QColor(255, 255, 255, 40), 6));
    for (const QPointF& g :
         {QPointF(240, 1790), QPointF(520, 1760), QPointF(1290, 1790), QPointF(1560, 1750)}) {
        // Each tuft is three blades, 16 units apart at the foot and leaning differently.
        p.drawLine(g, g + QPointF(-10, -34));
        p.drawLine(g + QPointF(16, 0), g + QPointF(22, -44));
        p.drawLine(g + QPointF(32, 0), g + QPointF(46, -30));
    }
}

void mast(QPainter& p) {
    const QColor metal("#EAF4FC");
    const QColor shade("#BFD6EA");
    // Back leg first, in shade.
    p.setPen(strokePen(shade, 18));
    // This foot ends at y = 1725, higher than the front pair at 1765, which makes the leg look
    // further away.
    p.drawLine(QPointF(900, 1540), QPointF(950, 1725));
    p.setPen(strokePen(metal, 20));
    p.drawLine(QPointF(900, 1540), QPointF(740, 1765));
    p.drawLine(QPointF(900, 1540), QPointF(1060, 1765));
    // Feet.
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    for (const QPointF& f : {QPointF(740, 1765), QPointF(1060, 1765)})
        p.drawRoundedRect(QRectF(f - QPointF(30, 8), QSizeF(60, 16)), 8, 8);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(QPointF(950, 1725) - QPointF(24, 7), QSizeF(48, 14)), 7, 7);
    // Pole and collar.
    p.setBrush(metal);
    // The pole is centred on x = 900 and runs to 1560, over the point at 1540 where the legs meet;
    // the collar then covers the joint.
    p.drawRect(QRectF(886, 1040, 28, 520));
    p.setBrush(shade);
    p.drawRect(QRectF(903, 1040, 11, 520));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(868, 1510, 64, 46), 10, 10);
    // Cable from the instrument down the pole.
    QPainterPath cable(QPointF(960, 1010));
    // The cable's upper end at y = 1010 is hidden later, when the instrument housing is painted
    // over it.
    cable.cubicTo(QPointF(990, 1080), QPointF(930, 1120), QPointF(926, 1200));
    cable.lineTo(QPointF(926, 1500));
    p.setPen(strokePen(kNavy, 8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
}

void instrument(QPainter& p) {
    // Mounting plate.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#D6E6F3"));
    p.drawRoundedRect(QRectF(720, 1020, 360, 30), 12, 12);

    // The spectroradiometer housing.
    QLinearGradient body(QPointF(780, 890), QPointF(1020, 890));
    body.setColorAt(0.0, kWhite);
    body.setColorAt(1.0, QColor("#E3EEF7"));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(780, 880, 240, 145), 20, 20);
    p.setBrush(kDeepBlue);
    p.drawRect(QRectF(780, 985, 240, 14));
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(990, 915), 9, 9);
    // Text is drawn with the pen, which was off for the shapes; without this the label would not
    // appear.
    p.setPen(kDeepBlue);
    QFont f(QStringLiteral("Open Sans"));
    // A pixel size keeps the label the same whatever the screen's resolution setting.
    f.setPixelSize(34);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(800, 900, 170, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KX-929"));

    // Optical head with its diffuser dome.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#C9D8E6"));
    p.drawRect(QRectF(862, 828, 76, 54));
    p.setBrush(QColor("#A9BFD3"));
    p.drawRect(QRectF(910, 828, 28, 54));
    p.setBrush(kWhite);
    // Qt counts these angles in sixteenths of a degree, so 180 * 16 is the upper half. Its flat
    // side falls at y = 830, just inside the head's top at 828.
    p.drawChord(QRectF(856, 792, 88, 76), 0, 180 * 16);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(884, 812), 10, 7);
}

void shadowBand(QPainter& p) {
    const QPointF pivot(900, 860);
    // The shift and tilt apply only up to restore; what follows uses picture coordinates again.
    p.save();
    p.translate(pivot);
    // Turning after the shift makes the pivot the centre of rotation. A negative angle turns
    // anticlockwise on screen, raising the right end.
    p.rotate(-24);
    // The band: a half ring sweeping over the diffuser.
    QPainterPath band;
    band.arcMoveTo(QRectF(-205, -190, 410, 380), 180);
    // A negative sweep runs clockwise, from the left end over the top to the right.
    band.arcTo(QRectF(-205, -190, 410, 380), 180, -180);
    p.setPen(QPen(kNavy, 30, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(band);
    p.setPen(QPen(QColor("#2F7FC4"), 10, Qt::SolidLine, Qt::FlatCap));
    QPainterPath inner;
    inner.arcMoveTo(QRectF(-192, -177, 384, 354), 178);
    // The lighter stripe starts and stops 2 degrees short of the band's ends.
    inner.arcTo(QRectF(-192, -177, 384, 354), 178, -176);
    p.drawPath(inner);
    p.restore();
    // Axle bearings and the motor housing on the plate.
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    // Repeats the painter's shift and tilt to find the band's ends in picture coordinates, about
    // (713, 943) and (1087, 777). The angle must match the one used for the band, or the bearings
    // come away from it.
    QTransform tilt;
    tilt.translate(pivot.x(), pivot.y());
    tilt.rotate(-24);
    const QPointF left = tilt.map(QPointF(-205, 0));
    const QPointF right = tilt.map(QPointF(205, 0));
    p.drawEllipse(left, 20, 20);
    p.drawEllipse(right, 20, 20);
    p.setBrush(kDeepBlue);
    p.drawRoundedRect(QRectF(1050, 930, 90, 100), 14, 14);
    p.setBrush(QColor("#2F7FC4"));
    p.drawRect(QRectF(1060, 950, 70, 10));
    p.setPen(strokePen(kDeepBlue, 14));
    p.drawLine(right, QPointF(1095, 940));
    p.drawLine(left, QPointF(left.x(), 1022));
}

// A measured spectrum drawn faintly across the sky.
void spectrum(QPainter& p) {
    QPainterPath curve(QPointF(100, 640));
    curve.cubicTo(QPointF(230, 630), QPointF(260, 300), QPointF(380, 290));
    curve.cubicTo(QPointF(470, 285), QPointF(470, 380), QPointF(540, 360));
    curve.cubicTo(QPointF(600, 345), QPointF(610, 460), QPointF(680, 450));
    curve.cubicTo(QPointF(760, 440), QPointF(770, 520), QPointF(840, 540));
    curve.cubicTo(QPointF(900, 560), QPointF(920, 600), QPointF(1000, 610));
    p.setPen(strokePen(QColor(255, 255, 255, 70), 9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(strokePen(QColor(255, 255, 255, 45), 5));
    p.drawLine(QPointF(100, 660), QPointF(1000, 660));
    p.drawLine(QPointF(100, 660), QPointF(100, 240));
}
} // namespace

void drawWelcomePicture(Writer& out) {
    const int w = 1800, h = 2000;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kBlue);
    QPainter p(&image);
    prepare(p);
    const QPointF sunAt(1320, 470);
    sun(p, sunAt);
    spectrum(p);
    cloud(p, QPointF(360, 1010), 1.0, 235);
    cloud(p, QPointF(1500, 1130), 0.75, 200);
    cloud(p, QPointF(1010, 250), 0.55, 120);
    // Sunlight falling on the instrument.
    QPen ray = strokePen(QColor(255, 255, 255, 110), 6);
    // Lengths count in pen widths: 24 pixels on and 24 off at width 6.
    ray.setDashPattern({4, 4});
    p.setPen(ray);
    // The rays end between y = 744 and 776, just above the dome's top at 792.
    for (double dx : {-40.0, 0.0, 40.0})
        p.drawLine(sunAt + QPointF(-120 + dx, 110 + dx), QPointF(930 + dx, 760 + dx * 0.4));
    ground(p, w, h);
    mast(p);
    instrument(p);
    shadowBand(p);
    // Painting must be finished before the image is handed over.
    p.end();
    out.save(image, QStringLiteral("ZENTHA-RSB+KX929_welcome screen-XL@2x.png"));
}

void drawEdgeAngleDiagram(Writer& out) {
    const int size = 300;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    QPainter p(&image);
    prepare(p);
    const QPointF centre(150, 196);
    // Ground, head and diffuser.
    p.setPen(QPen(kLightGrey, 3));
    p.drawLine(QPointF(30, 246), QPointF(270, 246));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#C9D8E6"));
    p.drawRect(QRectF(130, 196, 40, 50));
    p.setBrush(kGrey);
    p.drawChord(QRectF(128, 180, 44, 32), 0, 180 * 16);
    // The band at its shading position: an arc seen edge on.
    const double r = 120;
    p.setPen(QPen(kDeepBlue, 14, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Sixteenths of a degree again: the arc starts at 70 and spans 40, so it is centred straight
    // above the diffuser.
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 70 * 16, 40 * 16);
    // The lines from the diffuser to the band's edges, and the angle between them.
    p.setPen(QPen(kBlue, 2, Qt::DashLine));
    // These are the arc's two ends and must follow its start and span.
    for (double deg : {70.0, 110.0}) {
        const double a = qDegreesToRadians(deg);
        // Sine is negated because y grows downwards. At 112 the lines stop just short of the
        // band's inner edge, 113 from the centre.
        p.drawLine(centre, centre + QPointF(std::cos(a) * (r - 8), -std::sin(a) * (r - 8)));
    }
    p.setPen(QPen(kBlue, 3));
    p.drawArc(QRectF(centre.x() - 46, centre.y() - 46, 92, 92), 70 * 16, 40 * 16);
    QFont f(QStringLiteral("Open Sans"));
    f.setPixelSize(22);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRectF(120, 112, 60, 30), Qt::AlignCenter, QStringLiteral("\u03b1"));
    p.setPen(kInk);
    f.setPixelSize(20);
    // The painter keeps its own copy of the font, so the new size counts only once it is set
    // again.
    p.setFont(f);
    p.drawText(QRectF(0, 254, size, 36), Qt::AlignCenter, QStringLiteral("edge angle \u03b1"));
    p.end();
    out.save(image, QStringLiteral("edgeAngleImg.png"));
}

} // namespace art
