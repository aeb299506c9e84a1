// Start-up paths of the window: the welcome screen with CONNECT, an interrupted run building the
// main screen at once, and what closing writes.
#include "app/fieldconsole.h"
#include "app/preferences.h"
#include "app/runstate.h"
#include "app/stackedwidget.h"
#include "buildconfig.h"
#include "support/testprogramdir.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Each test makes its own program directory, prepares files in it and then constructs the window
// on it. The directory is declared before the window, so it is destroyed after it and is still
// there while the window shuts down.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void welcomeScreen_connectEnabled();
    void interruptedRun_buildsMainScreenAtOnce();
    void closingFromWelcome_leavesRunStateUnchanged();
    void missingStyleSheet_leavesWindowEmptyAndFilesAlone();
    void previewLine_notNumbers_skippedAndLogged();
    void previewWithOneRow_emptiedAtClose();

private:
    // Messages of popups since init(). The tests check that it stays empty, so an unexpected popup
    // fails them.
    QStringList popups_;
};

void StartupTest::init() {
    popups_.clear();
    // The observer is static and the lambda holds this, so it has to be taken out again in
    // cleanup().
    FieldConsole::setPopupObserver([this](const QString& m) { popups_ << m; });
}

void StartupTest::cleanup() {
    FieldConsole::setPopupObserver({});
}

void StartupTest::welcomeScreen_connectEnabled() {
    fc::test::TestProgramDir dir;
    FieldConsole w(1920, 1080, dir.dir());
    QVERIFY(w.connectBtn);
    QVERIFY(w.connectBtn->isEnabled());
    // The main screen does not exist until CONNECT is clicked; the click below builds it and lands
    // on page 0.
    QVERIFY(!w.mainStack);
    // The title depends on a build constant, so the expected text is chosen the same way and the
    // test fits both builds.
    QCOMPARE(w.windowTitle(),
             fc::kTextTransfer ? QStringLiteral("ZENTHA Software") : QStringLiteral("Veyra - 1.0.1"));
    QTest::mouseClick(w.connectBtn, Qt::LeftButton);
    QVERIFY(w.mainStack);
    QCOMPARE(w.mainStack->currentIndex(), 0);
    QVERIFY(popups_.isEmpty());
}

void StartupTest::interruptedRun_buildsMainScreenAtOnce() {
    fc::test::TestProgramDir dir;
    fc::RunState running;
    running.measurementInProgress = true;
    running.startTime = QStringLiteral("06:00");
    running.datetime = QStringLiteral("03/04/2026 05:06");
    // Has to be written before the window is constructed, because the constructor already decides
    // from it which screen to build.
    dir.write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(running));
    FieldConsole w(1366, 768, dir.dir());
    QVERIFY(w.mainStack);
    QVERIFY(w.restartMeasurementsFlag);
    // The interrupted run was a scheduled one, so the window must not take it for a single
    // measurement.
    QVERIFY(!w.oneShotFlag);
    QCOMPARE(w.headerStatusLbl->text(),
             QStringLiteral("Scheduled measurements were interrupted at 03/04/2026 05:06 UTC"));
    QVERIFY(!w.connectBtn); // the welcome screen was passed over
    QVERIFY(popups_.isEmpty());
}

void StartupTest::closingFromWelcome_leavesRunStateUnchanged() {
    fc::test::TestProgramDir dir;
    const QByteArray before = dir.read(QString::fromLatin1(fc::kRunStateFile));
    // Without this check two empty reads would compare equal at the end and prove nothing.
    QVERIFY(!before.isEmpty());
    {
        // The inner scope destroys the window before the file is read again, so writes from
        // closing and from the destructor would both be noticed.
        FieldConsole w(1920, 1080, dir.dir());
        w.show();
        QVERIFY(w.close());
    }
    QCOMPARE(dir.read(QString::fromLatin1(fc::kRunStateFile)), before);
}

void StartupTest::missingStyleSheet_leavesWindowEmptyAndFilesAlone() {
    fc::test::TestProgramDir dir;
    // Removed before the window is constructed, so that the constructor itself meets the missing
    // file.
    dir.remove(QStringLiteral("Style/fieldconsole.stylesheet"));
    const QByteArray preview = dir.read(QString::fromLatin1(fc::kPreviewFile));
    const QByteArray runState = dir.read(QString::fromLatin1(fc::kRunStateFile));
    {
        FieldConsole w(1920, 1080, dir.dir());
        QVERIFY(!w.connectBtn); // the window opens empty
        QVERIFY(!w.initStack);
        QVERIFY(popups_.isEmpty()); // reported on the standard output only
        w.show();
        QVERIFY(w.close());
    }
    // A preview file that was never read is not overwritten with nothing.
    QCOMPARE(dir.read(QString::fromLatin1(fc::kPreviewFile)), preview);
    QCOMPARE(dir.read(QString::fromLatin1(fc::kRunStateFile)), runState);
}

void StartupTest::previewLine_notNumbers_skippedAndLogged() {
    fc::test::TestProgramDir dir;
    dir.write(QString::fromLatin1(fc::kPreviewFile), "1, 2\r\nGHI, DNI\r\n3, 4\r\n");
    FieldConsole w(1920, 1080, dir.dir());
    // The unreadable middle line is left out, and the rows around it keep their order.
    QCOMPARE(w.latestGraphData, (fc::PreviewRows{{1, 2}, {3, 4}}));
    QVERIFY(w.connectBtn && w.connectBtn->isEnabled());
    QVERIFY(popups_.isEmpty());
    const QByteArray log = dir.read(QStringLiteral("errorLog.log"));
    QVERIFY2(log.contains("- WARNING: Line 2 of Data/latestMeasurement.txt does not read as numbers"),
             log.constData());
}

void StartupTest::previewWithOneRow_emptiedAtClose() {
    fc::test::TestProgramDir dir;
    dir.write(QString::fromLatin1(fc::kPreviewFile), "1.0, 2.0\r\n");
    {
        FieldConsole w(1920, 1080, dir.dir());
        QCOMPARE(w.latestGraphData.size(), 1);
        w.show();
        QVERIFY(w.close());
    }
    // The single row was loaded, yet closing leaves an empty file. In
    // missingStyleSheet_leavesWindowEmptyAndFilesAlone the file was not loaded and has to keep its
    // content.
    QCOMPARE(dir.read(QString::fromLatin1(fc::kPreviewFile)), QByteArray());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
