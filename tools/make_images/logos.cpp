// The maker's word marks and the program's window icons.
#include "canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtMath>

namespace art {

namespace {
// A sun: a disc and short rays, centred on `c`.
void sunMark(QPainter& p, QPointF c, double radius, const QColor& colour) {
    // No outline, so the disc has exactly the given radius.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, radius, radius);
    // Half the pen width is 0.17 radius, so the rays cover 1.28 to 2.12 radii and leave a clear
    // gap around the disc. Pen and brush stay set on return; callers must choose their own before
    // drawing on.
    p.setPen(strokePen(colour, radius * 0.34));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4.0;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(c + dir * radius * 1.45, c + dir * radius * 1.95);
    }
}

QFont wordFont(double pixels, int weight) {
    QFont f(QStringLiteral("Open Sans"));
    // Sized in pixels, not points, so the pictures do not depend on the screen's resolution. If
    // the family is not installed Qt substitutes another, which is why wordMark() measures the
    // text.
    f.setPixelSize(qRound(pixels));
    f.setWeight(weight);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    return f;
}

// "ZENTHA" with the sun mark before it, in `colour`, as large as fits in `box`, centred.
void wordMark(QPainter& p, const QRectF& box, const QColor& colour) {
    const QString word = QStringLiteral("ZENTHA");
    double h = box.height();
    QFont font = wordFont(h * 0.74, QFont::Bold);
    double textWidth = QFontMetricsF(font).horizontalAdvance(word);
    // The mark takes one text height; shrink the whole until it fits the width.
    while (h * 1.08 + textWidth > box.width() && h > 4) {
        h *= 0.96;
        font = wordFont(h * 0.74, QFont::Bold);
        textWidth = QFontMetricsF(font).horizontalAdvance(word);
    }
    // Mark and word are centred as one block; the mark's slot is 1.08 h wide and the word starts
    // right after it.
    const double left = box.center().x() - (h * 1.08 + textWidth) / 2;
    sunMark(p, QPointF(left + h * 0.4, box.center().y()), h * 0.2, colour);
    p.setPen(colour);
    p.setFont(font);
    p.drawText(QRectF(left + h * 1.08, box.center().y() - h / 2, textWidth + 4, h),
               Qt::AlignLeft | Qt::AlignVCenter, word);
}

QImage transparentImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    return image;
}

// A spectrum-like curve across `r`.
QPainterPath spectrumCurve(const QRectF& r) {
    QPainterPath curve(QPointF(r.left(), r.bottom()));
    // The control points on both sides of each join lie nearly on one line (slopes 0.44 and 0.40
    // at the first), so the curve shows no kink. Move them together.
    curve.cubicTo(QPointF(r.left() + r.width() * 0.18, r.bottom()),
                  QPointF(r.left() + r.width() * 0.22, r.top()),
                  QPointF(r.left() + r.width() * 0.40, r.top() + r.height() * 0.08));
    curve.cubicTo(QPointF(r.left() + r.width() * 0.55, r.top() + r.height() * 0.14),
                  QPointF(r.left() + r.width() * 0.58, r.top() + r.height() * 0.55),
                  QPointF(r.left() + r.width() * 0.70, r.top() + r.height() * 0.48));
    curve.cubicTo(QPointF(r.left() + r.width() * 0.82, r.top() + r.height() * 0.42),
                  QPointF(r.left() + r.width() * 0.88, r.bottom()), QPointF(r.right(), r.bottom()));
    return curve;
}
} // namespace

void drawProgramIcon(QPainter& p, bool textTransfer) {
    p.setPen(Qt::NoPen);
    if (textTransfer) {
        p.setBrush(kDeepBlue);
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
        sunMark(p, QPointF(188, 68), 16, QColor("#FFE08A"));
        // sunMark() leaves its yellow ray pen set, which would colour the letter.
        p.setPen(kWhite);
        p.setFont(wordFont(170, QFont::Bold));
        p.drawText(QRectF(8, 20, 240, 240), Qt::AlignCenter, QStringLiteral("Z"));
        return;
    }
    // A sun over a measured spectrum on the program's blue.
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
    sunMark(p, QPointF(176, 82), 22, QColor("#FFE08A"));
    p.setPen(strokePen(kWhite, 14));
    // Without this the brush left by sunMark() would fill the area under the curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(spectrumCurve(QRectF(40, 100, 176, 100)));
    p.setPen(strokePen(QColor(255, 255, 255, 120), 8));
    // The curve's 14-unit stroke reaches down to 207 and this line starts at 210, so the two do
    // not touch.
    p.drawLine(QPointF(40, 214), QPointF(216, 214));
}

void drawLogos(Writer& out) {
    {
        QImage image = transparentImage(260, 100);
        QPainter p(&image);
        prepare(p);
        wordMark(p, QRectF(0, 0, 260, 100), kWhite);
        // Painting must be finished before the image is saved.
        p.end();
        out.save(image, QStringLiteral("LOGO-ZENTHAwhite.png"));
    }
    {
        QImage image = transparentImage(272, 120);
        QPainter p(&image);
        prepare(p);
        p.setPen(QColor("#6B7785"));
        p.setFont(wordFont(30, QFont::Normal));
        p.drawText(QRectF(0, 0, 272, 44), Qt::AlignCenter, QStringLiteral("powered by"));
        // Starts at 50, below the caption's box, which ends at 44.
        wordMark(p, QRectF(6, 50, 262, 64), kDeepBlue);
        p.end();
        out.save(image, QStringLiteral("PowerdByZentha.png"));
    }
    {
        QImage image = transparentImage(256, 256);
        QPainter p(&image);
        prepare(p);
        drawProgramIcon(p, false);
        p.end();
        out.save(image, QStringLiteral("veyraToolbarIcon.png"));
    }
    {
        // No transparency in this format: the corners are white.
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(kWhite);
        QPainter p(&image);
        prepare(p);
        drawProgramIcon(p, true);
        p.end();
        // The .jpg ending makes Writer::save() write JPEG; other names become PNG.
        out.save(image, QStringLiteral("zenthaWinIcon.jpg"));
    }
}

} // namespace art
