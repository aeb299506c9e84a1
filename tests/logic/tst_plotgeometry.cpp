/*
 * Checks the arithmetic behind a plotted graph without drawing anything: data values to pixels and
 * back, the piece of a curve step that stays in the plot, tick positions and labels, label boxes,
 * axis titles and the columns of numbers behind the curves. A PlotFrame built from canvas size,
 * margins and axis limits is the common input, and the clipping and tick functions take it as an
 * argument, so an error in its mapping shows up in several tests at once. Expected values are
 * worked out by hand from round frames. The tests share no state, since they build their frames
 * and columns afresh.
 */
#include "base/failure.h"
#include "logic/plotcolumn.h"
#include "logic/plotgeometry.h"

#include <QTest>

#include <cmath>
#include <optional>

using fc::PlotFrame;

// Qt Test keeps table cells as QVariant, so the optional line that the clipStep table carries has
// to be known to the meta type system.
Q_DECLARE_METATYPE(std::optional<QLineF>)

namespace {

// A 120 x 120 canvas with 10-pixel margins and limits 0..10 on both axes: column = 10 + 10 x,
// row = 110 - 10 y, the plot area from 10 to 110 each way.
PlotFrame unitFrame() {
    // The arguments after the canvas are the left margin, the right margin, one margin used for
    // both top and bottom, then x minimum, x maximum, y minimum and y maximum.
    return PlotFrame(QSizeF(120, 120), 10, 10, 10, 0, 10, 0, 10);
}

// End points are compared in order, so a line with the right ends but drawn the other way round
// fails. The absolute tolerance of a millionth of a pixel absorbs rounding in crossings such as 60
// + 500 / 70.
bool sameLine(const QLineF& a, const QLineF& b) {
    auto near = [](QPointF p, QPointF q) {
        return std::abs(p.x() - q.x()) < 1e-6 && std::abs(p.y() - q.y()) < 1e-6;
    };
    return near(a.p1(), b.p1()) && near(a.p2(), b.p2());
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data is not a test itself
// but fills the table for its namesake, which then runs once per row. Renaming one of a pair
// without the other breaks that link.
class PlotGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapping_data();
    void mapping();
    void mappingFollowsCanvasSize();
    void clipStep_data();
    void clipStep();
    void pointLabelBoxKeepsToTheCanvas_data();
    void pointLabelBoxKeepsToTheCanvas();
    void tickLabel_data();
    void tickLabel();
    void xTicksLabelsAndThinning();
    void xTicksThinningIsDecidedTickByTick();
    void yTicksThinningBelowTwentyPixels();
    void givenXTicksPlacedByTheMappingAndThinnedAlike();
    void ticksZeroSpacingOrRangeLeaveAxisOut();
    void ticksCapBoundsTinySpacing();
    void ticksPlotWithoutRoomLabelFirstOnly_data();
    void ticksPlotWithoutRoomLabelFirstOnly();
    void automaticAxisTitle_data();
    void automaticAxisTitle();
    void automaticAxisTitleShortTitleListThrows();
    void columnConvertsOnceAndShares();
    void columnStopsAtFirstUnreadableValue();
    void computedColumnReadsAsTheTextsOfItsNumbers();
};

void PlotGeometryTest::mapping_data() {
    QTest::addColumn<QPointF>("data");
    QTest::addColumn<QPointF>("pixel");
    // Graph tool defaults on an 800 x 600 canvas: plot area 100..775 x 50..550.
    QTest::newRow("bottom left corner") << QPointF(200, 0) << QPointF(100, 550);
    QTest::newRow("top right corner") << QPointF(1100, 2) << QPointF(775, 50);
    // The plot is 675 px wide for 900 units, 0.75 px each: 100 + 450 x 0.75 = 437.5. Down the
    // canvas 500 px stand for 2 units, so y = 1 lands on 550 - 250 = 300.
    QTest::newRow("centre") << QPointF(650, 1) << QPointF(437.5, 300);
    // Values outside the limits are mapped by the same straight line and not clamped to the plot:
    // 100 units left of the minimum is 75 px left of column 100. The clipping depends on such
    // outside pixels to find its crossings.
    QTest::newRow("left of range") << QPointF(100, 1) << QPointF(25, 300);
    QTest::newRow("above range") << QPointF(650, 3) << QPointF(437.5, 50 - 250);
}

void PlotGeometryTest::mapping() {
    QFETCH(QPointF, data);
    QFETCH(QPointF, pixel);
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 200, 1100, 0, 2);
    QCOMPARE(frame.toPixel(data), pixel);
    // toData() has to undo toPixel() for points outside the plot as well, because the last two
    // rows pass through here too.
    const QPointF back = frame.toData(pixel);
    QVERIFY(std::abs(back.x() - data.x()) < 1e-9 && std::abs(back.y() - data.y()) < 1e-9);
}

void PlotGeometryTest::mappingFollowsCanvasSize() {
    // The margins are fixed in pixels and only the plot area gives way to a smaller canvas: 400 -
    // 100 - 25 = 275 across and 300 - 2 x 50 = 200 down.
    const PlotFrame small(QSizeF(400, 300), 100, 25, 50, 0, 10, 0, 10);
    QCOMPARE(small.graphWidth(), 275.0);
    QCOMPARE(small.graphHeight(), 200.0);
    QCOMPARE(small.toPixel({10, 10}), QPointF(375, 50));
    // One axis without extent is enough to count as a zero range: x runs from 5 to 5 while y still
    // has 0 to 1.
    QVERIFY(PlotFrame(QSizeF(400, 300), 100, 25, 50, 5, 5, 0, 1).zeroRange());
}

// P and Q are given in data units and the expected line in pixels of unitFrame(), so (1, 1)
// becomes (20, 100). The drawQ column says whether the point Q itself is to be drawn, which is
// separate from whether the step yields a line.
void PlotGeometryTest::clipStep_data() {
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<QPointF>("q");
    QTest::addColumn<bool>("firstStep");
    QTest::addColumn<bool>("drawQ");
    QTest::addColumn<std::optional<QLineF>>("line");
    const std::optional<QLineF> none;
    auto line = [](double x1, double y1, double x2, double y2) {
        return std::optional<QLineF>(QLineF(x1, y1, x2, y2));
    };

    QTest::newRow("both inside") << QPointF(1, 1) << QPointF(2, 2) << false << true << line(20, 100, 30, 90);
    QTest::newRow("first step draws only Q") << QPointF(1, 1) << QPointF(2, 2) << true << true << none;
    // A step that leaves through the right edge gives no line at all, although P is inside. The
    // left edge is treated differently: there the line runs on to the exit.
    QTest::newRow("Q right: nothing") << QPointF(9, 5) << QPointF(11, 5) << false << false << none;
    QTest::newRow("Q right, P inside above: nothing")
        << QPointF(9, 5) << QPointF(10.5, 15) << false << false << none;
    QTest::newRow("Q left, P inside: to the exit")
        << QPointF(1, 5) << QPointF(-1, 5) << false << false << line(20, 60, 10, 60);
    // The pixels are (20, 20) to (0, -20). The left edge would be crossed at row 0, which is
    // already above the plot's top row 10, so the exit is taken at the top, halfway along the step
    // at column 15.
    QTest::newRow("Q left, P inside: exit through the top")
        << QPointF(1, 9) << QPointF(-1, 13) << false << false << line(20, 20, 15, 10);
    QTest::newRow("Q left on first step: nothing")
        << QPointF(1, 5) << QPointF(-1, 5) << true << false << none;
    QTest::newRow("Q left, P left: nothing") << QPointF(-2, 5) << QPointF(-1, 5) << false << false << none;
    QTest::newRow("Q left, P right: nothing") << QPointF(12, 5) << QPointF(-1, 5) << false << false << none;
    // From (20, 120) to (0, 80) the step meets column 10 at row 100 and row 110 at column 15. The
    // line starts at the left crossing, and sameLine() holds the code to that order.
    QTest::newRow("Q left, P below: left to bottom crossing")
        << QPointF(1, -1) << QPointF(-1, 3) << false << false << line(10, 100, 15, 110);
    // From (15, 210) to (5, 100) the left edge is met at row 155, below the bottom row 110, so the
    // step passes the corner without entering the plot.
    QTest::newRow("Q left, P below, left crossing below: nothing")
        << QPointF(0.5, -10) << QPointF(-0.5, 1) << false << false << none;
    QTest::newRow("Q left, P and Q below: nothing")
        << QPointF(1, -1) << QPointF(-1, -2) << false << false << none;
    QTest::newRow("Q left, P above: left to top crossing")
        << QPointF(1, 11) << QPointF(-1, 7) << false << false << line(10, 20, 15, 10);
    // The step climbs 70 px from row 60 to row -10 and is cut after 50 of them, so it has moved
    // 50/70 of its 10 columns.
    QTest::newRow("Q above, P inside: P to top crossing")
        << QPointF(5, 5) << QPointF(6, 12) << false << false << line(60, 60, 60 + 10 * 50.0 / 70.0, 10);
    // Both ends lie outside, yet the middle crosses the plot. The step runs from (60, 120) to (70,
    // 0), reaching row 110 after 10/120 of its length and row 10 after 110/120; the line is listed
    // from Q's side, top first.
    QTest::newRow("Q above, P below: top to bottom crossing")
        << QPointF(5, -1) << QPointF(6, 11) << false << false
        << line(60 + 110.0 / 12, 10, 60 + 10.0 / 12, 110);
    QTest::newRow("Q above, P above: nothing") << QPointF(5, 11) << QPointF(6, 12) << false << false << none;
    QTest::newRow("Q above, P left: nothing") << QPointF(-1, 5) << QPointF(1, 12) << false << false << none;
    QTest::newRow("Q above on first step: nothing")
        << QPointF(5, 5) << QPointF(6, 12) << true << false << none;
    QTest::newRow("Q below, P inside: P to bottom crossing")
        << QPointF(5, 5) << QPointF(6, -5) << false << false << line(60, 60, 65, 110);
    QTest::newRow("Q below, P above: bottom to top crossing")
        << QPointF(5, 11) << QPointF(6, -1) << false << false
        << line(60 + 110.0 / 12, 110, 60 + 10.0 / 12, 10);
    QTest::newRow("Q below, P below: nothing") << QPointF(5, -1) << QPointF(6, -2) << false << false << none;
    // Entering the plot yields both the line from the crossing and the point Q, whereas the rows
    // that leave it draw no point.
    QTest::newRow("Q inside, P left: from left crossing")
        << QPointF(-1, 5) << QPointF(1, 5) << false << true << line(10, 60, 20, 60);
    QTest::newRow("Q inside, P right: from right crossing")
        << QPointF(11, 5) << QPointF(9, 5) << false << true << line(110, 60, 100, 60);
    QTest::newRow("Q inside, P below: from bottom crossing")
        << QPointF(5, -1) << QPointF(6, 1) << false << true << line(65, 110, 70, 100);
    QTest::newRow("Q inside, P above: from top crossing")
        << QPointF(5, 11) << QPointF(6, 9) << false << true << line(65, 10, 70, 20);
    // Column 10 is met at row 120, which is under the plot, so the left crossing cannot be used.
    // The bottom edge is met at column 15, and the line starts there.
    QTest::newRow("Q inside, P left and below: kept inside the plot")
        << QPointF(-1, -3) << QPointF(1, 1) << false << true << line(15, 110, 20, 100);
    // Two values on one column take a path of their own: the vertical line is drawn but Q gets no
    // point although it is inside, and the next row shows that the first step does not suppress
    // the line either.
    QTest::newRow("same column: vertical, no point")
        << QPointF(5, 5) << QPointF(5, 7) << false << false << line(60, 60, 60, 40);
    QTest::newRow("same column on first step: still drawn")
        << QPointF(5, 5) << QPointF(5, 7) << true << false << line(60, 60, 60, 40);
    // P maps to row -10 and is pulled to the top row 10. On a vertical step the clipping only
    // moves rows, as the column is the same at both ends.
    QTest::newRow("same column, P above: from the top edge")
        << QPointF(5, 12) << QPointF(5, 5) << false << false << line(60, 10, 60, 60);
    QTest::newRow("same column, P below: from the bottom edge")
        << QPointF(5, -2) << QPointF(5, 5) << false << false << line(60, 110, 60, 60);
    QTest::newRow("same column, P outside in x: nothing")
        << QPointF(11, 5) << QPointF(11, 6) << false << false << none;
    QTest::newRow("same column, Q above: stops at the top edge")
        << QPointF(5, 5) << QPointF(5, 12) << false << false << line(60, 60, 60, 10);
    QTest::newRow("same column, both above: nothing")
        << QPointF(5, 12) << QPointF(5, 13) << false << false << none;
}

void PlotGeometryTest::clipStep() {
    QFETCH(QPointF, p);
    QFETCH(QPointF, q);
    QFETCH(bool, firstStep);
    QFETCH(bool, drawQ);
    QFETCH(std::optional<QLineF>, line);
    const PlotFrame frame = unitFrame();
    const fc::CurveStep step = fc::clipStep(frame, frame.toPixel(p), frame.sides(p.x(), p.y()),
                                            frame.toPixel(q), frame.sides(q.x(), q.y()), firstStep);
    QCOMPARE(step.drawQ, drawQ);
    // A failed comparison returns from the test, so past this line both optionals agree and
    // step.line may be dereferenced whenever a line is expected.
    QCOMPARE(step.line.has_value(), line.has_value());
    if (line)
        QVERIFY2(sameLine(*step.line, *line), qPrintable(QStringLiteral("(%1,%2)-(%3,%4)")
                                                             .arg(step.line->x1())
                                                             .arg(step.line->y1())
                                                             .arg(step.line->x2())
                                                             .arg(step.line->y2())));
}

// With room, the box starts 15 px right of the point and 36 px above it: 500 + 15 = 515 and 300 -
// 36 = 264.
void PlotGeometryTest::pointLabelBoxKeepsToTheCanvas_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QRectF>("box");
    // A label 99 px wide on a canvas 1000 px wide.
    QTest::newRow("room on the right") << QPointF(500, 300) << QRectF(515, 264, 99, 25);
    // 886 + 15 + 99 is exactly the canvas width of 1000, which still counts as fitting.
    QTest::newRow("ends on the right edge") << QPointF(886, 300) << QRectF(901, 264, 99, 25);
    // The right side would end at 1001, so the box flips to the left with the same gap of 15 px:
    // 887 - 15 - 99 = 773.
    QTest::newRow("one pixel past it: left of the point") << QPointF(887, 300) << QRectF(773, 264, 99, 25);
    QTest::newRow("point near the edge") << QPointF(990, 50) << QRectF(876, 14, 99, 25);
}

void PlotGeometryTest::pointLabelBoxKeepsToTheCanvas() {
    QFETCH(QPointF, point);
    QFETCH(QRectF, box);
    QCOMPARE(fc::pointLabelBox(point, 99, 1000), box);
}

void PlotGeometryTest::tickLabel_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("label");
    // The form goes through the table as an int and is cast back to TickForm in tickLabel().
    const int whole = int(fc::TickForm::Whole), rounded = int(fc::TickForm::RoundedInteger),
              cut = int(fc::TickForm::Integer), decimal = int(fc::TickForm::Decimal);
    QTest::newRow("construction value") << 200.0 << whole << "200";
    QTest::newRow("after a view change") << 200.0 << decimal << "200.0";
    // In binary 0.2 * 3 comes out slightly above 0.6, and the label must not show the stray
    // digits.
    QTest::newRow("binary fraction") << 0.2 * 3 << decimal << "0.6";
    // The double nearest to 2.675 lies slightly below it, so two decimals give 2.67 and not 2.68.
    QTest::newRow("two decimals") << 2.675 << decimal << "2.67";
    QTest::newRow("tiny rounds to zero") << 1e-5 << decimal << "0.0";
    // This row and the next lie on either side of 437.995: to two decimals they are 438.00 and
    // 437.99, and dropping the fraction then leaves 438 and 437. The Integer form has no such
    // first step and gives 437 for 437.996.
    QTest::newRow("wavelength x rounds first") << 437.996 << rounded << "438";
    QTest::newRow("wavelength x truncates") << 437.994 << rounded << "437";
    QTest::newRow("wavelength y truncates only") << 437.996 << cut << "437";
    QTest::newRow("wavelength negative toward zero") << -0.5 << rounded << "0";
}

void PlotGeometryTest::tickLabel() {
    QFETCH(double, value);
    QFETCH(int, form);
    QFETCH(QString, label);
    QCOMPARE(fc::tickLabel(value, fc::TickForm(form)), label);
}

void PlotGeometryTest::xTicksLabelsAndThinning() {
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 200, 1100, 0, 2);
    // This comes to 10.2 px per character, hence the 51 px and 61.2 px used further down.
    const double charWidth = 1920 / 1600.0 * 8.5;
    const auto axis = fc::layoutXTicks(frame, 100, fc::TickForm::Whole, charWidth);
    QVERIFY(axis && !axis->capped);
    // Both limits carry a tick: 900 / 100 intervals plus one.
    QCOMPARE(axis->ticks.size(), 10);
    QCOMPARE(axis->ticks.first().label, QStringLiteral("200"));
    QCOMPARE(axis->ticks.last().label, QStringLiteral("1100"));
    QCOMPARE(axis->ticks.at(3).position, 100 + 3 * 75.0);
    for (const fc::Tick& t : axis->ticks)
        QVERIFY(t.labelled && !t.emphasised);

    // 91 ticks 7.5 px apart with labels of 5 characters (51 px): only every 7th is labelled, emphasised.
    const auto dense = fc::layoutXTicks(frame, 10, fc::TickForm::Decimal, charWidth);
    QCOMPARE(dense->ticks.size(), 91);
    QCOMPARE(dense->ticks.at(1).label, QStringLiteral("210.0"));
    // The skip is int(label width / tick distance) + 1: int(51 / 7.5) + 1 = 7 and int(61.2 / 7.5)
    // + 1 = 9. The index keeps counting from the first tick when the skip changes, so after 77 the
    // next labelled ticks are 81 and 90.
    for (int i = 0; i < dense->ticks.size(); ++i) {
        // From 1000.0 on the labels are 6 characters (61.2 px): every 9th.
        const int skip = i < 80 ? 7 : 9;
        QCOMPARE(dense->ticks.at(i).labelled, i % skip == 0);
        QCOMPARE(dense->ticks.at(i).emphasised, i % skip == 0);
    }
}

void PlotGeometryTest::givenXTicksPlacedByTheMappingAndThinnedAlike() {
    // A day in hours on the graph tool's plot area (100..775): given ticks land where the mapping puts
    // their values, those outside the range are left out, and the labels thin as number labels do.
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 1, 23, 0, 2);
    QVector<fc::GivenTick> given;
    // Thirteen ticks are offered; those at 0 and 24 fall outside the limits 1 to 23 and must be
    // dropped, which leaves eleven.
    for (int h = 0; h <= 24; h += 2)
        given.append({double(h), QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'))});
    const auto axis = fc::layoutGivenXTicks(frame, given, 5.0);
    QVERIFY(axis && !axis->capped);
    QCOMPARE(axis->ticks.size(), 11); // 02:00 .. 22:00
    QCOMPARE(axis->ticks.first().label, QStringLiteral("02:00"));
    QCOMPARE(axis->ticks.first().position, frame.column(2));
    QCOMPARE(axis->ticks.last().position, frame.column(22));
    for (const fc::Tick& t : axis->ticks)
        QVERIFY(t.labelled && !t.emphasised); // 25 px of text in 61 px

    // Wider text than room (5 chars x 15 px in 61 px): every 2nd label, emphasised.
    const auto dense = fc::layoutGivenXTicks(frame, given, 15.0);
    // Two hours are 675 / 22 x 2 = 61.4 px and the text needs 75, so the skip is 2. Index 0 is
    // 02:00, so the count runs over the ticks that were kept and not over those given.
    for (int i = 0; i < dense->ticks.size(); ++i) {
        QCOMPARE(dense->ticks.at(i).labelled, i % 2 == 0);
        QCOMPARE(dense->ticks.at(i).emphasised, i % 2 == 0);
    }
    // A zero range gives no axis at all, while too many ticks give an axis marked as capped;
    // callers have to tell the two apart.
    QVERIFY(!fc::layoutGivenXTicks(PlotFrame(QSizeF(800, 600), 100, 25, 50, 5, 5, 0, 2), given, 5.0));
    QVERIFY(fc::layoutGivenXTicks(frame, given, 5.0, 3)->capped);
}

void PlotGeometryTest::xTicksThinningIsDecidedTickByTick() {
    // 15 intervals of 25 px: "0" .. "90" fit, "100" (30.6 px) does not and takes a skip of 2.
    const PlotFrame frame(QSizeF(500, 300), 100, 25, 50, 0, 150, 0, 1);
    const auto axis = fc::layoutXTicks(frame, 10, fc::TickForm::Whole, 10.2);
    QCOMPARE(axis->ticks.size(), 16);
    for (int i = 0; i < 10; ++i)
        QVERIFY(axis->ticks.at(i).labelled && !axis->ticks.at(i).emphasised);
    // At "100" the width 30.6 px exceeds 25 px, so int(30.6 / 25) + 1 = 2 applies from here on:
    // ticks 10 and 12 keep their labels and 11 loses its own. Odd ticks below 10 stay labelled
    // because their own text fits.
    QVERIFY(axis->ticks.at(10).labelled && axis->ticks.at(10).emphasised);
    QVERIFY(!axis->ticks.at(11).labelled);
    QVERIFY(axis->ticks.at(12).labelled && axis->ticks.at(12).emphasised);
}

void PlotGeometryTest::yTicksThinningBelowTwentyPixels() {
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 200, 1100, 0, 2);
    const auto normal = fc::layoutYTicks(frame, 0.2, fc::TickForm::Decimal);
    QCOMPARE(normal->ticks.size(), 11);
    QCOMPARE(normal->ticks.first().label, QStringLiteral("0.0"));
    QCOMPARE(normal->ticks.at(1).label, QStringLiteral("0.2"));
    QCOMPARE(normal->ticks.last().label, QStringLiteral("2.0"));
    // Rows grow downwards, so the largest value sits at the top margin of 50.
    QCOMPARE(normal->ticks.last().position, 50.0);
    for (const fc::Tick& t : normal->ticks)
        QVERIFY(t.labelled && !t.emphasised);
    // 5 px apart: skip = int(20 / 5) + 1 = 5.
    const auto dense = fc::layoutYTicks(frame, 0.02, fc::TickForm::Decimal);
    // 2 / 0.02 gives 100 intervals over 500 px. On this axis the room is judged by a fixed 20 px
    // and not by the length of the text.
    QCOMPARE(dense->ticks.size(), 101);
    for (int i = 0; i < dense->ticks.size(); ++i)
        QCOMPARE(dense->ticks.at(i).labelled, i % 5 == 0);
}

void PlotGeometryTest::ticksZeroSpacingOrRangeLeaveAxisOut() {
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 200, 1100, 0, 2);
    QVERIFY(!fc::layoutXTicks(frame, 0, fc::TickForm::Decimal, 10));
    QVERIFY(!fc::layoutYTicks(frame, 0, fc::TickForm::Decimal));
    // Both axes are flat here, so a usable spacing must still yield no axis.
    const PlotFrame flat(QSizeF(800, 600), 100, 25, 50, 500, 500, 1, 1);
    QVERIFY(!fc::layoutXTicks(flat, 100, fc::TickForm::Decimal, 10));
    QVERIFY(!fc::layoutYTicks(flat, 0.2, fc::TickForm::Decimal));
}

void PlotGeometryTest::ticksCapBoundsTinySpacing() {
    const PlotFrame frame(QSizeF(800, 600), 100, 25, 50, 200, 1100, 0, 2);
    const auto x = fc::layoutXTicks(frame, 1e-9, fc::TickForm::Decimal, 10);
    // 900 / 1e-9 would be 9e11 ticks, more than a 32-bit int can count. The axis is still
    // returned, but empty and marked, instead of being cut off after some number of ticks.
    QVERIFY(x && x->capped && x->ticks.isEmpty());
    const auto y = fc::layoutYTicks(frame, 1e-12, fc::TickForm::Decimal);
    QVERIFY(y && y->capped && y->ticks.isEmpty());
    // The cap is far beyond any real plot: 900 ticks still come out.
    const auto many = fc::layoutXTicks(frame, 1, fc::TickForm::Decimal, 10);
    QVERIFY(!many->capped);
    QCOMPARE(many->ticks.size(), 901);
}

void PlotGeometryTest::ticksPlotWithoutRoomLabelFirstOnly_data() {
    QTest::addColumn<QSizeF>("canvas");
    // The margins take 125 px across and 100 px down.
    QTest::newRow("no width or height") << QSizeF(125, 100);
    // The plot width becomes 80 - 125 = -45 px, so the room is negative and not just zero.
    QTest::newRow("narrower than the margins") << QSizeF(80, 60);
}

// A canvas squeezed to its margins has every tick in one place: the thinning must not divide by the
// zero room (infinity into an integer) and labels the first tick only.
void PlotGeometryTest::ticksPlotWithoutRoomLabelFirstOnly() {
    QFETCH(QSizeF, canvas);
    const PlotFrame frame(canvas, 100, 25, 50, 200, 1100, 0, 2);
    const auto x = fc::layoutXTicks(frame, 100, fc::TickForm::Decimal, 10);
    const auto y = fc::layoutYTicks(frame, 0.2, fc::TickForm::Decimal);
    QVERIFY(x && y);
    QCOMPARE(x->ticks.size(), 10);
    // Nor may a reversed range with a tiny spacing turn its huge negative count into an integer.
    const PlotFrame reversed(canvas, 100, 25, 50, 1100, 200, 2, 0);
    // -900 / 1e-300 is still a finite double, but converting a value of that size to an integer is
    // undefined in C++. The count has to be judged while it is a double.
    QVERIFY(fc::layoutXTicks(reversed, 1e-300, fc::TickForm::Decimal, 10)->ticks.isEmpty());
    QVERIFY(fc::layoutYTicks(reversed, 1e-300, fc::TickForm::Decimal)->ticks.isEmpty());
    QCOMPARE(y->ticks.size(), 11);
    for (const auto* axis : {&*x, &*y})
        for (int i = 0; i < axis->ticks.size(); ++i)
            QCOMPARE(axis->ticks.at(i).labelled, i == 0);
}

void PlotGeometryTest::automaticAxisTitle_data() {
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<QString>("expected");
    // These rows fit one rule: the last title is used when it is the sole one, when it equals the
    // title before it, or when only the last curve is visible; otherwise the result is a single
    // space. Here A and B differ at the end, although the first two agree.
    QTest::newRow("A, A, B") << QStringList{"A", "A", "B"} << QList<bool>{true, true, true} << " ";
    QTest::newRow("B, A, A") << QStringList{"B", "A", "A"} << QList<bool>{true, true, true} << "A";
    QTest::newRow("one curve") << QStringList{"B"} << QList<bool>{true} << "B";
    QTest::newRow("only the last visible")
        << QStringList{"A", "B", "C"} << QList<bool>{false, false, true} << "C";
    QTest::newRow("none visible, last two differ")
        << QStringList{"A", "B"} << QList<bool>{false, false} << " ";
    // The last two titles are equal, so their title wins even though both curves are hidden and
    // the visible one is called A.
    QTest::newRow("hidden curves still count")
        << QStringList{"A", "B", "B"} << QList<bool>{true, false, false} << "B";
}

void PlotGeometryTest::automaticAxisTitle() {
    QFETCH(QStringList, titles);
    QFETCH(QList<bool>, visible);
    QFETCH(QString, expected);
    QCOMPARE(fc::automaticAxisTitle(titles, visible, int(titles.size())), std::optional<QString>(expected));
}

void PlotGeometryTest::automaticAxisTitleShortTitleListThrows() {
    // No curves means no title, reported as an empty optional and so distinct from the single
    // space used for differing titles.
    QVERIFY(!fc::automaticAxisTitle({}, {}, 0));
    QVERIFY_EXCEPTION_THROWN(fc::automaticAxisTitle({"A"}, {true, true}, 2), fc::IndexError);
}

void PlotGeometryTest::columnConvertsOnceAndShares() {
    // White space around a number does not stop it from being read, but the stored text keeps it,
    // as the last check of this test shows.
    const fc::PlotColumn column(QStringList{"300.0", " 300.5", "301.0\n", "299.0"});
    QCOMPARE(column.size(), 4);
    QVERIFY(column.allReadable());
    QCOMPARE(column.number(2), 301.0);
    QCOMPARE(column.minimum(), 299.0);
    QCOMPARE(column.maximum(), 301.0);
    // The values rise up to 301.0 and only the last step, to 299.0, goes down.
    QVERIFY(!column.nonDecreasing());
    const fc::PlotColumn copy = column;
    QVERIFY(copy.sharesWith(column));
    QCOMPARE(copy.numbers(), column.numbers());
    const QStringList& texts = copy; // reads as the text list it was made from
    QCOMPARE(texts.at(1), QStringLiteral(" 300.5"));
}

void PlotGeometryTest::columnStopsAtFirstUnreadableValue() {
    const fc::PlotColumn column(QStringList{"1", "2", "N/A", "4", "inf"});
    // Counting ends at the first text that is not a number, so the "4" behind it does not count
    // although it could be read.
    QCOMPARE(column.readableCount(), 2);
    QCOMPARE(column.number(1), 2.0);
    // The index decides the kind of failure: 2 exists but holds no number, while 5 is one past the
    // last of the five entries.
    QVERIFY_EXCEPTION_THROWN(column.number(2), fc::ValueError);
    QVERIFY_EXCEPTION_THROWN(column.number(5), fc::IndexError);
    try {
        column.number(2);
    } catch (const fc::ValueError& e) {
        QVERIFY(e.message().contains(QStringLiteral("'N/A'")));
    }
}

// A column the program computed paints from its numbers and writes their texts only when asked,
// in the number form: the same column as one read from those texts.
void PlotGeometryTest::computedColumnReadsAsTheTextsOfItsNumbers() {
    // 0.1 + 0.2 is chosen because its shortest exact text needs 17 digits, which reveals any
    // rounding on the way to text. The NaN ends the readable part, so 7.0 is not counted.
    const fc::PlotColumn column = fc::PlotColumn::fromNumbers({1.5, 300.0, 0.1 + 0.2, std::nan(""), 7.0});
    QCOMPARE(column.size(), 5);
    QVERIFY(!column.isEmpty());
    QCOMPARE(column.readableCount(), 3);
    QCOMPARE(column.numbers()[2], 0.1 + 0.2);
    QCOMPARE(column.minimum(), 0.1 + 0.2);
    QCOMPARE(column.maximum(), 300.0);
    QVERIFY(!column.nonDecreasing());
    const QStringList texts{"1.5", "300.0", "0.30000000000000004", "nan", "7.0"};
    const fc::PlotColumn copy = column;
    QCOMPARE(copy.texts(), texts);
    QCOMPARE(column.at(3), QStringLiteral("nan")); // the copy wrote them for both
    // A NaN is unequal to itself as a double, yet the two columns must compare equal with a NaN in
    // both.
    QCOMPARE(column, fc::PlotColumn(texts));
    QVERIFY_EXCEPTION_THROWN(column.number(3), fc::ValueError);
    QCOMPARE(column.number(1), 300.0);
    QVERIFY(fc::PlotColumn::fromNumbers({}).isEmpty());
    QCOMPARE(fc::PlotColumn::fromNumbers({}).texts(), QStringList());
}

// The guiless main creates a QCoreApplication but no window system connection. The moc file is
// included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PlotGeometryTest)
#include "tst_plotgeometry.moc"
