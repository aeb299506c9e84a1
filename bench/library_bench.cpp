// Opening the add-curve dialog's library screen over a measurement folder of 100,000 files (a station
// measuring every minute holds that many within months). Target: under 1 s.
#include "base/directories.h"
#include "graph/addcurvedialog.h"
#include "graph/data_vis_graph_widget.h"
#include "graph/librarymodel.h"
#include "logic/ASTM_Standards.h"
#include "widgets/stackedwidget.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Exits with 0 when the slowest of five openings stays under 1000 ms, 2 when it does not, and 1
// when the list shows the wrong number of rows.
int main(int argc, char* argv[]) {
    // Qt picks its platform while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/Data/RawDataFromSensor");
    QDir().mkpath(folder);
    constexpr int files = 100'000;
    QDateTime stamp(QDate(2026, 1, 1), QTime(0, 0));
    // Stamps one minute apart keep the names unique, and the two endings alternate:
    // 20260101-000000.raw.txt, then 20260101-000100.rsb.txt. The files stay empty.
    for (int i = 0; i < files; ++i) {
        const QByteArray name =
            (folder + QLatin1Char('/') + stamp.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
             (i % 2 ? QStringLiteral(".rsb.txt") : QStringLiteral(".raw.txt")))
                .toLocal8Bit();
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
        stamp = stamp.addSecs(60);
    }
    fc::ProgramDir dir(root.path());
    ASTM_Standards::load(fc::ProgramDir()); // the installation's reference table
    graphWidget g(1920, 1080, dir, 1040);
    g.resize(1600, 900);
    g.show();

    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        int rows = 0;
        // Queued before the click, because rows is checked as soon as click() returns: the
        // callback has to run in an event loop entered during the click. That also keeps its
        // references to clock and rows valid.
        QTimer::singleShot(0, &g, [&] {
            g.newCurveDialog->findChild<QPushButton*>(QStringLiteral("libraryBtn"))->click();
            // repaint() paints at once instead of queuing, so drawing the list falls inside the
            // measured time.
            g.newCurveDialog->libraryList->viewport()->repaint();
            rows = g.newCurveDialog->libraryModel->rowCount();
            runs.push_back(clock.nsecsElapsed() / 1e6);
            g.closeNewLineWindow();
        });
        clock.start();
        g.addCurveBtn->click();
        if (rows != files) {
            std::printf("library rows: %d (expected %d)\n", rows, files);
            return 1;
        }
    }
    std::sort(runs.begin(), runs.end());
    std::printf("library files: %d files\n", files);
    // With five sorted runs the index is 5 / 2 = 2, the middle one.
    std::printf("library open median: %.1f ms\n", runs[runs.size() / 2]);
    std::printf("library open worst: %.1f ms\n", runs.back());
    return runs.back() < 1000.0 ? 0 : 2;
}
