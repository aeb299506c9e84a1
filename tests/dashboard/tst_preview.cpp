// The dashboard's latest-measurement preview: what it shows after a shadow band measurement and after a
// single-spectrum one, and that a refresh always starts from an empty canvas.
#include "base/clock.h"
#include "base/failure.h"
#include "dashboard/preview.h"

#include "dashboard/dashboardpage.h"

#include "canvas/data_vis_popupGraph.h"
#include "logic/daysummary.h"
#include "support/spectrumfiles.h"
#include "support/testprogramdir.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using fc::test::shadowBandFile;
using fc::test::singleSpectrumFile;

class PreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void constructionMetrics();
    void shadowBandThenSingleSpectrum();
    void repeatedRefreshNeverAccumulates();
    void missingFileThrowsAndLeavesEmpty();
    void dashboardLabelsColouredSamplesWithoutRule();
    void resultOnHeadingAndNoGapForUnusedCurves_data();
    void resultOnHeadingAndNoGapForUnusedCurves();
    void tickLabelsWidenMarginOnlyWhenNeeded_data();
    void tickLabelsWidenMarginOnlyWhenNeeded();

private:
    std::unique_ptr<fc::test::TestProgramDir> dir_;
};

void PreviewTest::init() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
}

void PreviewTest::constructionMetrics() {
    const std::pair<int, int> tiers[] = {{1920, 560}, {1600, 520}, {1366, 475}};
    for (const auto& [width, height] : tiers) {
        fc::LatestPreview preview(width, 1080, width / 1600.0 * 7.75, dir_->dir());
        QCOMPARE(preview.lastmeasImg->height(), height);
        QCOMPARE(preview.lastmeasImg->p_xBufferL, 70);
        QCOMPARE(preview.lastmeasImg->yAxesTitleBuffer, 20);
        QVERIFY(!preview.lastmeasImg->showLegend);
        QCOMPARE(preview.lastmeasImg->yAxesTitle, QStringLiteral("Spectral Irradiance (W/m2/nm)"));
    }
}

void PreviewTest::shadowBandThenSingleSpectrum() {
    fc::LatestPreview preview(1920, 1080, 1920 / 1600.0 * 7.75, dir_->dir());
    QPushButton ghi, dhi, dni;
    preview.setLabels(&ghi, &dhi, &dni);
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(11));
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", singleSpectrumFile(6));
    preview.refresh(true);
    const popupGraph& p = *preview.lastmeasImg;
    QCOMPARE(p.p_legendArray.size(), 3);
    QCOMPARE(p.p_legendColor, (QList<QColor>{QColor("#0333FF"), QColor("#01DE83"), QColor("#FF40FF")}));
    QCOMPARE(p.p_legendStyle, (QList<Qt::PenStyle>{Qt::SolidLine, Qt::DashLine, Qt::DashLine}));
    QCOMPARE(p.p_graphy.at(1).at(0), QStringLiteral("0.3")); // DHI, not DHI- or DHI+
    QCOMPARE(p.legendHeight, 80.0);
    QCOMPARE(preview.lastmeasGHIBtn->text().trimmed(), QStringLiteral("GHI"));
    QCOMPARE(preview.lastmeasDHIBtn->text().trimmed(), QStringLiteral("DHI"));
    QCOMPARE(preview.lastmeasDNIBtn->text().trimmed(), QStringLiteral("DNI"));
    QVERIFY(!preview.lastmeasGHIBtn->isEnabled());
    QCOMPARE(p.p_xMin, 300.0);
    QCOMPARE(p.p_xMax, 310.0);
    QCOMPARE(p.p_xResolution, 2.0);

    preview.refresh(false);
    QCOMPARE(p.p_legendArray, QStringList{"Last Measurement -   Irradiance"});
    QCOMPARE(p.legendHeight, 40.0);
    QCOMPARE(preview.lastmeasGHIBtn->text().trimmed(), QStringLiteral("Irradiance"));
    QCOMPARE(preview.lastmeasDHIBtn->text(), QString());
    QCOMPARE(preview.lastmeasDNIBtn->text(), QString());
    QCOMPARE(p.p_yMax, 5.5);
    QCOMPARE(p.legendWidth, 40 + 1920 / 1600.0 * 7.75 * 31);
}

void PreviewTest::repeatedRefreshNeverAccumulates() {
    fc::LatestPreview preview(1366, 768, 1366 / 1600.0 * 7.75, dir_->dir());
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(5));
    preview.lastmeasImg->lineContainingHighlightedPt = 2;
    for (int i = 0; i < 3; ++i)
        preview.refresh(true);
    QCOMPARE(preview.lastmeasImg->p_graphx.size(), 3);
    QCOMPARE(preview.lastmeasImg->lineVisabilityArray.size(), 3);
    QCOMPARE(preview.lastmeasImg->lineContainingHighlightedPt, -1);
}

void PreviewTest::missingFileThrowsAndLeavesEmpty() {
    fc::LatestPreview preview(1920, 1080, 6.0, dir_->dir());
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(5));
    preview.refresh(true);
    dir_->remove("Data/RawDataFromSensor/latest_raw.raw.txt");
    bool thrown = false;
    try {
        preview.refresh(false);
    } catch (const fc::FileError&) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(preview.lastmeasImg->p_graphx.size(), 0);
}

// The curve labels beside the dashboard's canvas, as drawn: each shows a line sample in its curve's
// colour (the labels are disabled, which must not grey the sample), and none carries a blue rule.
void PreviewTest::dashboardLabelsColouredSamplesWithoutRule() {
    fc::DashboardPage page(QString(), fc::WindowTier{}, fc::Clock::system());
    fc::LatestPreview preview(1920, 1080, 1920 / 1600.0 * 7.75, dir_->dir());
    preview.setLabels(page.lastmeasGHIBtn, page.lastmeasDHIBtn, page.lastmeasDNIBtn);
    page.setPreviewWidget(&preview);
    page.resize(1600, 1000);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(11));
    preview.refresh(true);
    const std::pair<QPushButton*, QColor> labels[] = {{page.lastmeasGHIBtn, QColor("#0333FF")},
                                                      {page.lastmeasDHIBtn, QColor("#01DE83")},
                                                      {page.lastmeasDNIBtn, QColor("#FF40FF")}};
    for (const auto& [label, colour] : labels) {
        const QImage shot = label->grab().toImage();
        int sample = 0, rule = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                sample += c == colour && x < 30; // the sample; the text starts further right
                rule += c == QColor("#0081E3");
            }
        QVERIFY2(sample > 0, qPrintable(label->text()));
        QCOMPARE(rule, 0);
    }
}

void PreviewTest::resultOnHeadingAndNoGapForUnusedCurves_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

// The latest measurement's result is seen with the panel's first line, above the canvas, also where the
// screen shows no more of the panel; a single spectrum's unused DHI and DNI lines leave no hole above
// the quantities, and a band run brings them back.
void PreviewTest::resultOnHeadingAndNoGapForUnusedCurves() {
    QFETCH(QSize, size);
    fc::DashboardPage page(QString(), fc::WindowTier{}, fc::Clock::system());
    fc::LatestPreview preview(size.width(), size.height(), size.width() / 1600.0 * 7.75, dir_->dir());
    preview.setLabels(page.lastmeasGHIBtn, page.lastmeasDHIBtn, page.lastmeasDNIBtn);
    page.setPreviewWidget(&preview);
    page.resize(size.width() - 200, 1400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const auto top = [&](const QWidget* w) { return w->mapTo(&page, QPoint(0, 0)).y(); };
    const auto bottom = [&](const QWidget* w) { return top(w) + w->height(); };

    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", singleSpectrumFile(6));
    preview.refresh(false);
    fc::summary::Row single;
    single.kind = fc::quality::Kind::Single;
    single.ghi = 447.1;
    single.ppfd = 1093.1;
    single.result = fc::quality::Result::Suspect;
    single.flags = {{QStringLiteral("underexposed"), QStringLiteral("a spectrum peaked low")}};
    page.showSummary(single);
    QTRY_VERIFY(page.lastmeasResultLbl->isVisible());
    QTRY_VERIFY2(bottom(page.lastmeasResultLbl) <= top(page.dashGraphContainer),
                 qPrintable(QStringLiteral("badge %1-%2, canvas from %3")
                                .arg(top(page.lastmeasResultLbl))
                                .arg(bottom(page.lastmeasResultLbl))
                                .arg(top(page.dashGraphContainer))));
    QVERIFY(page.lastmeasFlagsLbl->isVisible());
    QTRY_VERIFY(bottom(page.lastmeasFlagsLbl) <= top(page.dashGraphContainer));
    for (const QWidget* unused : std::initializer_list<const QWidget*>{
             page.lastmeasDHIBtn, page.lastmeasDNIBtn, page.lastmeasDHIValueLbl, page.lastmeasDNIValueLbl})
        QVERIFY(!unused->isVisible());
    // The quantities follow the one curve's line as closely as the lines follow each other.
    QTRY_VERIFY2(top(page.lastmeasPPFDLbl) - bottom(page.lastmeasGHIBtn) <= 30,
                 qPrintable(QString::number(top(page.lastmeasPPFDLbl) - bottom(page.lastmeasGHIBtn))));

    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(11));
    preview.refresh(true);
    fc::summary::Row band = single;
    band.kind = fc::quality::Kind::BandFourPosition;
    band.dhi = 95.4;
    band.dni = 669.0;
    page.showSummary(band);
    for (const QWidget* used : std::initializer_list<const QWidget*>{
             page.lastmeasDHIBtn, page.lastmeasDNIBtn, page.lastmeasDHIValueLbl, page.lastmeasDNIValueLbl})
        QTRY_VERIFY(used->isVisible());
    QTRY_VERIFY(top(page.lastmeasDNIBtn) >= bottom(page.lastmeasDHIBtn));
    QTRY_VERIFY(top(page.lastmeasPPFDLbl) >= bottom(page.lastmeasDNIBtn));
}

void PreviewTest::tickLabelsWidenMarginOnlyWhenNeeded_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::newRow("1920") << 1920;
    QTest::newRow("1366") << 1366;
    QTest::newRow("1024") << 1024;
    QTest::newRow("1920 at scale 2") << 960; // the screen's width in the window's own pixels
}

// Spectra in W/m2/um reach four digits: the y tick labels, which the canvas ends at the plot's left
// edge, must then lie between the y axis title and the plot, on every screen. Small values keep the
// preview's usual 70 px margin.
void PreviewTest::tickLabelsWidenMarginOnlyWhenNeeded() {
    QFETCH(int, screenWidth);
    fc::LatestPreview preview(screenWidth, 768, screenWidth / 1600.0 * 7.75, dir_->dir());
    popupGraph& p = *preview.lastmeasImg;
    preview.resize(screenWidth * 2 / 3, p.height());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt",
                shadowBandFile(11, QStringLiteral("03/07/2019"), QStringLiteral("14:05:09"), 1234.5));
    preview.refresh(true);
    const QString widest = fc::tickLabel(p.p_yMax, fc::TickForm::Decimal);
    QCOMPARE(widest, QStringLiteral("1357.95")); // 1.1 x 1234.5, rounded to 2 decimals

    // Ink left of the plot: the title and the labels; drawn once more without the title, the labels.
    auto render = [&p] {
        QImage image(p.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        p.render(&image);
        return image;
    };
    const QImage whole = render();
    const QString title = p.yAxesTitle;
    p.titlesManualFlag = true;
    p.yAxesTitle = QStringLiteral(" ");
    const QImage labels = render();
    p.yAxesTitle = title;
    p.titlesManualFlag = false;
    const QRgb white = QColor(Qt::white).rgb();
    int titleRight = -1, labelsLeft = p.width(), labelsRight = -1;
    // Above the x tick labels (their baselines 20 px under the plot), left of the frame's 2 px line.
    for (int y = 0; y < p.height() - p.p_yBuffer + 5; ++y)
        for (int x = 0; x < p.p_xBufferL - 1; ++x) {
            if (whole.pixel(x, y) != labels.pixel(x, y))
                titleRight = std::max(titleRight, x);
            if (labels.pixel(x, y) != white) {
                labelsLeft = std::min(labelsLeft, x);
                labelsRight = std::max(labelsRight, x);
            }
        }
    const QString where = QStringLiteral("title to %1, labels %2-%3, plot from %4")
                              .arg(titleRight)
                              .arg(labelsLeft)
                              .arg(labelsRight)
                              .arg(p.p_xBufferL);
    QVERIFY2(titleRight >= 0 && titleRight < labelsLeft, qPrintable(where));
    QVERIFY2(labelsRight <= p.p_xBufferL - p.yTickBuffer, qPrintable(where));
    QVERIFY(p.p_xBufferL > fc::LatestPreview::kLeftMargin);

    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", shadowBandFile(11));
    preview.refresh(true);
    QCOMPARE(p.p_xBufferL, 70);
    preview.refresh(true);
    dir_->remove("Data/RawDataFromSensor/latest_data.rsb.txt");
    QVERIFY_EXCEPTION_THROWN(preview.refresh(true), std::exception);
    QCOMPARE(p.p_xBufferL, 70);
}

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
