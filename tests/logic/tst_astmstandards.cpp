/*
 * Checks how a reference spectrum table becomes the three static lists of ASTM_Standards, which
 * have to stay paired line by line. The parse test feeds byte texts to parseReferenceText and
 * looks at the table it returns, with its count of skipped lines. The load tests each set up a
 * program directory, point the error log into it, call load and then read the static lists and the
 * log back. The lists outlive a test function, and Qt Test runs the slots in declaration order, so
 * the check for empty lists has to stay ahead of the first load.
 */
#include "base/errorlog.h"
#include "logic/ASTM_Standards.h"
#include "support/testprogramdir.h"

#include <QTest>

class AstmStandardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyUntilLoaded();
    void parse_data();
    void parse();
    void loadInstalledTable();
    void loadMissingFileLeavesListsEmptyAndLogs();
    void loadMalformedLinesAreSkippedAndLoggedOnce();
};

// Nothing reads a program directory behind the caller's back: the lists stay empty until the program's
// start (or a test) loads them from the directory it names.
void AstmStandardsTest::emptyUntilLoaded() {
    QVERIFY(ASTM_Standards::wvlgthArray().isEmpty());
    QVERIFY(ASTM_Standards::g173_DNI().isEmpty());
}

void AstmStandardsTest::parse_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("wavelengths");
    QTest::addColumn<QStringList>("direct");
    QTest::addColumn<QStringList>("tilted");
    QTest::addColumn<int>("skipped");
    // W/m2/nm in the file, W/m2/um on every curve's axis.
    QTest::newRow("factor 1000") << QByteArray("500.0\t1.2\t1.5\n") << QStringList{"500.0"}
                                 << QStringList{"1200.0"} << QStringList{"1500.0"} << 0;
    // The values are rescaled and written anew, so 0.5 becomes "500.0" and 2.5361E-26 becomes
    // "2.5361e-23", while a wavelength such as "280" keeps the text of the file.
    QTest::newRow("file order, CR LF, wavelength text kept")
        << QByteArray("280\t2.5361E-26\t4.7309E-23\r\n280.5\t0.5\t0.25\r\n4000\t0.00712\t0.00711\r\n")
        << QStringList{"280", "280.5", "4000"} << QStringList{"2.5361e-23", "500.0", "7.12"}
        << QStringList{"4.7309e-20", "250.0", "7.11"} << 0;
    QTest::newRow("last line without line end")
        << QByteArray("300\t1\t2\n301\t3\t4") << QStringList{"300", "301"} << QStringList{"1000.0", "3000.0"}
        << QStringList{"2000.0", "4000.0"} << 0;
    // Of the four lines that give no entry, 301 has an unreadable number, 302 has two fields, one
    // is blank and one starts with a word. The count is 3 because the blank line is not counted as
    // skipped.
    QTest::newRow("bad lines skipped whole, lists stay paired")
        << QByteArray("300\t1\t2\n301\tx\t4\n302\t5\n\n303\t6\t7\nwave\t1\t2\n") << QStringList{"300", "303"}
        << QStringList{"1000.0", "6000.0"} << QStringList{"2000.0", "7000.0"} << 3;
    QTest::newRow("NUL damage skips its line, not the rest of the file")
        << QByteArray("300\t1\t2\n301\t3\t4\0\0\0\n302\t5\t6\n\0\0\0\n303\t7\t8\n", 39)
        << QStringList{"300", "302", "303"} << QStringList{"1000.0", "5000.0", "7000.0"}
        << QStringList{"2000.0", "6000.0", "8000.0"} << 2;
    QTest::newRow("empty") << QByteArray() << QStringList{} << QStringList{} << QStringList{} << 0;
}

void AstmStandardsTest::parse() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, wavelengths);
    QFETCH(QStringList, direct);
    QFETCH(QStringList, tilted);
    QFETCH(int, skipped);
    const auto table = ASTM_Standards::parseReferenceText(text);
    QCOMPARE(table.wvlgthArray.texts(), wavelengths);
    QCOMPARE(table.g173_DNI.texts(), direct);
    QCOMPARE(table.g173_GTI37.texts(), tilted);
    QCOMPARE(table.skippedLines, skipped);
}

void AstmStandardsTest::loadInstalledTable() {
    fc::test::TestProgramDir dir;
    // The log path is set before load, so that a message from load would land in this directory,
    // where the last check looks for it.
    fc::ErrorLog::configure(dir.path(QStringLiteral("errorLog.log")));
    ASTM_Standards::load(dir.dir());
    const int n = ASTM_Standards::wvlgthArray().size();
    QVERIFY(n > 2000);
    QCOMPARE(ASTM_Standards::g173_DNI().size(), n);
    QCOMPARE(ASTM_Standards::g173_GTI37().size(), n);
    QVERIFY(ASTM_Standards::wvlgthArray().allReadable());
    QVERIFY(ASTM_Standards::wvlgthArray().nonDecreasing());
    // The log file comes into being only with a first message, so its absence shows that the load
    // reported nothing.
    QVERIFY(!QFile::exists(dir.path(QStringLiteral("errorLog.log"))));
}

// Coming after loadInstalledTable, this also shows that a failed load empties the lists instead of
// leaving the previous table in place.
void AstmStandardsTest::loadMissingFileLeavesListsEmptyAndLogs() {
    fc::test::TestProgramDir dir;
    dir.remove(QStringLiteral("Data/ReferenceData/astm_standard.txt"));
    fc::ErrorLog::configure(dir.path(QStringLiteral("errorLog.log")));
    ASTM_Standards::load(dir.dir());
    QVERIFY(ASTM_Standards::wvlgthArray().isEmpty());
    QVERIFY(ASTM_Standards::g173_DNI().isEmpty());
    QVERIFY(ASTM_Standards::g173_GTI37().isEmpty());
    const QString log = QString::fromLatin1(dir.read(QStringLiteral("errorLog.log")));
    // Each log entry ends in CR LF, so counting the line ends counts the entries.
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY2(log.contains(QStringLiteral("ERROR: FileError, line ")), qPrintable(log));
}

void AstmStandardsTest::loadMalformedLinesAreSkippedAndLoggedOnce() {
    fc::test::TestProgramDir dir;
    dir.write(QStringLiteral("Data/ReferenceData/astm_standard.txt"),
              "300\t1\t2\r\n301\t1\r\n302\tn/a\t3\r\n303\t4\t5\r\n");
    fc::ErrorLog::configure(dir.path(QStringLiteral("errorLog.log")));
    ASTM_Standards::load(dir.dir());
    QCOMPARE(ASTM_Standards::wvlgthArray().texts(), QStringList({"300", "303"}));
    QCOMPARE(ASTM_Standards::g173_GTI37().texts(), QStringList({"2000.0", "5000.0"}));
    const QString log = QString::fromLatin1(dir.read(QStringLiteral("errorLog.log")));
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    // Two bad lines, 301 and 302, share a single entry. The line number counts from 1 and names
    // the first of them.
    QVERIFY2(log.contains(QStringLiteral("skipped 2 line(s) without three numbers, first at line 2")),
             qPrintable(log));
}

QTEST_GUILESS_MAIN(AstmStandardsTest)
#include "tst_astmstandards.moc"
