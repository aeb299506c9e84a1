#include "app/fieldconsole_preview.h"

#include "app/fieldconsole.h"
#include "base/errorlog.h"
#include "base/failure.h"
#include "canvas/data_vis_popupGraph.h"
#include "dashboard/dashboardpage.h"
#include "dashboard/preview.h"
#include "graph/data_vis_graph_widget.h"
#include "logic/summariser.h"

#include <QPushButton>

namespace fc {

void installLatestPreview(FieldConsole& window, graphWidget& graphTool) {
    DashboardPage* dashboard = window.dashboardPage;
    if (!dashboard)
        return;
    auto* preview = new LatestPreview(window.screenWidth, window.screenHeight, window.letterPixelWidth,
                                      window.programDir, dashboard->dashGraphContainer);
    preview->setLabels(dashboard->lastmeasGHIBtn, dashboard->lastmeasDHIBtn, dashboard->lastmeasDNIBtn);
    dashboard->setPreviewWidget(preview);
    window.canvases_.append(preview->lastmeasImg);
    // The summary of each measurement beside its preview; one already made before the page was built
    // is shown at once.
    QObject::connect(&window.summariser(), &Summariser::summarised, dashboard, &DashboardPage::showSummary);
    if (const auto& latest = window.summariser().latest())
        dashboard->showSummary(*latest);

    FieldConsole* w = &window;
    window.updateDashGraph = [w, preview] {
        try {
            w->applyCanvasSettings();
            preview->refresh(w->lastRunWithRSB);
        } catch (const std::exception& e) {
            preview->reset();
            w->reportFailure(e);
        }
    };
    // The preview starts with what the last measurement left, taken in an earlier run of the program
    // or not, and "OPEN IN DATA" opens the same kind until the next measurement. A station that has
    // never measured has no latest copy: the preview stays empty, and only a file that is there but
    // unreadable is logged.
    try {
        window.applyCanvasSettings();
        if (const std::optional<bool> band = preview->showNewestLatest())
            window.lastRunWithRSB = *band;
    } catch (const std::exception& e) {
        preview->reset();
        ErrorLog::warning(QStringLiteral("The latest measurement could not be shown at start: ") +
                          errorText(e));
    }
    // "OPEN IN DATA": the page change may be refused by the unsaved-settings prompt; the graph tool
    // is loaded with the latest measurement either way.
    QPointer<graphWidget> tool = &graphTool;
    QObject::connect(window.viewLastMeasGraphBtn, &QPushButton::clicked, &window, [w, tool] {
        w->guarded([w] { w->dataPageInit(); });
        if (!tool)
            return;
        tool->p_clearBtnClicked();
        tool->addLastMeasurementCurves(w->lastRunWithRSB);
    });
}

} // namespace fc
