// The dashboard page of the main stack (page 0).
#include "app/fieldconsole.h"
#include "app/stackedwidget.h"

#include <QLabel>
#include <QVBoxLayout>

// The page starts without a parent and is handed to mainStack as the last step. The layout and the
// label are created with the page as parent, so Qt destroys them along with it.
void FieldConsole::buildDashboardPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("dashboardPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(metrics.designColumnSize, metrics.contentMarginSize, metrics.designColumnSize,
                               metrics.contentMarginSize);
    auto* title = new QLabel(QStringLiteral("Dashboard"), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(title);
    column->addStretch(1);
    mainStack->addWidget(page);
}
