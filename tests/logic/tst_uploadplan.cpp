/*
 * Checks the steps of an upload through rclone: scanning the station's folders, finding what the
 * remote still lacks, cutting a batch, building the command line, and afterwards waiting, reading
 * the error and showing a status. The record of confirmed files links one round to the next, since
 * a file counts as pending by comparison with it. The kind of a file runs through it all: an
 * immutable one is sent once, a rewritten one again after a change, and the two need different
 * rclone options.
 */
#include "logic/uploadplan.h"

#include "support/testprogramdir.h"

#include <QFile>
#include <QTest>

using fc::LocalFile;
using fc::UploadKind;

// Needed for the columns of status_data(); without it Qt Test could not store these types in a
// row.
Q_DECLARE_METATYPE(fc::ArchiveState)
Q_DECLARE_METATYPE(fc::StatusIcon)

namespace {
// The members are filled in the order path, size, time, kind, which is not the order of the
// parameters. Size and time are both qint64 here, so swapping them would still compile.
LocalFile file(const char* path, qint64 time, UploadKind kind = UploadKind::Immutable, qint64 size = 10) {
    return {QString::fromUtf8(path), size, time, kind};
}
// Keeps the order of the files, so comparing these lists also checks the sorting.
QStringList paths(const QList<LocalFile>& files) {
    QStringList out;
    for (const LocalFile& f : files)
        out << f.relativePath;
    return out;
}
} // namespace

class UploadPlanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pendingIsWhatTheRemoteLacksOldestFirst();
    void batchTakesOneKindFromTheOldest();
    void confirmedRecordSurvivesOddNamesAndDamage();
    void scanFindsTheThreeFoldersButTheLatestCopies();
    void remoteTarget_data();
    void remoteTarget();
    void argumentsKeepPathsAndRemoteOutOfTheOptions();
    void retryDelay_data();
    void retryDelay();
    void lastErrorLine_data();
    void lastErrorLine();
    void status_data();
    void status();
};

void UploadPlanTest::pendingIsWhatTheRemoteLacksOldestFirst() {
    const QList<LocalFile> local{
        file("Logs/b.log.txt", 300), file("Data/RawDataFromSensor/new.raw.txt", 500),
        file("Data/RawDataFromSensor/old.raw.txt", 100), file("Data/RawDataFromSensor/sent.raw.txt", 50),
        // Touched after it was sent: an immutable file is never sent again (the remote would refuse).
        file("Data/RawDataFromSensor/touched.raw.txt", 999),
        file("Data/Summary/20261215.csv", 400, UploadKind::Rewritten, 20),
        file("Data/Summary/20261214.csv", 200, UploadKind::Rewritten, 20),
        file("Logs/a.log.txt", 300), // same time as b: the path decides
    };
    // A record entry holds size and time. For a rewritten file both count: {15, 350} against 20
    // and 400 means send again, {20, 200} matches and is skipped. For an immutable file the
    // presence of its path is enough.
    const fc::ConfirmedRecord record{{"Data/RawDataFromSensor/sent.raw.txt", {10, 50}},
                                     {"Data/RawDataFromSensor/touched.raw.txt", {10, 60}},
                                     {"Data/Summary/20261215.csv", {15, 350}}, // rewritten since
                                     {"Data/Summary/20261214.csv", {20, 200}}};
    // Sorted by time: 100, then 300 twice with a before b, then 400 and 500. A tie needs the path
    // to decide, or the order could differ between rounds.
    QCOMPARE(paths(fc::pendingFiles(local, record)),
             QStringList({"Data/RawDataFromSensor/old.raw.txt", "Logs/a.log.txt", "Logs/b.log.txt",
                          "Data/Summary/20261215.csv", "Data/RawDataFromSensor/new.raw.txt"}));
}

void UploadPlanTest::batchTakesOneKindFromTheOldest() {
    const QList<LocalFile> pending{file("a", 1), file("b", 2), file("s", 3, UploadKind::Rewritten),
                                   file("c", 4)};
    // The batch ends at the first file of another kind. "c" is immutable like "a" and "b" but
    // waits behind "s", so nothing overtakes an older file. One batch becomes one rclone call,
    // whose options fit a single kind.
    QCOMPARE(paths(fc::nextBatch(pending, 10)), QStringList({"a", "b"}));
    QCOMPARE(paths(fc::nextBatch(pending, 1)), QStringList({"a"}));
    QCOMPARE(paths(fc::nextBatch(pending.mid(2), 10)), QStringList({"s"}));
    QVERIFY(fc::nextBatch({}, 10).isEmpty());
}

void UploadPlanTest::confirmedRecordSurvivesOddNamesAndDamage() {
    // The path comes last in a line of size, time and path split by tabs, so a tab inside the path
    // can be kept. The time needs 64 bits, and a size of 0 is a valid entry.
    const fc::ConfirmedRecord record{
        {"Logs/with\ttab.log.txt", {5, 1700000000123}},
        {QString::fromUtf8("Data/RawDataFromSensor/\u00e9t\u00e9.raw.txt"), {0, 1}}};
    QByteArray bytes = fc::confirmedRecordBytes(record);
    QCOMPARE(fc::parseConfirmedRecord(bytes), record);
    // A line cut short by a crash of an older writer, and rubbish, cost only a resend of their files.
    bytes += "12\tnot-a-time\tLogs/x.log.txt\r\n7\t8\r\ngarbage\n-1\t5\tLogs/y\n";
    QCOMPARE(fc::parseConfirmedRecord(bytes), record);

    fc::test::TestProgramDir dir;
    // Before the first write the record reads as empty, which makes all files pending rather than
    // stopping the upload.
    QVERIFY(fc::readConfirmedRecord(dir.dir()).isEmpty());
    fc::writeConfirmedRecord(dir.dir(), record);
    QCOMPARE(fc::readConfirmedRecord(dir.dir()), record);
}

void UploadPlanTest::scanFindsTheThreeFoldersButTheLatestCopies() {
    fc::test::TestProgramDir dir;
    dir.write(QStringLiteral("Data/RawDataFromSensor/20261216-010000.raw.txt"), "spectrum");
    dir.write(QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt"), "spectrum");
    dir.write(QStringLiteral("Logs/20261216-010000.log.txt"), "log");
    QDir(dir.root()).mkpath(QStringLiteral("Data/Summary"));
    dir.write(QStringLiteral("Data/Summary/20261216.csv"), "summary");
    dir.write(QStringLiteral("Data/elsewhere.txt"), "not sent");
    // The second argument lists the paths to leave out, relative to the program folder. A file
    // directly under Data is not picked up either, as only the three folders are scanned.
    QList<LocalFile> found =
        fc::scanUploadFiles(dir.dir(), {QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt")});
    // The test does not rely on the order of the scan; pendingFiles() sorts later. The checks by
    // index below need this sort, which puts the raw file first, the summary second and the log
    // last.
    std::sort(found.begin(), found.end(),
              [](const LocalFile& a, const LocalFile& b) { return a.relativePath < b.relativePath; });
    QCOMPARE(paths(found), QStringList({"Data/RawDataFromSensor/20261216-010000.raw.txt",
                                        "Data/Summary/20261216.csv", "Logs/20261216-010000.log.txt"}));
    QCOMPARE(found[0].kind, UploadKind::Immutable);
    QCOMPARE(found[1].kind, UploadKind::Rewritten);
    QCOMPARE(found[1].size, qint64(7));
    QCOMPARE(found[2].kind, UploadKind::Immutable);
}

// A slash is added only when the remote ends in neither a colon nor a slash. After a bare colon it
// would matter, since some rclone backends take "archive:/st1" as an absolute path and
// "archive:st1" as a relative one.
void UploadPlanTest::remoteTarget_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("target");
    QTest::newRow("remote and path") << "archive:stations"
                                     << "archive:stations/st1";
    QTest::newRow("remote root") << "archive:"
                                 << "archive:st1";
    QTest::newRow("path with slash") << "archive:stations/"
                                     << "archive:stations/st1";
}

void UploadPlanTest::remoteTarget() {
    QFETCH(QString, remote);
    QFETCH(QString, target);
    QCOMPARE(fc::remoteTarget(remote, QStringLiteral("st1")), target);
}

void UploadPlanTest::argumentsKeepPathsAndRemoteOutOfTheOptions() {
    const QStringList immutable =
        fc::rcloneCopyArguments(QStringLiteral("/tmp/list"), QStringLiteral("/station"),
                                QStringLiteral("archive:st1"), UploadKind::Immutable);
    QCOMPARE(immutable.first(), QStringLiteral("copy"));
    // Option and path form one argument, so blanks in the path do no harm. The raw variant makes
    // rclone take each line as it stands; the plain one would strip the leading blank and skip
    // "#b" as a comment.
    QVERIFY(immutable.contains(QStringLiteral("--files-from-raw=/tmp/list")));
    QVERIFY(immutable.contains(QStringLiteral("--immutable")));
    // After "--" rclone reads no more options, so a folder or remote that begins with a dash is
    // still taken as a path. These three must stay last and in this order.
    QCOMPARE(immutable.mid(immutable.size() - 3), QStringList({"--", "/station", "archive:st1"}));
    const QStringList rewritten =
        fc::rcloneCopyArguments(QStringLiteral("/tmp/list"), QStringLiteral("/station"),
                                QStringLiteral("archive:st1"), UploadKind::Rewritten);
    // With --immutable rclone refuses to change a file that already exists on the remote, so a
    // summary that has grown could not be sent a second time.
    QVERIFY(!rewritten.contains(QStringLiteral("--immutable")));
    QCOMPARE(fc::filesFromBytes({file("Logs/ a.log.txt", 1), file("#b", 2)}),
             QByteArray("Logs/ a.log.txt\n#b\n"));
}

// The wait doubles with each failure, 2^(n - 1) minutes: 1, 2, 4, 8, 16. The sixth would be 32 and
// is held at 30. At 500 failures the power no longer fits an integer, so the cap has to act before
// the doubling overflows.
void UploadPlanTest::retryDelay_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("minutes");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("second") << 2 << 2;
    QTest::newRow("third") << 3 << 4;
    QTest::newRow("fifth") << 5 << 16;
    QTest::newRow("sixth reaches the cap") << 6 << 30;
    QTest::newRow("days of failures") << 500 << 30;
}

void UploadPlanTest::retryDelay() {
    QFETCH(int, failures);
    QFETCH(int, minutes);
    QCOMPARE(fc::retryDelay(failures).count(), minutes);
}

// The last line that reports a failure wins, with its timestamp and the "ERROR : " mark removed. A
// closing "Failed to ..." line carries no level and still counts, blank lines at the end are
// skipped, and notices never count, so output with nothing else gives an empty text.
void UploadPlanTest::lastErrorLine_data() {
    QTest::addColumn<QByteArray>("stderrText");
    QTest::addColumn<QString>("line");
    QTest::newRow("immutable file changed")
        << QByteArray(
               "2026/12/16 02:21:45 ERROR : a/x.txt: Source and destination exist but do not match: "
               "immutable file modified\n2026/12/16 02:21:45 ERROR : Can't retry any of the errors - not "
               "attempting retries\n2026/12/16 02:21:45 Failed to copy: immutable file modified\n")
        << "Failed to copy: immutable file modified";
    QTest::newRow("unknown remote after a notice")
        << QByteArray(
               "2026/12/16 02:21:45 NOTICE: Config file \"/x/rclone.conf\" not found - using defaults\n"
               "2026/12/16 02:21:45 Failed to create file system for \"nosuch:x\": didn't find section in "
               "config file\n")
        << "Failed to create file system for \"nosuch:x\": didn't find section in config file";
    QTest::newRow("error as the last line")
        << QByteArray(
               "2026/12/16 02:21:45 ERROR : Attempt 1/1 failed with 1 errors and: connection refused\n\n")
        << "Attempt 1/1 failed with 1 errors and: connection refused";
    QTest::newRow("only notices") << QByteArray("2026/12/16 02:21:45 NOTICE: x\n") << "";
    QTest::newRow("nothing") << QByteArray() << "";
}

void UploadPlanTest::lastErrorLine() {
    QFETCH(QByteArray, stderrText);
    QFETCH(QString, line);
    QCOMPARE(fc::lastErrorLine(stderrText), line);
}

void UploadPlanTest::status_data() {
    QTest::addColumn<fc::ArchiveState>("state");
    QTest::addColumn<fc::StatusIcon>("icon");
    QTest::addColumn<QString>("text");
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
    // The rows follow the order of precedence: off, rclone missing, last error, files waiting,
    // then the age of the last success. Each group starts again from this base state, so a field
    // set for one group does not leak into the next.
    fc::ArchiveState on;
    on.enabled = true;
    QTest::newRow("off") << fc::ArchiveState{} << fc::StatusIcon::None << "Upload off";
    fc::ArchiveState s = on;
    s.rcloneMissing = true;
    s.pendingFiles = 3;
    QTest::newRow("rclone missing wins") << s << fc::StatusIcon::CommError << fc::kRcloneMissing;
    s = on;
    s.lastError = QStringLiteral("connection refused");
    s.pendingFiles = 14;
    QTest::newRow("failed") << s << fc::StatusIcon::CommError << "Upload failed: connection refused";
    s = on;
    s.pendingFiles = 14;
    QTest::newRow("waiting") << s << fc::StatusIcon::NotConnected << "14 files waiting";
    s.pendingFiles = 1;
    QTest::newRow("one waiting") << s << fc::StatusIcon::NotConnected << "1 file waiting";
    QTest::newRow("nothing yet") << on << fc::StatusIcon::Connected << "Nothing to upload yet";
    s = on;
    s.lastSuccess = now.addSecs(-30);
    QTest::newRow("just now") << s << fc::StatusIcon::Connected << "Uploaded just now";
    // Ages are rounded down: 150 s reads as 2 min, and 3 h 100 s as 3 h.
    s.lastSuccess = now.addSecs(-150);
    QTest::newRow("minutes") << s << fc::StatusIcon::Connected << "Uploaded 2 min ago";
    s.lastSuccess = now.addSecs(-3 * 3600 - 100);
    QTest::newRow("hours") << s << fc::StatusIcon::Connected << "Uploaded 3 h ago";
    s.lastSuccess = now.addDays(-4);
    QTest::newRow("days") << s << fc::StatusIcon::Connected << "Uploaded 4 days ago";
    s.lastSuccess = now.addSecs(120); // the PC's clock was set back
    QTest::newRow("clock set back") << s << fc::StatusIcon::Connected << "Uploaded just now";
}

void UploadPlanTest::status() {
    QFETCH(fc::ArchiveState, state);
    QFETCH(fc::StatusIcon, icon);
    QFETCH(QString, text);
    // This moment must equal now in status_data(), because the ages in the rows are counted from
    // it.
    const fc::ArchiveStatus status =
        fc::archiveStatus(state, QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC));
    QCOMPARE(status.text, text);
    QCOMPARE(status.icon, icon);
}

QTEST_GUILESS_MAIN(UploadPlanTest)
#include "tst_uploadplan.moc"
