// The main screen's frame: side menu shapes and selection, the Contact rule, the connection timer
// on entering the dashboard, the header clock and status line, the handlers' failure convention,
// the error popup over its backdrop, and what closing writes.
#include "app/fieldconsole.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "base/runstate.h"
#include "base/timing.h"
#include "dashboard/dashboardpage.h"
#include "logic/contact.h"
#include "support/fakeclock.h"
#include "support/testprogramdir.h"
#include "widgets/palette.h"
#include "widgets/stackedwidget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeLine>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {
// Counts the paints of a widget and its children.
struct PaintCounter : QObject {
    // findChildren searches the whole tree below the widget, so nested children are counted too.
    // Children created after this point are not.
    explicit PaintCounter(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint event and 0 for any other.
        count += event->type() == QEvent::Paint;
        // False passes the event on to its widget; true would swallow the paint.
        return false;
    }
    int count = 0;
};
} // namespace

// Each test starts on a fresh program directory from init() and usually gets its window from
// mainScreen(), which has already left the welcome screen. Tests that need another size, or the
// window before that step, build their own. Time comes from clock_ and error messages land in
// popups_, so results depend neither on the real time nor on somebody pressing a button.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hideMenuOnePressOneChange();
    void selectedEntryKeepsItsStyleInBothShapes();
    void contactPage_data();
    void contactPage();
    void contactPageChosenFromStoredLongitude();
    void contactWithoutBrowserShowsTheAddress_data();
    void contactWithoutBrowserShowsTheAddress();
    void badLongitudeReportedWithItsKeyAndMainScreenBuilt();
    void dashboardStartsPollOnlyWithPort_data();
    void dashboardStartsPollOnlyWithPort();
    void pollEveryStartTakesTheOneInterval();
    void clockFollowsTimeZoneButton();
    void failureLoggedAndPopupShown_data();
    void failureLoggedAndPopupShown();
    void errorPopupModalOverBackdrop_data();
    void errorPopupModalOverBackdrop();
    void headerLabelWorkerReports();
    void headerTextsLeaveShadowClean_data();
    void headerTextsLeaveShadowClean();
    void pagesLaidOutForTheWindow_data();
    void pagesLaidOutForTheWindow();
    void closeWritesPreviewAndRunState();
    void tabChainStopsOnlyWhereTheFocusShows();
    void closeWhileErrorPopupOpenClosesItAndWrites();

private:
    std::unique_ptr<fc::test::TestProgramDir> dir_;
    std::unique_ptr<FieldConsole> window_;
    QStringList popups_;
    // 14:05:09 UTC with a local offset of nine hours, so local time reads 23:05:09. Windows are
    // handed a pointer to this clock, and as a later member it is destructed before window_;
    // cleanup() therefore has to destroy the window first.
    fc::test::FakeClock clock_{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9), Qt::UTC), 9 * 3600};

    // The fake clock, and popups collected instead of shown.
    WindowServices services() {
        WindowServices s;
        s.device.clock = &clock_;
        s.popupObserver = [this](const QString& m) { popups_ << m; };
        return s;
    }
    // With an empty observer the real dialog opens and errorPopup() blocks. A test using this must
    // queue whatever closes the dialog before it calls errorPopup().
    WindowServices realPopups() {
        WindowServices s = services();
        s.popupObserver = {};
        return s;
    }
    FieldConsole& mainScreen() { return mainScreen(services()); }
    FieldConsole& mainScreen(const WindowServices& services);
};

void MainFrameTest::init() {
    popups_.clear();
    dir_ = std::make_unique<fc::test::TestProgramDir>();
}

void MainFrameTest::cleanup() {
    // The window works on the directory, so it has to go first.
    window_.reset();
    dir_.reset();
}

// Builds the window for a 1920x1080 screen, shows it at 1280x800 and clicks CONNECT to get past
// the welcome screen. The window is kept in window_, so the returned reference is valid until the
// next call or cleanup().
FieldConsole& MainFrameTest::mainScreen(const WindowServices& services) {
    window_ = std::make_unique<FieldConsole>(1920, 1080, dir_->dir(), services);
    window_->resize(1280, 800);
    window_->show();
    window_->connectBtn->click();
    return *window_;
}

// Each press must flip the shape exactly once: odd presses leave the menu collapsed, even ones
// open. A handler connected twice would flip it back within the same press and fail at the first
// one.
void MainFrameTest::hideMenuOnePressOneChange() {
    FieldConsole& w = mainScreen();
    QVERIFY(!w.menuCollapsed);
    for (int press = 1; press <= 10; ++press) {
        QTest::mouseClick(w.hideMenuBtn, Qt::LeftButton);
        const bool collapsed = press % 2 == 1;
        QCOMPARE(w.menuCollapsed, collapsed);
        QCOMPARE(w.dashboardMenuBtn->text().isEmpty(), collapsed);
        QCOMPARE(w.hideMenuBtn->text().isEmpty(), collapsed);
        QCOMPARE(w.menuHeadBtn->iconSize(), collapsed ? QSize(24, 24) : QSize(65, 25));
        QCOMPARE(w.dataMenuBtn->styleSheet().contains(QStringLiteral("max-width: 24px")), collapsed);
        QCOMPARE(w.dataMenuRow->styleSheet().contains(QStringLiteral("max-width: 60px")), collapsed);
    }
    QVERIFY(!w.menuCollapsed);
    // After ten presses the menu is open again, and the full texts, including their two leading
    // spaces, must have come back.
    QCOMPARE(w.dashboardMenuBtn->text(), QStringLiteral("  Dashboard"));
    QCOMPARE(w.contactMenuBtn->text(), QStringLiteral("  Contact"));
    QCOMPARE(w.hideMenuBtn->text(), QStringLiteral("  Hide Menu"));
    // The head button toggles the same way.
    QTest::mouseClick(w.menuHeadBtn, Qt::LeftButton);
    QVERIFY(w.menuCollapsed);
}

// The selection is visible only through the style sheets, and collapsing changes those as well. So
// the mark is looked for after a page change, after a collapse, and after a page change made while
// collapsed.
void MainFrameTest::selectedEntryKeepsItsStyleInBothShapes() {
    FieldConsole& w = mainScreen();
    const QString selectedMark = QStringLiteral("border-left: 4px solid white");
    QCOMPARE(w.btnSelected, QStringLiteral("Home"));
    QVERIFY(w.dashboardMenuRow->styleSheet().contains(selectedMark));
    QTest::mouseClick(w.dataMenuBtn, Qt::LeftButton);
    QCOMPARE(w.btnSelected, QStringLiteral("Data"));
    QCOMPARE(w.mainStack->currentIndex(), mainStackedWidget::dataPageIndex());
    QVERIFY(w.dataMenuRow->styleSheet().contains(selectedMark));
    QVERIFY(!w.dashboardMenuRow->styleSheet().contains(selectedMark));
    // Called directly and without a page change, so Data has to stay the marked entry.
    w.collapseMenu();
    QVERIFY(w.dataMenuRow->styleSheet().contains(selectedMark));
    QVERIFY(w.dataMenuBtn->styleSheet().contains(QStringLiteral("#0081E3")));
    QTest::mouseClick(w.settingsMenuBtn, Qt::LeftButton);
    QCOMPARE(w.mainStack->currentIndex(), mainStackedWidget::preferencesPageIndex());
    QVERIFY(w.settingsMenuRow->styleSheet().contains(selectedMark));
    QVERIFY(!w.dataMenuRow->styleSheet().contains(selectedMark));
}

// The limits belong to neither neighbour: above -180 and below -45 is Americas, above -45 and
// below 45 is Europe, and the rest is Asia. So -45.01 gives Americas, -44.99 gives Europe, but -45
// itself gives Asia, as do 45 and -180. A leading plus sign has to be accepted.
void MainFrameTest::contactPage_data() {
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("page");
    const QString americas = QString::fromLatin1(fc::kContactAmericas);
    const QString europe = QString::fromLatin1(fc::kContactEurope);
    const QString asia = QString::fromLatin1(fc::kContactAsia);
    QTest::newRow("-120.5 Americas") << "-120.5" << americas;
    QTest::newRow("-179.99 Americas") << "-179.99" << americas;
    QTest::newRow("-45.01 Americas") << "-45.01" << americas;
    QTest::newRow("-45 Asia") << "-45" << asia;
    QTest::newRow("-44.99 Europe") << "-44.99" << europe;
    QTest::newRow("+10 Europe") << "+10" << europe;
    QTest::newRow("+0 Europe") << "+0" << europe;
    QTest::newRow("44.99 Europe") << "44.99" << europe;
    QTest::newRow("45 Asia") << "45" << asia;
    QTest::newRow("+139.7 Asia") << "+139.7" << asia;
    QTest::newRow("-180 Asia") << "-180" << asia;
    QTest::newRow("-200 Asia") << "-200" << asia;
}

void MainFrameTest::contactPage() {
    QFETCH(QString, longitude);
    QTEST(fc::contactPageForText(longitude), "page");
}

void MainFrameTest::contactPageChosenFromStoredLongitude() {
    FieldConsole& w = mainScreen();
    // The installed settings place the station at -105.178.
    QCOMPARE(w.contactAddress, QString::fromLatin1(fc::kContactAmericas));
    // Text that is no number throws, the empty text included, rather than choosing a page. The
    // window turns this into an error report and a fallback page, which the bad longitude test
    // checks.
    QVERIFY_EXCEPTION_THROWN(fc::contactPageForText(QStringLiteral("abc")), fc::ValueError);
    QVERIFY_EXCEPTION_THROWN(fc::contactPageForText(QString()), fc::ValueError);
}

void MainFrameTest::contactWithoutBrowserShowsTheAddress_data() {
    QTest::addColumn<bool>("browserOpens");
    QTest::newRow("browser opens: no popup") << true;
    QTest::newRow("no browser: the address in a popup") << false;
}

void MainFrameTest::contactWithoutBrowserShowsTheAddress() {
    QFETCH(bool, browserOpens);
    WindowServices s = services();
    QStringList opened;
    // The return value says whether a browser took the address; on false the window has to show
    // the address itself.
    s.openInBrowser = [&](const QString& address) {
        opened << address;
        return browserOpens;
    };
    FieldConsole& w = mainScreen(s);
    // Drops whatever was reported while the window was being built, so that the counts below
    // belong to the click.
    popups_.clear();
    w.contactMenuBtn->click();
    const QString americas = QString::fromLatin1(fc::kContactAmericas);
    QCOMPARE(opened, QStringList{americas});
    if (browserOpens) {
        QVERIFY(popups_.isEmpty());
    } else {
        QCOMPARE(popups_.size(), 1);
        QVERIFY2(popups_.first().endsWith(americas), qPrintable(popups_.first()));
    }
}

void MainFrameTest::badLongitudeReportedWithItsKeyAndMainScreenBuilt() {
    QByteArray settings = dir_->read(QStringLiteral("Settings/settings.txt"));
    // replace() changes nothing when the text is not found, so this relies on the installed
    // settings holding exactly this line.
    settings.replace("rsb_longit = -105.178", "rsb_longit = abc");
    dir_->write(QStringLiteral("Settings/settings.txt"), settings);
    // With a measurement marked as in progress the constructor goes on to the main screen by
    // itself, which is why no CONNECT click follows.
    fc::RunState running;
    running.measurementInProgress = true;
    dir_->write(QString::fromLatin1(fc::kRunStateFile), fc::runStateBytes(running));

    {
        // Lives in an inner block so that it is fully destroyed before the search through the
        // remaining widgets.
        FieldConsole w(1920, 1080, dir_->dir(), services());
        QCOMPARE(popups_, QStringList{FieldConsole::kDefaultErrorMessage});
        QVERIFY(w.latestError.startsWith(QStringLiteral("ValueError, line ")));
        // Only the start and the end are compared, because the line number and file between them
        // change with the code. The key in the message tells the user which setting to correct.
        QVERIFY2(w.latestError.endsWith(QStringLiteral(
                     "key rsb_longit of the settings: could not convert string to float: 'abc'")),
                 qPrintable(w.latestError));
        const QByteArray log = dir_->read(QStringLiteral("errorLog.log"));
        QVERIFY(log.contains("- ERROR: ValueError, line "));
        // The station still runs: the main screen is built and the interrupted run restored.
        QVERIFY(w.mainScreenBuilt);
        QVERIFY(w.headerPanel);
        QCOMPARE(w.dashStartRunBtn->text(), QStringLiteral("STOP"));
        // A longitude that is no number falls to the rule's last case.
        QCOMPARE(w.contactAddress, QString::fromLatin1(fc::kContactAsia));
    }
    // Nothing of the main screen outlives the window.
    for (QWidget* widget : QApplication::allWidgets())
        QVERIFY2(widget->objectName() != QLatin1String("mainStack") &&
                     widget->objectName() != QLatin1String("sideMenu"),
                 qPrintable(widget->objectName()));
}

void MainFrameTest::dashboardStartsPollOnlyWithPort_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("polling");
    // A missing port is stored as the text "None", not as an empty value.
    QTest::newRow("no port") << "None" << false;
    QTest::newRow("COM3") << "COM3" << true;
}

void MainFrameTest::dashboardStartsPollOnlyWithPort() {
    QFETCH(QString, port);
    QFETCH(bool, polling);
    FieldConsole& w = mainScreen();
    // The timer is stopped first, so that an active one afterwards can only come from the click on
    // Dashboard.
    w.kx929ConnectionTimer->stop();
    fc::Preferences::instance().setValue(QStringLiteral("serial_929_comport"), port);
    QTest::mouseClick(w.dashboardMenuBtn, Qt::LeftButton);
    QCOMPARE(w.mainStack->currentIndex(), mainStackedWidget::kHomePage);
    QCOMPARE(w.kx929ConnectionTimer->isActive(), polling);
    if (polling)
        QCOMPARE(w.kx929ConnectionTimer->interval(), 7000);
}

void MainFrameTest::pollEveryStartTakesTheOneInterval() {
    // Every place that starts the poll reads the one interval: a test that shortens it shortens them all.
    WindowServices shortPoll = services();
    // 1234 ms differs from the usual 7000, so a start that used a fixed number would show. The
    // designated initializer leaves the other intervals at their defaults.
    shortPoll.device.intervals = {.connectionPoll = std::chrono::milliseconds(1234)};
    FieldConsole& w = mainScreen(shortPoll);
    fc::Preferences::instance().setValue(QStringLiteral("serial_929_comport"), QStringLiteral("COM3"));
    w.kx929ConnectionTimer->stop();
    QTest::mouseClick(w.dashboardMenuBtn, Qt::LeftButton);
    QCOMPARE(w.kx929ConnectionTimer->interval(), 1234);
    w.kx929ConnectionTimer->stop();
    // The second way to start the poll; the first was the click on Dashboard. The timer is stopped
    // in between so that each start is seen by itself.
    w.startPoll();
    QCOMPARE(w.kx929ConnectionTimer->interval(), 1234);
    w.kx929ConnectionTimer->stop();
    // The third way is a failure report during a scheduled run. The flag has to be set for this:
    // without a run in progress a failure does not restart the poll.
    w.measurementInProgressFlag = true;
    w.dashMeasIntvlToggle_CB->setChecked(true);
    w.updateHeaderLabel(QStringLiteral("failure"), true, QStringLiteral("detail"));
    QVERIFY(w.kx929ConnectionTimer->isActive());
    QCOMPARE(w.kx929ConnectionTimer->interval(), 1234);
}

// The text of the zone button decides which time is shown. Two seconds after 14:05:09 UTC the line
// reads 23:05:11 for "Local", nine hours ahead, and 14:05:11 again for "UTC".
void MainFrameTest::clockFollowsTimeZoneButton() {
    FieldConsole& w = mainScreen();
    QCOMPARE(w.utcTimeLbl->text(), QStringLiteral("UTC Time: 14:05:09"));
    QVERIFY(w.clockTimer->isActive());
    QCOMPARE(w.clockTimer->interval(), 1000);
    // Takes the place of the window's own button, so the zone can be set by its text alone,
    // without the effects of a click. The window is its parent and deletes it.
    auto* zone = new QPushButton(QStringLiteral("Local"), &w);
    w.dash_timezoneBtn1 = zone;
    clock_.advance(std::chrono::seconds(2));
    // Called by hand, because advancing the fake clock does not make the one-second timer fire.
    w.updateClock();
    QCOMPARE(w.utcTimeLbl->text(), QStringLiteral("Local Time: 23:05:11"));
    zone->setText(QStringLiteral("UTC"));
    w.updateClock();
    QCOMPARE(w.utcTimeLbl->text(), QStringLiteral("UTC Time: 14:05:11"));
}

// Both kinds of exception are reported as type name, line, file and message. The patterns accept
// any line number but want this test's file, so the report must name the place of the failing
// handler and not that of the code that catches it. A standard exception appears without its
// namespace.
void MainFrameTest::failureLoggedAndPopupShown_data() {
    QTest::addColumn<bool>("ownFailure");
    QTest::addColumn<QString>("textPattern");
    QTest::newRow("program failure") << true << R"(FileError, line \d+, in tst_mainframe\.cpp, no such file)";
    QTest::newRow("foreign exception")
        << false << R"(runtime_error, line \d+, in tst_mainframe\.cpp, broken)";
}

void MainFrameTest::failureLoggedAndPopupShown() {
    QFETCH(bool, ownFailure);
    QFETCH(QString, textPattern);
    FieldConsole w(1920, 1080, dir_->dir(), services());
    // guarded() has to catch both kinds and answer false; an exception that got out of it would
    // end this test instead of reaching the checks.
    const bool ok = w.guarded([&] {
        if (ownFailure)
            throw fc::FileError(QStringLiteral("no such file"));
        throw std::runtime_error("broken");
    });
    QVERIFY(!ok);
    QVERIFY2(QRegularExpression(QStringLiteral("^") + textPattern + QStringLiteral("$"))
                 .match(w.latestError)
                 .hasMatch(),
             qPrintable(w.latestError));
    QCOMPARE(popups_, QStringList{FieldConsole::kDefaultErrorMessage});
    // The error log sits in the program directory, one record per line.
    QCOMPARE(fc::ErrorLog::filePath(), dir_->root() + QStringLiteral("/errorLog.log"));
    const QList<QByteArray> lines = dir_->read(QStringLiteral("errorLog.log")).split('\n');
    QVERIFY(lines.size() >= 2);
    // The log ends with a line break, so split() leaves an empty last part: "a\nb\n" gives three
    // parts, and the last record "b" is at index 3 - 2 = 1. That is also why at least two parts
    // are required first.
    const QString last = QString::fromUtf8(lines[lines.size() - 2]).trimmed();
    const QRegularExpression record(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d (AM|PM) - ERROR: )") +
                                    textPattern + QStringLiteral("$"));
    QVERIFY2(record.match(last).hasMatch(), qPrintable(last));
}

void MainFrameTest::errorPopupModalOverBackdrop_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("OK") << "errorPopupOk";
    QTest::newRow("Cancel") << "errorPopupCancel";
    QTest::newRow("Escape") << "Escape";
}

void MainFrameTest::errorPopupModalOverBackdrop() {
    QFETCH(QString, button);
    FieldConsole w(1920, 1080, dir_->dir(), realPopups());
    w.show();
    bool checked = false;
    // Queued before errorPopup() is called, because that call blocks; the timer then fires inside
    // the popup's own event loop, when the dialog is already the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.errorPopupOpen());
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("errorPopupMessage"))->text(),
                 QStringLiteral("details"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("errorPopupTitle"))->text(),
                 QStringLiteral("Oops..."));
        QWidget* backdrop = w.findChild<QWidget*>(QStringLiteral("popupBackdrop"));
        QVERIFY(backdrop && backdrop->isVisible());
        // Window opacity has an effect on top-level windows only, so the backdrop must be a window
        // of its own.
        QVERIFY(backdrop->isWindow());
        QCOMPARE(backdrop->windowOpacity(), 0.6);
        QVERIFY(backdrop->styleSheet().contains(QStringLiteral("#8CBFD6")));
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("errorPopupCancel"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(!cancel->icon().isNull());
        // A check that fails above returns from the lambda only. The flag shows the test body that
        // the lambda got through its checks.
        checked = true;
        if (button == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    w.errorPopup(QStringLiteral("details")); // blocks until a button closes it
    QVERIFY(checked);
    QVERIFY(!w.errorPopupOpen());
    // The backdrop need not be gone the moment errorPopup() returns, so the event loop gets time
    // to delete it.
    QTRY_VERIFY(!w.findChild<QWidget*>(QStringLiteral("popupBackdrop")));
}

// Takes the window through the reports of a run in order: a plain status text, a failure that
// arrives after the run has stopped, then three failures of a running one. The second argument
// marks a failure. The steps build on each other's flags, so their order matters.
void MainFrameTest::headerLabelWorkerReports() {
    FieldConsole& w = mainScreen();
    w.updateHeaderLabel(QStringLiteral("Measuring spectrum 1 of 4"), false, QString());
    QCOMPARE(w.headerStatusLbl->text(), QStringLiteral("Measuring spectrum 1 of 4"));

    w.dashMeasIntvlToggle_CB->setChecked(true);
    w.kx929ConnectionTimer->stop();
    // Set by hand to see that a failure clears it; the check follows after the last failure.
    w.commInProgressFlag = true;
    QVERIFY(!w.statGBInst1MeasLink->isEnabled());
    // A failure of a stopped run does not start it again.
    w.updateHeaderLabel(QStringLiteral("late failure"), true, QStringLiteral("detail"));
    QVERIFY(!w.measurementInProgressFlag);
    QVERIFY(!w.kx929ConnectionTimer->isActive());
    w.measurementInProgressFlag = true; // a scheduled run

    // The header shows one general text for each failure, while the link must remember the latest
    // message.
    for (const char* text : {"first failure", "second failure", "third failure"})
        w.updateHeaderLabel(QString::fromLatin1(text), true, QStringLiteral("detail"));
    QCOMPARE(w.headerStatusLbl->text(), QStringLiteral("An error occurred during the measurement."));
    QCOMPARE(w.statGBInst1MeasLbl->text(), QStringLiteral("Error"));
    // The error dot is the size of every other status dot.
    const QPixmap dot = w.dashboardPage->statGBInst1Dot->pixmap(Qt::ReturnByValue);
    QVERIFY(!dot.isNull());
    QCOMPARE(dot.size(), QSize(16, 16));
    QCOMPARE(w.statGBInst1MeasLink->text(), QStringLiteral("more info"));
    QVERIFY(w.statGBInst1MeasLink->isEnabled());
    QVERIFY(w.measurementInProgressFlag);
    QVERIFY(w.kx929ConnectionTimer->isActive());
    QCOMPARE(w.kx929ConnectionTimer->interval(), 7000);
    QVERIFY(!w.commInProgressFlag);

    // A failure during a run opens no popup by itself; its message appears when the user presses
    // the link.
    QVERIFY(popups_.isEmpty());
    QTest::mouseClick(w.statGBInst1MeasLink, Qt::LeftButton);
    // Exactly one popup with the last message. If each failure had added another handler to the
    // link, this single click would have shown three.
    QCOMPARE(popups_, QStringList{QStringLiteral("third failure")});
}

void MainFrameTest::headerTextsLeaveShadowClean_data() {
    QTest::addColumn<bool>("duringFade");
    QTest::addColumn<bool>("clockZone");
    QTest::newRow("status line, page still fading in") << true << false;
    QTest::newRow("status line, page settled") << false << false;
    QTest::newRow("clock zone switch, page still fading in") << true << true;
    QTest::newRow("clock zone switch, page settled") << false << true;
}

void MainFrameTest::headerTextsLeaveShadowClean() {
    // What the screen shows after the header's texts have changed must be what a fresh paint of the
    // window shows: the header's shadow falls on the page below and must not darken there.
    QFETCH(bool, duringFade);
    QFETCH(bool, clockZone);
    FieldConsole& w = mainScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (duringFade) {
        // The first texts arrive while the dashboard still fades in; the fade is held there.
        w.homePageInit();
        // Pausing the timeline keeps the fade widget alive over the page; otherwise the fade could
        // finish before the texts are changed.
        w.mainStack->fader_widget->timeline->setPaused(true);
    } else {
        QTRY_VERIFY(!w.mainStack->fader_widget);
    }
    PaintCounter headerPaints(w.headerPanel);
    // Makes one change and waits until the header has really been painted. Without the wait
    // several changes could merge into a single paint, and darkening that builds up from paint to
    // paint would not show.
    const auto change = [&](const std::function<void()>& makeChange) {
        const int before = headerPaints.count;
        makeChange();
        QTRY_VERIFY(headerPaints.count > before);
    };
    // A shadow drawn over itself gets darker with each paint, so the changes are repeated: 4
    // rounds of 4 texts make 16 changes, or 4 switches of the zone.
    for (int round = 0; round < 4; ++round) {
        if (clockZone) {
            change([&] {
                w.dash_timezoneBtn1->click();
                w.updateClock(); // as its timer does
            });
        } else {
            for (const char* text : {"Measuring spectrum 1 of 4", "Hello and welcome, you are ready to go!",
                                     "Done", "An error occurred during the measurement."})
                change([&] { w.setHeaderStatus(QString::fromLatin1(text)); });
        }
    }
    // Confirms that the test still is in the state its row names: the fade held to the end, or no
    // fade at all.
    QCOMPARE(bool(w.mainStack->fader_widget), duringFade);
    // grabWindow() reads what has built up on the screen, whereas grab() has the widgets painted
    // anew. Both are converted to the same format without alpha, so that pixel values can be
    // compared directly.
    const QImage shown = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), fresh.size());
    const QRect header(w.headerPanel->mapTo(&w, QPoint(0, 0)), w.headerPanel->size());
    // The strip runs from 12 pixels left of the header to its right edge. bottom() is the header's
    // last row, so starting 4 above it with a height of 16 covers the header's last 5 rows and 11
    // rows of the page below.
    const QRect below(header.left() - 12, header.bottom() - 4, header.width() + 12, 16);
    int differing = 0;
    for (int y = below.top(); y <= below.bottom(); ++y)
        for (int x = below.left(); x <= below.right(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y);
    QCOMPARE(differing, 0);
}

void MainFrameTest::pagesLaidOutForTheWindow_data() {
    QTest::addColumn<QSize>("screen");
    for (const QSize size : {QSize(1024, 768), QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void MainFrameTest::pagesLaidOutForTheWindow() {
    // Each page is as wide as the page area when it can be, scrolls where it cannot shrink further,
    // and shows a scroll bar wherever it runs past the window.
    QFETCH(QSize, screen);
    // Built here and not by mainScreen(), which fixes the screen at 1920x1080 and the window at
    // 1280x800; this test needs both to be the size of the row.
    window_ = std::make_unique<FieldConsole>(screen.width(), screen.height(), dir_->dir(), services());
    FieldConsole& w = *window_;
    w.resize(screen);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.connectBtn->click();
    auto* area = w.findChild<QScrollArea*>(QStringLiteral("pageArea"));
    QVERIFY(area);
    for (QPushButton* entry : {w.dataMenuBtn, w.settingsMenuBtn, w.dashboardMenuBtn}) {
        QTest::mouseClick(entry, Qt::LeftButton);
        QWidget* page = w.mainStack->currentWidget();
        // The larger of the layout's hint and the explicit minimum, taken for each direction:
        // 900x600 and 1000x500 give 1000x600.
        const QSize needed = page->minimumSizeHint().expandedTo(page->minimumSize());
        // Reads all sizes afresh on each call, because QTRY_VERIFY2 repeats it while the layout
        // settles.
        const auto laidOut = [&] {
            const QSize view = area->viewport()->size();
            // A page needing 900 pixels in a view of 1000 must be stretched to 1000; one needing
            // 1100 cannot fit, so the horizontal bar has to show.
            const bool wideEnough = needed.width() <= view.width() ? w.mainStack->width() == view.width()
                                                                   : area->horizontalScrollBar()->isVisible();
            const bool tallShown =
                w.mainStack->height() <= view.height() || area->verticalScrollBar()->isVisible();
            // A scroll area of the page itself shows its bars wherever its contents run past it.
            bool pageScrollsShown = true;
            // Looks at scroll areas directly below the page, not at deeper ones. Each of them must
            // have a widget set, since its size is read without a check.
            for (const QScrollArea* inner :
                 page->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) {
                const QSize content = inner->widget()->size();
                const QSize innerView = inner->viewport()->size();
                pageScrollsShown =
                    pageScrollsShown &&
                    (content.width() <= innerView.width() || inner->horizontalScrollBar()->isVisible()) &&
                    (content.height() <= innerView.height() || inner->verticalScrollBar()->isVisible());
            }
            return wideEnough && tallShown && pageScrollsShown && page->width() == w.mainStack->width();
        };
        QTRY_VERIFY2(laidOut(), qPrintable(QStringLiteral("%1: page %2x%3 (needs %4) in a view of %5x%6")
                                               .arg(page->objectName())
                                               .arg(w.mainStack->width())
                                               .arg(w.mainStack->height())
                                               .arg(needed.width())
                                               .arg(area->viewport()->width())
                                               .arg(area->viewport()->height())));
        // No field is squeezed below its text: where the row cannot give it room, the page scrolls.
        for (const QLineEdit* field : page->findChildren<QLineEdit*>()) {
            // isVisibleTo() leaves out fields hidden within the page but still counts those that
            // are merely scrolled out of view.
            if (!field->isVisibleTo(page) || field->text().isEmpty())
                continue;
            const int textWidth = field->fontMetrics().horizontalAdvance(field->text());
            // Asks for 4 pixels more than the bare text: a text 60 pixels wide needs 64 inside the
            // field's frame.
            QVERIFY2(field->contentsRect().width() >= textWidth + 4,
                     qPrintable(QStringLiteral("%1 '%2': %3 px for %4 px of text")
                                    .arg(field->objectName(), field->text())
                                    .arg(field->contentsRect().width())
                                    .arg(textWidth)));
        }
    }
}

void MainFrameTest::tabChainStopsOnlyWhereTheFocusShows() {
    // Before: Tab stopped on the scroll areas around the pages (seemingly in the side menu) and on
    // controls that draw no focus at all (the hemisphere choices, the information icon), and
    // CONNECT's focus could hardly be seen.
    window_ = std::make_unique<FieldConsole>(1366, 768, dir_->dir(), services());
    FieldConsole& w = *window_;
    w.resize(1366, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Counts the pixels that have exactly the focus colour; blended edge pixels do not count.
    const auto orangePixels = [](QWidget* widget) {
        const QImage image = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(QStringLiteral(FC_FOCUS));
        return count;
    };
    // CONNECT may have the focus from the start. Taking it away gives a count of zero to compare
    // with, so that the colour seen later is due to the focus.
    w.connectBtn->clearFocus();
    QCOMPARE(orangePixels(w.connectBtn), 0);
    w.connectBtn->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.connectBtn->hasFocus());
    // For a button 200 pixels wide more than 400 pixels are required. A one-pixel line along the
    // top and bottom edges would give at most 400, so the ring has to be thicker or closed at the
    // sides.
    QVERIFY2(orangePixels(w.connectBtn) > 2 * w.connectBtn->width(), "no focus ring on CONNECT");

    w.connectBtn->click();
    QVERIFY(w.mainScreenBuilt);
    w.dashMeasIntvlToggle_CB->setChecked(true);
    // Presses Tab from stop to stop, remembers the first and ends when the focus returns to it. If
    // the chain never gets back there, for example because it circles among later stops, the loop
    // gives up after 60 steps and fails. A failed check leaves this lambda only, so the next page
    // is still walked.
    const auto walk = [&](const char* page) {
        QWidget* first = nullptr;
        for (int step = 0; step < 60; ++step) {
            // The key goes to the widget that has the focus, or to the window when none has it
            // yet.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab);
            QWidget* stop = QApplication::focusWidget();
            QVERIFY2(stop, page);
            if (stop == first)
                return;
            if (!first)
                first = stop;
            const QString name = QStringLiteral("%1: %2 '%3'")
                                     .arg(QLatin1String(page), QLatin1String(stop->metaObject()->className()),
                                          stop->property("text").toString());
            QVERIFY2(stop->isVisible(), qPrintable(name));
            QVERIFY2(!qobject_cast<QAbstractScrollArea*>(stop), qPrintable(name));
            // A text field shows its cursor; every other stop draws a focus ring.
            if (!qobject_cast<QLineEdit*>(stop))
                QVERIFY2(stop->styleSheet().contains(QLatin1String(":focus")), qPrintable(name));
        }
        QFAIL("the Tab chain does not come round");
    };
    walk("dashboard");
    w.settingsPageInit();
    QTRY_COMPARE(w.mainStack->currentIndex(), int(mainStackedWidget::preferencesPageIndex()));
    walk("settings");
}

void MainFrameTest::closeWritesPreviewAndRunState() {
    dir_->write(QString::fromLatin1(fc::kPreviewFile), "1,2\n3,4\n");
    FieldConsole& w = mainScreen();
    // The preview file is read when the window is built; the rows kept in memory are what the
    // close writes back.
    QCOMPARE(w.latestGraphData, (fc::PreviewRows{{1, 2}, {3, 4}}));
    QVERIFY(w.close());
    QVERIFY(!w.clockTimer->isActive());
    // The rewritten file differs from the input in form: whole numbers gain a decimal, a space
    // follows the comma and lines end in CR LF. A close that wrote nothing would leave "1,2".
    QCOMPARE(dir_->read(QString::fromLatin1(fc::kPreviewFile)), QByteArray("1.0, 2.0\r\n3.0, 4.0\r\n"));
    const fc::RunState state = fc::parseRunState(dir_->read(QString::fromLatin1(fc::kRunStateFile)));
    QVERIFY(!state.measurementInProgress);
    // The fake clock's 14:05:09 on 7 March, written month first, in UTC and without the seconds;
    // local time would have given 23:05.
    QCOMPARE(state.datetime, QStringLiteral("03/07/2026 14:05"));
}

void MainFrameTest::closeWhileErrorPopupOpenClosesItAndWrites() {
    FieldConsole& w = mainScreen(realPopups());
    // Removed so that the file read at the end can only have been written after this point.
    dir_->remove(QString::fromLatin1(fc::kRunStateFile));
    bool closed = false;
    // The close arrives from the event loop while the popup blocks, as a shutdown signal would.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(w.errorPopupOpen());
        closed = w.close();
    });
    // Returns only once the popup has gone. Nothing here presses a button, so it is the queued
    // close() that must end the popup.
    w.errorPopup();
    QVERIFY(closed);
    QVERIFY(!w.errorPopupOpen());
    QVERIFY(!w.isVisible());
    QCOMPARE(fc::parseRunState(dir_->read(QString::fromLatin1(fc::kRunStateFile))).datetime,
             QStringLiteral("03/07/2026 14:05"));
}

QTEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
