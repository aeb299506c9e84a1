// The measurement files on disk: a write that is cut off (the disk full, the process killed, the power
// gone) leaves each file complete or as it was, never half written; what the writers write, the
// readers read back.
#include "base/errorlog.h"
#include "base/failure.h"
#include "instrument/datafiles.h"
#include "logic/spectrumreaders.h"
#include "support/fakeclock.h"
#include "support/filesizelimit.h"
#include "support/measurementstation.h"
#include "support/testprogramdir.h"

#include <QTest>

namespace {
// The stamp in the name is the local time of the fake clock below: 14:05:09 UTC plus 3600 s gives
// 15:05:09.
const QString kSpectrum = QStringLiteral("Data/RawDataFromSensor/20260307-150509.raw.txt");
const QString kLatest = QStringLiteral("Data/RawDataFromSensor/latest_raw.raw.txt");
} // namespace

class DataFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { dir.reset(); }

    void cutOffWriteLeavesFilesWholeOrAsTheyWere_data();
    void cutOffWriteLeavesFilesWholeOrAsTheyWere();
    void appendKeepsOldLinesAndLeavesNoTemporary();
    void filesWrittenByMeasurementWriters();

private:
    fc::RawSpectrumFile spectrum() const;
    QString writeFile(const QString& name, const QByteArray& bytes) const;

    std::unique_ptr<fc::test::TestProgramDir> dir;
    fc::test::FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9), Qt::UTC), 3600};
};

// Runs for each data row too: a new folder keeps files of an earlier row out of the file counts.
// The station is set up here because spectrum() reads its values through fromSettings().
void DataFilesTest::init() {
    dir = std::make_unique<fc::test::TestProgramDir>();
    fc::test::initMeasurementStation(dir->dir());
}

fc::RawSpectrumFile DataFilesTest::spectrum() const {
    fc::RawSpectrumFile f;
    f.station = fc::StationValues::fromSettings();
    f.exposure = QStringLiteral("50");
    f.sensorType = QStringLiteral("KX929");
    // 200 values from "1000.5" to "1199.5": far more text than the 600 bytes allowed in the
    // cut-off test, and no two values alike.
    for (int i = 0; i < 200; ++i)
        f.irradiance << QString::number(1000 + i) + QStringLiteral(".5");
    return f;
}

void DataFilesTest::cutOffWriteLeavesFilesWholeOrAsTheyWere_data() {
    QTest::addColumn<QByteArray>("oldSpectrum"); // null: no time-stamped file yet
    QTest::addColumn<QByteArray>("oldLatest");
    QTest::newRow("new time-stamped file") << QByteArray() << QByteArray("previous latest\r\n");
    QTest::newRow("time-stamped file to append to")
        << QByteArray("first run in this second\r\n") << QByteArray("previous latest\r\n");
}

void DataFilesTest::cutOffWriteLeavesFilesWholeOrAsTheyWere() {
    QFETCH(QByteArray, oldSpectrum);
    QFETCH(QByteArray, oldLatest);
    // Null, not empty, marks the missing file, so only the second data row starts with a
    // time-stamped file on disk.
    if (!oldSpectrum.isNull())
        dir->write(kSpectrum, oldSpectrum);
    dir->write(kLatest, oldLatest);
    bool threw = false;
    {
        // The inner block ends the life of the limit before the checks read the files. The outcome
        // is kept in threw, since a failed QVERIFY would leave the function at once.
        const fc::test::FileSizeLimit limit(600); // a spectrum of 200 lines needs several kB
        try {
            fc::writeRawFiles(dir->dir(), dir->path(kSpectrum), spectrum(), clock);
        } catch (const fc::FileError&) {
            threw = true;
        }
    }
    QVERIFY(threw);
    // Before: the spectrum file held its first 600 bytes and the latest copy was truncated.
    if (oldSpectrum.isNull())
        QVERIFY(!QFile::exists(dir->path(kSpectrum)));
    else
        QCOMPARE(dir->read(kSpectrum), oldSpectrum);
    // The latest copy is written by the same call, and nothing of the new spectrum may have
    // reached it either.
    QCOMPARE(dir->read(kLatest), oldLatest);
    // Counting all files catches a temporary left behind: one for the latest copy, plus the
    // time-stamped file if it was there before.
    QCOMPARE(QDir(dir->path("Data/RawDataFromSensor")).entryList(QDir::Files).size(),
             oldSpectrum.isNull() ? 1 : 2);
}

void DataFilesTest::appendKeepsOldLinesAndLeavesNoTemporary() {
    dir->write(kSpectrum, "first run in this second\r\n");
    fc::writeRawFiles(dir->dir(), dir->path(kSpectrum), spectrum(), clock);
    // The expected bytes come from the same formatting functions the writer's data pass through,
    // so this checks the appending and the copying, not the layout of the lines.
    const QByteArray whole = fc::crlfText(fc::rawFileLines(spectrum(), clock.utcNow(), clock.utcNow()));
    // The time-stamped file grows, old line first, while the latest copy is replaced and holds the
    // new spectrum alone.
    QCOMPARE(dir->read(kSpectrum), "first run in this second\r\n" + whole);
    QCOMPARE(dir->read(kLatest), whole);
    QCOMPARE(QDir(dir->path("Data/RawDataFromSensor")).entryList(QDir::Files),
             (QStringList{"20260307-150509.raw.txt", "latest_raw.raw.txt"}));
}

QString DataFilesTest::writeFile(const QString& name, const QByteArray& bytes) const {
    dir->write(name, bytes);
    return dir->path(name);
}

void DataFilesTest::filesWrittenByMeasurementWriters() {
    // Points the error log into the test folder, so that the last check can show that reading back
    // logged nothing.
    fc::ErrorLog::configure(dir->path(QStringLiteral("errorLog.log")));
    fc::StationValues station;
    station.latitude = QStringLiteral("+39.74");
    station.longitude = QStringLiteral("-105.18");
    station.serialNo = QStringLiteral("929-0042");
    station.firmware = QStringLiteral("2.1");
    station.coefficientsText = QStringLiteral("300,0.5,0,0,0,0");
    // The wavelength at index i is 300 + 0.5 i, so three values read back as 300.0, 300.5 and
    // 301.0.
    station.coefficients = {300, 0.5, 0, 0, 0, 0};
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 5, 9), Qt::UTC);

    fc::RawSpectrumFile raw;
    raw.station = station;
    raw.exposure = QStringLiteral("0.25");
    raw.sensorType = QStringLiteral("KX929");
    raw.irradiance = QStringList{"1500.0", "0", "12.5"};
    const auto rawCols = fc::parseRawFile(
        writeFile(QStringLiteral("w.raw.txt"), fc::crlfText(fc::rawFileLines(raw, when, when))));
    QVERIFY(rawCols);
    QCOMPARE(rawCols->wavelength.texts(), QStringList({"300.0", "300.5", "301.0"}));
    QCOMPARE(rawCols->irradiance.size(), 3);

    fc::BandSpectrumFile band;
    band.station = station;
    band.exposure = QStringLiteral("0.25");
    band.azimuth = QStringLiteral("181.2");
    band.elevation = QStringLiteral("-5.2");
    band.zenith = QStringLiteral("95.2");
    band.shade = QStringLiteral("12.0");
    band.partialShade = false;
    // With this off, the second pass of the loop below writes a latest copy without a column
    // header, and the reader must find the same columns in it.
    band.columnHeaderInLatest = false;
    band.ghi = QStringList{"1.5", "1.6"};
    // Without partial shades the side columns hold N/A, which has to come back as that text and
    // not as a zero.
    band.dhiMinus = QStringList{"N/A", "N/A"};
    band.dhi = QStringList{"0.5", "0.6"};
    band.dhiPlus = QStringList{"N/A", "N/A"};
    band.dni = QStringList{"0", "0"};
    for (bool latest : {false, true}) {
        const auto cols = fc::parseRsbFile(writeFile(
            QStringLiteral("w.rsb.txt"), fc::crlfText(fc::bandFileLines(band, when, when, latest))));
        QVERIFY(cols);
        QCOMPARE(cols->wavelength.texts(), QStringList({"300.0", "300.5"}));
        QCOMPARE(cols->ghi.texts(), band.ghi);
        QCOMPARE(cols->dhiMinus.texts(), band.dhiMinus);
        QCOMPARE(cols->dni.number(0), 0.0);
    }
    QCOMPARE(dir->read(QStringLiteral("errorLog.log")), QByteArray());
}

QTEST_GUILESS_MAIN(DataFilesTest)
#include "tst_datafiles.moc"
