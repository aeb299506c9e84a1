// Sizes by screen width: the width classes and their edges, the window's and the graph tool's rows.
#include "logic/screentiers.h"

#include <QTest>

// Pins the numbers that the screen width selects, for the main window and for the graph tool. Most
// checks feed a width to a lookup function and compare the returned tier or row with literals,
// sampling both sides of an edge so that a shifted comparison shows. The tests share no state and
// can run in any order. The macro here makes the tier enum known to Qt's meta-type system, which a
// test data column of that type relies on.
Q_DECLARE_METATYPE(fc::ScreenTier)

class ScreenTiersTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its "_data" partner by name and runs it once per row, so both must
    // be renamed together.
    void tierForWidth_data();
    void tierForWidth();
    void bandForWidth_data();
    void bandForWidth();
    void standsFollowTheFirstSpacer();
    void derivedValues();
    void graphToolSizesFollowTheTier();
};

// Lower edges are inclusive: 1920 is already Wide while 1919 is Large, and the same one-pixel step
// is checked at 1600, 1366 and 1280.
void ScreenTiersTest::tierForWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<fc::ScreenTier>("tier");
    QTest::newRow("3840") << 3840 << fc::ScreenTier::Wide;
    QTest::newRow("1920") << 1920 << fc::ScreenTier::Wide;
    QTest::newRow("1919") << 1919 << fc::ScreenTier::Large;
    QTest::newRow("1600") << 1600 << fc::ScreenTier::Large;
    QTest::newRow("1599") << 1599 << fc::ScreenTier::Medium;
    QTest::newRow("1366") << 1366 << fc::ScreenTier::Medium;
    QTest::newRow("1365") << 1365 << fc::ScreenTier::Compact;
    QTest::newRow("1280") << 1280 << fc::ScreenTier::Compact;
    QTest::newRow("1279") << 1279 << fc::ScreenTier::Narrow;
    QTest::newRow("800") << 800 << fc::ScreenTier::Narrow;
}

void ScreenTiersTest::tierForWidth() {
    QFETCH(int, width);
    QTEST(fc::screenTierFor(width), "tier");
}

// Column names here must match the strings given to QFETCH and QTEST in bandForWidth, since they
// are looked up at run time.
void ScreenTiersTest::bandForWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stand2");
    QTest::addColumn<int>("designColumnSize");
    QTest::addColumn<QString>("stand2PadSize");
    QTest::addColumn<int>("subtitleWidth");
    QTest::addColumn<QString>("menuWidth");
    QTest::addColumn<int>("dashGraphHeight");
    QTest::addColumn<QSize>("welcomeSpacer");

    QTest::newRow("4k") << 3840 << 25 << 70 << "25px;" << 500 << "200px;" << 560 << QSize(248, 425);
    QTest::newRow("1920") << 1920 << 25 << 70 << "25px;" << 500 << "200px;" << 560 << QSize(248, 425);
    QTest::newRow("1919") << 1919 << 20 << 62 << "20px;" << 425 << "200px;" << 520 << QSize(171, 335);
    QTest::newRow("1600") << 1600 << 20 << 62 << "20px;" << 425 << "200px;" << 520 << QSize(171, 335);
    QTest::newRow("1599") << 1599 << 18 << 56 << "18px;" << 350 << "180px;" << 475 << QSize(113, 263);
    QTest::newRow("1366") << 1366 << 18 << 56 << "18px;" << 350 << "180px;" << 475 << QSize(113, 263);
    QTest::newRow("1365") << 1365 << 18 << 50 << "18px;" << 350 << "180px;" << 475 << QSize(90, 275);
    QTest::newRow("1280") << 1280 << 18 << 50 << "18px;" << 350 << "180px;" << 475 << QSize(90, 275);
    // Sizes don't all shrink with the width: from 1280 to 1279 the design column grows from 50 to
    // 64, while the subtitle drops from 350 to 300.
    QTest::newRow("1279 takes the wider column")
        << 1279 << 18 << 64 << "18px;" << 300 << "180px;" << 475 << QSize(90, 275);
    QTest::newRow("1024") << 1024 << 18 << 64 << "18px;" << 300 << "180px;" << 475 << QSize(90, 275);
}

void ScreenTiersTest::bandForWidth() {
    QFETCH(int, width);
    const fc::WindowTier b = fc::windowTierFor(width);
    QTEST(b.stand2, "stand2");
    QTEST(b.designColumnSize, "designColumnSize");
    QTEST(b.stand2PadSize, "stand2PadSize");
    QTEST(b.settingsSubtitleWidth, "subtitleWidth");
    QTEST(b.menuWidth, "menuWidth");
    QTEST(b.dashGraphHeight, "dashGraphHeight");
    QTEST(b.welcomeSpacer, "welcomeSpacer");
    // These two have no data column because they are expected to be the same at every width in the
    // table.
    QCOMPARE(b.gutterSize, 20);
    QCOMPARE(b.contentMarginSize, 24);
}

void ScreenTiersTest::standsFollowTheFirstSpacer() {
    const fc::WindowTier big = fc::windowTierFor(1920);
    // Each stand is 5 more than the one before, so stand8 is 25 + 6 * 5 = 55. The extra
    // parentheses keep the macro from splitting the lists at their commas.
    QCOMPARE((QList<int>{big.stand2, big.stand3, big.stand4, big.stand5, big.stand6, big.stand7, big.stand8}),
             (QList<int>{25, 30, 35, 40, 45, 50, 55}));
    const fc::WindowTier small = fc::windowTierFor(1366);
    QCOMPARE((QList<int>{small.stand2, small.stand3, small.stand4, small.stand5, small.stand6, small.stand7,
                         small.stand8}),
             (QList<int>{18, 23, 28, 33, 38, 43, 48}));
}

void ScreenTiersTest::derivedValues() {
    // The subtitle width of 500 for this row must appear as both minimum and maximum, which fixes
    // the label's width.
    QCOMPARE(fc::windowTierFor(1920).settingsSubtitleStyle(),
             QStringLiteral("min-width: 500px; max-width: 500px; font-size: 24px; font-family: 'Open Sans', "
                            "sans-serif; font-weight: 600;"));
    QCOMPARE(fc::windowTierFor(1366).menuWidthPixels(), 180);
    // The letter width scales with the screen and not by tier: 1600 * 9.3 / 1920 = 7.75.
    QCOMPARE(fc::letterPixelWidthFor(1600), 7.75);
    QCOMPARE(fc::letterPixelWidthFor(1920), 9.3);
}

void ScreenTiersTest::graphToolSizesFollowTheTier() {
    // Flattens a row into a list so one comparison covers nine fields; the order here must match
    // the literals below.
    const auto sizes = [](const fc::graph::GraphTier& t) {
        return QList<int>{t.smallGap,    t.mediumGap,    t.largeGap,        t.eyeIcon,   t.rowButtonIcon,
                          t.popupSquare, t.legendBuffer, t.legendCharWidth, t.hintFontPx};
    };
    QCOMPARE(sizes(fc::graph::graphTier(1920)), (QList<int>{15, 20, 25, 22, 20, 20, 40, 9, 14}));
    QCOMPARE(sizes(fc::graph::graphTier(1919)), (QList<int>{10, 15, 20, 18, 16, 16, 40, 7, 14}));
    QCOMPARE(sizes(fc::graph::graphTier(1600)), (QList<int>{10, 15, 20, 18, 16, 16, 40, 7, 14}));
    // Below 1600 the graph tool is expected to give the same sizes at 1599 and at 1024, although
    // the window's tiers differ there.
    QCOMPARE(sizes(fc::graph::graphTier(1599)), (QList<int>{8, 13, 18, 16, 14, 14, 30, 7, 12}));
    QCOMPARE(sizes(fc::graph::graphTier(1024)), (QList<int>{8, 13, 18, 16, 14, 14, 30, 7, 12}));
}

QTEST_APPLESS_MAIN(ScreenTiersTest)
#include "tst_screentiers.moc"
