// The data page of the main stack: "Visualization" over the graph tool.
#include "app/fieldconsole.h"
#include "app/fieldconsole_preview.h"
#include "base/preferences.h"
#include "canvas/data_vis_popupGraph.h"
#include "graph/data_vis_graph_widget.h"
#include "widgets/stackedwidget.h"

#include <QLabel>
#include <QVBoxLayout>

void FieldConsole::buildDataPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dataPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(metrics.designColumnSize, metrics.contentMarginSize, metrics.designColumnSize,
                               metrics.contentMarginSize);
    column->setSpacing(metrics.contentMarginSize);
    auto* title = new QLabel(QStringLiteral("Visualization"), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(title);
    auto* tool = new graphWidget(screenWidth, screenHeight, programDir, -1, page);
    tool->setObjectName(QStringLiteral("graphTool"));
    column->addWidget(tool, 1);
    mainStack->addWidget(page);
    canvases_.append(tool->pGraph);
    fc::installLatestPreview(*this, *tool);
    applyCanvasSettings();
}

void FieldConsole::applyCanvasSettings() {
    const bool decimals = fc::Preferences::instance().flag(QStringLiteral("showWvlDecimal"));
    for (const QPointer<popupGraph>& canvas : std::as_const(canvases_)) {
        if (canvas && canvas->showWvlDecimal != decimals) {
            canvas->showWvlDecimal = decimals;
            canvas->update();
        }
    }
}
