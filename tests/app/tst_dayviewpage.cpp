// The day view in the real window: one click to it from the data page and from the dashboard, the
// header's clock choice reaching it, and a chosen point's spectra joining the graph tool's curves.
#include "app/fieldconsole.h"
#include "dashboard/dashboardpage.h"
#include "graph/data_vis_graph_widget.h"
#include "graph/dayview.h"
#include "logic/daysummary.h"
#include "logic/summariser.h"
#include "support/fakeclock.h"
#include "support/spectrumfiles.h"
#include "support/testprogramdir.h"
#include "widgets/stackedwidget.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(11, 0), Qt::UTC);

QPushButton* switchButton(const FieldConsole& w, const QString& text) {
    for (QPushButton* b : w.findChildren<QPushButton*>(QStringLiteral("dataViewSwitch")))
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class DayViewPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void switchOneClickFromDataPageAndDashboard();
    void headerClockIsTheViewsClock();
    void chosenPointAddsThatFilesCurves_data();
    void chosenPointAddsThatFilesCurves();
    void exportWritesTheShownRowsAsTheSummaryHoldsThem();
    void todaysViewFollowsEachMeasurementSummarised();

private:
    QWidget* shownView() const { return views_->currentWidget(); }
    // Two band files (GHI 2 : 1) and a single spectrum of today, 10:20, 10:30 and 10:40 UTC.
    void writeTodaysMeasurements();

    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<fc::test::FakeClock> clock_;
    std::unique_ptr<FieldConsole> w_;
    fc::DayView* day_ = nullptr;
    graphWidget* tool_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QStringList popups_;
};

void DayViewPageTest::init() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    QDir().mkpath(dir_->path("Data/RawDataFromSensor"));
    clock_ = std::make_unique<fc::test::FakeClock>(kNow, 3600);
    WindowServices services;
    services.device.clock = clock_.get();
    popups_.clear();
    services.popupObserver = [this](const QString& m) { popups_ << m; };
    w_ = std::make_unique<FieldConsole>(1920, 1080, dir_->dir(), services);
    QTest::mouseClick(w_->connectBtn, Qt::LeftButton);
    QVERIFY(w_->mainStack);
    day_ = w_->findChild<fc::DayView*>();
    tool_ = w_->findChild<graphWidget*>();
    QVERIFY(day_ && tool_);
    views_ = qobject_cast<QStackedWidget*>(day_->parentWidget());
    QVERIFY(views_);
    QVERIFY(views_->indexOf(tool_) >= 0); // both on one stack
}

void DayViewPageTest::cleanup() {
    w_.reset();
    clock_.reset();
    dir_.reset();
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join(QLatin1Char('\n'))));
}

void DayViewPageTest::switchOneClickFromDataPageAndDashboard() {
    QPushButton* spectra = switchButton(*w_, QStringLiteral("SPECTRA"));
    QPushButton* dayBtn = switchButton(*w_, QStringLiteral("DAY VIEW"));
    QVERIFY(spectra && dayBtn);

    // From the data page: the spectra first, the day view one click away, and back.
    w_->dataMenuBtn->click();
    QCOMPARE(w_->mainStack->currentIndex(), int(mainStackedWidget::dataPageIndex()));
    QCOMPARE(shownView(), tool_);
    QVERIFY(spectra->isChecked());
    QTest::mouseClick(dayBtn, Qt::LeftButton);
    QCOMPARE(shownView(), day_);
    QVERIFY(dayBtn->isChecked() && !spectra->isChecked());
    QTest::mouseClick(spectra, Qt::LeftButton);
    QCOMPARE(shownView(), tool_);
    QVERIFY(spectra->isChecked() && !dayBtn->isChecked());

    // From the dashboard: one click shows today on the data page, whatever day was shown before.
    day_->prevDayBtn->click();
    day_->toDateEdit->setDate(kNow.date().addDays(3));
    w_->dashboardMenuBtn->click();
    QVERIFY(w_->mainStack->currentIndex() != int(mainStackedWidget::dataPageIndex()));
    QTest::mouseClick(w_->dashboardPage->dayViewBtn, Qt::LeftButton);
    QCOMPARE(w_->mainStack->currentIndex(), int(mainStackedWidget::dataPageIndex()));
    QCOMPARE(shownView(), day_);
    QVERIFY(dayBtn->isChecked());
    QCOMPARE(day_->model().frame().first(), kNow.date());
    QCOMPARE(day_->model().frame().days(), 1);
}

void DayViewPageTest::headerClockIsTheViewsClock() {
    QCOMPARE(day_->canvas->xAxesTitle, QStringLiteral("Time (UTC)"));
    for (QPushButton* zone : {w_->dash_timezoneBtn1, w_->dash_timezoneBtn2}) {
        QTest::mouseClick(zone, Qt::LeftButton);
        QVERIFY(w_->showLocalTime());
        QCOMPARE(day_->canvas->xAxesTitle, QStringLiteral("Time (local)"));
        QCOMPARE(day_->model().frame().offsetSeconds(), 3600);
        QTest::mouseClick(zone, Qt::LeftButton);
        QVERIFY(!w_->showLocalTime());
        QCOMPARE(day_->canvas->xAxesTitle, QStringLiteral("Time (UTC)"));
        QCOMPARE(day_->model().frame().offsetSeconds(), 0);
    }
}

void DayViewPageTest::writeTodaysMeasurements() {
    const QString date = QStringLiteral("12/16/2026");
    dir_->write("Data/RawDataFromSensor/20261216-102000.rsb.txt",
                fc::test::shadowBandFile(20, date, QStringLiteral("10:20:00"), 2.0));
    dir_->write("Data/RawDataFromSensor/20261216-103000.rsb.txt",
                fc::test::shadowBandFile(20, date, QStringLiteral("10:30:00"), 1.0));
    dir_->write("Data/RawDataFromSensor/20261216-104000.raw.txt",
                fc::test::singleSpectrumFile(20, date, QStringLiteral("10:40:00")));
}

// "Export data…" of the window's day view writes today's rows in the daily summary's format.
void DayViewPageTest::exportWritesTheShownRowsAsTheSummaryHoldsThem() {
    writeTodaysMeasurements();
    QTemporaryDir out;
    QTest::mouseClick(w_->dashboardPage->dayViewBtn, Qt::LeftButton);
    day_->saveFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return out.filePath(QStringLiteral("today.csv"));
    };
    QTest::mouseClick(day_->exportBtn, Qt::LeftButton);
    QFile file(out.filePath(QStringLiteral("today.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    const auto rows = fc::summary::parseDayCsv(csv);
    QVERIFY2(rows, csv.constData());
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0).file, QStringLiteral("20261216-102000.rsb.txt"));
    QCOMPARE(rows->at(2).file, QStringLiteral("20261216-104000.raw.txt"));
    // The same bytes as the day's summary file the view rebuilt on its way.
    QCOMPARE(csv, dir_->read("Data/Summary/20261216.csv"));
}

// A measurement summarised while today is shown appears at once, the user's zoom kept; one of another
// day does not reload the view.
void DayViewPageTest::todaysViewFollowsEachMeasurementSummarised() {
    writeTodaysMeasurements();
    QTest::mouseClick(w_->dashboardPage->dayViewBtn, Qt::LeftButton);
    QCOMPARE(day_->model().data().size(), 3);
    day_->canvas->p_xMin = 10;
    day_->canvas->p_xMax = 11;
    const QString later = QStringLiteral("Data/RawDataFromSensor/20261216-105000.rsb.txt");
    dir_->write(later,
                fc::test::shadowBandFile(20, QStringLiteral("12/16/2026"), QStringLiteral("10:50:00")));
    w_->summariser().measurementWritten(dir_->path(later));
    QCOMPARE(day_->model().data().size(), 4);
    QCOMPARE(day_->model().data().files.last(), QStringLiteral("20261216-105000.rsb.txt"));
    QVERIFY(day_->summaryLbl->text().startsWith(QStringLiteral("4 measurements")));
    QCOMPARE(day_->canvas->p_xMin, 10.0);

    const QString yesterday = QStringLiteral("Data/RawDataFromSensor/20261215-120000.rsb.txt");
    dir_->write(yesterday,
                fc::test::shadowBandFile(20, QStringLiteral("12/15/2026"), QStringLiteral("12:00:00")));
    w_->summariser().measurementWritten(dir_->path(yesterday));
    QCOMPARE(day_->model().data().size(), 4);
}

void DayViewPageTest::chosenPointAddsThatFilesCurves_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("legends");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<double>("scale"); // of the chosen file's GHI against the other band file's
    QTest::newRow("band file at 10:20")
        << QStringLiteral("20261216-102000.rsb.txt")
        << QStringList{"20261216-102000 GHI", "20261216-102000 DHI", "20261216-102000 DNI"}
        << QStringLiteral("Dec 16, 2026 - 10:20 UTC") << 2.0;
    QTest::newRow("band file at 10:30")
        << QStringLiteral("20261216-103000.rsb.txt")
        << QStringList{"20261216-103000 GHI", "20261216-103000 DHI", "20261216-103000 DNI"}
        << QStringLiteral("Dec 16, 2026 - 10:30 UTC") << 1.0;
    QTest::newRow("single spectrum") << QStringLiteral("20261216-104000.raw.txt")
                                     << QStringList{"20261216-104000 Irradiance"}
                                     << QStringLiteral("Dec 16, 2026 - 10:40 UTC") << 0.0;
}

// Three measurement files of today, two band files differing by a factor of 2: a click on the chosen
// one's point in the day view adds its curves (and only they) to what the graph tool already shows,
// named after its time stamp, and the page switches to the spectra.
void DayViewPageTest::chosenPointAddsThatFilesCurves() {
    QFETCH(QString, file);
    QFETCH(QStringList, legends);
    QFETCH(QString, dateTime);
    QFETCH(double, scale);
    writeTodaysMeasurements();
    const QString date = QStringLiteral("12/16/2026");
    dir_->write("Data/RawDataFromSensor/latest_raw.raw.txt", fc::test::singleSpectrumFile(10));

    // Something shown already, which stays.
    w_->lastRunWithRSB = false;
    w_->viewLastMeasGraphBtn->click();
    QCOMPARE(tool_->pGraph->p_legendArray, QStringList{"Irradiance"});
    switchButton(*w_, QStringLiteral("DAY VIEW"))->click();
    QCOMPARE(shownView(), day_);

    // Today's view, read from the measurement files (no summary yet), and a click on the file's point.
    QTest::mouseClick(w_->dashboardPage->dayViewBtn, Qt::LeftButton);
    QCOMPARE(shownView(), day_);
    QCOMPARE(day_->model().data().size(), 3);
    const int i = int(day_->model().data().files.indexOf(file));
    QVERIFY(i >= 0);
    day_->canvas->resize(1000, 600);
    const QPointF value(day_->model().x(i), day_->model().data().value(fc::series::Quantity::Ghi, i));
    QTest::mouseClick(day_->canvas, Qt::LeftButton, {}, day_->canvas->toPixel(value).toPoint());
    QCOMPARE(shownView(), tool_);
    QVERIFY(switchButton(*w_, QStringLiteral("SPECTRA"))->isChecked());
    QCOMPARE(tool_->pGraph->p_legendArray, QStringList{"Irradiance"} + legends);
    QCOMPARE(tool_->curveList->count(), 1 + legends.size());
    const auto rowDates = tool_->curveList->findChildren<QLabel*>();
    QVERIFY(std::any_of(rowDates.begin(), rowDates.end(),
                        [&](const QLabel* l) { return l->text() == dateTime; }));
    if (scale > 0) {
        // The right band file: its GHI is `scale` times (100 + i) / 100 in the unit of the other's.
        const auto other = fc::test::shadowBandFile(20, date, QStringLiteral("10:00:00"), 1.0);
        dir_->write("Data/RawDataFromSensor/reference.rsb.txt", other);
        tool_->addMeasurementCurves(dir_->path("Data/RawDataFromSensor/reference.rsb.txt"), QString());
        const fc::PlotColumn& chosen = tool_->pGraph->p_graphy.at(1);
        const fc::PlotColumn& reference = tool_->pGraph->p_graphy.at(1 + legends.size());
        QCOMPARE(chosen.readableCount(), 20);
        for (int i = 0; i < 20; ++i)
            QVERIFY(qAbs(chosen.numbers()[i] - scale * reference.numbers()[i]) <
                    1e-9 * (1 + chosen.numbers()[i]));
    }
}

QTEST_MAIN(DayViewPageTest)
#include "tst_dayviewpage.moc"
