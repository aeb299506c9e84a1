/*
 * Checks the settings store: parsing the lines, loading with the fallback to default.txt, keeping
 * a damaged file, saving the values of the settings page, and clearing leftover temporary files.
 * Tests that touch files work in their own TestProgramDir, but the store is the single
 * Preferences::instance(), so init() on the test's directory has to come before the store is read
 * or saved. The load tests write a prepared settings.txt and look at the store. The save tests
 * pass a SettingsPageValues to save() and then look at the store, the file or both.
 */
#include "base/dialect.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "base/preferences.h"
#include "base/stalefiles.h"
#include "support/filesizelimit.h"
#include "support/testprogramdir.h"

#include <QTest>

using fc::Preferences;
using fc::test::TestProgramDir;

namespace {
// Returns the text of default.txt with one key changed and with the given line ends; blank lines
// are dropped. A null value removes the line, while an empty one keeps the key with nothing after
// the equals sign. A key that is not in the file leaves the settings as they are.
QByteArray settingsWith(const QByteArray& key, const QByteArray& value, const QByteArray& eol = "\r\n") {
    TestProgramDir base;
    QByteArray out;
    for (const QByteArray& line : base.read("Settings/default.txt").split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QByteArray l = line;
        l.replace('\r', "");
        // The " =" belongs to the match, so a key does not also hit a longer one that begins with
        // the same letters.
        if (l.startsWith(key + " ="))
            l = value.isNull() ? QByteArray() : key + " = " + value;
        if (!l.isEmpty())
            out += l + eol;
    }
    return out;
}
} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void load_data();
    void load();
    void loadFailsWithoutDefaults();
    void damagedSettingsKeptBesideAndLogged_data();
    void damagedSettingsKeptBesideAndLogged();
    void save_data();
    void save();
    void savedCoefficient_data();
    void savedCoefficient();
    void saveIsAtomicAndComplete();
    void saveCutShortKeepsPreviousFile();
    void staleSaveFilesRemovedAtStart();
};

void PreferencesTest::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("crlf last line") << QByteArray("coefficients = 1,2,3,4,5,6\r\n") << "coefficients"
                                    << "1,2,3,4,5,6";
    QTest::newRow("lf") << QByteArray("rsb_latit = +12.5\n") << "rsb_latit"
                        << "+12.5";
    QTest::newRow("no line end") << QByteArray("rsb_latit = +12.5") << "rsb_latit"
                                 << "+12.5";
    QTest::newRow("later line wins") << QByteArray("rsb_latit = +1\r\nrsb_latit = +2\r\n") << "rsb_latit"
                                     << "+2";
    // Only the first " = " divides the line, so a password that holds the separator stays whole.
    QTest::newRow("first separator splits") << QByteArray("wifi_pwd = a = b\r\n") << "wifi_pwd"
                                            << "a = b";
    QTest::newRow("empty value") << QByteArray("wifi_pwd = \r\n") << "wifi_pwd"
                                 << "";
    // Such a line is not an error for the parser; it becomes a key with an empty value, and
    // loading finds out that the real keys are missing.
    QTest::newRow("no separator is whole-line key") << QByteArray("garbage\r\n") << "garbage"
                                                    << "";
}

void PreferencesTest::parse() {
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const auto table = fc::parseSettingsText(text);
    // Checked by itself, because value() gives an empty text for a missing key too, and some rows
    // expect just that.
    QVERIFY(table.contains(key));
    QCOMPARE(table.value(key), value);
}

void PreferencesTest::load_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("coefficients without CR")
        << settingsWith("coefficients", "1,2,3,4,5,6") << "coefficients" << QVariant("1,2,3,4,5,6");
    QTest::newRow("LF file") << settingsWith("rsb_edgeAngle", "7.5", "\n") << "rsb_edgeAngle"
                             << QVariant("7.5");
    // Only the exact word "True" counts as true; another spelling is read as false and does not
    // make the file unusable.
    QTest::newRow("lower-case true is false")
        << settingsWith("showWvlDecimal", "true") << "showWvlDecimal" << QVariant(false);
    QTest::newRow("True is true") << settingsWith("rsb_GPS_State", "True") << "rsb_GPS_State"
                                  << QVariant(true);
    QTest::newRow("integer") << settingsWith("instBtnNumber", "3") << "instBtnNumber" << QVariant(3);
    QTest::newRow("real coefficient") << settingsWith("C2", "-1.5e-05") << "C2" << QVariant(-1.5e-05);
    QTest::newRow("serial number always unknown")
        << settingsWith("rsb_edgeAngle", "7.5") + "serialNo = 123\r\n"
        << "serialNo" << QVariant("unknown");
    // Any unusable settings.txt falls back to default.txt as a whole, port included.
    QTest::newRow("missing key falls back")
        << settingsWith("rsb_edgeAngle", QByteArray())
               .replace("serial_929_comport = None", "serial_929_comport = COM7")
        << "serial_929_comport" << QVariant("None");
    // Two changes at once: the baud rate is bad and the edge angle of 99 is good. Getting 10 back
    // shows that the good value was dropped with the bad one, so the fallback is not made key by
    // key.
    QTest::newRow("bad integer falls back")
        << settingsWith("serial_929_baudrate", "fast").replace("rsb_edgeAngle = 10", "rsb_edgeAngle = 99")
        << "rsb_edgeAngle" << QVariant("10");
    QTest::newRow("bad real falls back") << settingsWith("C0", "x") << "C0" << QVariant(0.0);
    QTest::newRow("no separators falls back")
        << QByteArray("just text\r\nmore text\r\n") << "rsb_latit" << QVariant("+39.742");
    QTest::newRow("empty file falls back") << QByteArray() << "rsb_longit" << QVariant("-105.178");
    // A power cut leaves NUL bytes; the value before them is not the value that was being saved.
    QTest::newRow("NUL bytes fall back")
        << settingsWith("rsb_edgeAngle", QByteArray("7.5\0\0\0", 6)) << "rsb_edgeAngle" << QVariant("10");
}

void PreferencesTest::load() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    TestProgramDir dir;
    dir.write("Settings/settings.txt", settings);
    Preferences::instance().init(dir.dir());
    QCOMPARE(Preferences::instance().value(key), expected);
    QCOMPARE(Preferences::instance().text("firmwareV"), QString("unknown"));
    QVERIFY(!Preferences::instance().timezoneArray().isEmpty());
    // The time zone lines are kept with their line ends, so code that uses them has to expect the
    // CR and LF.
    QVERIFY(Preferences::instance().timezoneArray().first().endsWith("\r\n"));
}

// Both files must go, since a missing settings.txt alone falls back to default.txt. The second
// directory keeps its settings and loses only the time zones, for which there is no fallback.
void PreferencesTest::loadFailsWithoutDefaults() {
    TestProgramDir dir;
    dir.remove("Settings/settings.txt");
    dir.remove("Settings/default.txt");
    QVERIFY_EXCEPTION_THROWN(Preferences::instance().init(dir.dir()), fc::FileError);

    TestProgramDir noZones;
    noZones.remove("Settings/timezones.txt");
    QVERIFY_EXCEPTION_THROWN(Preferences::instance().init(noZones.dir()), fc::FileError);
}

void PreferencesTest::damagedSettingsKeptBesideAndLogged_data() {
    QTest::addColumn<QByteArray>("settings"); // "missing": no settings.txt at all
    QTest::addColumn<QString>("reason");      // what the warning and the report say; empty: nothing to tell
    const QByteArray whole = settingsWith("rsb_edgeAngle", "10");
    // The cut leaves "rsb_e" as the last line, which parses as a key of its own, so the file is
    // refused for the key it lacks.
    QTest::newRow("truncated") << whole.left(whole.indexOf("rsb_edgeAngle") + 5)
                               << "Settings/settings.txt lacks the key 'rsb_edgeAngle'";
    QTest::newRow("garbage in C1")
        << settingsWith("C1", "0.0o1")
        << "Settings/settings.txt: key C1: could not convert string to float: '0.0o1'";
    // The length of 5 is three characters and two NULs; without it the array would end at the
    // first NUL. The line number follows from the order of default.txt, so a key added above this
    // one changes the expected text.
    QTest::newRow("cut by a power cut") << settingsWith("rsb_edgeAngle", QByteArray("7.5\0\0", 5))
                                        << "Settings/settings.txt: line 26 holds NUL bytes";
    QTest::newRow("missing file is no damage") << QByteArray("missing") << QString();
    QTest::newRow("usable file") << settingsWith("rsb_edgeAngle", "7.5") << QString();
}

void PreferencesTest::damagedSettingsKeptBesideAndLogged() {
    // Before: the operator's file was silently replaced by the defaults at the next save, with no
    // word in the log.
    QFETCH(QByteArray, settings);
    QFETCH(QString, reason);
    TestProgramDir dir;
    // Set before init(), so that its warning goes to the log in this directory, which is read
    // below.
    fc::ErrorLog::configure(dir.path("errorLog.log"));
    if (settings == "missing")
        dir.remove("Settings/settings.txt");
    else
        dir.write("Settings/settings.txt", settings);
    // A fixed time makes the name of the kept copy predictable: 00:41:02 UTC on 16 December 2026
    // becomes 20261216-004102Z.
    const QDateTime now(QDate(2026, 12, 16), QTime(0, 41, 2), Qt::UTC);
    Preferences::instance().init(dir.dir(), now);
    const std::optional<fc::DamagedSettings> damaged = Preferences::instance().damagedSettings();
    const QByteArray log = dir.read("errorLog.log");
    if (reason.isEmpty()) {
        QVERIFY(!damaged);
        QVERIFY2(!log.contains("WARNING"), log.constData());
        return;
    }
    QVERIFY(damaged);
    QCOMPARE(damaged->reason, reason);
    QCOMPARE(damaged->keptAs, dir.path("Settings/settings.txt.damaged-20261216-004102Z"));
    QCOMPARE(dir.read("Settings/settings.txt.damaged-20261216-004102Z"), settings);
    // The damaged file is moved and not copied, so the next save cannot overwrite the operator's
    // only version.
    QVERIFY(!QFile::exists(dir.path("Settings/settings.txt")));
    QVERIFY2(log.contains("- WARNING: The settings file could not be read: " + reason.toLatin1() +
                          ". It was kept as " + damaged->keptAs.toLatin1()),
             log.constData());
    QCOMPARE(Preferences::instance().text("rsb_longit"), QString("-105.178")); // default.txt's

    // Damaged again within the same second: the first copy is not overwritten.
    dir.write("Settings/settings.txt", "damaged again");
    Preferences::instance().init(dir.dir(), now);
    QCOMPARE(Preferences::instance().damagedSettings()->keptAs,
             dir.path("Settings/settings.txt.damaged-20261216-004102Z-2"));
    QCOMPARE(dir.read("Settings/settings.txt.damaged-20261216-004102Z"), settings);
}

void PreferencesTest::save_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("ns");
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QStringList>("expectedLines");
    // The one port of the page is stored under two keys, and both are expected even when no port
    // is chosen.
    QTest::newRow("no port selected")
        << "None" << 0 << "40" << QStringList{"serial_929_comport = None", "rsb_comport = None"};
    // The page gives the latitude without a sign, and the hemisphere index supplies it: 12.5 with
    // index 1 is saved as -12.5.
    QTest::newRow("southern hemisphere")
        << "COM3" << 1 << "12.5" << QStringList{"rsb_latit = -12.5", "rsb_NS = 1", "rsb_comport = COM3"};
    QTest::newRow("fixed and unread coefficients")
        << "None" << 0 << "1"
        << QStringList{"serial_929_baudrate = 38400", "showWvlDecimal = False", "C0 = 0", "C5 = 0",
                       "coefficients = 0,0,0,0,0,0"};
}

void PreferencesTest::save() {
    QFETCH(QString, port);
    QFETCH(int, ns);
    QFETCH(QString, lat);
    QFETCH(QStringList, expectedLines);
    TestProgramDir dir;
    Preferences::instance().init(dir.dir());
    fc::SettingsPageValues page;
    page.port = port;
    page.nsIndex = ns;
    page.latitudeText = lat;
    page.ewIndex = 1;
    page.longitudeText = "105.178";
    page.edgeAngle = "10";
    page.useGps = true;
    Preferences::instance().save(dir.dir(), page);
    // Taken before the second init(), which replaces the store with what the file holds.
    const QVariantHash saved = Preferences::instance().snapshot();

    const QByteArray written = dir.read("Settings/settings.txt");
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.size(), 34); // 33 lines and the empty rest after the last line end
    QVERIFY(written.endsWith("\r\n"));
    for (const QString& line : expectedLines)
        QVERIFY2(written.contains((line + "\r\n").toLatin1()), qPrintable(line));
    QCOMPARE(Preferences::instance().text("serial_929_comport"), port);
    QCOMPARE(Preferences::instance().text("serialNo"), QString("unknown"));
    // What was written loads back to the same store.
    Preferences::instance().init(dir.dir());
    // The sign is always written, so 40 in the north reads back as +40.
    QCOMPARE(Preferences::instance().text("rsb_latit"), (ns == 1 ? "-" : "+") + lat);
    const QVariantHash loaded = Preferences::instance().snapshot();
    // Compares the values held right after save() with those loaded from the file, so that a
    // restart does not change them. The key serves as the failure message.
    for (const char* key :
         {"serial_929_comport", "rsb_comport", "rsb_latit", "rsb_NS", "rsb_longit", "rsb_EW", "rsb_GPS_State",
          "rsb_timeSync", "rsb_edgeAngle", "C0", "C1", "C2", "C3", "C4", "C5", "coefficients"})
        QVERIFY2(saved.value(key) == loaded.value(key), key);
}

// The store takes a coefficient text as the next load reads it; a text no load takes is held as 0,
// never as a NaN that would carry into every wavelength.
void PreferencesTest::savedCoefficient_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    QTest::newRow("decimal") << "300.5" << 300.5;
    QTest::newRow("exponent") << "-1e-06" << -1e-06;
    QTest::newRow("blanks around") << " 1.25 " << 1.25;
    QTest::newRow("signed") << "+2" << 2.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("word") << "ERR" << 0.0;
    // The whole text is refused, so the result is 0 and neither 1 nor 1.5.
    QTest::newRow("decimal comma") << "1,5" << 0.0;
    QTest::newRow("nan") << "nan" << 0.0;
    QTest::newRow("inf") << "inf" << 0.0;
}

void PreferencesTest::savedCoefficient() {
    if (fc::textTransfer())
        QSKIP("this build reloads the whole store from the written file");
    QFETCH(QString, text);
    QFETCH(double, stored);
    TestProgramDir dir;
    Preferences::instance().init(dir.dir());
    fc::SettingsPageValues page;
    page.port = "None";
    // The index is the number in the key, so text 1 ends up in C1. The other texts keep their
    // defaults, which do not matter here.
    page.coefficientTexts[1] = text;
    Preferences::instance().save(dir.dir(), page);
    QCOMPARE(Preferences::instance().value("C1").toDouble(), stored);
}

void PreferencesTest::saveIsAtomicAndComplete() {
    TestProgramDir dir;
    Preferences::instance().init(dir.dir());
    fc::SettingsPageValues page;
    page.port = "None";
    page.coefficientTexts = {"1", "2", "3", "4", "5", "6"};
    page.coefficients = "1,2,3,4,5,6";
    // The names are compared before and after, so a temporary file that is left behind or a
    // settings file that has vanished both fail.
    const QStringList before = QDir(dir.path("Settings")).entryList(QDir::Files);
    Preferences::instance().save(dir.dir(), page);
    QCOMPARE(QDir(dir.path("Settings")).entryList(QDir::Files), before); // no temporary left behind
    QCOMPARE(Preferences::instance().real("C5"), 6.0);
    QCOMPARE(Preferences::instance().text("coefficients"), QString("1,2,3,4,5,6"));
}

void PreferencesTest::saveCutShortKeepsPreviousFile() {
    TestProgramDir dir;
    Preferences::instance().init(dir.dir());
    const QByteArray before = dir.read("Settings/settings.txt");
    fc::SettingsPageValues page;
    page.port = "/dev/ttyUSB0";
    // The exception is only noted inside the block and checked after it, when the limit object is
    // gone and no longer affects the test's own reading and output.
    bool threw = false;
    {
        // The disk fills after 100 bytes. Before: the save file was buffered, took the short write for
        // a whole one and renamed a cut settings.txt into place.
        const fc::test::FileSizeLimit limit(100);
        try {
            Preferences::instance().save(dir.dir(), page);
        } catch (const fc::FileError&) {
            threw = true;
        }
    }
    QVERIFY(threw);
    QCOMPARE(dir.read("Settings/settings.txt"), before);
}

void PreferencesTest::staleSaveFilesRemovedAtStart() {
    TestProgramDir dir;
    // Each name is that of a file the program saves, plus a dot and six letters or digits, the
    // form of the temporary files that Qt puts beside the target.
    const QStringList stale{"Settings/settings.txt.AbC123", "settings/measurementStats.txt.x1Y2z3",
                            "Data/latestMeasurement.txt.Q9w8E7",
                            "Data/RawDataFromSensor/20260307-150509.rsb.txt.kL0pQ2",
                            "Logs/20260307-150509.log.txt.abcdef"};
    // Near misses that must stay. "backup" has six letters too, so the suffix alone is not enough
    // and the name before it has to count. The last one has only five characters after the dot,
    // and the damaged copy is the operator's data.
    const QStringList kept{"Settings/settings.txt", "Settings/notes.txt.backup",
                           "Settings/settings.txt.damaged-20261216-004102Z",
                           "Data/RawDataFromSensor/20260307-150509.rsb.txt",
                           "Data/RawDataFromSensor/20260307-150509.raw.txt.AbC12"};
    for (const QString& name : stale + kept)
        dir.write(name, "x\r\n");
    const QStringList removed = fc::removeStaleSaveFiles(dir.dir());
    // The count must match as well, so a file reported as removed beyond the stale ones fails even
    // if it is not in either list.
    QCOMPARE(removed.size(), stale.size());
    for (const QString& name : stale)
        QVERIFY2(!QFile::exists(dir.path(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(dir.path(name)), qPrintable(name));
}

// Makes a QCoreApplication without a GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
