/*
 * Checks the rules that decide whether typed input is accepted and whether the measure button may
 * be pressed. Each test is a table: a _data slot lists the inputs with the expected answer, and
 * its twin passes each row to one function. The polarity differs between the tables: the time
 * field expects true for valid text, the settings fields expect true for invalid text.
 */
#include "logic/timefields.h"
#include "logic/settings_validation.h"

#include <QTest>

class ValidatorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeField_data();
    void timeField();
    void zoneShift_data();
    void zoneShift();
    void measureRule_data();
    void measureRule();
    void settingsFields_data();
    void settingsFields();
};

// The rule has two steps: the text must be five characters with a colon in the middle, then each
// pair of characters is read as an integer and checked against 0 to 23 or 0 to 59. That is why
// "7:30" fails on length alone, while " 7:30" passes.
void ValidatorsTest::timeField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("07:30") << "07:30" << true;
    QTest::newRow("00:00") << "00:00" << true;
    QTest::newRow("23:59") << "23:59" << true;
    QTest::newRow("24:00") << "24:00" << false;
    QTest::newRow("12:60") << "12:60" << false;
    QTest::newRow("7:30 too short") << "7:30" << false;
    QTest::newRow("placeholder") << "hh:mm" << false;
    QTest::newRow("wrong separator") << "07.30" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before hour read as integer") << " 7:30" << true;
    QTest::newRow("signed hour") << "+7:30" << true;
    QTest::newRow("negative hour") << "-1:30" << false;
    QTest::newRow("six characters") << "07:300" << false;
    QTest::newRow("blank before minute") << "07: 5" << true;
    QTest::newRow("blank after minute") << "07:5 " << true;
    QTest::newRow("signed minute") << "07:+5" << true;
    // The pair "-0" reads as zero and is in range, whereas "-1" is a number below it. A sign or
    // blanks without a digit give no number at all.
    QTest::newRow("minus zero hour") << "-0:30" << true;
    QTest::newRow("sign alone") << " +:30" << false;
    QTest::newRow("blanks alone") << "  :30" << false;
    QTest::newRow("hex digit") << "0a:30" << false;
    // Only the digits 0 to 9 count. Other Unicode digits fill the five places just as well, so a
    // length check alone would let them through.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0660\u0667:30") << false;
    QTest::newRow("fullwidth digits") << QString::fromUtf8("07:\uff13\uff10") << false;
}

void ValidatorsTest::timeField() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(fc::isValidTimeField(text), valid);
}

void ValidatorsTest::zoneShift_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("shifted");
    // The result wraps within one day and the change of date is dropped: 21:00 plus 9 hours is
    // 30:00, shown as 06:00.
    QTest::newRow("UTC 21:00 to local UTC+9") << "21:00" << 9 * 3600 << "06:00";
    QTest::newRow("local 06:00 back to UTC") << "06:00" << -9 * 3600 << "21:00";
    // 03:15 minus 7 hours is -3:45, which has to become 20:15. The remainder operator in C++ keeps
    // the minus sign, so a day must be added for such results.
    QTest::newRow("UTC-7 wraps backward") << "03:15" << -7 * 3600 << "20:15";
    // 19800 s are 5 h 30 min, so the shift works on minutes, not on whole hours: 23:45 becomes
    // 29:15 and then 05:15.
    QTest::newRow("half-hour zone") << "23:45" << 19800 << "05:15";
    QTest::newRow("no offset") << "12:34" << 0 << "12:34";
}

void ValidatorsTest::zoneShift() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, shifted);
    // The parsed value is dereferenced without a check, so each text in the table has to be a
    // valid time field.
    QCOMPARE(fc::shiftTimeText(*fc::parseTimeField(text), offset), shifted);
}

void ValidatorsTest::measureRule_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kx");
    QTest::addColumn<bool>("rsbOn");
    QTest::addColumn<QString>("rsb");
    QTest::addColumn<bool>("intervals");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<bool>("enabled");
    // STOP is enabled whatever the other inputs say, so a running measurement can be ended even
    // when the instrument is lost.
    QTest::newRow("STOP always enabled") << "STOP"
                                         << "Not Connected" << false << "" << true << true << true;
    // Invalid inputs are set here too but do not matter, because they count only when intervals
    // are on. In the same way the state of the band counts only when rsbOn is set.
    QTest::newRow("single, connected") << "MEASURE"
                                       << "Connected" << false << "" << false << true << true;
    QTest::newRow("intervals with invalid inputs") << "MEASURE"
                                                   << "Connected" << false << "" << true << true << false;
    QTest::newRow("intervals, valid inputs") << "MEASURE"
                                             << "Connected" << false << "" << true << false << true;
    QTest::newRow("band not yet connected")
        << "MEASURE"
        << "Connected" << true << "Checking Settings" << false << false << false;
    QTest::newRow("band connected") << "MEASURE"
                                    << "Connected" << true << "Connected" << false << false << true;
    QTest::newRow("waiting is not connected") << "MEASURE"
                                              << "Waiting..." << false << "" << false << false << false;
    // The state has to be compared as a whole: "Not Connected" contains "Connected", so a search
    // for the word would enable the button.
    QTest::newRow("instrument lost") << "MEASURE"
                                     << "Not Connected" << false << "" << false << false << false;
}

void ValidatorsTest::measureRule() {
    QFETCH(QString, button);
    QFETCH(QString, kx);
    QFETCH(bool, rsbOn);
    QFETCH(QString, rsb);
    QFETCH(bool, intervals);
    QFETCH(bool, invalid);
    QFETCH(bool, enabled);
    // The braces fill the members by position. Button and kx are both strings, intervals and
    // invalid both bools, so a swapped pair would compile and test the wrong thing.
    QCOMPARE(fc::measureButtonEnabled({button, kx, rsbOn, rsb, intervals, invalid}), enabled);
}

void ValidatorsTest::settingsFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invalid");
    // The edge angle may be 0 or anything from 5 to 15 with both ends included; the space between,
    // such as 0.5 or 4.9, is refused. Zero is compared as a number, so "0.0" passes as well.
    QTest::newRow("edge 0") << "edge"
                            << "0" << false;
    QTest::newRow("edge 0.0") << "edge"
                              << "0.0" << false;
    QTest::newRow("edge 5") << "edge"
                            << "5" << false;
    QTest::newRow("edge 15") << "edge"
                             << "15" << false;
    QTest::newRow("edge 10.5") << "edge"
                               << "10.5" << false;
    QTest::newRow("edge 4.9") << "edge"
                              << "4.9" << true;
    QTest::newRow("edge 15.1") << "edge"
                               << "15.1" << true;
    QTest::newRow("edge 0.5") << "edge"
                              << "0.5" << true;
    QTest::newRow("edge empty") << "edge"
                                << "" << true;
    QTest::newRow("edge text") << "edge"
                               << "ten" << true;
    QTest::newRow("lat 90") << "lat"
                            << "90" << false;
    QTest::newRow("lat 0") << "lat"
                           << "0" << false;
    QTest::newRow("lat 38.9") << "lat"
                              << "38.9" << false;
    QTest::newRow("lat 90.1") << "lat"
                              << "90.1" << true;
    QTest::newRow("lat empty") << "lat"
                               << "" << true;
    // Latitude and longitude take a plain number from 0 up to 90 or 180. A sign is refused even
    // when the amount, here 12, would be in range.
    QTest::newRow("lat signed") << "lat"
                                << "-12" << true;
    // Qt can read "nan" as a number, and every comparison with NaN is false, so a test for below 0
    // or above 90 would not catch it.
    QTest::newRow("lat nan") << "lat"
                             << "nan" << true;
    QTest::newRow("lat blanks") << "lat"
                                << " 12" << true;
    QTest::newRow("lon 180") << "lon"
                             << "180" << false;
    QTest::newRow("lon 077.5") << "lon"
                               << "077.5" << false;
    QTest::newRow("lon 180.5") << "lon"
                               << "180.5" << true;
    QTest::newRow("lon inf") << "lon"
                             << "inf" << true;
}

void ValidatorsTest::settingsFields() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, invalid);
    // Any name other than edge and lat ends up at the longitude check, so a misspelt field in a
    // new row would be tested against the wrong rule without a warning.
    const bool result = field == "edge"  ? fc::edgeAngleInvalid(text)
                        : field == "lat" ? fc::latitudeInvalid(text)
                                         : fc::longitudeInvalid(text);
    QCOMPARE(result, invalid);
}

// Supplies main() with a core application only, so the tests need no display. The moc file has to
// be included after the class, since a Q_OBJECT class defined in a source file is not covered by a
// header.
QTEST_GUILESS_MAIN(ValidatorsTest)
#include "tst_validators.moc"
