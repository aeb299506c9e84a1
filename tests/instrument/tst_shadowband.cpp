/*
 * Runs the shadow band measurement against a scripted serial line and checks the commands sent,
 * the signals emitted and the files written. A test usually queues the replies of a complete run,
 * replaces those it wants to damage, then creates a worker, records its signals and runs it.
 * Expected file contents are computed from the same readings that the scripted line hands out. The
 * two builds send different sequences, so many expectations branch on fc::textTransfer(). The
 * setting for the edge angle must be in place before a worker is created, because the worker keeps
 * the value it finds then.
 */
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/numberform.h"
#include "base/preferences.h"
#include "base/runstate.h"
#include "instrument/commands_instrument_rsb.h"
#include "logic/measurementfailure.h"
#include "support/measurementfixture.h"
#include "support/progressplans.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <numbers>

using fc::test::FakeReply;

namespace {
// The stamp in the file names is the time of the fixture's clock at the start of the run,
// 15:05:09. A run started after advancing the clock by 60 s logs under 150609 instead.
const QString kSpectrum = QStringLiteral("Data/RawDataFromSensor/20260307-150509.rsb.txt");
const QString kLatest = QStringLiteral("Data/RawDataFromSensor/latest_data.rsb.txt");
const QString kLog = QStringLiteral("Logs/20260307-150509.log.txt");

// Four readings of three pixels: GHI, DHI-, DHI, DHI+, and the factors of the standard build.
const QList<QList<int>> kCounts{{1000, 800, 400}, {300, 200, 100}, {200, 100, 50}, {310, 210, 110}};
// Each reading has its own exposure, so the one in a file header shows which reading it came from:
// 0.8 after four spectra, 0.6 after two.
const QStringList kExposures{"0.5", "0.6", "0.7", "0.8"};
// The first two factors are exact in binary, so widening them from float to double adds no stray
// digits to the expected texts. The zero stands for a pixel without calibration.
const QList<float> kFactors{0.5f, 0.25f, 0.0f};
// The text-transfer build's calibrated values.
const QStringList kValues{"1000.5,800.25,0.0", "300.5,200.0,0.0", "200.25,100.0,0.0", "310.0,210.0,0.0"};

// Expected column texts of one reading. The text-transfer build passes on the instrument's values
// as they are; the standard one computes counts / exposure * 1000 * factor. For the first pixel of
// reading 0 that is 1000 / 0.5 * 1000 * 0.5 = 1000000.
QStringList irradianceTexts(int reading) {
    if (fc::textTransfer())
        return kValues[reading].split(',');
    QStringList out;
    // A pixel with factor zero is written as a bare "0" and not through formatNumber. For the
    // others the order of the operations matters: the results are compared as text, and another
    // order can change the last digit.
    for (int i = 0; i < 3; ++i)
        out << (kFactors[i] == 0.0f ? QStringLiteral("0")
                                    : fc::formatNumber(kCounts[reading][i] / kExposures[reading].toDouble() *
                                                       1000 * double(kFactors[i])));
    return out;
}

// Direct irradiance is global minus diffuse, divided by the cosine of the zenith angle. At
// elevation 35 the zenith is 55 degrees with a cosine of about 0.5736, so the text-transfer values
// 1000.5 and 200.25 give about 1395.19. The diffuse part is reading 2, which holds only for runs
// of four positions.
QStringList dniTexts(double elevation) {
    const double zenith = 90.0 - elevation;
    const QStringList ghi = irradianceTexts(0);
    const QStringList dhi = irradianceTexts(2);
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        const double g = ghi[i] == "0" ? 0.0 : ghi[i].toDouble();
        const double d = dhi[i] == "0" ? 0.0 : dhi[i].toDouble();
        // std::cos takes radians, hence the conversion from degrees.
        out << fc::formatNumber((g - d) / std::cos(zenith * (std::numbers::pi / 180.0)));
    }
    return out;
}
} // namespace

// QObject has to stay the first base class, as moc requires. The fixture supplies the scripted
// line, the clock, the program directory, the signal log and the Worker type that the tests share.
class ShadowBandTest : public QObject,
                       fc::test::MeasurementFixture<fc::commands_instrument_rsb::oneShotMeasurement> {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void commandsOfCompleteRuns_data();
    void commandsOfCompleteRuns();
    void fourPositionRunFilesLogAndStatuses();
    void fullShadeAtNightFiles();
    void progressOfRuns_data();
    void progressOfRuns();
    void failures_data();
    void failures();
    void stopAfterUnshadedSpectrumStillParksBand();
    void earlyFailureAppendsToPreviousLog();
    void unexpectedFailureOnlyFinished();
    void unexpectedFailureToldInOperatorWords_data();
    void unexpectedFailureToldInOperatorWords();
    void bandSilentToldAsAFailure();
    void bandLeftAwayHomedBeforeFirstSpectrum_data();
    void bandLeftAwayHomedBeforeFirstSpectrum();
    void unreadableNumberErrorNamesWhatWasRead_data();
    void unreadableNumberErrorNamesWhatWasRead();
    void edgeAngleFixedAtCreation();
    void textTransferUnsupportedModel();
    void textTransferStopDuringTypeCheckSendsNothingMore();

private:
    void serveCompleteRun(const QByteArray& position);
    QByteArray header(const QString& exposure, const QString& elevation, bool edge) const;
};

// Sets the edge angle for every test before it can create a worker. Tests that need another value
// pass it to the constructor or change the setting before creating theirs.
void ShadowBandTest::init() {
    setUpRun();
    fc::Preferences::instance().setValue("rsb_edgeAngle", "5");
}

void ShadowBandTest::cleanup() {
    tearDownRun();
}

// Queues the answers for a whole run in either build; those for commands the build does not send
// are simply left over. Answers to the same command are given in the order queued, and the tests
// rely on the last one being repeated: "#MO" is queued once here but sent twice in a text-transfer
// run.
void ShadowBandTest::serveCompleteRun(const QByteArray& position) {
    line->reply("#CP", position + ",OK\r\n");
    for (const char* move : {"#MB, -5", "#MB,0", "#MB, +5", "#RB", "#MB,180", "#MO"})
        line->reply(move, "OK\r\n");
    line->reply("ST", "KX-929,OK\r\n");
    line->reply("CALB", fc::test::factorsReply(kFactors));
    // The n-th spectrum of a run gets the n-th exposure and counts, whatever the band's position.
    // A full-shade run takes only two spectra, so its diffuse reading is number 1 and not number
    // 2.
    for (int r = 0; r < 4; ++r) {
        line->reply("AM,0", kExposures[r].toLatin1() + ",OK\r\n");
        line->reply("RB,0", fc::test::countsReply(kCounts[r]));
        line->reply("DT,0", kValues[r].toLatin1() + ",OK\r\n");
    }
}

// Builds the expected header. Azimuth and shade angle are fixed, so it fits only runs whose
// position reply has 180.2 and 2.5. The elevation is repeated as the instrument wrote it, while
// the zenith is calculated: "35.0" gives 55. The edge angle line belongs to four-position runs of
// the standard build only.
QByteArray ShadowBandTest::header(const QString& exposure, const QString& elevation, bool edge) const {
    QByteArray text = fc::test::kStationHeaderStart;
    text += "Exposure_Time_(seconds): " + exposure.toLatin1() + "\r\n";
    text += "Sensor_Type: KX-929\r\n" + fc::test::kStationInstrumentLines + "Solar_AzimuthAngle: 180.2\r\n";
    text += "Solar_ElevationAngle: " + elevation.toLatin1() + "\r\n";
    text += "Solar_ZenithAngle: " + fc::formatNumber(90.0 - elevation.toDouble()).toLatin1() + "\r\n";
    text += "Solar_ShadeAngle: 2.5\r\n";
    if (edge)
        text += "Edge_Angle: 5\r\n";
    return text;
}

void ShadowBandTest::commandsOfCompleteRuns_data() {
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QString>("edgeAngle");
    QTest::addColumn<QStringList>("commands");
    const QStringList spectrum =
        fc::textTransfer() ? QStringList{"AM,0", "DT,0"} : QStringList{"AM,0", "RB,0"};
    if (fc::textTransfer()) {
        const QStringList start{"ST", "#MO", "#CP", "#RB"};
        QTest::newRow("day: three moves")
            << QByteArray("180.2,35.0,2.5") << "5"
            << start + spectrum + QStringList{"#MB, -5"} + spectrum + QStringList{"#MB,0"} + spectrum +
                   QStringList{"#MB, +5"} + spectrum + QStringList{"#MO"};
        // With the sun below the horizon this build drops the three moves but still takes all four
        // spectra, then sends the closing move.
        QTest::newRow("night: band stays at rest")
            << QByteArray("180.2,-3.0,0") << "5"
            << start + spectrum + spectrum + spectrum + spectrum + QStringList{"#MO"};
        // An edge angle of 0 does not shorten the run here; it is put into the commands as text,
        // which gives "-0" and "+0".
        QTest::newRow("edge angle not tested")
            << QByteArray("180.2,20,2.5") << "0"
            << start + spectrum + QStringList{"#MB, -0"} + spectrum + QStringList{"#MB,0"} + spectrum +
                   QStringList{"#MB, +0"} + spectrum + QStringList{"#MO"};
    } else {
        const QStringList start{"#CP", "CALB"};
        const QStringList four = start + spectrum + QStringList{"#MB, -5"} + spectrum + QStringList{"#MB,0"} +
                                 spectrum + QStringList{"#MB, +5"} + spectrum;
        // The shorter sequence has a single move, straight to full shade, and two spectra. Both a
        // sun below the horizon and an edge angle of 0 lead to it, as the rows below show.
        const QStringList full = start + spectrum + QStringList{"#MB,0"} + spectrum;
        QTest::newRow("elevation 35, edge 5: four positions")
            << QByteArray("180.2,35.0,2.5") << "5" << four + QStringList{"#RB"};
        QTest::newRow("night: full shade") << QByteArray("180.2,-3.0,0") << "5" << full + QStringList{"#RB"};
        QTest::newRow("edge angle 0: full shade")
            << QByteArray("180.2,20,2.5") << "0" << full + QStringList{"#RB"};
        // The park command depends on the solar position: at elevation 90 the band is sent to 180
        // instead of getting "#RB".
        QTest::newRow("elevation 90: parks with MB,180")
            << QByteArray("180.2,90,0") << "5" << four + QStringList{"#MB,180"};
    }
}

void ShadowBandTest::commandsOfCompleteRuns() {
    QFETCH(QByteArray, position);
    QFETCH(QString, edgeAngle);
    QFETCH(QStringList, commands);
    serveCompleteRun(position);
    // The rows with edge angle 0 can produce these two moves, which serveCompleteRun does not
    // answer.
    for (const char* move : {"#MB, -0", "#MB, +0"})
        line->reply(move, "OK\r\n");
    // The edge angle goes in through the constructor here, so the rows do not depend on the stored
    // setting.
    Worker w(services(), dir->dir(), edgeAngle);
    record(w);
    QVERIFY(run(w));
    QCOMPARE(line->commands(), commands);
    QCOMPARE(log.names().mid(log.names().size() - 3),
             (QStringList{"updateLatestGraph", "finished", "nextMeasurementUpdate"}));
    QVERIFY(QFile::exists(dir->path(kSpectrum)));
}

// Follows one daytime run through everything it leaves behind: both data files byte for byte, the
// run log and the full list of signals.
void ShadowBandTest::fourPositionRunFilesLogAndStatuses() {
    serveCompleteRun("180.2,35.0,2.5");
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(run(w));

    const bool tt = fc::textTransfer();
    QByteArray body;
    const QStringList wl{"300.0", "300.5", "301.0"};
    const QStringList dni = dniTexts(35.0);
    // The columns follow the order of the readings: unshaded, first partial shade, full shade,
    // second partial shade. The calculated direct irradiance comes last.
    for (int i = 0; i < 3; ++i)
        body += QStringList{wl[i],
                            irradianceTexts(0)[i],
                            irradianceTexts(1)[i],
                            irradianceTexts(2)[i],
                            irradianceTexts(3)[i],
                            dni[i]}
                    .join('\t')
                    .toLatin1() +
                "\r\n";
    const QByteArray columns =
        "Wavelength (nm)\tGHI (W/m2/um)\tDHI- (W/m2/um)\tDHI (W/m2/um)\tDHI+ (W/m2/um)\tDNI (W/m2/um)\r\n";
    // The exposure in the header is that of the last spectrum, 0.8. The two files differ only in
    // the text-transfer build, where the latest-data copy has no line of column names.
    QCOMPARE(dir->read(kSpectrum), header("0.8", "35.0", !tt) + columns + body);
    QCOMPARE(dir->read(kLatest), header("0.8", "35.0", !tt) + (tt ? QByteArray() : columns) + body);
    QVERIFY(body.startsWith("300.0\t"));

    QStringList entries{"RSB Measurement Initiated."};
    // Only the text-transfer build checks the sensor model and sends the band to its origin before
    // asking for the solar position.
    if (tt)
        entries << "Initiating serial connection..."
                << "Checking Sensor Type."
                << "KX-929"
                << "Moving Shadow Band to Origin Position.";
    entries << "Calculating Solar Position."
            << "Solar Azimuth = 180.2"
            << "Solar Elevation Angle = 35.0"
            << "Sunshielding Angle = 2.5"
            << "Begin Automatic Exposure Measurement."
            << "Exposure Time = 0.5"
            << "Reading Measurement Data."
            << "RSB moving to first partial shading position."
            << "Begin Automatic Exposure Measurement."
            << "Exposure Time = 0.6"
            << "Read Measurement Data."
            << "Moving RSB to Shading Position."
            << "Begin Automatic Exposure Measurement."
            << "Exposure Time = 0.7"
            << "Read Measurement Data."
            << "Moving RSB to Partial Shading Position."
            << "Begin Automatic Exposure Measurement."
            << "Exposure Time = 0.8"
            << "Read Measurement Data.";
    // The test does not advance the clock during the run, so the logged runtime is 0 s.
    entries << (tt ? "Moving RSB to Origin Position." : "Moving RSB to Home Position.") << "runtime: 0s";
    QCOMPARE(dir->read(kLog), QByteArray(entries.join("\r\n").toLatin1() + "\r\n"));
    QCOMPARE(w.LogFile(), dir->path(kLog));

    // Each step's progress comes before the step's own status text.
    const auto status = [](const char* text) { return "returnResponse: " + QString(text) + "|false|"; };
    // Matches the way the signal log writes an entry: the name of the signal, then its arguments
    // separated by bars.
    const auto progress = [](int percent, const char* step) {
        return QStringLiteral("updateProgressWheel: %1|%2").arg(percent).arg(step);
    };
    const QString reading = status("Reading Measurement Data.");
    QStringList expected{status("RSB measurement initiated.")};
    if (tt)
        expected << progress(0, "Checking the spectroradiometer") << progress(6, "Moving band")
                 << status("Moving Shadow Band to Origin Position.")
                 << progress(12, "Reading the solar position") << progress(18, "Moving band")
                 << progress(25, "Spectrum 1 of 4");
    else
        expected << progress(0, "Reading the solar position") << progress(7, "Reading the calibration")
                 << progress(14, "Spectrum 1 of 4");
    // The percentages count finished exchanges out of 14 in the standard build and 16 in the
    // text-transfer one, cut to whole numbers. The first move comes after 4 of 14 or 6 of 16, so
    // it shows 28 or 37.
    expected << status("Beginning first measurement.") << reading;
    expected << progress(tt ? 37 : 28, "Moving band")
             << status("RSB moving to first partial shading position.")
             << progress(tt ? 43 : 35, "Spectrum 2 of 4")
             << status("Beginning first partial shade Measurement.") << reading;
    expected << progress(tt ? 56 : 50, "Moving band") << status("RSB moving to full shade position.")
             << progress(tt ? 62 : 57, "Spectrum 3 of 4") << status("Beginning full shade Measurement.")
             << reading;
    expected << progress(tt ? 75 : 71, "Moving band")
             << status("RSB moving to second partial shading position.")
             << progress(tt ? 81 : 78, "Spectrum 4 of 4")
             << status("Beginning second partial shade Measurement.") << reading;
    // One exchange is still open when parking begins: 13/14 gives 92 and 15/16 gives 93. "Done"
    // comes before the three closing signals.
    expected << progress(tt ? 93 : 92, "Parking band")
             << status(tt ? "RSB moving to Origin Position." : "RSB moving to Home Position.")
             << progress(100, "Done") << "updateLatestGraph"
             << "finished"
             << "nextMeasurementUpdate";
    // Comparing the whole list makes a missing, additional or misplaced signal fail, not just a
    // wrong text.
    QCOMPARE(log.entries(), expected);
}

// Checks the files of a two-spectrum run with the sun below the horizon, where the partial shades
// were not measured.
void ShadowBandTest::fullShadeAtNightFiles() {
    if (fc::textTransfer())
        QSKIP("the text-transfer build always takes four spectra");
    serveCompleteRun("180.2,-5.2,2.5");
    Worker w(services(), dir->dir());
    QVERIFY(run(w));
    // The second reading is the full-shade one here.
    QByteArray body;
    const QStringList wl{"300.0", "300.5", "301.0"};
    // The columns stay the same as in a four-position file: the two partial shades are filled with
    // "N/A" and the direct irradiance is a plain "0".
    for (int i = 0; i < 3; ++i)
        body += QStringList{wl[i], irradianceTexts(0)[i], "N/A", irradianceTexts(1)[i], "N/A", "0"}
                    .join('\t')
                    .toLatin1() +
                "\r\n";
    const QByteArray columns =
        "Wavelength (nm)\tGHI (W/m2/um)\tDHI- (W/m2/um)\tDHI (W/m2/um)\tDHI+ (W/m2/um)\tDNI (W/m2/um)\r\n";
    // Checks the test's own helper first: an elevation of -5.2 has to give a zenith of 90 + 5.2 =
    // 95.2.
    QVERIFY(header("0.6", "-5.2", false).contains("Solar_ZenithAngle: 95.2\r\n"));
    QCOMPARE(dir->read(kSpectrum), header("0.6", "-5.2", false) + columns + body);
    // For a full-shade run the latest-data copy leaves out the line of column names, unlike the
    // copy of a four-position run in the same build.
    QCOMPARE(dir->read(kLatest), header("0.6", "-5.2", false) + body);
    // Twelve header lines and one line for each of the three pixels.
    QCOMPARE(dir->read(kLatest).count("\r\n"), 12 + 3);
}

void ShadowBandTest::progressOfRuns_data() {
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QStringList>("progress");
    if (fc::textTransfer()) {
        QTest::newRow("night: four spectra, no moves")
            << QByteArray("180.2,-3.0,0") << fc::test::kBandTextTransferNightProgress;
    } else {
        QTest::newRow("night: full shade") << QByteArray("180.2,-3.0,0") << fc::test::kBandFullShadeProgress;
        QTest::newRow("elevation 90: four positions")
            << QByteArray("180.2,90,0") << fc::test::kBandFourPositionsProgress;
    }
    // An empty position marks the row in which "#CP" gets no answer. Progress then stops at the
    // step that was waiting for it.
    QTest::newRow("solar position silent: no further steps")
        << QByteArray()
        << QStringList{fc::textTransfer() ? "0|Checking the spectroradiometer"
                                          : "0|Reading the solar position"} +
               (fc::textTransfer() ? QStringList{"6|Moving band", "12|Reading the solar position"}
                                   : QStringList{});
}

void ShadowBandTest::progressOfRuns() {
    QFETCH(QByteArray, position);
    QFETCH(QStringList, progress);
    // The empty position is swapped for a normal one so that the other replies are queued as
    // usual; only then is the answer to "#CP" replaced by silence.
    serveCompleteRun(position.isEmpty() ? QByteArray("180.2,35.0,2.5") : position);
    if (position.isEmpty())
        line->replace("#CP", FakeReply::silence());
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(run(w));
    QStringList seen;
    for (const QString& e : log.entries().filter("updateProgressWheel: "))
        seen << e.mid(QStringLiteral("updateProgressWheel: ").size());
    QCOMPARE(seen, progress);
    // The worker's own percentage must agree with the last one it signalled. In the silent row
    // that is 0 in the standard build and 12 in the text-transfer one, not 100.
    QCOMPARE(w.progressPercentage(), progress.constLast().section('|', 0, 0).toInt());
}

// Each row silences one command and states how the run must end. What counts is whether the band
// has already moved, whether the files are already written, and whether nextMeasurementUpdate
// still comes to carry the schedule on.
void ShadowBandTest::failures_data() {
    QTest::addColumn<QString>("silent"); // the command that gets no answer
    QTest::addColumn<int>("silentFrom"); // from its n-th use on (0: first)
    QTest::addColumn<QString>("lastCommand");
    QTest::addColumn<QStringList>("signalsAtEnd");
    QTest::addColumn<bool>("spectrumFile");
    QTest::addColumn<bool>("logFile");
    if (fc::textTransfer()) {
        QTest::newRow("band silent on first move: no park, stopped")
            << "#MB, -5" << 0 << "#MB, -5" << QStringList{"finished"} << false << true;
        // A count of 2 lets two exposures succeed. The third belongs to the full-shade spectrum,
        // after the unshaded one and the first partial shade.
        QTest::newRow("full-shade exposure silent: stopped")
            << "AM,0" << 2 << "AM,0" << QStringList{"returnResponse", "finished"} << false << true;
        // The first "#MO" is the move to the origin at the start of the run, so silence from the
        // second use on hits the closing move alone.
        QTest::newRow("closing move silent")
            << "#MO" << 1 << "#MO" << QStringList{"returnResponse", "finished"} << true << true;
    } else {
        QTest::newRow("CP silent: no move, stopped")
            << "#CP" << 0 << "#CP" << QStringList{"returnResponse", "finished"} << false << true;
        // The band has not left its rest position at this point, so no closing move follows.
        QTest::newRow("CALB silent: no move, schedule goes on")
            << "CALB" << 0 << "CALB" << QStringList{"returnResponse", "finished", "nextMeasurementUpdate"}
            << false << true;
        // After the first move command the standard build sends "#RB" even though that move was
        // not answered. The text-transfer build ends without a closing move in the same situation.
        QTest::newRow("band silent on first move: parked, stopped")
            << "#MB, -5" << 0 << "#RB" << QStringList{"returnResponse", "finished"} << false << true;
        QTest::newRow("full-shade exposure silent: parked, schedule goes on")
            << "AM,0" << 2 << "#RB"
            << QStringList{"returnResponse", "updateLatestGraph", "finished", "nextMeasurementUpdate"}
            << false << true;
        QTest::newRow("closing move silent: files stay, stopped")
            << "#RB" << 0 << "#RB" << QStringList{"returnResponse", "finished"} << true << true;
    }
}

void ShadowBandTest::failures() {
    QFETCH(QString, silent);
    QFETCH(int, silentFrom);
    QFETCH(QString, lastCommand);
    QFETCH(QStringList, signalsAtEnd);
    QFETCH(bool, spectrumFile);
    QFETCH(bool, logFile);
    serveCompleteRun("180.2,35.0,2.5");
    if (silentFrom == 0) {
        line->replace(silent, FakeReply::silence());
    } else {
        // Queues as many good answers as uses that should succeed, then the silence. For 2 that is
        // one from replace, one from the loop, and silence for the third use and those after it.
        line->replace(silent, silent == "AM,0" ? FakeReply::text("0.5,OK") : FakeReply::text("OK"));
        for (int i = 1; i < silentFrom; ++i)
            line->reply(silent, silent == "AM,0" ? FakeReply::text("0.5,OK") : FakeReply::text("OK"));
        line->reply(silent, FakeReply::silence());
    }
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    // The cause stays in the run log and the error log (before: the log just stopped).
    const QByteArray cause = "\"" + silent.toLatin1() + "\" failed: ";
    QVERIFY2(dir->read(kLog).contains(cause), dir->read(kLog).constData());
    QVERIFY(dir->read("errorLog.log").contains("ERROR: " + cause));
    QCOMPARE(line->commands().constLast(), lastCommand);
    QStringList names = log.names();
    const QStringList steps = names.filter("updateProgressWheel");
    // A run that wrote no files never reaches 100.
    QCOMPARE(log.entries().contains("updateProgressWheel: 100|Done"),
             spectrumFile && signalsAtEnd.contains("updateLatestGraph"));
    // Progress entries are taken out so that the rows can list the closing signals alone, without
    // the steps between them.
    names.removeAll("updateProgressWheel");
    QVERIFY(!steps.isEmpty());
    QCOMPARE(names.mid(names.size() - signalsAtEnd.size()), signalsAtEnd);
    QCOMPARE(QFile::exists(dir->path(kSpectrum)), spectrumFile);
    QCOMPARE(QFile::exists(dir->path(kLog)), logFile);
    // The timeout text is looked for only with commands to the spectroradiometer. The band's
    // commands, which begin with '#', are left out of this check.
    if (!silent.startsWith('#'))
        QVERIFY(log.entries().filter("|true|").constFirst().contains("Timeout Occurred."));
}

// The stop takes effect while the first move is being sent. The standard build still sends the
// band home before it ends; the text-transfer build sends nothing more.
void ShadowBandTest::stopAfterUnshadedSpectrumStillParksBand() {
    serveCompleteRun("180.2,35.0,2.5");
    Worker w(services(), dir->dir());
    record(w);
    line->stopOn("#MB, -5", w);
    QVERIFY(run(w));
    if (fc::textTransfer())
        QCOMPARE(line->commands().constLast(), QStringLiteral("#MB, -5"));
    else
        QCOMPARE(line->commands().mid(line->commands().size() - 2), (QStringList{"#MB, -5", "#RB"}));
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    // Counts cannot be negative, so a sum of zero means that neither signal was emitted.
    QCOMPARE(log.count("updateLatestGraph") + log.count("nextMeasurementUpdate"), 0);
    QVERIFY(!QFile::exists(dir->path(kSpectrum)));
}

// The same worker runs twice, and the second run fails at the solar position, before it has a log
// file of its own. Its lines then go to the end of the first run's log, and LogFile() still names
// that file.
void ShadowBandTest::earlyFailureAppendsToPreviousLog() {
    serveCompleteRun("180.2,35.0,2.5");
    Worker w(services(), dir->dir());
    w.start();
    w.wait();
    const QString previous = w.LogFile();
    clock.advance(std::chrono::seconds(60));
    // Replaced only after the first run has finished, which needs a good position to create the
    // log.
    line->replace("#CP", FakeReply::silence());
    w.start();
    w.wait();
    clock.advance(std::chrono::seconds(-60));
    QCOMPARE(w.LogFile(), previous);
    const QByteArray text = dir->read(kLog);
    QCOMPARE(text.count("RSB Measurement Initiated."), 2);
    // The log ends with the failed command and why it failed.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    // Splitting at '\n' leaves the '\r' on every line but the last, where trimmed() has removed
    // it.
    QCOMPARE(lines.at(lines.size() - 2), QByteArray("Calculating Solar Position.\r"));
    QVERIFY2(lines.constLast().startsWith("\"#CP\" failed: ") &&
                 lines.constLast().contains("Timeout Occurred."),
             lines.constLast().constData());
}

// A reply that arrives but lacks a field ends the run differently from silence: no run log is
// created, and the cause goes to the error log only. The message to the operator that precedes the
// final signal is checked in unexpectedFailureToldInOperatorWords.
void ShadowBandTest::unexpectedFailureOnlyFinished() {
    serveCompleteRun("180.2,35.0,2.5");
    line->replace("#CP", "180.2,35.0,OK\r\n"); // two fields
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    QCOMPARE(log.count("nextMeasurementUpdate"), 0);
    QVERIFY(!QFile::exists(dir->path(kLog)));
    QVERIFY(dir->read("errorLog.log").contains("IndexError"));
}

void ShadowBandTest::unexpectedFailureToldInOperatorWords_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("told");
    QTest::newRow("position reply short")
        << "#CP" << QByteArray("180.2,35.0,OK\r\n") << fc::kUnreadableBandReply;
    // "ERR" is well-formed as a reply, so the failure comes only when the exposure is needed as a
    // number. The text-transfer build does no such calculation.
    if (!fc::textTransfer())
        QTest::newRow("exposure ERR") << "AM,0" << QByteArray("ERR,OK\r\n") << fc::kUnreadableReading;
}

void ShadowBandTest::unexpectedFailureToldInOperatorWords() {
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, told);
    serveCompleteRun("180.2,35.0,2.5");
    line->replace(command, reply);
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    // The message must be the fixed wording for the operator, flagged as an error and given
    // exactly once. The technical cause does not belong in it.
    QCOMPARE(log.entries().filter(QStringLiteral("returnResponse: ") + told + "|true|").size(), 1);
    QCOMPARE(log.names().mid(log.names().size() - 2), (QStringList{"returnResponse", "finished"}));
}

void ShadowBandTest::bandSilentToldAsAFailure() {
    serveCompleteRun("180.2,35.0,2.5");
    line->replace("#MB, -5", FakeReply::silence());
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    // Before: only the error log knew; the dashboard saw the run end as if it had gone well.
    const QStringList told = log.entries().filter("|true|");
    // One message only: the closing move that the standard build sends after this failure must not
    // add a second.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().startsWith("returnResponse: " + fc::kBandNoAnswer + "|true|"),
             qPrintable(told.constFirst()));
    QCOMPARE(log.count("nextMeasurementUpdate"), 0);
}

void ShadowBandTest::bandLeftAwayHomedBeforeFirstSpectrum_data() {
    QTest::addColumn<QString>("firstRun");
    QTest::addColumn<bool>("restarted"); // the second run by a new worker, as after a restart
    QTest::addColumn<bool>("homes");
    QTest::newRow("closing move failed") << "closing move fails" << false << true;
    QTest::newRow("closing move failed, program restarted") << "closing move fails" << true << true;
    // The run ends at once after the first move: no closing move, as after a kill or a power cut.
    QTest::newRow("run ended while shading, program restarted") << "ends while shading" << true << true;
    QTest::newRow("complete run") << "complete" << false << false;
    QTest::newRow("complete run, program restarted") << "complete" << true << false;
}

// A band that was not confirmed home must be sent there before the next unshaded spectrum, or it
// could shade the sensor during it. The state is looked up by program directory, so a new worker
// finds it as well as the one that left the band away. Each row runs once to set the state, then
// checks the start of a second run.
void ShadowBandTest::bandLeftAwayHomedBeforeFirstSpectrum() {
    if (fc::textTransfer())
        QSKIP("the text-transfer build sends the band to its origin at the start of every run");
    QFETCH(QString, firstRun);
    QFETCH(bool, restarted);
    QFETCH(bool, homes);
    serveCompleteRun("180.2,35.0,2.5");
    if (firstRun == "closing move fails") {
        // The line fails at once on the first "#RB", which is the closing move of the first run.
        // The good answer queued behind it is for the homing move of the second run.
        FakeReply hangUp;
        hangUp.errorAt = std::chrono::milliseconds(0);
        line->replace("#RB", hangUp);
        line->reply("#RB", "OK\r\n");
    } else if (firstRun == "ends while shading") {
        // The first spectrum succeeds and the band moves to partial shade. Then "0.6k" cannot be
        // read as an exposure, and the run ends with the band still out.
        line->replace("AM,0", "0.5,OK\r\n");
        line->reply("AM,0", "0.6k,OK\r\n");
    }
    auto first = std::make_unique<Worker>(services(), dir->dir());
    QVERIFY(runLoggingErrors(*first));
    QVERIFY(line->commands().contains("#MB, -5"));
    if (restarted)
        first.reset();

    serveCompleteRun("180.2,35.0,2.5");
    // Drops any exposures left over from the first run, including the unreadable one, which would
    // otherwise be served before the new answers.
    line->replace("AM,0", "0.5,OK\r\n");
    // Remembers how many commands the first run sent, so that only those of the second are
    // compared.
    const qsizetype sent = line->commands().size();
    Worker fresh(services(), dir->dir());
    Worker& second = restarted ? fresh : *first;
    // The later start time gives the second run its own log file, so the homing note cannot be
    // confused with the first run's lines.
    clock.advance(std::chrono::seconds(60));
    QVERIFY(runLoggingErrors(second));
    clock.advance(std::chrono::seconds(-60));
    const QStringList commands = line->commands().mid(sent);
    // Homing comes before the solar position is even asked for. After a complete run "#CP" is the
    // first command again.
    QCOMPARE(commands.mid(0, homes ? 2 : 1), homes ? (QStringList{"#RB", "#CP"}) : QStringList{"#CP"});
    QCOMPARE(commands.constLast(), QStringLiteral("#RB"));
    const QByteArray runLog = dir->read(QStringLiteral("Logs/20260307-150609.log.txt"));
    const QByteArray homing = "The RSB was not confirmed at its home position";
    QCOMPARE(runLog.contains(homing), homes);
    QCOMPARE(dir->read("errorLog.log").contains("WARNING: " + homing), homes);
    // The second run ended with the band at home: a third one starts with the solar position.
    QVERIFY(!fc::bandAwayFromHome(dir->dir()));
}

void ShadowBandTest::unreadableNumberErrorNamesWhatWasRead_data() {
    QTest::addColumn<QString>("command"); // whose reply is damaged; empty: the edge angle setting
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("named");
    // The error quotes the reply without its closing ",OK" and names the field that could not be
    // read, here the second of the three.
    QTest::newRow("solar elevation") << "#CP" << QByteArray("180.2,3k5.0,2.5,OK\r\n")
                                     << QByteArray("solar elevation of the position reply '180.2,3k5.0,2.5'");
    // The text-transfer build reads calibrated values: no exposure time and no edge angle reach a number.
    if (!fc::textTransfer()) {
        QTest::newRow("exposure time")
            << "AM,0" << QByteArray("0.3k1,OK\r\n") << QByteArray("exposure time of the AM,0 reply");
        QTest::newRow("edge angle") << QString() << QByteArray("5k") << QByteArray("rsb_edgeAngle");
    }
}

void ShadowBandTest::unreadableNumberErrorNamesWhatWasRead() {
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, named);
    serveCompleteRun("180.2,35.0,2.5");
    // The setting has to be damaged before the worker is created below, since a later change would
    // not reach it.
    if (command.isEmpty())
        fc::Preferences::instance().setValue("rsb_edgeAngle", QString::fromLatin1(reply));
    else
        line->replace(command, FakeReply::text(reply));
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(runLoggingErrors(w));
    const QByteArray errors = dir->read("errorLog.log");
    QVERIFY2(errors.contains("could not convert string to float"), errors.constData());
    QVERIFY2(errors.contains(named), errors.constData());
}

// A change of the setting after creation must not affect the worker, so that both partial moves
// keep the same angle. The moves are returned without the leading '#' that they have on the line.
void ShadowBandTest::edgeAngleFixedAtCreation() {
    Worker w(services(), dir->dir());
    fc::Preferences::instance().setValue("rsb_edgeAngle", "7.5");
    QCOMPARE(w.edgeAngle(), QStringLiteral("5"));
    QCOMPARE(w.firstPartialMove(), QStringLiteral("MB, -5"));
    QCOMPARE(w.secondPartialMove(), QStringLiteral("MB, +5"));
}

// An unsupported model ends the run after the type check: the band is not moved, and the only
// progress reported is the first step.
void ShadowBandTest::textTransferUnsupportedModel() {
    if (!fc::textTransfer())
        QSKIP("text-transfer build only");
    serveCompleteRun("180.2,35.0,2.5");
    line->replace("ST", "KX-920,OK\r\n");
    Worker w(services(), dir->dir());
    record(w);
    QVERIFY(run(w));
    QCOMPARE(line->commands(), QStringList{"ST"});
    QCOMPARE(log.entries(),
             (QStringList{
                 "returnResponse: RSB measurement initiated.|false|",
                 "updateProgressWheel: 0|Checking the spectroradiometer",
                 "returnResponse: The Spectroradiometer you are using is not yet supported by the CORVANE "
                 "Box.|true|",
                 "finished"}));
}

// A stop during the very first exchange must prevent the move to the origin that would come next.
// The band has not moved, so there is no closing move either.
void ShadowBandTest::textTransferStopDuringTypeCheckSendsNothingMore() {
    if (!fc::textTransfer())
        QSKIP("text-transfer build only");
    serveCompleteRun("180.2,35.0,2.5");
    Worker w(services(), dir->dir());
    record(w);
    line->stopOn("ST", w);
    QVERIFY(run(w));
    QCOMPARE(line->commands(), QStringList{"ST"});
    QVERIFY(!log.entries().join('\n').contains("Moving Shadow Band to Origin Position."));
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    QCOMPARE(log.count("nextMeasurementUpdate"), 0);
}

QTEST_GUILESS_MAIN(ShadowBandTest)
#include "tst_shadowband.moc"
