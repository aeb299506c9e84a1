// The view controls and the pointer and key input of the graph tool, driven through its widgets on a
// canvas of 1000 x 600 pixels (plot area 875 x 500) showing x 200 to 1100 and y 0 to 2.
#include "support/graphfixture.h"
#include "support/pointerevents.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

using fc::test::addCurve;

using fc::test::dragTo;
using fc::test::hover;
using fc::test::mouse;
using fc::test::press;
using fc::test::release;

class GraphViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void zoomOutWidensAboutCentre();
    void autoscaleFitsDataAndSkipsTexts();
    void autoscaleEmptyKeepsLimitsButReplacesSnapshot();
    void undoRestoresOnceThenDisables();
    void validatorControlsUpdate_data();
    void validatorControlsUpdate();
    void updateTypedTitlesSurviveNewCurves();
    void dragDisablesNumberInputs();
    void saveWritesImageThroughDialogSeam();

    void lassoSetsRectangleAsView();
    void lassoWithoutMoveIsCancelled();
    void zoomClickCentresOnPointer();
    void zoomClickOutsidePlotIsPointClickAndStaysArmed();
    void dragFollowsPointerFromPress();
    void legendMoveAndResize();
    void armingModeClearsLegendHover();
    void pressOffLegendDropsLegendGrab();
    void dragOffRestoresCursor();
    void undoKeepsFractionalLegendBox();
    void viewChangeGivesDecimalTickLabels_data();
    void viewChangeGivesDecimalTickLabels();
    void legendStartsInsidePlotAtRealSize_data();
    void legendStartsInsidePlotAtRealSize();
    void tabLabelsShowWhole_data();
    void tabLabelsShowWhole();
    void keysRightLeftAtCurveEnds();
    void keysUpDownWrapAcrossCurves();
    void keysUndoAndSave();
    void armedModeShownOnItsButton_data();
    void armedModeShownOnItsButton();
    void pointLabelFollowsItsPoint();
    void pointLabelNearRightEdgeStaysWhole();

private:
    QStringList inputs() const;
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<graphWidget> g_;
};

QStringList GraphViewTest::inputs() const {
    return {g_->xMinInput->text(), g_->xMaxInput->text(),   g_->yMinInput->text(),
            g_->yMaxInput->text(), g_->xTicksInput->text(), g_->yTicksInput->text()};
}

void GraphViewTest::initTestCase() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    ASTM_Standards::load(dir_->dir());
}

void GraphViewTest::init() {
    g_ = std::make_unique<graphWidget>(1920, 1080, dir_->dir(), 1040);
    g_->pGraph->setFixedSize(1000, 600);
    g_->resize(1500, 800);
    g_->show();
    QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
    QCOMPARE(g_->pGraph->size(), QSize(1000, 600));
}

void GraphViewTest::cleanup() {
    g_.reset();
}

void GraphViewTest::zoomOutWidensAboutCentre() {
    g_->zoomOutBtn->click();
    QCOMPARE(inputs(), (QStringList{"87.5", "1212.5", "-0.25", "2.25", "225.0", "0.5"}));
    QCOMPARE(g_->pGraph->p_xMin, -87.5 + 175);
    QCOMPARE(g_->pGraph->p_yResolution, 0.5);
    QVERIFY(g_->undoGChngBtn->isEnabled());
}

void GraphViewTest::autoscaleFitsDataAndSkipsTexts() {
    addCurve(*g_, "A", {"300", "700", "1100"}, {"0.5", "N/A", "1.5"});
    addCurve(*g_, "B", {"400", "oops", "900"}, {"-0.5", "0.25", "1.0"});
    g_->autoscaleBtn->click();
    QCOMPARE(inputs(), (QStringList{"300.0", "1100.0", "-0.5", "1.5", "160.0", "0.4"}));
    QCOMPARE(g_->pGraph->p_xResolution, 160.0);
}

void GraphViewTest::autoscaleEmptyKeepsLimitsButReplacesSnapshot() {
    g_->zoomOutBtn->click();
    g_->autoscaleBtn->click();
    QCOMPARE(g_->pGraph->p_xMin, 87.5);
    QVERIFY(g_->undoSnapshot);
    QCOMPARE(g_->undoSnapshot->limits.xMin, 87.5); // the snapshot now holds the zoomed-out view
    g_->undoGChngBtn->click();
    QCOMPARE(g_->pGraph->p_xMin, 87.5);
}

void GraphViewTest::undoRestoresOnceThenDisables() {
    QVERIFY(!g_->undoGChngBtn->isEnabled());
    g_->titleInput->setText("Noon");
    g_->updateBtn->click();
    g_->zoomOutBtn->click();
    g_->undoGChngBtn->click();
    QCOMPARE(inputs(), (QStringList{"200.0", "1100.0", "0.0", "2.0", "100.0", "0.2"}));
    QCOMPARE(g_->titleInput->text(), QStringLiteral("Noon"));
    QVERIFY(!g_->undoGChngBtn->isEnabled());
    g_->undoGChngBtn->click(); // disabled: nothing happens
    QCOMPARE(g_->pGraph->p_xMax, 1100.0);
    // Arming enables Undo without a snapshot: Undo then restores the state before the last change.
    g_->zoomOutBtn->click();
    g_->undoGChngBtn->click();
    g_->lassoBtn->click();
    QVERIFY(g_->undoGChngBtn->isEnabled());
    g_->undoGChngBtn->click();
    QCOMPARE(g_->pGraph->p_xMax, 1100.0);
}

void GraphViewTest::validatorControlsUpdate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("x min above max") << "xMin"
                                     << "1200" << false;
    QTest::newRow("x min equal max") << "xMin"
                                     << "1100" << true;
    QTest::newRow("y interval zero") << "yTick"
                                     << "0" << false;
    QTest::newRow("y max not a number") << "yMax"
                                        << "two" << false;
    QTest::newRow("negative y min") << "yMin"
                                    << "-1" << true;
}

void GraphViewTest::validatorControlsUpdate() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QLineEdit* e = field == "xMin"    ? g_->xMinInput
                   : field == "yTick" ? g_->yTicksInput
                   : field == "yMax"  ? g_->yMaxInput
                                      : g_->yMinInput;
    e->setText(text);
    QCOMPARE(g_->updateBtn->isEnabled(), enabled);
    QCOMPARE(e->property("valid").toBool(), enabled);
    QVERIFY(e->styleSheet().contains(enabled ? "#0081E3" : "red"));
}

void GraphViewTest::updateTypedTitlesSurviveNewCurves() {
    g_->xAxesLabelInput->setText("Lambda");
    g_->yAxesLabelInput->setText("E");
    g_->xMaxInput->setText("1000");
    g_->updateBtn->click();
    QCOMPARE(g_->pGraph->p_xMax, 1000.0);
    QVERIFY(g_->pGraph->titlesManualFlag);
    addCurve(*g_, "A");
    g_->pGraph->repaint();
    QCOMPARE(g_->pGraph->xAxesTitle, QStringLiteral("Lambda"));
    QCOMPARE(g_->pGraph->yAxesTitle, QStringLiteral("E"));
    g_->clearAllBtn->click();
    QVERIFY(!g_->pGraph->titlesManualFlag);
}

void GraphViewTest::dragDisablesNumberInputs() {
    g_->dragBtn->click();
    QVERIFY(g_->pointer->dragFlag());
    for (QWidget* w : std::initializer_list<QWidget*>{g_->xMinInput, g_->yTicksInput, g_->zoomInBtn,
                                                      g_->zoomOutBtn, g_->lassoBtn, g_->updateBtn})
        QVERIFY(!w->isEnabled());
    QVERIFY(g_->titleInput->isEnabled() && g_->autoscaleBtn->isEnabled() && g_->saveBtn->isEnabled());
    g_->dragBtn->click();
    QVERIFY(!g_->pointer->dragFlag());
    QVERIFY(g_->xMinInput->isEnabled() && g_->updateBtn->isEnabled() && g_->lassoBtn->isEnabled());
}

void GraphViewTest::saveWritesImageThroughDialogSeam() {
    QString askedFolder, askedFilter;
    const QString target = dir_->root() + "/graphs/noon.png";
    g_->saveFileDialog = [&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
        askedFolder = folder;
        askedFilter = filter;
        return caption == "Save As" ? target : QString();
    };
    addCurve(*g_, "A");
    g_->saveBtn->click();
    QCOMPARE(askedFolder, dir_->root() + "/graphs/untitled.png");
    QCOMPARE(askedFilter,
             QStringLiteral("PNG Files (*.png);;SVG Files (*.svg);;PDF Files (*.pdf);;All Files (*)"));
    g_->pGraph->repaint();
    QTRY_VERIFY(QFile::exists(target));
    QCOMPARE(QImage(target).size(), QSize(1000, 600));
}

void GraphViewTest::lassoSetsRectangleAsView() {
    QWidget* c = g_->pGraph;
    g_->lassoBtn->click();
    hover(c, {300, 100});
    QVERIFY(g_->pointer->cursorFlag);
    QCOMPARE(c->cursor().shape(), Qt::CrossCursor);
    press(c, {300, 100});
    dragTo(c, {400, 200});
    QVERIFY(g_->pGraph->rectFlag);
    dragTo(c, {500, 300});
    release(c, {500, 300});
    QCOMPARE(inputs(), (QStringList{"405.71", "611.43", "1.0", "1.8", "41.14", "0.16"}));
    QVERIFY(!g_->pointer->lassoFlag() && !g_->pointer->cursorFlag && !g_->pGraph->rectFlag);
    QCOMPARE(g_->pGraph->lineContainingHighlightedPt, -1);
}

void GraphViewTest::lassoWithoutMoveIsCancelled() {
    QWidget* c = g_->pGraph;
    for (int round = 0; round < 2; ++round) { // also after an earlier lasso
        g_->lassoBtn->click();
        hover(c, {300, 100});
        press(c, {300, 100});
        if (round == 0) {
            dragTo(c, {500, 300});
            release(c, {500, 300});
            continue;
        }
        const QStringList before = inputs();
        release(c, {300, 100});
        QCOMPARE(inputs(), before);
        QVERIFY(!g_->pointer->lassoFlag() && !g_->pointer->cursorFlag && !g_->pGraph->rectFlag);
    }
}

void GraphViewTest::zoomClickCentresOnPointer() {
    QWidget* c = g_->pGraph;
    g_->zoomInBtn->click();
    hover(c, {537, 300});
    press(c, {537.5, 300}); // the pixel of the data value (650, 1)
    QCOMPARE(inputs(), (QStringList{"267.5", "1032.5", "0.15", "1.85", "153.0", "0.34"}));
    QVERIFY(!g_->pointer->zoomInFlag() && !g_->pointer->cursorFlag);
    release(c, {537.5, 300});
    // Armed zoom is used once: the next press is a point click.
    press(c, {537, 300});
    QCOMPARE(g_->pGraph->p_xMin, 267.5);
    QVERIFY(g_->pGraph->pointClickedFlag);
}

void GraphViewTest::zoomClickOutsidePlotIsPointClickAndStaysArmed() {
    QWidget* c = g_->pGraph;
    g_->zoomInBtn->click();
    hover(c, {50, 30});
    QVERIFY(!g_->pointer->cursorFlag);
    press(c, {50, 30});
    QVERIFY(g_->pointer->zoomInFlag());
    QVERIFY(g_->pGraph->pointClickedFlag);
    QCOMPARE(g_->pGraph->pointHighlighted, QPointF(50, 30));
    QCOMPARE(g_->pGraph->p_xMin, 200.0);
}

void GraphViewTest::dragFollowsPointerFromPress() {
    QWidget* c = g_->pGraph;
    g_->dragBtn->click();
    hover(c, {500, 300});
    QCOMPARE(c->cursor().shape(), Qt::ClosedHandCursor);
    press(c, {500, 300});
    dragTo(c, {550, 320});
    dragTo(c, {600, 350}); // measured from the press, not from the last move
    QCOMPARE(inputs().mid(0, 4), (QStringList{"97.14", "997.14", "0.2", "2.2"}));
    QCOMPARE(g_->pGraph->p_xResolution, 100.0);
    release(c, {600, 350});
    g_->undoGChngBtn->click();
    QCOMPARE(g_->pGraph->p_xMin, 200.0);
}

void GraphViewTest::legendMoveAndResize() {
    popupGraph& p = *g_->pGraph;
    QWidget* c = g_->pGraph;
    g_->showLegendBtn->click();
    p.legendX = 700;
    p.legendY = 55;
    p.legendWidth = 200;
    p.legendHeight = 80;
    hover(c, {800, 90});
    QVERIFY(g_->pointer->insideLegend);
    press(c, {800, 90});
    dragTo(c, {760, 120});
    QCOMPARE(QRectF(p.legendX, p.legendY, p.legendWidth, p.legendHeight), QRectF(660, 85, 200, 80));
    release(c, {760, 120});

    // The right edge dragged past the left edge: no minimum size.
    hover(c, {860, 120});
    QVERIFY(g_->pointer->legendBdrClicked);
    QCOMPARE(c->cursor().shape(), Qt::SizeHorCursor);
    press(c, {860, 120});
    dragTo(c, {600, 120});
    QCOMPARE(p.legendWidth, -60.0);
    QCOMPARE(p.legendX, 660.0);
    release(c, {600, 120});
}

void GraphViewTest::armingModeClearsLegendHover() {
    QWidget* c = g_->pGraph;
    g_->showLegendBtn->click();
    g_->pGraph->legendX = 700;
    g_->pGraph->legendY = 55;
    g_->pGraph->legendHeight = 80;
    hover(c, {800, 56});
    QVERIFY(g_->pointer->legendBdrClicked);
    g_->zoomInBtn->click(); // armed while the pointer rested on the legend border
    QVERIFY(!g_->pointer->legendBdrClicked && !g_->pointer->insideLegend && !g_->pointer->cursorFlag);
    hover(c, {20, 20}); // outside the plot: a press must be a point click, not a legend resize
    press(c, {20, 20});
    QVERIFY(g_->pGraph->pointClickedFlag);
    QCOMPARE(g_->pGraph->legendY, 55.0);

    g_->pointer->setMode(fc::graph::PointerMode::Select);
    hover(c, {800, 90});
    QVERIFY(g_->pointer->insideLegend);
    g_->showLegendBtn->click(); // hidden legend: no stale "inside" for the next press
    QVERIFY(!g_->pointer->insideLegend);
    press(c, {800, 90});
    QVERIFY(!g_->pointer->dragLegend);
}

// A legend moved earlier must not jump when a later press that is not on it is followed by a move:
// the zoom-in click, with the 2-pixel slip of a real mouse.
void GraphViewTest::pressOffLegendDropsLegendGrab() {
    popupGraph& p = *g_->pGraph;
    QWidget* c = g_->pGraph;
    g_->showLegendBtn->click();
    p.legendX = 700;
    p.legendY = 55;
    p.legendWidth = 200;
    p.legendHeight = 80;
    hover(c, {800, 90});
    press(c, {800, 90});
    dragTo(c, {760, 120});
    release(c, {760, 120});
    const QRectF moved(p.legendX, p.legendY, p.legendWidth, p.legendHeight);
    QCOMPARE(moved, QRectF(660, 85, 200, 80));

    g_->zoomInBtn->click();
    hover(c, {300, 400});
    press(c, {300, 400});
    QVERIFY(!g_->pointer->zoomInFlag());
    dragTo(c, {302, 400});
    release(c, {302, 400});
    QCOMPARE(QRectF(p.legendX, p.legendY, p.legendWidth, p.legendHeight), moved);
    QVERIFY(!g_->pointer->dragLegend);
    QCOMPARE(g_->pointer->legendEdgeHeld, fc::view::LegendEdge::None);
}

void GraphViewTest::dragOffRestoresCursor() {
    QWidget* c = g_->pGraph;
    g_->dragBtn->click();
    hover(c, {500, 300});
    QCOMPARE(c->cursor().shape(), Qt::ClosedHandCursor);
    g_->dragBtn->click();
    QVERIFY(!g_->pointer->dragFlag() && !g_->pointer->cursorFlag);
    QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
    hover(c, {510, 300}); // and a move in the plot area does not bring the hand back
    QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
}

// At 1920 x 1080 a legend row is 26.4 px high: two rows make a box 52.8 px high, which Undo restores.
void GraphViewTest::undoKeepsFractionalLegendBox() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "A");
    p.legendX = 700.5;
    p.legendY = 55.25;
    const QRectF before(p.legendX, p.legendY, p.legendWidth, p.legendHeight);
    QCOMPARE(p.legendHeight, 2 * 1080 / 900.0 * 22);
    g_->zoomOutBtn->click();
    p.legendHeight = 100;
    p.legendX = 10;
    g_->undoGChngBtn->click();
    QCOMPARE(QRectF(p.legendX, p.legendY, p.legendWidth, p.legendHeight), before);
}

void GraphViewTest::viewChangeGivesDecimalTickLabels_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("vertical pan") << "pan";
    QTest::newRow("y-only UPDATE") << "update";
    QTest::newRow("zoom out") << "zoomOut";
}

// The whole construction values show as "200"; once the user changes the view in any way, even one that
// keeps x min and the x spacing, the labels read "200.0".
void GraphViewTest::viewChangeGivesDecimalTickLabels() {
    QFETCH(QString, change);
    popupGraph& p = *g_->pGraph;
    QWidget* c = g_->pGraph;
    p.repaint();
    QVERIFY(p.xTickLabelsWhole);
    if (change == "pan") {
        g_->dragBtn->click();
        hover(c, {500, 300});
        press(c, {500, 300});
        dragTo(c, {500, 350});
        release(c, {500, 350});
        QCOMPARE(p.p_xMin, 200.0);
        QCOMPARE(p.p_yMin, 0.2);
    } else if (change == "update") {
        g_->yMaxInput->setText("3");
        g_->updateBtn->click();
        QCOMPARE(p.p_yMax, 3.0);
    } else {
        g_->zoomOutBtn->click();
    }
    p.repaint();
    QVERIFY(!p.xTickLabelsWhole);
    QVERIFY(!p.yTickLabelsWhole);
}

void GraphViewTest::legendStartsInsidePlotAtRealSize_data() {
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<QSize>("window");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1700, 950);
    QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1200, 650);
}

// The canvas is built before any layout gives it a size; the legend must still appear in the plot
// area's top-right corner, clear of the y tick labels, and follow that corner until the user moves it.
void GraphViewTest::legendStartsInsidePlotAtRealSize() {
    QFETCH(QSize, desktop);
    QFETCH(QSize, window);
    graphWidget g(desktop.width(), desktop.height(), dir_->dir(), desktop.height() - 40);
    popupGraph& p = *g.pGraph;
    g.resize(window);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.showLegendBtn->click();
    addCurve(g, "GHI");
    auto plotArea = [&p] {
        return QRectF(p.p_xBufferL, p.p_yBuffer, p.width() - p.p_xBufferL - p.p_xBufferR,
                      p.height() - 2 * p.p_yBuffer);
    };
    auto legend = [&p] { return QRectF(p.legendX, p.legendY, p.legendWidth, p.legendHeight); };
    const int fullWidth = p.width();
    QVERIFY2(plotArea().contains(legend()),
             qPrintable(QStringLiteral("legend at x %1 in a %2 px canvas").arg(p.legendX).arg(p.width())));
    QCOMPARE(legend().right(), p.width() - 30.0);
    QCOMPARE(p.legendY, p.p_yBuffer + 5.0);

    g.resize(window - QSize(300, 100)); // a smaller window: the legend keeps to the corner
    QTRY_COMPARE(legend().right(), p.width() - 30.0);
    QVERIFY(plotArea().contains(legend()));

    const QPointF inside = legend().center();
    hover(&p, inside);
    press(&p, inside);
    dragTo(&p, inside - QPointF(200, 0));
    release(&p, inside - QPointF(200, 0));
    const double moved = p.legendX;
    g.resize(window); // once moved by the user, the legend stays where it was put
    QTRY_COMPARE(p.width(), fullWidth);
    QCOMPARE(p.legendX, moved);
}

void GraphViewTest::tabLabelsShowWhole_data() {
    QTest::addColumn<QSize>("desktop");
    QTest::addColumn<int>("width"); // what the data page leaves the graph tool at that desktop
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1650;
    QTest::newRow("1366x768") << QSize(1366, 768) << 1060;
}

// The style sheet draws the tab labels semi-bold in its 14 px face; each tab must be wide enough for
// its label in that face plus the sheet's 18 px padding on both sides, and the bar must fit the widget.
void GraphViewTest::tabLabelsShowWhole() {
    QFETCH(QSize, desktop);
    QFETCH(int, width);
    graphWidget g(desktop.width(), desktop.height(), dir_->dir(), desktop.height() - 40);
    g.resize(width, desktop.height() - 250);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QFont drawn(QStringLiteral("Open Sans"));
    drawn.setPixelSize(14);
    drawn.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(drawn);
    QTabBar* bar = g.tabs->tabBar();
    QCOMPARE(bar->count(), 3);
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        QVERIFY2(tab.width() >= metrics.horizontalAdvance(bar->tabText(i)) + 2 * 18,
                 qPrintable(bar->tabText(i) + QStringLiteral(" in %1 px").arg(tab.width())));
        QVERIFY2(bar->mapTo(g.tabs, tab.topRight()).x() < g.tabs->width(), qPrintable(bar->tabText(i)));
        // Each page gets at least the room its rows need: no label or field is cut at the right.
        QWidget* page = g.tabs->widget(i);
        QVERIFY2(page->minimumSizeHint().width() <= g.tabs->contentsRect().width(),
                 qPrintable(bar->tabText(i)));
    }
}

void GraphViewTest::keysRightLeftAtCurveEnds() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "A", {"300", "400", "500", "600"}, {"0.5", "1", "1.5", "1"});
    const QPointF third = p.toPixel({500, 1.5});
    press(g_->pGraph, third);
    release(g_->pGraph, third);
    p.repaint();
    QCOMPARE(p.lineContainingHighlightedPt, 0);
    QCOMPARE(p.highlightedPoint, 2);
    QCOMPARE(p.highlightedMax, 4);
    QTest::keyClick(g_.get(), Qt::Key_Right);
    QCOMPARE(p.highlightedPoint, 3);
    QTest::keyClick(g_.get(), Qt::Key_Right); // the last point: nothing
    QCOMPARE(p.highlightedPoint, 3);
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(600, 1));

    p.highlightedPoint = 1;
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(400, 1));
    QTest::keyClick(g_.get(), Qt::Key_Left);
    QCOMPARE(p.highlightedPoint, 0);
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(400, 1)); // the first point is never drawn: the label stays
    QTest::keyClick(g_.get(), Qt::Key_Left);
    QCOMPARE(p.highlightedPoint, 0);
}

void GraphViewTest::keysUpDownWrapAcrossCurves() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "A", {"300", "400", "500"}, {"0.5", "0.5", "0.5"});
    addCurve(*g_, "B", {"300", "400", "500"}, {"1.0", "1.0", "1.0"});
    g_->ASTM_GTI_VisBtn->click();          // reference spectra take part too
    QTest::keyClick(g_.get(), Qt::Key_Up); // nothing selected: nothing happens
    QCOMPARE(p.lineContainingHighlightedPt, -1);
    QVERIFY(!p.lineChangeFlag);

    const QPointF point = p.toPixel({400, 0.5});
    press(g_->pGraph, point);
    p.repaint();
    QCOMPARE(p.lineContainingHighlightedPt, 0);
    QTest::keyClick(g_.get(), Qt::Key_Up);
    QCOMPARE(p.lineContainingHighlightedPt, 2);
    QCOMPARE(p.lastLine_xAbs, point.x());
    QTest::keyClick(g_.get(), Qt::Key_Down);
    QCOMPARE(p.lineContainingHighlightedPt, 0);
    QTest::keyClick(g_.get(), Qt::Key_Down);
    QCOMPARE(p.lineContainingHighlightedPt, 1);
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(400, 1)); // the point of B nearest in x
}

// Ctrl+Z is the Undo button, Ctrl+S the Save button, wherever the focus is in the tool.
void GraphViewTest::keysUndoAndSave() {
    g_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(g_.get()));
    g_->setFocus();
    g_->zoomOutBtn->click();
    QCOMPARE(g_->pGraph->p_xMin, 87.5);
    QTest::keyClick(g_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(g_->pGraph->p_xMin, 200.0);
    QVERIFY(!g_->undoGChngBtn->isEnabled());
    QString asked;
    g_->saveFileDialog = [&](QWidget*, const QString& caption, const QString&, const QString&) {
        asked = caption;
        return QString();
    };
    g_->curveList->setFocus();
    QTest::keyClick(g_->curveList, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, QStringLiteral("Save As"));
}

void GraphViewTest::armedModeShownOnItsButton_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("zoom in") << "Zoom In";
    QTest::newRow("lasso") << "Lasso";
    QTest::newRow("drag") << "Drag";
}

// The armed tool's button shows its armed look (the white sign on blue; a frame in the text-transfer
// build) until the mode ends, and no other button does.
void GraphViewTest::armedModeShownOnItsButton() {
    QFETCH(QString, tool);
    struct Button {
        QPushButton* button;
        QString image, armedImage;
    };
    const QList<Button> buttons{{g_->zoomInBtn, "ZoomInBtn.png", "ZoomInBtnInverse.png"},
                                {g_->lassoBtn, "LassoBtn.png", "LassoBtnInverse.png"},
                                {g_->dragBtn, "PanBtn.png", "panBtnInverse.png"}};
    const auto pixels = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    const auto shownArmed = [&](const Button& b) {
        if (fc::textTransfer())
            return b.button->styleSheet().contains(QStringLiteral("border: 1px solid"));
        const QImage shown = pixels(b.button->icon());
        const QImage armed = pixels(QIcon(g_->imagePath(b.armedImage)));
        const QImage plain = pixels(QIcon(g_->imagePath(b.image)));
        [&] { QVERIFY2(shown == armed || shown == plain, qPrintable(b.button->objectName())); }();
        return shown == armed;
    };
    const auto armedButtons = [&] {
        QStringList names;
        for (const Button& b : buttons)
            if (shownArmed(b))
                names << b.button->objectName();
        return names;
    };
    QCOMPARE(armedButtons(), QStringList());
    QWidget* c = g_->pGraph;
    const auto end = [&] {
        if (tool == QLatin1String("Zoom In")) {
            hover(c, {537.5, 300});
            press(c, {537.5, 300}); // the zoom, used once
            release(c, {537.5, 300});
        } else if (tool == QLatin1String("Lasso")) {
            hover(c, {300, 100});
            press(c, {300, 100});
            dragTo(c, {500, 300});
            release(c, {500, 300});
        } else {
            g_->dragBtn->click();
        }
    };
    g_->findChild<QPushButton*>(tool)->click();
    QCOMPARE(armedButtons(), QStringList{tool});
    end();
    QCOMPARE(armedButtons(), QStringList());
}

// The label of a selected point goes with the point when the view changes, and is not drawn while the
// point is out of view.
void GraphViewTest::pointLabelFollowsItsPoint() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "A", {"300", "400", "500", "600"}, {"0.5", "1", "1.5", "1"});
    const QColor ink = g_->colorArray.at(0);
    const auto inkIn = [&](const QRectF& area) {
        const QImage image = p.grab().toImage();
        int n = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x)
                if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) == ink)
                    ++n;
        return n;
    };
    const QPointF point = p.toPixel({500, 1.5});
    press(g_->pGraph, point);
    release(g_->pGraph, point);
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(500, 1.5));
    const QRectF label = fc::pointLabelBox(point, 100, p.width());
    QVERIFY(inkIn(label) > 0);

    g_->zoomOutBtn->click();
    p.repaint();
    QCOMPARE(p.pointClickedAbs, p.toPixel({500, 1.5}));
    QVERIFY(inkIn(fc::pointLabelBox(p.pointClickedAbs, 100, p.width())) > 0);

    // The view moves right of the whole curve: nothing of it, nor of its label, is left to draw.
    g_->xMinInput->setText("700");
    g_->xMaxInput->setText("1100");
    g_->updateBtn->click();
    p.repaint();
    QCOMPARE(p.lineContainingHighlightedPt, 0);
    QCOMPARE(inkIn(QRectF(0, 0, p.width(), p.height())), 0);
}

// A point near the canvas's right edge gets its label on its left, whole.
void GraphViewTest::pointLabelNearRightEdgeStaysWhole() {
    popupGraph& p = *g_->pGraph;
    addCurve(*g_, "A", {"300", "1080"}, {"1", "1"}); // flat: the line keeps below the label
    const QPointF point = p.toPixel({1080, 1});
    press(g_->pGraph, point);
    release(g_->pGraph, point);
    p.repaint();
    QCOMPARE(p.pointClicked, QPointF(1080, 1));
    const QImage image = p.grab().toImage();
    const QColor ink = g_->colorArray.at(0);
    int left = 0, right = 0;
    for (int y = int(point.y()) - 36; y < int(point.y()) - 11; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == ink)
                ++(x < point.x() ? left : right);
    QVERIFY2(left > 0 && right == 0,
             qPrintable(QStringLiteral("label ink left %1, right %2").arg(left).arg(right)));
}

QTEST_MAIN(GraphViewTest)
#include "tst_graphview.moc"
