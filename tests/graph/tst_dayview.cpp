// The time-series view on a generated day: marker colours at their pixels, the pointer text, a click
// naming the measurement's file, following new measurements, the clock switch and an empty day.
#include "graph/dayview.h"
#include "graph/pointerinteraction.h"
#include "support/pointerevents.h"

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace fc::series;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QDate kDay(2026, 12, 16);

qint64 at(int hour, int minute) {
    return QDateTime(kDay, QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
}

// A band run every minute from 10:00 to 10:29 UTC, GHI climbing from 400 by 10 per minute, DHI 100,
// DNI 300; the 10th is suspect, the 20th bad (with flags), and 10:15 was not measured.
SeriesData generatedDay() {
    SeriesData d;
    for (int m = 0; m < 30; ++m) {
        if (m == 15)
            continue;
        const Result r = m == 10 ? Result::Suspect : m == 20 ? Result::Bad : Result::Good;
        const QStringList flags = m == 20   ? QStringList{QStringLiteral("saturated")}
                                  : m == 10 ? QStringList{QStringLiteral("sides differ")}
                                            : QStringList{};
        const QString file = QStringLiteral("20261216-10") +
                             QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) +
                             QStringLiteral("00.rsb.txt");
        d.append(at(10, m), r, file, flags, {400.0 + 10 * m, 100.0, 300.0, 1500.0, 1.9, 0.25});
    }
    return d;
}

QImage render(popupGraph& g) {
    QImage image(g.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    g.render(&image);
    return image;
}

QPoint pixelOf(const fc::DayView& v, qint64 utc, double value) {
    return v.canvas->toPixel(QPointF(v.model().frame().x(utc), value)).toPoint();
}

} // namespace

class DayViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void markersShowTheirResultAtTheirPixels();
    void hoverNamesTimeValuesAndFlags();
    void clickNamesTheMeasurementsFile();
    void daySummaryLineAndGapInTheLine();
    void followsNewMeasurementsOfTheShownDays();
    void clockSwitchMovesPointsToLocalTime();
    void emptyDaySaysSoInThePlot();
    void daysAndRangesFromButtonsAndDatePickers();
    void viewToolsChangeTheViewAndUndoBringsItBack_data();
    void viewToolsChangeTheViewAndUndoBringsItBack();
    void savePicturesOfThePlot_data();
    void savePicturesOfThePlot();
    void exportRowsOfTheShownWindow();
    void longSummaryLineKeepsTheViewWithinASmallScreen();

private:
    std::unique_ptr<fc::DayView> makeView();
    SeriesData data_;
    int loads_ = 0;
};

void DayViewTest::init() {
    data_ = generatedDay();
    loads_ = 0;
}

std::unique_ptr<fc::DayView> DayViewTest::makeView() {
    auto v = std::make_unique<fc::DayView>(
        1920, 1080,
        [this](const TimeFrame&) {
            ++loads_;
            return data_;
        },
        [](int) { return kDay; }, 3600);
    v->resize(1200, 800);
    v->show();
    // Only the half hour of data: markers a long way apart.
    v->canvas->p_xMin = 9.9;
    v->canvas->p_xMax = 10.6;
    v->canvas->p_yMin = 0;
    v->canvas->p_yMax = 1000;
    return v;
}

void DayViewTest::markersShowTheirResultAtTheirPixels() {
    auto v = makeView();
    const QImage image = render(*v->canvas);
    const struct {
        int minute;
        Result result;
    } cases[] = {{0, Result::Good}, {10, Result::Suspect}, {20, Result::Bad}, {29, Result::Good}};
    for (const auto& c : cases) {
        for (double value : {400.0 + 10 * c.minute, 100.0, 300.0}) { // GHI, DHI, DNI share the axis
            const QPoint p = pixelOf(*v, at(10, c.minute), value);
            QCOMPARE(image.pixelColor(p), fc::DayView::resultColor(c.result));
        }
    }
    // No point for the minute not measured.
    const QPoint missing = pixelOf(*v, at(10, 15), 100.0);
    for (Result r : {Result::Good, Result::Suspect, Result::Bad})
        QVERIFY(image.pixelColor(missing) != fc::DayView::resultColor(r));
    // The three colours differ from one another and from the lines.
    QVERIFY(fc::DayView::resultColor(Result::Good) != fc::DayView::resultColor(Result::Bad));
    QVERIFY(fc::DayView::resultColor(Result::Suspect) != fc::DayView::resultColor(Result::Bad));
}

void DayViewTest::hoverNamesTimeValuesAndFlags() {
    auto v = makeView();
    render(*v->canvas);
    const QString bad = v->hoverTextAt(pixelOf(*v, at(10, 20), 600.0) + QPoint(3, -2)); // near, not on
    QVERIFY2(bad.contains(QStringLiteral("10:20:00 UTC")), qPrintable(bad));
    QVERIFY(bad.contains(QStringLiteral("GHI: 600.0 W/m2")));
    QVERIFY(bad.contains(QStringLiteral("DNI: 300.0 W/m2")));
    QVERIFY(bad.contains(QStringLiteral("Diffuse fraction: 0.25")));
    QVERIFY(bad.contains(QStringLiteral("Result: bad (saturated)")));
    QVERIFY(bad.contains(QStringLiteral("20261216-102000.rsb.txt")));
    QVERIFY(v->hoverTextAt(pixelOf(*v, at(10, 15), 550.0)).isEmpty()); // where nothing was measured
}

void DayViewTest::clickNamesTheMeasurementsFile() {
    auto v = makeView();
    render(*v->canvas);
    QSignalSpy chosen(v.get(), &fc::DayView::measurementChosen);
    QTest::mouseClick(v->canvas, Qt::LeftButton, {}, pixelOf(*v, at(10, 20), 100.0));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("20261216-102000.rsb.txt"));
    // A drag is no click, and a click on empty plot chooses nothing.
    const QPoint p = pixelOf(*v, at(10, 5), 450.0);
    QTest::mousePress(v->canvas, Qt::LeftButton, {}, p);
    QTest::mouseRelease(v->canvas, Qt::LeftButton, {}, p + QPoint(40, 0));
    QTest::mouseClick(v->canvas, Qt::LeftButton, {}, pixelOf(*v, at(10, 15), 800.0));
    QCOMPARE(chosen.count(), 1);
}

void DayViewTest::daySummaryLineAndGapInTheLine() {
    auto v = makeView();
    QCOMPARE(v->summaryLbl->text(),
             QStringLiteral(
                 "29 measurements \u00b7 good 27 \u00b7 suspect 1 \u00b7 bad 1 \u00b7 first 10:00:00 \u00b7 "
                 "last 10:29:00 \u00b7 longest gap 00:02:00 from 10:14:00"));
    render(*v->canvas);
    // Two runs per quantity (before and after 10:15): six lines, none across the gap.
    QCOMPARE(v->canvas->p_graphx.size(), 6);
    const QImage image = render(*v->canvas);
    const QPoint mid = pixelOf(*v, at(10, 15), 100.0); // DHI is flat: the line would pass here
    QCOMPARE(image.pixelColor(mid), QColor(Qt::white));
    const QPoint within = pixelOf(*v, at(10, 5) + 30, 100.0);
    QCOMPARE(image.pixelColor(within), fc::DayView::quantityColor(Quantity::Dhi));
}

void DayViewTest::followsNewMeasurementsOfTheShownDays() {
    auto v = makeView();
    const int before = loads_;
    data_.append(at(11, 0), Result::Bad, QStringLiteral("late.rsb.txt"), {},
                 {900, 100, 800, kNaN, kNaN, kNaN});
    v->measurementWritten(at(11, 0));
    QCOMPARE(loads_, before + 1);
    QVERIFY(v->summaryLbl->text().startsWith(QStringLiteral("30 measurements")));
    QVERIFY(v->summaryLbl->text().contains(QStringLiteral("bad 2")));
    QCOMPARE(v->canvas->p_xMin, 9.9);                              // the user's view stays
    v->measurementWritten(at(11, 0) + fc::series::kSecondsPerDay); // another day: nothing to do
    QCOMPARE(loads_, before + 1);
}

void DayViewTest::clockSwitchMovesPointsToLocalTime() {
    auto v = makeView();
    QCOMPARE(v->model().x(0), 10.0);
    v->setLocalClock(true); // one hour ahead of UTC
    QCOMPARE(v->model().x(0), 11.0);
    QCOMPARE(v->canvas->xAxesTitle, QStringLiteral("Time (local)"));
    QVERIFY(v->summaryLbl->text().contains(QStringLiteral("first 11:00:00")));
    QVERIFY(v->model().hoverText(0).startsWith(QStringLiteral("11:00:00 local")));
    v->setLocalClock(false);
    QCOMPARE(v->model().x(0), 10.0);
}

void DayViewTest::emptyDaySaysSoInThePlot() {
    data_ = SeriesData();
    auto v = makeView();
    QCOMPARE(v->summaryLbl->text(), QStringLiteral("No measurement"));
    const QImage image = render(*v->canvas);
    const fc::PlotFrame f = v->canvas->plotFrame();
    int ink = 0;
    const QRect middle(int(f.left() + f.graphWidth() / 2 - 80), int(f.top() + f.graphHeight() / 2 - 15), 160,
                       30);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            ink += image.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(ink > 100);
}

void DayViewTest::daysAndRangesFromButtonsAndDatePickers() {
    auto v = makeView();
    QCOMPARE(v->model().frame().first(), kDay);
    v->prevDayBtn->click();
    QCOMPARE(v->model().frame().first(), kDay.addDays(-1));
    QCOMPARE(v->fromDateEdit->date(), kDay.addDays(-1));
    QCOMPARE(v->summaryLbl->text(), QStringLiteral("No measurement")); // the data are of another day
    v->toDateEdit->setDate(kDay.addDays(5));
    QCOMPARE(v->model().frame().days(), 7);
    QCOMPARE(v->model().data().size(), 29);
    QCOMPARE(v->canvas->p_xMax, 7 * 24.0);
    v->toDateEdit->setDate(kDay.addDays(60)); // more than a month: the first day follows
    QCOMPARE(v->model().frame().days(), kMaxDays);
    QCOMPARE(v->model().frame().last(), kDay.addDays(60));
    QCOMPARE(v->fromDateEdit->date(), kDay.addDays(60 - kMaxDays + 1));
    v->nextDayBtn->click();
    QCOMPARE(v->model().frame().first(), kDay.addDays(60 - kMaxDays + 2));
    v->todayBtn->click();
    QCOMPARE(v->model().frame().days(), 1);
    QCOMPARE(v->model().frame().first(), kDay);
    v->axisCB->setCurrentIndex(1);
    QCOMPARE(v->axis(), Axis::Ppfd);
    QCOMPARE(v->canvas->yAxesTitle, QStringLiteral("PPFD (umol/m2/s)"));
    QVERIFY(v->canvas->p_yMax > 1500);
}

namespace {
enum class Tool { ZoomIn, Lasso, Pan, ZoomOut, Autoscale };
}
Q_DECLARE_METATYPE(Tool)

void DayViewTest::viewToolsChangeTheViewAndUndoBringsItBack_data() {
    QTest::addColumn<Tool>("tool");
    QTest::newRow("zoom in on the bad point") << Tool::ZoomIn;
    QTest::newRow("lasso 10:05 to 10:10") << Tool::Lasso;
    QTest::newRow("pan by 200 px") << Tool::Pan;
    QTest::newRow("zoom out") << Tool::ZoomOut;
    QTest::newRow("autoscale to the whole day") << Tool::Autoscale;
}

// Each tool changes the view as in the graph tool, the curves are remade for the new view, a press
// that zooms or pans chooses no measurement even on a point, and Undo brings back the view before.
void DayViewTest::viewToolsChangeTheViewAndUndoBringsItBack() {
    QFETCH(Tool, tool);
    auto v = makeView();
    render(*v->canvas);
    const fc::view::Limits before = fc::graph::viewLimits(*v->canvas);
    QVERIFY(!v->undoBtn->isEnabled());
    QSignalSpy chosen(v.get(), &fc::DayView::measurementChosen);
    const QPoint bad = pixelOf(*v, at(10, 20), 600.0);
    const double minute = 1.0 / 60; // on the axis of hours
    switch (tool) {
    case Tool::ZoomIn:
        QTest::mouseClick(v->zoomInBtn, Qt::LeftButton);
        fc::test::hover(v->canvas, bad); // the armed cursor over the plot area
        fc::test::press(v->canvas, bad);
        fc::test::release(v->canvas, bad);
        QVERIFY(v->canvas->p_xMax - v->canvas->p_xMin < before.xMax - before.xMin);
        QVERIFY(v->canvas->p_xMin < 10 + 20 * minute && 10 + 20 * minute < v->canvas->p_xMax);
        QCOMPARE(v->pointer->mode(), fc::graph::PointerMode::Select); // one zoom per arming
        break;
    case Tool::Lasso: {
        QTest::mouseClick(v->lassoBtn, Qt::LeftButton);
        const QPoint from = pixelOf(*v, at(10, 5), 900.0), to = pixelOf(*v, at(10, 10), 50.0);
        fc::test::hover(v->canvas, from);
        fc::test::press(v->canvas, from);
        fc::test::dragTo(v->canvas, to);
        fc::test::release(v->canvas, to);
        QVERIFY(qAbs(v->canvas->p_xMin - (10 + 5 * minute)) < minute / 4);
        QVERIFY(qAbs(v->canvas->p_xMax - (10 + 10 * minute)) < minute / 4);
        break;
    }
    case Tool::Pan: {
        QTest::mouseClick(v->panBtn, Qt::LeftButton);
        QCOMPARE(v->pointer->mode(), fc::graph::PointerMode::Pan);
        fc::test::hover(v->canvas, bad);
        // A click on a point while panning is part of panning.
        fc::test::press(v->canvas, bad);
        fc::test::release(v->canvas, bad);
        fc::test::press(v->canvas, bad);
        fc::test::dragTo(v->canvas, bad + QPoint(200, 0));
        fc::test::release(v->canvas, bad + QPoint(200, 0));
        const double shift = 200 * (before.xMax - before.xMin) / v->canvas->plotFrame().graphWidth();
        QVERIFY(qAbs(v->canvas->p_xMin - (before.xMin - shift)) < 1e-6);
        QVERIFY(qAbs(v->canvas->p_xMax - (before.xMax - shift)) < 1e-6);
        QTest::mouseClick(v->panBtn, Qt::LeftButton);
        QCOMPARE(v->pointer->mode(), fc::graph::PointerMode::Select);
        break;
    }
    case Tool::ZoomOut:
        QTest::mouseClick(v->zoomOutBtn, Qt::LeftButton);
        QVERIFY(v->canvas->p_xMax - v->canvas->p_xMin > before.xMax - before.xMin);
        break;
    case Tool::Autoscale:
        QTest::mouseClick(v->autoscaleBtn, Qt::LeftButton);
        QCOMPARE(v->canvas->p_xMin, 0.0);
        QCOMPARE(v->canvas->p_xMax, 24.0);
        QVERIFY(v->canvas->p_yMax >= 690 && v->canvas->p_yMax < 800); // GHI up to 690, and a margin
        break;
    }
    QCOMPARE(chosen.count(), 0);
    QVERIFY(v->undoBtn->isEnabled());
    // The markers follow the new view: the bad point is drawn where the new mapping puts it.
    const fc::view::Limits changed = fc::graph::viewLimits(*v->canvas);
    if (changed.xMin < 10 + 20 * minute && 10 + 20 * minute < changed.xMax) {
        const QImage image = render(*v->canvas);
        QCOMPARE(image.pixelColor(pixelOf(*v, at(10, 20), 600.0)), fc::DayView::resultColor(Result::Bad));
    }

    QTest::mouseClick(v->undoBtn, Qt::LeftButton);
    const fc::view::Limits back = fc::graph::viewLimits(*v->canvas);
    QCOMPARE(back.xMin, before.xMin);
    QCOMPARE(back.xMax, before.xMax);
    QCOMPARE(back.yMin, before.yMin);
    QCOMPARE(back.yMax, before.yMax);
    QVERIFY(!v->undoBtn->isEnabled());
    // After the undo a plain click chooses again.
    render(*v->canvas);
    QTest::mouseClick(v->canvas, Qt::LeftButton, {}, bad);
    QCOMPARE(chosen.count(), 1);
}

void DayViewTest::savePicturesOfThePlot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("PNG") << QStringLiteral("day.png") << QByteArray("\x89PNG");
    QTest::newRow("SVG") << QStringLiteral("day.svg") << QByteArray("<?xml");
    QTest::newRow("PDF") << QStringLiteral("day.pdf") << QByteArray("%PDF");
}

// Save asks for a name (today's date suggested in the station's graphs folder) and writes the plot as
// the canvas's export paints it: the PNG shows the bad point in its colour where the screen has it.
void DayViewTest::savePicturesOfThePlot() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    auto v = makeView();
    QString suggested;
    v->saveFileDialog = [&](QWidget*, const QString&, const QString& path, const QString&) {
        suggested = path;
        return dir.filePath(name);
    };
    QTest::mouseClick(v->saveBtn, Qt::LeftButton);
    QVERIFY2(suggested.endsWith(QStringLiteral("/graphs/day-20261216.png")), qPrintable(suggested));
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(start.size()) == start);
    if (name.endsWith(QStringLiteral(".png"))) {
        const QImage image(dir.filePath(name));
        QCOMPARE(image.size(), v->canvas->size());
        QCOMPARE(image.pixelColor(pixelOf(*v, at(10, 20), 600.0)), fc::DayView::resultColor(Result::Bad));
    }
    // Cancelled: nothing written.
    v->saveFileDialog = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    QFile::remove(dir.filePath(name));
    QTest::mouseClick(v->saveBtn, Qt::LeftButton);
    QVERIFY(!QFile::exists(dir.filePath(name)));
}

// "Export data…" writes what the window gives for the shown time window, held to the shown days: the
// zoomed half hour, or the whole day when the view reaches past its midnights.
void DayViewTest::exportRowsOfTheShownWindow() {
    QTemporaryDir dir;
    auto v = makeView();
    QVector<std::pair<qint64, qint64>> asked;
    v->rowsCsv = [&](const TimeFrame& f, qint64 from, qint64 to) {
        asked.append({from, to});
        return QByteArray("rows of ") + f.first().toString(Qt::ISODate).toLatin1() + "\r\n";
    };
    QString suggested;
    v->saveFileDialog = [&](QWidget*, const QString&, const QString& path, const QString&) {
        suggested = path;
        return dir.filePath(QStringLiteral("rows.csv"));
    };
    QTest::mouseClick(v->exportBtn, Qt::LeftButton); // the view shows 09:54 to 10:36
    QVERIFY2(suggested.endsWith(QStringLiteral("/graphs/day-20261216.csv")), qPrintable(suggested));
    QFile file(dir.filePath(QStringLiteral("rows.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("rows of 2026-12-16\r\n"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).first, at(9, 54));
    QCOMPARE(asked.at(0).second, at(10, 36));

    QTest::mouseClick(v->zoomOutBtn, Qt::LeftButton);
    v->canvas->p_xMin = -5;
    v->canvas->p_xMax = 30;
    QTest::mouseClick(v->exportBtn, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).first, at(0, 0));
    QCOMPARE(asked.at(1).second, at(0, 0) + kSecondsPerDay - 1);
}

// A month's summary line names dates at both ends and the longest gap; it must not make the view
// (and with it the page) wider than a 1366 px screen leaves for it.
void DayViewTest::longSummaryLineKeepsTheViewWithinASmallScreen() {
    auto v = makeView();
    v->toDateEdit->setDate(kDay.addDays(kMaxDays - 1));
    QCOMPARE(v->model().frame().days(), kMaxDays);
    QVERIFY(v->summaryLbl->text().contains(QStringLiteral("2026-12-16 10:29:00")));
    QVERIFY2(v->minimumSizeHint().width() <= 1366 - 400,
             qPrintable(QString::number(v->minimumSizeHint().width())));
}

QTEST_MAIN(DayViewTest)
#include "tst_dayview.moc"
