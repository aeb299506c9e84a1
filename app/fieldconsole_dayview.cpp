/*
 * Creates the day view inside the data page's stack and connects it to the window, the graph tool
 * and the dashboard. Data comes in through callbacks given to the view, which load summaries and
 * CSV rows from the program directory, and through the summariser's signal for new rows. Control
 * goes out through two shared lambdas, showSpectra and showDay, which keep the visible view and
 * the checked button in step whichever route led there. The dashboard's buttons are wired once,
 * during the call, so the dashboard page must exist by then.
 */
#include "app/fieldconsole_dayview.h"

#include "app/fieldconsole.h"
#include "base/directories.h"
#include "dashboard/dashboardpage.h"
#include "graph/data_vis_graph_widget.h"
#include "graph/dayview.h"
#include "logic/summariser.h"
#include "logic/summaryseries.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace fc {

void installDayView(FieldConsole& window, graphWidget& graphTool, QStackedWidget& views,
                    QPushButton& spectraBtn, QPushButton& dayBtn) {
    FieldConsole* w = &window;
    // A copy, so that the loading callbacks own their directory and do not reach back into the
    // window for it.
    const ProgramDir programDir = window.programDir;
    // The date callback adds the offset before taking the date, so the day is that of the chosen
    // zone: at 03:00 UTC on the 10th with an offset of -18000 seconds it gives the 9th.
    auto* view = new DayView(
        window.screenWidth, window.screenHeight,
        [programDir](const series::TimeFrame& frame) { return series::loadSummaries(programDir, frame); },
        [w](int offsetSeconds) { return w->clock().utcNow().addSecs(offsetSeconds).date(); },
        window.clock().localOffsetSeconds(), programDir, &views);
    view->setObjectName(QStringLiteral("dayView"));
    view->rowsCsv = [programDir](const series::TimeFrame& frame, qint64 fromUtc, qint64 toUtc) {
        return series::rowsCsv(programDir, frame, fromUtc, toUtc);
    };
    views.addWidget(view);
    window.canvases_.append(view->canvas);

    // The lambdas below outlive this call. QPointers turn null when their widget is destroyed, and
    // each lambda tests the ones it uses.
    QPointer<graphWidget> tool = &graphTool;
    QPointer<QStackedWidget> stack = &views;
    QPointer<DayView> day = view;
    QPointer<QPushButton> spectra = &spectraBtn, dayButton = &dayBtn;
    const auto showSpectra = [stack, tool, spectra] {
        if (stack && tool)
            stack->setCurrentWidget(tool);
        if (spectra)
            spectra->setChecked(true);
    };
    const auto showDay = [w, stack, day, dayButton] {
        if (!stack || !day)
            return;
        // The clock is set before the view is raised, so it appears with the header's current
        // choice of local or UTC time.
        day->setLocalClock(w->showLocalTime());
        stack->setCurrentWidget(day);
        if (dayButton)
            dayButton->setChecked(true);
    };
    QObject::connect(&spectraBtn, &QPushButton::clicked, &window, showSpectra);
    QObject::connect(&dayBtn, &QPushButton::clicked, &window, showDay);

    // A point of the day view: its spectra join the graph tool's curves, shown at once.
    QObject::connect(
        view, &DayView::measurementChosen, &window, [w, tool, day, showSpectra](const QString& file) {
            if (!tool || !day)
                return;
            const QString path = w->programDir.path(folders::kSpectra + QLatin1Char('/') + file);
            // The stamp is the file name up to its first dot, without folder: "a.b.csv" has the
            // complete base name "a.b", and section 0 of that is "a".
            const QString stamp = QFileInfo(file).completeBaseName().section(QLatin1Char('.'), 0, 0);
            tool->addMeasurementCurves(path, stamp);
            showSpectra();
        });

    // Each measurement, once summarised, reaches the view; it reloads when it shows that moment.
    QObject::connect(&window.summariser(), &Summariser::summarised, view, [view](const summary::Row& row) {
        // The view is also the connection's context object, so Qt drops the connection with the
        // view and the plain pointer is not used afterwards.
        view->measurementWritten(row.timeUtc.toSecsSinceEpoch());
    });

    if (DashboardPage* dashboard = window.dashboardPage) {
        if (dashboard->dayViewBtn) {
            QObject::connect(dashboard->dayViewBtn, &QPushButton::clicked, &window, [w, day, showDay] {
                w->guarded([w] { w->dataPageInit(); });
                // Opens on a single day, today as seen in the offset of the frame already shown.
                // With an offset of 7200 seconds, 22:30 UTC on the 3rd gives the 4th.
                if (day)
                    day->showFrame(series::TimeFrame(
                        w->clock().utcNow().addSecs(day->model().frame().offsetSeconds()).date(), 1,
                        day->model().frame().offsetSeconds()));
                showDay();
            });
        }
        // The header's clock choice is the day view's too.
        for (QPushButton* zone : {dashboard->dash_timezoneBtn1, dashboard->dash_timezoneBtn2}) {
            if (zone)
                QObject::connect(zone, &QPushButton::clicked, &window, [w, day] {
                    // showLocalTime() reads the caption of dash_timezoneBtn1, whichever of the two
                    // buttons was clicked.
                    if (day)
                        day->setLocalClock(w->showLocalTime());
                });
        }
    }
}

} // namespace fc
