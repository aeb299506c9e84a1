// The day view's data from the daily summary files: a day file read as it stands, or rebuilt from the
// measurement files when it is missing, damaged or older than one of them; frames of local days
// reading two UTC files; rows as series columns; the shown rows as a summary table.
#include "logic/daysummary.h"
#include "logic/measurementsummary.h"
#include "logic/summaryseries.h"
#include "support/spectrumfiles.h"
#include "support/testprogramdir.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

using fc::series::TimeFrame;
using fc::summary::Row;

namespace {

const QDate kDay(2026, 12, 16);

QDateTime at(const QDate& day, int hour, int minute) {
    return QDateTime(day, QTime(hour, minute), Qt::UTC);
}

QString stamp(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// A row as the summary holds it, with a GHI no measurement file here gives.
Row handRow(const QDateTime& t, double ghi, fc::quality::Result result = fc::quality::Result::Good) {
    Row r;
    r.timeUtc = t;
    r.file = stamp(t) + QStringLiteral(".rsb.txt");
    r.kind = fc::quality::Kind::BandFourPosition;
    r.ghi = ghi;
    r.dhi = 100;
    r.dni = 500;
    r.result = result;
    return r;
}

} // namespace

class SummarySeriesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void dayRowsReadOrRebuilt_data();
    void dayRowsReadOrRebuilt();
    void frameLocalDayReadsTwoUtcFiles();
    void seriesOfADayFileDamagedPartWayHoldsOnlyTheRebuiltRows();
    void toSeriesColumnsResultsAndEmptyCells();
    void rowsCsvTheShownWindowInTheSummaryFormat();
    void dayFileTimesReadAsUtcInAnyLocalZone();

private:
    // A band measurement of `t` (header and name), its GHI `scale` times the fixture's.
    QString measure(const QDateTime& t, double scale = 1.0);
    QString dayFile(const QDate& day) const { return fc::summary::dayFilePath(dir_->dir(), day); }
    void setModified(const QString& path, const QDateTime& when);

    std::unique_ptr<fc::test::TestProgramDir> dir_;
};

void SummarySeriesTest::init() {
    dir_ = std::make_unique<fc::test::TestProgramDir>();
}

QString SummarySeriesTest::measure(const QDateTime& t, double scale) {
    const QString relative =
        QStringLiteral("Data/RawDataFromSensor/") + stamp(t) + QStringLiteral(".rsb.txt");
    dir_->write(relative, fc::test::shadowBandFile(40, t.toString(QStringLiteral("MM/dd/yyyy")),
                                                   t.toString(QStringLiteral("HH:mm:ss")), scale));
    return dir_->path(relative);
}

void SummarySeriesTest::setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

void SummarySeriesTest::dayRowsReadOrRebuilt_data() {
    QTest::addColumn<QString>("dayFileState");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("newer than its measurements: read") << QStringLiteral("fresh") << false;
    QTest::newRow("missing: rebuilt") << QStringLiteral("missing") << true;
    QTest::newRow("damaged: rebuilt") << QStringLiteral("damaged") << true;
    QTest::newRow("older than a measurement: rebuilt") << QStringLiteral("stale") << true;
}

// Two band measurements of the day (GHI in the ratio 1 : 2) and one of the next day. The day file,
// when there is one, holds hand-made rows (GHI 123 and 456) the files would never give: those show
// only when the file is read as it stands.
void SummarySeriesTest::dayRowsReadOrRebuilt() {
    QFETCH(QString, dayFileState);
    QFETCH(bool, rebuilt);
    const QString first = measure(at(kDay, 10, 0), 1.0);
    const QString second = measure(at(kDay, 10, 1), 2.0);
    const QString nextDay = measure(at(kDay.addDays(1), 0, 30), 3.0);
    const QDateTime measured = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString& p : {first, second, nextDay})
        setModified(p, measured);
    if (dayFileState != QLatin1String("missing")) {
        fc::summary::writeDayFile(dayFile(kDay),
                                  {handRow(at(kDay, 10, 0), 123), handRow(at(kDay, 10, 1), 456)});
        if (dayFileState == QLatin1String("damaged")) {
            QFile f(dayFile(kDay));
            QVERIFY(f.open(QIODevice::Append));
            f.write("cut off,\r\n");
        }
        setModified(dayFile(kDay), measured.addSecs(dayFileState == QLatin1String("stale") ? -60 : 60));
    }

    const QVector<Row> rows = fc::series::dayRows(dir_->dir(), kDay);
    QCOMPARE(rows.size(), 2); // the next day's measurement is not of this day
    QCOMPARE(rows.at(0).file, QStringLiteral("20261216-100000.rsb.txt"));
    QCOMPARE(rows.at(1).file, QStringLiteral("20261216-100100.rsb.txt"));
    if (!rebuilt) {
        QCOMPARE(*rows.at(0).ghi, 123.0);
        QCOMPARE(*rows.at(1).ghi, 456.0);
        return;
    }
    QVERIFY(rows.at(0).ghi && *rows.at(0).ghi > 0);
    QVERIFY(std::abs(*rows.at(1).ghi / *rows.at(0).ghi - 2.0) < 1e-9);
    // Written anew, so the next look reads it as it stands.
    const auto onDisk = fc::summary::readDayFile(dayFile(kDay));
    QVERIFY(onDisk);
    QCOMPARE(onDisk->size(), 2);
    QCOMPARE(*onDisk->at(1).ghi, *rows.at(1).ghi);
    QVERIFY(!fc::summary::needsRebuild(dayFile(kDay), {first, second}));
}

// A local day at UTC+2 runs from 22:00 UTC of the day before: both UTC files are read (and the one
// missing is rebuilt), only the frame's moments are kept, and a day with nothing measured writes no
// file.
void SummarySeriesTest::frameLocalDayReadsTwoUtcFiles() {
    fc::summary::writeDayFile(dayFile(kDay.addDays(-1)), {handRow(at(kDay.addDays(-1), 21, 59), 1),
                                                          handRow(at(kDay.addDays(-1), 22, 0), 2)});
    // Newer than the measurement files below, which may belong to it by their stamps.
    setModified(dayFile(kDay.addDays(-1)), QDateTime::currentDateTimeUtc().addSecs(3600));
    measure(at(kDay, 21, 59), 1.0);
    measure(at(kDay, 22, 0), 1.0); // the next local day
    const TimeFrame local(kDay, 1, 2 * 3600);
    const QVector<Row> rows = fc::series::frameRows(dir_->dir(), local);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).timeUtc, at(kDay.addDays(-1), 22, 0));
    QCOMPARE(rows.at(1).timeUtc, at(kDay, 21, 59));
    QVERIFY(QFile::exists(dayFile(kDay)));

    const TimeFrame empty(kDay.addDays(5), 1, 0);
    QVERIFY(fc::series::frameRows(dir_->dir(), empty).isEmpty());
    QVERIFY(!QFile::exists(dayFile(kDay.addDays(5))));
}

// The series reads a day file row by row into its columns. A file that turns out damaged after rows
// were taken gives them back: the day shows the rebuilt rows only, once each, and the day before it
// in the range keeps its own.
void SummarySeriesTest::seriesOfADayFileDamagedPartWayHoldsOnlyTheRebuiltRows() {
    const QDate before = kDay.addDays(-1);
    const QDateTime measured = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString& p : {measure(at(kDay, 10, 0), 1.0), measure(at(kDay, 10, 1), 2.0)})
        setModified(p, measured);
    fc::summary::writeDayFile(dayFile(before), {handRow(at(before, 12, 0), 111)});
    fc::summary::writeDayFile(dayFile(kDay), {handRow(at(kDay, 10, 0), 123), handRow(at(kDay, 10, 1), 456)});
    {
        QFile f(dayFile(kDay));
        QVERIFY(f.open(QIODevice::Append));
        f.write("2026-12-16T10:02:00Z,cut off\r\n");
    }
    setModified(dayFile(kDay), measured.addSecs(60)); // newer than the measurements: read, not rebuilt

    const fc::series::SeriesData d = fc::series::loadSummaries(dir_->dir(), TimeFrame(before, 2, 0));
    QCOMPARE(d.files, (QStringList{stamp(at(before, 12, 0)) + QStringLiteral(".rsb.txt"),
                                   QStringLiteral("20261216-100000.rsb.txt"),
                                   QStringLiteral("20261216-100100.rsb.txt")}));
    using Q = fc::series::Quantity;
    QCOMPARE(d.value(Q::Ghi, 0), 111.0);
    QVERIFY(d.value(Q::Ghi, 1) > 0 && d.value(Q::Ghi, 1) != 123.0);
    QVERIFY(std::abs(d.value(Q::Ghi, 2) / d.value(Q::Ghi, 1) - 2.0) < 1e-9);
}

void SummarySeriesTest::toSeriesColumnsResultsAndEmptyCells() {
    Row single = handRow(at(kDay, 9, 0), 321, fc::quality::Result::Bad);
    single.file = QStringLiteral("20261216-090000.raw.txt");
    single.kind = fc::quality::Kind::Single;
    single.dhi.reset();
    single.dni.reset();
    single.ppfd = 1500;
    single.apeGhi = 1.9;
    single.apeDni = 1.7;
    single.flags = {{fc::quality::flag::kSaturated, QStringLiteral("counts at the top")}};
    Row band = handRow(at(kDay, 8, 0), 400, fc::quality::Result::Suspect);
    band.diffuseFraction = 0.25;
    // Out of order: the columns come in time order.
    const fc::series::SeriesData d = fc::series::toSeries({single, band});
    using Q = fc::series::Quantity;
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.times[0], at(kDay, 8, 0).toSecsSinceEpoch());
    QCOMPARE(d.files, (QStringList{"20261216-080000.rsb.txt", "20261216-090000.raw.txt"}));
    QVERIFY(d.results[0] == fc::series::Result::Suspect);
    QVERIFY(d.results[1] == fc::series::Result::Bad);
    QCOMPARE(d.flags.at(1), QStringList{fc::quality::flag::kSaturated});
    QCOMPARE(d.value(Q::Ghi, 1), 321.0);
    QVERIFY(std::isnan(d.value(Q::Dhi, 1)) && std::isnan(d.value(Q::Dni, 1)));
    QCOMPARE(d.value(Q::Ppfd, 1), 1500.0);
    QCOMPARE(d.value(Q::Ape, 1), 1.9); // the global spectrum's
    QCOMPARE(d.value(Q::DiffuseFraction, 0), 0.25);
    QVERIFY(std::isnan(d.value(Q::DiffuseFraction, 1)));
}

void SummarySeriesTest::rowsCsvTheShownWindowInTheSummaryFormat() {
    QVector<Row> day;
    for (int m = 0; m < 10; ++m)
        day.append(handRow(at(kDay, 10, m), 100 + m));
    fc::summary::writeDayFile(dayFile(kDay), day);
    const TimeFrame frame(kDay, 1, 0);
    const QByteArray csv = fc::series::rowsCsv(dir_->dir(), frame, at(kDay, 10, 3).toSecsSinceEpoch(),
                                               at(kDay, 10, 5).toSecsSinceEpoch());
    const auto back = fc::summary::parseDayCsv(csv);
    QVERIFY(back);
    QCOMPARE(back->size(), 3); // 10:03, 10:04 and 10:05, both ends included
    QCOMPARE(*back->at(0).ghi, 103.0);
    QCOMPARE(*back->at(2).ghi, 105.0);
    QCOMPARE(csv, fc::summary::dayCsv(day.mid(3, 3))); // byte for byte the day file's format
}

// The time cells are UTC. Read through the local clock, an hour that the local clock skips in spring
// (02:00-03:00 in Berlin on 29 March 2026) would not read, and the whole day file would count as
// damaged and be rebuilt at every look.
void SummarySeriesTest::dayFileTimesReadAsUtcInAnyLocalZone() {
    const QByteArray zoneBefore = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDate spring(2026, 3, 29);
    const QVector<Row> rows{handRow(at(spring, 1, 30), 1), handRow(at(spring, 2, 30), 2),
                            handRow(at(spring, 23, 59), 3)};
    QString problem;
    const auto back = fc::summary::parseDayCsv(fc::summary::dayCsv(rows), &problem);
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back->at(i).timeUtc, rows.at(i).timeUtc);
        QCOMPARE(back->at(i).timeUtc.timeSpec(), Qt::UTC);
    }
    // What does not read still does not.
    for (const char* bad : {"2026-02-30T10:00:00Z", "2026-03-29T24:00:00Z", "2026-03-29 10:00:00Z",
                            "2026-03-29T10:00:00", "2026-3-29T10:00:00Z", "+026-03-29T10:00:00Z"}) {
        QByteArray csv = fc::summary::dayCsv({handRow(at(spring, 10, 0), 1)});
        csv.replace("2026-03-29T10:00:00Z", bad);
        QVERIFY2(!fc::summary::parseDayCsv(csv), bad);
    }
}

QTEST_MAIN(SummarySeriesTest)
#include "tst_summaryseries.moc"
