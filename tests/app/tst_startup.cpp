// Start-up paths of the window: the welcome screen with CONNECT, an interrupted run building the
// main screen at once, and what closing writes.
#include "app/application.h"
#include "app/fieldconsole.h"
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/preferences.h"
#include "base/runstate.h"
#include "logic/ASTM_Standards.h"
#include "support/testprogramdir.h"
#include "widgets/stackedwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// Starts the main window on throwaway program folders whose files are intact, missing, damaged or
// rewritten, and checks what it shows, reports, logs and writes back. A test prepares the folder
// first and builds the window after it, because the window reads its files while it is
// constructed. Where the effect of closing matters, the window sits in an inner block and the
// folder is read once it is gone. Popup messages gather in popups_ through the observer from
// services(). Settings are read back through the shared Preferences instance, so those checks
// follow the construction of the window they concern.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void welcomeScreenConnectEnabled();
    void interruptedRunBuildsMainScreenAtOnce();
    void closingFromWelcomeLeavesRunStateUnchanged();
    void damagedStartFileLoggedAndWindowUsable_data();
    void damagedStartFileLoggedAndWindowUsable();
    void damagedSettingsStoreStillUsable();
    void damagedSettingsFileToldOnceWithWhereItIsKept();
    void firstShowGivenTheScreensWorkArea();
    void previewLineNotNumbersSkippedAndLogged();
    void previewWithOneRowEmptiedAtClose();
    void stationStartupStepsLoadTheTable();

private:
    // The observer captures this, so messages from every window a test builds land in the same
    // list; a test with two windows has to clear it in between.
    WindowServices services() {
        WindowServices s;
        s.popupObserver = [this](const QString& m) { popups_ << m; };
        return s;
    }
    QStringList popups_;
};

// Qt Test calls this before each test function and before each data row, so no row sees the popups
// of the row before it.
void StartupTest::init() {
    popups_.clear();
}

void StartupTest::welcomeScreenConnectEnabled() {
    fc::test::TestProgramDir dir;
    FieldConsole w(1920, 1080, dir.dir(), services());
    QVERIFY(w.connectBtn);
    QVERIFY(w.connectBtn->isEnabled());
    // The main screen does not exist until CONNECT is clicked, so mainStack is still null here.
    QVERIFY(!w.mainStack);
    QCOMPARE(w.windowTitle(),
             fc::textTransfer() ? QStringLiteral("ZENTHA Software") : QStringLiteral("Veyra - 1.0.1"));
    QTest::mouseClick(w.connectBtn, Qt::LeftButton);
    QVERIFY(w.mainStack);
    QCOMPARE(w.mainStack->currentIndex(), 0);
    QVERIFY(popups_.isEmpty());
}

void StartupTest::interruptedRunBuildsMainScreenAtOnce() {
    fc::test::TestProgramDir dir;
    fc::RunState running;
    // This flag in the stored state marks the run as interrupted; the file has to be in place
    // before the window is constructed.
    running.measurementInProgress = true;
    running.startTime = QStringLiteral("06:00");
    running.datetime = QStringLiteral("03/04/2026 05:06");
    dir.write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(running));
    FieldConsole w(1366, 768, dir.dir(), services());
    QVERIFY(w.mainStack);
    QVERIFY(w.restartMeasurementsFlag);
    QVERIFY(!w.oneShotFlag);
    // The header repeats the stored datetime text unchanged and adds UTC.
    QCOMPARE(w.headerStatusLbl->text(),
             QStringLiteral("Scheduled measurements were interrupted at 03/04/2026 05:06 UTC"));
    QVERIFY(!w.connectBtn); // the welcome screen was passed over
    QVERIFY(popups_.isEmpty());
}

void StartupTest::closingFromWelcomeLeavesRunStateUnchanged() {
    fc::test::TestProgramDir dir;
    const QByteArray before = dir.read(QString::fromLatin1(fc::kRunStateFile));
    // Guards the comparison at the end, which would prove little if the file had been empty from
    // the start.
    QVERIFY(!before.isEmpty());
    {
        // The inner block destroys the window before the file is read again, so writes from close
        // and from destruction both count.
        FieldConsole w(1920, 1080, dir.dir(), services());
        w.show();
        QVERIFY(w.close());
    }
    QCOMPARE(dir.read(QString::fromLatin1(fc::kRunStateFile)), before);
}

void StartupTest::damagedStartFileLoggedAndWindowUsable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("damage"); // "missing", "folder" or the file's new contents
    // An empty text means that the row does not look at the log.
    QTest::addColumn<QString>("logged");    // a text of the error log's ERROR record
    QTest::addColumn<bool>("popup");
    const QByteArray missing("missing");
    const QByteArray folder("folder");
    QTest::newRow("preview missing") << "Data/latestMeasurement.txt" << missing << "latestMeasurement.txt"
                                     << true;
    QTest::newRow("preview unreadable")
        << "Data/latestMeasurement.txt" << folder << "latestMeasurement.txt" << true;
    QTest::newRow("run state missing")
        << "settings/measurementStats.txt" << missing << "measurementStats.txt" << false;
    QTest::newRow("run state unreadable")
        << "settings/measurementStats.txt" << folder << "measurementStats.txt" << false;
    QTest::newRow("style sheet missing")
        << "Style/fieldconsole.stylesheet" << missing << "fieldconsole.stylesheet" << false;
    // The test also removes settings.txt for the default.txt rows, so neither source is left.
    QTest::newRow("settings and defaults missing")
        << "Settings/default.txt" << missing << "default.txt" << true;
    // The part up to and including " = " finds the line to replace; the whole text then becomes
    // the new line.
    QTest::newRow("defaults with a bad number")
        << "Settings/default.txt" << QByteArray("serial_929_baudrate = 38k4")
        << "Settings/default.txt: key serial_929_baudrate: invalid literal "
           "for int() with base 10: '38k4'"
        << true;
    // The text inf is refused like any other text that is no number, and the log names both the
    // file and the key.
    QTest::newRow("defaults with a coefficient that is no finite number")
        << "Settings/default.txt" << QByteArray("C3 = inf")
        << "Settings/default.txt: key C3: could not convert string to float: 'inf'" << true;
    QTest::newRow("time zones missing") << "Settings/timezones.txt" << missing << "timezones.txt" << true;
    // Images is a folder, so the test handles it by name, before it looks at the damage value.
    QTest::newRow("pictures missing") << "Images" << folder << "" << false;
}

void StartupTest::damagedStartFileLoggedAndWindowUsable() {
    // Whatever file the window reads at start is missing or damaged: the failure is logged and ends
    // only its own step; CONNECT leads to a working main screen, and close writes what it owns.
    QFETCH(QString, file);
    QFETCH(QByteArray, damage);
    QFETCH(QString, logged);
    QFETCH(bool, popup);
    fc::test::TestProgramDir dir;
    const QString path = dir.path(file);
    if (file == QLatin1String("Settings/default.txt"))
        dir.remove(QStringLiteral("Settings/settings.txt")); // default.txt is then the only source
    // The whole picture folder goes, with its contents; this branch has to come first because the
    // row's damage value would match the next one.
    if (file == QLatin1String("Images")) {
        QVERIFY(QDir(path).removeRecursively());
    } else if (damage == "missing" || damage == "folder") {
        // For "folder" a directory then takes the file's name: the path exists but cannot be read
        // as a file.
        dir.remove(file);
        if (damage == "folder")
            QVERIFY(QDir().mkpath(path));
    } else {
        QByteArray bytes = dir.read(file);
        // For "C3 = inf" the key is "C3 = ": the position of " = " plus its three characters.
        const QByteArray key = damage.left(damage.indexOf(" = ") + 3);
        const int at = bytes.indexOf(key);
        // Without this check a key missing from the file would leave nothing to replace, and the
        // row would not test its damage.
        QVERIFY(at >= 0);
        // Replaces from the key up to the newline, which stays; a carriage return before it is
        // replaced along with the old value.
        bytes.replace(at, bytes.indexOf('\n', at) - at, damage);
        dir.write(file, bytes);
    }
    {
        FieldConsole w(1366, 768, dir.dir(), services());
        QVERIFY(w.connectBtn && w.connectBtn->isEnabled());
        QVERIFY(w.initStack);
        // Checked straight after construction, so a popup that the row expects must have been
        // raised by then, and a row with false allows none at all.
        QCOMPARE(!popups_.isEmpty(), popup);
        const QByteArray log = dir.read(QStringLiteral("errorLog.log"));
        if (!logged.isEmpty())
            QVERIFY2(log.contains("- ERROR: ") && log.contains(logged.toLatin1()), log.constData());
        QTest::mouseClick(w.connectBtn, Qt::LeftButton);
        QVERIFY(w.mainScreenBuilt);
        QVERIFY(w.dashStartRunBtn);
        // The main stack has a fourth page only when textTransfer() is true.
        QCOMPARE(w.mainStack->count(), fc::textTransfer() ? 4 : 3);
        w.show();
        QVERIFY(w.close());
    }
    // The preview file is written at close, empty when it could not be read, so the next start is
    // clean; the run state is written whole.
    if (damage != "folder") {
        // Rows with "folder" are left out, the pictures row among them, since its damage value is
        // the same.
        QVERIFY(QFileInfo(dir.path(QString::fromLatin1(fc::kPreviewFile))).isFile());
        QVERIFY(QFileInfo(dir.path(QString::fromLatin1(fc::kRunStateFile))).isFile());
        popups_.clear();
        FieldConsole again(1366, 768, dir.dir(), services());
        QVERIFY(again.connectBtn && again.connectBtn->isEnabled());
        // Only the two files that close writes must bring a start without popups; for the other
        // rows it is enough that CONNECT is there and enabled.
        if (file == QLatin1String(fc::kPreviewFile) || file == QLatin1String(fc::kRunStateFile))
            QVERIFY(popups_.isEmpty());
    }
}

void StartupTest::damagedSettingsStoreStillUsable() {
    // With neither settings file usable the store holds values every page can use, and no port.
    fc::test::TestProgramDir dir;
    dir.remove(QStringLiteral("Settings/settings.txt"));
    dir.remove(QStringLiteral("Settings/default.txt"));
    FieldConsole w(1920, 1080, dir.dir(), services());
    // The instance is shared by the whole process, so it is read only after the window above has
    // loaded this folder.
    const fc::Preferences& store = fc::Preferences::instance();
    QCOMPARE(store.text(QStringLiteral("serial_929_comport")), QStringLiteral("None"));
    QCOMPARE(store.integer(QStringLiteral("serial_929_baudrate")), 38400);
    QCOMPARE(store.text(QStringLiteral("rsb_longit")), QStringLiteral("+0"));
    QCOMPARE(store.text(QStringLiteral("coefficients")), QStringLiteral("0,0,0,0,0,0"));
    QCOMPARE(store.text(QStringLiteral("serialNo")), QStringLiteral("unknown"));
    QTest::mouseClick(w.connectBtn, Qt::LeftButton);
    QVERIFY(w.mainScreenBuilt);
}

void StartupTest::damagedSettingsFileToldOnceWithWhereItIsKept() {
    fc::test::TestProgramDir dir;
    QByteArray damaged = dir.read(QStringLiteral("Settings/default.txt"));
    // A valid value that differs from the default: it shows later whether the file was dropped as
    // a whole or only its bad line.
    damaged.replace("serial_929_comport = None", "serial_929_comport = /dev/ttyUSB3");
    // The carriage return in the pattern ties it to a value of exactly 0. The new text is no
    // number, which makes the file damaged.
    damaged.replace("C1 = 0\r", "C1 = 0.0o1\r");
    dir.write(QStringLiteral("Settings/settings.txt"), damaged);
    {
        FieldConsole w(1366, 768, dir.dir(), services());
        // Waits with the event loop running, as the message need not have arrived when the
        // constructor returns.
        QTRY_COMPARE(popups_.size(), 1);
        const std::optional<fc::DamagedSettings> kept = fc::Preferences::instance().damagedSettings();
        QVERIFY(kept);
        QVERIFY2(popups_.first().contains(QStringLiteral("default settings are in use")),
                 qPrintable(popups_.first()));
        // The message has to end with the path of the kept copy, written with the platform's
        // separators.
        QVERIFY2(popups_.first().endsWith(QDir::toNativeSeparators(kept->keptAs)),
                 qPrintable(popups_.first()));
        // The kept copy must match the damaged file byte for byte, so the operator's values can
        // still be recovered from it.
        QCOMPARE(dir.read(QStringLiteral("Settings/") + QFileInfo(kept->keptAs).fileName()), damaged);
        // The port is the default None and not the one from the damaged file: a single bad value
        // puts the whole file out of use.
        QCOMPARE(fc::Preferences::instance().text(QStringLiteral("serial_929_comport")),
                 QStringLiteral("None"));
    }
    // The next start runs on what was saved since (here nothing): no second popup.
    popups_.clear();
    FieldConsole again(1366, 768, dir.dir(), services());
    // Gives a queued popup the chance to arrive, so that the empty list below means something.
    QCoreApplication::processEvents();
    QVERIFY(!fc::Preferences::instance().damagedSettings());
    QVERIFY(popups_.isEmpty());
}

void StartupTest::firstShowGivenTheScreensWorkArea() {
    // Without a window manager nobody answers the maximise request: what the window is shown with
    // before it is maximised (its normal geometry) is what the operator gets.
    fc::test::TestProgramDir dir;
    // Filled inside the callback, because the window is out of reach once runWindow has returned.
    QRect normal;
    const int rc = fc::runWindow(dir.dir(), services(),
                                 [&](FieldConsole& w) {
                                     normal = w.normalGeometry();
                                     // Closing the window lets runWindow return, here with 0.
                                     w.close();
                                 },
                                 {});
    QCOMPARE(rc, 0);
    QCOMPARE(normal, QGuiApplication::primaryScreen()->availableGeometry());
}

void StartupTest::previewLineNotNumbersSkippedAndLogged() {
    fc::test::TestProgramDir dir;
    dir.write(QString::fromLatin1(fc::kPreviewFile), "1, 2\r\nGHI, DNI\r\n3, 4\r\n");
    FieldConsole w(1920, 1080, dir.dir(), services());
    QCOMPARE(w.latestGraphData, (fc::PreviewRows{{1, 2}, {3, 4}}));
    QVERIFY(w.connectBtn && w.connectBtn->isEnabled());
    QVERIFY(popups_.isEmpty());
    const QByteArray log = dir.read(QStringLiteral("errorLog.log"));
    QVERIFY2(log.contains("- WARNING: Line 2 of Data/latestMeasurement.txt does not read as numbers"),
             log.constData());
}

void StartupTest::previewWithOneRowEmptiedAtClose() {
    fc::test::TestProgramDir dir;
    dir.write(QString::fromLatin1(fc::kPreviewFile), "1.0, 2.0\r\n");
    {
        FieldConsole w(1920, 1080, dir.dir(), services());
        // The single row is read without trouble, so the empty file after closing does not come
        // from a failed read.
        QCOMPARE(w.latestGraphData.size(), 1);
        w.show();
        QVERIFY(w.close());
    }
    QCOMPARE(dir.read(QString::fromLatin1(fc::kPreviewFile)), QByteArray());
}

void StartupTest::stationStartupStepsLoadTheTable() {
    fc::test::TestProgramDir dir;
    // No window is built in this test, so the error log is pointed at the folder here, before the
    // steps run.
    fc::ErrorLog::configure(dir.path(QStringLiteral("errorLog.log")));
    dir.write(QStringLiteral("Data/ReferenceData/astm_standard.txt"), "300\t1\t2\r\n");
    // A leftover with the settings file's name and a suffix, which the steps have to delete.
    dir.write(QStringLiteral("Settings/settings.txt.AbC123"), "cut");
    // The steps run in list order, each with the same folder.
    for (const fc::StartupStep& step : fc::startupSteps())
        step(dir.dir());
    // Of the row 300, 1, 2 the first column is the wavelength, kept as the text it had in the
    // file.
    QCOMPARE(ASTM_Standards::wvlgthArray().texts(), QStringList{"300"});
    QVERIFY(!QFile::exists(dir.path(QStringLiteral("Settings/settings.txt.AbC123"))));
}

// Also creates the application object that the widgets need.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
