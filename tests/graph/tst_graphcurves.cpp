// The graph tool's curve registry driven through its real widgets: keys, rows and plot-model entries
// kept in step, list heights, Clear All, the popups, and the reference spectra.
#include "support/graphfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTimer>

#include "logic/spectrumreaders.h"
#include "widgets/stackedwidget.h"

using fc::test::addCurve;
using fc::test::choose;
using fc::test::row;

// Clicks the graph window's real buttons, then checks that a curve's list row, its integer key and
// its position in the parallel arrays of pGraph still agree. Key and position drift apart because
// a reference spectrum takes an array position without a numeric key, and because removal closes
// the gap in the arrays but not in the keys. The tests therefore reach rows by key and compare
// arrays in drawing order. One program directory serves the whole run, while each test gets a
// fresh window. Tests that open the integration dialog queue their steps first, since the call
// that opens it blocks.
class GraphCurvesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keysAfterRemovalAreNeverReused();
    void fileCurveAfterReferenceIsFoundByKey();
    void listHeightsFollowRows();
    void clearAllThenNewCurvesAreVisible();
    void removalFixesHighlight();
    void legendWidthGrowsOnlyOnRegistration();
    void variablePopupsStyleStaysOpenColourCloses();
    void frameHeightWorkAreaAtBottom();
    void popupsKeptOnScreen();
    void referenceHideKeepsOthersInPlace();
    void referenceSelectionOnAnotherCurveSurvivesHide();
    void referenceHidingSelectedClearsSelection();
    void referenceColourChosenWhileHidden();
    void referenceClearAllHidesBoth();
    void referenceRenamedFileCurveIsNotTakenForIt();
    void integrationParOfChosenRow();
    void integrationClearAllResetsResultListHeight();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs
    // that one once per row, with init() and cleanup() around each row.
    void integrationMeasuredCurveInWattsPerSquareMetre_data();
    void integrationMeasuredCurveInWattsPerSquareMetre();
    void integrationEnterSelects_data();
    void integrationEnterSelects();
    void integrationCorrectedRangeIsNoLongerRed();

private:
    // Declared before g_ so that it is destroyed after it: members go in reverse order, and the
    // window is given a path inside this directory.
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<graphWidget> g_;
};

void GraphCurvesTest::initTestCase() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    // Loaded once for the whole run, before the first window exists, from the same directory every
    // window is given.
    ASTM_Standards::load(dir_->dir());
}

void GraphCurvesTest::init() {
    // The last argument is where the work area ends, here 40 pixels above the bottom of a 1080
    // pixel screen; frameHeightWorkAreaAtBottom() varies it.
    g_ = std::make_unique<graphWidget>(1920, 1080, dir_->dir(), 1040);
    g_->resize(1600, 900);
    g_->show();
    // Clicks and isVisible() checks need a window that is really on screen. If this check fails,
    // Qt Test skips the test function instead of running it against a hidden window.
    QVERIFY(QTest::qWaitForWindowExposed(g_.get()));
}

void GraphCurvesTest::cleanup() {
    // Dropping the window drops its curves and keys with it, so the next test counts from key 0
    // again.
    g_.reset();
}

void GraphCurvesTest::keysAfterRemovalAreNeverReused() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    addCurve(g, "B");
    addCurve(g, "C");
    // row() takes a key, not a position. Removing key 0 leaves B and C with keys 1 and 2, and D
    // gets 3 rather than the freed 0, although it is then the third curve.
    row(g, 0).xBtn->click();
    addCurve(g, "D");
    QCOMPARE(g.curveKeys.keys(), (std::vector<int>{1, 2, 3}));
    QCOMPARE(g.pGraph->curveListIndexArray, (QVariantList{1, 2, 3}));
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"B", "C", "D"}));

    // Recolouring each row changes only its own curve.
    const QList<int> colours{5, 6, 7};
    // Keys 1 to 3 now stand at array positions 0 to 2, so code that used the key as a position
    // would colour the wrong curve. The popup's choices count from 1: colorChoice5 is
    // colorArray[4].
    for (int k = 1; k <= 3; ++k) {
        row(g, k).colorBtn->click();
        QVERIFY(choose(g, QStringLiteral("colorChoice%1").arg(colours[k - 1])));
    }
    QCOMPARE(g.pGraph->p_legendColor, (QList<QColor>{g.colorArray[4], g.colorArray[5], g.colorArray[6]}));
    QCOMPARE(g.curveList->count(), 3);
}

void GraphCurvesTest::fileCurveAfterReferenceIsFoundByKey() {
    graphWidget& g = *g_;
    // Shown first, the reference takes array position 0. A then has key 0 at position 1 and B has
    // key 1 at position 2, so each key is one less than its position.
    g.ASTM_DNI_VisBtn->click();
    addCurve(g, "A");
    addCurve(g, "B");
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"ASTM_DNI", "A", "B"}));

    row(g, 1).visBtn->click(); // hide B
    QCOMPARE(g.pGraph->lineVisabilityArray, (QList<bool>{true, true, false}));

    row(g, 0).styleBtn->click();
    QVERIFY(choose(g, "styleChoice2"));
    QCOMPARE(g.pGraph->p_legendStyle, (QList<Qt::PenStyle>{Qt::SolidLine, Qt::DashLine, Qt::SolidLine}));

    row(g, 0).nameField->setText("Renamed A");
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"ASTM_DNI", "Renamed A", "B"}));

    row(g, 0).xBtn->click();
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"ASTM_DNI", "B"}));
    // A reference is marked "N/A" where a file curve has its key. B keeps key 1 after A is gone,
    // and now happens to be at position 1 too.
    QCOMPARE(g.pGraph->curveListIndexArray, (QVariantList{QStringLiteral("N/A"), 1}));
    // The data and integration flags must lose their entry along with the name, or later positions
    // would point at another curve's values.
    QCOMPARE(g.pGraph->p_graphx.size(), 2);
    QCOMPARE(g.pGraph->integrationArray.size(), 2);
}

void GraphCurvesTest::listHeightsFollowRows() {
    graphWidget& g = *g_;
    QList<int> heights;
    for (int i = 0; i < 6; ++i) {
        addCurve(g, QString::number(i));
        heights << g.curveList->height();
    }
    // Adding gives 60 pixels a row up to three rows: 60, 120, 180, and then stays at 180.
    QCOMPARE(heights, (QList<int>{60, 120, 180, 180, 180, 180}));
    heights.clear();
    for (int k = 0; k < 6; ++k) {
        row(g, k).xBtn->click();
        heights << g.curveList->height();
    }
    // Removal sets 60 pixels for each row left, without the cap that adding has: five rows left
    // make 300, although the list stood at 180 with six.
    QCOMPARE(heights, (QList<int>{300, 240, 180, 120, 60, 0}));
    addCurve(g, "again");
    g.clearAllBtn->click();
    // Clear All leaves a height of 20, unlike removing the rows one by one, which ends at 0.
    QCOMPARE(g.curveList->height(), 20);
    QCOMPARE(g.curveList->count(), 0);
    QVERIFY(g.curveRows.isEmpty());
    addCurve(g, "after clear");
    // Clear All is the one step here that restarts the keys: the next curve gets 0 again, not the
    // number after the last one given.
    QCOMPARE(g.curveKeys.keys(), std::vector<int>{0});
}

void GraphCurvesTest::clearAllThenNewCurvesAreVisible() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    addCurve(g, "B");
    // Both curves are hidden first because C and D will get the same keys, 0 and 1, after Clear
    // All. Any hidden state left behind under those keys would show up in them.
    row(g, 0).visBtn->click();
    row(g, 1).visBtn->click();
    QCOMPARE(g.pGraph->lineVisabilityArray, (QList<bool>{false, false}));
    g.clearAllBtn->click();
    addCurve(g, "C");
    addCurve(g, "D");
    QCOMPARE(g.pGraph->lineVisabilityArray, (QList<bool>{true, true}));
    QVERIFY(row(g, 0).visBtn->isChecked());
}

void GraphCurvesTest::removalFixesHighlight() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    addCurve(g, "B");
    addCurve(g, "C");
    // The highlight is stored as an array position, not a key, so removing a curve has to adjust
    // it. It is set directly here, on C, instead of by a mouse click on the plot.
    g.pGraph->lineContainingHighlightedPt = 2;
    g.pGraph->highlightedPoint = 1;
    row(g, 0).xBtn->click(); // a curve before the highlighted one
    QCOMPARE(g.pGraph->lineContainingHighlightedPt, 1);
    QCOMPARE(g.pGraph->p_legendArray.at(1), QStringLiteral("C"));
    // C is addressed by its key 2 although it now stands at position 1. Removing the highlighted
    // curve resets all three fields: both indexes to -1 and the point to (-5, -5).
    row(g, 2).xBtn->click(); // the highlighted one
    QCOMPARE(g.pGraph->lineContainingHighlightedPt, -1);
    QCOMPARE(g.pGraph->highlightedPoint, -1);
    QCOMPARE(g.pGraph->pointHighlighted, QPointF(-5, -5));
}

void GraphCurvesTest::legendWidthGrowsOnlyOnRegistration() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    QCOMPARE(g.pGraph->legendWidth, 200.0);
    // The legend is one line higher than its number of curves: one curve gives two lines.
    QCOMPARE(g.pGraph->legendHeight, g.pGraph->legendCharHeight * 2);
    // Renaming leaves the width alone, even at 60 characters.
    row(g, 0).nameField->setText(QString(60, 'x'));
    QCOMPARE(g.pGraph->legendWidth, 200.0);
    const QString longName(30, 'y');
    addCurve(g, longName);
    // Only the name being registered is measured: 30 characters count here, although the renamed
    // curve in the legend is twice as long.
    const double expected = g.legendBuffer + g.pGraph->legendCharWidth * 30;
    QCOMPARE(g.pGraph->legendWidth, expected);
    // A wider legend grows to the left: its right edge stays 30 pixels from the plot's right side.
    QCOMPARE(g.pGraph->legendX, g.pGraph->width() - expected - 30);
    g.clearAllBtn->click();
    QCOMPARE(g.pGraph->legendWidth, 200.0);
    QCOMPARE(g.pGraph->legendHeight, 20.0);
}

void GraphCurvesTest::variablePopupsStyleStaysOpenColourCloses() {
    graphWidget& g = *g_;
    // A variable row as the add-curve dialog builds it, without opening the modal dialog.
    AddCurveDialog& d = *g.newCurveDialog;
    d.addVariableItem("GHI", 0);
    d.variableListStyleBtns.at(0)->click();
    // A QPointer turns null if the popup is deleted, so the checks after the choice can look at it
    // whether the popup was closed, deleted or left open.
    QPointer<QWidget> stylePopup = g.activePopup;
    QVERIFY(choose(g, "styleChoice3"));
    QVERIFY(stylePopup && stylePopup->isVisible());
    QCOMPARE(d.variableListSelectedStyle.at(0), Qt::DotLine);
    // The style popup stays open after a choice, so the test closes it before opening the colour
    // popup.
    stylePopup->close();

    d.variableListColorBtns.at(0)->click();
    QPointer<QWidget> colourPopup = g.activePopup;
    QVERIFY(choose(g, "colorChoice6"));
    QVERIFY(!colourPopup || !colourPopup->isVisible());
    QCOMPARE(d.variableListSelectedColor.at(0), QColor("#C30000"));
}

void GraphCurvesTest::frameHeightWorkAreaAtBottom() {
    // With the work area ending at the screen's bottom the difference is 0, yet the frame height
    // is 40. Otherwise it is the difference itself: 768 - 728 = 40 and 1080 - 1030 = 50.
    QCOMPARE(graphWidget(1366, 768, dir_->dir(), 768).frameHeight, 40);
    QCOMPARE(graphWidget(1366, 768, dir_->dir(), 728).frameHeight, 40);
    QCOMPARE(graphWidget(1920, 1080, dir_->dir(), 1030).frameHeight, 50);
}

void GraphCurvesTest::popupsKeptOnScreen() {
    const QRect screen(0, 0, 1280, 720);
    // The style popup of a low variable row on a small desktop would end below the screen.
    const QRect formula = fc::graph::variablePopupRect(fc::graph::PopupKind::Style, 1280, 600, 4, 14, false);
    // Makes sure the formula really leaves the screen; without this the check on the moved
    // rectangle could pass with nothing moved.
    QVERIFY(!screen.contains(formula));
    const QRect kept = fc::graph::keptOnScreen(formula, screen);
    QVERIFY(screen.contains(kept));
    // The popup is moved, not shrunk.
    QCOMPARE(kept.size(), formula.size());
    // One that fits stays where the formula puts it.
    const QRect fits(100, 100, 70, 30);
    QCOMPARE(fc::graph::keptOnScreen(fits, screen), fits);
}

void GraphCurvesTest::referenceHideKeepsOthersInPlace() {
    graphWidget& g = *g_;
    g.ASTM_DNI_VisBtn->click();
    addCurve(g, "A");
    g.ASTM_GTI_VisBtn->click();
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"ASTM_DNI", "A", "ASTM_GTI"}));
    QVERIFY(g.pGraph->ASTM_DNI && g.pGraph->ASTM_GTI);
    // Hiding a reference takes its entry out of the arrays, unlike hiding a file curve, which only
    // turns its visibility flag off. A moves from position 1 to 0 and ASTM_GTI from 2 to 1.
    g.ASTM_DNI_VisBtn->click();
    QVERIFY(!g.pGraph->ASTM_DNI);
    QVERIFY(g.pGraph->ASTM_GTI);
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"A", "ASTM_GTI"}));
    // Compares the values as well as the name, to show that the data moved along with the legend
    // entry.
    QCOMPARE(g.pGraph->p_graphy.at(1), ASTM_Standards::g173_GTI37());
    row(g, 0).visBtn->click();
    QCOMPARE(g.pGraph->lineVisabilityArray, (QList<bool>{false, true}));
    // Two entries plus one line: A still counts although it was just hidden.
    QCOMPARE(g.pGraph->legendHeight, g.pGraph->legendCharHeight * 3);
}

void GraphCurvesTest::referenceSelectionOnAnotherCurveSurvivesHide() {
    graphWidget& g = *g_;
    g.ASTM_DNI_VisBtn->click();
    addCurve(g, "A");
    // Position 1 is A. Hiding the reference before it shifts the highlight to 0, while the point
    // index within the curve stays 2.
    g.pGraph->lineContainingHighlightedPt = 1;
    g.pGraph->highlightedPoint = 2;
    g.ASTM_DNI_VisBtn->click();
    QCOMPARE(g.pGraph->lineContainingHighlightedPt, 0);
    QCOMPARE(g.pGraph->highlightedPoint, 2);
    QCOMPARE(g.pGraph->p_legendArray.at(0), QStringLiteral("A"));
}

void GraphCurvesTest::referenceHidingSelectedClearsSelection() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    g.ASTM_GTI_VisBtn->click();
    // Here the reference itself is highlighted, at position 1 after A, so hiding it must clear
    // both indexes.
    g.pGraph->lineContainingHighlightedPt = 1;
    g.pGraph->highlightedPoint = 10;
    g.ASTM_GTI_VisBtn->click();
    QCOMPARE(g.pGraph->lineContainingHighlightedPt, -1);
    QCOMPARE(g.pGraph->highlightedPoint, -1);
}

void GraphCurvesTest::referenceColourChosenWhileHidden() {
    graphWidget& g = *g_;
    g.ASTM_GTI_ColorBtn->click();
    QVERIFY(choose(g, "colorChoice6"));
    g.ASTM_GTI_StyleBtn->click();
    QVERIFY(choose(g, "styleChoice3"));
    // Choosing a colour and style for a hidden reference must not add it to the plot; the choices
    // are kept until it is shown.
    QCOMPARE(g.pGraph->p_graphx.size(), 0);
    g.ASTM_GTI_VisBtn->click();
    QCOMPARE(g.pGraph->p_legendColor, QList<QColor>{QColor("#C30000")});
    QCOMPARE(g.pGraph->p_legendStyle, QList<Qt::PenStyle>{Qt::DotLine});
    // And a change while shown lands on the shown entry.
    g.ASTM_GTI_ColorBtn->click();
    QVERIFY(choose(g, "colorChoice2"));
    QCOMPARE(g.pGraph->p_legendColor, QList<QColor>{QColor("#01DE83")});
}

void GraphCurvesTest::referenceClearAllHidesBoth() {
    graphWidget& g = *g_;
    g.ASTM_DNI_ColorBtn->click();
    QVERIFY(choose(g, "colorChoice4"));
    g.ASTM_DNI_VisBtn->click();
    g.ASTM_GTI_VisBtn->click();
    g.clearAllBtn->click();
    QVERIFY(!g.ASTM_DNI_VisBtn->isChecked() && !g.ASTM_GTI_VisBtn->isChecked());
    QVERIFY(!g.pGraph->ASTM_DNI && !g.pGraph->ASTM_GTI);
    addCurve(g, "A");
    QCOMPARE(g.pGraph->p_legendArray, QStringList{"A"});
    QCOMPARE(g.ASTM_DNI_SelectedColor, QColor("#00B1FF")); // the choice outlives Clear All
    g.ASTM_DNI_VisBtn->click();
    // The reference is shown after A this time, so its entry is at position 1.
    QCOMPARE(g.pGraph->p_legendColor.at(1), QColor("#00B1FF"));
}

void GraphCurvesTest::referenceRenamedFileCurveIsNotTakenForIt() {
    graphWidget& g = *g_;
    addCurve(g, "A");
    row(g, 0).nameField->setText("ASTM_DNI");
    g.ASTM_DNI_VisBtn->click();
    // Both entries now read the same, so the legend text cannot tell them apart. The entry in
    // curveListIndexArray can: key 0 for the file curve, "N/A" for the reference.
    QCOMPARE(g.pGraph->p_legendArray, (QStringList{"ASTM_DNI", "ASTM_DNI"}));
    g.ASTM_DNI_ColorBtn->click();
    QVERIFY(choose(g, "colorChoice6"));
    QCOMPARE(g.pGraph->p_legendColor.at(0), g.colorArray.at(0)); // the file curve keeps its colour
    QCOMPARE(g.pGraph->p_legendColor.at(1), QColor("#C30000"));
    g.ASTM_DNI_VisBtn->click();
    QCOMPARE(g.pGraph->curveListIndexArray, QVariantList{0}); // the file curve stays
    QCOMPARE(g.curveList->count(), 1);
}

void GraphCurvesTest::integrationParOfChosenRow() {
    graphWidget& g = *g_;
    g.ASTM_DNI_VisBtn->click(); // a reference first must not shift the chosen row
    addCurve(g, "A", {"300", "400", "500", "700", "800"}, {"1", "1", "2", "2", "4"});
    // integrationBtn_Clicked() does not return until the dialog closes, so the steps are queued
    // beforehand and run in the dialog's own event loop. A failed QVERIFY in the lambda leaves
    // only the lambda, not the test.
    QTimer::singleShot(0, &g, [&] {
        QVERIFY(g.integrationDialog);
        g.integrationDialog->findChild<QPushButton*>("integrationChoice2")->click();
        g.integrationStack->currentWidget()->findChild<QPushButton*>("integrationSelectBtn")->click();
    });
    g.integrationBtn_Clicked();
    QCOMPARE(g.functionResultList->count(), 1);
    // 550 as summed in W/m2/um x nm, the unit of every curve.
    QCOMPARE(g.functionResultList->item(0)->text(), QStringLiteral("PAR:\t0.55  W/m^2"));
    // The flags go by array position: the reference at 0 stays unmarked and A at 1 is the
    // integrated curve.
    QCOMPARE(g.pGraph->integrationArray, (QList<bool>{false, true}));
    g.functionsClearBtn_Clicked();
    QCOMPARE(g.functionResultList->count(), 0);
    QCOMPARE(g.pGraph->integrationArray, (QList<bool>{false, false}));
}

void GraphCurvesTest::integrationClearAllResetsResultListHeight() {
    graphWidget& g = *g_;
    addCurve(g, "A", {"300", "400", "500"}, {"1", "1", "2"});
    g.integrateCurve(0, fc::graph::kTotalBand, QStringLiteral("Total Integration:\t"));
    QCOMPARE(g.functionResultList->count(), 1);
    // One result gives the list a maximum height of 70, so the 20 after Clear All is a real
    // change.
    QCOMPARE(g.functionResultList->maximumHeight(), 70);
    g.clearAllBtn->click();
    QCOMPARE(g.functionResultList->count(), 0);
    QCOMPARE(g.functionResultList->maximumHeight(), 20); // as CLEAR leaves it
}

void GraphCurvesTest::integrationMeasuredCurveInWattsPerSquareMetre_data() {
    QTest::addColumn<bool>("shadowBand");
    QTest::newRow("single spectrum") << false;
    QTest::newRow("shadow band GHI") << true;
}

// A flat 1400 W/m2/um from 390 to 710 nm in 10 nm steps, as a measurement file writes it, read by the
// reader that plots it: 1400 x 300 nm / 1000 = 420 W/m2 over 400-700 nm.
void GraphCurvesTest::integrationMeasuredCurveInWattsPerSquareMetre() {
    QFETCH(bool, shadowBand);
    graphWidget& g = *g_;
    fc::StationValues station = fc::test::testStation();
    // The first two coefficients are the start and the step: the 33 values lie at 390, 400 and so
    // on up to 390 + 32 x 10 = 710 nm, which covers the whole band with a point on each of its
    // ends.
    station.coefficients = {390, 10, 0, 0, 0, 0};
    QStringList flat;
    for (int i = 0; i < 33; ++i)
        flat << QStringLiteral("1400.0");
    const QDateTime t = fc::test::utc(QStringLiteral("03/07/2019"), QStringLiteral("14:05:09"));
    QStringList xs, ys;
    if (shadowBand) {
        fc::BandSpectrumFile f;
        f.station = station;
        f.ghi = f.dhiMinus = f.dhi = f.dhiPlus = f.dni = flat;
        const QString path = dir_->path(QStringLiteral("Data/RawDataFromSensor/flat.rsb.txt"));
        dir_->write(QStringLiteral("Data/RawDataFromSensor/flat.rsb.txt"),
                    fc::crlfText(fc::bandFileLines(f, t, t, false)));
        const auto cols = fc::parseRsbFile(path);
        QVERIFY(cols);
        xs = cols->wavelength;
        ys = cols->ghi;
    } else {
        fc::RawSpectrumFile f;
        f.station = station;
        f.irradiance = flat;
        const QString path = dir_->path(QStringLiteral("Data/RawDataFromSensor/flat.raw.txt"));
        dir_->write(QStringLiteral("Data/RawDataFromSensor/flat.raw.txt"),
                    fc::crlfText(fc::rawFileLines(f, t, t)));
        const auto cols = fc::parseRawFile(path);
        QVERIFY(cols);
        xs = cols->wavelength;
        ys = cols->irradiance;
    }
    // The texts go in just as the reader returned them, so a unit change in either the reader or
    // the integration would alter the 420.
    addCurve(g, "GHI", xs, ys);
    g.integrateCurve(0, fc::graph::kParBand, QStringLiteral("PAR:\t"));
    QCOMPARE(g.functionResultList->item(0)->text(), QStringLiteral("PAR:\t420.0  W/m^2"));
}

void GraphCurvesTest::integrationEnterSelects_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("result");
    // Trapezoids from 400 to 700 nm: 1.5 x 100 + 2 x 200 = 550, divided by 1000 is 0.55.
    QTest::newRow("PAR, Enter in the curve list") << "integrationChoice2"
                                                  << "PAR:\t0.55  W/m^2";
    // From 300 to 500 nm: 1 x 100 + 1.5 x 100 = 250, divided by 1000 is 0.25.
    QTest::newRow("custom range, Enter in its upper field") << "integrationChoice3"
                                                            << "Custom Integration:\t0.25  W/m^2";
}

// Enter in the "Choose Curve" screen, in the list or in a range field, is its Select.
void GraphCurvesTest::integrationEnterSelects() {
    QFETCH(QString, choice);
    QFETCH(QString, result);
    graphWidget& g = *g_;
    addCurve(g, "A", {"300", "400", "500", "700", "800"}, {"1", "1", "2", "2", "4"});
    bool ran = false;
    QTimer::singleShot(0, &g, [&] {
        ran = true;
        // However the steps end, failed checks too, the dialog closes and the test goes on.
        const auto closeDialog = qScopeGuard([&] {
            if (g.integrationDialog && g.integrationDialog->isVisible())
                g.integrationDialog->reject();
        });
        g.integrationDialog->findChild<QPushButton*>(choice)->click();
        QWidget* screen = g.integrationStack->currentWidget();
        QWidget* target = screen->findChild<QListWidget*>("integrationCurveList");
        // The range fields are looked up on the current screen, so the PAR row finds none and
        // sends Enter to the list.
        if (auto* upper = screen->findChild<QLineEdit*>("customUpperInput")) {
            screen->findChild<QLineEdit*>("customLowerInput")->setText("300");
            upper->setText("500");
            target = upper;
        }
        QTest::keyClick(target, Qt::Key_Return);
    });
    g.integrationBtn_Clicked();
    // Shows that the queued steps ran before the dialog call returned; otherwise their checks
    // would have been skipped without notice.
    QVERIFY(ran);
    QCOMPARE(g.functionResultList->count(), 1);
    QCOMPARE(g.functionResultList->item(0)->text(), result);
}

// A custom range refused in red turns back to its normal look as soon as it is being corrected.
void GraphCurvesTest::integrationCorrectedRangeIsNoLongerRed() {
    graphWidget& g = *g_;
    addCurve(g, "A", {"300", "400", "500"}, {"1", "1", "2"});
    bool ran = false;
    QTimer::singleShot(0, &g, [&] {
        ran = true;
        // However the steps end, failed checks too, the dialog closes and the test goes on.
        const auto closeDialog = qScopeGuard([&] {
            if (g.integrationDialog && g.integrationDialog->isVisible())
                g.integrationDialog->reject();
        });
        g.integrationDialog->findChild<QPushButton*>("integrationChoice3")->click();
        QWidget* screen = g.integrationStack->currentWidget();
        auto* lower = screen->findChild<QLineEdit*>("customLowerInput");
        auto* upper = screen->findChild<QLineEdit*>("customUpperInput");
        // Read before the refusal, as the look both fields must return to.
        const QString normal = lower->styleSheet();
        // Only the lower value is not a number, yet both fields are expected to turn red.
        lower->setText("abc");
        upper->setText("500");
        screen->findChild<QPushButton*>("integrationSelectBtn")->click();
        QVERIFY(lower->styleSheet().contains("red"));
        QVERIFY(upper->styleSheet().contains("red"));
        // Typed as key presses, as a user would correct it, and without the test emptying the
        // field first.
        QTest::keyClicks(lower, "300");
        QCOMPARE(lower->styleSheet(), normal);
        QVERIFY(upper->styleSheet().contains("red")); // not yet touched
        QTest::keyClicks(upper, "500");
        QCOMPARE(upper->styleSheet(), normal);
        screen->findChild<QPushButton*>("integrationSelectBtn")->click();
    });
    g.integrationBtn_Clicked();
    QVERIFY(ran);
    // One result in all: the refused Select added none and the second one was accepted. Had it
    // been refused again, the guard would have closed the dialog and the list would be empty.
    QCOMPARE(g.functionResultList->count(), 1);
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file, not in a header.
QTEST_MAIN(GraphCurvesTest)
#include "tst_graphcurves.moc"
