// The installed program's station: which program directory it takes, how that directory is filled
// from the read-only template without ever replacing what the station already has, and the lock
// that keeps one program per station.
#include "base/stationdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

// Exercises how a station directory is chosen, filled and locked, in the order a starting program
// needs these steps. The choice is checked on plain strings, row by row. The template search, the
// seeding and the lock work on real files below temporary directories, which are deleted when each
// test ends. Seeding and locking both receive the directory as a ProgramDir, and the tests look at
// the resulting files directly on disk.
class StationDirTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void templateFoundOnlyBesideAnInstalledProgram();
    void seedingFillsGapsAndReplacesNothing();
    void secondLockIsRefusedHoweverOldTheFirst();
    void lockOfADeadProcessIsTakenOver();
};

namespace {
// Creates missing parent folders and replaces old content. The bytes are flushed when the file
// object goes out of scope. A failed QVERIFY leaves only this helper: the calling test is marked
// as failed but carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a match with non-empty text also proves that the
// file exists.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void StationDirTest::choice_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("templateDir");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("seedFrom");

    const QString t = QStringLiteral("/usr/share/fieldconsole");
    QTest::newRow("installed, default data folder") << ""
                                                    << ""
                                                    << "" << t << "/home/op/.local/share/fieldconsole" << t;
    QTest::newRow("installed, XDG_DATA_HOME") << ""
                                              << ""
                                              << "/data/op" << t << "/data/op/fieldconsole" << t;
    // A relative path would depend on the working directory, so the choice falls back to the
    // default below the home folder.
    QTest::newRow("installed, relative XDG_DATA_HOME ignored")
        << ""
        << ""
        << "rel/share" << t << "/home/op/.local/share/fieldconsole" << t;
    // The environment beats XDG_DATA_HOME. The directory it names is used itself, with no
    // fieldconsole appended, and loses its trailing slash.
    QTest::newRow("installed, environment") << ""
                                            << "/srv/test-station/"
                                            << "/data/op" << t << "/srv/test-station" << t;
    QTest::newRow("installed, command line beats environment") << "/srv/a"
                                                               << "/srv/b"
                                                               << "" << t << "/srv/a" << t;
    // Without a template the build's own directory is taken, even though XDG_DATA_HOME is set, and
    // there is nothing to seed from.
    QTest::newRow("from the build") << ""
                                    << ""
                                    << "/data/op"
                                    << ""
                                    << "/build/programdir"
                                    << "";
    QTest::newRow("from the build, environment") << ""
                                                 << "/srv/b"
                                                 << ""
                                                 << ""
                                                 << "/srv/b"
                                                 << "";
}

void StationDirTest::choice() {
    QFETCH(QString, commandLine);
    QFETCH(QString, environment);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, templateDir);
    // The home and build directories are the same for every row; the other four inputs come from
    // the table.
    const fc::ProgramDirChoice c =
        fc::chooseProgramDir({commandLine, environment, xdgDataHome, QStringLiteral("/home/op"), templateDir,
                              QStringLiteral("/build/programdir")});
    QTEST(c.root, "root");
    QTEST(c.templateDir, "seedFrom");
}

void StationDirTest::templateFoundOnlyBesideAnInstalledProgram() {
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    // The bin folder exists but has no share/fieldconsole beside it yet, so the answer is empty.
    QVERIFY(fc::installedTemplateDir(prefix.path() + QStringLiteral("/bin")).isEmpty());
    writeFile(prefix.path() + QStringLiteral("/share/fieldconsole/Settings/default.txt"), "x");
    QCOMPARE(fc::installedTemplateDir(prefix.path() + QStringLiteral("/bin")),
             prefix.path() + QStringLiteral("/share/fieldconsole"));
}

void StationDirTest::seedingFillsGapsAndReplacesNothing() {
    QTemporaryDir tmp;
    const QString tpl = tmp.path() + QStringLiteral("/template");
    writeFile(tpl + QStringLiteral("/Settings/settings.txt"), "template settings");
    writeFile(tpl + QStringLiteral("/Settings/default.txt"), "template default");
    writeFile(tpl + QStringLiteral("/Images/logo.png"), "png");
    // An empty folder, to show that seeding creates folders even when they hold no file to copy.
    QDir(tpl).mkpath(QStringLiteral("Data/RawDataFromSensor"));
    // The package installs its template read-only.
    QFile::setPermissions(tpl + QStringLiteral("/Images/logo.png"), QFile::ReadOwner | QFile::ReadGroup);

    // The station already has its settings, in a folder spelt in lower case.
    const QString root = tmp.path() + QStringLiteral("/station");
    writeFile(root + QStringLiteral("/settings/settings.txt"), "station settings");
    const fc::ProgramDir dir(root);

    // The result is empty both for this run, which copies files, and for the later one, which
    // finds nothing to do.
    QVERIFY(fc::seedProgramDir(tpl, dir).isEmpty());
    QCOMPARE(readFile(root + QStringLiteral("/settings/settings.txt")), QByteArray("station settings"));
    // The missing file must land in the station's existing lower-case folder. A second folder in
    // the template's spelling would split the settings in two, which the next check rules out.
    QCOMPARE(readFile(root + QStringLiteral("/settings/default.txt")), QByteArray("template default"));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Settings")));
    QVERIFY(QFileInfo(root + QStringLiteral("/Data/RawDataFromSensor")).isDir());
    // The template's copy is read-only, and the station's copy must not inherit that.
    QVERIFY(QFileInfo(root + QStringLiteral("/Images/logo.png")).isWritable());

    // A second start, after the station changed a seeded file, changes nothing.
    writeFile(root + QStringLiteral("/settings/default.txt"), "edited");
    // The time stamp reveals a rewrite with identical bytes, which comparing the contents would
    // miss.
    const QDateTime before = QFileInfo(root + QStringLiteral("/Images/logo.png")).lastModified();
    QVERIFY(fc::seedProgramDir(tpl, dir).isEmpty());
    QCOMPARE(readFile(root + QStringLiteral("/settings/default.txt")), QByteArray("edited"));
    QCOMPARE(QFileInfo(root + QStringLiteral("/Images/logo.png")).lastModified(), before);
}

void StationDirTest::secondLockIsRefusedHoweverOldTheFirst() {
    QTemporaryDir tmp;
    const fc::ProgramDir dir(tmp.path());
    // Starts as true so that the later check proves the call itself cleared it.
    bool held = true;
    const auto first = fc::lockStation(dir, &held);
    QVERIFY(first);
    QVERIFY(!held);
    // A program that has run for an hour still holds its station.
    QFile lockFile(dir.path(QString::fromLatin1(fc::kLockFileName)));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    // With its default settings QLockFile treats a lock file older than 30 seconds as stale.
    // Setting the time back 3600 seconds shows that age alone must not give the station away.
    QVERIFY(
        lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lockFile.close();

    // The first lock is still in scope here, so its process, this one, is alive and the second
    // request must fail.
    QVERIFY(!fc::lockStation(dir, &held));
    QVERIFY(held);
}

void StationDirTest::lockOfADeadProcessIsTakenOver() {
    QTemporaryDir tmp;
    const fc::ProgramDir dir(tmp.path());
    const QString lockPath = dir.path(QString::fromLatin1(fc::kLockFileName));
    QByteArray contents;
    {
        const auto lock = fc::lockStation(dir);
        QVERIFY(lock);
        // Has to be read while the lock is held, because the file is gone once the lock leaves
        // this block.
        contents = readFile(lockPath);
    }
    QVERIFY(!QFileInfo::exists(lockPath));
    // The same lock as left behind by a program that was killed: its process id names no process.
    contents.replace(0, contents.indexOf('\n'), "2147483646");
    // Only the first line, the process id, was exchanged. The rest stays as the lock wrote it, so
    // the dead process is the only difference from a valid lock.
    writeFile(lockPath, contents);

    bool held = true;
    // Taking over must succeed and also report that nobody holds the station, hence the start
    // value true.
    QVERIFY(fc::lockStation(dir, &held));
    QVERIFY(!held);
}

// Creates a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(StationDirTest)
#include "tst_stationdir.moc"
