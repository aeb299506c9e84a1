// The quality summary's cost: one measurement checked, summarised and its day file rewritten, as the
// program does after every run (target: under 100 ms, 5 % of the protocol floor of a single run), and a
// folder of 10,000 measurement files summarised as `fieldconsole --summarize` does.
#include "base/numberform.h"
#include "instrument/datafiles.h"
#include "logic/extraterrestrial.h"
#include "logic/summariser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A four-position band measurement of 1024 pixels, 300-1100 nm, as a measurement writes it.
QByteArray bandFile(const QDateTime& t, int seed) {
    fc::BandSpectrumFile f;
    f.station.latitude = QStringLiteral("39.742");
    f.station.longitude = QStringLiteral("-105.178");
    f.station.coefficients = {300, 0.782, 0, 0, 0, 0};
    f.exposure = QStringLiteral("0.12");
    f.azimuth = QStringLiteral("180.0");
    f.elevation = QStringLiteral("26.8");
    f.zenith = QStringLiteral("63.2");
    f.shade = QStringLiteral("0.0");
    f.edgeAngle = QStringLiteral("5.0");
    for (int i = 0; i < 1024; ++i) {
        const double x = 300 + 0.782 * i;
        const double g = 1400 * std::exp(-std::pow((x - 600) / 250, 2)) + (i + seed) % 5;
        f.ghi << fc::formatNumber(g);
        f.dhiMinus << fc::formatNumber(0.25 * g);
        f.dhi << fc::formatNumber(0.2 * g);
        f.dhiPlus << fc::formatNumber(0.25 * g);
        f.dni << fc::formatNumber(1.2 * g);
    }
    return fc::crlfText(fc::bandFileLines(f, t, t, false));
}

// A fresh program directory under `root` with the installation's extraterrestrial table.
fc::ProgramDir programDirIn(const QTemporaryDir& root) {
    const fc::ProgramDir dir(root.path());
    QDir().mkpath(QFileInfo(dir.path(fc::quality::kAstmG173File)).absolutePath());
    QFile::copy(fc::ProgramDir().path(fc::quality::kAstmG173File), dir.path(fc::quality::kAstmG173File));
    return dir;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    const fc::ProgramDir dir = programDirIn(root);
    const QString folder = dir.path(fc::folders::kSpectra);
    QDir().mkpath(folder);
    auto put = [&](const QDateTime& t, int seed) {
        const QString path = folder + QLatin1Char('/') + fc::fileTimeStamp(t) + QStringLiteral(".rsb.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bandFile(t, seed));
        return path;
    };

    // A day of measurements every minute from 14:00 UTC, each summarised as it is written.
    fc::Summariser live(dir);
    const QDateTime start(QDate(2026, 12, 16), QTime(14, 0), Qt::UTC);
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i) {
        const QString path = put(start.addSecs(60 * i), i);
        QElapsedTimer timer;
        timer.start();
        live.measurementWritten(path, {20000, 21000, 19000, 20500});
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("summary per measurement: %.2f ms\n", ms[ms.size() / 2]);
    std::printf("summary per measurement, slowest of 300: %.2f ms\n", ms.back());

    // 10,000 files over 35 days.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < 10'000; ++i)
        put(start.addSecs(300 * i), i);
    QTemporaryDir otherRoot;
    fc::Summariser batch(programDirIn(otherRoot));
    QElapsedTimer timer;
    timer.start();
    const auto counts = batch.summarizeFolder(folder);
    std::printf("summarize 10000 files: %.1f s\n", timer.nsecsElapsed() / 1e9);
    std::printf("summarize 10000 files, day files written: %d\n", counts.days);
    return counts.files == 10'000 ? 0 : 1;
}
