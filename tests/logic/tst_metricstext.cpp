/*
 * Checks the Prometheus text that prometheusText() makes from a station's health, and the counters
 * that are kept on disk. One filled StationHealth is the shared fixture: its values are looked up
 * line by line, its text is fed to promtool, and its counters are written to a program directory
 * and read back. A default StationHealth stands for a station with nothing to report yet. The
 * tests share no state, so their order does not matter.
 */
#include "logic/metricstext.h"

#include "support/testprogramdir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

namespace {
// The times fit together: the last measurement at 1797400200 plus the 600 s interval gives
// nextMeasurement, 1797400800. The four times all differ, so a value written under the wrong
// metric name fails the test.
fc::StationHealth busyStation() {
    fc::StationHealth h;
    h.version = QStringLiteral("1.0.1");
    h.dialect = QStringLiteral("standard");
    h.station = QStringLiteral("roof \"A\"\\2"); // label text is escaped, whatever the name
    h.kx929Connected = true;
    // Set to false, which is not the same as left unset: here the text holds an rsb sample of 0,
    // while a default StationHealth gives no rsb sample at all.
    h.rsbConnected = false;
    h.scheduleActive = true;
    h.scheduleIntervalSeconds = 600;
    h.nextMeasurement = QDateTime::fromSecsSinceEpoch(1797400800, Qt::UTC);
    h.counters.measurements = {{"good", 40}, {"bad", 2}, {"failed", 1}};
    h.counters.uploadFailures = 7;
    h.counters.lastMeasurement = QDateTime::fromSecsSinceEpoch(1797400200, Qt::UTC);
    h.counters.lastUploadSuccess = QDateTime::fromSecsSinceEpoch(1797400260, Qt::UTC);
    h.uploadPendingFiles = 3;
    h.uploadPendingBytes = 123456;
    h.oldestPending = QDateTime::fromSecsSinceEpoch(1797390000, Qt::UTC);
    // Larger than 32 bits can hold, so the test also notices a byte count that is narrowed on its
    // way into the text.
    h.diskFreeBytes = 52000000000;
    return h;
}
} // namespace

class MetricsTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesAreTheStationsState();
    void promtoolAcceptsTheFile_data();
    void promtoolAcceptsTheFile();
    void countersOutliveARestart();
};

void MetricsTextTest::valuesAreTheStationsState() {
    const QString text = QString::fromUtf8(fc::prometheusText(busyStation()));
    const QStringList expected{
        R"(fieldconsole_info{version="1.0.1",dialect="standard",station="roof \"A\"\\2"} 1)",
        R"(fieldconsole_instrument_connected{instrument="kx929"} 1)",
        R"(fieldconsole_instrument_connected{instrument="rsb"} 0)",
        "fieldconsole_schedule_active 1",
        "fieldconsole_schedule_interval_seconds 600",
        "fieldconsole_next_measurement_timestamp_seconds 1797400800",
        "fieldconsole_last_measurement_timestamp_seconds 1797400200",
        R"(fieldconsole_measurements_total{result="bad"} 2)",
        R"(fieldconsole_measurements_total{result="good"} 40)",
        R"(fieldconsole_measurements_total{result="failed"} 1)",
        "fieldconsole_upload_pending_files 3",
        "fieldconsole_upload_pending_bytes 123456",
        "fieldconsole_upload_oldest_pending_timestamp_seconds 1797390000",
        "fieldconsole_last_upload_success_timestamp_seconds 1797400260",
        "fieldconsole_upload_failures_total 7",
        "fieldconsole_disk_free_bytes 52000000000",
    };
    const QStringList lines = text.split(u'\n');
    // contains() on the list compares whole lines, so a value of 10 cannot pass for 1. Neither the
    // order of the lines nor additional ones are checked.
    for (const QString& line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line));

    fc::StationHealth idle;
    const QString idleText = QString::fromUtf8(fc::prometheusText(idle));
    // No band in use: no band sample, so no alert for a band the station does not have.
    QVERIFY(!idleText.contains(QStringLiteral("instrument=\"rsb\"")));
    // A time that is not known is written as 0, not left out. The line breaks on both sides pin
    // the whole line, so the 0 cannot be the start of a longer number.
    QVERIFY(idleText.contains(QStringLiteral("\nfieldconsole_last_upload_success_timestamp_seconds 0\n")));
    QVERIFY(idleText.contains(QStringLiteral("\nfieldconsole_upload_oldest_pending_timestamp_seconds 0\n")));
}

void MetricsTextTest::promtoolAcceptsTheFile_data() {
    QTest::addColumn<bool>("busy");
    QTest::newRow("busy station") << true;
    QTest::newRow("station just installed") << false;
}

void MetricsTextTest::promtoolAcceptsTheFile() {
    QFETCH(bool, busy);
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    // A missing promtool fails the test instead of skipping it.
    QVERIFY2(!promtool.isEmpty(), "promtool is not installed (scripts/deps.sh installs it)");
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(fc::prometheusText(busy ? busyStation() : fc::StationHealth{}));
    // Closing flushes the buffered text to disk before promtool reads it; the file itself stays
    // until the QTemporaryFile is destroyed.
    file.close();
    QProcess p;
    p.setStandardInputFile(file.fileName());
    p.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
    // Also false when promtool could not be started, so the exit status below belongs to a process
    // that really ran.
    QVERIFY(p.waitForFinished(60000));
    const QByteArray said = p.readAllStandardOutput() + p.readAllStandardError();
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, said.constData());
    QVERIFY2(said.trimmed().isEmpty(), said.constData()); // not even a lint remark
}

void MetricsTextTest::countersOutliveARestart() {
    fc::test::TestProgramDir dir;
    QCOMPARE(fc::readCounters(dir.dir()), fc::HealthCounters{});
    const fc::HealthCounters counters = busyStation().counters;
    fc::writeCounters(dir.dir(), counters);
    QCOMPARE(fc::readCounters(dir.dir()), counters);
    // A damaged line costs only its own value: "x" is no number, so "bad" gets no entry, while
    // good = 3 and the 2 upload failures survive. The two times are not in the text and stay null.
    QCOMPARE(fc::parseCounters("measurements_good = 3\r\nmeasurements_bad = x\r\nupload_failures = 2\r\n"),
             (fc::HealthCounters{{{"good", 3}}, 2, {}, {}}));
}

QTEST_GUILESS_MAIN(MetricsTextTest)
#include "tst_metricstext.moc"
