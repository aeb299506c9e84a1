// The whole station against the simulated instruments: an interrupted run restored at start-up is
// resumed once the monitor has recognised the spectroradiometer (and, with the band, brought the band
// in line), and it writes its measurement files. With FC_SCREENSHOT_DIR set, the dashboard and the
// settings page are also saved as pictures at the two common screen sizes.
#include "base/clock.h"
#include "app/fieldconsole.h"
#include "base/preferences.h"
#include "base/runstate.h"
#include "widgets/stackedwidget.h"
#include "base/timing.h"
#include "base/dialect.h"
#include "support/kx929simprocess.h"
#include "support/simulatorwindow.h"
#include "dashboard/dashboardpage.h"
#include "settings/settingspage.h"
#include "support/testprogramdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <optional>

using fc::test::Kx929Sim;
using fc::test::TestProgramDir;

// Runs the main window against a simulated instrument process and follows a run from the stored
// state to its data files and the STOP button. init() gives each test a new folder, an empty popup
// list and new services; configure() then has to come before the window is built, since it writes
// the port into the settings file and into the services the window receives. The instrument
// answers in its own time, so the tests wait on flags, labels and files with generous limits
// instead of checking at once.
class StationRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void restoredRunResumes_data();
    void restoredRunResumes();
    void restoredRunWaitsForAbsentPort();
    void screenshots_data();
    void screenshots();

private:
    void configure(const QString& port);
    // Held by pointer so that init() can replace the folder for each test and data row.
    std::unique_ptr<TestProgramDir> dir_;
    QStringList popups_;
    WindowServices services_;
};

void StationRunTest::init() {
    dir_ = std::make_unique<TestProgramDir>();
    popups_.clear();
    // The services report popups into the list passed here, which the tests expect to stay empty.
    services_ = fc::test::simulatorWindowServices(&popups_);
}

// Runs after the test function has returned, when its local window is already destroyed, so the
// folder is not removed under a live window.
void StationRunTest::cleanup() {
    dir_.reset();
}

// Writes a full copy of the defaults with only the port changed; default.txt itself stays as it
// was.
void StationRunTest::configure(const QString& port) {
    QByteArray settings = dir_->read("Settings/default.txt");
    settings.replace("serial_929_comport = None", "serial_929_comport = " + port.toUtf8());
    dir_->write("Settings/settings.txt", settings);
    // Captures the port by value, because the function is called long after configure() has
    // returned.
    services_.device.listPorts = [port] { return QStringList{port}; };
}

void StationRunTest::restoredRunResumes_data() {
    QTest::addColumn<bool>("withBand");
    QTest::newRow("spectroradiometer only") << false;
    QTest::newRow("with the shadow band") << true;
}

void StationRunTest::restoredRunResumes() {
    QFETCH(bool, withBand);
    // Declared before the window, so the window is destroyed first and the simulator outlives it.
    Kx929Sim sim;
    QVERIFY2(!sim.port().isEmpty(), "the simulator did not start");
    configure(sim.port());
    // A continuous run whose window holds the present moment: it measures as soon as it resumes.
    const QDateTime now = fc::Clock::system().utcNow();
    fc::RunState state;
    state.measurementInProgress = true;
    // At 12:00 UTC the window runs from 11:00 to 13:00 and the interruption is dated 11:50. Only
    // hours and minutes are stored, so at 00:30 the start reads 23:30 and the end 01:30.
    state.startTime = now.addSecs(-3600).toString("HH:mm");
    state.endTime = now.addSecs(3600).toString("HH:mm");
    state.intervalTime = "00:00";
    state.useRSB = withBand;
    state.datetime = fc::runStateTimeText(now.addSecs(-600));
    dir_->write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(state));

    FieldConsole w(1920, 1080, dir_->dir(), services_);
    QVERIFY(w.mainStack);
    // The button already offers STOP before the instrument is connected: the restored run counts
    // as running while it waits.
    QCOMPARE(w.dashStartRunBtn->text(), QStringLiteral("STOP"));
    QTRY_VERIFY_WITH_TIMEOUT(w.kx929Connected, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(w.settingsPage->kx929CommStatusLE->text(), QStringLiteral("Connected"), 30000);
    // Checked without waiting: once the status reads Connected, the serial number must be filled
    // in.
    QVERIFY(!w.settingsPage->set_T1G1_instSerialLE->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(w.measurementInProgressFlag, 60000);
    // The restart request must be used up once measuring has begun.
    QVERIFY(!w.restartMeasurementsFlag);
    QCOMPARE(w.lastRunWithRSB, withBand);
    const QString latest =
        withBand ? "Data/RawDataFromSensor/latest_data.rsb.txt" : "Data/RawDataFromSensor/latest_raw.raw.txt";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir_->path(latest)), 120000);
    if (withBand) {
        // The file alone does not show what was sent, so the commands the simulator received are
        // checked as well.
        const QStringList commands = sim.commands();
        QVERIFY(commands.contains("#GPM"));
        QVERIFY(commands.contains("#TM"));
    }
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('|')));
    // STOP ends the run.
    QTRY_VERIFY_WITH_TIMEOUT(w.dashStartRunBtn->isEnabled(), 60000);
    // The wait above matters, since a click on a disabled button has no effect.
    QTest::mouseClick(w.dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.dashStartRunBtn->text(), QStringLiteral("MEASURE"), 60000);
    QVERIFY(!w.measurementInProgressFlag);
}

void StationRunTest::restoredRunWaitsForAbsentPort() {
    // The port of the station (a link to the simulator's pseudo-terminal) does not exist when the
    // program starts, as after a power cut when the USB adapter enumerates late.
    QTemporaryDir portDir;
    const QString port = portDir.filePath("ttyKX");
    configure(port);
    // Has to follow configure(), which sets a list that contains the port.
    services_.device.listPorts = [] { return QStringList{}; };
    const QDateTime now = fc::Clock::system().utcNow();
    fc::RunState state;
    state.measurementInProgress = true;
    state.startTime = now.addSecs(-3600).toString("HH:mm");
    state.endTime = now.addSecs(3600).toString("HH:mm");
    state.intervalTime = "00:00";
    state.datetime = fc::runStateTimeText(now.addSecs(-600));
    dir_->write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(state));

    FieldConsole w(1920, 1080, dir_->dir(), services_);
    QVERIFY(w.mainStack);
    // The stored port stays selected and is marked as absent, instead of falling back to another
    // entry.
    QCOMPARE(w.settingsPage->KX929comportCB->currentText(), port + " (not present)");
    if (const QString out = qEnvironmentVariable("FC_SCREENSHOT_DIR"); !out.isEmpty()) {
        w.resize(1366, 768);
        w.show();
        w.settingsPageInit();
        QTest::qWait(600);
        QVERIFY(w.grab().save(QDir(out).filePath("settings-port-not-present.png")));
        // Returns to the dashboard, so the rest of the test runs the same with or without the
        // picture.
        w.homePageInit();
    }
    // Makes sure the window has noticed the absent port before the simulator starts; otherwise the
    // late arrival would not be tested.
    QTRY_COMPARE_WITH_TIMEOUT(w.statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"), 30000);
    // The stored port must survive the failed connection, or there would be nothing to reconnect
    // to.
    QVERIFY(dir_->read("Settings/settings.txt").contains("serial_929_comport = " + port.toUtf8() + "\r\n"));

    // Empty until the timer starts the simulator. The callback uses this variable and port by
    // reference, so the test must not end normally before it has run.
    std::optional<Kx929Sim> sim;
    QTimer::singleShot(15000, [&] {
        sim.emplace();
        // The link gives the simulator's port the name that the settings already hold.
        QFile::link(sim->port(), port);
    });
    // The wait keeps the event loop running, which the timer needs in order to fire after 15
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(sim.has_value(), 30000);
    QVERIFY2(!sim->port().isEmpty(), "the simulator did not start");
    QTRY_VERIFY_WITH_TIMEOUT(w.measurementInProgressFlag, 90000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir_->path("Data/RawDataFromSensor/latest_raw.raw.txt")), 120000);
    QVERIFY(dir_->read("Settings/settings.txt").contains("serial_929_comport = " + port.toUtf8() + "\r\n"));
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('|')));
    QTRY_VERIFY_WITH_TIMEOUT(w.dashStartRunBtn->isEnabled(), 60000);
    QTest::mouseClick(w.dashStartRunBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.dashStartRunBtn->text(), QStringLiteral("MEASURE"), 60000);
}

void StationRunTest::screenshots_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1920x1080") << 1920 << 1080;
    QTest::newRow("1366x768") << 1366 << 768;
}

void StationRunTest::screenshots() {
    QFETCH(int, width);
    QFETCH(int, height);
    const QString out = qEnvironmentVariable("FC_SCREENSHOT_DIR");
    if (out.isEmpty())
        QSKIP("FC_SCREENSHOT_DIR not set");
    Kx929Sim sim;
    QVERIFY2(!sim.port().isEmpty(), "the simulator did not start");
    configure(sim.port());
    FieldConsole w(width, height, dir_->dir(), services_);
    w.resize(width, height);
    w.show();
    // CONNECT builds the main screen, so it has to come before any use of the dashboard's widgets.
    QTest::mouseClick(w.connectBtn, Qt::LeftButton);
    QTest::mouseClick(w.dashMeasRSB_CB, Qt::LeftButton);
    QTest::mouseClick(w.dashMeasIntvlToggle_CB, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.statGBInst2MeasLbl->text(), QStringLiteral("Checking Settings"), 60000);
    // Asks for a status update directly once the check is under way, then waits for its result.
    w.commStatusUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(w.statGBInst2MeasLbl->text(), QStringLiteral("Connected"), 60000);
    // Fixed times, so these fields look the same whenever the pictures are taken.
    w.startTimeDashLE->setText("06:00");
    w.endTimeDashLE->setText("18:00");
    w.measIntervalLE->setText("00:30");
    QTest::qWait(500);
    // Goes into the file names, as in dashboard-1366x768.png, so the rows do not overwrite each
    // other's pictures.
    const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
    QVERIFY(w.grab().save(QDir(out).filePath("dashboard-" + size + ".png")));
    w.settingsPageInit();
    // Gives the page change time to finish before the window is grabbed.
    QTest::qWait(600);
    QVERIFY(w.grab().save(QDir(out).filePath("settings-" + size + ".png")));
}

QTEST_MAIN(StationRunTest)
#include "tst_stationrun.moc"
