// The time-series arithmetic on data: frames and time zones, runs and gaps, thinning, time ticks and
// the summary line.
#include "logic/timeseries.h"

#include <QDateTime>
#include <QTest>

#include <cmath>
#include <limits>

using namespace fc::series;

namespace {

// The text must end in Z: without it Qt reads an ISO time as local time, and the expected seconds
// would shift with the machine's zone.
qint64 utc(const char* iso) {
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toSecsSinceEpoch();
}

// Moments from `start` every `step` seconds, `count` of them.
std::vector<qint64> every(qint64 start, qint64 step, int count) {
    // The last moment is start + (count - 1) * step, so every(t0, 60, 5) ends at t0 + 240. The
    // product is formed in 64 bits because step is a qint64.
    std::vector<qint64> t;
    for (int i = 0; i < count; ++i)
        t.push_back(start + i * step);
    return t;
}

// Stands for a measurement that lacks the value in question. NaN is unequal even to itself, so it
// cannot be found with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Qt Test can hold a type in a data column only when the type is known to the meta-type system.
// The macro has to stand outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(std::vector<qint64>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(QVector<Run>)
Q_DECLARE_METATYPE(QVector<QDate>)

class TimeSeriesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls frame() once for each row that frame_data() adds; the other pairs with the
    // _data suffix work the same way. A column's name and type must match the QFETCH that reads
    // it.
    void frame_data();
    void frame();
    void frameRangeHeldToAMonth();
    void frameClockTextFollowsTheClock();
    void runs_data();
    void runs();
    void decimateKeepsEverySpikeAndBoundsTheCount();
    void decimateOutsideTheWindowKeepsExtremes();
    void decimateFewPointsComeBackWhole();
    void decimateColumnEdges_data();
    void decimateColumnEdges();
    void timeTicks_data();
    void timeTicks();
    void summaryLineCountsAndLongestGap();
    void summaryLineNoMeasurement();
};

void TimeSeriesTest::frame_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QVector<QDate>>("files");
    QTest::addColumn<qint64>("moment");
    QTest::addColumn<double>("x");

    const QDate d(2026, 12, 16);
    QTest::newRow("UTC day: one file, noon at 12")
        << d << 1 << 0 << utc("2026-12-16T00:00:00Z") << QVector<QDate>{d} << utc("2026-12-16T12:00:00Z")
        << 12.0;
    // With an offset of +3600 the local midnight of 16 December is 23:00 UTC on the 15th. The day
    // therefore draws on two UTC dates, and 11:00 UTC is its twelfth hour.
    QTest::newRow("local day east of Greenwich starts the UTC evening before")
        << d << 1 << 3600 << utc("2026-12-15T23:00:00Z") << QVector<QDate>{d.addDays(-1), d}
        << utc("2026-12-16T11:00:00Z") << 12.0;
    QTest::newRow("local day west of Greenwich ends the next UTC morning")
        << d << 1 << -5 * 3600 << utc("2026-12-16T05:00:00Z") << QVector<QDate>{d, d.addDays(1)}
        << utc("2026-12-16T17:00:00Z") << 12.0;
    // The hours are counted from the start of the first day and do not restart at midnight: 06:00
    // on the third day is 2 * 24 + 6 = 54.
    QTest::newRow("three UTC days: one axis, hours run on")
        << d << 3 << 0 << utc("2026-12-16T00:00:00Z") << QVector<QDate>{d, d.addDays(1), d.addDays(2)}
        << utc("2026-12-18T06:00:00Z") << 54.0;
    QTest::newRow("range over the turn of the year")
        << QDate(2026, 12, 31) << 2 << 0 << utc("2026-12-31T00:00:00Z")
        << QVector<QDate>{QDate(2026, 12, 31), QDate(2027, 1, 1)} << utc("2027-01-01T00:30:00Z") << 24.5;
}

void TimeSeriesTest::frame() {
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(int, offset);
    QFETCH(qint64, start);
    QFETCH(QVector<QDate>, files);
    QFETCH(qint64, moment);
    QFETCH(double, x);
    const TimeFrame f(first, days, offset);
    // The axis value is hours since startUtc(), and utcAt() must lead back to the same second. The
    // frame is half open: its start belongs to it, its end does not, so two frames that follow
    // each other never share a moment.
    QCOMPARE(f.startUtc(), start);
    QCOMPARE(f.endUtc(), start + days * kSecondsPerDay);
    QCOMPARE(f.utcDates(), files);
    QCOMPARE(f.x(moment), x);
    QCOMPARE(f.utcAt(x), moment);
    QVERIFY(f.contains(moment));
    QVERIFY(!f.contains(f.endUtc()));
    QVERIFY(f.contains(f.startUtc()));
}

void TimeSeriesTest::frameRangeHeldToAMonth() {
    const QDate d(2026, 12, 16);
    // A length out of range is pulled to the nearest limit instead of being refused: 90 days
    // become kMaxDays, none becomes one.
    QCOMPARE(TimeFrame(d, 90, 0).days(), kMaxDays);
    QCOMPARE(TimeFrame(d, 0, 0).days(), 1);
    const TimeFrame back = TimeFrame::between(d, d.addDays(-9), 0); // picked in either order
    QCOMPARE(back.first(), d.addDays(-9));
    // Both picked dates count, so nine days apart makes a frame of ten days. If the span is too
    // long, the first date holds and the last one moves, as the check with 100 days shows.
    QCOMPARE(back.days(), 10);
    QCOMPARE(back.last(), d);
    QCOMPARE(TimeFrame::between(d, d.addDays(100), 0).last(), d.addDays(kMaxDays - 1));
    // The shift is by single days, not by the length of the frame, and the length stays ten.
    QCOMPARE(back.shifted(1).first(), d.addDays(-8));
    QCOMPARE(back.shifted(1).days(), 10);
}

void TimeSeriesTest::frameClockTextFollowsTheClock() {
    const qint64 t = utc("2026-12-16T23:30:05Z");
    const TimeFrame u(QDate(2026, 12, 16), 1, 0);
    QCOMPARE(u.clockText(t, false), QStringLiteral("23:30:05"));
    // The same moment on a clock one hour ahead is the next day's half past midnight.
    const TimeFrame local = u.onClock(3600);
    QCOMPARE(local.clockText(t, true), QStringLiteral("2026-12-17 00:30:05"));
    QCOMPARE(local.first(), u.first());
    QVERIFY(local.startUtc() == u.startUtc() - 3600);
}

// A Run is a half-open pair of indexes into the full arrays: {0, 3} and {3, 5} cover five points
// with a break between the third and the fourth.
void TimeSeriesTest::runs_data() {
    QTest::addColumn<std::vector<qint64>>("times");
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<QVector<Run>>("expected");

    const qint64 t0 = utc("2026-12-16T09:00:00Z");
    QTest::newRow("a schedule without misses is one run")
        << every(t0, 60, 5) << std::vector<double>(5, 1.0) << QVector<Run>{{0, 5}};
    // Without the fourth moment the steps are 60, 60, 120 and 60 s, so a single miss, twice the
    // usual step, must already exceed the threshold.
    std::vector<qint64> missed = every(t0, 60, 6);
    missed.erase(missed.begin() + 3); // the 4th measurement was not taken
    QTest::newRow("one missed measurement breaks the line")
        << missed << std::vector<double>(5, 1.0) << QVector<Run>{{0, 3}, {3, 5}};
    // The steps are 58, 63, 58 and 63 s. The threshold needs enough slack above the usual step to
    // let these pass, yet less than the 120 s of the row before.
    std::vector<qint64> jitter{t0, t0 + 58, t0 + 121, t0 + 179, t0 + 242};
    QTest::newRow("back to back with a wandering pace stays one run")
        << jitter << std::vector<double>(5, 1.0) << QVector<Run>{{0, 5}};
    std::vector<qint64> twoDays = every(t0, 600, 4);
    for (qint64 t : every(t0 + kSecondsPerDay, 600, 4))
        twoDays.push_back(t);
    QTest::newRow("the night between two days is a gap")
        << twoDays << std::vector<double>(8, 1.0) << QVector<Run>{{0, 4}, {4, 8}};
    // Index 2 belongs to no run, and its neighbours must not be joined across it, although they
    // are only 120 s apart. The later indexes keep their place in the full arrays.
    QTest::newRow("a measurement without the value is left out and breaks the line")
        << every(t0, 60, 5) << std::vector<double>{1, 2, kNaN, 4, 5} << QVector<Run>{{0, 2}, {3, 5}};
    QTest::newRow("no value at all gives no run")
        << every(t0, 60, 3) << std::vector<double>(3, kNaN) << QVector<Run>{};
    QTest::newRow("a single measurement is a run of one")
        << every(t0, 60, 1) << std::vector<double>{7.0} << QVector<Run>{{0, 1}};
    QTest::newRow("nothing") << std::vector<qint64>{} << std::vector<double>{} << QVector<Run>{};
}

void TimeSeriesTest::runs() {
    QFETCH(std::vector<qint64>, times);
    QFETCH(std::vector<double>, values);
    QFETCH(QVector<Run>, expected);
    // The threshold comes from all the times, before missing values are left out, so holes in one
    // quantity do not stretch it. A lone moment has no step to derive it from; the fallback of 0.0
    // does no harm there, as no neighbours are compared.
    const double threshold = gapThreshold(times).value_or(0.0);
    // The qualified name is needed: inside this class plain runs means the test slot. The same
    // holds for timeTicks further down.
    QCOMPARE(fc::series::runs(times, values, threshold), expected);
}

void TimeSeriesTest::decimateKeepsEverySpikeAndBoundsTheCount() {
    // A day of 10 s measurements (8640) on 500 columns, with one spike up and one down, each a single
    // measurement, in columns that hold 17 points.
    const int n = 8640;
    std::vector<double> xs(n), ys(n);
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i) {
        // The axis is in hours, so 10 s steps run from 0 to just under 24 and each of the 500
        // columns spans 172.8 s.
        xs[std::size_t(i)] = i * 10.0 / 3600.0;
        ys[std::size_t(i)] = 500.0 + std::sin(i / 300.0) * 50.0;
        index[std::size_t(i)] = i;
    }
    ys[1234] = 1400.0;
    ys[5678] = -3.0;
    const std::vector<int> kept = decimate(xs.data(), ys.data(), index.data(), n, 0.0, 24.0, 500);
    QCOMPARE(decimate(xs.data(), ys.data(), 0, n, 0.0, 24.0, 500), kept); // the run's own form
    // A column gives at most its first, lowest, highest and last point, hence four per column.
    // With 17 points in each, the first and the last differ, hence at least two.
    QVERIFY(kept.size() <= 4 * 500);
    QVERIFY(kept.size() >= 2 * 500);
    // The kept indexes must rise strictly, or the line would run backwards. A point that is, say,
    // both first and lowest in its column may appear only once.
    QVERIFY(std::is_sorted(kept.begin(), kept.end()));
    QVERIFY(std::adjacent_find(kept.begin(), kept.end()) == kept.end());
    QVERIFY(std::find(kept.begin(), kept.end(), 1234) != kept.end());
    QVERIFY(std::find(kept.begin(), kept.end(), 5678) != kept.end());
    // The ends of the series stay, so the line starts and stops where the data do.
    QCOMPARE(kept.front(), 0);
    QCOMPARE(kept.back(), n - 1);

    // A NaN value is no point of the line and never the kept extreme.
    ys[1234] = kNaN;
    const std::vector<int> withHole = decimate(xs.data(), ys.data(), index.data(), n, 0.0, 24.0, 500);
    QVERIFY(std::find(withHole.begin(), withHole.end(), 1234) == withHole.end());
}

void TimeSeriesTest::decimateOutsideTheWindowKeepsExtremes() {
    // Zoomed in on one hour of a month: the hour keeps its full detail, the rest is thinned to the
    // month's own columns but keeps its highest point, so an autoscale still sees it.
    const int n = 31 * 8640;
    std::vector<double> xs(n), ys(n, 100.0);
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i) {
        xs[std::size_t(i)] = i * 10.0 / 3600.0;
        index[std::size_t(i)] = i;
    }
    ys[std::size_t(n - 7)] = 999.0; // far right of the window
    // The window of one hour has 1000 columns of 3.6 s each, less than the 10 s between points, so
    // no two points share a column and none may be dropped.
    const std::vector<int> kept = decimate(xs.data(), ys.data(), index.data(), n, 100.0, 101.0, 1000);
    QVERIFY(std::find(kept.begin(), kept.end(), n - 7) != kept.end());
    int inside = 0;
    for (int i : kept)
        inside += xs[std::size_t(i)] >= 100.0 && xs[std::size_t(i)] < 101.0;
    // Points 36000 to 36359 lie in [100, 101): 36000 * 10 / 3600 is exactly 100, and 36360 would
    // be exactly 101.
    QCOMPARE(inside, 360); // every measurement of the hour
    // Everything outside the window may add at most 8000 points, out of more than 267000.
    QVERIFY(kept.size() < 360 + 4 * 2 * 1000);
}

void TimeSeriesTest::decimateFewPointsComeBackWhole() {
    const std::vector<double> xs{0, 1, 2, 3}, ys{5, kNaN, 7, 8};
    const std::vector<int> index{0, 1, 2, 3};
    // Even when there is room for all the points, the one with a NaN value at index 1 is left out.
    QCOMPARE(decimate(xs.data(), ys.data(), index.data(), 4, 0, 3, 100), (std::vector<int>{0, 2, 3}));
    // An index subset (one result's points) is thinned on its own.
    const std::vector<int> some{1, 3};
    // The result holds the entries of the list, not positions in it: the answer is 3, although
    // that entry sits at position 1.
    QCOMPARE(decimate(xs.data(), ys.data(), some.data(), 2, 0, 3, 100), (std::vector<int>{3}));
}

// Two columns of half an hour each on [0, 1): per column the first, lowest, highest and last point.
// A point on an edge begins the next column; one a rounding error below it stays in its own.
void TimeSeriesTest::decimateColumnEdges_data() {
    QTest::addColumn<std::vector<double>>("xs");
    QTest::addColumn<std::vector<int>>("kept");
    // Traced with the values below: column one holds 1, 5, 2 and keeps all three. Column two holds
    // 9, 3, 4, 0, 6 and keeps 9 (first and highest), 0 (lowest) and 6 (last), which are the
    // indexes 3, 6 and 7.
    QTest::newRow("on the edge: the next column")
        << std::vector<double>{0.0, 0.1, 0.2, 0.5, 0.6, 0.7, 0.8, 0.9} << std::vector<int>{0, 1, 2, 3, 6, 7};
    // The value 9 now closes the first column as its highest and last point, so 1 and 2 drop out,
    // and index 4 becomes the first point of the second column.
    QTest::newRow("a rounding error below the edge: its own column")
        << std::vector<double>{0.0, 0.1, 0.2, 0.5 - 1e-12, 0.6, 0.7, 0.8, 0.9}
        << std::vector<int>{0, 3, 4, 6, 7};
    QTest::newRow("well below the edge: its own column")
        << std::vector<double>{0.0, 0.1, 0.2, 0.49, 0.6, 0.7, 0.8, 0.9} << std::vector<int>{0, 3, 4, 6, 7};
}

void TimeSeriesTest::decimateColumnEdges() {
    QFETCH(std::vector<double>, xs);
    QFETCH(std::vector<int>, kept);
    const std::vector<double> ys{1, 5, 2, 9, 3, 4, 0, 6};
    const std::vector<int> index{0, 1, 2, 3, 4, 5, 6, 7};
    QCOMPARE(decimate(xs.data(), ys.data(), index.data(), 8, 0.0, 1.0, 2), kept);
    // A run's points thinned by their range, without an index list, come out the same.
    QCOMPARE(decimate(xs.data(), ys.data(), 0, 8, 0.0, 1.0, 2), kept);
}

void TimeSeriesTest::timeTicks_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<double>("firstX");

    // An hour is about 42 px wide here, too little for the 60 px the test asks for; two hours give
    // 83 px. Both ends of the view carry a tick.
    QTest::newRow("a day on 1000 px: every 2 hours")
        << 1 << 0 << 0.0 << 24.0 << 1000.0
        << QStringList{"00:00", "02:00", "04:00", "06:00", "08:00", "10:00", "12:00",
                       "14:00", "16:00", "18:00", "20:00", "22:00", "00:00"}
        << 0.0;
    // The view begins at 09:31:12, so the first multiple of five minutes is 09:35. Five minutes
    // are about 123 px; two would be only 49 px.
    QTest::newRow("zoomed on half past nine: every 5 minutes from a whole 5")
        << 1 << 0 << 9.52 << 10.2 << 1000.0
        << QStringList{"09:35", "09:40", "09:45", "09:50", "09:55", "10:00", "10:05", "10:10"}
        << 35.0 / 60.0 + 9.0;
    QTest::newRow("local clock: whole local hours")
        << 1 << 3600 << 0.0 << 24.0 << 300.0 << QStringList{"00:00", "06:00", "12:00", "18:00", "00:00"}
        << 0.0;
    // Six hours are about 67 px. In a frame of several days a midnight shows its date, while in
    // the frames of one day above it reads 00:00.
    QTest::newRow("three days: midnights carry the date")
        << 3 << 0 << 0.0 << 72.0 << 800.0
        << QStringList{"16 Dec", "06:00",  "12:00", "18:00", "17 Dec", "06:00", "12:00",
                       "18:00",  "18 Dec", "06:00", "12:00", "18:00",  "19 Dec"}
        << 0.0;
    // One day is about 32 px and two are about 65 px. The last tick is at hour 720; the next, at
    // 768, would lie beyond the view.
    QTest::newRow("a month: every other date")
        << 31 << 0 << 0.0 << 744.0 << 1000.0
        << QStringList{"16 Dec", "18 Dec", "20 Dec", "22 Dec", "24 Dec", "26 Dec", "28 Dec", "30 Dec",
                       "01 Jan", "03 Jan", "05 Jan", "07 Jan", "09 Jan", "11 Jan", "13 Jan", "15 Jan"}
        << 0.0;
    QTest::newRow("an empty or reversed view has none")
        << 1 << 0 << 5.0 << 5.0 << 1000.0 << QStringList{} << 0.0;
}

void TimeSeriesTest::timeTicks() {
    QFETCH(int, days);
    QFETCH(int, offset);
    QFETCH(double, x0);
    QFETCH(double, x1);
    QFETCH(double, pixels);
    QFETCH(QStringList, labels);
    QFETCH(double, firstX);
    const TimeFrame f(QDate(2026, 12, 16), days, offset);
    const QVector<TimeTick> ticks = fc::series::timeTicks(f, x0, x1, pixels, 60.0);
    QStringList got;
    for (const TimeTick& t : ticks)
        got << t.label;
    QCOMPARE(got, labels);
    if (!ticks.isEmpty()) {
        // An absolute tolerance is used because QCOMPARE on doubles is relative and would reject a
        // tiny rounding error against an expected 0.0.
        QVERIFY(std::abs(ticks.first().x - firstX) < 1e-9);
        // Ticks at least the asked room apart.
        for (int i = 1; i < ticks.size(); ++i)
            QVERIFY((ticks[i].x - ticks[i - 1].x) / (x1 - x0) * pixels >= 60.0);
    }
}

void TimeSeriesTest::summaryLineCountsAndLongestGap() {
    const qint64 t0 = utc("2026-12-16T09:00:12Z");
    std::vector<qint64> times = every(t0, 60, 10);
    // Position 5 lies between t0 + 240 and t0 + 300, so the series stays in time order.
    times.insert(times.begin() + 5, t0 + 4 * 60 + 30); // an extra one between
    for (qint64& t : times)
        if (t >= t0 + 6 * 60)
            t += 300; // five minutes without a measurement after the 6th
    std::sort(times.begin(), times.end());
    // Results pair with times by index, so this vector is sized after the extra moment went in.
    // One bad and two suspect leave 8 good of 11.
    std::vector<Result> results(times.size(), Result::Good);
    results[2] = Result::Bad;
    results[7] = Result::Suspect;
    results[8] = Result::Suspect;
    const SummaryLine line = summaryLine(times, results);
    QCOMPARE(line.measurements, 11);
    QCOMPARE(line.good, 8);
    QCOMPARE(line.suspect, 2);
    QCOMPARE(line.bad, 1);
    QCOMPARE(*line.first, t0);
    QCOMPARE(*line.last, t0 + 9 * 60 + 300);
    QCOMPARE(line.longestGap, qint64(360));
    QCOMPARE(*line.longestGapFrom, t0 + 5 * 60);
    const TimeFrame f(QDate(2026, 12, 16), 1, 0);
    QCOMPARE(
        summaryText(line, f),
        QStringLiteral("11 measurements \u00b7 good 8 \u00b7 suspect 2 \u00b7 bad 1 \u00b7 first 09:00:12 "
                       "\u00b7 last 09:14:12 \u00b7 longest gap 00:06:00 from 09:05:12"));
    // On a range the moments carry their dates; on the local clock they read local.
    QVERIFY(summaryText(line, TimeFrame(QDate(2026, 12, 16), 2, 3600))
                .contains(QStringLiteral("first 2026-12-16 10:00:12")));
}

// A lone measurement has no gap, so longestGapFrom stays empty. The blank after "1 measurement "
// makes the check fail on a plural.
void TimeSeriesTest::summaryLineNoMeasurement() {
    const SummaryLine none = summaryLine({}, {});
    QCOMPARE(none.measurements, 0);
    QVERIFY(!none.first);
    QCOMPARE(summaryText(none, TimeFrame(QDate(2026, 12, 16), 1, 0)), QStringLiteral("No measurement"));
    const SummaryLine one = summaryLine({utc("2026-12-16T09:00:00Z")}, {Result::Bad});
    QVERIFY(!one.longestGapFrom);
    QVERIFY(
        summaryText(one, TimeFrame(QDate(2026, 12, 16), 1, 0)).startsWith(QStringLiteral("1 measurement ")));
}

QTEST_GUILESS_MAIN(TimeSeriesTest)
#include "tst_timeseries.moc"
