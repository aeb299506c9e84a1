/*
 * Drives a real DashboardPage with simulated clicks and keystrokes, then reads its widgets back to
 * check when MEASURE can be pressed, what reason is shown when it cannot, and how the time fields
 * react to typing, a zone switch and the sunrise fill. Device states are set directly through
 * setKx929Status and setRsbStatus, and the time comes from a FakeClock. Tests that change only a
 * status call updateDashStartRunBtnEnabledStatus() before looking at the button, whereas typing
 * and the interval toggle refresh it by themselves. The coordinates for the sunrise fill live in
 * the process-wide Preferences, so they are written again before each test.
 */
#include "base/preferences.h"
#include "dashboard/dashboardpage.h"
#include "logic/timefields.h"
#include "support/fakeclock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using fc::DashboardPage;
using fc::StatusIcon;
using fc::test::FakeClock;

namespace {
// Replaces the field's text through key events, as a user would. Unlike setText(), this also emits
// textEdited and passes through the widget's own key handling.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
} // namespace

// Qt Test runs the private slots as tests, apart from init() and cleanup(), which surround each
// test function and each data row, and the _data slots, which supply the rows for the test of the
// same name.
class DashboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startState();
    void typedFieldsDriveMeasure_data();
    void typedFieldsDriveMeasure();
    void placeholderKeepsInvalidStyle();
    void bandMustBeConnected();
    void clickIntoPlaceholderTypingReplacesIt_data();
    void clickIntoPlaceholderTypingReplacesIt();
    void greyedMeasureSaysWhy_data();
    void greyedMeasureSaysWhy();
    void zoneSwitch_data();
    void zoneSwitch();
    void sunriseFill();
    void sunriseFailureSwitchesBack();
    void runInputsAndStop();

private:
    // Declared before page_ so that it is destroyed after it: the page is constructed from
    // *clock_.
    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<DashboardPage> page_;
};

void DashboardTest::init() {
    clock_ = std::make_unique<FakeClock>(QDateTime(QDate(2021, 6, 21), QTime(3, 0), Qt::UTC), 0);
    // Must come before the tests that fill in sunrise, and is repeated each time because
    // sunriseFailureSwitchesBack overwrites these shared coordinates.
    fc::Preferences::instance().replace({{"rsb_latit", "+35.7"}, {"rsb_longit", "+139.7"}}, {});
    page_ = std::make_unique<DashboardPage>(QString(), fc::WindowTier{}, *clock_);
    // isVisible() is true only when all ancestors are shown, so the visibility checks would fail
    // on a page that was never shown.
    page_->show();
}

void DashboardTest::cleanup() {
    // The page goes first, because the next init() replaces the clock it was constructed with.
    page_.reset();
}

void DashboardTest::startState() {
    QCOMPARE(page_->dashStartRunBtn->text(), QStringLiteral("MEASURE"));
    QVERIFY(!page_->dashStartRunBtn->isEnabled());
    QVERIFY(!page_->dashMeasIntvlWidget->isVisible());
    QCOMPARE(page_->startTimeDashLE->text(), QStringLiteral("hh:mm"));
    QCOMPARE(page_->dash_timezoneBtn1->text(), QStringLiteral("UTC"));
    // The placeholders already count as invalid input here, yet MEASURE becomes available below
    // once the KX-929 is connected: the flag matters only while interval mode is on.
    QVERIFY(page_->invalidInputFlag);
    QVERIFY(!page_->statGBInst1MeasLink->isEnabled());
    QCOMPARE(page_->dashGraphContainer->height(), fc::WindowTier{}.dashGraphHeight);
    // Connected and single mode: MEASURE may be pressed.
    page_->setKx929Status(StatusIcon::Connected, "Connected");
    page_->updateDashStartRunBtnEnabledStatus();
    QVERIFY(page_->dashStartRunBtn->isEnabled());
    QTest::mouseClick(page_->dashMeasIntvlToggle_CB, Qt::LeftButton);
    QVERIFY(page_->dashMeasIntvlWidget->isVisible());
    // The toggle alone has to grey the button, with no explicit update call, because the interval
    // fields still hold their placeholders.
    QVERIFY(!page_->dashStartRunBtn->isEnabled());
}

void DashboardTest::typedFieldsDriveMeasure_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all valid") << "08:00"
                               << "18:00"
                               << "00:30" << true;
    // An interval of 00:00 is valid and means measuring continuously, so it must not be rejected
    // as an empty value.
    QTest::newRow("continuous 00:00") << "08:00"
                                      << "18:00"
                                      << "00:00" << true;
    QTest::newRow("minute 60") << "12:60"
                               << "18:00"
                               << "00:30" << false;
    QTest::newRow("hour 24") << "08:00"
                             << "24:00"
                             << "00:30" << false;
    // Both hour digits are required: 7:30 is refused where 07:30 would pass.
    QTest::newRow("short form") << "7:30"
                                << "18:00"
                                << "00:30" << false;
    QTest::newRow("interval still placeholder") << "08:00"
                                                << "18:00"
                                                << "hh:mm" << false;
}

void DashboardTest::typedFieldsDriveMeasure() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, interval);
    QFETCH(bool, enabled);
    page_->setKx929Status(StatusIcon::Connected, "Connected");
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    typeInto(page_->startTimeDashLE, start);
    typeInto(page_->endTimeDashLE, end);
    // For the placeholder row nothing is typed, so the field is tested in its untouched state
    // rather than with a typed "hh:mm".
    if (interval != "hh:mm")
        typeInto(page_->measIntervalLE, interval);
    // No update call precedes this check: the keystrokes themselves must have re-evaluated the
    // button.
    QCOMPARE(page_->dashStartRunBtn->isEnabled(), enabled);
    // The flag is the exact opposite of the button only because the KX-929 is connected, the band
    // is off and interval mode is on, which leaves the fields as the sole reason to refuse.
    QCOMPARE(page_->invalidInputFlag, !enabled);
    // Style is judged per field. In the "hour 24" row the start 08:00 keeps the valid style
    // although the end 24:00 disables MEASURE.
    QCOMPARE(page_->startTimeDashLE->styleSheet(), fc::isValidTimeField(start)
                                                       ? DashboardPage::validTimeStyle()
                                                       : DashboardPage::invalidTimeStyle());
}

void DashboardTest::placeholderKeepsInvalidStyle() {
    page_->setKx929Status(StatusIcon::Connected, "Connected");
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    typeInto(page_->startTimeDashLE, "08:00");
    // Typing a valid start must not restyle its untouched neighbour, which still holds the
    // placeholder.
    QCOMPARE(page_->endTimeDashLE->styleSheet(), DashboardPage::invalidTimeStyle());
    typeInto(page_->endTimeDashLE, "09:00");
    typeInto(page_->measIntervalLE, "00:10");
    QVERIFY(page_->dashStartRunBtn->isEnabled());
    // Making a valid field invalid again disables MEASURE again.
    typeInto(page_->endTimeDashLE, "12:60");
    QVERIFY(!page_->dashStartRunBtn->isEnabled());
}

void DashboardTest::bandMustBeConnected() {
    page_->setKx929Status(StatusIcon::Connected, "Connected");
    QTest::mouseClick(page_->dashMeasRSB_CB, Qt::LeftButton);
    // The icon already says Connected while the text does not. The text is what decides, so
    // MEASURE has to stay disabled until the text itself reads "Connected".
    page_->setRsbStatus(StatusIcon::Connected, "Checking Settings");
    page_->updateDashStartRunBtnEnabledStatus();
    QVERIFY(!page_->dashStartRunBtn->isEnabled());
    page_->setRsbStatus(StatusIcon::Connected, "Connected");
    page_->updateDashStartRunBtnEnabledStatus();
    QVERIFY(page_->dashStartRunBtn->isEnabled());
    // Switching the band off empties its status and leaves MEASURE to the spectroradiometer.
    QTest::mouseClick(page_->dashMeasRSB_CB, Qt::LeftButton);
    QCOMPARE(page_->statGBInst2MeasLbl->text(), QString());
    QVERIFY(page_->dashStartRunBtn->isEnabled());
}

void DashboardTest::clickIntoPlaceholderTypingReplacesIt_data() {
    QTest::addColumn<double>("where"); // across the field, 0 left edge to 1 right edge
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click at the start") << 0.05 << false;
    QTest::newRow("click in the middle") << 0.4 << false;
    QTest::newRow("click after the text") << 0.95 << false;
    QTest::newRow("double click on a word") << 0.2 << true;
}

void DashboardTest::clickIntoPlaceholderTypingReplacesIt() {
    // Before: the click put the cursor into "hh:mm" and typing landed inside it ("hh:m25:99m").
    QFETCH(double, where);
    QFETCH(bool, doubleClick);
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    page_->activateWindow();
    // Keyboard focus is given only in an active window; without this wait the click might not
    // focus the field and the keys would not act as they do for a user.
    QVERIFY(QTest::qWaitForWindowActive(page_.get()));
    QLineEdit* field = page_->startTimeDashLE;
    const QPoint at(int(field->width() * where), field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, {}, at);
    // A double click normally selects just the word under the cursor, so typing would replace only
    // part of the placeholder. The whole text must still be replaced.
    if (doubleClick)
        QTest::mouseDClick(field, Qt::LeftButton, {}, at);
    QTest::keyClicks(field, "07:30");
    QCOMPARE(field->text(), QStringLiteral("07:30"));
    // A real time is edited where clicked, as any field.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 2, field->height() / 2));
    // The click near the right edge puts the cursor behind the last digit, so Backspace turns
    // 07:30 into 07:3. Had the click selected everything, as it does for the placeholder, the
    // field would now be empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("07:3"));
}

void DashboardTest::greyedMeasureSaysWhy_data() {
    QTest::addColumn<QString>("kx");
    QTest::addColumn<QString>("rsb");       // empty: "Run with RSB" off
    QTest::addColumn<QStringList>("times"); // start, interval, end typed with "Measure intervals" on
    QTest::addColumn<QString>("why");
    const QString bandWhy =
        QStringLiteral("The RSB is not connected yet; untick \"Run with RSB\" to measure without it.");
    // An empty status means that nothing has been reported, which gives the "yet" wording; a
    // reported status such as "Error" is quoted in brackets instead.
    QTest::newRow("nothing connected yet") << ""
                                           << "" << QStringList() << "The KX-929 is not connected yet.";
    QTest::newRow("spectroradiometer lost")
        << "Not Connected"
        << "" << QStringList() << "The KX-929 is not connected (Not Connected).";
    QTest::newRow("band still checked") << "Connected"
                                        << "Detecting" << QStringList() << bandWhy;
    // Only the faulty fields are named, in the order start, interval, end: 08:00 is fine, the
    // interval is still the placeholder and 24:00 is out of range.
    QTest::newRow("two fields at fault") << "Connected"
                                         << "" << QStringList{"08:00", "hh:mm", "24:00"}
                                         << "Enter Intervals and Ends at as hh:mm (00:00 to 23:59).";
    // Several reasons are joined by single spaces in a fixed order: the KX-929, the band, then the
    // time fields.
    QTest::newRow("every reason") << "Error"
                                  << "Not Connected" << QStringList{"7:30", "hh:mm", "hh:mm"}
                                  << "The KX-929 is not connected (Error). " + bandWhy +
                                         " Enter Starts at, Intervals and Ends at as hh:mm (00:00 to 23:59).";
    QTest::newRow("ready: nothing to say") << "Connected"
                                           << "Connected" << QStringList{"08:00", "00:30", "18:00"} << "";
}

void DashboardTest::greyedMeasureSaysWhy() {
    QFETCH(QString, kx);
    QFETCH(QString, rsb);
    QFETCH(QStringList, times);
    QFETCH(QString, why);
    // The icon is None in every row, including the one that ends with MEASURE enabled, so the
    // outcome can depend only on the status text.
    page_->setKx929Status(StatusIcon::None, kx);
    if (!rsb.isEmpty()) {
        QTest::mouseClick(page_->dashMeasRSB_CB, Qt::LeftButton);
        page_->setRsbStatus(StatusIcon::None, rsb);
    }
    if (!times.isEmpty()) {
        page_->dashMeasIntvlToggle_CB->setChecked(true);
        const QList<QLineEdit*> fields{page_->startTimeDashLE, page_->measIntervalLE, page_->endTimeDashLE};
        for (int i = 0; i < fields.size(); ++i) {
            if (times[i] != fc::kTimePlaceholder)
                typeInto(fields[i], times[i]);
        }
    }
    page_->updateDashStartRunBtnEnabledStatus();
    // The button is enabled exactly when there is no reason to show, and the label and tooltip
    // carry the same text, so the three cannot drift apart.
    QCOMPARE(page_->dashStartRunBtn->isEnabled(), why.isEmpty());
    QCOMPARE(page_->dashMeasureReasonLbl->text(), why);
    QCOMPARE(page_->dashMeasureReasonLbl->isVisible(), !why.isEmpty());
    QCOMPARE(page_->dashStartRunBtn->toolTip(), why);
}

void DashboardTest::zoneSwitch_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("localStart");
    // Offsets are in seconds, and results wrap at midnight: 21:00 + 9 h = 30:00, shown as 06:00.
    QTest::newRow("UTC+9") << 9 * 3600 << "21:00"
                           << "06:00";
    // Wraps the other way: 03:00 - 5 h falls two hours before midnight, shown as 22:00.
    QTest::newRow("UTC-5") << -5 * 3600 << "03:00"
                           << "22:00";
    // 20700 s is 5 h 45 min, so 20:00 becomes 25:45, shown as 01:45. An offset cut to whole hours
    // would fail here.
    QTest::newRow("UTC+5:45") << 20700 << "20:00"
                              << "01:45";
}

void DashboardTest::zoneSwitch() {
    QFETCH(int, offset);
    QFETCH(QString, start);
    QFETCH(QString, localStart);
    // Set after the page was built, so the page has to ask the clock for the offset at the switch
    // instead of keeping the one from construction.
    clock_->setOffset(offset);
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    typeInto(page_->startTimeDashLE, start);
    typeInto(page_->endTimeDashLE, "12:6"); // invalid: left alone
    QTest::mouseClick(page_->dash_timezoneBtn1, Qt::LeftButton);
    QCOMPARE(page_->dash_timezoneBtn1->text(), QStringLiteral("Local"));
    QCOMPARE(page_->dash_timezoneBtn2->text(), QStringLiteral("Local"));
    QCOMPARE(page_->startTimeDashLE->text(), localStart);
    QCOMPARE(page_->endTimeDashLE->text(), QStringLiteral("12:6"));
    QVERIFY(!page_->fieldsShowUtc());
    // Both buttons control one shared zone: the second undoes what the first did, and the round
    // trip must give back the exact start time.
    QTest::mouseClick(page_->dash_timezoneBtn2, Qt::LeftButton);
    QCOMPARE(page_->dash_timezoneBtn1->text(), QStringLiteral("UTC"));
    QCOMPARE(page_->startTimeDashLE->text(), start);
}

void DashboardTest::sunriseFill() {
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    QTest::mouseClick(page_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    // The start is later than the end because the local day at this longitude spans midnight in
    // UTC. Nine hours on, 19:25 becomes 04:25 and 10:00 becomes 19:00, the values expected further
    // down.
    QCOMPARE(page_->startTimeDashLE->text(), QStringLiteral("19:25"));
    QCOMPARE(page_->endTimeDashLE->text(), QStringLiteral("10:00"));
    // The fill also replaces a placeholder interval with 00:00, so all three fields are valid and
    // the invalid flag clears.
    QCOMPARE(page_->measIntervalLE->text(), QStringLiteral("00:00"));
    QVERIFY(!page_->invalidInputFlag);
    // In local time (UTC+9) the same sun, and an interval already typed stays.
    QTest::mouseClick(page_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    typeInto(page_->measIntervalLE, "00:30");
    clock_->setOffset(9 * 3600);
    QTest::mouseClick(page_->dash_timezoneBtn1, Qt::LeftButton);
    QTest::mouseClick(page_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    QCOMPARE(page_->startTimeDashLE->text(), QStringLiteral("04:25"));
    QCOMPARE(page_->endTimeDashLE->text(), QStringLiteral("19:00"));
    QCOMPARE(page_->measIntervalLE->text(), QStringLiteral("00:30"));
}

void DashboardTest::sunriseFailureSwitchesBack() {
    // At 80 degrees north the sun does not set on the fake clock's 21 June, so there is no sunrise
    // or sunset to fill in. The page already exists, so it must read the coordinates when the box
    // is clicked.
    fc::Preferences::instance().replace({{"rsb_latit", "+80.0"}, {"rsb_longit", "+10.0"}}, {});
    QStringList reported;
    page_->reportFailure = [&](const std::exception& e) { reported << QString::fromUtf8(e.what()); };
    page_->dashMeasIntvlToggle_CB->setChecked(true);
    QTest::mouseClick(page_->dashMeasSunsetToggle_CB, Qt::LeftButton);
    QVERIFY(!page_->dashMeasSunsetToggle_CB->isChecked());
    // Exactly one report: unticking the box after the failure must not raise a second one.
    QCOMPARE(reported.size(), 1);
    QCOMPARE(page_->startTimeDashLE->text(), QStringLiteral("hh:mm"));
}

void DashboardTest::runInputsAndStop() {
    page_->setRunInputsEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{page_->dashMeasRSB_CB, page_->dashMeasIntvlToggle_CB,
                                                      page_->dashMeasSunsetToggle_CB, page_->startTimeDashLE,
                                                      page_->measIntervalLE, page_->endTimeDashLE})
        QVERIFY(!w->isEnabled());
    // The button's text doubles as the run state. No device is connected in this test, so MEASURE
    // would be greyed, but with STOP the same update must enable the button so that a run can be
    // ended.
    page_->dashStartRunBtn->setText("STOP");
    page_->updateDashStartRunBtnEnabledStatus();
    QVERIFY(page_->dashStartRunBtn->isEnabled());
}

// Supplies main() with the QApplication that widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in this .cpp rather than in a header.
QTEST_MAIN(DashboardTest)
#include "tst_dashboard.moc"
