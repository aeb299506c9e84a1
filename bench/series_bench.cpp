// The day view on a month of 10 s measurements (31 daily summary files, 267,840 rows): opening one day
// and all 31 (reading the files, the columns, the summary line, the fitted view) and painting the 31
// days (curves thinned per pixel column, markers). Targets: a day opens and paints within one 60 Hz
// frame (16 ms); 31 days open in under 1 s and paint in under 16 ms. Each figure is the median of
// five, as wall time and as the time the thread ran ("cpu"). The opening is timed twice: with the day
// files alone, and again with the month's measurement files beside them, as on a station, where each
// day file is first checked against the measurements it summarises.
#include "base/directories.h"
#include "graph/dayview.h"
#include "logic/daysummary.h"
#include "logic/summaryseries.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

const QDate kFirst(2026, 12, 1);
constexpr int kDays = 31;
constexpr int kStepSeconds = 10;

// A clear-sky-like day: irradiance from 06:00 to 18:00 UTC, a few passing clouds, every 97th
// measurement suspect and every 1201st bad; night rows have their irradiance at zero.
QVector<fc::summary::Row> generatedDay(const QDate& day) {
    QVector<fc::summary::Row> rows;
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    for (int s = 0; s < 24 * 3600; s += kStepSeconds) {
        const int n = s / kStepSeconds;
        fc::summary::Row r;
        r.timeUtc = midnight.addSecs(s);
        r.file = r.timeUtc.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".rsb.txt");
        r.kind = fc::quality::Kind::BandFourPosition;
        const double hour = s / 3600.0;
        const double sun = std::max(0.0, std::sin((hour - 6.0) / 12.0 * M_PI));
        const double cloud = (n / 30) % 11 == 3 ? 0.4 : 1.0;
        r.solarZenithDegrees = 90.0 - 70.0 * sun;
        r.ghi = 1000.0 * sun * cloud;
        r.dhi = 100.0 * sun + (cloud < 1 ? 150.0 * sun : 0.0);
        r.dni = 900.0 * sun * cloud;
        r.par = 430.0 * sun * cloud;
        r.ppfd = 2000.0 * sun * cloud;
        if (sun > 0) {
            r.apeGhi = 1.85 + 0.05 * sun;
            r.apeDni = 1.80 + 0.05 * sun;
            r.diffuseFraction = *r.dhi / std::max(1.0, *r.ghi);
        }
        r.exposureSeconds = 0.1;
        if (n % 1201 == 0) {
            r.result = fc::quality::Result::Bad;
            r.flags = {{fc::quality::flag::kSaturated, QStringLiteral("counts at the top")}};
        } else if (n % 97 == 0) {
            r.result = fc::quality::Result::Suspect;
            r.flags = {{fc::quality::flag::kSidesDiffer, QStringLiteral("the two partial shades differ")}};
        }
        rows.append(r);
    }
    return rows;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QTemporaryDir root;
    const fc::ProgramDir dir(root.path());
    int rows = 0;
    for (int d = 0; d < kDays; ++d) {
        const QVector<fc::summary::Row> day = generatedDay(kFirst.addDays(d));
        rows += day.size();
        fc::summary::writeDayFile(fc::summary::dayFilePath(dir, kFirst.addDays(d)), day);
    }

    fc::DayView view(
        1920, 1080, [dir](const fc::series::TimeFrame& f) { return fc::series::loadSummaries(dir, f); },
        [](int) { return kFirst; }, 0, dir);
    view.resize(1600, 800);
    view.show();
    QApplication::processEvents();

    const fc::series::TimeFrame oneDay(kFirst.addDays(15), 1, 0);
    const fc::series::TimeFrame month(kFirst, kDays, 0);
    // The wall time, and the time this thread ran: on a machine shared with other work the first
    // grows with the load, the second is what the work itself costs.
    struct Figure {
        std::vector<double> wall, cpu;
    };
    const auto timed = [](Figure& figure, auto&& work) {
        timespec cpuFrom{}, cpuTo{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuFrom);
        QElapsedTimer clock;
        clock.start();
        work();
        figure.wall.push_back(clock.nsecsElapsed() / 1e6);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTo);
        figure.cpu.push_back(double(cpuTo.tv_sec - cpuFrom.tv_sec) * 1e3 +
                             double(cpuTo.tv_nsec - cpuFrom.tv_nsec) / 1e6);
    };
    Figure openDay, paintDay, openMonth, paintMonth;
    for (int i = 0; i < 5; ++i) {
        timed(openDay, [&] { view.showFrame(oneDay); });
        timed(paintDay, [&] { view.canvas->repaint(); });
        timed(openMonth, [&] { view.showFrame(month); });
        timed(paintMonth, [&] { view.canvas->repaint(); });
    }
    std::printf("series rows: %d\n", rows);
    std::printf("series shown rows 31 days: %d\n", view.model().data().size());
    std::printf("series canvas: %d x %d px\n", view.canvas->width(), view.canvas->height());
    const std::pair<const char*, const Figure*> figures[] = {{"open 1 day", &openDay},
                                                             {"paint 1 day", &paintDay},
                                                             {"open 31 days", &openMonth},
                                                             {"paint 31 days", &paintMonth}};
    for (const auto& [name, figure] : figures)
        std::printf("series %s: %.1f ms\n", name, median(figure->wall));
    for (const auto& [name, figure] : figures)
        std::printf("series %s cpu: %.1f ms\n", name, median(figure->cpu));

    // The station's folder: a file per row (their contents are never read while the day files are
    // newer), then the day files written again so that they are.
    QDir spectra(dir.path(fc::folders::kSpectra));
    spectra.mkpath(QStringLiteral("."));
    for (int d = 0; d < kDays; ++d) {
        const QVector<fc::summary::Row> day = generatedDay(kFirst.addDays(d));
        for (const fc::summary::Row& r : day) {
            QFile f(spectra.filePath(r.file));
            f.open(QIODevice::WriteOnly);
        }
    }
    for (int d = 0; d < kDays; ++d)
        fc::summary::writeDayFile(fc::summary::dayFilePath(dir, kFirst.addDays(d)),
                                  generatedDay(kFirst.addDays(d)));
    Figure openDayFull, openMonthFull;
    for (int i = 0; i < 3; ++i) {
        timed(openDayFull, [&] { view.showFrame(oneDay); });
        timed(openMonthFull, [&] { view.showFrame(month); });
    }
    std::printf("series measurement files: %d\n", int(spectra.entryList(QDir::Files).size()));
    std::printf("series open 1 day with measurement files: %.1f ms\n", median(openDayFull.wall));
    std::printf("series open 31 days with measurement files: %.1f ms\n", median(openMonthFull.wall));
    return 0;
}
