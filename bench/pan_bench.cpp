// Panning the graph tool with 10 curves of 2048 points: each drag step (pointer event, view change and
// the repaint it asks for) should fit in one 60 Hz frame, 16 ms.
#include "base/directories.h"
#include "logic/ASTM_Standards.h"
#include "graph/data_vis_graph_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// `buttons` is the state after the event, so a press includes its button and a release no longer
// does. sendEvent() returns once the widget has handled the event, which lets the caller time it.
void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

int main(int argc, char* argv[]) {
    // Has to be set before QApplication is constructed, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QTemporaryDir root;
    fc::ProgramDir dir(root.path());
    ASTM_Standards::load(fc::ProgramDir()); // the installation's reference table
    graphWidget g(1920, 1080, dir, 1040);
    g.resize(1920, 1000);
    g.show();
    QApplication::processEvents();

    constexpr int curves = 10;
    constexpr int points = 2048;
    QStringList xs;
    for (int i = 0; i < points; ++i)
        xs << QString::number(300 + i * 0.39, 'g', 10);
    for (int c = 0; c < curves; ++c) {
        QStringList ys;
        for (int i = 0; i < points; ++i)
            ys << QString::number(1.2 + 0.8 * std::sin(i / 90.0 + c) * std::exp(-i / 3000.0), 'g', 10);
        g.registerFileCurve(xs, ys, QStringLiteral("Curve %1").arg(c),
                            QStringLiteral("Mar 07, 2019 - 14:05 UTC"), g.colorArray.at(c),
                            g.styleArray.at(c % 3), true);
    }
    g.autoscale();
    g.showLegendBtn->click();
    g.gridBtn->click();
    QWidget* canvas = g.pGraph;
    // One full paint outside the timing, so the first drag step does not pay for it.
    canvas->repaint();

    g.dragBtn->click();
    const QPoint start(canvas->width() / 2, canvas->height() / 2);
    send(canvas, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    send(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    std::vector<double> steps;
    std::vector<double> paints;
    for (int s = 1; s <= 300; ++s) {
        // The pointer follows a smooth path within 200 by 80 pixels of the start. Step 1 gives 200
        // * sin(0.04) = 7.998 and 80 * cos(0.025) = 79.975, cut to (7, 79).
        const QPoint p = start + QPoint(int(200 * std::sin(s / 25.0)), int(80 * std::cos(s / 40.0)));
        QElapsedTimer clock;
        clock.start();
        send(canvas, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        // Splits the step: event handling up to here, painting after. repaint() paints at once,
        // where update() would leave the work to the event loop and out of the figure.
        const qint64 handled = clock.nsecsElapsed();
        canvas->repaint();
        steps.push_back(clock.nsecsElapsed() / 1e6);
        paints.push_back((clock.nsecsElapsed() - handled) / 1e6);
    }
    send(canvas, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    std::sort(steps.begin(), steps.end());
    std::sort(paints.begin(), paints.end());
    std::printf("pan canvas: %d x %d px\n", canvas->width(), canvas->height());
    // With 300 sorted steps this is index 150, the upper of the two middle values.
    std::printf("pan step median: %.2f ms\n", steps[steps.size() / 2]);
    std::printf("pan step worst: %.2f ms\n", steps.back());
    std::printf("pan repaint median: %.2f ms\n", paints[paints.size() / 2]);
    // Exit code 2 tells that the median missed the frame; the worst step does not affect it.
    return steps[steps.size() / 2] < 16.0 ? 0 : 2;
}
