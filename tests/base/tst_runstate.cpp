// The run-state and preview files: exact bytes, round trips, line ends, short and malformed files,
// and the atomic replacement of the files.
#include "base/failure.h"
#include "base/runstate.h"
#include "support/testprogramdir.h"

#include <QDir>
#include <QTest>

// Checks the text formats that hold the run state and the measurement preview. Serialisers are
// compared with literal bytes, parsers with serialiser output and hand-made input, and the file
// functions with a scratch program directory. Qt Test runs a slot once, or once per row where a
// slot of the same name ending in _data has filled a table first. The slots share no fields, so
// each can run alone. The literals pin the format itself: a changed separator or number spelling
// fails here even while the round trips still pass.
class RunStateTest : public QObject {
    Q_OBJECT
private slots:
    void runStateBytesExact();
    void runStateRoundTrip();
    void parseRunStateAcceptsLineEnds_data();
    void parseRunStateAcceptsLineEnds();
    void parseRunStateKeepsCrOfLastValue();
    void parseRunStateShortFileThrowsIndexError();
    void restartFlag_data();
    void restartFlag();
    void previewBytesExact();
    void previewRoundTripKeepsEveryDouble();
    void previewBytesFewerThanTwoRowsIsEmpty();
    void parsePreview_data();
    void parsePreview();
    void writeFilesReplaceAtomicallyUnderCaseInsensitiveFolder();
    void timeText();
};

void RunStateTest::runStateBytesExact() {
    fc::RunState s;
    s.measurementInProgress = true;
    s.startTime = QStringLiteral("21:00");
    s.endTime = QStringLiteral("09:00");
    s.intervalTime = QStringLiteral("00:30");
    s.useRSB = true;
    s.sunset = false;
    s.datetime = QStringLiteral("03/07/2026 14:05");
    // Seven lines of name, tab and value in fixed order, joined by CR LF with nothing after the
    // last value. The booleans are spelt with a capital, which the restart flag depends on.
    QCOMPARE(fc::runStateBytes(s), QByteArray("measurementInProgress\tTrue\r\n"
                                              "startTime\t21:00\r\n"
                                              "endTime\t09:00\r\n"
                                              "intervalTime\t00:30\r\n"
                                              "useRSB\tTrue\r\n"
                                              "sunset\tFalse\r\n"
                                              "datetime\t03/07/2026 14:05"));
}

void RunStateTest::runStateRoundTrip() {
    fc::RunState s;
    s.sunset = true;
    s.datetime = QStringLiteral("12/31/2025 23:59");
    // Start, end and interval time are left at their defaults here, so the defaults have to
    // survive the round trip as well.
    QCOMPARE(fc::parseRunState(fc::runStateBytes(s)), s);
    s.measurementInProgress = true;
    s.startTime = QStringLiteral("06:00");
    QCOMPARE(fc::parseRunState(fc::runStateBytes(s)), s);
}

void RunStateTest::parseRunStateAcceptsLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray crlf =
        "measurementInProgress\tTrue\r\nstartTime\t06:00\r\nendTime\t18:00\r\n"
        "intervalTime\thh:mm\r\nuseRSB\tFalse\r\nsunset\tTrue\r\ndatetime\t01/02/2026 03:04";
    QByteArray lf = crlf;
    // Derived from the CR LF bytes so that the two rows differ in nothing but their line ends.
    lf.replace("\r\n", "\n");
    QTest::newRow("CR LF, no end on line 7") << crlf;
    QTest::newRow("LF") << lf;
    QTest::newRow("line end after line 7") << crlf + "\r\n";
}

void RunStateTest::parseRunStateAcceptsLineEnds() {
    QFETCH(QByteArray, bytes);
    const fc::RunState s = fc::parseRunState(bytes);
    QVERIFY(s.measurementInProgress);
    QCOMPARE(s.startTime, QStringLiteral("06:00"));
    QCOMPARE(s.endTime, QStringLiteral("18:00"));
    // The placeholder hh:mm is no time of day, yet it comes back as it stands: parsing does not
    // validate the values.
    QCOMPARE(s.intervalTime, QStringLiteral("hh:mm"));
    QVERIFY(!s.useRSB);
    QVERIFY(s.sunset);
    QCOMPARE(s.datetime, QStringLiteral("01/02/2026 03:04"));
}

void RunStateTest::parseRunStateKeepsCrOfLastValue() {
    // Line 7 has no line end: its value runs to the end of the file, a CR included.
    const QByteArray bytes =
        "measurementInProgress\tTrue\r\nstartTime\t06:00\r\nendTime\t18:00\r\n"
        "intervalTime\thh:mm\r\nuseRSB\tFalse\r\nsunset\tTrue\r\ndatetime\t01/02/2026 03:04\r";
    QCOMPARE(fc::parseRunState(bytes).datetime, QStringLiteral("01/02/2026 03:04\r"));
    fc::RunState s;
    s.datetime = QStringLiteral("01/02/2026 03:04\r");
    QCOMPARE(fc::parseRunState(fc::runStateBytes(s)), s);
}

void RunStateTest::parseRunStateShortFileThrowsIndexError() {
    // Two of the seven lines are present. The parser throws instead of filling the other five with
    // defaults.
    QVERIFY_EXCEPTION_THROWN(fc::parseRunState("measurementInProgress\tTrue\r\nstartTime\t06:00"),
                             fc::IndexError);
    QVERIFY_EXCEPTION_THROWN(fc::parseRunState(QByteArray()), fc::IndexError);
}

void RunStateTest::restartFlag_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("restart");
    QTest::newRow("True, CR LF") << QByteArray("measurementInProgress\tTrue\r\nstartTime\t06:00") << true;
    // Only the first line counts: the second may be anything, and the file may be far too short
    // for parseRunState.
    QTest::newRow("True, LF") << QByteArray("measurementInProgress\tTrue\nx") << true;
    QTest::newRow("True, one line") << QByteArray("measurementInProgress\tTrue") << true;
    QTest::newRow("False") << QByteArray("measurementInProgress\tFalse\r\n") << false;
    QTest::newRow("lower-case true") << QByteArray("measurementInProgress\ttrue\r\n") << false;
    // The value is compared whole, without trimming or case folding, so one blank is enough to
    // turn the flag off.
    QTest::newRow("blank after True") << QByteArray("measurementInProgress\tTrue \r\n") << false;
    QTest::newRow("no tab") << QByteArray("measurementInProgress True\r\n") << false;
    // Empty input means no restart here, whereas parseRunState throws on the same bytes.
    QTest::newRow("empty file") << QByteArray() << false;
}

void RunStateTest::restartFlag() {
    QFETCH(QByteArray, bytes);
    QTEST(fc::parseRestartFlag(bytes), "restart");
}

void RunStateTest::previewBytesExact() {
    // Covers each spelling of a number: whole values gain ".0", 0.0001 stays plain, 0.00001
    // becomes 1e-05 with a two-digit exponent, and 1.5e16 gains a plus sign.
    const fc::PreviewRows rows{{300.0, 0.0001, 1e-05}, {-2.25, 1.5e16, 0.1}};
    QCOMPARE(fc::previewBytes(rows), QByteArray("300.0, 0.0001, 1e-05\r\n-2.25, 1.5e+16, 0.1\r\n"));
    // Only the first two rows belong to the file.
    QCOMPARE(fc::previewBytes({{1}, {2}, {3}}), QByteArray("1.0\r\n2.0\r\n"));
}

void RunStateTest::previewRoundTripKeepsEveryDouble() {
    // 0.1 + 0.2 needs 17 significant digits to come back exactly, and the second row holds the
    // smallest and largest positive finite doubles. The rows differ in length because they need
    // not match.
    const fc::PreviewRows rows{{0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, -0.0}, {5e-324, 1.7976931348623157e308}};
    QCOMPARE(fc::parsePreview(fc::previewBytes(rows)), rows);
}

void RunStateTest::previewBytesFewerThanTwoRowsIsEmpty() {
    // A single row is dropped, not written alone: the result has no bytes at all.
    QCOMPARE(fc::previewBytes({{1.0, 2.0}}), QByteArray());
    QCOMPARE(fc::previewBytes({}), QByteArray());
    QCOMPARE(fc::parsePreview(QByteArray()), fc::PreviewRows{});
}

void RunStateTest::parsePreview_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<fc::PreviewRows>("rows");
    QTest::addColumn<QList<int>>("skipped");
    QTest::newRow("as written") << QByteArray("1.0, 2.5\r\n3.0, 4.0\r\n") << fc::PreviewRows{{1, 2.5}, {3, 4}}
                                << QList<int>{};
    QTest::newRow("LF, no blanks") << QByteArray("1,2\n3,4") << fc::PreviewRows{{1, 2}, {3, 4}}
                                   << QList<int>{};
    QTest::newRow("blanks around numbers")
        << QByteArray(" 1 ,\t2 \r\n") << fc::PreviewRows{{1, 2}} << QList<int>{};
    // Skipped lines are reported by number counted from 1, so the text on the second line gives 2.
    QTest::newRow("text line skipped") << QByteArray("1, 2\r\nwavelength, value\r\n3, 4\r\n")
                                       << fc::PreviewRows{{1, 2}, {3, 4}} << QList<int>{2};
    // One bad piece discards its whole line: 1 and 2 are lost too, and only the row with 5
    // remains.
    QTest::newRow("empty piece skipped")
        << QByteArray("1,,2\r\n5\r\n") << fc::PreviewRows{{5}} << QList<int>{1};
    QTest::newRow("blank line skipped") << QByteArray("\r\n1\r\n") << fc::PreviewRows{{1}} << QList<int>{1};
}

void RunStateTest::parsePreview() {
    QFETCH(QByteArray, bytes);
    QList<int> skipped;
    // This call also fills skipped, so it has to come before the comparison of that list.
    QTEST(fc::parsePreview(bytes, &skipped), "rows");
    QTEST(skipped, "skipped");
}

void RunStateTest::writeFilesReplaceAtomicallyUnderCaseInsensitiveFolder() {
    fc::test::TestProgramDir dir;
    fc::RunState s;
    s.datetime = QStringLiteral("01/01/2026 00:00");
    fc::writeRunState(dir.dir(), s);
    // "settings/" in the name is the installed "Settings/" folder.
    QCOMPARE(dir.read(QStringLiteral("Settings/measurementStats.txt")), fc::runStateBytes(s));
    QCOMPARE(fc::readRunState(dir.dir()), s);

    fc::writePreview(dir.dir(), {{1.5, 2}, {3, 4}});
    QCOMPARE(dir.read(QStringLiteral("Data/latestMeasurement.txt")), QByteArray("1.5, 2.0\r\n3.0, 4.0\r\n"));
    // No temporary file is left next to the data.
    const QStringList left = QDir(dir.path(QStringLiteral("Data"))).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("latestMeasurement.txt")});

    dir.remove(QStringLiteral("Data/latestMeasurement.txt"));
    // A missing file is an error, while an existing but empty one would parse to no rows.
    QVERIFY_EXCEPTION_THROWN(fc::readPreview(dir.dir()), fc::FileError);
}

void RunStateTest::timeText() {
    const QDateTime utc(QDate(2026, 3, 7), QTime(14, 5, 59), Qt::UTC);
    // Month comes before day, and the seconds are cut off, not rounded: 14:05:59 gives 14:05.
    QCOMPARE(fc::runStateTimeText(utc), QStringLiteral("03/07/2026 14:05"));
    // The same instant reads 23:05 on a clock nine hours ahead, but the text must still show
    // 14:05, its UTC time.
    QCOMPARE(fc::runStateTimeText(utc.toOffsetFromUtc(9 * 3600)), QStringLiteral("03/07/2026 14:05"));
}

QTEST_APPLESS_MAIN(RunStateTest)
#include "tst_runstate.moc"
