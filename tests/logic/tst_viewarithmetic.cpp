// The view arithmetic of the graph tool on the station's reference canvas: 1000 x 600 pixels, plot
// area 875 x 500, showing x 200 to 1100 and y 0 to 2.
#include "logic/viewarithmetic.h"

#include <QTest>

using fc::PlotFrame;
using fc::view::inputText;
using fc::view::LegendBox;
using fc::view::LegendEdge;
using fc::view::Limits;

// QTest keeps the values of a data column by metatype, so the enum must be declared here before
// addColumn<LegendEdge>() can be used. The macro has to stay at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(LegendEdge)

namespace {
// Margins 100 left, 25 right, 50 above and below; the starting view.
PlotFrame canvas1000x600() {
    // The default values of Limits are the starting view, so the tests that call this also depend
    // on those defaults. The single 50 serves as both the top and the bottom margin.
    const Limits l;
    return PlotFrame(QSizeF(1000, 600), 100, 25, 50, l.xMin, l.xMax, l.yMin, l.yMax);
}
// Turns a view into the six texts its input fields would hold, in the order the data tables use.
// Comparing texts checks the rounding too: 405.714... becomes "405.71", while a whole 225 becomes
// "225.0".
QStringList texts(Limits l) {
    return {inputText(l.xMin), inputText(l.xMax),  inputText(l.yMin),
            inputText(l.yMax), inputText(l.xTick), inputText(l.yTick)};
}
} // namespace

class ViewArithmeticTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mappingRoundTrips();
    void viewChanges_data();
    void viewChanges();
    void lassoTooThinIsCancelled_data();
    void lassoTooThinIsCancelled();
    void autoscaleSkipsTextsThatAreNotNumbers();
    void autoscaleNothingReadableGivesNothing();
    void legendHover_data();
    void legendHover();
    void legendResize_data();
    void legendResize();
    void rangeCheck_data();
    void rangeCheck();
};

// Checks both directions of the mapping on the middle of the view. Half of 875 plus the left
// margin of 100 gives pixel x 537.5, and half of 500 plus the top margin of 50 gives pixel y 300.
void ViewArithmeticTest::mappingRoundTrips() {
    const PlotFrame f = canvas1000x600();
    QCOMPARE(f.graphWidth(), 875.0);
    QCOMPARE(f.graphHeight(), 500.0);
    const QPointF px = f.toPixel({650, 1});
    QCOMPARE(px, QPointF(537.5, 300));
    QCOMPARE(f.toData(px), QPointF(650, 1));
    QVERIFY(f.inPlotArea(px));
    QVERIFY(!f.inPlotArea(QPointF(100, 300))); // on the frame line
    // The plot area ends at y 550 (600 less the bottom margin of 50), so 560 lies below it.
    QVERIFY(!f.inPlotArea(QPointF(500, 560)));
}

// Each row names a change, which viewChanges() turns into a call, and the six texts expected after
// it. After a zoom or a lasso the interval is a fifth of the new span; after a pan it keeps its
// starting value.
void ViewArithmeticTest::viewChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("inputs"); // x min, x max, y min, y max, x interval, y interval
    // The span grows by a quarter, half of it on each side: 900 becomes 1125, so x runs from 200 -
    // 112.5 to 1100 + 112.5, and the interval is 1125 / 5 = 225.
    QTest::newRow("zoom out") << "zoomOut" << QStringList{"87.5", "1212.5", "-0.25", "2.25", "225.0", "0.5"};
    // The span shrinks to 0.85 of itself around the point: 900 becomes 765, so x runs 382.5 to
    // each side of 650. In y, 2 becomes 1.7 around 1.
    QTest::newRow("zoom in at (650, 1)")
        << "zoomIn" << QStringList{"267.5", "1032.5", "0.15", "1.85", "153.0", "0.34"};
    // One pixel is 900 / 875 in x, so pixel 300 is 200 + 200 * 900 / 875 = 405.71. Pixel y grows
    // downwards: the upper corner at 100 is 50 pixels below the top of the plot and gives the
    // larger value, 2 - 50 * 2 / 500 = 1.8.
    QTest::newRow("lasso (300,100)-(500,300)")
        << "lasso" << QStringList{"405.71", "611.43", "1.0", "1.8", "41.14", "0.16"};
    // The corners are swapped but the result is the same, so the limits must be put in order
    // whichever way the lasso was drawn.
    QTest::newRow("lasso drawn backwards")
        << "lassoBackwards" << QStringList{"405.71", "611.43", "1.0", "1.8", "41.14", "0.16"};
    // The curve follows the pointer, so the limits move the other way in x: 100 pixels are 102.86,
    // and 200 becomes 97.14. Dragging 50 pixels down raises both y limits by 0.2.
    QTest::newRow("drag 100 right, 50 down")
        << "pan" << QStringList{"97.14", "997.14", "0.2", "2.2", "100.0", "0.2"};
}

// The last branch takes any name not matched before it, so a new row needs its own branch or it
// will be tested as a pan. The lasso results are dereferenced unchecked, which holds because both
// rows span an area.
void ViewArithmeticTest::viewChanges() {
    QFETCH(QString, change);
    QFETCH(QStringList, inputs);
    const PlotFrame f = canvas1000x600();
    const Limits start;
    Limits result;
    if (change == "zoomOut")
        result = fc::view::zoomedOut(start);
    else if (change == "zoomIn")
        result = fc::view::zoomedInAt(start, f.toData(f.toPixel({650, 1})));
    else if (change == "lasso")
        result = *fc::view::lassoed(f, {300, 100}, {500, 300});
    else if (change == "lassoBackwards")
        result = *fc::view::lassoed(f, {500, 300}, {300, 100});
    else
        result = fc::view::panned(start, f, 100, 50);
    QCOMPARE(texts(result), inputs);
}

// The lasso starts at (300, 100) in each row. With no width or no height it would give a span of
// zero, so it must yield no view at all; a single pixel in both directions is enough.
void ViewArithmeticTest::lassoTooThinIsCancelled_data() {
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<bool>("applied");
    QTest::newRow("no move") << QPoint(300, 100) << false;
    QTest::newRow("flat") << QPoint(500, 100) << false;
    QTest::newRow("upright line") << QPoint(300, 300) << false;
    QTest::newRow("one pixel each way") << QPoint(301, 101) << true;
}

void ViewArithmeticTest::lassoTooThinIsCancelled() {
    QFETCH(QPoint, end);
    QFETCH(bool, applied);
    QCOMPARE(fc::view::lassoed(canvas1000x600(), {300, 100}, end).has_value(), applied);
}

// Bounds gather over several widen() calls, as for several curves, and fitted() turns them into a
// view. The trailing line break of "1.5\r\n" must not make that text unreadable.
void ViewArithmeticTest::autoscaleSkipsTextsThatAreNotNumbers() {
    fc::view::DataBounds b;
    fc::view::widen(b, {"300", "abc", "700.5"}, {"0.5", "N/A", "1.5\r\n"});
    // "nan" and "inf" can be parsed as numbers, yet they must be skipped, or they would spoil the
    // bounds. The 1100 and -0.25 beside them still count.
    fc::view::widen(b, {"1100", "nan"}, {"-0.25", "inf"});
    const auto l = fc::view::fitted(b);
    QVERIFY(l.has_value());
    // The intervals are a fifth of the spans: 800 / 5 = 160 and 1.75 / 5 = 0.35. The parentheses
    // around the list keep the macro from splitting it at its commas.
    QCOMPARE(texts(*l), (QStringList{"300.0", "1100.0", "-0.25", "1.5", "160.0", "0.35"}));
    // The first value skipped is named, for the canvas, which will not fit to part of a curve.
    QCOMPARE(b.firstUnreadable, std::optional<QString>(QStringLiteral("abc")));
}

// A view needs a readable value on both axes. The same bounds are used throughout, so each check
// builds on what was added before it.
void ViewArithmeticTest::autoscaleNothingReadableGivesNothing() {
    fc::view::DataBounds b;
    QVERIFY(!fc::view::fitted(b));
    fc::view::widen(b, {"x"}, {"N/A"});
    QVERIFY(!fc::view::fitted(b));
    fc::view::widen(b, {"500"}, {"N/A"}); // an x with no readable y must not fit y to the start values
    QVERIFY(!fc::view::fitted(b));
}

// Points up to 2 pixels off an edge, on either side, count as on the border in these rows.
// Opposite corners share a cursor shape, so the expected edge is what tells them apart.
void ViewArithmeticTest::legendHover_data() {
    // Legend box at (700, 55), 200 x 80: edges at x 700 / 900, y 55 / 135.
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("border");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<LegendEdge>("edge");
    QTest::newRow("top-left corner") << QPoint(701, 56) << int(Qt::SizeFDiagCursor) << true << false
                                     << LegendEdge::TopLeft;
    QTest::newRow("bottom-right corner")
        << QPoint(899, 134) << int(Qt::SizeFDiagCursor) << true << false << LegendEdge::BottomRight;
    QTest::newRow("bottom-left corner")
        << QPoint(698, 136) << int(Qt::SizeBDiagCursor) << true << false << LegendEdge::BottomLeft;
    QTest::newRow("top-right corner")
        << QPoint(902, 53) << int(Qt::SizeBDiagCursor) << true << false << LegendEdge::TopRight;
    QTest::newRow("left side") << QPoint(700, 90) << int(Qt::SizeHorCursor) << true << false
                               << LegendEdge::Left;
    QTest::newRow("right side") << QPoint(900, 90) << int(Qt::SizeHorCursor) << true << false
                                << LegendEdge::Right;
    QTest::newRow("top side") << QPoint(800, 55) << int(Qt::SizeVerCursor) << true << false
                              << LegendEdge::Top;
    QTest::newRow("bottom side") << QPoint(800, 137) << int(Qt::SizeVerCursor) << true << false
                                 << LegendEdge::Bottom;
    QTest::newRow("well inside") << QPoint(800, 90) << int(Qt::ArrowCursor) << false << true
                                 << LegendEdge::None;
    // At 3 pixels from the left edge the pointer is neither on the border nor inside, so the two
    // flags are not opposites of each other.
    QTest::newRow("zone edge is not inside")
        << QPoint(703, 90) << int(Qt::ArrowCursor) << false << false << LegendEdge::None;
    // The edge is still Left here, although the pointer is 165 pixels below the box and not on its
    // border. A caller must therefore look at onBorder as well before it takes the edge as a grab.
    QTest::newRow("left zone far below box")
        << QPoint(700, 300) << int(Qt::ArrowCursor) << false << false << LegendEdge::Left;
    QTest::newRow("outside") << QPoint(500, 300) << int(Qt::ArrowCursor) << false << false
                             << LegendEdge::None;
}

// Feeds the hover result on to grabbedEdge(), so each row checks the two functions together. The
// cursor shape is compared as a plain int, the type of its column.
void ViewArithmeticTest::legendHover() {
    QFETCH(QPoint, pointer);
    QFETCH(int, cursor);
    QFETCH(bool, border);
    QFETCH(bool, inside);
    QFETCH(LegendEdge, edge);
    const auto h = fc::view::legendHover(LegendBox{700, 55, 200, 80}, pointer);
    QCOMPARE(int(h.cursor), cursor);
    QCOMPARE(h.onBorder, border);
    QCOMPARE(h.inside, inside);
    QCOMPARE(fc::view::grabbedEdge(h), edge);
}

// The pointer has moved by -20 in both directions since the press. A dragged left or top side goes
// to the pointer's own coordinate (690 or 40) and the size grows by 20; a dragged right or bottom
// side leaves the position and shrinks the size by 20. Sides not named by the edge keep their
// values.
void ViewArithmeticTest::legendResize_data() {
    // Snapshot box (700, 55, 200, 80); press at (cx, cy) = (710, 60); pointer at (690, 40).
    QTest::addColumn<LegendEdge>("edge");
    QTest::addColumn<QRectF>("box"); // x, y, width, height
    QTest::newRow("top-left") << LegendEdge::TopLeft << QRectF(690, 40, 220, 100);
    QTest::newRow("bottom-left") << LegendEdge::BottomLeft << QRectF(690, 55, 220, 60);
    QTest::newRow("left") << LegendEdge::Left << QRectF(690, 55, 220, 80);
    QTest::newRow("top-right") << LegendEdge::TopRight << QRectF(700, 40, 180, 100);
    QTest::newRow("bottom-right") << LegendEdge::BottomRight << QRectF(700, 55, 180, 60);
    QTest::newRow("right") << LegendEdge::Right << QRectF(700, 55, 180, 80);
    QTest::newRow("bottom") << LegendEdge::Bottom << QRectF(700, 55, 200, 60);
    QTest::newRow("top") << LegendEdge::Top << QRectF(700, 40, 200, 100);
}

void ViewArithmeticTest::legendResize() {
    QFETCH(LegendEdge, edge);
    QFETCH(QRectF, box);
    const LegendBox out = fc::view::resizedLegend({700, 55, 200, 80}, edge, {710, 60}, {690, 40});
    QCOMPARE(QRectF(out.x, out.y, out.width, out.height), box);
}

// A limit must be a finite number and an interval must be above zero. The order of a pair is
// judged when both of its texts can be read: "abc" as x max marks that field and leaves x min
// valid.
void ViewArithmeticTest::rangeCheck_data() {
    QTest::addColumn<QStringList>("inputs"); // x min, x max, y min, y max, x interval, y interval
    QTest::addColumn<QString>("valid");      // one letter per input: y valid, n wrong
    QTest::newRow("initial view") << QStringList{"200", "1100", "0", "2", "100", "0.2"} << "yyyyyy";
    // Reversed limits are refused but equal ones are not, so a span of zero gets through this
    // check.
    QTest::newRow("equal limits pass") << QStringList{"500", "500", "1", "1", "100", "0.2"} << "yyyyyy";
    QTest::newRow("x reversed marks both") << QStringList{"1100", "200", "0", "2", "100", "0.2"} << "nnyyyy";
    QTest::newRow("y reversed marks both") << QStringList{"200", "1100", "3", "2", "100", "0.2"} << "yynnyy";
    QTest::newRow("zero interval") << QStringList{"200", "1100", "0", "2", "0", "0.2"} << "yyyyny";
    QTest::newRow("negative interval") << QStringList{"200", "1100", "0", "2", "100", "-1"} << "yyyyyn";
    QTest::newRow("empty field") << QStringList{"", "1100", "0", "2", "100", "0.2"} << "nyyyyy";
    QTest::newRow("text field") << QStringList{"200", "abc", "0", "2", "100", "0.2"} << "ynyyyy";
    QTest::newRow("not a number") << QStringList{"nan", "1100", "0", "2", "100", "nan"} << "nyyyyn";
    QTest::newRow("negative limits") << QStringList{"-5", "-1", "-2.5", "-0.5", "1", "0.5"} << "yyyyyy";
}

void ViewArithmeticTest::rangeCheck() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, valid);
    // The texts are passed by position, so the order of the columns must match the order of the
    // members: both limits of x, both of y, then the two intervals.
    const auto c = fc::view::checkRanges({inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]});
    const QString got = QString(c.xMin ? "y" : "n") + (c.xMax ? "y" : "n") + (c.yMin ? "y" : "n") +
                        (c.yMax ? "y" : "n") + (c.xTick ? "y" : "n") + (c.yTick ? "y" : "n");
    QCOMPARE(got, valid);
    QCOMPARE(c.allValid(), !valid.contains('n'));
}

// No application object is created, which is enough for plain arithmetic. A test that needs
// widgets or an event loop would need another main macro.
QTEST_APPLESS_MAIN(ViewArithmeticTest)
#include "tst_viewarithmetic.moc"
