// The day view's columns without widgets: measurements kept to the shown days, cut back, and their
// file names held end to end.
#include "logic/seriesmodel.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using fc::series::Result;
using fc::series::SeriesData;
using fc::series::TimeFrame;

namespace {

const QDate kDay(2026, 12, 16);

qint64 at(int dayOffset, int hour, int minute) {
    return QDateTime(kDay.addDays(dayOffset), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

// One measurement per moment; every column tells which one it is: the file name "m<i>", GHI i, a
// flag on every third.
SeriesData numbered(const QVector<qint64>& times) {
    SeriesData d;
    for (int i = 0; i < times.size(); ++i) {
        const double nan = std::nan("");
        d.append(times.at(i), Result(i % 3), QStringLiteral("m%1").arg(i),
                 i % 3 == 0 ? QStringList{QStringLiteral("flag%1").arg(i)} : QStringList{},
                 {double(i), nan, nan, nan, nan, nan});
    }
    return d;
}

} // namespace

class SeriesModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepWithinKeepsTheFramesMomentsInOrder_data();
    void keepWithinKeepsTheFramesMomentsInOrder();
    void truncateCutsEveryColumnAlike();
    void markersComeInDrawingOrderWorstLast_data();
    void markersComeInDrawingOrderWorstLast();
};

void SeriesModelTest::keepWithinKeepsTheFramesMomentsInOrder_data() {
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QVector<int>>("kept"); // indices into times
    const QVector<qint64> around{at(-1, 23, 59), at(0, 0, 0), at(0, 12, 0), at(0, 23, 59), at(1, 0, 0)};
    QTest::newRow("all inside: unchanged")
        << QVector<qint64>{at(0, 1, 0), at(0, 2, 0)} << kDay << 1 << 0 << QVector<int>{0, 1};
    QTest::newRow("UTC day: midnight in, next midnight out")
        << around << kDay << 1 << 0 << QVector<int>{1, 2, 3};
    QTest::newRow("local day at UTC+2") << around << kDay << 1 << 2 * 3600 << QVector<int>{0, 1, 2};
    QTest::newRow("two days") << around << kDay.addDays(-1) << 2 << 0 << QVector<int>{0, 1, 2, 3};
    QTest::newRow("none inside") << around << kDay.addDays(5) << 1 << 0 << QVector<int>{};
}

void SeriesModelTest::keepWithinKeepsTheFramesMomentsInOrder() {
    QFETCH(QVector<qint64>, times);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(int, offset);
    const TimeFrame frame(first, days, offset);
    QFETCH(QVector<int>, kept);
    SeriesData d = numbered(times);
    d.keepWithin(frame);
    QCOMPARE(d.size(), kept.size());
    QCOMPARE(d.files.size(), kept.size());
    QCOMPARE(d.flags.size(), kept.size());
    for (int k = 0; k < kept.size(); ++k) {
        const int i = kept.at(k);
        QCOMPARE(d.times[std::size_t(k)], times.at(i));
        QCOMPARE(d.results[std::size_t(k)], Result(i % 3));
        QCOMPARE(d.files.at(k), QStringLiteral("m%1").arg(i));
        QCOMPARE(d.flags.at(k).isEmpty(), i % 3 != 0);
        QCOMPARE(d.value(fc::series::Quantity::Ghi, k), double(i));
        QVERIFY(std::isnan(d.value(fc::series::Quantity::Dni, k)));
    }
}

// A day file found damaged part-way withdraws the rows it gave: every column goes back to the same
// length, and what is appended next follows on.
void SeriesModelTest::truncateCutsEveryColumnAlike() {
    SeriesData d = numbered({at(0, 1, 0), at(0, 2, 0), at(0, 3, 0), at(0, 4, 0)});
    QCOMPARE(d.files, (QStringList{"m0", "m1", "m2", "m3"}));
    QCOMPARE(d.files.indexOf(QStringLiteral("m2")), 2);
    QCOMPARE(d.files.indexOf(QStringLiteral("m")), -1); // whole names only
    d.truncate(9);
    QCOMPARE(d.size(), 4);
    d.truncate(2);
    QCOMPARE(d.size(), 2);
    QCOMPARE(d.results.size(), std::size_t(2));
    QCOMPARE(d.flags.size(), 2);
    for (const auto& column : d.values)
        QCOMPARE(column.size(), std::size_t(2));
    QCOMPARE(d.files, (QStringList{"m0", "m1"}));
    QCOMPARE(d.files.indexOf(QStringLiteral("m2")), -1);
    d.append(at(0, 5, 0), Result::Bad, QStringLiteral("after"), {}, {5, 0, 0, 0, 0, 0});
    QCOMPARE(d.files, (QStringList{"m0", "m1", "after"}));
    QCOMPARE(d.files.last(), QStringLiteral("after"));
    d.truncate(0);
    QCOMPARE(d.size(), 0);
    QVERIFY(d.files.isEmpty());
    d.append(at(0, 6, 0), Result::Good, QStringLiteral("again"), {}, {6, 0, 0, 0, 0, 0});
    QCOMPARE(d.files, QStringList{"again"});
}

// The view draws the markers in the order given: a bad point must never lie under a good one, on
// any quantity of the axis, thinned or not.
void SeriesModelTest::markersComeInDrawingOrderWorstLast_data() {
    QTest::addColumn<int>("measurements");
    QTest::addColumn<int>("columns");
    QTest::newRow("every measurement") << 30 << 1000;
    QTest::newRow("thinned to the columns") << 8640 << 200;
}

void SeriesModelTest::markersComeInDrawingOrderWorstLast() {
    QFETCH(int, measurements);
    QFETCH(int, columns);
    SeriesData d;
    for (int i = 0; i < measurements; ++i)
        d.append(at(0, 0, 0) + i * 10, Result((i * 7) % 3), QStringLiteral("m%1").arg(i), {},
                 {100.0 + i % 13, 50.0 - i % 7, 300.0, 1.0, 1.9, 0.5});
    const fc::series::SeriesModel model(d, TimeFrame(kDay, 1, 0));
    const QVector<fc::series::Marker> markers = model.markers(fc::series::Axis::Irradiance, 0, 24, columns);
    QVERIFY(!markers.isEmpty());
    QVERIFY(std::is_sorted(markers.begin(), markers.end(),
                           [](const auto& a, const auto& b) { return a.result < b.result; }));
    // Each result shows on each of GHI, DHI and DNI.
    for (Result r : {Result::Good, Result::Suspect, Result::Bad})
        for (auto q : fc::series::quantitiesOn(fc::series::Axis::Irradiance))
            QVERIFY(std::any_of(markers.begin(), markers.end(),
                                [&](const auto& m) { return m.result == r && m.quantity == q; }));
    if (measurements <= columns)
        QCOMPARE(markers.size(), 3 * measurements);
    else
        QVERIFY(markers.size() <= 3 * 3 * 4 * columns); // per quantity and result, four a column
}

QTEST_APPLESS_MAIN(SeriesModelTest)
#include "tst_seriesmodel.moc"
