#include "canvas/curvepixels.h"
#include "canvas/devicepixelcurve.h"

#include <QPainter>
#include <QTest>

#include <random>
#include <vector>

namespace {

// A curve as the canvas paints it: many sub-pixel steps, some long ones in every direction, a few
// leaving the image, a zero-length one, and the points at the step ends.
struct Curve {
    std::vector<QLineF> lines;
    std::vector<QPointF> points;
};

Curve makeCurve(unsigned seed, QSize size) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-1.5, 1.5), anywhere(0.0, 1.0);
    Curve c;
    QPointF p(size.width() * 0.1, size.height() * 0.5);
    for (int i = 0; i < 3000; ++i) {
        QPointF q = p + QPointF(std::abs(step(random)) * 0.5, step(random));
        if (i % 97 == 0) // a long jump anywhere, sometimes well past the edges
            q = QPointF(anywhere(random) * size.width() * 1.2 - size.width() * 0.1,
                        anywhere(random) * size.height() * 1.2 - size.height() * 0.1);
        if (q.x() > size.width() * 0.9)
            q.setX(size.width() * 0.1);
        if (i % 211 == 0)
            q = p; // zero length
        if (i % 13 == 0)
            q = QPointF(std::round(q.x() * 2) / 2, std::round(q.y() * 2) / 2); // on half pixels
        c.lines.emplace_back(p, q);
        c.points.push_back(q);
        p = q;
    }
    return c;
}

// How the curve is painted, with the painter set up alike for both ways.
struct Setup {
    QPen pen;
    QSize size;
    QImage::Format format;
    QPoint shift;
    bool antialiased;
    double scale = 1.0; // device pixels per pixel, as on a high-DPI screen

    template <typename Paint> QImage paint(Paint&& body) const {
        QImage image(size * scale, format);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(shift);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.setPen(pen);
        body(painter);
        return image;
    }
};

// One call per segment and per point: what the canvas must look like.
QImage reference(const Curve& c, const Setup& setup) {
    return setup.paint([&](QPainter& painter) {
        for (const QLineF& line : c.lines)
            painter.drawLine(line);
        for (const QPointF& p : c.points)
            painter.drawPoint(p);
    });
}

// As the canvas paints a curve on a raster device: a cosmetic pen, the steps taken to device pixels.
QImage inDevicePixels(Curve c, const Setup& setup, bool* shortcut) {
    return setup.paint([&](QPainter& painter) {
        fc::CurvePixels pixels;
        fc::paintCurveSteps(painter, pixels, c.lines.data(), int(c.lines.size()), c.points.data(),
                            int(c.points.size()));
        *shortcut = pixels.lastPaintWasShortcut();
    });
}

QImage batched(const Curve& c, const Setup& setup, bool* shortcut) {
    return setup.paint([&](QPainter& painter) {
        fc::CurvePixels pixels;
        pixels.paint(painter, c.lines.data(), int(c.lines.size()), c.points.data(), int(c.points.size()));
        *shortcut = pixels.lastPaintWasShortcut();
    });
}

} // namespace

class CurvePixelsTest : public QObject {
    Q_OBJECT
private slots:
    void stepperMatchesThisQt();
    void samePixelsAsOneCallPerSegment_data();
    void samePixelsAsOneCallPerSegment();
    void samePixelsAtScaleTwo_data();
    void samePixelsAtScaleTwo();
    void cosmeticPenInDevicePixels_data();
    void cosmeticPenInDevicePixels();
    void dashRuns();
};

void CurvePixelsTest::stepperMatchesThisQt() {
    // Without a match every curve is painted the slow way: still right, but the speed is gone.
    QVERIFY(fc::CurvePixels::runningQtRounding().has_value());
}

void CurvePixelsTest::samePixelsAsOneCallPerSegment_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<int>("format");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<bool>("shortcut");
    const auto rgb = int(QImage::Format_RGB32), premultiplied = int(QImage::Format_ARGB32_Premultiplied);
    QPen custom(QColor(20, 120, 40), 1, Qt::CustomDashLine);
    custom.setDashPattern({3, 1.5, 0.5, 2});
    QTest::newRow("solid") << QPen(Qt::red, 1, Qt::SolidLine) << rgb << QPoint() << false << true;
    QTest::newRow("dash") << QPen(Qt::blue, 1, Qt::DashLine) << rgb << QPoint() << false << true;
    QTest::newRow("dot") << QPen(Qt::darkGreen, 1, Qt::DotLine) << rgb << QPoint() << false << true;
    QTest::newRow("dash dot, shifted")
        << QPen(Qt::black, 1, Qt::DashDotLine) << premultiplied << QPoint(13, 7) << false << true;
    QTest::newRow("custom dashes") << custom << premultiplied << QPoint(-3, 2) << false << true;
    QTest::newRow("cosmetic zero width")
        << QPen(Qt::magenta, 0, Qt::DashLine) << rgb << QPoint() << false << true;
    // Where double-painted pixels would show or the engine steps differently: painted as given.
    QTest::newRow("two pixels wide") << QPen(Qt::red, 2, Qt::DashLine) << rgb << QPoint() << false << false;
    QTest::newRow("translucent") << QPen(QColor(255, 0, 0, 128), 1) << rgb << QPoint() << false << false;
    QTest::newRow("anti-aliased") << QPen(Qt::red, 1, Qt::DotLine) << rgb << QPoint() << true << false;
    QTest::newRow("16-bit image") << QPen(Qt::red, 1) << int(QImage::Format_RGB16) << QPoint() << false
                                  << true;
}

void CurvePixelsTest::samePixelsAsOneCallPerSegment() {
    QFETCH(QPen, pen);
    QFETCH(int, format);
    QFETCH(QPoint, shift);
    QFETCH(bool, antialiased);
    QFETCH(bool, shortcut);
    const QSize size(400, 240);
    for (unsigned seed : {1u, 2u, 3u}) {
        const Curve c = makeCurve(seed, size);
        bool tookShortcut = false;
        const Setup setup{pen, size, QImage::Format(format), shift, antialiased};
        const QImage mine = batched(c, setup, &tookShortcut);
        const QImage theirs = reference(c, setup);
        QCOMPARE(tookShortcut, shortcut);
        QVERIFY2(mine == theirs, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void CurvePixelsTest::samePixelsAtScaleTwo_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QPoint>("shift");
    // The canvas's pens: at twice the pixels a 1-pixel line is two device pixels wide.
    QTest::newRow("solid") << QPen(Qt::red, 1, Qt::SolidLine) << QPoint();
    QTest::newRow("dash") << QPen(Qt::blue, 1, Qt::DashLine) << QPoint();
    QTest::newRow("dot, shifted") << QPen(Qt::darkGreen, 1, Qt::DotLine) << QPoint(13, 7);
    QTest::newRow("selected, two pixels") << QPen(Qt::black, 2, Qt::SolidLine) << QPoint();
}

void CurvePixelsTest::samePixelsAtScaleTwo() {
    QFETCH(QPen, pen);
    QFETCH(QPoint, shift);
    const QSize size(400, 240);
    for (unsigned seed : {1u, 2u, 3u}) {
        const Curve c = makeCurve(seed, size);
        bool tookShortcut = false;
        const Setup setup{pen, size, QImage::Format_RGB32, shift, false, 2.0};
        const QImage mine = batched(c, setup, &tookShortcut);
        const QImage theirs = reference(c, setup);
        QCOMPARE(mine.size(), size * 2);
        QVERIFY2(mine == theirs, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void CurvePixelsTest::cosmeticPenInDevicePixels_data() {
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<bool>("shortcut");
    auto cosmetic = [](QColor color, int width, Qt::PenStyle style) {
        QPen pen(color, width, style);
        pen.setCosmetic(true);
        return pen;
    };
    // The canvas's pens on a high-DPI screen: one device pixel wide, painted by the fast path.
    QTest::newRow("solid, x2") << cosmetic(Qt::red, 1, Qt::SolidLine) << 2.0 << QPoint() << true;
    QTest::newRow("dash, x2") << cosmetic(Qt::blue, 1, Qt::DashLine) << 2.0 << QPoint() << true;
    QTest::newRow("dot, x2, shifted")
        << cosmetic(Qt::darkGreen, 1, Qt::DotLine) << 2.0 << QPoint(13, 7) << true;
    QTest::newRow("dash, x3") << cosmetic(Qt::blue, 1, Qt::DashLine) << 3.0 << QPoint(-2, 5) << true;
    QTest::newRow("solid, x1.5") << cosmetic(Qt::red, 1, Qt::SolidLine) << 1.5 << QPoint(2, 4) << true;
    // Where the device's translation is not whole or the pen not opaque, the engine paints the points
    // mapped here: the same pixels still.
    QTest::newRow("x1.5, half-pixel shift")
        << cosmetic(Qt::red, 1, Qt::SolidLine) << 1.5 << QPoint(3, 1) << false;
    QTest::newRow("translucent, x2") << cosmetic(QColor(0, 0, 255, 100), 1, Qt::DashLine) << 2.0 << QPoint()
                                     << false;
    QTest::newRow("dash, x1.25") << cosmetic(Qt::blue, 1, Qt::DashLine) << 1.25 << QPoint() << true;
    QTest::newRow("standard screen") << cosmetic(Qt::black, 1, Qt::DashDotLine) << 1.0 << QPoint(1, 1)
                                     << true;
    // The selected curve, two device pixels wide: the engine strokes it.
    QTest::newRow("selected, x2") << cosmetic(Qt::black, 2, Qt::SolidLine) << 2.0 << QPoint() << false;
    QTest::newRow("selected dash, x1.5")
        << cosmetic(Qt::black, 2, Qt::DashLine) << 1.5 << QPoint(4, 4) << false;
}

void CurvePixelsTest::cosmeticPenInDevicePixels() {
    QFETCH(QPen, pen);
    QFETCH(double, scale);
    QFETCH(QPoint, shift);
    QFETCH(bool, shortcut);
    const QSize size(400, 240);
    for (unsigned seed : {1u, 2u, 3u}) {
        const Curve c = makeCurve(seed, size);
        bool tookShortcut = false;
        const Setup setup{pen, size, QImage::Format_RGB32, shift, false, scale};
        const QImage mine = inDevicePixels(c, setup, &tookShortcut);
        const QImage theirs = reference(c, setup);
        QCOMPARE(tookShortcut, shortcut);
        QVERIFY2(mine == theirs, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void CurvePixelsTest::dashRuns() {
    const fc::DashRuns runs = fc::DashRuns::fromPattern({4, 2, 1, 2});
    QCOMPARE(runs.length, 9 * 64);
    QCOMPARE(runs.forward, (std::vector<int>{256, 384, 448, 576}));
    QCOMPARE(runs.reverse, (std::vector<int>{128, 192, 320, 576}));
    QVERIFY(fc::DashRuns::fromPattern({}).solid());
}

QTEST_MAIN(CurvePixelsTest)
#include "tst_curvepixels.moc"
