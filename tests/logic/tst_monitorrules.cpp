/*
 * Checks the rules that turn instrument replies into icons, texts and next actions, the
 * conversions of the band's location and clock, and the wording of failures. Most checks come in
 * pairs: a _data slot fills a table, and the slot of the same name runs once per row and fetches
 * the columns by name. Enumerations travel through the tables as int. Where the result depends on
 * fc::textTransfer(), the expected value is chosen at run time, so the same tests serve both kinds
 * of build.
 */
#include "base/dialect.h"
#include "base/failure.h"
#include "logic/measurementfailure.h"
#include "logic/monitor_rules.h"

#include <QTest>

#include <ctime>
#include <new>

using fc::StatusIcon;
using A = fc::TypeReplyOutcome::Action;
using B = fc::BandReplyOutcome::Action;
// QTest keeps column values by their meta type. This declaration lets a column hold an optional,
// so that a row can tell "leave the text alone" from "set this text".
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// An empty optional: the rule leaves the text that is on display as it is.
const std::optional<QString> kUnchanged;
}

class MonitorRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typeReply_data();
    void typeReply();
    void bandReply_data();
    void bandReply();
    void gpsMode_data();
    void gpsMode();
    void location_data();
    void location();
    void locationCommand();
    void bandQueryMatchedWhole();
    void bandClock_data();
    void bandClock();
    void bandTimeTexts();
    void clockWriteLeadsUtc();
    void bandClockInLocalGapHour_data();
    void bandClockInLocalGapHour();
    void failureInOperatorWords_data();
    void failureInOperatorWords();
    void unexpectedFailureReport_data();
    void unexpectedFailureReport();
};

// The columns recognised, running and dash are the state before the reply arrives, dash being the
// text the dashboard shows at that moment. The columns from icon onwards are the expected outcome.
void MonitorRulesTest::typeReply_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("dash");
    QTest::addColumn<int>("icon");
    QTest::addColumn<std::optional<QString>>("dashText");
    QTest::addColumn<std::optional<QString>>("settingsText");
    QTest::addColumn<int>("action");
    // A bare literal would be stored as a QString and would not match the optional columns, so it
    // is wrapped first.
    const auto s = [](const char* t) { return std::optional<QString>(QString::fromLatin1(t)); };
    // The error flag decides before the text does: this reply contains "KX-929" and still counts
    // as a lost connection.
    QTest::newRow("silent") << true << "KX-929 Comm Timeout Occurred." << true << false << "Connected"
                            << int(StatusIcon::NotConnected) << s("Not Connected") << s("Not Connected")
                            << int(A::Lost);
    // Only the dashboard text changes here. An unexpected model name, as in the "another model"
    // row, changes both texts.
    QTest::newRow("ERR keeps settings text")
        << false << "ERR" << true << false << "Connected" << int(StatusIcon::CommError)
        << s("Communication Error") << kUnchanged << int(A::Lost);
    // A good reply from an instrument not yet recognised starts the recognition and does not
    // report "Connected" at once.
    QTest::newRow("first reply recognises")
        << false << "KX-929" << false << false << "" << int(StatusIcon::Connected) << s("Recognizing")
        << s("Recognizing") << int(A::Recognize);
    // During a run the dashboard text picks the action: "Error" lets the schedule resume, while
    // "Waiting..." and "Measuring" in the next rows keep the run state and both texts.
    QTest::newRow("after a failed measurement")
        << false << "KX-929" << true << true << "Error" << int(StatusIcon::Connected) << s("Connected")
        << s("Connected") << int(A::ResumeSchedule);
    QTest::newRow("waiting") << false << "KX-929" << true << true << "Waiting..."
                             << int(StatusIcon::Connected) << kUnchanged << kUnchanged
                             << int(A::KeepRunState);
    QTest::newRow("run in progress, measuring")
        << false << "KX-929" << true << true << "Measuring" << int(StatusIcon::Connected) << kUnchanged
        << kUnchanged << int(A::KeepRunState);
    // Without a run in progress a good reply replaces a stale "Not Connected" in both places.
    QTest::newRow("recognised, idle")
        << false << "KX-929" << true << false << "Not Connected" << int(StatusIcon::Connected)
        << s("Connected") << s("Connected") << int(A::Confirm);
    // Differs from the row above only in running: the same good reply now leaves both texts alone,
    // so a run is not disturbed.
    QTest::newRow("during a run a good reply does not recognise again")
        << false << "KX-929" << true << true << "Not Connected" << int(StatusIcon::Connected) << kUnchanged
        << kUnchanged << int(A::KeepRunState);
    QTest::newRow("another model") << false << "KX-930" << true << false << "Connected"
                                   << int(StatusIcon::CommError) << s("Communication Error")
                                   << s("Communication Error") << int(A::Lost);
    // The rule does not trim: one trailing carriage return makes the reply a different text, and
    // the connection counts as lost.
    QTest::newRow("reply compared whole")
        << false << "KX-929\r" << false << false << "" << int(StatusIcon::CommError)
        << s("Communication Error") << s("Communication Error") << int(A::Lost);
}

void MonitorRulesTest::typeReply() {
    QFETCH(bool, error);
    QFETCH(QString, reply);
    QFETCH(bool, recognised);
    QFETCH(bool, running);
    QFETCH(QString, dash);
    QFETCH(int, icon);
    QFETCH(std::optional<QString>, dashText);
    QFETCH(std::optional<QString>, settingsText);
    QFETCH(int, action);
    const auto out = fc::typeReplyOutcome({reply, error, " "}, recognised, running, dash);
    // The column holds an int and QCOMPARE wants the same type on both sides, hence the casts here
    // and for the action.
    QCOMPARE(int(out.icon), icon);
    QCOMPARE(out.dashboardText, dashText);
    QCOMPARE(out.settingsText, settingsText);
    QCOMPARE(int(out.action), action);
}

// A band reply is judged by the error flag, then by "ERR" and the empty text. For the ordinary
// reply "1,0" the confirmed flag chooses between "Connected" and a check of the settings.
void MonitorRulesTest::bandReply_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");
    // An earlier confirmation does not help: confirmed is true here and the band is still lost.
    QTest::newRow("failure") << true << "RSB Comm Timeout Occurred." << true << int(StatusIcon::NotConnected)
                             << "Not Connected" << int(B::Lost);
    QTest::newRow("ERR") << false << "ERR" << false << int(StatusIcon::CommError) << "Communication Error"
                         << int(B::Lost);
    // An empty reply without the error flag shares its icon with a failure but has a text of its
    // own, "Incorrect Device".
    QTest::newRow("empty") << false << "" << false << int(StatusIcon::NotConnected) << "Incorrect Device"
                           << int(B::Lost);
    QTest::newRow("confirmed") << false << "1,0" << true << int(StatusIcon::Connected) << "Connected"
                               << int(B::Confirmed);
    QTest::newRow("checking") << false << "1,0" << false << int(StatusIcon::Connected) << "Checking Settings"
                              << int(B::CheckSettings);
}

void MonitorRulesTest::bandReply() {
    QFETCH(bool, error);
    QFETCH(QString, reply);
    QFETCH(bool, confirmed);
    QFETCH(int, icon);
    QFETCH(QString, text);
    QFETCH(int, action);
    const auto out = fc::bandReplyOutcome({reply, error, " "}, confirmed);
    QCOMPARE(int(out.icon), icon);
    QCOMPARE(out.text, text);
    QCOMPARE(int(out.action), action);
}

// The first field of the reply is the band's mode, and gps is the mode wanted. If they agree, the
// location is read next; if they disagree, the band is switched to the wanted mode; any other
// first field stops, whichever mode is wanted.
void MonitorRulesTest::gpsMode_data() {
    using G = fc::GpsModeAction;
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("gps");
    QTest::addColumn<int>("action");
    // The fields after the first comma play no part: "1,5,3" counts as 1.
    QTest::newRow("1 on") << "1,5,3" << true << int(G::ReadLocation);
    QTest::newRow("0 off") << "0" << false << int(G::ReadLocation);
    QTest::newRow("0 on") << "0,0" << true << int(G::SwitchGpsOn);
    QTest::newRow("1 off") << "1" << false << int(G::SwitchGpsOff);
    QTest::newRow("other") << "2,1" << true << int(G::Stop);
    QTest::newRow("other off") << "x" << false << int(G::Stop);
}

void MonitorRulesTest::gpsMode() {
    QFETCH(QString, reply);
    QFETCH(bool, gps);
    QFETCH(int, action);
    QCOMPARE(int(fc::gpsModeAction(reply, gps)), action);
}

// The reply gives longitude first and latitude second, both signed. The page's values come as
// latitude, then longitude, each an unsigned magnitude with an index for its direction: 0 for
// north or east, 1 for south or west.
void MonitorRulesTest::location_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("ns");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<int>("ew");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<bool>("differs");
    // Magnitudes are compared as numbers, not as text: 077.5 equals 77.5 and 38.90 equals 38.9.
    QTest::newRow("same, padded magnitudes") << "+077.5,+38.90" << 0 << "38.9" << 0 << "77.5" << false;
    // Both magnitudes agree, so only the minus sign, west against the page's east, makes the
    // difference.
    QTest::newRow("band west of the page") << "-077.5,+38.9" << 0 << "38.9" << 0 << "77.5" << true;
    QTest::newRow("band south") << "+139.7,-35.6" << 0 << "35.6" << 0 << "139.7" << true;
    QTest::newRow("same south-west") << "-139.7,-35.6" << 1 << "35.6" << 1 << "139.7" << false;
    // Longitude agrees, 10.0 against 10; latitude 20.0 against 20.1 is enough to differ.
    QTest::newRow("magnitude differs") << "+10.0,+20.0" << 0 << "20.1" << 0 << "10" << true;
}

void MonitorRulesTest::location() {
    QFETCH(QString, reply);
    QFETCH(int, ns);
    QFETCH(QString, lat);
    QFETCH(int, ew);
    QFETCH(QString, lon);
    QFETCH(bool, differs);
    QCOMPARE(fc::locationDiffers(fc::parseBandLocation(reply), {ns, lat, ew, lon}), differs);
}

void MonitorRulesTest::locationCommand() {
    const auto band = fc::parseBandLocation("-077.5,+38.9");
    QCOMPARE(band.longitudeDir, QStringLiteral("W"));
    QCOMPARE(band.longitude, QStringLiteral("077.5"));
    QCOMPARE(band.latitudeDir, QStringLiteral("N"));
    QCOMPARE(band.latitude, QStringLiteral("38.9"));
    QCOMPARE(fc::locationWriteCommand({1, "35.6", 0, "139.7"}), QStringLiteral("#LO,+139.7,-35.6"));
    // A missing field and a field that is no number raise different exceptions, so a caller has to
    // be ready for both.
    QVERIFY_EXCEPTION_THROWN(fc::parseBandLocation("+139.7"), fc::IndexError);
    QVERIFY_EXCEPTION_THROWN(fc::locationDiffers(band, {0, "abc", 1, "77.5"}), fc::ValueError);
    // A magnitude that is no finite number is no more comparable than text.
    QVERIFY_EXCEPTION_THROWN(fc::locationDiffers(fc::parseBandLocation("-nan,+38.9"), {0, "38.9", 1, "77.5"}),
                             fc::ValueError);
}

void MonitorRulesTest::bandQueryMatchedWhole() {
    for (fc::BandQuery q : {fc::BandQuery::GpsMode, fc::BandQuery::Location, fc::BandQuery::Time})
        QCOMPARE(fc::bandQueryOf(fc::bandQueryWord(q)), std::optional<fc::BandQuery>(q));
    // The round trip above would hold for any set of distinct words; this line ties one of them to
    // its real spelling.
    QCOMPARE(fc::bandQueryWord(fc::BandQuery::Location), QStringLiteral("LO"));
    // Commands that only contain a query's word are not that query.
    for (const char* other : {"GPM,1", "LO,+10.0,+20.0", "TM,2026", "CLOSE", ""})
        QVERIFY2(!fc::bandQueryOf(QString::fromLatin1(other)), other);
}

// The offset is the band's clock minus the PC's. The standard limit is exclusive on both sides:
// 4.9 s passes and 5 s does not. The text-transfer build is stricter: 1.9 s passes and 2 s is
// refused.
void MonitorRulesTest::bandClock_data() {
    QTest::addColumn<int>("offsetMs");
    QTest::addColumn<bool>("standardAccepts");
    QTest::addColumn<bool>("textTransferAccepts");
    QTest::newRow("4.9 s behind") << -4900 << true << false;
    QTest::newRow("5 s behind") << -5000 << false << false;
    QTest::newRow("5 s ahead") << 5000 << false << false;
    QTest::newRow("1.9 s ahead") << 1900 << true << true;
    QTest::newRow("2 s behind") << -2000 << true << false;
    QTest::newRow("exact") << 0 << true << true;
}

void MonitorRulesTest::bandClock() {
    QFETCH(int, offsetMs);
    QFETCH(bool, standardAccepts);
    QFETCH(bool, textTransferAccepts);
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Only one of the two columns is checked in a run, the one that belongs to the build under
    // test.
    QCOMPARE(fc::bandClockAcceptable(now.addMSecs(offsetMs), now),
             fc::textTransfer() ? textTransferAccepts : standardAccepts);
}

// The band's six fields are read as UTC, and the label puts the time before the date, with the
// month first. Two seconds after 23:59:58 the label has to show the next day as well, 03/11.
void MonitorRulesTest::bandTimeTexts() {
    const auto t = fc::parseBandTime("2026,03,10,23,59,58");
    QCOMPARE(t.utc, QDateTime(QDate(2026, 3, 10), QTime(23, 59, 58), Qt::UTC));
    QCOMPARE(fc::bandTimeLabel(t), QStringLiteral("Current RSB Time & Date:    23:59:58  |  03/10/2026"));
    QCOMPARE(fc::bandTimeLabel(t.utc.addSecs(2)),
             QStringLiteral("Current RSB Time & Date:    00:00:00  |  03/11/2026"));
    // Impossible dates raise an error instead of giving an invalid QDateTime. Too few fields raise
    // ValueError too, unlike in parseBandLocation(), which raises IndexError.
    QVERIFY_EXCEPTION_THROWN(fc::parseBandTime("2026,13,40,25,00,00"), fc::ValueError);
    QVERIFY_EXCEPTION_THROWN(fc::parseBandTime("2026,03"), fc::ValueError);
}

// The time sent lies ahead of now: by 1 s in the standard build, 23:59:58 to 23:59:59, and by 4 s
// with text transfer, which gives 00:00:02. Starting on the last day of the year shows that the
// lead carries into day, month and year.
void MonitorRulesTest::clockWriteLeadsUtc() {
    const QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 58), Qt::UTC);
    // The text-transfer build's opening pauses (3 s) pass before the band receives the time.
    QCOMPARE(fc::timeWriteCommand(now), fc::textTransfer() ? QStringLiteral("#TM,2027,01,01,00,00,02")
                                                           : QStringLiteral("#TM,2026,12,31,23,59,59"));
}

void MonitorRulesTest::bandClockInLocalGapHour_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QDateTime>("utc");
    // The hours that the PC's local clock skips when it springs forward are ordinary UTC hours.
    QTest::newRow("Denver spring forward") << QByteArray("America/Denver") << "2026,03,08,02,30,00"
                                           << QDateTime(QDate(2026, 3, 8), QTime(2, 30), Qt::UTC);
    // 02:00 is the first moment that Berlin's clocks skip on this day, so the edge of the gap is
    // covered as well as its middle.
    QTest::newRow("Berlin spring forward") << QByteArray("Europe/Berlin") << "2026,03,29,02,00,00"
                                           << QDateTime(QDate(2026, 3, 29), QTime(2, 0), Qt::UTC);
    // The opposite case: 02:30 occurs twice on Berlin's clocks this night, but only once in UTC.
    QTest::newRow("Berlin fall back") << QByteArray("Europe/Berlin") << "2026,10,25,02,30,00"
                                      << QDateTime(QDate(2026, 10, 25), QTime(2, 30), Qt::UTC);
}

// Runs the parser under a foreign time zone. TZ belongs to the whole process, so it has to be put
// back before anything can leave this method.
void MonitorRulesTest::bandClockInLocalGapHour() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, reply);
    QFETCH(QDateTime, utc);
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library takes up the changed TZ here; the same call is needed again after the old
    // value is restored.
    tzset();
    QDateTime parsed;
    QString failure;
    // An exception is kept as text, not let out, so that the lines restoring TZ are reached on
    // every path.
    try {
        parsed = fc::parseBandTime(reply).utc;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // A TZ that was not set reads as empty and is removed again, because a TZ set to an empty text
    // would not mean the system's own zone.
    if (before.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
    // The checks come last because a failing QVERIFY2 or QCOMPARE returns from the method at once,
    // which would leave the foreign zone to the tests that follow.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(parsed, utc);
}

// Each row pairs the raw response with the cause shown to the operator: a clause without a final
// full stop, so that it can follow the "Last measurement failed" text.
void MonitorRulesTest::failureInOperatorWords_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("cause");
    QTest::newRow("unreadable reading")
        << fc::kUnreadableReading << "the spectroradiometer sent an unreadable reading";
    // A timeout that names no instrument is put down to the spectroradiometer; the "RSB" prefix
    // two rows below moves it to the band.
    QTest::newRow("timeout") << "Timeout Occurred."
                             << "the spectroradiometer did not answer in time";
    QTest::newRow("timeout, text-transfer") << "KX-929 Timeout Occurred."
                                            << "the spectroradiometer did not answer in time";
    QTest::newRow("band timeout") << "RSB Timeout Occurred."
                                  << "the RSB did not answer in time";
    // The byte counts are detail for a log and do not appear in the operator's words.
    QTest::newRow("cut-off reading") << "Incomplete reply: 4 of 6 bytes"
                                     << "the spectroradiometer sent an incomplete reading";
    QTest::newRow("garbage") << "Decoding Error Occurred"
                             << "the spectroradiometer sent an unreadable reply";
    QTest::newRow("no answer at all")
        << "Application and Spectroradiometer not communicating. Check connections and try again."
        << "the instruments did not answer; check the cable and their power";
    // Only the part before the colon is kept, and its leading "The" becomes lower case to fit
    // inside the sentence.
    QTest::newRow("port absent: the cause, not the remedy")
        << "The serial port /dev/ttyV9 is absent: this PC has no such port. Check that the instrument's "
           "cable is plugged in, or choose another port on the settings page."
        << "the serial port /dev/ttyV9 is absent";
    // The "Error: " prefix and the full stop go and "The" is lowered, but the capitals of the
    // instrument's name stay.
    QTest::newRow("names keep their capitals") << "Error: The KX-929 is not connected."
                                               << "the KX-929 is not connected";
    QTest::newRow("band not connected") << "Error: The RSB is not connected."
                                        << "the RSB is not connected";
    // bandFailureText() marks the failure as the band's; the same words without it mean the
    // spectroradiometer, as in the "timeout" row.
    QTest::newRow("band silent") << fc::bandFailureText("Timeout Occurred.") << "the RSB did not answer";
    // An absent port outweighs the band's mark: the cause names the port, not the RSB.
    QTest::newRow("band's port gone")
        << fc::bandFailureText("The serial port /dev/ttyV9 is absent: this PC has no such port.")
        << "the serial port /dev/ttyV9 is absent";
}

void MonitorRulesTest::failureInOperatorWords() {
    QFETCH(QString, response);
    QFETCH(QString, cause);
    QCOMPARE(fc::failureCause(response), cause);
    // Seconds are cut off, not rounded: 00:41:59 is reported as 00:41.
    QCOMPARE(fc::lastFailureLine(QDateTime(QDate(2026, 12, 16), QTime(0, 41, 59), Qt::UTC), response),
             "Last measurement failed at 00:41 UTC: " + cause);
}

// The number in kind picks an exception from the array in the test below, so the order of both
// must stay the same: 0 value, 1 index, 2 file, 3 anything else.
void MonitorRulesTest::unexpectedFailureReport_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("told");
    using S = fc::ReplySource;
    QTest::newRow("number of the spectroradiometer")
        << 0 << int(S::Spectroradiometer) << fc::kUnreadableReading;
    // An IndexError here and a ValueError above both mean an unreadable reply; the source decides
    // whose reply it was.
    QTest::newRow("fields of the band") << 1 << int(S::Band) << fc::kUnreadableBandReply;
    QTest::newRow("file") << 2 << int(S::Spectroradiometer) << fc::kFilesNotWritten;
    QTest::newRow("anything else") << 3 << int(S::Band) << fc::kUnexpectedEnd;
}

void MonitorRulesTest::unexpectedFailureReport() {
    QFETCH(int, kind);
    QFETCH(int, source);
    QFETCH(QString, told);
    const fc::ValueError value(QStringLiteral("could not convert string to float: 'ERR'"));
    const fc::IndexError index(QStringLiteral("list index out of range"));
    const fc::FileError file(QStringLiteral("Could not write"));
    const std::bad_alloc other;
    const std::exception* e[] = {&value, &index, &file, &other};
    // The exception is passed as a plain std::exception, so the function has to find out the
    // actual type by itself, as it would in a general catch block.
    QCOMPARE(fc::unexpectedFailureText(*e[kind], fc::ReplySource(source)), told);
}

QTEST_GUILESS_MAIN(MonitorRulesTest)
#include "tst_monitorrules.moc"
