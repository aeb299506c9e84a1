// The connection monitor driven by scripted instrument replies: recognition, the band's GPS mode,
// location and clock, and the cases that must not leave the station stuck.
#include "app/fieldconsole.h"
#include "base/clock.h"
#include "base/dialect.h"
#include "base/preferences.h"
#include "dashboard/dashboardpage.h"
#include "instrument/portaccess.h"
#include "settings/settingspage.h"
#include "support/scriptedwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using fc::test::ScriptedStationLink;

// Drives the main window over a scripted link and checks how a status poll turns instrument
// replies into labels, flags, saved settings and further commands. A test calls start(), usually
// waits until the KX-929 is recognised, edits link_->replies and then calls commStatusUpdate()
// itself instead of waiting for the poll timer. Results are read from the widgets and flags, from
// the command list link_->sent and from the settings file. Tests that need the band row to read
// Connected poll twice: the first poll checks mode, location and clock and sets rsbConnectedFlag,
// the second updates the label.
class MonitorTest : public QObject, fc::test::ScriptedWindowFixture {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void noPortNoCommand();
    void recognitionReadsAndSaves();
    void typeReplies_data();
    void typeReplies();
    void silentDuringRunKeepsRecognition();
    void failedCoefficientsRetryAtNextPoll();
    void unreadableCoefficientIsAFailedRead();
    void bandGpsLocationClock_data();
    void bandGpsLocationClock();
    void gpsAdoptsBandLocation();
    void clockWritesStopAfterThree();
    void unknownGpsModeRestartsPoll();
    void bandFailureAndSaveRecheck();
    void onePopupAtATimePollAfterIt();
    void bandClockCheckedDaily();
    void restoredBandRunGoesOnWithoutBand();
    void badLatitudeUnderGpsDoesNotBlockBand();
    void portAbsentAtStartHeaderNamesIt();
    void lostPortIsLostForBothRows_data();
    void lostPortIsLostForBothRows();
    void tickingRunWithRsbSaysTheBandCheckIsOnItsWay();

private:
    void start(const QByteArray& port = "ttySIM");
};

// Qt Test runs this before each test function and each data row. The defaults make a band check
// pass without any write: GPS mode 0, the location held in the settings, and a band clock at
// 12:00:01 against a station clock of 12:00:00.
void MonitorTest::init() {
    setUpWindow(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    replies_["#GPM"] = ScriptedStationLink::ok("0,1");
    replies_["#LO"] = ScriptedStationLink::ok("-105.178,+39.742");
    replies_["#TM"] = ScriptedStationLink::ok("2026,03,10,12,00,01");
}

void MonitorTest::cleanup() {
    tearDownWindow();
}

// The settings go to disk before the window opens, so the port is already configured at its first
// poll. link_ can be used only after openWindow(). Recognition is still ahead on return, which
// lets a test change a reply right after this call and still affect the first poll.
void MonitorTest::start(const QByteArray& port) {
    writeSettings(settingsWithPort(port));
    openWindow();
    QVERIFY(link_);
}

// With the port set to None the monitor stays idle: no command goes out, the dashboard row stays
// empty, and neither the run button nor the poll timer is enabled.
void MonitorTest::noPortNoCommand() {
    start("None");
    // Settling first gives a late command the time to show up, so the empty list below means that
    // nothing was sent at all.
    QVERIFY(link_->settle());
    QVERIFY(link_->sent.isEmpty());
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QString());
    QCOMPARE(w_->settingsPage->kx929CommStatusLE->text(), QStringLiteral("Updating"));
    QVERIFY(!w_->dashStartRunBtn->isEnabled());
    QVERIFY(!w_->kx929ConnectionTimer->isActive());
}

// Follows one full recognition from the type query to the stored coefficients, checking the page,
// the preferences and the file, since a later start reads what was saved here.
void MonitorTest::recognitionReadsAndSaves() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    // The order is part of the check: type, serial number, firmware, then coefficients. The serial
    // number command depends on the build, SER with text transfer and ID without.
    QCOMPARE(link_->sent, (QStringList{"ST", fc::textTransfer() ? "SER" : "ID", "FV", "COEFFICIENTS"}));
    QCOMPARE(w_->settingsPage->kx929CommStatusLE->text(), QStringLiteral("Connected"));
    QCOMPARE(w_->settingsPage->set_T1G1_instModelLE->text(), QStringLiteral("KX-929"));
    QCOMPARE(w_->settingsPage->set_T1G1_instSerialLE->text(), QStringLiteral("SN0042"));
    QCOMPARE(fc::Preferences::instance().text("serialNo"), QStringLiteral("SN0042"));
    QCOMPARE(fc::Preferences::instance().text("firmwareV"), QStringLiteral("2.1.7"));
    QCOMPARE(w_->coefficients, QStringLiteral("300.5,1.25,0.001,-1e-06,0,0"));
    // The file keeps the coefficients twice, as one joined line and as single keys such as C3, and
    // both must carry the same text, -1e-06 included. Lines end in CRLF.
    QVERIFY(dir_->read("Settings/settings.txt").contains("coefficients = 300.5,1.25,0.001,-1e-06,0,0\r\n"));
    QVERIFY(dir_->read("Settings/settings.txt").contains("C3 = -1e-06\r\n"));
    QVERIFY(w_->kx929Connected);
    QVERIFY(!w_->commInProgressFlag);
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    // Later polls do not recognise again.
    w_->commStatusUpdate();
    QVERIFY(link_->settle());
    QCOMPARE(link_->sent.count("COEFFICIENTS"), 1);
}

// One row per kind of answer to ST. The dashboard and settings texts are separate columns because
// they can differ: after ERR the dashboard reports the error while the settings page keeps its
// earlier text.
void MonitorTest::typeReplies_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("dashText");
    QTest::addColumn<QString>("settingsText");
    QTest::addColumn<bool>("connected");
    QTest::newRow("silent") << true << ""
                            << "Not Connected"
                            << "Not Connected" << false;
    QTest::newRow("ERR leaves settings text") << false << "ERR"
                                              << "Communication Error"
                                              << "Connected" << false;
    QTest::newRow("other model") << false << "KX-930"
                                 << "Communication Error"
                                 << "Communication Error" << false;
    QTest::newRow("good") << false << "KX-929"
                          << "Connected"
                          << "Connected" << true;
}

void MonitorTest::typeReplies() {
    QFETCH(bool, error);
    QFETCH(QString, reply);
    QFETCH(QString, dashText);
    QFETCH(QString, settingsText);
    QFETCH(bool, connected);
    start();
    // The row's reply is put in only after a good recognition. That is where the Connected text
    // comes from which the ERR row expects to find untouched on the settings page.
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    link_->replies["ST"] = error ? ScriptedStationLink::silent() : ScriptedStationLink::ok(reply);
    // The poll must also clear this link, whatever the reply is; the last two checks look for it
    // disabled and empty.
    w_->updateHeaderLabel("KX-929 Timeout Occurred.", true, "x"); // a "more info" link to be cleared
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), dashText);
    QCOMPARE(w_->settingsPage->kx929CommStatusLE->text(), settingsText);
    QCOMPARE(w_->kx929Connected, connected);
    QCOMPARE(w_->dashStartRunBtn->isEnabled(), connected);
    QVERIFY(!w_->statGBInst1MeasLink->isEnabled());
    QCOMPARE(w_->statGBInst1MeasLink->text(), QString());
}

// A missed reply during a run changes the label but not the recognition, so the run button stays
// usable and the instrument is not read again. Without a run, the silent row of typeReplies
// expects the opposite: kx929Connected false and the button disabled.
void MonitorTest::silentDuringRunKeepsRecognition() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    // The button text is what marks a run as active for this test; no measurement is started.
    w_->dashStartRunBtn->setText("STOP");
    link_->replies["ST"] = ScriptedStationLink::silent();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    QVERIFY(w_->kx929Connected);
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    link_->replies["ST"] = ScriptedStationLink::ok("KX-929");
    w_->commStatusUpdate();
    QVERIFY(link_->settle());
    // Still one coefficient read, the one from the first recognition: the good reply after the
    // silence did not start a second one.
    QCOMPARE(link_->sent.count("COEFFICIENTS"), 1);
}

// A failed coefficient read must release commInProgressFlag and leave the poll timer running, or
// no later poll could try again.
void MonitorTest::failedCoefficientsRetryAtNextPoll() {
    services_.device.clock = &fc::Clock::system();
    start();
    // Set before the QTRY below turns the event loop, so the first recognition already meets the
    // failure.
    link_->coefficientsFail = true;
    QTRY_COMPARE(w_->headerStatusLbl->text(), QStringLiteral("There was an error gathering coefficients."));
    QVERIFY(!w_->commInProgressFlag);
    QVERIFY(!w_->kx929Connected);
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    link_->coefficientsFail = false;
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    // Two reads in total: the failed one and the one made by the next poll.
    QCOMPARE(link_->sent.count("COEFFICIENTS"), 2);
}

// A reply that arrives but is not a number counts as a failed read as a whole. Nothing of it may
// reach the settings file, and the next poll reads the set again.
void MonitorTest::unreadableCoefficientIsAFailedRead() {
    services_.device.clock = &fc::Clock::system();
    start();
    // Index 2 is the coefficient saved as C2, which the last line reads back as 0.001.
    link_->coefficientTexts[2] = QStringLiteral("ERR");
    QTRY_COMPARE(w_->headerStatusLbl->text(), QStringLiteral("There was an error gathering coefficients."));
    QVERIFY(!w_->kx929Connected);
    QVERIFY(!dir_->read("Settings/settings.txt").contains("ERR"));
    link_->coefficientTexts[2] = QStringLiteral("0.001");
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QCOMPARE(fc::Preferences::instance().real("C2"), 0.001);
}

// Each row gives the wanted GPS setting, the band's answers, its clock offset in seconds and the
// write commands expected in return. An empty list means that the band already agrees.
void MonitorTest::bandGpsLocationClock_data() {
    QTest::addColumn<bool>("gps");
    QTest::addColumn<QString>("gpm");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("clockOffset");
    QTest::addColumn<QStringList>("writes");
    const QString agree = "-105.178,+39.742";
    // Four seconds behind is still accepted, while the last row is five behind and gets rewritten,
    // so the two rows enclose the limit. The first field of the #GPM reply decides the mode: "0,1"
    // here and "0" further down both count as off.
    QTest::newRow("all agree") << false << "0,1" << agree << -4 << QStringList{};
    QTest::newRow("GPS switched off") << false << "1,1" << agree << 0 << QStringList{"#GPM,0"};
    QTest::newRow("GPS switched on") << true << "0,1" << agree << 0 << QStringList{"#GPM,1"};
    QTest::newRow("location written, longitude first")
        << false << "0"
        << "+139.7,-35.6" << 0 << QStringList{"#LO,-105.178,+39.742"};
    // The time written runs ahead of the station's 12:00:00, by 4 seconds with text transfer and
    // by 1 second without, so the last digit depends on the build.
    QTest::newRow("clock 5 s behind rewritten") << false << "0" << agree << -5
                                                << QStringList{QStringLiteral("#TM,2026,03,10,12,00,0") +
                                                               QString::number(fc::textTransfer() ? 4 : 1)};
}

// Runs one band check against a row's replies and compares the writes it causes, then a second
// poll that must end in Connected.
void MonitorTest::bandGpsLocationClock() {
    QFETCH(bool, gps);
    QFETCH(QString, gpm);
    QFETCH(QString, location);
    QFETCH(int, clockOffset);
    QFETCH(QStringList, writes);
    if (fc::textTransfer() && clockOffset == -4)
        clockOffset = -1; // that build accepts 2 s
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    w_->settingsPage->RSB_GPS_Chk->setChecked(gps);
    // Saved before the poll, since the check compares the band with the saved settings.
    w_->savePreferences();
    const QDateTime band = clock_->utcNow().addSecs(clockOffset);
    link_->replies["#GPM"] = ScriptedStationLink::ok(gpm);
    link_->replies["#LO"] = ScriptedStationLink::ok(location);
    // The offset time is answered a single time; later reads get the correct time from replies. A
    // rewritten clock therefore reads back as right, and the check can finish.
    link_->once["#TM"] = {ScriptedStationLink::ok(band.toString("yyyy,MM,dd,HH,mm,ss"))};
    link_->replies["#TM"] = ScriptedStationLink::ok(clock_->utcNow().toString("yyyy,MM,dd,HH,mm,ss"));
    link_->sent.clear();
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    // The flag is set but the row does not say Connected yet, and a run cannot start until the
    // next poll has confirmed the band.
    QCOMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Checking Settings"));
    QVERIFY(!w_->dashStartRunBtn->isEnabled());
    QStringList written;
    // Reads such as #GPM have no comma, writes such as #GPM,1 do, so the comma picks out the
    // writes.
    for (const QString& c : link_->sent)
        if (c.contains(','))
            written << c;
    if (gps && location != "-105.178,+39.742")
        written.clear();
    QCOMPARE(written, writes);
    QVERIFY(w_->kx929ConnectionTimer->isActive());
    // The next poll confirms the band.
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Connected"));
    QVERIFY(w_->dashStartRunBtn->isEnabled());
    QVERIFY(w_->settingsPage->RSB_Time_Lbl->text().startsWith("Current RSB Time & Date:    "));
}

// With GPS on, the band's location wins over the page: it is copied into the fields and saved
// instead of the page's values being sent to the band.
void MonitorTest::gpsAdoptsBandLocation() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    w_->settingsPage->RSB_Latit_LE->setText("38.9");
    w_->settingsPage->RSB_Latit_CB->setCurrentIndex(0);
    w_->settingsPage->RSB_Longit_LE->setText("77.5");
    w_->settingsPage->RSB_Longit_CB->setCurrentIndex(0);
    w_->settingsPage->RSB_GPS_Chk->setChecked(true);
    w_->savePreferences();
    link_->replies["#GPM"] = ScriptedStationLink::ok("1");
    // The latitude equals the page's 38.9, so the longitude carries the change: -077.5 becomes the
    // text 077.5 with W selected, and the file gets rsb_longit = -077.5 with rsb_EW = 1.
    link_->replies["#LO"] = ScriptedStationLink::ok("-077.5,+38.9");
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    QCOMPARE(w_->settingsPage->RSB_Longit_LE->text(), QStringLiteral("077.5"));
    QCOMPARE(w_->settingsPage->RSB_Longit_CB->currentText(), QStringLiteral("W"));
    QVERIFY(dir_->read("Settings/settings.txt").contains("rsb_longit = -077.5\r\nrsb_EW = 1\r\n"));
    // Taking over the band's values must not look like an unsaved edit by the user.
    QVERIFY(!w_->settingsChangedFlag);
}

// A band clock that ignores its writes must not hold the monitor in a loop. After three attempts
// the user gets one message, the band stays unconfirmed and polling goes on.
void MonitorTest::clockWritesStopAfterThree() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    link_->replies["#TM"] = ScriptedStationLink::ok("2026,03,10,11,00,00"); // an hour behind, always
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_COMPARE(popups_.size(), 1);
    QCOMPARE(popups_.first(),
             QStringLiteral("A problem occurred while attempting to update the RSB Time Settings."));
    int clockWrites = 0;
    // The comma in the prefix keeps plain #TM reads out of the count; each match adds one.
    for (const QString& c : link_->sent)
        clockWrites += c.startsWith("#TM,");
    QCOMPARE(clockWrites, 3);
    QVERIFY(!w_->rsbConnectedFlag);
    QVERIFY(w_->kx929ConnectionTimer->isActive());
}

// A mode other than 0 or 1 ends the check early: after #GPM neither #LO nor #TM is sent, the row
// stays at Checking Settings, and the timer must be running so that a later poll can ask again.
void MonitorTest::unknownGpsModeRestartsPoll() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    link_->replies["#GPM"] = ScriptedStationLink::ok("7,0");
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    // Drops the commands of the recognition, so the exact list below belongs to this one poll.
    link_->sent.clear();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Checking Settings"));
    QVERIFY(link_->settle());
    QCOMPARE(link_->sent, (QStringList{"ST", "#GPM"}));
    QVERIFY(w_->kx929ConnectionTimer->isActive());
}

// Walks one window through the band's states in order: confirmed, rechecked after a save, failing
// in two ways, and switched off. Each step starts from the state left by the one before.
void MonitorTest::bandFailureAndSaveRecheck() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Connected"));
    // A save forces the GPS, location and clock check again.
    w_->savePreferences();
    QVERIFY(!w_->rsbConnectedFlag);
    link_->sent.clear();
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    // The full sequence is back. Once the band is confirmed, a poll sends just ST and #GPM, as
    // bandClockCheckedDaily shows.
    QCOMPARE(link_->sent, (QStringList{"ST", "#GPM", "#LO", "#TM"}));
    // Empty and ERR replies.
    link_->replies["#GPM"] = ScriptedStationLink::ok("");
    // An empty reply and ERR are told apart: the first reads Incorrect Device, the second
    // Communication Error. Either way the ticked band holds back the run button, and unticking it
    // frees the button again.
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Incorrect Device"));
    QVERIFY(!w_->rsbConnectedFlag);
    QVERIFY(!w_->dashStartRunBtn->isEnabled());
    link_->replies["#GPM"] = ScriptedStationLink::ok("ERR");
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Communication Error"));
    // Switching the band off empties its status.
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    QCOMPARE(w_->statGBInst2MeasLbl->text(), QString());
    QVERIFY(w_->dashStartRunBtn->isEnabled());
}

// Uses real dialogs to check that a second failure does not stack another popup on the open one,
// and that the poll timer rests until the popup is closed.
void MonitorTest::onePopupAtATimePollAfterIt() {
    services_.popupObserver = {}; // the real modal popup
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    link_->replies["#TM"] = ScriptedStationLink::ok("2026,03,10,11,00,00"); // a clock that will not hold
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);

    // While a popup is open: count the open ones, see whether the poll runs under it, let a later
    // failure ask for another, and close them after a while.
    int mostOpen = 0;
    int ticksOpen = 0;
    int ticksClosed = 0; // in a row
    bool pollUnderPopup = false;
    bool laterFailureAsked = false;
    QTimer probe;
    // Timers keep firing in the event loop of a modal dialog, so this probe can watch the popup,
    // and finally close it, while the code that opened it is still waiting.
    connect(&probe, &QTimer::timeout, this, [&] {
        int open = 0;
        for (QDialog* d : w_->findChildren<QDialog*>(QStringLiteral("errorPopup")))
            open += d->isVisible();
        mostOpen = std::max(mostOpen, open);
        ticksClosed = open == 0 ? ticksClosed + 1 : 0;
        if (open == 0)
            return;
        pollUnderPopup |= w_->kx929ConnectionTimer->isActive();
        if (!laterFailureAsked) {
            laterFailureAsked = true;
            // Queued through the event loop so that the probe's own slot returns first. With the
            // window as context, the call is dropped if the window is gone by then.
            QTimer::singleShot(0, w_.get(), [this] { w_->errorPopup(QStringLiteral("A later failure.")); });
        }
        // Closes on the eleventh tick with a popup open, about 110 ms after it appeared, which
        // leaves room for the later failure to arrive meanwhile.
        if (++ticksOpen > 10)
            for (QDialog* d : w_->findChildren<QDialog*>(QStringLiteral("errorPopup")))
                if (d->isVisible())
                    d->reject();
    });
    probe.start(10);
    w_->commStatusUpdate();
    QTRY_VERIFY(laterFailureAsked);
    QTRY_VERIFY(!w_->errorPopupOpen());
    // The probe must have looked several times since: a second popup would have been seen.
    ticksClosed = 0;
    // Five ticks in a row without a popup are about 50 ms of quiet.
    QTRY_VERIFY(ticksClosed >= 5);
    QCOMPARE(mostOpen, 1);
    QVERIFY(!pollUnderPopup);
    QTRY_VERIFY(w_->kx929ConnectionTimer->isActive()); // and after it
}

// The band clock is read again once a day has passed, not at every poll. At 23 hours the poll
// sends just ST and #GPM; two hours more make 25, and #TM is asked again.
void MonitorTest::bandClockCheckedDaily() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    link_->sent.clear();
    clock_->advance(std::chrono::hours(23));
    w_->commStatusUpdate();
    QTRY_COMPARE(link_->sent.size(), 2);
    QCOMPARE(link_->sent, (QStringList{"ST", "#GPM"}));
    link_->sent.clear();
    clock_->advance(std::chrono::hours(2));
    // 25 hours after 12:00 on 10 March is 13:00 on 11 March. The reply must follow the station
    // clock, or the check would find a difference and write the time.
    link_->replies["#TM"] = ScriptedStationLink::ok("2026,03,11,13,00,01");
    w_->commStatusUpdate();
    QTRY_VERIFY(link_->sent.contains("#TM"));
    QTRY_VERIFY(w_->rsbConnectedFlag);
}

// A run saved as active is resumed even though its band does not answer. The station clock says
// 12:00, past the saved end of 10:00, so the next entry is 08:00 on the following day.
void MonitorTest::restoredBandRunGoesOnWithoutBand() {
    QByteArray state = "measurementInProgress\tTrue\r\nstartTime\t08:00\r\nendTime\t10:00\r\n"
                       "intervalTime\t00:30\r\nuseRSB\tTrue\r\nsunset\tFalse\r\ndatetime\t03/10/2026 11:00";
    dir_->write("settings/measurementStats.txt", state);
    start();
    link_->replies["#GPM"] = ScriptedStationLink::silent("RSB Comm Timeout Occurred.");
    // Resuming may take several polls. The loop stops as soon as the run is active and gives up
    // after six.
    for (int poll = 0; poll < 6 && !w_->measurementInProgressFlag; ++poll) {
        w_->commStatusUpdate();
        QTRY_VERIFY(link_->pending == 0);
        QVERIFY(link_->settle());
    }
    QVERIFY(w_->measurementInProgressFlag);
    QVERIFY(!w_->restartMeasurementsFlag);
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    // At the entry the band failure takes its usual path: shown, and the next entry is tried again.
    clock_->setUtc(QDateTime(QDate(2026, 3, 11), QTime(8, 0), Qt::UTC));
    w_->autoRunTimer->stop();
    // Fires the timer's signal by hand, so the 08:00 entry runs now and its result can be compared
    // on the next line without waiting.
    QMetaObject::invokeMethod(w_->autoRunTimer, "timeout");
    QCOMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Error"));
    QCOMPARE(w_->latestMeasurementError, QStringLiteral("Error: The RSB is not connected."));
    QVERIFY(w_->measurementInProgressFlag);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->autoRunTimer->isActive());
    // One interval of 00:30 after the failed 08:00 entry.
    QCOMPARE(w_->startingTime, QDateTime(QDate(2026, 3, 11), QTime(8, 30), Qt::UTC));
}

// An unreadable latitude must neither stop the GPS setting from being saved nor raise a popup,
// because with GPS on the band supplies the location and replaces the bad text.
void MonitorTest::badLatitudeUnderGpsDoesNotBlockBand() {
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    fc::SettingsPage& s = *w_->settingsPage;
    s.RSB_Latit_LE->setText("3x.5"); // left red on the page
    s.RSB_GPS_Chk->setChecked(true);
    w_->savePreferences();
    QVERIFY(dir_->read("Settings/settings.txt").contains("rsb_GPS_State = True\r\n"));
    link_->replies["#GPM"] = ScriptedStationLink::ok("1");
    link_->replies["#LO"] = ScriptedStationLink::ok("-105.178,+39.742");
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    QVERIFY2(popups_.isEmpty(), qPrintable(popups_.join('\n')));
    QCOMPARE(s.RSB_Latit_LE->text(), QStringLiteral("39.742"));
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Connected"));
}

// Names the missing port in the header for as long as it is absent, and returns to the welcome
// text once the instrument answers.
void MonitorTest::portAbsentAtStartHeaderNamesIt() {
    // The system lists the ports it has; the configured one comes and goes with its cable.
    auto ports = std::make_shared<QStringList>(QStringList{"ttySIM"});
    services_.device.listPorts = [ports] { return *ports; };
    // Goes into replies_ before start(), so that the very first poll already fails with the port's
    // message.
    replies_["ST"] =
        ScriptedStationLink::silent(fc::portAccessText(QSerialPort::DeviceNotFoundError, "ttyV9"));
    start("ttyV9");
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    const QString absent = QStringLiteral("The serial port ttyV9 is absent.");
    QCOMPARE(w_->headerStatusLbl->text(), absent);
    // Still absent at the next poll: still said.
    w_->commStatusUpdate();
    QVERIFY(link_->settle());
    QCOMPARE(w_->headerStatusLbl->text(), absent);
    // Plugged in: recognised, and ready again.
    *ports << "ttyV9";
    link_->replies["ST"] = ScriptedStationLink::ok("KX-929");
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QCOMPARE(w_->headerStatusLbl->text(), FieldConsole::kWelcomeStatus);
}

void MonitorTest::lostPortIsLostForBothRows_data() {
    QTest::addColumn<bool>("portGone");
    QTest::addColumn<QString>("rsbAfter");
    // The band shares the spectroradiometer's line: without the port neither answers.
    QTest::newRow("port gone: both lost") << true << "Not Connected";
    // With the port there the band may still answer; its own check decides.
    QTest::newRow("spectroradiometer silent: band row kept") << false << "Connected";
}

// Brings both rows to Connected, then silences the spectroradiometer with or without its port in
// the list. The port decides whether the band row and rsbConnectedFlag are lost as well; the run
// button is disabled in both cases.
void MonitorTest::lostPortIsLostForBothRows() {
    QFETCH(bool, portGone);
    QFETCH(QString, rsbAfter);
    auto ports = std::make_shared<QStringList>(QStringList{"ttySIM"});
    services_.device.listPorts = [ports] { return *ports; };
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    QTest::mouseClick(w_->dashMeasRSB_CB, Qt::LeftButton);
    w_->commStatusUpdate();
    QTRY_VERIFY(w_->rsbConnectedFlag);
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Connected"));

    if (portGone)
        ports->clear();
    link_->replies["ST"] = ScriptedStationLink::silent();
    w_->commStatusUpdate();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Not Connected"));
    // Lets the poll finish, so that the band row is compared in its final state.
    QVERIFY(link_->settle());
    QCOMPARE(w_->statGBInst2MeasLbl->text(), rsbAfter);
    QCOMPARE(w_->rsbConnectedFlag, !portGone);
    QVERIFY(!w_->dashStartRunBtn->isEnabled());
}

// Ticking the band box must show Detecting at once and block the run button, before any poll has
// run.
void MonitorTest::tickingRunWithRsbSaysTheBandCheckIsOnItsWay() {
    // Before: the RSB row stayed blank until the next poll began the band check, up to ~16 s later.
    start();
    QTRY_COMPARE(w_->statGBInst1MeasLbl->text(), QStringLiteral("Connected"));
    // No exchange may be under way at the click, so the text comes from the click and not from a
    // poll.
    QVERIFY(link_->settle());
    w_->dashMeasRSB_CB->click();
    QCOMPARE(w_->statGBInst2MeasLbl->text(), QStringLiteral("Detecting"));
    QVERIFY(!w_->dashStartRunBtn->isEnabled());
    link_->sent.clear();
    w_->commStatusUpdate();
    QTRY_VERIFY(link_->sent.contains(QStringLiteral("#GPM")));
    // Unticked, the row is empty again; without a connected KX-929 no check is on its way.
    w_->dashMeasRSB_CB->click();
    QCOMPARE(w_->statGBInst2MeasLbl->text(), QString());
    QVERIFY(link_->settle());
    // Cleared by hand after settling, so that no reply in progress can set it again before the
    // click.
    w_->kx929Connected = false;
    w_->dashMeasRSB_CB->click();
    QCOMPARE(w_->statGBInst2MeasLbl->text(), QString());
}

QTEST_MAIN(MonitorTest)
#include "tst_monitor.moc"
