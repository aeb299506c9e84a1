#include "app/fieldconsole_preview.h"

#include "app/fieldconsole.h"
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
