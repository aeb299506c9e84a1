// The uploader against rclone's own servers on 127.0.0.1: what arrives, what is recorded, and what
// happens when the server goes away, comes back, or the program is killed in the middle of a run.
#include "app/archiveuploader.h"

#include "base/clock.h"
#include "support/rcloneserver.h"
#include "support/testprogramdir.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using fc::test::RcloneServer;

// The test table keeps its values by meta type, so Kind must be declared as one before addColumn
// and QFETCH use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(RcloneServer::Kind)

namespace {
constexpr int kWaitMs = 120000; // a busy machine; the conditions end the waits long before

// The part before the colon names the remote in rclone's config, the part after it is the path on
// the server. target() spells that same path out again, so change the two together.
const QString kRemote = QStringLiteral("archive:network/stations");
const QString kStation = QStringLiteral("site-7");

// The delay ignores its argument and stays at 200 ms, so a test that waits for repeated failures
// isn't slowed by growing pauses.
fc::UploaderOptions fastRetries() {
    fc::UploaderOptions o;
    o.retryDelay = [](int) { return std::chrono::milliseconds(200); };
    return o;
}

fc::NetworkSettings uploadOn() {
    fc::NetworkSettings s;
    s.uploadEnabled = true;
    s.uploadRemote = kRemote;
    return s;
}

// Files of a few measurements, each with its own time so that "oldest" means something.
QStringList writeMeasurements(const fc::test::TestProgramDir& dir, int first, int count,
                              qint64 bigBytes = 0) {
    QStringList written;
    // The number i goes into the name, the content and the time: i = 2 gives 20261216-000002,
    // "spectrum 2" and 00:02:00 UTC. Raw file and log share one time. The list keeps raw before
    // log, measurement by measurement, and serverDownThenBack() counts on that order.
    for (int i = first; i < first + count; ++i) {
        const QString stamp = QStringLiteral("20261216-%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString raw = QStringLiteral("Data/RawDataFromSensor/%1.raw.txt").arg(stamp);
        const QString log = QStringLiteral("Logs/%1.log.txt").arg(stamp);
        QByteArray bytes = "spectrum " + QByteArray::number(i) + "\r\n";
        if (bigBytes > 0)
            bytes += QByteArray(bigBytes, char('a' + i % 26));
        dir.write(raw, bytes);
        dir.write(log, "log of " + QByteArray::number(i) + "\r\n");
        const QDateTime when = QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC).addSecs(60 * i);
        for (const QString& rel : {raw, log}) {
            QFile f(dir.path(rel));
            // ReadWrite keeps the bytes just written, where WriteOnly would empty the file.
            // setFileTime() needs the file open.
            f.open(QIODevice::ReadWrite);
            f.setFileTime(when, QFileDevice::FileModificationTime);
        }
        written << raw << log;
    }
    return written;
}

// Every file below `root`, relative to it.
QStringList treeOf(const QString& root) {
    // Hidden files are listed too, so anything extra left on the server makes a comparison fail.
    // `root` must not end in a slash: the +1 drops the separator, so with root "/srv" the file
    // "/srv/Logs/a" becomes "Logs/a". The result is sorted, and the list it is compared with must
    // be sorted as well.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

// A file that can't be opened gives empty bytes, so a polling check can start before the file has
// reached the server.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class ArchiveUploadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void filesArriveWithTheirBytes_data();
    void filesArriveWithTheirBytes();
    void serverDownThenBack_data();
    void serverDownThenBack();
    void killedDuringARunSendsEverythingOnce_data();
    void killedDuringARunSendsEverythingOnce();
    void noRunStartsWhileAMeasurementWrites();
    void withoutRcloneNothingElseBreaks();
    void refusedRemoteNeverReachesRclone_data();
    void refusedRemoteNeverReachesRclone();

private:
    // Where the uploader's files land on disk: the served root, the path of kRemote, then the
    // station. Below it the files keep their paths relative to the program directory.
    QString target(const RcloneServer& server) const {
        return server.servedRoot() + QStringLiteral("/network/stations/") + kStation;
    }
    QByteArray savedPath_;
};

// When this check fails, Qt Test runs none of the tests, so a missing rclone shows up as one clear
// message instead of a row of timeouts.
void ArchiveUploadTest::initTestCase() {
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("rclone")).isEmpty(),
             "rclone is not installed (scripts/deps.sh installs it)");
    savedPath_ = qgetenv("PATH");
}

// Runs after every test and every data row, failed ones included. The environment belongs to the
// whole process, so a changed PATH or RCLONE_CONFIG would otherwise reach the next test.
void ArchiveUploadTest::cleanup() {
    qputenv("PATH", savedPath_);
    qunsetenv("RCLONE_CONFIG");
}

void ArchiveUploadTest::filesArriveWithTheirBytes_data() {
    QTest::addColumn<RcloneServer::Kind>("kind");
    QTest::newRow("sftp") << RcloneServer::Kind::Sftp;
    QTest::newRow("webdav") << RcloneServer::Kind::Webdav;
}

void ArchiveUploadTest::filesArriveWithTheirBytes() {
    QFETCH(RcloneServer::Kind, kind);
    RcloneServer server(kind);
    QVERIFY(server.start());
    qputenv("RCLONE_CONFIG", server.configPath().toUtf8());
    fc::test::TestProgramDir dir;
    QStringList local = writeMeasurements(dir, 1, 3);
    QDir(dir.root()).mkpath(QStringLiteral("Data/Summary"));
    dir.write(QStringLiteral("Data/Summary/20261216.csv"), "time,result\r\n00:01,good\r\n");
    // Kept out of `local` on purpose: the comparison of the whole tree below fails if this file is
    // uploaded.
    dir.write(QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt"), "a copy");
    local << QStringLiteral("Data/Summary/20261216.csv");
    local.sort();

    fc::UploaderOptions options = fastRetries();
    options.leftOut = QStringList{QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt")};
    fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), options);
    uploader.configure(uploadOn(), kStation);
    // configure() alone starts the first run; nothing calls filesWritten() here. The macro keeps
    // the event loop turning while it waits, and asks for a finished run as well as an empty queue
    // before the files are compared.
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().lastSuccess.isValid() && uploader.state().pendingFiles == 0 &&
                                 !uploader.running(),
                             kWaitMs);
    QCOMPARE(uploader.state().lastError, QString());
    QCOMPARE(treeOf(target(server)), local);
    for (const QString& rel : local)
        QCOMPARE(bytesOf(target(server) + u'/' + rel), dir.read(rel));
    // The record's keys are the same relative paths as in `local`, so sent and recorded files can
    // be compared directly.
    QStringList recorded = fc::readConfirmedRecord(dir.dir()).keys();
    recorded.sort();
    QCOMPARE(recorded, local);

    // The day's summary is rewritten: it goes up again, over the older copy; nothing else does.
    dir.write(QStringLiteral("Data/Summary/20261216.csv"), "time,result\r\n00:01,good\r\n00:02,bad\r\n");
    uploader.filesWritten();
    QTRY_COMPARE_WITH_TIMEOUT(bytesOf(target(server) + QStringLiteral("/Data/Summary/20261216.csv")),
                              dir.read(QStringLiteral("Data/Summary/20261216.csv")), kWaitMs);
    // The new bytes can be seen on the server before the run has ended. The next uploader reads
    // the record from the same directory, so this run must be over first.
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().pendingFiles == 0 && !uploader.running(), kWaitMs);

    // A new start on the same directory finds nothing left to send.
    fc::ArchiveUploader again(dir.dir(), fc::Clock::system(), options);
    QSignalSpy runs(&again, &fc::ArchiveUploader::runSucceeded);
    again.configure(uploadOn(), kStation);
    // No wait comes before these checks: configure() has to count the pending files and decide
    // about a run before it returns.
    QCOMPARE(again.state().pendingFiles, 0);
    QVERIFY(!again.running());
}

void ArchiveUploadTest::serverDownThenBack_data() {
    filesArriveWithTheirBytes_data();
}

void ArchiveUploadTest::serverDownThenBack() {
    QFETCH(RcloneServer::Kind, kind);
    RcloneServer server(kind);
    QVERIFY(server.start());
    qputenv("RCLONE_CONFIG", server.configPath().toUtf8());
    fc::test::TestProgramDir dir;
    fc::UploaderOptions options = fastRetries();
    // A measurement is two files, so each run carries one measurement, which makes the record
    // after the first run predictable.
    options.maxBatchFiles = 2;
    fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), options);
    QStringList local = writeMeasurements(dir, 1, 1);
    uploader.configure(uploadOn(), kStation);
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().pendingFiles == 0 && !uploader.running(), kWaitMs);

    server.stop();
    QSignalSpy failures(&uploader, &fc::ArchiveUploader::runFailed);
    for (int i = 2; i <= 4; ++i) {
        local << writeMeasurements(dir, i, 1);
        uploader.filesWritten(); // returns at once: a measurement never waits for the line
    }
    QTRY_VERIFY_WITH_TIMEOUT(failures.count() >= 2, kWaitMs);
    // Measurements 2 to 4 with two files each make 6: failed runs take nothing off the queue. The
    // record still holds just the two files of measurement 1.
    QCOMPARE(uploader.state().pendingFiles, 6);
    QVERIFY(uploader.state().lastError.size() > 0);
    QVERIFY(fc::archiveStatus(uploader.state(), QDateTime::currentDateTimeUtc())
                .text.startsWith(QStringLiteral("Upload failed: ")));
    QCOMPARE(fc::readConfirmedRecord(dir.dir()).size(), 2);

    QVERIFY(server.start());
    QStringList afterFirst;
    // Keeps the record as it stood after the first successful run; later runs would add to it. The
    // record must therefore be written before runSucceeded is emitted.
    connect(&uploader, &fc::ArchiveUploader::runSucceeded, this, [&] {
        if (afterFirst.isEmpty())
            afterFirst = fc::readConfirmedRecord(dir.dir()).keys();
    });
    uploader.uploadNow();
    QTRY_VERIFY_WITH_TIMEOUT(!afterFirst.isEmpty(), kWaitMs);
    // Oldest first: the first run after the outage took the two files of measurement 2.
    afterFirst.sort();
    // Taken while `local` is still in writing order: two files of measurement 1, then two of
    // measurement 2. Once sorted, "Data/" comes before "Logs/", and the first four would be the
    // raw files of all four measurements.
    QStringList expected = local.mid(0, 4);
    expected.sort();
    QCOMPARE(afterFirst, expected);
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().pendingFiles == 0 && !uploader.running(), kWaitMs);
    QCOMPARE(uploader.state().lastError, QString());
    local.sort();
    QCOMPARE(treeOf(target(server)), local);
    for (const QString& rel : local)
        QCOMPARE(bytesOf(target(server) + u'/' + rel), dir.read(rel));
}

void ArchiveUploadTest::killedDuringARunSendsEverythingOnce_data() {
    filesArriveWithTheirBytes_data();
}

void ArchiveUploadTest::killedDuringARunSendsEverythingOnce() {
    QFETCH(RcloneServer::Kind, kind);
    RcloneServer server(kind);
    QVERIFY(server.start());
    qputenv("RCLONE_CONFIG", server.configPath().toUtf8());
    fc::test::TestProgramDir dir;
    QStringList local = writeMeasurements(dir, 1, 3, 4 * 1024 * 1024);
    local.sort();
    {
        // Slowed down so that the kill finds the first file half sent.
        fc::UploaderOptions slow = fastRetries();
        // The three raw files hold 4 MiB each, so at 1 MiB per second the run lasts about twelve
        // seconds, long enough to be interrupted.
        slow.extraArguments = QStringList{QStringLiteral("--bwlimit=1M")};
        fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), slow);
        uploader.configure(uploadOn(), kStation);
        QVERIFY(uploader.running());
        const QString first = target(server) + u'/' + local[0];
        // A new QFileInfo is made on each poll, because a kept one would go on returning its
        // cached size. The check after it makes sure the run is still going when the block ends.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(first).size() > 0, kWaitMs);
        QVERIFY(uploader.running());
    } // the program ends here, its rclone with it
    // Bytes that reached the server don't count as sent until a run confirms them, so the restart
    // has to send all six files.
    QVERIFY(fc::readConfirmedRecord(dir.dir()).isEmpty());

    fc::ArchiveUploader restarted(dir.dir(), fc::Clock::system(), fastRetries());
    restarted.configure(uploadOn(), kStation);
    QTRY_VERIFY_WITH_TIMEOUT(restarted.state().pendingFiles == 0 && !restarted.running(), kWaitMs);
    QCOMPARE(restarted.state().lastError, QString());
    QCOMPARE(treeOf(target(server)), local);
    for (const QString& rel : local)
        QCOMPARE(bytesOf(target(server) + u'/' + rel), dir.read(rel));
    QCOMPARE(fc::readConfirmedRecord(dir.dir()).size(), local.size());
}

void ArchiveUploadTest::noRunStartsWhileAMeasurementWrites() {
    RcloneServer server(RcloneServer::Kind::Webdav);
    QVERIFY(server.start());
    qputenv("RCLONE_CONFIG", server.configPath().toUtf8());
    fc::test::TestProgramDir dir;
    fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), fastRetries());
    // Must come before configure(), which would otherwise start a run at once.
    uploader.setHeld(true);
    uploader.configure(uploadOn(), kStation); // the start's run waits for the measurement too
    // Half a measurement: its log is being written.
    dir.write(QStringLiteral("Logs/20261216-000001.log.txt"), "first step\r\n");
    uploader.filesWritten();
    QVERIFY(!uploader.running());
    // Holding stops runs, not counting: the unfinished log is already pending.
    QCOMPARE(uploader.state().pendingFiles, 1);
    dir.write(QStringLiteral("Logs/20261216-000001.log.txt"), "first step\r\nlast step\r\n");
    // The hold is lifted before filesWritten(), since that call starts nothing while held. The
    // full text on the server then shows that the log went up after its last line.
    uploader.setHeld(false);
    uploader.filesWritten();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().pendingFiles == 0 && !uploader.running(), kWaitMs);
    QCOMPARE(bytesOf(target(server) + QStringLiteral("/Logs/20261216-000001.log.txt")),
             QByteArray("first step\r\nlast step\r\n"));
}

void ArchiveUploadTest::withoutRcloneNothingElseBreaks() {
    fc::test::TestProgramDir dir;
    writeMeasurements(dir, 1, 2);
    qputenv("PATH", dir.root().toUtf8()); // a folder without rclone
    fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), fastRetries());
    uploader.configure(uploadOn(), kStation);
    uploader.filesWritten();
    QVERIFY(!uploader.running());
    // Two measurements of two files each stay queued while rclone can't be found.
    QCOMPARE(uploader.state().pendingFiles, 4);
    const fc::ArchiveStatus status = fc::archiveStatus(uploader.state(), QDateTime::currentDateTimeUtc());
    QCOMPARE(status.text, QStringLiteral("rclone is not installed: sudo apt install rclone"));
    QCOMPARE(status.icon, fc::StatusIcon::CommError);
    // Installed later: the next trigger finds it, no restart needed.
    qputenv("PATH", savedPath_);
    RcloneServer server(RcloneServer::Kind::Webdav);
    QVERIFY(server.start());
    qputenv("RCLONE_CONFIG", server.configPath().toUtf8());
    uploader.uploadNow();
    // Checked straight after the call, so uploadNow() itself must look for rclone again rather
    // than rely on the earlier result.
    QVERIFY(!uploader.state().rcloneMissing);
    QTRY_VERIFY_WITH_TIMEOUT(uploader.state().pendingFiles == 0 && !uploader.running(), kWaitMs);
}

void ArchiveUploadTest::refusedRemoteNeverReachesRclone_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("station");
    // Each row would do harm in its own way if passed on: a leading "--" is read by rclone as an
    // option, ".." leads to the folder above the remote's path, and "a/b" adds a folder level.
    QTest::newRow("remote read as an option") << "--config=/tmp/other.conf"
                                              << "site-7";
    QTest::newRow("station climbing out") << "archive:x"
                                          << "..";
    QTest::newRow("station with a slash") << "archive:x"
                                          << "a/b";
}

void ArchiveUploadTest::refusedRemoteNeverReachesRclone() {
    QFETCH(QString, remote);
    QFETCH(QString, station);
    fc::test::TestProgramDir dir;
    writeMeasurements(dir, 1, 1);
    fc::ArchiveUploader uploader(dir.dir(), fc::Clock::system(), fastRetries());
    fc::NetworkSettings s = uploadOn();
    s.uploadRemote = remote;
    uploader.configure(s, station);
    QVERIFY(!uploader.running());
    QCOMPARE(uploader.state().lastError, QStringLiteral("the remote or the station name is not valid"));
    // The refusal comes before any preparation for a run, so this file must not have been written.
    QVERIFY(!QFile::exists(dir.path(fc::kUploadingFile)));
}

// The uploader needs an event loop for its process and timers but no display, so the test runs on
// a QCoreApplication.
QTEST_GUILESS_MAIN(ArchiveUploadTest)
#include "tst_archiveupload.moc"
