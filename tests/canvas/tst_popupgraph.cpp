#include "base/dialect.h"
#include "base/errorlog.h"
#include "canvas/data_vis_popupGraph.h"
#include "canvas/plotmodel.h"
#include "logic/ASTM_Standards.h"
#include "support/testprogramdir.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kFrame(0xB0, 0xB2, 0xB2);
const QString kWavelength = QStringLiteral("Wavelength (nm)");

// The graph tool's canvas on a 1920 x 1080 screen, 800 x 600 on screen: plot area 100..775 x 50..550.
std::unique_ptr<popupGraph> makeCanvas() {
    auto g = std::make_unique<popupGraph>(QString(), QStringLiteral(" "), QStringLiteral(" "), 200, 1100, 0,
                                          2, 100, 0.2, QStringList{}, QList<QColor>{}, QList<Qt::PenStyle>{},
                                          QList<fc::PlotColumn>{}, QList<fc::PlotColumn>{}, 1920, 1080);
    g->resize(800, 600);
    return g;
}

QStringList texts(const QVector<double>& values) {
    QStringList out;
    for (double v : values)
        out << QString::number(v, 'g', 17);
    return out;
}

void addCurve(popupGraph& g, const QStringList& x, const QStringList& y, const QColor& color,
              Qt::PenStyle style = Qt::SolidLine, const QString& xTitle = kWavelength) {
    const int index = int(g.p_graphx.size());
    fc::graph::appendCurve(g, x, y, QStringLiteral("curve %1").arg(index + 1), color, style, index);
    g.p_xTitleArray.last() = xTitle;
}

QImage render(popupGraph& g) {
    QImage image(g.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    g.render(&image);
    return image;
}

int countColor(const QImage& image, const QColor& color, QRect area = QRect()) {
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int n = 0;
    const QRgb want = color.rgb();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == want;
    return n;
}

// Pixels that are neither white nor the frame grey: text, ticks, curves.
int countInk(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += p != QColor(Qt::white).rgb() && p != kFrame.rgb();
        }
    return n;
}

// Inside the plot area, clear of the frame and the tick marks.
const QRect kPlotInterior(QPoint(103, 53), QPoint(769, 544));

} // namespace

class PopupGraphTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void resolutionTiers_data();
    void resolutionTiers();
    void emptyModelShowsFrameLabelsAndEmptyLegend();
    void twoPointCurveShowsOnlySecondPoint();
    void segmentsAreStrokedOneByOne_data();
    void segmentsAreStrokedOneByOne();
    void curveLeavingRightStopsAtLastPointInside();
    void curveFittedToDataKeepsItsEdgePoints_data();
    void curveFittedToDataKeepsItsEdgePoints();
    void clickSelection_data();
    void clickSelection();
    void lineChangePicksNearestColumn();
    void lineChangeToCurveFarRightOfColumn();
    void hiddenSelectedCurveIsDrawnTwoPixelsWideWithLabel();
    void tickLabelsBeforeAndAfterViewChange();
    void yTickLabelsEndBeforeTheAxisOnEveryScreen_data();
    void yTickLabelsEndBeforeTheAxisOnEveryScreen();
    void gridAndTicksSameAsTickByTick_data();
    void gridAndTicksSameAsTickByTick();
    void automaticAxisTitlesFollowCurves();
    void zeroRangeLeavesCurvesAndAxesOut();
    void zeroSpacingLeavesAxesOut();
    void tinySpacingIsCappedAndLoggedOnce();
    void unreadableValueEndsCurveThere();
    void unreadableValueBesideGoodCurvesLoggedOncePerFailure();
    void shortCurveListFailsItsStepOnly();
    void referenceSpectraDrawnFromTable();
    void referenceCurveInListLooksTheSameWithFlagOnOrOff();
    void referenceSpectraFoundByKeyNotLegendText();
    void lassoDrawsRectangle();
    void saveWritesImageOfWidgetSize_data();
    void saveWritesImageOfWidgetSize();
    void autoscaleFitsDataExtremes();
    void hooksGivenTicksOverlayAndCurvesMadeAtPaint();

private:
    QStringList logLines() const;
    QTemporaryDir dir_;
    std::unique_ptr<fc::test::TestProgramDir> programDir_;
};

void PopupGraphTest::initTestCase() {
    programDir_ = std::make_unique<fc::test::TestProgramDir>();
    ASTM_Standards::load(programDir_->dir());
}

void PopupGraphTest::init() {
    QFile::remove(dir_.filePath(QStringLiteral("errorLog.log")));
    fc::ErrorLog::configure(dir_.filePath(QStringLiteral("errorLog.log")));
}

QStringList PopupGraphTest::logLines() const {
    QFile f(dir_.filePath(QStringLiteral("errorLog.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void PopupGraphTest::resolutionTiers_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("legendFont");
    QTest::addColumn<int>("tickFont");
    QTest::addColumn<double>("charWidth");
    QTest::addColumn<double>("charHeight");
    QTest::addColumn<int>("leftMargin");
    const bool tt = fc::textTransfer();
    QTest::newRow("1920") << 1920 << 10 << 8 << 8.0 << 1080 / 900.0 * 22 << 100;
    QTest::newRow("1600") << 1600 << 12 << 10 << 8.0 << 20.0 << 100;
    QTest::newRow("1366") << 1366 << 12 << 10 << 7.0 << 20.0 << (tt ? 85 : 100);
    QTest::newRow("1280") << 1280 << 12 << 10 << 8.0 << 20.0 << (tt ? 75 : 100);
}

void PopupGraphTest::resolutionTiers() {
    QFETCH(int, screenWidth);
    QFETCH(int, legendFont);
    QFETCH(int, tickFont);
    QFETCH(double, charWidth);
    QFETCH(double, charHeight);
    QFETCH(int, leftMargin);
    popupGraph g(QString(), QStringLiteral(" "), QStringLiteral(" "), 200, 1100, 0, 2, 100, 0.2, {"a", "b"},
                 {}, {}, {}, {}, screenWidth, 1080);
    QCOMPARE(g.legendFontSize, legendFont);
    QCOMPARE(g.tickFontSize, tickFont);
    QCOMPARE(g.legendCharWidth, charWidth);
    QCOMPARE(g.legendCharHeight, charHeight);
    QCOMPARE(g.legendHeight, charHeight * 3);
    QCOMPARE(g.p_xBufferL, leftMargin);
    QCOMPARE(g.char12PixelWidth, screenWidth / 1600.0 * 8.5);
}

void PopupGraphTest::emptyModelShowsFrameLabelsAndEmptyLegend() {
    auto g = makeCanvas();
    g->p_title = QStringLiteral("Spectra");
    g->xAxesTitle = kWavelength;
    g->showLegend = true;
    g->legendX = 500;
    const QImage image = render(*g);
    QCOMPARE(image.pixelColor(99, 300), kFrame);       // left side of the frame
    QCOMPARE(image.pixelColor(400, 550), kFrame);      // bottom
    QCOMPARE(image.pixelColor(500 + 100, 55), kFrame); // top of the legend box
    QCOMPARE(image.pixelColor(600, 70), QColor(Qt::white));
    QVERIFY(countInk(image, QRect(360, 20, 80, 20)) > 10);   // title
    QVERIFY(countInk(image, QRect(90, 556, 700, 16)) > 50);  // x tick labels
    QVERIFY(countInk(image, QRect(40, 40, 58, 520)) > 50);   // y tick labels
    QVERIFY(countInk(image, QRect(330, 583, 140, 14)) > 20); // x title
    QCOMPARE(countColor(image, Qt::magenta), 0);             // the background covers everything
    QVERIFY(logLines().isEmpty());
}

void PopupGraphTest::twoPointCurveShowsOnlySecondPoint() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "500"}, {"1", "1"}, kRed);
    const QImage image = render(*g);
    QCOMPARE(countColor(image, kRed), 1);
    const QPointF second = g->toPixel({500, 1});
    QCOMPARE(image.pixelColor(int(second.x()), int(second.y())), kRed);
}

void PopupGraphTest::segmentsAreStrokedOneByOne_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::newRow("dash") << int(Qt::DashLine) << 1;
    QTest::newRow("dot") << int(Qt::DotLine) << 1;
    QTest::newRow("solid") << int(Qt::SolidLine) << 1;
    QTest::newRow("dash, selected width") << int(Qt::DashLine) << 2;
}

void PopupGraphTest::segmentsAreStrokedOneByOne() {
    QFETCH(int, style);
    QFETCH(int, width);
    // Long segments in every direction, some leaving the plot, so that dash patterns and clipping show.
    const QVector<double> xs{250, 330, 335, 420, 560, 561, 700, 760, 900, 1000, 1050, 1150, 1080, 640, 300};
    const QVector<double> ys{0.2, 1.7, 0.1, 0.9, 2.4, 1.5, 0.7, 1.9, -0.3, 1.0, 0.5, 1.2, 1.8, 0.3, 0.4};
    auto g = makeCanvas();
    addCurve(*g, texts(xs), texts(ys), kRed, Qt::PenStyle(style));
    if (width == 2) {
        g->lineVisabilityArray[0] = false;
        g->lineContainingHighlightedPt = 0;
        g->highlightedPoint = 100; // no label
    }
    const QImage canvas = render(*g);

    // The same curve stroked one drawLine and one drawPoint at a time, straight from the clipping rules.
    const fc::PlotFrame frame = g->plotFrame();
    auto reference = [&](bool oneCallPerSegment) {
        QImage image(g->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(kRed, width, Qt::PenStyle(style)));
        QPolygonF joined;
        for (int i = 1; i < xs.size(); ++i) {
            const QPointF p = frame.toPixel({xs[i - 1], ys[i - 1]}), q = frame.toPixel({xs[i], ys[i]});
            const auto step = fc::clipStep(frame, p, frame.sides(xs[i - 1], ys[i - 1]), q,
                                           frame.sides(xs[i], ys[i]), i == 1);
            if (step.drawQ)
                painter.drawPoint(q);
            if (step.line && oneCallPerSegment)
                painter.drawLine(*step.line);
            if (step.line && !oneCallPerSegment)
                joined << step.line->p1() << step.line->p2();
        }
        if (!oneCallPerSegment)
            painter.drawPolyline(joined);
        return image;
    };
    auto mask = [](const QImage& image) {
        QVector<QPoint> pixels;
        for (int y = kPlotInterior.top(); y <= kPlotInterior.bottom(); ++y)
            for (int x = kPlotInterior.left(); x <= kPlotInterior.right(); ++x)
                if (image.pixel(x, y) == kRed.rgb())
                    pixels << QPoint(x, y);
        return pixels;
    };
    const auto drawn = mask(canvas);
    QVERIFY(drawn.size() > 500);
    QCOMPARE(drawn, mask(reference(true)));
    // The check can tell: a pattern carried on from segment to segment lays its gaps elsewhere.
    if (style != Qt::SolidLine)
        QVERIFY(drawn != mask(reference(false)));
}

void PopupGraphTest::curveLeavingRightStopsAtLastPointInside() {
    auto g = makeCanvas();
    addCurve(*g, {"800", "900", "1000", "1090", "1200", "1300"}, {"1", "1", "1", "1", "1", "1"}, kRed);
    const QImage image = render(*g);
    const int lastInside = int(g->toPixel({1090, 1}).x());
    const int row = int(g->toPixel({1090, 1}).y());
    QCOMPARE(image.pixelColor(lastInside, row), kRed);
    QCOMPARE(countColor(image, kRed, QRect(QPoint(lastInside + 2, 0), QPoint(799, 599))), 0);
    QVERIFY(countColor(image, kRed) > 100);
}

void PopupGraphTest::curveFittedToDataKeepsItsEdgePoints_data() {
    QTest::addColumn<QVector<double>>("ys");
    QTest::addColumn<int>("edgePoint");
    // x runs 300..700 in 100 nm steps; after fitting, the extremes lie exactly on the limits.
    QTest::newRow("ends on x max") << QVector<double>{1.0, 1.5, 0.5, 2.0, 1.2} << 4;
    QTest::newRow("ends in the top-right corner") << QVector<double>{1.0, 0.8, 0.5, 1.2, 2.0} << 4;
    QTest::newRow("ends in the bottom-right corner") << QVector<double>{1.0, 1.5, 2.0, 1.2, 0.5} << 4;
    QTest::newRow("peak on y max") << QVector<double>{1.0, 0.5, 2.0, 1.2, 1.0} << 2;
    QTest::newRow("dip on y min") << QVector<double>{1.0, 2.0, 0.5, 1.2, 1.0} << 2;
}

void PopupGraphTest::curveFittedToDataKeepsItsEdgePoints() {
    // The limits themselves belong to the range: a curve fitted to its data draws every segment and
    // every point but the first, and a click on a point that lies on the frame selects it.
    QFETCH(QVector<double>, ys);
    QFETCH(int, edgePoint);
    const QVector<double> xs{300, 400, 500, 600, 700};
    auto g = makeCanvas();
    addCurve(*g, texts(xs), texts(ys), kRed);
    g->autoscale();
    QCOMPARE(g->p_xMax, 700.0);
    QCOMPARE(g->p_yMax, 2.0);
    QCOMPARE(g->p_yMin, 0.5);
    const QImage canvas = render(*g);

    // Everything lies in the closed range, so every step draws: each segment from the second on, each
    // point from the second on, stroked one by one.
    QImage expected(g->size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setPen(QPen(kRed, 1));
        for (int i = 1; i < xs.size(); ++i) {
            const QPointF q = g->toPixel({xs[i], ys[i]});
            painter.drawPoint(q);
            if (i > 1)
                painter.drawLine(g->toPixel({xs[i - 1], ys[i - 1]}), q);
        }
    }
    for (int y = kPlotInterior.top(); y <= kPlotInterior.bottom(); ++y)
        for (int x = kPlotInterior.left(); x <= kPlotInterior.right(); ++x)
            QVERIFY2((canvas.pixel(x, y) == kRed.rgb()) == (expected.pixel(x, y) == kRed.rgb()),
                     qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
    // The segment that reaches the edge point shows, up to the frame.
    const QPointF edge = g->toPixel({xs[edgePoint], ys[edgePoint]});
    const QPointF before = g->toPixel({xs[edgePoint - 1], ys[edgePoint - 1]});
    const QPoint nearEdge = (before + (edge - before) * 0.9).toPoint();
    QVERIFY(countColor(canvas, kRed, QRect(nearEdge - QPoint(1, 1), QSize(3, 3))) > 0);

    g->pointClickedFlag = true;
    g->lineContainingHighlightedPt = -1;
    g->pointHighlighted = edge;
    render(*g);
    QCOMPARE(g->lineContainingHighlightedPt, 0);
    QCOMPARE(g->highlightedPoint, edgePoint);
    QCOMPARE(g->pointClicked, QPointF(xs[edgePoint], ys[edgePoint]));
}

void PopupGraphTest::clickSelection_data() {
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("point");
    // Curve 0 (red) and curve 1 (blue, 2.5 px lower) share their x values, 0.75 px apart; the click
    // is aimed at point 40 of curve 0.
    QTest::newRow("on both curves: first in list, last point along it") << QPointF(0, 1) << 0 << 45;
    QTest::newRow("nearer the second curve still picks the first") << QPointF(0, 2.5) << 0 << 45;
    QTest::newRow("only the second curve within 4 px") << QPointF(0, 6) << 1 << 45;
    QTest::newRow("4 px away is too far") << QPointF(0, -4) << -1 << -1;
    QTest::newRow("far from everything") << QPointF(0, -40) << -1 << -1;
}

void PopupGraphTest::clickSelection() {
    QFETCH(QPointF, offset);
    QFETCH(int, curve);
    QFETCH(int, point);
    QVector<double> xs, upper, lower;
    for (int i = 0; i < 80; ++i) {
        xs << 600 + i;
        upper << 1.0;
        lower << 0.99;
    }
    auto g = makeCanvas();
    addCurve(*g, texts(xs), texts(upper), kRed);
    addCurve(*g, texts(xs), texts(lower), kBlue);
    g->pointClickedFlag = true;
    g->lineContainingHighlightedPt = -1;
    g->pointHighlighted = g->toPixel({640, 1.0}) + offset;
    const QImage image = render(*g);
    QCOMPARE(g->lineContainingHighlightedPt, curve);
    QCOMPARE(g->highlightedPoint, point);
    QVERIFY(!g->pointClickedFlag);
    if (curve >= 0) {
        // Points 35..45 lie within 4 px in x of column 640 (0.75 px apart): the last one wins.
        const double y = curve == 0 ? 1.0 : 0.99;
        QCOMPARE(g->pointClicked, QPointF(xs[point], y));
        QCOMPARE(g->pointClickedAbs, g->toPixel({xs[point], y}));
        QCOMPARE(g->highlightedMax, 80);
        // The label's blue marker sits around the selected point.
        QCOMPARE(image.pixelColor(int(g->pointClickedAbs.x()) - 2, int(g->pointClickedAbs.y()) - 2), kBlue);
    }
}

void PopupGraphTest::lineChangePicksNearestColumn() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500", "600"}, {"1", "1", "1", "1"}, kRed);
    addCurve(*g, {"300", "420", "470", "560", "700"}, {"0.5", "0.5", "0.5", "0.5", "0.5"}, kBlue);
    g->lineContainingHighlightedPt = 1;
    g->highlightedPoint = 1;
    g->lineChangeFlag = true;
    g->lastLine_xAbs = g->toPixel({500, 1}).x();
    render(*g);
    QCOMPARE(g->highlightedPoint, 2); // 470 is nearer 500 than 560
    QCOMPARE(g->pointClicked, QPointF(470, 0.5));
    QCOMPARE(g->pointHighlighted, g->toPixel({470, 0.5}));
    QVERIFY(!g->lineChangeFlag);
    QCOMPARE(g->currentClosest_xAbs, 0.0);
    // The next paint keeps the point and lets the label follow the view.
    g->p_xMin = 250;
    render(*g);
    QCOMPARE(g->highlightedPoint, 2);
    QCOMPARE(g->pointClickedAbs, g->toPixel({470, 0.5}));
}

// Every drawn point of the new curve lies right of twice the old column: the search must still find
// the nearest of them, not keep the old curve's point index, count and label.
void PopupGraphTest::lineChangeToCurveFarRightOfColumn() {
    auto g = makeCanvas();
    addCurve(*g, {"250", "300", "350"}, {"1", "1", "1"}, kRed);
    addCurve(*g, {"650", "800", "900", "1000"}, {"0.5", "0.5", "0.5", "0.5"}, kBlue);
    g->lineContainingHighlightedPt = 1;
    g->highlightedPoint = 2;
    g->highlightedMax = 3;
    g->pointClicked = QPointF(350, 1);
    g->lineChangeFlag = true;
    g->lastLine_xAbs = g->toPixel({350, 1}).x();
    QVERIFY(g->toPixel({800, 0.5}).x() > 2 * g->lastLine_xAbs);
    render(*g);
    QCOMPARE(g->highlightedPoint, 1); // 800: the first point (650) is never drawn
    QCOMPARE(g->highlightedMax, 4);
    QCOMPARE(g->pointClicked, QPointF(800, 0.5));
    QCOMPARE(g->pointClickedAbs, g->toPixel({800, 0.5}));
}

void PopupGraphTest::hiddenSelectedCurveIsDrawnTwoPixelsWideWithLabel() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500", "600", "700"}, {"1", "1", "1", "1", "1"}, kRed);
    g->lineVisabilityArray[0] = false;
    g->lineContainingHighlightedPt = 0;
    g->highlightedPoint = 2;
    const QImage image = render(*g);
    const QPointF p = g->toPixel({450, 1});
    // A flat curve two pixels thick.
    int thickness = 0;
    for (int y = int(p.y()) - 4; y <= int(p.y()) + 4; ++y)
        thickness += image.pixelColor(int(p.x()), y) == kRed;
    QCOMPARE(thickness, 2);
    QCOMPARE(g->pointClicked, QPointF(500, 1));
    QCOMPARE(g->pointClickedAbs, g->toPixel({500, 1}));
    QCOMPARE(g->highlightedMax, 5);
    // The label: a white box above right of the point with red text in it.
    QVERIFY(countColor(image, kRed,
                       QRect(int(g->pointClickedAbs.x()) + 15, int(g->pointClickedAbs.y()) - 36, 80, 25)) >
            5);
    // Unselected and hidden, it is not drawn.
    g->lineContainingHighlightedPt = -1;
    QCOMPARE(countColor(render(*g), kRed), 0);
    QCOMPARE(g->highlightedPoint, -1);
}

void PopupGraphTest::tickLabelsBeforeAndAfterViewChange() {
    auto g = makeCanvas();
    const QRect firstXLabel(75, 556, 50, 16);
    QVERIFY(g->xTickLabelsWhole);
    QVERIFY(!g->yTickLabelsWhole);                       // 0.2 is not whole
    const int whole = countInk(render(*g), firstXLabel); // "200"
    QVERIFY(whole > 10);

    g->p_xMin = 300;
    render(*g);
    g->p_xMin = 200; // back to the same numbers: the view has changed all the same
    const int decimal = countInk(render(*g), firstXLabel); // "200.0"
    QVERIFY(!g->xTickLabelsWhole);
    QVERIFY2(decimal > whole, qPrintable(QStringLiteral("%1 vs %2").arg(decimal).arg(whole)));

    // The wavelength axis shows integers unless the settings ask for decimals.
    g->titlesManualFlag = true;
    g->xAxesTitle = kWavelength;
    QCOMPARE(countInk(render(*g), firstXLabel), whole);
    g->showWvlDecimal = true;
    QCOMPARE(countInk(render(*g), firstXLabel), decimal);
}

void PopupGraphTest::yTickLabelsEndBeforeTheAxisOnEveryScreen_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::newRow("1920") << 1920;
    QTest::newRow("1600") << 1600;
    QTest::newRow("1366") << 1366;
    QTest::newRow("1280") << 1280;
    QTest::newRow("1024") << 1024;
    QTest::newRow("1920 at scale 2") << 960; // the screen's width in the window's own pixels
}

// Every y label ends a gap before the plot's left edge, however narrow the screen: the labels'
// font keeps its size where the screen's width shrinks the per-character estimate.
void PopupGraphTest::yTickLabelsEndBeforeTheAxisOnEveryScreen() {
    QFETCH(int, screenWidth);
    // Labels of seven characters, as spectra in W/m2/um have them: 0.0, 271.59, ... 1357.95.
    popupGraph g(QString(), QStringLiteral(" "), QStringLiteral(" "), 200, 1100, 0, 1500, 100, 271.59, {}, {},
                 {}, {}, {}, screenWidth, 768);
    g.resize(800, 600);
    const QImage image = render(g);
    const fc::PlotFrame frame = g.plotFrame();
    const int left = int(frame.left()), top = int(frame.top()), bottom = int(frame.bottom());
    // The frame's 2 px line covers left - 1 and left; the gap lies before it.
    const QRect gap(QPoint(left - g.yTickBuffer + 1, top - 12), QPoint(left - 2, bottom + 4));
    QCOMPARE(countInk(image, gap), 0);
    QVERIFY(countInk(image, QRect(QPoint(0, top - 12), QPoint(left - g.yTickBuffer, bottom + 4))) > 100);
    const QString widest = QStringLiteral("1357.95");
    QVERIFY(g.tickLabelWidth(widest) >= widest.size() * g.char12PixelWidth);
}

void PopupGraphTest::automaticAxisTitlesFollowCurves() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400"}, {"1", "1"}, kRed, Qt::SolidLine, QStringLiteral("A"));
    addCurve(*g, {"300", "400"}, {"1", "1"}, kRed, Qt::SolidLine, QStringLiteral("A"));
    addCurve(*g, {"300", "400"}, {"1", "1"}, kRed, Qt::SolidLine, QStringLiteral("B"));
    render(*g);
    QCOMPARE(g->xAxesTitle, QStringLiteral(" "));
    QCOMPARE(g->yAxesTitle, QStringLiteral("Spectral Irradiance (W/m2/um)"));
    g->p_xTitleArray = QStringList{"B", "A", "A"};
    render(*g);
    QCOMPARE(g->xAxesTitle, QStringLiteral("A"));
    g->titlesManualFlag = true;
    g->xAxesTitle = QStringLiteral("typed");
    render(*g);
    QCOMPARE(g->xAxesTitle, QStringLiteral("typed"));
}

void PopupGraphTest::zeroRangeLeavesCurvesAndAxesOut() {
    auto g = makeCanvas();
    g->p_title = QStringLiteral("Spectra");
    addCurve(*g, {"300", "400", "500"}, {"1", "1.5", "1"}, kRed);
    g->p_xMax = g->p_xMin;
    render(*g);
    const QImage image = render(*g);
    QCOMPARE(countColor(image, kRed), 0);
    QCOMPARE(countColor(image, kFrame), 0);
    QVERIFY(countInk(image, QRect(360, 20, 80, 20)) > 10); // the title stays
    // One record per failing step, not one per paint.
    const QStringList log = logLines();
    QCOMPARE(log.size(), 2);
    QVERIFY(log.join('\n').contains(QStringLiteral("the shown range is zero")));
}

void PopupGraphTest::zeroSpacingLeavesAxesOut() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500"}, {"1", "1.5", "1"}, kRed);
    g->p_yResolution = 0;
    const QImage image = render(*g);
    QVERIFY(countColor(image, kRed) > 50);
    QCOMPARE(countColor(image, kFrame), 0);
    QCOMPARE(logLines().size(), 1);
    g->p_yResolution = 0.5;
    QVERIFY(countColor(render(*g), kFrame) > 1000);
}

void PopupGraphTest::tinySpacingIsCappedAndLoggedOnce() {
    auto g = makeCanvas();
    g->xAxesTitle = kWavelength;
    g->p_xResolution = 1e-7; // nine thousand million ticks
    render(*g);
    const QImage image = render(*g);
    QCOMPARE(image.pixelColor(99, 300), kFrame);
    QCOMPARE(countInk(image, QRect(90, 556, 700, 16)), 0); // no x labels
    QVERIFY(countInk(image, QRect(40, 40, 58, 520)) > 50); // y labels stay
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().contains(QStringLiteral("more than 1000 ticks on the x axis")));
}

void PopupGraphTest::unreadableValueEndsCurveThere() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500", "N/A", "700", "800"}, {"1", "1", "1", "1", "1", "1"}, kRed);
    const QImage image = render(*g);
    const QPointF before = g->toPixel({450, 1});
    QCOMPARE(image.pixelColor(int(before.x()), int(before.y())), kRed);
    // Nothing from the last point before the unreadable value on (its own pixel aside).
    QCOMPARE(countColor(image, kRed, QRect(int(g->toPixel({500, 1}).x()) + 2, 0, 400, 600)), 0);
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().contains(QStringLiteral("could not convert string to float: 'N/A'")));
}

// Paints follow every mouse move: a curve that cannot be drawn (DHI- of a two-position file) between
// good curves is logged once, not once per paint, and again only when its failure changes.
void PopupGraphTest::unreadableValueBesideGoodCurvesLoggedOncePerFailure() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500"}, {"1", "1", "1"}, kRed);
    addCurve(*g, {"300", "400", "500"}, {"N/A", "N/A", "N/A"}, kBlue);
    addCurve(*g, {"300", "400", "500"}, {"0.5", "0.5", "0.5"}, kRed);
    for (int paint = 0; paint < 3; ++paint)
        render(*g);
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().contains(QStringLiteral("'N/A'")));

    g->p_graphy[1] = QStringList{"0.2", "-", "0.2"}; // a different failure is logged
    render(*g);
    render(*g);
    QCOMPARE(logLines().size(), 2);
    QVERIFY(logLines().last().contains(QStringLiteral("'-'")));

    g->p_graphy[1] = QStringList{"0.2", "0.2", "0.2"}; // mended, then broken again: logged again
    render(*g);
    g->p_graphy[1] = QStringList{"0.2", "-", "0.2"};
    render(*g);
    QCOMPARE(logLines().size(), 3);
}

void PopupGraphTest::shortCurveListFailsItsStepOnly() {
    auto g = makeCanvas();
    addCurve(*g, {"300", "400", "500"}, {"1", "1", "1"}, kRed);
    addCurve(*g, {"300", "400", "500"}, {"0.5", "0.5", "0.5"}, kBlue);
    g->p_legendColor.removeLast();
    const QImage image = render(*g);
    QVERIFY(countColor(image, kRed) > 50);
    QCOMPARE(countColor(image, kBlue), 0);
    QCOMPARE(image.pixelColor(99, 300), kFrame); // the axes still come
    QCOMPARE(logLines().size(), 1);
    QVERIFY(logLines().first().contains(QStringLiteral("IndexError")));
}

void PopupGraphTest::referenceSpectraDrawnFromTable() {
    auto g = makeCanvas();
    g->p_yMax = 200;
    g->p_yResolution = 20;
    const QColor refColor(0, 160, 0);
    g->ASTM_DNI = true;
    render(*g);
    QCOMPARE(logLines().size(), 1); // no reference entry "ASTM_DNI" to take the pen from

    g->p_legendArray = QStringList{"ASTM_DNI"};
    g->curveListIndexArray = QVariantList{QStringLiteral("N/A")};
    g->p_legendColor = {refColor};
    g->p_legendStyle = {Qt::SolidLine};
    const QImage image = render(*g);
    QVERIFY(countColor(image, refColor, kPlotInterior) > 300);
}

void PopupGraphTest::referenceCurveInListLooksTheSameWithFlagOnOrOff() {
    // The graph tool keeps a shown reference spectrum in the curve lists too; the drawing under the
    // curves is then covered by the drawing in list order, whatever lies between.
    auto g = makeCanvas();
    g->p_yMax = 200;
    g->p_yResolution = 20;
    const QColor refColor(0, 160, 0);
    addCurve(*g, ASTM_Standards::wvlgthArray(), ASTM_Standards::g173_DNI(), refColor);
    g->p_legendArray.last() = QStringLiteral("ASTM_DNI");
    g->curveListIndexArray.last() = QStringLiteral("N/A");
    addCurve(*g, {"300", "700", "1000"}, {"10", "150", "40"}, kRed, Qt::DashLine);
    g->ASTM_DNI = false;
    const QImage off = render(*g);
    g->ASTM_DNI = true;
    QCOMPARE(render(*g), off);
    QVERIFY(countColor(off, refColor, kPlotInterior) > 300);
    QVERIFY(logLines().isEmpty());
}

// A file curve renamed "ASTM_DNI" ahead of the reference must not lend the reference its pen: the
// reference is the entry with the key "N/A".
void PopupGraphTest::referenceSpectraFoundByKeyNotLegendText() {
    auto g = makeCanvas();
    g->p_yMax = 200;
    g->p_yResolution = 20;
    const QColor refColor(0, 160, 0);
    addCurve(*g, {"2000", "2100", "2200"}, {"10", "20", "30"}, kRed); // right of the view: draws nothing
    g->p_legendArray.last() = QStringLiteral("ASTM_DNI");
    addCurve(*g, ASTM_Standards::wvlgthArray(), ASTM_Standards::g173_DNI(), refColor, Qt::DashLine);
    g->p_legendArray.last() = QStringLiteral("ASTM_DNI");
    g->curveListIndexArray.last() = QStringLiteral("N/A");
    g->ASTM_DNI = true;
    const QImage image = render(*g);
    QVERIFY(countColor(image, refColor, kPlotInterior) > 300);
    QCOMPARE(countColor(image, kRed, kPlotInterior), 0);
    QVERIFY(logLines().isEmpty());
}

void PopupGraphTest::lassoDrawsRectangle() {
    auto g = makeCanvas();
    g->rectFlag = true;
    g->rectStart = QPointF(300, 200);
    g->rectEnd = QPointF(500, 400);
    const QImage image = render(*g);
    QCOMPARE(image.pixelColor(400, 200), QColor(Qt::black));
    QCOMPARE(image.pixelColor(300, 300), QColor(Qt::black));
    QCOMPARE(image.pixelColor(400, 300), QColor(Qt::white)); // not filled
}

void PopupGraphTest::saveWritesImageOfWidgetSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "graph.png" << QByteArray("png");
    QTest::newRow("jpg") << "graph.jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << "graph.bmp" << QByteArray("bmp");
}

void PopupGraphTest::saveWritesImageOfWidgetSize() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    auto g = makeCanvas();
    g->resize(640, 480);
    addCurve(*g, {"300", "400", "500"}, {"1", "1.5", "1"}, kRed);
    g->showLegend = true;
    g->legendX = 400;
    g->saveFlag = true;
    g->saveFileName = dir_.filePath(name);
    render(*g);
    QVERIFY(!g->saveFlag);
    QImageReader reader(g->saveFileName);
    QCOMPARE(reader.format(), format);
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(640, 480));
    if (format == "png") {
        // The legend box is in the saved picture, except in the text-transfer build.
        const QColor legendTop = saved.pixelColor(450, 55);
        QCOMPARE(legendTop == kFrame, !fc::textTransfer());
        QVERIFY(g->showLegend);
    }
    // A name that cannot be written is not reported to the user; the canvas goes on.
    g->saveFlag = true;
    g->saveFileName = dir_.filePath(QStringLiteral("missing/folder/graph.png"));
    render(*g);
    QVERIFY(!g->saveFlag);
}

void PopupGraphTest::autoscaleFitsDataExtremes() {
    auto g = makeCanvas();
    g->autoscale(); // no curves: nothing changes
    QCOMPARE(g->p_xMin, 200.0);
    addCurve(*g, {"350", "400", "500"}, {"1", "3.5", "0.5"}, kRed);
    addCurve(*g, {"300", "450"}, {"2", "2"}, kBlue);
    g->lineVisabilityArray[1] = false; // hidden curves count too
    g->autoscale();
    QCOMPARE(g->p_xMin, 300.0);
    QCOMPARE(g->p_xMax, 500.0);
    QCOMPARE(g->p_yMin, 0.5);
    QCOMPARE(g->p_yMax, 3.5);
    QCOMPARE(g->p_xResolution, 40.0);
    QCOMPARE(g->p_yResolution, 0.6);
    addCurve(*g, {"100", "N/A"}, {"1", "1"}, kBlue);
    g->autoscale();
    QCOMPARE(g->p_xMin, 300.0); // unchanged, and logged
    QCOMPARE(logLines().size(), 1);
}

void PopupGraphTest::hooksGivenTicksOverlayAndCurvesMadeAtPaint() {
    auto g = makeCanvas();
    // The x labels come from the hook: one long label at 650 (column 437.5) and nothing at 200.
    const QRect firstXLabel(75, 556, 50, 16), middleLabel(380, 556, 120, 16);
    const int numberLabels = countInk(render(*g), middleLabel);
    g->xTickSource = [](double xMin, double xMax, double) {
        QVector<fc::GivenTick> ticks{{650, QStringLiteral("16 Dec 12:00")}};
        return xMin <= 650 && 650 <= xMax ? ticks : QVector<fc::GivenTick>{};
    };
    QImage image = render(*g);
    QCOMPARE(countInk(image, firstXLabel), 0);
    QVERIFY(countInk(image, middleLabel) > numberLabels);

    // The overlay paints over the curves and only inside the plot area; the curves that the paint
    // shows are those the before-paint hook made for it.
    int paints = 0;
    g->beforePaint = [&] {
        ++paints;
        g->p_graphx.clear();
        g->p_graphy.clear();
        g->p_legendArray.clear();
        g->p_legendColor.clear();
        g->p_legendStyle.clear();
        g->p_xTitleArray.clear();
        g->p_yTitleArray.clear();
        g->lineVisabilityArray.clear();
        g->curveListIndexArray.clear();
        addCurve(*g, {"300", "400", "500"}, {"0.5", "0.5", "0.5"}, kBlue);
    };
    g->overlay = [](QPainter& p, const fc::PlotFrame& frame) {
        p.fillRect(QRectF(frame.column(600), 0, 2000, 2000), kRed); // reaches past the plot area
    };
    image = render(*g);
    QCOMPARE(paints, 1);
    QVERIFY(countColor(image, kBlue, kPlotInterior) > 50);
    QVERIFY(countColor(image, kRed, kPlotInterior) > 100 * 400);
    QCOMPARE(countColor(image, kRed, QRect(0, 552, 800, 48)), 0); // below the plot
    QCOMPARE(countColor(image, kRed, QRect(777, 0, 23, 600)), 0); // right of it
    QCOMPARE(g->p_graphx.size(), 1);
}

void PopupGraphTest::gridAndTicksSameAsTickByTick_data() {
    QTest::addColumn<double>("xSpacing");
    QTest::addColumn<double>("ySpacing");
    QTest::newRow("wide") << 50.0 << 0.25;
    QTest::newRow("thinned labels, emphasised marks") << 12.5 << 0.05;
    QTest::newRow("under 4 px apart") << 2.5 << 0.005;
}

void PopupGraphTest::gridAndTicksSameAsTickByTick() {
    // Each tick draws its mark, its emphasised mark, its label and its grid line in turn, the x axis
    // before the y axis. Drawing those marks again in that order over the canvas's picture must change
    // no pixel (labels lie outside the plot area, away from every mark).
    QFETCH(double, xSpacing);
    QFETCH(double, ySpacing);
    auto g = makeCanvas();
    g->grid_Flag = true;
    g->p_xResolution = xSpacing;
    g->p_yResolution = ySpacing;
    const QImage canvas = render(*g);

    const fc::PlotFrame frame = g->plotFrame();
    const auto xTicks = fc::layoutXTicks(frame, xSpacing, fc::TickForm::Decimal, g->char12PixelWidth);
    const auto yTicks = fc::layoutYTicks(frame, ySpacing, fc::TickForm::Decimal);
    QVERIFY(xTicks && yTicks && !xTicks->capped && !yTicks->capped);
    QImage redrawn = canvas;
    {
        QPainter painter(&redrawn);
        auto tickByTick = [&](const QVector<fc::Tick>& ticks, bool xAxis) {
            for (const fc::Tick& t : ticks) {
                const double at = t.position;
                const QLineF mark = xAxis ? QLineF(at, frame.bottom(), at, frame.bottom() - 5)
                                          : QLineF(frame.left(), at, frame.left() + 5, at);
                painter.setPen(QPen(kFrame, 1));
                painter.drawLine(mark);
                if (t.labelled && t.emphasised) {
                    painter.setPen(QPen(Qt::black, 2));
                    painter.drawLine(mark);
                }
                painter.setPen(QPen(xAxis ? QColor(Qt::darkGray) : kFrame, 1));
                painter.drawLine(xAxis ? QLineF(at, frame.bottom(), at, frame.top())
                                       : QLineF(frame.left(), at, frame.right(), at));
            }
        };
        tickByTick(xTicks->ticks, true);
        tickByTick(yTicks->ticks, false);
    }
    QVERIFY(xTicks->ticks.size() > 10 && yTicks->ticks.size() > 5);
    QCOMPARE(redrawn, canvas);
}

QTEST_MAIN(PopupGraphTest)
#include "tst_popupgraph.moc"
