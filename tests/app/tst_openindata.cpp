// The preview on the dashboard of the real window: refreshed after a measurement, its failure shown
// with the error popup, and "OPEN IN DATA" loading the latest measurement into the graph tool.
#include "app/fieldconsole.h"
#include "base/preferences.h"
#include "canvas/data_vis_popupGraph.h"
#include "dashboard/dashboardpage.h"
#include "dashboard/preview.h"
#include "graph/data_vis_graph_widget.h"
#include "support/graphfixture.h"
#include "widgets/stackedwidget.h"

class OpenInDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void refreshAndOpenInDataShadowBandThenSingle();
    void missingLatestFileShowsErrorAndEmptyPreview();
    void restartPreviewShowsNewestLatestCopy_data();
    void restartPreviewShowsNewestLatestCopy();
    void wavelengthDecimalsSettingReachesBothCanvases();

private:
    QStringList popups_;
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<FieldConsole> w_;
};

void OpenInDataTest::init() {
    popups_.clear();
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    QDir().mkpath(dir_->path("Data/RawDataFromSensor"));
    WindowServices services;
    services.popupObserver = [this](const QString& m) { popups_ << m; };
    w_ = std::make_unique<FieldConsole>(1920, 1080, dir_->dir(), services);
    QTest::mouseClick(w_->connectBtn, Qt::LeftButton);
    QVERIFY(w_->mainStack);
    QVERIFY(w_->updateDashGraph);
}

void OpenInDataTest::cleanup() {
    w_.reset();
    fc::Preferences::instance().setValue(QStringLiteral("showWvlDecimal"), false);
}

void OpenInDataTest::refreshAndOpenInDataShadowBandThenSingle() {
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", fc::test::shadowBandFile(20));
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", fc::test::singleSpectrumFile(20));
    auto* preview = w_->findChild<fc::LatestPreview*>();
    auto* tool = w_->findChild<graphWidget*>();
    QVERIFY(preview && tool);

    w_->lastRunWithRSB = true;
    w_->updateDashGraph();
    QCOMPARE(preview->lastmeasImg->p_graphx.size(), 3);
    QCOMPARE(w_->dashboardPage->lastmeasDNIBtn->text().trimmed(), QStringLiteral("DNI"));

    w_->viewLastMeasGraphBtn->click();
    QCOMPARE(w_->mainStack->currentIndex(), int(mainStackedWidget::dataPageIndex()));
    QCOMPARE(tool->pGraph->p_legendArray, (QStringList{"Latest GHI", "Latest DHI", "Latest DNI"}));

    w_->lastRunWithRSB = false;
    w_->updateDashGraph();
    QCOMPARE(preview->lastmeasImg->p_graphx.size(), 1);
    QCOMPARE(w_->dashboardPage->lastmeasGHIBtn->text().trimmed(), QStringLiteral("Irradiance"));
    QCOMPARE(w_->dashboardPage->lastmeasDHIBtn->text(), QString());
    w_->viewLastMeasGraphBtn->click(); // the graph tool is cleared first: no curves left over
    QCOMPARE(tool->pGraph->p_legendArray, QStringList{"Irradiance"});
    QCOMPARE(tool->curveList->count(), 1);
    QVERIFY(popups_.isEmpty());
}

void OpenInDataTest::restartPreviewShowsNewestLatestCopy_data() {
    QTest::addColumn<int>("bandAge");   // seconds since the band copy was written; -1: none
    QTest::addColumn<int>("singleAge"); // the same for the single-spectrum copy
    QTest::addColumn<int>("curves");    // curves on the preview after the start
    QTest::newRow("band only") << 60 << -1 << 3;
    QTest::newRow("single only") << -1 << 60 << 1;
    QTest::newRow("band newer") << 60 << 3600 << 3;
    QTest::newRow("single newer") << 3600 << 60 << 1;
    QTest::newRow("never measured") << -1 << -1 << 0;
}

void OpenInDataTest::restartPreviewShowsNewestLatestCopy() {
    // Before: the preview stayed empty after every start until the next measurement.
    QFETCH(int, bandAge);
    QFETCH(int, singleAge);
    QFETCH(int, curves);
    w_.reset();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto place = [&](const QString& name, const QByteArray& bytes, int age) {
        if (age < 0)
            return;
        dir_->write(name, bytes);
        QFile file(dir_->path(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    };
    place("Data/RawDataFromSensor/latest_data.rsb.txt", fc::test::shadowBandFile(20), bandAge);
    place("Data/RawDataFromSensor/latest_raw.raw.txt", fc::test::singleSpectrumFile(20), singleAge);
    WindowServices services;
    services.popupObserver = [this](const QString& m) { popups_ << m; };
    w_ = std::make_unique<FieldConsole>(1920, 1080, dir_->dir(), services);
    QTest::mouseClick(w_->connectBtn, Qt::LeftButton);
    auto* preview = w_->findChild<fc::LatestPreview*>();
    QVERIFY(preview);
    QCOMPARE(preview->lastmeasImg->p_graphx.size(), curves);
    QVERIFY(popups_.isEmpty());
    if (curves == 0)
        return;
    // "OPEN IN DATA" opens what the preview shows.
    auto* tool = w_->findChild<graphWidget*>();
    w_->viewLastMeasGraphBtn->click();
    QCOMPARE(tool->pGraph->p_graphx.size(), curves);
}

void OpenInDataTest::missingLatestFileShowsErrorAndEmptyPreview() {
    dir_->write("Data/RawDataFromSensor/latest_data.rsb.txt", fc::test::shadowBandFile(5));
    w_->lastRunWithRSB = true;
    w_->updateDashGraph();
    dir_->remove("Data/RawDataFromSensor/latest_data.rsb.txt");
    w_->updateDashGraph();
    QCOMPARE(popups_.size(), 1);
    QCOMPARE(w_->findChild<fc::LatestPreview*>()->lastmeasImg->p_graphx.size(), 0);
}

// The window hands the setting to the canvases, which no longer read the store themselves: a change
// shows in the preview's wavelength labels at its next refresh, and in the graph tool when shown.
void OpenInDataTest::wavelengthDecimalsSettingReachesBothCanvases() {
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", fc::test::singleSpectrumFile(20));
    auto* preview = w_->findChild<fc::LatestPreview*>();
    auto* tool = w_->findChild<graphWidget*>();
    QVERIFY(preview && tool);
    popupGraph& canvas = *preview->lastmeasImg;
    canvas.resize(800, 500);
    w_->lastRunWithRSB = false;
    w_->updateDashGraph();
    canvas.p_xMin = 250.5; // labels "250" as integers, "250.5" with decimals
    const QImage integers = canvas.grab().toImage();
    QVERIFY(!canvas.showWvlDecimal && !tool->pGraph->showWvlDecimal);

    fc::Preferences::instance().setValue(QStringLiteral("showWvlDecimal"), true);
    w_->updateDashGraph();
    canvas.p_xMin = 250.5;
    QVERIFY(canvas.showWvlDecimal);
    QVERIFY(canvas.grab().toImage() != integers);

    w_->dataMenuBtn->click();
    QCOMPARE(w_->mainStack->currentIndex(), int(mainStackedWidget::dataPageIndex()));
    QVERIFY(tool->pGraph->showWvlDecimal);
    QVERIFY(popups_.isEmpty());
}

QTEST_MAIN(OpenInDataTest)
#include "tst_openindata.moc"
