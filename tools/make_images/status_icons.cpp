// Status dots, the error popup's pictures, the dialogs' status images and the palette squares.
#include "canvas.h"

namespace art {

namespace {
// Paints round status pictures and flat colour squares and saves them under fixed names. The round
// ones are drawn through gridIcon in a square of 24 units, with the mark laid over a disc; the
// palette squares skip it and fill a QImage directly. drawStatusIcons and drawPalette do not
// depend on each other.
QImage dot(const QColor& colour) {
    return gridIcon(24, [colour](QPainter& p) {
        QColor halo = colour;
        halo.setAlpha(60);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 7, 7);
    });
}

// The mark is painted after the disc and so lies on top. The lambda holds references to the
// arguments, so it must run before this method returns.
QImage roundBadge(int pixels, const QColor& colour, const std::function<void(QPainter&)>& mark) {
    return gridIcon(pixels, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(12, 12), 11, 11);
        mark(p);
    });
}

// The strokes span 12 - half to 12 + half both ways; half = 4.5 gives 7.5 to 16.5.
void cross(QPainter& p, const QColor& colour, double half, double width) {
    p.setPen(strokePen(colour, width));
    p.drawLine(QPointF(12 - half, 12 - half), QPointF(12 + half, 12 + half));
    p.drawLine(QPointF(12 - half, 12 + half), QPointF(12 + half, 12 - half));
}

// Every pixel of a palette square is exactly the palette colour.
QImage square(const QColor& colour, int pixels) {
    // No painter is involved, so no edge pixel gets blended.
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
} // namespace

void drawStatusIcons(Writer& out) {
    out.save(dot(kGreen), QStringLiteral("instASelIconWhite.png"));
    out.save(dot(QColor("#B4BEC8")), QStringLiteral("instNASelIconWhite.png"));
    out.save(dot(kRed), QStringLiteral("instERRIconWhite.png"));

    out.save(roundBadge(96, kRed,
                        [](QPainter& p) {
                            p.setPen(Qt::NoPen);
                            p.setBrush(kWhite);
                            // The bar is 2.6 wide and its corner radius is half that, which makes
                            // the ends round.
                            p.drawRoundedRect(QRectF(10.7, 5.5, 2.6, 9), 1.3, 1.3);
                            p.drawEllipse(QPointF(12, 17.6), 1.5, 1.5);
                        }),
             QStringLiteral("Error_Symbol.png"));

    out.save(gridIcon(68,
                      [](QPainter& p) {
                          // The outline is centred on the radius: 10.5 plus half of 1.4 reaches
                          // 11.2, still inside the 12 units available.
                          p.setPen(QPen(kBlue, 1.4));
                          p.setBrush(kWhite);
                          p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
                          cross(p, kBlue, 4.0, 1.8);
                      }),
             QStringLiteral("XBtnBlue.png"));
    out.save(roundBadge(64, kRed, [](QPainter& p) { cross(p, kWhite, 4.5, 2.4); }),
             QStringLiteral("XBtnRed.png"));
    out.save(
        roundBadge(64, kGreen,
                   [](QPainter& p) {
                       p.setPen(strokePen(kWhite, 2.4));
                       p.setBrush(Qt::NoBrush);
                       p.drawPolyline(QPolygonF({QPointF(7, 12.5), QPointF(10.5, 16), QPointF(17, 8.5)}));
                   }),
        QStringLiteral("doneCheck.png"));
}

void drawPalette(Writer& out) {
    // The loop below counts to 12, so the table and that limit must change together.
    const char* const colours[] = {"#0333FF", "#01DE83", "#FF40FF", "#00B1FF", "#FF9300", "#C30000",
                                   "#8F7CF8", "#00FA93", "#E450FF", "#00EFDC", "#A24D10", "#810054"};
    for (int n = 1; n <= 12; ++n) {
        const QColor c(QString::fromLatin1(colours[n - 1]));
        // File numbers start at 1 and the table at 0: n = 1 takes the first colour and writes
        // ColorSquare1.png and ColorSquare1Large.png.
        out.save(square(c, 32), QStringLiteral("ColorSquare%1.png").arg(n));
        out.save(square(c, 64), QStringLiteral("ColorSquare%1Large.png").arg(n));
    }
}

} // namespace art
