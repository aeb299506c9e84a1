/*
 * Drives the settings page much as an operator would, mostly by keys and clicks, and checks what
 * it shows, what it writes and what it reports. init() lays out a fresh program folder with a port
 * configured and loads the preferences from it. makePage() then builds a visible page whose hooks
 * feed the counters, lists and timer of the test class, so results are read from those, from the
 * page's members and from the files. The prompt for unsaved changes blocks its caller, so its
 * answer is queued before the call that opens it.
 */
#include "base/preferences.h"
#include "settings/archivesection.h"
#include "settings/settingspage.h"
#include "support/testprogramdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using fc::SettingsPage;
using fc::test::TestProgramDir;

namespace {
// Replaces the text by key presses, so the field reports edits by a user, which setText() would
// not do in the same way. An empty text leaves the field empty, since the Backspace has already
// removed the selection.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Presses a button of the prompt once it is shown.
void answerPrompt(const char* buttonName) {
    // The timer fires once an event loop runs, which is the prompt's own loop. This must therefore
    // be called before wantToSaveChangesPopup(), which does not return until the prompt is
    // answered.
    QTimer::singleShot(0, [buttonName] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                if (auto* b = dialog->findChild<QPushButton*>(QLatin1String(buttonName))) {
                    // The first visible dialog that has such a button is answered, and the return
                    // keeps the search from going on through a list of windows that the click may
                    // have changed.
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
        }
        // Marks the running test as failed, but leaves just this callback and not the test
        // function.
        QFAIL("no prompt shown");
    });
}
} // namespace

// The members below are shared by all the tests and reached by the page's hooks, so init() has to
// reset each of them. A page is a local of its test and is gone before cleanup() runs.
class SettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startValues();
    void absentPortIsKeptAndMarked();
    void shownAgainPortListFollowsTheSystem();
    void saveWithInvalidFieldsNamesThem_data();
    void saveWithInvalidFieldsNamesThem();
    void identityTextsNeverNarrowerThanTheirText();
    void narrowestScreenNoSidewaysScroll();
    void gpsClearsStaleLocationErrors();
    void fieldChecks_data();
    void fieldChecks();
    void gpsLocksLocation();
    void saveWritesPageAndStartsPoll();
    void invalidFieldNeverReachesFile();
    void promptDiscardRestores();
    void promptCancelStays();
    void promptSaveWithInvalidFieldOffersNoSave();
    void promptAnsweredLeavesNoDialogNorBackdrop_data();
    void promptAnsweredLeavesNoDialogNorBackdrop();
    void archiveFieldRefusesSave_data();
    void archiveFieldRefusesSave();
    void archiveSaveWritesNetworkFile();

private:
    std::unique_ptr<SettingsPage> makePage(QStringList ports = {"ttyS0", "ttyUSB0"}, int subtitleWidth = 350);
    std::function<QStringList()> listPorts_; // when set, the page's port list asks it
    QStringList messages_;
    std::unique_ptr<TestProgramDir> dir_;
    QTimer poll_;
    int afterWrite_ = 0;
    // Holds one element for each time the page reported saved network settings, so its size counts
    // the reports and its content shows what was passed.
    QList<fc::NetworkSettings> networkSaved_;
    int uploadNowClicks_ = 0;
};

// Starts from the default settings with a port put in, because without a configured port the poll
// would not start. The file must be written before Preferences::init() reads the folder.
void SettingsPageTest::init() {
    dir_ = std::make_unique<TestProgramDir>();
    QByteArray settings = dir_->read("Settings/default.txt");
    // If the default file no longer held exactly this text, nothing would be replaced and no error
    // raised; the tests that expect ttyUSB0 would fail instead.
    settings.replace("serial_929_comport = None", "serial_929_comport = ttyUSB0");
    dir_->write("Settings/settings.txt", settings);
    fc::Preferences::instance().init(dir_->dir());
    // A save in an earlier test can leave the shared timer running, which would make the checks of
    // isActive() pass for the wrong reason.
    poll_.stop();
    afterWrite_ = 0;
    networkSaved_.clear();
    uploadNowClicks_ = 0;
    // Dropped here because a test may have set a function that refers to its own local list.
    listPorts_ = {};
    messages_.clear();
}

// Removes the test's folder at once and not at the start of the next test.
void SettingsPageTest::cleanup() {
    dir_.reset();
}

// Builds the page with each hook bound to something a test can inspect or control. The hooks refer
// to this object, so a page must not outlive it.
std::unique_ptr<SettingsPage> SettingsPageTest::makePage(QStringList ports, int subtitleWidth) {
    fc::SettingsPageHooks hooks;
    // The choice is made at each call and not when the page is built, so a test can change the
    // ports of a page that already exists.
    hooks.listPorts = [this, ports] { return listPorts_ ? listPorts_() : ports; };
    hooks.showMessage = [this](const QString& m) { messages_ << m; };
    hooks.pollTimer = &poll_;
    hooks.afterWrite = [this] { ++afterWrite_; };
    // Read from the disk at each call, so the page is given what the file holds at that moment.
    hooks.networkSettings = [this] { return fc::readNetworkSettings(dir_->dir()); };
    hooks.hostStationName = [] { return QStringLiteral("station-pc"); };
    hooks.networkSaved = [this](const fc::NetworkSettings& s) { networkSaved_ << s; };
    hooks.uploadNow = [this] { ++uploadNowClicks_; };
    // The six separate texts and the joined one are the same numbers. The joined one is what
    // saveWritesPageAndStartsPoll() finds in the settings file.
    hooks.coefficientTexts = [] {
        return std::pair{std::array<QString, 6>{"300.5", "1.25", "0.001", "-1e-06", "0", "0"},
                         QStringLiteral("300.5,1.25,0.001,-1e-06,0,0")};
    };
    auto page = std::make_unique<SettingsPage>(dir_->dir(), dir_->path("Images"), subtitleWidth, hooks);
    // Child widgets count as visible only while their window is shown, and several tests check
    // isVisible().
    page->show();
    return page;
}

// Checks a page just built: the saved values are in the fields, and loading them has not counted
// as an edit, so there is nothing to save.
void SettingsPageTest::startValues() {
    auto page = makePage();
    QCOMPARE(page->KX929comportCB->currentText(), QStringLiteral("ttyUSB0"));
    QCOMPARE(page->KX929comportCB->itemText(0), QStringLiteral("- Select -"));
    QCOMPARE(page->kx929CommStatusLE->text(), QStringLiteral("Updating"));
    const QString lat = fc::Preferences::instance().text("rsb_latit");
    // The preference starts with a sign, which mid(1) cuts off. The field shows the bare number,
    // and the box beside it holds the hemisphere.
    QCOMPARE(page->RSB_Latit_LE->text(), lat.mid(1));
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
    QVERIFY(!page->settingsChangedFlag);
    QVERIFY(!page->savePrefFlag);
    QVERIFY(!page->edgeAngleExplanation->isVisible());
    QTest::mouseClick(page->edgeAngleInfoBtn, Qt::LeftButton);
    QVERIFY(page->edgeAngleExplanation->isVisible());
    // collapse() is a toggle: the first call hides the section and the second shows it again.
    page->collapse(1);
    QVERIFY(!page->sections[1]->isVisible());
    page->collapse(1);
    QVERIFY(page->sections[1]->isVisible());
}

void SettingsPageTest::absentPortIsKeptAndMarked() {
    // A USB adapter that enumerates late, an unplugged cable, a pseudo-terminal: the station's port
    // stays chosen and is never rewritten on its own.
    auto page = makePage({"ttyS0"});
    QCOMPARE(page->KX929comportCB->currentText(), QStringLiteral("ttyUSB0 (not present)"));
    QVERIFY(!page->savePrefFlag);
    QVERIFY(!page->settingsChangedFlag);
    // The "(not present)" mark belongs to the display. The file must get the bare name, or the
    // port would not be recognised when the adapter is back.
    page->savePreferences();
    QVERIFY(dir_->read("Settings/settings.txt").contains("serial_929_comport = ttyUSB0\r\n"));
    // init() set only the other key, so this one shows that the save writes the chosen port under
    // both.
    QVERIFY(dir_->read("Settings/settings.txt").contains("rsb_comport = ttyUSB0\r\n"));
    // The poll starts although the port is missing, so a late adapter can be picked up without
    // another save.
    QVERIFY(poll_.isActive());
    // A port that is listed shows by its name alone.
    auto listed = makePage({"ttyS0", "ttyUSB0"});
    QCOMPARE(listed->KX929comportCB->currentText(), QStringLiteral("ttyUSB0"));
}

void SettingsPageTest::shownAgainPortListFollowsTheSystem() {
    // Before: a port that appeared after the page was built kept its "(not present)" beside a
    // "Connected" status.
    QStringList system{"ttyS0"};
    // Refers to the local list, so a later change to it is what the page sees at its next refresh.
    // The list is declared before the page and so outlives it.
    listPorts_ = [&] { return system; };
    auto page = makePage();
    QCOMPARE(page->KX929comportCB->currentText(), QStringLiteral("ttyUSB0 (not present)"));
    system = QStringList{"ttyS0", "ttyUSB0", "ttyACM0"};
    page->refreshPortList();
    QCOMPARE(page->KX929comportCB->currentText(), QStringLiteral("ttyUSB0"));
    QCOMPARE(page->KX929comportCB->count(), 4); // "- Select -" and the three
    // The refresh rebuilds the list and changes the text shown, but the choice is the same, so it
    // must not count as an edit.
    QVERIFY(!page->settingsChangedFlag);
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
    // A choice not yet saved stays chosen; one that has gone is marked again.
    page->KX929comportCB->setCurrentIndex(page->KX929comportCB->findText("ttyACM0"));
    // The port chosen but not yet saved disappears. The choice has to survive the refresh with its
    // mark, the unsaved change has to stay pending, and the save must still write the name without
    // the mark.
    system = QStringList{"ttyS0"};
    page->refreshPortList();
    QCOMPARE(page->KX929comportCB->currentText(), QStringLiteral("ttyACM0 (not present)"));
    QVERIFY(page->settingsChangedFlag);
    page->savePreferences();
    QVERIFY(dir_->read("Settings/settings.txt").contains("serial_929_comport = ttyACM0\r\n"));
}

// 90.1 is just above the latitude's range, and 4 falls in the gap between 0 and 5 that the edge
// angle does not allow. With two bad fields, both must be named, in this order.
void SettingsPageTest::saveWithInvalidFieldsNamesThem_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("edgeAngle");
    QTest::addColumn<QStringList>("named"); // empty: valid, saved without a word
    QTest::newRow("latitude") << "90.1"
                              << "10" << QStringList{"Latitude (a number from 0 to 90)"};
    QTest::newRow("latitude and edge angle")
        << "x"
        << "4" << QStringList{"Latitude (a number from 0 to 90)", "Edge Angle (0, or a number from 5 to 15)"};
    QTest::newRow("all valid") << "45"
                               << "0" << QStringList();
}

// Follows the same bad input through three ways of saving: the Save button, which names the fields
// in a message, savePreferences(), which says nothing, and the prompt, which names them in a
// label.
void SettingsPageTest::saveWithInvalidFieldsNamesThem() {
    // Before: Save did nothing visible, and the leave prompt said only "Invalid Inputs".
    QFETCH(QString, latitude);
    QFETCH(QString, edgeAngle);
    QFETCH(QStringList, named);
    auto page = makePage();
    typeInto(page->RSB_Latit_LE, latitude);
    typeInto(page->RSB_edgeAngle_LE, edgeAngle);
    QTest::mouseClick(page->set_tab1_saveBtn, Qt::LeftButton);
    if (named.isEmpty()) {
        QVERIFY(messages_.isEmpty());
        QVERIFY(!page->settingsChangedFlag);
        return;
    }
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_.first(), "The settings were not saved. Please correct:\n" + named.join('\n'));
    // A refused save keeps the change pending, which is also what lets the prompt further down
    // appear.
    QVERIFY(page->settingsChangedFlag);
    // The monitor's own saves stay silent.
    page->savePreferences();
    QCOMPARE(messages_.size(), 1);

    QString shown;
    // Queued before the prompt opens. It may refer to locals because wantToSaveChangesPopup()
    // returns only after the prompt is closed, and the click on Cancel at the end is what closes
    // it.
    QTimer::singleShot(0, [&] {
        auto* prompt = page->findChild<QDialog*>(QStringLiteral("saveChangesPrompt"));
        QVERIFY(prompt);
        QCOMPARE(prompt->findChild<QPushButton*>("saveBtn")->text(), QStringLiteral("Invalid Inputs"));
        if (auto* which = prompt->findChild<QLabel*>("invalidFieldsLbl"))
            shown = which->text();
        QTest::mouseClick(prompt->findChild<QPushButton*>("cancelBtn"), Qt::LeftButton);
    });
    page->wantToSaveChangesPopup();
    QCOMPARE(shown, "To save, correct:\n" + named.join('\n'));
}

void SettingsPageTest::identityTextsNeverNarrowerThanTheirText() {
    // At 1024x768 the model, serial number and firmware were cut ("KX-92", "SN-929102", "2.1.").
    auto page = makePage();
    // Makes the page narrow, so that the layout has a reason to squeeze the fields.
    page->resize(700, 500);
    page->set_T1G1_instModelLE->setText("KX-929");
    page->set_T1G1_instSerialLE->setText("SN-92910234");
    page->set_T1G1_instFirmVerLE->setText("2.1.7-build.1234");
    QTRY_VERIFY(page->set_T1G1_instFirmVerLE->isVisible());
    for (QLineEdit* field :
         {page->set_T1G1_instModelLE, page->set_T1G1_instSerialLE, page->set_T1G1_instFirmVerLE}) {
        // Lets the layout changes caused by the new texts take effect before the width is
        // measured.
        QCoreApplication::processEvents();
        const int needed = field->fontMetrics().horizontalAdvance(field->text());
        // The width must be greater than the text's and not merely equal, because the field's
        // frame and margins take some of it.
        QVERIFY2(field->width() > needed, qPrintable(field->text()));
    }
}

void SettingsPageTest::narrowestScreenNoSidewaysScroll() {
    // At 1024x768 (sub-titles of 300 px) the page beside the side menu is 796 px wide: every section,
    // the archive's too, fits without a sideways scroll bar.
    auto page = makePage({"ttyS0", "ttyUSB0"}, 300);
    page->resize(1024 - 196, 700);
    auto* scroll = page->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->widget()->isVisible());
    QCoreApplication::processEvents();
    // A maximum of 0 means that the content is no wider than the view, so there is nothing to
    // scroll.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
}

// A bad latitude is typed first and then GPS is ticked. The error must go, or a field the operator
// can no longer edit would hold up every save.
void SettingsPageTest::gpsClearsStaleLocationErrors() {
    auto page = makePage();
    typeInto(page->RSB_Latit_LE, "3x.5");
    QVERIFY(page->latitudeError);
    // The band's GPS location replaces the fields: a stale error must not block saving.
    QTest::mouseClick(page->RSB_GPS_Chk, Qt::LeftButton);
    QVERIFY(!page->latitudeError);
    QVERIFY(!page->anyFieldInvalid());
    page->savePreferences();
    QVERIFY(dir_->read("Settings/settings.txt").contains("rsb_GPS_State = True\r\n"));
    QCOMPARE(afterWrite_, 1);
    // Switched off again, the field is checked again.
    QTest::mouseClick(page->RSB_GPS_Chk, Qt::LeftButton);
    // Nothing in this test has replaced the "3x.5" in the field, so the check must find it wrong
    // again and not keep the cleared state.
    QVERIFY(page->latitudeError);
}

// The rows sit on and just beyond the limits: 90 and 180 are still allowed, 90.1 and 180.5 are
// not. The edge angle has a gap, so 0 passes while 0.5 does not.
void SettingsPageTest::fieldChecks_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::newRow("edge 0") << "edge"
                            << "0" << false;
    QTest::newRow("edge 10.5") << "edge"
                               << "10.5" << false;
    QTest::newRow("edge 0.5") << "edge"
                              << "0.5" << true;
    QTest::newRow("edge 15.1") << "edge"
                               << "15.1" << true;
    QTest::newRow("lat 90") << "lat"
                            << "90" << false;
    QTest::newRow("lat 90.1") << "lat"
                              << "90.1" << true;
    QTest::newRow("lon 180") << "lon"
                             << "180" << false;
    QTest::newRow("lon 180.5") << "lon"
                               << "180.5" << true;
    QTest::newRow("lon empty") << "lon"
                               << "" << true;
}

// Any field name other than "edge" and "lat" stands for the longitude, both for the field and for
// its error flag, so the two choices must be kept alike.
void SettingsPageTest::fieldChecks() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, error);
    auto page = makePage();
    QLineEdit* le = field == "edge"  ? page->RSB_edgeAngle_LE
                    : field == "lat" ? page->RSB_Latit_LE
                                     : page->RSB_Longit_LE;
    typeInto(le, text);
    const bool flag = field == "edge"  ? page->edgeAngleError
                      : field == "lat" ? page->latitudeError
                                       : page->longitudeError;
    QCOMPARE(flag, error);
    QCOMPARE(le->styleSheet().contains("red"), error);
    // A wrong text counts as a change too and enables Save, since pressing Save is how the
    // operator learns which fields are wrong.
    QVERIFY(page->settingsChangedFlag);
    QVERIFY(page->set_tab1_saveBtn->isEnabled());
}

void SettingsPageTest::gpsLocksLocation() {
    auto page = makePage();
    QTest::mouseClick(page->RSB_GPS_Chk, Qt::LeftButton);
    QVERIFY(!page->RSB_Latit_LE->isEnabled());
    QVERIFY(!page->RSB_Longit_CB->isEnabled());
    QVERIFY(page->RSB_Latit_LE->styleSheet().contains("#B0B2B2"));
    // Reset by hand, so the last check shows the effect of the two writes below alone and not of
    // the click on the GPS box.
    page->settingsChangedFlag = false;
    // The connection monitor writes the band's location; that is no edit of the operator's.
    page->RSB_Latit_LE->setText("12.5");
    page->RSB_Latit_CB->setCurrentIndex(1);
    QVERIFY(!page->settingsChangedFlag);
}

// Follows one save through to all its results: the file, the preferences in memory, the state of
// the page, the afterWrite hook and the poll timer.
void SettingsPageTest::saveWritesPageAndStartsPoll() {
    auto page = makePage();
    // The second entry of this box makes the latitude negative: "12.5" in the field is saved as
    // -12.5, with rsb_NS = 1 beside it.
    page->RSB_Latit_CB->setCurrentIndex(1);
    typeInto(page->RSB_Latit_LE, "12.5");
    typeInto(page->RSB_edgeAngle_LE, "7.5");
    QTest::mouseClick(page->set_tab1_saveBtn, Qt::LeftButton);
    const QByteArray file = dir_->read("Settings/settings.txt");
    // Matched as one piece, so the two lines must follow each other directly and end in CR LF.
    QVERIFY(file.contains("rsb_latit = -12.5\r\nrsb_NS = 1\r\n"));
    QVERIFY(file.contains("rsb_edgeAngle = 7.5\r\n"));
    QVERIFY(file.contains("coefficients = 300.5,1.25,0.001,-1e-06,0,0\r\n"));
    QCOMPARE(fc::Preferences::instance().text("rsb_latit"), QStringLiteral("-12.5"));
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
    QVERIFY(!page->settingsChangedFlag);
    QCOMPARE(afterWrite_, 1);
    QVERIFY(poll_.isActive());
    QCOMPARE(poll_.interval(), 7000);
    // "- Select -" stops the poll.
    page->KX929comportCB->setCurrentIndex(0);
    page->savePreferences();
    QVERIFY(!poll_.isActive());
}

void SettingsPageTest::invalidFieldNeverReachesFile() {
    auto page = makePage();
    const QByteArray before = dir_->read("Settings/settings.txt");
    // The last character is the letter O and not a zero, so the text is no number although it
    // looks like one.
    typeInto(page->RSB_Longit_LE, "18O");
    page->savePreferences();
    // A single bad field holds back the whole save, so the file must be the same byte for byte.
    QCOMPARE(dir_->read("Settings/settings.txt"), before);
    QVERIFY(page->set_tab1_saveBtn->isEnabled());
    QVERIFY(page->settingsChangedFlag);
    // The hook follows a completed write, so a refused save must not call it.
    QCOMPARE(afterWrite_, 0);
    QVERIFY(poll_.isActive()); // the port is configured: the poll runs whatever the save did
}

// Discard puts the saved text back and clears the pending change. cancelScreenChange stays false,
// so the caller may go on to the other screen.
void SettingsPageTest::promptDiscardRestores() {
    auto page = makePage();
    const QString saved = page->RSB_edgeAngle_LE->text();
    typeInto(page->RSB_edgeAngle_LE, "12");
    answerPrompt("discardBtn");
    page->wantToSaveChangesPopup();
    QVERIFY(!page->cancelScreenChange);
    QCOMPARE(page->RSB_edgeAngle_LE->text(), saved);
    QVERIFY(!page->settingsChangedFlag);
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
}

// Cancel keeps the edit as typed and still pending, and sets cancelScreenChange so that the caller
// stays on this page.
void SettingsPageTest::promptCancelStays() {
    auto page = makePage();
    typeInto(page->RSB_edgeAngle_LE, "12");
    answerPrompt("cancelBtn");
    page->wantToSaveChangesPopup();
    QVERIFY(page->cancelScreenChange);
    QCOMPARE(page->RSB_edgeAngle_LE->text(), QStringLiteral("12"));
    QVERIFY(page->settingsChangedFlag);
}

// The same page is asked twice. A valid 12 can be saved from the prompt; then 4, which lies in the
// gap between 0 and 5, must turn the prompt's Save button into a disabled "Invalid Inputs".
void SettingsPageTest::promptSaveWithInvalidFieldOffersNoSave() {
    auto page = makePage();
    typeInto(page->RSB_edgeAngle_LE, "12");
    answerPrompt("saveBtn");
    page->wantToSaveChangesPopup();
    QVERIFY(dir_->read("Settings/settings.txt").contains("rsb_edgeAngle = 12\r\n"));
    typeInto(page->RSB_edgeAngle_LE, "4");
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                auto* save = dialog->findChild<QPushButton*>("saveBtn");
                QCOMPARE(save->text(), QStringLiteral("Invalid Inputs"));
                QVERIFY(!save->isEnabled());
                // Cancel is pressed because the prompt must be closed for wantToSaveChangesPopup()
                // to return, and the disabled button cannot do that.
                QTest::mouseClick(dialog->findChild<QPushButton*>("cancelBtn"), Qt::LeftButton);
            }
        }
    });
    page->wantToSaveChangesPopup();
    QVERIFY(page->cancelScreenChange);
}

// The answer is the object name of the button to click, except for "Escape", which is sent as a
// key. Escape must act like Cancel and keep the operator on the page.
void SettingsPageTest::promptAnsweredLeavesNoDialogNorBackdrop_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stays");
    QTest::newRow("Save") << "saveBtn" << false;
    QTest::newRow("Discard") << "discardBtn" << false;
    QTest::newRow("Cancel") << "cancelBtn" << true;
    QTest::newRow("Escape") << "Escape" << true;
}

void SettingsPageTest::promptAnsweredLeavesNoDialogNorBackdrop() {
    QFETCH(QString, answer);
    QFETCH(bool, stays);
    auto page = makePage();
    // Asking several times on one page would show a dialog or backdrop left over from an earlier
    // round.
    for (int round = 0; round < 3; ++round) {
        // Alternates between 11 and 12, so after a round that saved, the text typed next differs
        // from the one in the file.
        typeInto(page->RSB_edgeAngle_LE, round % 2 ? "12" : "11");
        // May refer to the locals of this round because it runs while wantToSaveChangesPopup() is
        // still waiting.
        QTimer::singleShot(0, [&] {
            auto* prompt = page->findChild<QDialog*>(QStringLiteral("saveChangesPrompt"));
            QVERIFY(prompt && prompt->isVisible());
            if (answer == QLatin1String("Escape"))
                QTest::keyClick(prompt, Qt::Key_Escape);
            else
                QTest::mouseClick(prompt->findChild<QPushButton*>(answer), Qt::LeftButton);
        });
        page->wantToSaveChangesPopup();
        QCOMPARE(page->cancelScreenChange, stays);
        // Every prompt is gone once answered, and its backdrop with it.
        QCOMPARE(page->findChildren<QDialog*>().size(), 0);
        // The backdrop is a window of its own, so it is searched for among the application's
        // top-level windows and not among the page's children.
        const auto backdropShown = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
                return w->objectName() == QLatin1String("saveChangesBackdrop") && w->isVisible();
            });
        };
        // The backdrop may take a few turns of the event loop to go, so this waits, while the
        // check for dialogs above expects them gone as soon as the call returns.
        QTRY_VERIFY(!backdropShown());
    }
}

// Each row makes one archive field wrong while the upload is switched on. The station name may not
// be ".." or contain a slash, the interval has to be above zero minutes, the metrics folder must
// be an absolute path, and the remote may not begin like an option.
void SettingsPageTest::archiveFieldRefusesSave_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("remote read by rclone as an option") << "remote"
                                                        << "--config=/tmp/x";
    QTest::newRow("station name climbing out") << "station"
                                               << "..";
    QTest::newRow("station name with a slash") << "station"
                                               << "a/b";
    QTest::newRow("interval of no minutes") << "interval"
                                            << "0";
    QTest::newRow("relative metrics folder") << "metrics"
                                             << "metrics";
    QTest::newRow("upload on without a remote") << "remote"
                                                << "";
}

// The archive section is saved together with the rest of the page, so one wrong field in it must
// leave both files untouched.
void SettingsPageTest::archiveFieldRefusesSave() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    const QByteArray networkBefore = dir_->read(fc::kNetworkFile);
    const QByteArray settingsBefore = dir_->read("Settings/settings.txt");
    auto page = makePage();
    fc::ArchiveSection* a = page->archiveSection;
    // A valid remote and the switched-on upload come first, so the field under test is the one
    // thing wrong. It also gives the row that empties the remote something to delete.
    typeInto(a->uploadRemoteLE, "archive:stations");
    a->uploadEnabledChk->setChecked(true);
    // Any name not matched here stands for the metrics folder.
    QLineEdit* edited = field == "remote"     ? a->uploadRemoteLE
                        : field == "station"  ? a->stationNameLE
                        : field == "interval" ? a->uploadIntervalLE
                                              : a->metricsFolderLE;
    typeInto(edited, text);
    QVERIFY(edited->styleSheet().contains("red"));
    QVERIFY(page->anyFieldInvalid());
    QVERIFY(page->set_tab1_saveBtn->isEnabled());
    QTest::mouseClick(page->set_tab1_saveBtn, Qt::LeftButton);
    QCOMPARE(dir_->read(fc::kNetworkFile), networkBefore);
    QCOMPARE(dir_->read("Settings/settings.txt"), settingsBefore);
    QVERIFY(networkSaved_.isEmpty());
    // Save stays enabled, so the operator can correct the field and try again.
    QVERIFY(page->set_tab1_saveBtn->isEnabled());
}

// Follows valid archive settings from the fields to the network file and to the networkSaved hook,
// which must both hold the same values.
void SettingsPageTest::archiveSaveWritesNetworkFile() {
    auto page = makePage();
    fc::ArchiveSection* a = page->archiveSection;
    // The host's name appears as a placeholder and not as text, so it is a suggestion and does not
    // count as a name typed by the operator.
    QCOMPARE(a->stationNameLE->placeholderText(), QStringLiteral("station-pc"));
    QCOMPARE(a->uploadIntervalLE->text(), QStringLiteral("10"));
    QVERIFY(!page->set_tab1_saveBtn->isEnabled()); // loading is no edit
    typeInto(a->stationNameLE, "site-7");
    QTest::mouseClick(a->uploadEnabledChk, Qt::LeftButton);
    typeInto(a->uploadRemoteLE, "archive:net/stations");
    typeInto(a->uploadIntervalLE, "15");
    // Checked once all the fields are filled in, because the upload was switched on before its
    // remote was typed.
    QVERIFY(!page->anyFieldInvalid());
    QTest::mouseClick(page->set_tab1_saveBtn, Qt::LeftButton);
    // The values go by position: station name, upload on, remote, interval in minutes and metrics
    // folder, which was left alone.
    const fc::NetworkSettings expected{"site-7", true, "archive:net/stations", 15, ""};
    QCOMPARE(fc::readNetworkSettings(dir_->dir()), expected);
    QCOMPARE(networkSaved_.size(), 1);
    QVERIFY(networkSaved_.front() == expected);
    QVERIFY(!page->set_tab1_saveBtn->isEnabled());
    // The button passes the request on through its hook, once for each click, and the test merely
    // counts it, so nothing is uploaded.
    QTest::mouseClick(a->uploadNowBtn, Qt::LeftButton);
    QCOMPARE(uploadNowClicks_, 1);
}

// Widgets, key presses and prompts need a full application object with an event loop.
QTEST_MAIN(SettingsPageTest)
#include "tst_settingspage.moc"
