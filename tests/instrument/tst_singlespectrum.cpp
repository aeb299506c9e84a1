/*
 * Runs the one-shot measurement worker against a scripted instrument line and checks what a run
 * leaves behind: the spectrum files, the run log, the error log, the recorded signals and the
 * commands sent. The set-up gives every command a good reply; a test then replaces one reply, ties
 * a stop to a command or removes the data folder before it starts the worker. Signals have to be
 * recorded before the run, and files are read after it has ended. The two builds talk to the
 * instrument differently, so replies, expected texts and test rows branch on fc::textTransfer().
 */
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "instrument/commands_instrument.h"
#include "logic/measurementfailure.h"
#include "support/measurementfixture.h"

#include <QTest>

#include <memory>

using fc::test::FakeReply;

namespace {
const QString kStamp = QStringLiteral("20260307-150509"); // local time: UTC + 1 h
// Spectrum and log names carry the time to the second, so two runs within one second share both
// files.
const QString kSpectrum = QStringLiteral("Data/RawDataFromSensor/20260307-150509.raw.txt");
const QString kLog = QStringLiteral("Logs/20260307-150509.log.txt");
// Holds the last run alone: a later run replaces its content, while the stamped file grows.
const QString kLatest = QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt");
} // namespace

// QObject has to stay the first base, because moc requires it. The fixture supplies the line, the
// directory and the signal log that the tests use without declaring them.
class SingleSpectrumTest : public QObject,
                           fc::test::MeasurementFixture<fc::commands_instrument::oneShotMeasurement> {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again for each data row, so a reply
    // replaced in one row is scripted afresh for the next.
    void init();
    void cleanup();

    void completeRunWritesFilesAndLog();
    void secondRunInSameSecondAppendsToSpectrumFile();
    void failedExchangeNoFilesNoLog_data();
    void failedExchangeNoFilesNoLog();
    void stopDuringExposureSkipsReading();
    void unexpectedFailureOnlyFinished_data();
    void unexpectedFailureOnlyFinished();
    void unexpectedFailureToldInOperatorWords_data();
    void unexpectedFailureToldInOperatorWords();
    void cutOffReadingFailsWithCauseAndNoFile_data();
    void cutOffReadingFailsWithCauseAndNoFile();

private:
    QByteArray expectedFile(const QString& exposure, const QString& sensor,
                            const QStringList& irradiance) const;
};

void SingleSpectrumTest::init() {
    // Has to come first, as the replies below are given to the line it prepares.
    setUpRun();
    if (fc::textTransfer()) {
        line->reply("ST", "KX-929,OK\r\n");
        line->reply("AM,0", "50,OK\r\n");
        line->reply("DT,0", "1000.0,1000.0,0,OK\r\n");
    } else {
        // 0.5 and 0.25 are exact in binary, so widening them to double in the expected values adds
        // no rounding error. The zero factor gives "0" whatever the count.
        line->reply("CALB", fc::test::factorsReply({0.5f, 0.25f, 0.0f}));
        line->reply("AM,0", "50,OK\r\n");
        // One count for each of the three factors, two bytes each: the run expects exactly 6 bytes
        // here.
        line->reply("RB,0", fc::test::countsReply({100, 200, 300}));
    }
}

void SingleSpectrumTest::cleanup() {
    tearDownRun();
}

// Builds the whole file as bytes, so that a comparison also catches a changed line ending, tab or
// header line. The irradiance texts are taken as they stand, one per pixel.
QByteArray SingleSpectrumTest::expectedFile(const QString& exposure, const QString& sensor,
                                            const QStringList& irradiance) const {
    QByteArray text = fc::test::kStationHeaderStart;
    text += "Exposure_Time_(seconds): " + exposure.toLatin1() + "\r\n";
    text += "Sensor_Type: " + sensor.toLatin1() + "\r\n";
    text += fc::test::kStationInstrumentLines + "Wavelength (nm)\tSpectral Irradiance (W/m2/um)\r\n";
    // Wavelengths start at 300 nm and rise by 0.5 nm, so the third value (i = 2) stands at 301.0.
    for (int i = 0; i < irradiance.size(); ++i)
        text += fc::formatNumber(300.0 + 0.5 * i).toLatin1() + '\t' + irradiance[i].toLatin1() + "\r\n";
    return text;
}

void SingleSpectrumTest::completeRunWritesFilesAndLog() {
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(run(w));

    // 100 / 50 × 1000 × 0.5 and 200 / 50 × 1000 × 0.25; the third factor is zero.
    const QByteArray file = fc::textTransfer()
                                ? expectedFile("50", "KX-929", {"1000.0", "1000.0", "0"})
                                : expectedFile("50", "KX929",
                                               {fc::formatNumber(100.0 / 50 * 1000 * double(0.5f)),
                                                fc::formatNumber(200.0 / 50 * 1000 * double(0.25f)), "0"});
    // Checks the expected text itself against literals. Otherwise a mistake in fc::formatNumber
    // would alter both sides of the next comparison and go unseen.
    QVERIFY(file.endsWith("300.0\t1000.0\r\n300.5\t1000.0\r\n301.0\t0\r\n"));
    QCOMPARE(dir->read(kSpectrum), file);
    QCOMPARE(dir->read(kLatest), file);

    QStringList expectedLog{"Measurement Initiated at 2026-03-07 15:05:09."};
    // Only the text-transfer build asks for the sensor type, so only its log has these lines.
    if (fc::textTransfer())
        expectedLog << "Initiating serial connection..."
                    << "Checking Sensor Type."
                    << "KX-929";
    expectedLog << "Begin Automatic Exposure Measurement."
                << "Exposure Time = 50"
                << "Read Measurement Data."
                << "Written to file: " + dir->path(kSpectrum) << "runtime: 0s";
    // join() puts line ends between the entries only; the last one is added by hand.
    QCOMPARE(dir->read(kLog), QByteArray(expectedLog.join("\r\n").toLatin1() + "\r\n"));
    QCOMPARE(w.LogFile(), dir->path(kLog));

    // Each step's progress comes before the step's own status text.
    QCOMPARE(log.entries(),
             (QStringList{"returnResponse: Measurement initiated.|false|",
                          fc::textTransfer() ? "updateProgressWheel: 0|Checking the spectroradiometer"
                                             : "updateProgressWheel: 0|Reading the calibration",
                          "updateProgressWheel: 33|Measuring spectrum",
                          "returnResponse: Beginning measurement.|false|",
                          "returnResponse: Reading measurement data.|false|", "updateProgressWheel: 100|Done",
                          "updateLatestGraph", "finished", "nextMeasurementUpdate"}));
    QCOMPARE(w.progressPercentage(), 100);
    // Comparing the full list proves the order and also that no extra command was sent.
    QCOMPARE(line->commands(), fc::textTransfer() ? (QStringList{"ST", "AM,0", "DT,0"})
                                                  : (QStringList{"CALB", "AM,0", "RB,0"}));
}

void SingleSpectrumTest::secondRunInSameSecondAppendsToSpectrumFile() {
    Worker w(services(), dir->dir());
    w.start();
    // The run has to end before its file is read and before the same worker is started again.
    w.wait();
    const QByteArray once = dir->read(kSpectrum);
    w.start();
    w.wait();
    // The second run appends a complete copy, header included, not just more data lines.
    QCOMPARE(dir->read(kSpectrum), once + once);
    QCOMPARE(dir->read(kLatest), once);
    QCOMPARE(dir->read(kLog).count("runtime: 0s"), 2);
}

void SingleSpectrumTest::failedExchangeNoFilesNoLog_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("header");
    // Rows name commands this build really sends; silencing any other would leave the run to
    // succeed.
    if (fc::textTransfer()) {
        QTest::newRow("AM,0 silent") << "AM,0"
                                     << "Timeout Occurred.";
        QTest::newRow("DT,0 silent") << "DT,0"
                                     << "Timeout Occurred.";
    } else {
        QTest::newRow("CALB silent") << "CALB"
                                     << "Timeout Occurred.";
        QTest::newRow("RB,0 silent") << "RB,0"
                                     << "Timeout Occurred.";
    }
}

void SingleSpectrumTest::failedExchangeNoFilesNoLog() {
    QFETCH(QString, command);
    QFETCH(QString, header);
    line->replace(command, FakeReply::silence());
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    // The run writes no log of its own, so its cause stays in the error log.
    QVERIFY2(dir->read("errorLog.log")
                 .contains("ERROR: \"" + command.toLatin1() + "\" failed: " + header.toLatin1()),
             dir->read("errorLog.log").constData());
    QVERIFY(QFile::exists(dir->path(kSpectrum)) == false);
    QVERIFY(QFile::exists(dir->path(kLog)) == false);
    // The failure has to be the last thing told before the end, with no graph update or next
    // measurement after it.
    QCOMPARE(log.names().mid(log.names().size() - 2), (QStringList{"returnResponse", "finished"}));
    // The "true" field marks a failure; ordinary status texts carry "false". What follows it is
    // left unchecked.
    QVERIFY(log.entries().at(log.entries().size() - 2).startsWith("returnResponse: " + header + "|true|"));
    // Nothing may be sent after the unanswered command: when CALB is silent, no exposure is
    // started.
    QCOMPARE(line->commands().constLast(), command);
}

void SingleSpectrumTest::stopDuringExposureSkipsReading() {
    Worker w(services(), dir->dir());
    record(w);
    // The stop is tied to the exposure command, so the reading command (DT,0 or RB,0) must never
    // follow.
    line->stopOn("AM,0", w);
    QVERIFY(run(w));
    QCOMPARE(line->commands().constLast(), QStringLiteral("AM,0"));
    // A stopped run still has to report its end, but must not announce a next measurement.
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    QCOMPARE(log.count("nextMeasurementUpdate"), 0);
    QVERIFY(!QFile::exists(dir->path(kSpectrum)));
    QVERIFY(!QFile::exists(dir->path(kLog)));
}

void SingleSpectrumTest::unexpectedFailureOnlyFinished_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("spectrumWritten");
    QTest::newRow("exposure not a number") << "AM,0" << QByteArray("fast,OK\r\n") << false;
    if (!fc::textTransfer()) {
        // The standard build divides counts by the exposure, so zero would mean 100 / 0. The
        // text-transfer build does no such division and has no row for it.
        QTest::newRow("exposure zero") << "AM,0" << QByteArray("0,OK\r\n") << false;
    }
    // An empty command is the sign for removing the data folder; the line then keeps its good
    // replies.
    QTest::newRow("folder missing") << "" << QByteArray() << false;
}

void SingleSpectrumTest::unexpectedFailureOnlyFinished() {
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, spectrumWritten);
    if (command.isEmpty())
        QDir(dir->path("Data/RawDataFromSensor")).removeRecursively();
    else
        line->replace(command, reply);
    if (fc::textTransfer()) {
        if (command == "AM,0")
            QSKIP("the text-transfer build writes the instrument's values and never reads the exposure");
    }
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    // Counts cannot be negative, so a zero sum means that neither signal came.
    QCOMPARE(log.count("updateLatestGraph") + log.count("nextMeasurementUpdate"), 0);
    // The operator finds the reason in the error log.
    QVERIFY(dir->read("errorLog.log").contains(" - ERROR: "));
    QCOMPARE(QFile::exists(dir->path(kSpectrum)), spectrumWritten);
    QVERIFY(!QFile::exists(dir->path(kLog)));
}

void SingleSpectrumTest::unexpectedFailureToldInOperatorWords_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("told");
    if (!fc::textTransfer())
        QTest::newRow("exposure ERR") << "AM,0" << QByteArray("ERR,OK\r\n") << fc::kUnreadableReading;
    QTest::newRow("folder missing") << "" << QByteArray() << fc::kFilesNotWritten;
}

void SingleSpectrumTest::unexpectedFailureToldInOperatorWords() {
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, told);
    if (command.isEmpty())
        QDir(dir->path("Data/RawDataFromSensor")).removeRecursively();
    else
        line->replace(command, reply);
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    // Reported as a failure before the end; the error log keeps the developer's record.
    const QStringList failures = log.entries().filter(QStringLiteral("returnResponse: ") + told + "|true|");
    // Exactly one: the operator must not be told the same failure twice.
    QCOMPARE(failures.size(), 1);
    QCOMPARE(log.names().mid(log.names().size() - 2), (QStringList{"returnResponse", "finished"}));
    const QByteArray errors = dir->read("errorLog.log");
    // The error log names the kind of failure: FileError when the folder is gone, ValueError when
    // the exposure cannot be read.
    QVERIFY2(errors.contains(command.isEmpty() ? "FileError, line " : "ValueError, line "),
             errors.constData());
}

void SingleSpectrumTest::cutOffReadingFailsWithCauseAndNoFile_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("header");
    const QByteArray whole = fc::test::countsReply({100, 200, 300});
    // Four bytes are two whole counts, so the cut reply still looks well formed. Only its length
    // against the 6 bytes of three pixels gives it away.
    QTest::newRow("half a reply") << whole.left(4) << "Incomplete reply: 4 of 6 bytes";
    QTest::newRow("fewer counts than pixels")
        << fc::test::countsReply({100, 200}) << "Incomplete reply: 4 of 6 bytes";
    // Too long is refused as well: four counts make 8 bytes, and the surplus is not quietly
    // dropped.
    QTest::newRow("more counts than pixels")
        << fc::test::countsReply({1, 2, 3, 4}) << "Incomplete reply: 8 of 6 bytes";
}

void SingleSpectrumTest::cutOffReadingFailsWithCauseAndNoFile() {
    if (fc::textTransfer())
        QSKIP("counts and factors belong to the standard build");
    QFETCH(QByteArray, reply);
    QFETCH(QString, header);
    // Before: a reading cut in half was written as a good spectrum of fewer lines.
    line->replace("RB,0", reply);
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    QVERIFY(!QFile::exists(dir->path(kSpectrum)));
    // The latest file has to be absent too, or a refused reading could be taken for a current
    // spectrum.
    QVERIFY(!QFile::exists(dir->path(kLatest)));
    QCOMPARE(log.names().mid(log.names().size() - 2), (QStringList{"returnResponse", "finished"}));
    QVERIFY(log.entries().at(log.entries().size() - 2).startsWith("returnResponse: " + header + "|true|"));
    // The error log has to give the same cause as the signal, together with the command that
    // failed.
    QVERIFY2(dir->read("errorLog.log").contains("ERROR: \"RB,0\" failed: " + header.toLatin1()),
             dir->read("errorLog.log").constData());
}

// Starts without a GUI application, so the test needs no display. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(SingleSpectrumTest)
#include "tst_singlespectrum.moc"
