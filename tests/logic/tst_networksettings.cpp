/*
 * Checks the station's network settings: which texts are valid for each field, how a host name
 * becomes a station name, and how the settings file is parsed, written and read back. The field
 * checks take their rows from _data slots; the file checks work in a program directory of their
 * own. Two ways of handling bad input are covered. Parsing a file replaces a bad value with its
 * default and lists the key, while the conversion from NetworkTexts refuses the whole set.
 */
#include "logic/networksettings.h"

#include "base/errorlog.h"
#include "support/testprogramdir.h"

#include <QTest>

class NetworkSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stationName_data();
    void stationName();
    void remote_data();
    void remote();
    void interval_data();
    void interval();
    void metricsFolder_data();
    void metricsFolder();
    void hostNameBecomesOneSegment_data();
    void hostNameBecomesOneSegment();
    void damagedValuesTakeTheirDefaults();
    void enabledWithoutRemoteIsRefused();
    void writtenFileReadsBack();
    void missingFileMeansDefaultsSilently();
    void templateHoldsTheDefaults();
};

// A name has to serve as a single path segment, so separators and the special folders are refused.
// Blanks, colons and line breaks are refused too, while an empty name is valid because the host
// name takes its place.
void NetworkSettingsTest::stationName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("letters digits dot underscore dash") << "Site_04.north-2" << false;
    QTest::newRow("empty: the host name") << "" << false;
    QTest::newRow("parent folder") << ".." << true;
    // Two dots in a row are refused anywhere in the name, while a single dot inside it, as in
    // "Site_04.north-2", is fine.
    QTest::newRow("dots inside") << "a..b" << true;
    QTest::newRow("current folder") << "." << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("blank") << "a b" << true;
    QTest::newRow("colon (a remote of its own)") << "other:x" << true;
    // Unicode counts this character as a letter, so a check built on QChar::isLetter() alone would
    // let it through.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("st\u00e4tion") << true;
    QTest::newRow("line break") << "a\nb" << true;
}

void NetworkSettingsTest::stationName() {
    QFETCH(QString, text);
    QFETCH(bool, invalid);
    QCOMPARE(fc::stationNameInvalid(text), invalid);
}

// A remote must not start with a dash, since a command line would take it for an option, nor with
// a blank. A bare "archive:" without a path is enough.
void NetworkSettingsTest::remote_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("remote and path") << "archive:stations" << false;
    QTest::newRow("remote root") << "archive:" << false;
    QTest::newRow("empty (upload off)") << "" << false;
    QTest::newRow("an option") << "--config=/tmp/x" << true;
    QTest::newRow("a short option") << "-v" << true;
    QTest::newRow("blank before") << " archive:x" << true;
    // The settings file holds one "key = value" per line, so a line break inside a value would
    // spill into a line of its own.
    QTest::newRow("line break") << "archive:x\n--dry-run" << true;
}

void NetworkSettingsTest::remote() {
    QFETCH(QString, text);
    QFETCH(bool, invalid);
    QCOMPARE(fc::uploadRemoteInvalid(text), invalid);
}

// Valid are whole minutes from 1 to 1440, both ends included. The text is not trimmed, and an
// empty one is an error, not a request for the default.
void NetworkSettingsTest::interval_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("1") << "1" << false;
    QTest::newRow("10") << "10" << false;
    QTest::newRow("a day") << "1440" << false;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("over a day") << "1441" << true;
    QTest::newRow("negative") << "-5" << true;
    QTest::newRow("fraction") << "2.5" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank after") << "10 " << true;
}

void NetworkSettingsTest::interval() {
    QFETCH(QString, text);
    QFETCH(bool, invalid);
    QCOMPARE(fc::uploadIntervalInvalid(text), invalid);
}

// A folder has to be absolute, because a relative one would depend on the directory the program
// was started in. Empty is valid and has its own meaning.
void NetworkSettingsTest::metricsFolder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("empty: the program directory") << "" << false;
    QTest::newRow("absolute") << "/var/lib/node_exporter/textfile" << false;
    QTest::newRow("relative") << "metrics" << true;
    QTest::newRow("line break") << "/var/lib\n/x" << true;
}

void NetworkSettingsTest::metricsFolder() {
    QFETCH(QString, text);
    QFETCH(bool, invalid);
    QCOMPARE(fc::metricsFolderInvalid(text), invalid);
}

void NetworkSettingsTest::hostNameBecomesOneSegment_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("station");
    QTest::newRow("plain") << "station-pc"
                           << "station-pc";
    // Each dot is replaced on its own, so two dots give two dashes and no ".." can remain in the
    // derived name.
    QTest::newRow("dotted domain name keeps no dots") << "pc..lab"
                                                      << "pc--lab";
    QTest::newRow("slash") << "a/b"
                           << "a-b";
    QTest::newRow("unknown host") << ""
                                  << "station";
}

void NetworkSettingsTest::hostNameBecomesOneSegment() {
    QFETCH(QString, host);
    QFETCH(QString, station);
    const QString name = fc::effectiveStationName({}, host);
    QCOMPARE(name, station);
    QVERIFY(!fc::stationNameInvalid(name));
    fc::NetworkSettings named;
    named.stationName = QStringLiteral("configured");
    // A configured name wins over the host name, whatever the host name is.
    QCOMPARE(fc::effectiveStationName(named, host), QStringLiteral("configured"));
}

void NetworkSettingsTest::damagedValuesTakeTheirDefaults() {
    QStringList problems;
    // The last line ends in a bare line feed and the others in CR LF; both are read. One bad value
    // does not affect its neighbours, so the valid remote and folder are kept.
    const fc::NetworkSettings s = fc::parseNetworkSettings("station_name = ../up\r\n"
                                                           "upload_enabled = true\r\n"
                                                           "upload_remote = archive:stations\r\n"
                                                           "upload_interval_min = 0\r\n"
                                                           "metrics_folder = /srv/metrics\n",
                                                           &problems);
    QCOMPARE(s.stationName, QString());
    QCOMPARE(s.uploadEnabled, false); // "true" in lower case is not "True"
    QCOMPARE(s.uploadRemote, QStringLiteral("archive:stations"));
    QCOMPARE(s.uploadIntervalMin, 10);
    QCOMPARE(s.metricsFolder, QStringLiteral("/srv/metrics"));
    // The problems are listed by key, in the order in which the lines stand in the file.
    QCOMPARE(problems, QStringList({"station_name", "upload_enabled", "upload_interval_min"}));
}

void NetworkSettingsTest::enabledWithoutRemoteIsRefused() {
    QStringList problems;
    const fc::NetworkSettings s =
        fc::parseNetworkSettings("upload_enabled = True\r\nupload_remote = \r\n", &problems);
    // An empty remote switches the upload off, and the problem is reported under upload_remote,
    // the key that needs a value, not under upload_enabled.
    QCOMPARE(s.uploadEnabled, false);
    QCOMPARE(problems, QStringList({"upload_remote"}));
    // The same rule for NetworkTexts: starting from the defaults, enabling the upload alone gives
    // no settings at all, and adding a remote makes the set acceptable.
    fc::NetworkTexts texts = fc::networkTexts({});
    texts.uploadEnabled = QStringLiteral("True");
    QVERIFY(!fc::networkSettingsFromTexts(texts));
    texts.uploadRemote = QStringLiteral("archive:");
    QVERIFY(fc::networkSettingsFromTexts(texts));
}

void NetworkSettingsTest::writtenFileReadsBack() {
    fc::test::TestProgramDir dir;
    const fc::NetworkSettings s{QStringLiteral("site-7"), true, QStringLiteral("archive:net/stations"), 15,
                                QStringLiteral("/var/lib/prometheus/node-exporter")};
    fc::writeNetworkSettings(dir.dir(), s);
    // Comparing the bytes pins what reading back alone would not show: the order of the keys, the
    // CR LF line ends and the capital in "True".
    QCOMPARE(dir.read(fc::kNetworkFile),
             QByteArray("station_name = site-7\r\n"
                        "upload_enabled = True\r\n"
                        "upload_remote = archive:net/stations\r\n"
                        "upload_interval_min = 15\r\n"
                        "metrics_folder = /var/lib/prometheus/node-exporter\r\n"));
    QCOMPARE(fc::readNetworkSettings(dir.dir()), s);
}

void NetworkSettingsTest::missingFileMeansDefaultsSilently() {
    fc::test::TestProgramDir dir;
    // The test directory comes with a settings file, so it has to be removed first to reach the
    // missing-file case.
    dir.remove(fc::kNetworkFile);
    // Points the error log into the test directory before the read, so that the check below can
    // see whether anything was logged.
    fc::ErrorLog::configure(dir.root() + QStringLiteral("/errorLog.log"));
    QCOMPARE(fc::readNetworkSettings(dir.dir()), fc::NetworkSettings{});
    QVERIFY(!QFile::exists(dir.root() + QStringLiteral("/errorLog.log")));
}

void NetworkSettingsTest::templateHoldsTheDefaults() {
    fc::test::TestProgramDir dir;
    QStringList problems;
    // Equality with the defaults is not enough, since damaged values turn into defaults too; the
    // empty problem list rules that out.
    QCOMPARE(fc::parseNetworkSettings(dir.read(fc::kNetworkFile), &problems), fc::NetworkSettings{});
    QCOMPARE(problems, QStringList());
    // Ties the template to the writer: a change to a default, a key or the layout in
    // networkFileBytes() has to be made in the template as well.
    QCOMPARE(dir.read(fc::kNetworkFile), fc::networkFileBytes({}));
}

QTEST_GUILESS_MAIN(NetworkSettingsTest)
#include "tst_networksettings.moc"
