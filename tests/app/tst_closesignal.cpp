// SIGTERM, SIGINT and SIGHUP close the running program as the user closing its window does: the
// process ends normally and the preview and run-state files are written. The program runs in a
// child process on a throw-away program directory.
#include "app/application.h"
#include "app/closesignals.h"
#include "app/fieldconsole.h"
#include "base/runstate.h"
#include "support/testprogramdir.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Tests the way from a signal to a closed window at two levels. The first test forks the whole
// program onto a prepared directory, waits on a pipe until its main screen is up, sends one signal
// and judges the exit status and the rewritten files. The second raises SIGTERM in its own process
// while a modal popup is open and no window is registered. The test main creates no application
// object, so the forks, which run first, start without one and the second test builds its own.
class CloseSignalTest : public QObject {
    Q_OBJECT
private slots:
    void signalClosesWindowAndWritesFiles_data();
    void signalClosesWindowAndWritesFiles();
    void signalBeforeWindowClosesStartupPopupThenWindow();
};

namespace {
// Waits for the child to end; kills it after `seconds`.
int waitForChild(pid_t child, int seconds) {
    int status = 0;
    // One round lasts about 50 ms, so `seconds` * 20 rounds make up the limit: 30 seconds are 600
    // rounds.
    for (int i = 0; i < seconds * 20; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        ::usleep(50'000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}
} // namespace

void CloseSignalTest::signalClosesWindowAndWritesFiles_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void CloseSignalTest::signalClosesWindowAndWritesFiles() {
    QFETCH(int, signalNumber);
    fc::test::TestProgramDir dir;
    fc::RunState old;
    old.datetime = QStringLiteral("01/01/2020 00:00");
    dir.write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(old));
    // Deliberately not in the form the close writes: a file left untouched would still read
    // "1,2.5" instead of "1.0, 2.5".
    dir.write(QString::fromLatin1(fc::kPreviewFile), "1,2.5\n3,4\n");

    // The child reports over this pipe that its window is up; a signal sent earlier would test the
    // start instead of the close.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        WindowServices services;
        services.popupObserver = [](const QString& m) { std::fprintf(stderr, "popup: %s\n", qPrintable(m)); };
        char name[] = "fieldconsole";
        char* argv[] = {name, nullptr};
        const int rc = fc::runApplication(1, argv, dir.dir(), services, [&](FieldConsole& w) {
            // Past the welcome screen, so the run state belongs to the close.
            w.connectBtn->click();
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
        });
        ::_exit(rc == 0 ? 0 : 3);
    }
    ::close(ready[1]);
    pollfd waitReady{ready[0], POLLIN, 0};
    const bool started = ::poll(&waitReady, 1, 30'000) == 1;
    char byte = 0;
    // A child that dies early closes the last write end: poll then returns 1 as well, but read
    // gives 0 bytes. This needs the parent's own write end closed, as done above.
    const bool gotByte = started && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!gotByte) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QFAIL("the program did not start");
    }

    QCOMPARE(::kill(child, signalNumber), 0);
    const int status = waitForChild(child, 30);
    QVERIFY2(status != -1, "the program did not end after the signal");
    QVERIFY2(WIFEXITED(status), "the program was killed by the signal instead of closing");
    QCOMPARE(WEXITSTATUS(status), 0);

    QCOMPARE(dir.read(QString::fromLatin1(fc::kPreviewFile)), QByteArray("1.0, 2.5\r\n3.0, 4.0\r\n"));
    const fc::RunState written = fc::parseRunState(dir.read(QString::fromLatin1(fc::kRunStateFile)));
    QVERIFY(!written.measurementInProgress);
    QVERIFY2(written.datetime != old.datetime, qPrintable(written.datetime));
    // Sixteen characters is the length of "01/01/2020 00:00".
    QCOMPARE(written.datetime.size(), 16);
}

void CloseSignalTest::signalBeforeWindowClosesStartupPopupThenWindow() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tst_closesignal";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    fc::CloseOnSignals routing;
    // A popup shown while the window is still being built.
    QDialog startupPopup;
    startupPopup.setModal(true);
    startupPopup.show();
    QCOMPARE(QApplication::activeModalWidget(), &startupPopup);

    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(routing.received(), 1);
    QVERIFY(!startupPopup.isVisible());

    QWidget window;
    window.show();
    routing.setWindow(&window);
    // No second signal is raised: the one received before the window existed has to reach it
    // through setWindow.
    QTRY_VERIFY(!window.isVisible());
}

QTEST_APPLESS_MAIN(CloseSignalTest)
#include "tst_closesignal.moc"
