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
    void refreshAndOpenInData_shadowBandThenSingle();
    void missingLatestFile_showsErrorAndEmptyPreview();
    void wavelengthDecimalsSetting_reachesBothCanvases();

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

void OpenInDataTest::refreshAndOpenInData_shadowBandThenSingle() {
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

void OpenInDataTest::missingLatestFile_showsErrorAndEmptyPreview() {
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
void OpenInDataTest::wavelengthDecimalsSetting_reachesBothCanvases() {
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
