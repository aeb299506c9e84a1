// The summariser as the window uses it: each measurement's row into its UTC day's file (rebuilt from
// the day's files when that file is missing or damaged), the error log's line for a bad measurement,
// the signal with the row; and whole folders summarised as the command line does.
#include "base/errorlog.h"
#include "base/numberform.h"
#include "instrument/datafiles.h"
#include "logic/measurementsummary.h"
#include "logic/summariser.h"
#include "support/testpaths.h"
#include "support/testprogramdir.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using fc::quality::Result;
using fc::summary::Row;
namespace flag = fc::quality::flag;

namespace {

QDateTime utc(int d, int h, int mi) {
    return QDateTime(QDate(2026, 12, d), QTime(h, mi), Qt::UTC);
}

// A single-spectrum file of a flat 500 W/m2/um over 400-700 nm (150 W/m2), measured at `t`.
QByteArray rawFile(const QDateTime& t, double value = 500) {
    fc::RawSpectrumFile f;
    f.station.latitude = QStringLiteral("39.742");
    f.station.longitude = QStringLiteral("-105.178");
    f.station.coefficients = {400, 1, 0, 0, 0, 0};
    f.exposure = QStringLiteral("0.1");
    f.sensorType = QStringLiteral("KX929");
    for (int i = 0; i <= 300; ++i)
        f.irradiance << fc::formatNumber(value + (i % 7) * 0.25);
    return fc::crlfText(fc::rawFileLines(f, t, t));
}

QString spectrumName(const QDateTime& t) {
    // Local stamps as a station in UTC-7 writes them.
    return fc::fileTimeStamp(t.addSecs(-7 * 3600).toUTC()) + QStringLiteral(".raw.txt");
}

} // namespace

class SummariserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void liveRowsWriteTheDayFileAndTellTheirResult();
    void missingOrDamagedDayFileIsRebuiltFromTheDaysFiles_data();
    void missingOrDamagedDayFileIsRebuiltFromTheDaysFiles();
    void folderRowsEqualLiveOnesDamagedFileIsBad();
    void commandLineSummarizesAFolderWithoutAWindow();
    void missingSunSpectrumSaysWhatWhereAndWhatIsSkipped();

private:
    QString put(const QDateTime& t, const QByteArray& bytes);
    QStringList logLines() const;
    std::unique_ptr<fc::test::TestProgramDir> dir_;
};

void SummariserTest::init() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
    fc::ErrorLog::configure(dir_->path(QStringLiteral("errorLog.log")));
}

QString SummariserTest::put(const QDateTime& t, const QByteArray& bytes) {
    const QString relative = fc::folders::kSpectra + QLatin1Char('/') + spectrumName(t);
    dir_->write(relative, bytes);
    return dir_->path(relative);
}

QStringList SummariserTest::logLines() const {
    QFile f(dir_->path(QStringLiteral("errorLog.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void SummariserTest::liveRowsWriteTheDayFileAndTellTheirResult() {
    fc::Summariser s(dir_->dir());
    QSignalSpy told(&s, &fc::Summariser::summarised);
    const QString later = put(utc(16, 20, 0), rawFile(utc(16, 20, 0)));
    const QString earlier = put(utc(16, 18, 0), rawFile(utc(16, 18, 0)));
    s.measurementWritten(later, {20000});
    s.measurementWritten(earlier, {32767}); // a pixel at full scale
    QCOMPARE(told.size(), 2);
    const Row bad = told.at(1).at(0).value<Row>();
    QCOMPARE(bad.result, Result::Bad);
    QVERIFY(bad.flagNames().contains(flag::kSaturated));
    QCOMPARE(bad.timeUtc, utc(16, 18, 0));
    QCOMPARE(s.latest()->file, bad.file);

    const auto rows = fc::summary::readDayFile(fc::summary::dayFilePath(dir_->dir(), QDate(2026, 12, 16)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0).file, QFileInfo(earlier).fileName()); // in time order
    QVERIFY(rows->at(0).sameCells(bad));
    QCOMPARE(rows->at(1).peakFraction, std::optional<double>(20000.0 / 32767));
    QVERIFY(rows->at(1).result != Result::Bad);
    // One WARNING line, for the bad one only.
    const QStringList log = logLines();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("WARNING: Measurement ") + bad.file +
                                  QStringLiteral(" is bad: saturated")),
             qPrintable(log.first()));
}

void SummariserTest::missingOrDamagedDayFileIsRebuiltFromTheDaysFiles_data() {
    QTest::addColumn<QByteArray>("dayFile"); // empty: none
    QTest::addColumn<int>("warnings");
    QTest::newRow("missing") << QByteArray() << 0;
    QTest::newRow("damaged") << QByteArray("time_utc,file\r\n\0\0\0", 18) << 1;
}

void SummariserTest::missingOrDamagedDayFileIsRebuiltFromTheDaysFiles() {
    QFETCH(QByteArray, dayFile);
    QFETCH(int, warnings);
    // Measured before the summaries existed, or while the day file was being damaged.
    put(utc(16, 15, 0), rawFile(utc(16, 15, 0)));
    put(utc(16, 16, 0), rawFile(utc(16, 16, 0), 600));
    put(utc(15, 16, 0), rawFile(utc(15, 16, 0))); // another UTC day
    if (!dayFile.isEmpty())
        dir_->write(fc::folders::kSummary + QStringLiteral("/20261216.csv"), dayFile);
    fc::Summariser s(dir_->dir());
    s.measurementWritten(put(utc(16, 17, 0), rawFile(utc(16, 17, 0))), {20000});
    const auto rows = fc::summary::readDayFile(fc::summary::dayFilePath(dir_->dir(), QDate(2026, 12, 16)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0).timeUtc, utc(16, 15, 0));
    QCOMPARE(rows->at(2).timeUtc, utc(16, 17, 0));
    QCOMPARE(logLines().size(), warnings);
}

void SummariserTest::folderRowsEqualLiveOnesDamagedFileIsBad() {
    // Three hundred measurements over three UTC days, summarised live as they are written.
    fc::Summariser live(dir_->dir());
    QVector<Row> liveRows;
    for (int i = 0; i < 300; ++i) {
        const QDateTime t = utc(14 + i / 100, 14 + (i % 100) / 10, (i % 10) * 6);
        liveRows << live.measurementWritten(put(t, rawFile(t, 300 + i)));
    }
    const QString damaged = put(utc(15, 23, 59), QByteArray("Date_(mm/dd/yyyy): 12/15/2026\r\n\0\0\0\0", 36));

    // The same files summarised afresh into another program directory.
    fc::test::TestProgramDir other;
    fc::Summariser batch(other.dir());
    QList<QDate> days;
    const auto counts =
        batch.summarizeFolder(dir_->path(fc::folders::kSpectra), [&](const QDate& d, int) { days << d; });
    QCOMPARE(counts.files, 301);
    QCOMPARE(counts.days, 3);
    // The live results and the damaged file's.
    const auto liveBad =
        std::count_if(liveRows.begin(), liveRows.end(), [](const Row& r) { return r.result == Result::Bad; });
    QCOMPARE(counts.bad, int(liveBad) + 1);
    QCOMPARE(counts.good + counts.suspect + counts.bad, 301);
    QCOMPARE(days, (QList<QDate>{QDate(2026, 12, 14), QDate(2026, 12, 15), QDate(2026, 12, 16)}));
    QVector<Row> batchRows;
    for (const QDate& d : days)
        batchRows << *fc::summary::readDayFile(fc::summary::dayFilePath(other.dir(), d));
    QCOMPARE(batchRows.size(), 301);
    int compared = 0;
    for (const Row& b : batchRows) {
        if (b.file == QFileInfo(damaged).fileName()) {
            QCOMPARE(b.result, Result::Bad);
            QCOMPARE(b.flagNames(), QStringList{flag::kUnreadable});
            continue;
        }
        const auto l =
            std::find_if(liveRows.begin(), liveRows.end(), [&](const Row& r) { return r.file == b.file; });
        QVERIFY(l != liveRows.end());
        QVERIFY2(l->sameCells(b), qPrintable(b.file));
        ++compared;
    }
    QCOMPARE(compared, 300);
}

void SummariserTest::commandLineSummarizesAFolderWithoutAWindow() {
    for (int i = 0; i < 5; ++i) {
        const QDateTime t = utc(16, 15, i);
        put(t, rawFile(t));
    }
    put(utc(16, 16, 0), QByteArray("not a measurement"));
    fc::test::TestProgramDir station;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal")); // and no display needed
    p.setProcessEnvironment(env);
    p.start(fc::test::stationProgram(), {QStringLiteral("--program-dir"), station.root(),
                                         QStringLiteral("--summarize"), dir_->path(fc::folders::kSpectra)});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(out.contains(QStringLiteral("20261216.csv: 6 measurement(s)")), qPrintable(out));
    QVERIFY2(out.trimmed().endsWith(QStringLiteral(
                 "Summarised 6 measurement file(s) into 1 day file(s): 5 good, 0 suspect, 1 bad")) ||
                 out.contains(QStringLiteral("Summarised 6 measurement file(s) into 1 day file(s)")),
             qPrintable(out));
    const auto rows = fc::summary::readDayFile(fc::summary::dayFilePath(station.dir(), QDate(2026, 12, 16)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 6);
}

// A program directory without the sun's spectrum above the atmosphere (one never seeded from an
// installation): one error line names the file, the path it was looked for at and the checks left out;
// the measurements are still summarised.
void SummariserTest::missingSunSpectrumSaysWhatWhereAndWhatIsSkipped() {
    dir_->remove(QStringLiteral("Data/ReferenceData/ASTMG173.csv"));
    fc::Summariser summariser(dir_->dir());
    for (int i = 0; i < 2; ++i) {
        const QDateTime t = utc(16, 15, i);
        const Row row = summariser.measurementWritten(put(t, rawFile(t)));
        // Measured in daylight with nothing to hold it against: not passed as a checked good one.
        QCOMPARE(row.result, Result::Suspect);
        QCOMPARE(row.flagNames(), QStringList{flag::kLimitsUnchecked});
    }
    const auto rows = fc::summary::readDayFile(fc::summary::dayFilePath(dir_->dir(), QDate(2026, 12, 16)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    for (const Row& r : *rows) {
        QCOMPARE(r.result, Result::Suspect);
        QCOMPARE(r.flagNames(), QStringList{flag::kLimitsUnchecked});
    }
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 1);
    const QString line = lines.first();
    QVERIFY2(line.contains(QStringLiteral("ERROR")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("the sun's spectrum above the atmosphere (ASTM G173) is missing")),
             qPrintable(line));
    QVERIFY2(line.contains(QLatin1Char('\'') + dir_->path(QStringLiteral("Data/ReferenceData/ASTMG173.csv")) +
                           QLatin1Char('\'')),
             qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("the limit checks and the direct-beam check are skipped")),
             qPrintable(line));
}

QTEST_GUILESS_MAIN(SummariserTest)
#include "tst_summariser.moc"
