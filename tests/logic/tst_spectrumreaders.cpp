/*
 * Checks how measurement text files become columns of text, and what is logged when they don't.
 * Each test writes a fixture into one temporary directory, passes its path to a reader, then
 * compares the returned columns and the lines in the error log. The single-spectrum reader drops a
 * bad data line and goes on, while the shadow-band reader gives up on the whole file. The last
 * test asks a separate check which line would stop a plot. Some expectations depend on
 * fc::textTransfer(), under which the raw reader keeps value texts unchecked.
 */
#include "base/dialect.h"
#include "base/errorlog.h"
#include "logic/spectrumreaders.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The header of a single-spectrum file as a measurement writes it.
const QByteArray kRawHeader = "Date_(mm/dd/yyyy): 03/07/2026\r\n"
                              "UTC_Time_(HH:MM:SS): 14:05:09\r\n"
                              "Latitude_Longitude_(Lat,Long): +39.74,-105.18\r\n"
                              "Exposure_Time_(seconds): 0.25\r\n"
                              "Sensor_Type: KX929\r\n"
                              "Serial_Number: 929-0042\r\n"
                              "Firmware_Version: 2.1\r\n"
                              "Coefficients: 300,0.5,0,0,0,0\r\n"
                              "Wavelength (nm)\tSpectral Irradiance (W/m2/um)\r\n";

QByteArray bandHeader(bool edgeLine, bool columnHeader) {
    QByteArray h = "Date_(mm/dd/yyyy): 03/07/2026\r\n"
                   "UTC_Time_(HH:MM:SS): 14:05:09\r\n"
                   "Latitude_Longitude_(Lat,Long): +39.74,-105.18\r\n"
                   "Exposure_Time_(seconds): 0.25\r\n"
                   "Sensor_Type: KX-929\r\n"
                   "Serial_Number: 929-0042\r\n"
                   "Firmware_Version: 2.1\r\n"
                   "Coefficients: 300,0.5,0,0,0,0\r\n"
                   "Solar_AzimuthAngle: 181.2\r\n"
                   "Solar_ElevationAngle: 41.5\r\n"
                   "Solar_ZenithAngle: 48.5\r\n"
                   "Solar_ShadeAngle: 12.0\r\n";
    if (edgeLine)
        h += "Edge_Angle: 3.5\r\n";
    if (columnHeader)
        h += "Wavelength (nm)\tGHI (W/m2/um)\tDHI- (W/m2/um)\tDHI (W/m2/um)\tDHI+ (W/m2/um)\tDNI "
             "(W/m2/um)\r\n";
    return h;
}

} // namespace

class SpectrumReadersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before each data row, not just once.
    void init();
    void rawFileReadsDataBlock();
    void rawFileLineWithoutReadableValueIsSkippedWhole_data();
    void rawFileLineWithoutReadableValueIsSkippedWhole();
    void rawFilePathWithoutRawGivesNoResultAndOneLogLine();
    void rawFileWithoutNumericLineIsReadFromFirstLine();
    void bandFileLayouts_data();
    void bandFileLayouts();
    void bandFileShortLineEndsRead();
    void bandFileNulBytesFailWithLogLine();
    void bandFileWithoutNumericLineFails();
    void missingFileGivesNoResult();
    void unplottableLineIsNamed_data();
    void unplottableLineIsNamed();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QStringList logLines() const;
    // Shared by all tests and removed with the test object. Fixtures that reuse a name overwrite
    // the earlier one.
    QTemporaryDir dir_;
};

// Starts each run with an empty log. Without the removal, lines from earlier tests would add to
// the counts checked through logLines().
void SpectrumReadersTest::init() {
    QFile::remove(dir_.filePath(QStringLiteral("errorLog.log")));
    fc::ErrorLog::configure(dir_.filePath(QStringLiteral("errorLog.log")));
}

// Opens without text mode so that "\r\n" and NUL bytes reach the disk unchanged. The file is
// closed when f goes out of scope, so the content is written out before a reader opens the
// returned path.
QString SpectrumReadersTest::write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write fixture");
    f.write(bytes);
    return f.fileName();
}

// A log that can't be opened counts as no lines, which is how a test sees that nothing was logged.
// Skipping empty parts drops the piece after the final line end, so the list size equals the
// number of entries.
QStringList SpectrumReadersTest::logLines() const {
    QFile f(dir_.filePath(QStringLiteral("errorLog.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void SpectrumReadersTest::rawFileReadsDataBlock() {
    const QString path = write(QStringLiteral("20260307-140509.raw.txt"),
                               kRawHeader + "300.0\t1500\r\n300.5\t0\r\n301.0\t12.5\r\n");
    const auto cols = fc::parseRawFile(path);
    // QVERIFY leaves the test function on failure, so the dereferences below never run on an empty
    // result.
    QVERIFY(cols);
    // Compares texts and not numbers: "300.0" must keep its trailing zero, which a round trip
    // through a double would lose.
    QCOMPARE(cols->wavelength.texts(), QStringList({"300.0", "300.5", "301.0"}));
    // As written: the file's W/m2/um is the unit the curve's axis states.
    QCOMPARE(cols->irradiance.texts(), QStringList({"1500", "0", "12.5"}));
    QVERIFY(cols->wavelength.allReadable());
    QVERIFY(logLines().isEmpty());
}

// Each row is one bad line placed between two good ones, so the test can see both that it is
// dropped and that reading goes on.
void SpectrumReadersTest::rawFileLineWithoutReadableValueIsSkippedWhole_data() {
    QTest::addColumn<QByteArray>("badLine");
    QTest::newRow("value not a number") << QByteArray("300.5\tERR\r\n");
    QTest::newRow("no second field") << QByteArray("300.5\r\n");
    QTest::newRow("empty line") << QByteArray("\r\n");
    // What a power cut leaves in a file being written; the lines after it are still read.
    QTest::newRow("NUL bytes") << QByteArray("\0\0\0\0\0\0\r\n", 8);
    // The explicit length is needed because a QByteArray built from a plain literal would end at
    // the first NUL: 5 + 1 + 1 + 3 + 2 = 12 bytes.
    QTest::newRow("value with NUL bytes") << QByteArray("300.5\t2\0\0\0\r\n", 12);
}

void SpectrumReadersTest::rawFileLineWithoutReadableValueIsSkippedWhole() {
    QFETCH(QByteArray, badLine);
    if (fc::textTransfer() && badLine.contains("ERR"))
        QSKIP("the text-transfer build keeps the value text unchecked");
    const QString path =
        write(QStringLiteral("bad.raw.txt"), kRawHeader + "300.0\t10\r\n" + badLine + "301.0\t30\r\n");
    const auto cols = fc::parseRawFile(path);
    QVERIFY(cols);
    // The wavelength list stays paired with the values: 301.0 keeps its own value.
    QCOMPARE(cols->wavelength.texts(), QStringList({"300.0", "301.0"}));
    QCOMPARE(cols->irradiance.size(), 2);
    QCOMPARE(cols->irradiance.at(1), QStringLiteral("30"));
    const QStringList log = logLines();
    // The skipped lines are reported in one summary entry per file, carrying a count.
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("WARNING: bad.raw.txt: skipped 1 data line(s)")),
             qPrintable(log.first()));
}

// The content is good and just the name differs: ".RAW." in capitals doesn't count as raw, so the
// match is case-sensitive.
void SpectrumReadersTest::rawFilePathWithoutRawGivesNoResultAndOneLogLine() {
    const QString path = write(QStringLiteral("20260307-140509.RAW.txt"), kRawHeader + "300.0\t10\r\n");
    QVERIFY(!fc::parseRawFile(path));
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().contains(QStringLiteral("ERROR: ValueError")));
}

// A header with no data still gives a result, unlike the band reader, which fails on such a file.
void SpectrumReadersTest::rawFileWithoutNumericLineIsReadFromFirstLine() {
    const QString path = write(QStringLiteral("empty.raw.txt"), kRawHeader);
    const auto cols = fc::parseRawFile(path);
    QVERIFY(cols);
    // Every header line is then a data line; the column title line is the only one with two fields.
    if (fc::textTransfer()) {
        // The title line splits at its tab, and this mode keeps its second field without testing
        // whether it is a number. Otherwise that field is unreadable and the line is dropped.
        QCOMPARE(cols->wavelength.texts(), QStringList({"Wavelength (nm)"}));
    } else {
        QVERIFY(cols->wavelength.isEmpty());
        QVERIFY(cols->irradiance.isEmpty());
    }
}

// The header is 14, 13 or 12 lines long in these rows, so the reader can't rely on a fixed data
// start or on the column titles being there. "N/A" for an unmeasured position must come through as
// text.
void SpectrumReadersTest::bandFileLayouts_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("dhiMinus");
    QTest::newRow("four positions") << bandHeader(true, true)
                                    << QByteArray("300.0\t1.5\t0.25\t0.5\t0.75\t1.25\r\n"
                                                  "300.5\t1.6\t0.35\t0.6\t0.85\t0\r\n")
                                    << QStringList{"0.25", "0.35"};
    QTest::newRow("full shade only") << bandHeader(false, true)
                                     << QByteArray("300.0\t1.5\tN/A\t0.5\tN/A\t1.25\r\n"
                                                   "300.5\t1.6\tN/A\t0.6\tN/A\t0\r\n")
                                     << QStringList{"N/A", "N/A"};
    QTest::newRow("latest copy without column header") << bandHeader(false, false)
                                                       << QByteArray("300.0\t1.5\tN/A\t0.5\tN/A\t1.25\r\n"
                                                                     "300.5\t1.6\tN/A\t0.6\tN/A\t0\r\n")
                                                       << QStringList{"N/A", "N/A"};
}

void SpectrumReadersTest::bandFileLayouts() {
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, dhiMinus);
    const auto cols = fc::parseRsbFile(write(QStringLiteral("m.rsb.txt"), header + data));
    QVERIFY(cols);
    QCOMPARE(cols->wavelength.texts(), QStringList({"300.0", "300.5"}));
    QCOMPARE(cols->ghi.texts(), QStringList({"1.5", "1.6"}));
    QCOMPARE(cols->dhiMinus.texts(), dhiMinus);
    QCOMPARE(cols->dhi.texts(), QStringList({"0.5", "0.6"}));
    // Just the count is checked, as the texts in this column differ between the rows.
    QCOMPARE(cols->dhiPlus.size(), 2);
    // The last field keeps its line end and still reads as a number.
    QCOMPARE(cols->dni.at(0), QStringLiteral("1.25\n"));
    // The second DNI value is "0" with its line end still attached, and it must convert to zero.
    QCOMPARE(cols->dni.number(1), 0.0);
    QVERIFY(logLines().isEmpty());
}

void SpectrumReadersTest::bandFileShortLineEndsRead() {
    const QString path =
        write(QStringLiteral("short.rsb.txt"),
              bandHeader(true, true) + "300.0\t1.5\t0.25\t0.5\t0.75\t1.25\r\n300.5\t1.6\t0.35\r\n");
    QVERIFY(!fc::parseRsbFile(path));
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("ERROR: IndexError, line ")), qPrintable(log.first()));
    QVERIFY(log.first().contains(QStringLiteral("line 16 of 'short.rsb.txt' holds 3 of 6 fields")));
}

void SpectrumReadersTest::bandFileNulBytesFailWithLogLine() {
    // Before: the text ended at the first NUL and the read gave the lines before it as the whole file.
    const QString path = write(QStringLiteral("cut.rsb.txt"),
                               bandHeader(true, true) + "300.0\t1.5\t0.25\t0.5\t0.75\t1.25\r\n" +
                                   QByteArray("300.5\t1.6\0\0\0\0\t0.3\t0.5\t0.7\t1.2\r\n", 30) +
                                   "301.0\t1.5\t0.25\t0.5\t0.75\t1.25\r\n");
    QVERIFY(!fc::parseRsbFile(path));
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("line 16 of 'cut.rsb.txt' holds NUL bytes")),
             qPrintable(log.first()));
}

// Fourteen header lines and no data give no result and one log entry.
void SpectrumReadersTest::bandFileWithoutNumericLineFails() {
    QVERIFY(!fc::parseRsbFile(write(QStringLiteral("header.rsb.txt"), bandHeader(true, true))));
    QCOMPARE(logLines().size(), 1);
}

// Each reader logs its own failure, so two calls leave two entries, the band reader's first.
void SpectrumReadersTest::missingFileGivesNoResult() {
    QVERIFY(!fc::parseRsbFile(dir_.filePath(QStringLiteral("gone.rsb.txt"))));
    QVERIFY(!fc::parseRawFile(dir_.filePath(QStringLiteral("gone.raw.txt"))));
    const QStringList log = logLines();
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(0).contains(QStringLiteral("ERROR: FileError")));
}

// In the line column, 0 stands for a problem that belongs to no single line, such as an empty or
// missing file.
void SpectrumReadersTest::unplottableLineIsNamed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // -1: the file plots whole
    QTest::addColumn<QString>("problem");
    const QByteArray band =
        bandHeader(true, true) + "300.0\t1.5\t0.25\t0.5\t0.75\t1.25\r\n"; // data from line 15
    QTest::newRow("band file, whole") << "a.rsb.txt" << band + "300.5\t1.6\t0.3\t0.5\t0.7\t1.2\r\n"
                                      << -1 << "";
    QTest::newRow("band value that is no number")
        << "a.rsb.txt" << band + "300.5\t1.6\txyz\t0.5\t0.7\t1.2\r\n301.0\t1\t1\t1\t1\t1\r\n"
        << 16 << "holds \"xyz\" where a number belongs";
    // DNI is the last field and the reader keeps its line end, yet the message must quote "n/a"
    // without it.
    QTest::newRow("band DNI on the last line") << "a.rsb.txt" << band + "300.5\t1.6\t0.3\t0.5\t0.7\tn/a\r\n"
                                               << 16 << "holds \"n/a\" where a number belongs";
    QTest::newRow("band, earliest line wins")
        << "a.rsb.txt"
        << band + "301.0\t1\t1\t1\t1\t1\r\n3O2.0\t1.6\t0.3\t0.5\t0.7\t1.2\r\n303.0\t1\tx\t1\t1\t1\r\n"
        << 17 << "holds \"3O2.0\" where a number belongs";
    QTest::newRow("band line too short") << "a.rsb.txt" << band + "300.5\t1.6\t0.35\r\n"
                                         << 16 << "holds 3 of 6 fields";
    // The damaged line still splits into six fields, so a field count alone would let it pass.
    QTest::newRow("band line cut by a power loss")
        << "a.rsb.txt" << band + QByteArray("300.5\t1.6\0\0\t0.3\t0.5\t0.7\t1.2\r\n", 29) << 16
        << "holds NUL bytes: the file was cut off while it was written";
    QTest::newRow("raw wavelength that is no number")
        << "a.raw.txt" << kRawHeader + "300.0\t15\r\nabc\t16\r\n"
        << 11 << "holds \"abc\" where a number belongs";
    // The reader drops this line, so the remaining point plots whole and no line is named.
    QTest::newRow("raw value the reader leaves out")
        << "a.raw.txt" << kRawHeader + "300.0\t15\r\n300.5\tx\r\n"
        << -1 << "";
    QTest::newRow("empty file") << "a.raw.txt" << QByteArray() << 0 << "holds no values";
    QTest::newRow("missing file") << "" << QByteArray() << 0 << "cannot be read";
}

// What the add-curve dialog checks before it offers a file's variables: the plotting reader's verdict,
// with the line an operator can look up.
void SpectrumReadersTest::unplottableLineIsNamed() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, problem);
    // Wrapping the tag in a QByteArray compares the characters; two plain char pointers would
    // compare addresses.
    if (fc::textTransfer() && QTest::currentDataTag() == QByteArray("raw value the reader leaves out")) {
        // This build's reader keeps the value's text: the curve would stop there.
        line = 11;
        problem = QStringLiteral("holds \"x\" where a number belongs");
    }
    // An empty name means that no file is written, so the path points at nothing.
    const QString path =
        name.isEmpty() ? dir_.filePath(QStringLiteral("absent.rsb.txt")) : write(name, bytes);
    // The caller states the layout, and the missing file is checked as a band file.
    const bool shadowBand = name.isEmpty() || name.endsWith(QStringLiteral(".rsb.txt"));
    const auto bad = fc::firstUnplottableLine(path, shadowBand);
    if (line < 0) {
        // The message reads the problem just when there is one, because bad is empty when this
        // check passes.
        QVERIFY2(!bad, bad ? qPrintable(bad->problem) : "");
        return;
    }
    QVERIFY(bad);
    QCOMPARE(bad->line, line);
    QCOMPARE(bad->problem, problem);
}

// Runs with a core application object but without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(SpectrumReadersTest)
#include "tst_spectrumreaders.moc"
