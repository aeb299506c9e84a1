// Real exchanges over a pseudo-terminal with the simulated instrument. The standard build keeps the
// protocol's own pauses for the two complete runs (they prove the timing against a real port); the
// other cases shorten the pauses, which changes nothing on the wire.
#include "base/dialect.h"
#include "base/preferences.h"
#include "instrument/commands_instrument.h"
#include "instrument/commands_instrument_rsb.h"
#include "instrument/exchange.h"
#include "instrument/services.h"
#include "logic/extraterrestrial.h"
#include "logic/measurementsummary.h"
#include "support/kx929simprocess.h"
#include "support/signallog.h"
#include "support/testprogramdir.h"

#include <QElapsedTimer>
#include <QTest>

using fc::test::Kx929Sim;
using fc::test::SignalLog;

class Kx929SimTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void identifyAndCoefficients();
    void singleSpectrum();
    void fourPositionRun();
    void clearSkyPassesQualityChecks_data();
    void clearSkyPassesQualityChecks();
    void bandFailureMidBranchClosingMoveStillSent();
    void hangUpMidReplyFailsAtOnce();

private:
    struct BandRun {
        bool ended = false;
        QStringList notifications; // updateLatestGraph, finished, nextMeasurementUpdate
        QString logFile;
    };

    void point(const Kx929Sim& sim);
    // One shadow band measurement with an edge angle of 5 degrees on the port `point` chose.
    BandRun runBand();
    // Text-transfer pauses are 1 s each; a quarter keeps those runs short without changing what they send.
    void shortenPauses(int divisor) {
        services.sleep = [divisor](std::chrono::milliseconds d) { QThread::msleep(d.count() / divisor); };
    }
    std::unique_ptr<fc::test::TestProgramDir> dir;
    fc::Services services; // what the workers are made with
};

void Kx929SimTest::init() {
    dir = std::make_unique<fc::test::TestProgramDir>();
    services = fc::Services();
    fc::Preferences::instance().init(dir->dir());
    if (fc::textTransfer())
        shortenPauses(4);
}

void Kx929SimTest::cleanup() {
    dir.reset();
}

void Kx929SimTest::point(const Kx929Sim& sim) {
    QVERIFY2(!sim.port().isEmpty(), "the simulator did not start");
    fc::Preferences::instance().setValue("serial_929_comport", sim.port());
}

Kx929SimTest::BandRun Kx929SimTest::runBand() {
    fc::Preferences::instance().setValue("rsb_edgeAngle", "5");
    fc::Worker<fc::commands_instrument_rsb::oneShotMeasurement> w(services, dir->dir());
    SignalLog log;
    log.record(&w, &fc::commands_instrument_rsb::oneShotMeasurement::updateLatestGraph, "updateLatestGraph");
    log.record(&w, &fc::commands_instrument_rsb::oneShotMeasurement::finished, "finished");
    log.record(&w, &fc::commands_instrument_rsb::oneShotMeasurement::nextMeasurementUpdate,
               "nextMeasurementUpdate");
    w.start();
    BandRun run;
    run.ended = w.wait(QDeadlineTimer(120000));
    run.notifications = log.names();
    run.logFile = w.LogFile();
    return run;
}

void Kx929SimTest::identifyAndCoefficients() {
    shortenPauses(4);
    Kx929Sim sim;
    point(sim);
    fc::Worker<fc::commands_instrument::executeCommand> kx(services);
    kx.start("ST");
    kx.wait();
    QCOMPARE(kx.result().response, QStringLiteral("KX-929"));
    QCOMPARE(kx.result().errorFlag, false);

    fc::Worker<fc::commands_instrument::getCoefficients> coefficients(services);
    coefficients.start();
    coefficients.wait();
    const QStringList c = coefficients.coeffArray();
    QCOMPARE(c.size(), 7);
    QCOMPARE(c[0], QStringLiteral("300"));
    QCOMPARE(c[6], c.mid(0, 6).join(','));
    // The polynomial spans about 300-1100 nm over the 256 pixels.
    double last = 0, p = 1;
    for (int i = 0; i < 6; ++i, p *= 255)
        last += c[i].toDouble() * p;
    QVERIFY(qAbs(last - 1100.0) < 1.0);
}

void Kx929SimTest::singleSpectrum() {
    Kx929Sim sim({"--sun", "180.2,50.0,3.0"});
    point(sim);
    fc::Preferences::instance().setValue("C0", 300.0);
    fc::Preferences::instance().setValue("C1", 3.0);
    fc::Worker<fc::commands_instrument::oneShotMeasurement> w(services, dir->dir());
    SignalLog log;
    log.record(&w, &fc::commands_instrument::oneShotMeasurement::returnResponse, "returnResponse");
    log.record(&w, &fc::commands_instrument::oneShotMeasurement::finished, "finished");
    log.record(&w, &fc::commands_instrument::oneShotMeasurement::nextMeasurementUpdate,
               "nextMeasurementUpdate");
    QElapsedTimer timer;
    timer.start();
    w.start();
    QVERIFY(w.wait(QDeadlineTimer(60000)));
    if (!fc::textTransfer())
        QVERIFY(timer.elapsed() >= 2100); // three exchanges of at least 0.7 s
    QCOMPARE(log.names().mid(log.names().size() - 2), (QStringList{"finished", "nextMeasurementUpdate"}));
    QCOMPARE(sim.commands(), fc::textTransfer() ? (QStringList{"ST", "AM,0", "DT,0"})
                                                : (QStringList{"CALB", "AM,0", "RB,0"}));

    const QList<QByteArray> lines = dir->read("Data/RawDataFromSensor/latest_raw.raw.txt").split('\n');
    QCOMPARE(lines.size(), 9 + 256 + 1);
    // No calibration at the ends; the text-transfer build writes the instrument's own text.
    QCOMPARE(lines[9], fc::textTransfer() ? QByteArray("300.0\t0.0000\r") : QByteArray("300.0\t0\r"));
    const QList<QByteArray> middle = lines[9 + 128].trimmed().split('\t');
    QCOMPARE(middle[0], QByteArray("684.0"));
    QVERIFY(middle[1].toDouble() > 100.0); // W/m2/um in daylight
}

void Kx929SimTest::fourPositionRun() {
    Kx929Sim sim({"--sun", "180.2,35.0,2.5"});
    point(sim);
    const BandRun run = runBand();
    QVERIFY(run.ended);
    QCOMPARE(run.notifications, (QStringList{"updateLatestGraph", "finished", "nextMeasurementUpdate"}));
    const QStringList spectrum =
        fc::textTransfer() ? QStringList{"AM,0", "DT,0"} : QStringList{"AM,0", "RB,0"};
    const QStringList start =
        fc::textTransfer() ? QStringList{"ST", "#MO", "#CP", "#RB"} : QStringList{"#CP", "CALB"};
    QCOMPARE(sim.commands(), start + spectrum + QStringList{"#MB, -5"} + spectrum + QStringList{"#MB,0"} +
                                 spectrum + QStringList{"#MB, +5"} + spectrum +
                                 QStringList{fc::textTransfer() ? "#MO" : "#RB"});

    // Global above diffuse, the partial shades in between, DNI positive in the middle of the range.
    const QList<QByteArray> lines = dir->read("Data/RawDataFromSensor/latest_data.rsb.txt").split('\n');
    const QList<QByteArray> f = lines[lines.size() / 2].trimmed().split('\t');
    QCOMPARE(f.size(), 6);
    const double ghi = f[1].toDouble(), minus = f[2].toDouble(), dhi = f[3].toDouble(),
                 plus = f[4].toDouble();
    QVERIFY(ghi > minus && minus > dhi && plus > dhi && ghi > plus);
    QVERIFY(f[5].toDouble() > 0);
}

void Kx929SimTest::clearSkyPassesQualityChecks_data() {
    QTest::addColumn<double>("elevation");
    QTest::newRow("sun near the horizon") << 4.0;
    QTest::newRow("sun low") << 10.0;
    QTest::newRow("winter noon at 35 N") << 31.5;
    QTest::newRow("sun at air mass 1.5") << 41.8;
    QTest::newRow("sun high") << 75.0;
    QTest::newRow("sun overhead") << 89.5;
}

// The simulated clear sky is one a station could measure: at every height of the sun a band run passes
// the checks every measurement gets, so a run against the simulator shows what a good one looks like.
void Kx929SimTest::clearSkyPassesQualityChecks() {
    QFETCH(double, elevation);
    if (fc::textTransfer())
        QSKIP("the sky is the same in both dialects; the standard one's runs are the short ones");
    shortenPauses(4);
    Kx929Sim sim({"--sun", QStringLiteral("180.0,%1,0.0").arg(elevation)});
    point(sim);
    // The wavelengths as the station knows them: the instrument's own polynomial.
    fc::Worker<fc::commands_instrument::getCoefficients> coefficients(services);
    coefficients.start();
    QVERIFY(coefficients.wait(QDeadlineTimer(30000)));
    const QStringList c = coefficients.coeffArray();
    QCOMPARE(c.size(), 7);
    for (int i = 0; i < 6; ++i)
        fc::Preferences::instance().setValue(QStringLiteral("C%1").arg(i), c[i].toDouble());
    QVERIFY(runBand().ended);
    const QString latest = QStringLiteral("Data/RawDataFromSensor/latest_data.rsb.txt");
    const auto read = fc::summary::readMeasurement(dir->path(latest), dir->read(latest));
    QVERIFY2(read.measurement, qPrintable(read.problem));
    fc::quality::Measurement m = *read.measurement;
    // The fixed sun stands where it is told, not where the site and clock would put it: the checks
    // take the band's elevation.
    m.site.reset();
    const auto assessment = fc::quality::assess(m, fc::quality::loadExtraterrestrial(dir->dir()));
    QStringList reasons;
    for (const auto& f : assessment.flags)
        reasons << f.name + ": " + f.reason;
    QVERIFY2(assessment.flags.isEmpty(), qPrintable(reasons.join("; ")));
    QCOMPARE(assessment.result, fc::quality::Result::Good);
}

void Kx929SimTest::bandFailureMidBranchClosingMoveStillSent() {
    if (!fc::textTransfer())
        shortenPauses(4);
    Kx929Sim sim({"--sun", "180.2,35.0,2.5", "--fault", "#MB, -5=invalid-utf8"});
    point(sim);
    const BandRun run = runBand();
    QVERIFY(run.ended);
    QCOMPARE(run.notifications, QStringList{"finished"});
    const QStringList commands = sim.commands();
    if (fc::textTransfer()) {
        QCOMPARE(commands.constLast(), QStringLiteral("#MB, -5")); // no closing move before files exist
    } else {
        QCOMPARE(commands.mid(commands.size() - 2), (QStringList{"#MB, -5", "#RB"}));
    }
    QVERIFY(QDir(dir->path("Data/RawDataFromSensor")).entryList({"*.rsb.txt"}).isEmpty());
    QVERIFY(QFile::exists(run.logFile));
}

void Kx929SimTest::hangUpMidReplyFailsAtOnce() {
    Kx929Sim sim({"--fault", fc::textTransfer() ? "DT,0=hangup" : "RB,0=hangup"});
    point(sim);
    shortenPauses(4);
    fc::Worker<fc::commands_instrument::oneShotMeasurement> w(services, dir->dir());
    SignalLog log;
    log.record(&w, &fc::commands_instrument::oneShotMeasurement::returnResponse, "returnResponse");
    log.record(&w, &fc::commands_instrument::oneShotMeasurement::finished, "finished");
    QElapsedTimer timer;
    timer.start();
    w.start();
    QVERIFY(w.wait(QDeadlineTimer(60000)));
    // Far below the 12.2 s (and 15 s) the reply could otherwise take.
    QVERIFY2(timer.elapsed() < 6000, qPrintable(QString::number(timer.elapsed())));
    const QStringList entries = log.entries();
    QCOMPARE(log.names().constLast(), QStringLiteral("finished"));
    QVERIFY2(entries.at(entries.size() - 2)
                 .startsWith("returnResponse: Application and Spectroradiometer not communicating. Check "
                             "connections and try "
                             "again.|true|"),
             qPrintable(entries.join('\n')));
    QVERIFY(!QFile::exists(dir->path("Data/RawDataFromSensor/latest_raw.raw.txt")));
}

QTEST_GUILESS_MAIN(Kx929SimTest)
#include "tst_kx929sim.moc"
