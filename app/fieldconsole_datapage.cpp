// The data page of the main stack: "Visualization" over the graph tool.
#include "app/fieldconsole.h"
#include "widgets/stackedwidget.h"
#include "graph/data_vis_graph_widget.h"
#include "app/fieldconsole_preview.h"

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
    fc::installLatestPreview(*this, *tool);
}
