// Layout metrics by screen width: each row of the band table, and the edges between rows.
#include "logic/resolutionband.h"

#include <QTest>

// Feeds screen widths to resolutionBandFor and compares the returned metrics with literal values.
// The widths come in pairs on both sides of an edge, such as 1919 and 1920, so a comparison that
// is off by one pixel fails a row.
class ResolutionBandTest : public QObject {
    Q_OBJECT
private slots:
    void bandForWidth_data();
    void bandForWidth();
    void stands_followTheFirstSpacer();
    void derivedValues();
};

// Values fill the columns in the order in which they were added, so a new column needs its value
// at the same place in every row.
void ResolutionBandTest::bandForWidth_data() {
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
    // Below 1280 the design column grows from 50 to 64 while the subtitle shrinks from 350 to 300;
    // the other columns keep the values of the band above.
    QTest::newRow("1279 takes the wider column")
        << 1279 << 18 << 64 << "18px;" << 300 << "180px;" << 475 << QSize(90, 275);
    QTest::newRow("1024") << 1024 << 18 << 64 << "18px;" << 300 << "180px;" << 475 << QSize(90, 275);
}

void ResolutionBandTest::bandForWidth() {
    QFETCH(int, width);
    const fc::ResolutionBand b = fc::resolutionBandFor(width);
    // QTEST fetches the named column itself, and the type of the field must be the type of the
    // column.
    QTEST(b.stand2, "stand2");
    QTEST(b.designColumnSize, "designColumnSize");
    QTEST(b.stand2PadSize, "stand2PadSize");
    QTEST(b.settingsSubtitleWidth, "subtitleWidth");
    QTEST(b.menuWidth, "menuWidth");
    QTEST(b.dashGraphHeight, "dashGraphHeight");
    QTEST(b.welcomeSpacer, "welcomeSpacer");
    // These two metrics are the same in every band, so they are compared with constants and have
    // no column.
    QCOMPARE(b.gutterSize, 20);
    QCOMPARE(b.contentMarginSize, 24);
}

void ResolutionBandTest::stands_followTheFirstSpacer() {
    const fc::ResolutionBand big = fc::resolutionBandFor(1920);
    // Each stand is 5 more than the one before, so only the first differs by band: 25 leads to 55,
    // and 18 to 48.
    QCOMPARE((QList<int>{big.stand2, big.stand3, big.stand4, big.stand5, big.stand6, big.stand7, big.stand8}),
             (QList<int>{25, 30, 35, 40, 45, 50, 55}));
    const fc::ResolutionBand small = fc::resolutionBandFor(1366);
    QCOMPARE((QList<int>{small.stand2, small.stand3, small.stand4, small.stand5, small.stand6, small.stand7,
                         small.stand8}),
             (QList<int>{18, 23, 28, 33, 38, 43, 48}));
}

void ResolutionBandTest::derivedValues() {
    QCOMPARE(fc::resolutionBandFor(1920).settingsSubtitleStyle(),
             QStringLiteral("min-width: 500px; max-width: 500px; font-size: 24px; font-family: 'Open Sans', "
                            "sans-serif; font-weight: 600;"));
    QCOMPARE(fc::resolutionBandFor(1366).menuWidthPixels(), 180);
    // Both widths give the same ratio, 7.75 / 1600 = 9.3 / 1920 = 0.00484375. QCOMPARE allows a
    // tiny relative error between doubles, so exact bits are not needed.
    QCOMPARE(fc::letterPixelWidthFor(1600), 7.75);
    QCOMPARE(fc::letterPixelWidthFor(1920), 9.3);
}

// No application object is created, so the code under test here must work without one.
QTEST_APPLESS_MAIN(ResolutionBandTest)
#include "tst_resolutionband.moc"
