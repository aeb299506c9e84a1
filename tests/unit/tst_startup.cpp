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

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void welcomeScreen_connectEnabled();
    void interruptedRun_buildsMainScreenAtOnce();
    void closingFromWelcome_leavesRunStateUnchanged();

private:
    QStringList popups_;
};

void StartupTest::init() {
    popups_.clear();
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
    QVERIFY(!w.mainStack);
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
    dir.write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(running));
    FieldConsole w(1366, 768, dir.dir());
    QVERIFY(w.mainStack);
    QVERIFY(w.restartMeasurementsFlag);
    QVERIFY(!w.oneShotFlag);
    QCOMPARE(w.headerStatusLbl->text(),
             QStringLiteral("Scheduled measurements were interrupted at 03/04/2026 05:06 UTC"));
}

void StartupTest::closingFromWelcome_leavesRunStateUnchanged() {
    fc::test::TestProgramDir dir;
    const QByteArray before = dir.read(QString::fromLatin1(fc::kRunStateFile));
    QVERIFY(!before.isEmpty());
    {
        FieldConsole w(1920, 1080, dir.dir());
        w.show();
        QVERIFY(w.close());
    }
    QCOMPARE(dir.read(QString::fromLatin1(fc::kRunStateFile)), before);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
